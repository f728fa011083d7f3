/*
 * Runs the settings dialog for the registry and acts on the flags it leaves. They are copied out
 * before the dialog's scope ends, so the sales screen is closed and the session reset only once
 * the dialog is destroyed.
 */
#include "SettingsRunner.h"

#include "CAppContext.h"
#include "DialogRegistry.h"
#include "MainWindow.h"
#include "SettingsDialog.h"

#include <QString>
#include <QVariant>
#include <QWidget>

namespace {

int runSettingsDialog(QWidget* parent, const QVariant& row)
{
    bool saved = false;
    bool resetWanted = false;
    bool salesScreenTakenOut = false;
    {
        SettingsDialog dialog(parent);
        dialog.selectPage(row.toInt());
        dialog.exec();
        saved = dialog.saved;
        resetWanted = dialog.sessionResetWanted;
        salesScreenTakenOut = dialog.salesScreenTakenOut;
    }
    CAppContext* context = CAppContext::instance();
    // Without a logged-in user or a main window there is no session to end.
    if ((resetWanted || salesScreenTakenOut) && !context->loginName.isEmpty() && context->mainWindow) {
        MainWindow* window = context->mainWindow;
        // Opened from the sales screen's full-screen host: that screen ends first.
        if (window->posHostDialog()) {
            window->onPOSClosed();
        }
        if (resetWanted) {
            window->resetSession();
        }
        // The result is 0 here even when the user saved.
        return 0;
    }
    return saved ? 1 : 0;
}

}

void registerSettingsRunner()
{
    DialogRegistry::instance().registerRunner(QStringLiteral("settings"), runSettingsDialog);
}
