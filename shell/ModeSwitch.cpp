/*
 * Flips the stored CORVALO_MODE between NETWORK and EXPRESS and then offers to restart the
 * program. The choice depends on the databaseType of the running session, and the restart question
 * comes only after the setting was committed. The new process is started first; only when that
 * worked is the window closed and the application ended.
 */
#include "ModeSwitch.h"

#include "CAppContext.h"
#include "MainWindow.h"
#include "SettingsStoreWrite.h"
#include "StartUp.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QSettings>
#include <QString>
#include <QVariant>

void ModeSwitch::run(MainWindow* window)
{
    CAppContext* context = CAppContext::instance();
    QString text;
    SettingsWrite write(context->settings);
    // A databaseType of 1 leads to NETWORK, every other value to EXPRESS.
    if (context->databaseType == 1) {
        context->settings->setValue(QStringLiteral("CORVALO_MODE"), QStringLiteral("NETWORK"));
        text = QCoreApplication::translate("ModeSwitch",
                                           "Corvalo mode has been changed to NETWORK. In order to take effect, Corvalo "
                                           "will restart now. Press Yes for auto restart, or No to restart manually.");
    } else {
        context->settings->setValue(QStringLiteral("CORVALO_MODE"), QStringLiteral("EXPRESS"));
        text = QCoreApplication::translate("ModeSwitch",
                                           "Corvalo mode has been changed to EXPRESS. In order to take effect, Corvalo "
                                           "will restart now. Press Yes for auto restart, or No to restart manually.");
    }
    // A refused write keeps the mode: its warning says so and nothing restarts.
    if (!write.commit(window)) {
        return;
    }
    const QString title = QCoreApplication::translate("ModeSwitch", "Corvalo Mode");
    // The new mode is already stored here, so No only puts the change off until the next start;
    // this session keeps running as before.
    if (QMessageBox::question(window, title, text, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        return;
    }
    // Starting the new process before closing the window means a failed start leaves the user with
    // a working session instead of no program at all.
    if (!StartUp::restartProgram()) {
        QMessageBox::warning(window, title,
                             QCoreApplication::translate("ModeSwitch",
                                                         "Corvalo could not restart itself. Please start Corvalo "
                                                         "again to use the new mode."),
                             QMessageBox::Ok);
        return;
    }
    // closeEvent waits for a running backup and records the logout time.
    window->close();
    // quit only tells the event loop to end, so run still returns to its caller first.
    QCoreApplication::quit();
}
