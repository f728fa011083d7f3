/*
 * Decides whether a help tip is due and, if so, runs it as a modal ErrorDialog.
 */
#include "PosTips.h"

#include "CAppContext.h"
#include "ErrorDialog.h"
#include "MessageSettings.h"

#include <QSettings>
#include <QWidget>
#include <QVariant>

bool PosTips::shows(const QString& id)
{
    if (CAppContext::instance()->settings->value(QStringLiteral("do_not_show_help_messages"), false).toBool()) {
        return false;
    }
    const auto& flags = MessageSettings::instance()->messageFlags;
    const auto entry = flags.find(id);
    // An id with no entry in messageFlags counts as switched off, so a new tip needs its entry
    // there before it can appear.
    return entry != flags.end() && entry->second.show;
}

void PosTips::show(const QString& id, const QString& title, const QString& text, QWidget* parent, bool html)
{
    if (!shows(id)) {
        return;
    }
    ErrorDialog dialog(id, title, text, parent, false, html);
    dialog.exec();
}
