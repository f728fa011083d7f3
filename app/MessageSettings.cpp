/*
 * Keeps the tip switches in one shared object that is filled with defaults, then loaded from and
 * saved to the settings store.
 */
#include "MessageSettings.h"

#include "CAppContext.h"

#include <QSettings>
#include <QVariant>

MessageSettings* MessageSettings::instance()
{
    static MessageSettings settings;
    return &settings;
}

MessageSettings::MessageSettings()
{
    // Creates all 57 ids up front, because loadSettings walks this map and not the store.
    for (int i = 1; i <= 57; ++i) {
        messageFlags[QStringLiteral("err_msg_%1").arg(i)] = MessageFlags{true, false};
    }
}

void MessageSettings::loadSettings()
{
    QSettings* settings = CAppContext::instance()->settings;
    for (auto& [id, flags] : messageFlags) {
        flags.show = settings->value(id, true).toBool();
    }
}

void MessageSettings::saveSettings()
{
    QSettings* settings = CAppContext::instance()->settings;
    for (const auto& [id, flags] : messageFlags) {
        if (flags.changed) {
            settings->setValue(id, flags.show);
        }
    }
    // Writes pending values out now instead of at some later moment.
    settings->sync();
}
