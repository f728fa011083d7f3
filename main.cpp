/*
 * Starts the program: launch mode, instance guard, application object, translation, registrations
 * and main window, in that order. The launch mode decides both whether the guard applies and which
 * main window is built.
 */
#include "CAppContext.h"
#include "CorvaloResources.h"
#include "CustomerPicker.h"
#include "VendorPicker.h"
#include "InventoryPickers.h"
#include "MainWindowExpress.h"
#include "MainWindowNetwork.h"
#include "ReportsEntries.h"
#include "SettingsRunner.h"
#include "SingleInstanceGuard.h"
#include "StartUp.h"
#include "UnlockPrompt.h"
#include "UserDialogs.h"

#include <QApplication>
#include <QScreen>
#include <QSettings>
#include <QTranslator>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>
#include <QVariant>

int main(int argc, char** argv)
{
    const StartUp::Launch launch = StartUp::prepare(argc, argv);
    // Several terminals may share one computer in network mode: the
    // single-instance segment guards the single-user mode only.
    SingleInstanceGuard guard;
    // A restarted program skips the guard, as the one that started it may still be running.
    // Refusal ends the program before any application object exists.
    if (launch.mode != 2 && !launch.restart && !guard.acquire()) {
        return -1;
    }

    QApplication app(argc, argv);
    initCorvaloResources();
    CAppContext* context = CAppContext::instance();
    context->databaseType = launch.mode;
    StartUp::recordLargeScreen(*context->settings, QGuiApplication::primaryScreen()->geometry());

    const QString language = context->settings->value(QStringLiteral("language"), QStringLiteral("English")).toString();
    QTranslator translator;
    bool rightToLeft = false;
    const bool translated = StartUp::loadTranslation(translator, language, QCoreApplication::applicationDirPath(), &rightToLeft);
    // Installed before the windows are built, so that their texts are translated as they are
    // created.
    app.installTranslator(&translator);
    if (rightToLeft) {
        app.setLayoutDirection(Qt::RightToLeft);
    }

    // Registered before the main window, whose construction can already open dialogs such as the
    // first start's settings.
    registerInventoryPickers();
    registerCustomerPicker();
    registerVendorPicker();
    registerReportsEntries();
    registerUnlockPrompt();
    registerUserDialogs();
    registerSettingsRunner();
    MainWindow* window = nullptr;
    if (launch.mode == 2) {
        window = new MainWindowNetwork();
    } else {
        window = new MainWindowExpress();
    }
    // The first start's settings dialog started the program again.
    if (StartUp::restartStarted()) {
        delete window;
        return 0;
    }
    if (!translated) {
        StartUp::reportMissingTranslation(window, *context->settings, language);
    }
    // Until here the context has no main window, so code running during construction must cope
    // with null.
    context->mainWindow = window;
    window->show();
    const int code = app.exec();
    // Deleted while the application object still exists, which widgets require.
    delete window;
    return code;
}
