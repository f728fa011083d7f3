/*
 * Drives the express main window through its commands and checks whether the home screen is still
 * the same object afterwards. The rebuilt helper notes the central widget, runs a command, lets
 * the shared answerer deal with the dialog and then compares. Answers are queued before the step
 * that opens a dialog, and waitUntilDone follows that step. The settings case registers its own
 * runner in place of a dialog, so the page number and the theme can be followed through two runs.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "DialogRegistry.h"
#include "HomeScreen.h"
#include "MainWindowExpress.h"
#include "ModalAnswerer.h"
#include "ShellFixture.h"
#include "TestMain.h"

#include <QAction>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QWidget>

// Which commands build the current screen anew when their dialog closes, and
// the settings runner with its page and theme.
class TestCommandsRebuild : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;

    // Runs the command with Home current; whether the dashboard is another instance afterwards.
    bool rebuilt(MainWindowExpress& window, const char* name, const std::function<void()>& command)
    {
        QPointer<QWidget> before = window.centralWidget();
        // The raw address is kept for the log, because the guarded pointer turns null once the old
        // screen is deleted.
        const void* address = before.data();
        command();
        if (!answerer.waitUntilDone()) {
            return false;
        }
        // A screen given up with deleteLater lives on until its deferred delete event is handled,
        // so those events are delivered here, before the comparison.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A null guard already proves that the old screen is gone. Testing it also covers a new
        // screen allocated at the old address, which a comparison of raw addresses would report as
        // kept.
        const bool renewed = before.isNull() || window.centralWidget() != before.data();
        qInfo("%s: home before %p, after %p (%s)", name, address,
              static_cast<void*>(window.centralWidget()), renewed ? "rebuilt" : "kept");
        return renewed;
    }

private slots:
    void initTestCase()
    {
        ShellFixture::prepareSettings();
        CAppContext::instance()->settings->setValue("do_not_show_help_messages", true);
        const QString inventory = ShellFixture::createInventory(Artifacts::artifactsDir(), "inventory");
        QVERIFY(!inventory.isEmpty());
        QVERIFY(!ShellFixture::createSales(Artifacts::artifactsDir(), "sales").isEmpty());
        QVERIFY(ShellFixture::addUser(inventory, "Admin", ShellFixture::legacyDigest("secret"), "ADMINISTRATOR"));
    }

    void cleanupTestCase() { answerer.writeTranscript(); }

    void dialogs()
    {
        // The login answer is queued before the window exists, so it is ready as soon as the login
        // appears.
        ShellFixture::queueLogin(answerer, "Admin", "secret");
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(qobject_cast<HomeScreen*>(window.centralWidget()));

        answerer.rejectDialog();
        QVERIFY(rebuilt(window, "shift", [&window] { window.toggleShift(); }));
        QVERIFY(qobject_cast<HomeScreen*>(window.centralWidget()));

        answerer.rejectDialog();
        QVERIFY(!rebuilt(window, "barcode", [&window] { window.openBarcodeGenerator(); }));
        answerer.rejectDialog();
        QVERIFY(!rebuilt(window, "backup", [&window] { window.openBackupDialog(); }));
        answerer.rejectDialog();
        QVERIFY(rebuilt(window, "databases", [&window] { window.openDatabases(); }));
        QVERIFY(qobject_cast<HomeScreen*>(window.centralWidget()));
        window.close();
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }

    // This window builds its dialogs and the home screen without the busy window.
    void noBusyWindow()
    {
        ShellFixture::queueLogin(answerer, "Admin", "secret");
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        // Created after the login, so the count covers the three dialogs and the return to Home,
        // not the start of the window.
        BusyWindowCounter busy;
        for (const char* entry : {"actionAdd_New_Product", "actionAdd_New_Batch", "actionManage_Categories"}) {
            answerer.rejectDialog();
            child<QAction>(&window, entry)->trigger();
            QVERIFY(answerer.waitUntilDone());
        }
        child<QAction>(&window, "actionHome")->trigger();
        QVERIFY(qobject_cast<HomeScreen*>(window.centralWidget()));
        QCOMPARE(busy.shown, 0);
        window.close();
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }

    void settingsRunner()
    {
        QList<int> pages;
        // The runner notes the page it is handed, stores a theme and returns 1 without opening a
        // dialog, so no answer is queued for either run.
        DialogRegistry::instance().registerRunner("settings", [&pages](QWidget*, const QVariant& page) {
            pages << page.toInt();
            // The page is appended before the size is read: the first run sees 1 and stores light,
            // the second sees 2 and stores no_theme.
            CAppContext::instance()->settings->setValue("theme", pages.size() == 1 ? "light" : "no_theme");
            return 1;
        });
        CAppContext::instance()->settings->setValue("theme", "dark");
        ShellFixture::queueLogin(answerer, "Admin", "secret");
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        auto* action = child<QAction>(&window, "actionSettings");
        QVERIFY(action->isEnabled());

        window.setSettingsPage(1);
        QVERIFY(rebuilt(window, "settings hook", [&window] { window.openSettings(); }));
        qInfo("style sheet after the first run: %d characters", qApp->styleSheet().size());
        QVERIFY(!qApp->styleSheet().isEmpty());
        QCOMPARE(CAppContext::instance()->themeName, QStringLiteral("light"));
        QVERIFY(rebuilt(window, "settings menu", [action] { action->trigger(); }));
        qInfo("style sheet after the second run: %d characters", qApp->styleSheet().size());
        QVERIFY(qApp->styleSheet().isEmpty());
        // The page was set once, before the first run, and the menu action passes the same 1
        // again.
        QCOMPARE(pages, (QList<int>{1, 1}));
        // The runner refers to the local list and the registry outlives this function, so the
        // entry has to go before the list does.
        DialogRegistry::instance().unregisterRunner("settings");
        window.close();
    }
};

CORVALO_TEST_MAIN(TestCommandsRebuild)
#include "tst_commands_rebuild.moc"
