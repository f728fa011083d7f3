/*
 * Opens the settings dialog from the places a user or caller reaches it, the dialog registry, the
 * sales screen's menu and the main window, and checks which page row it shows and what follows
 * once it closes. A modal blocks its caller, so each test queues its answers on a ModalAnswerer
 * first, then makes the call that opens the modals, and reads what the queued lambdas stored only
 * after waitUntilDone(). The first two tests use the recording window and count the calls it
 * received; the last two build a MainWindowExpress on databases made by ShellFixture. The tests
 * share the CAppContext and CDBManager singletons, so each begins by resetting that state.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "CPOS.h"
#include "DialogRegistry.h"
#include "MainWindowExpress.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "SettingsDialog.h"
#include "SettingsFixture.h"
#include "SettingsRunner.h"
#include "ShellFixture.h"
#include "TestMain.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QObject>
#include <QPoint>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

namespace {

// The dialog as a caller runs it: its shown row, then closed with a button.
ModalAnswerer::Action inDialog(int* shownRow, const char* button, bool wantReset = false,
                               const QString& shot = QString())
{
    // The lambda runs later, from the answerer, and holds bare pointers: the int behind shownRow
    // has to live until the answer is done, and button has to be a literal or otherwise outlast
    // the queue.
    return [shownRow, button, wantReset, shot](QWidget* modal) {
        auto* dialog = qobject_cast<SettingsDialog*>(modal);
        // QVERIFY returns from this lambda only. With a wrong modal the row keeps the caller's -1,
        // so the caller's own comparison fails too.
        QVERIFY(dialog);
        *shownRow = settingsChild<QStackedWidget>(dialog, "pagesWidget")->currentIndex();
        dialog->sessionResetWanted = wantReset;
        if (!shot.isEmpty()) {
            Artifacts::saveScreenshot(dialog, shot);
        }
        // The click comes last because it closes the dialog; the row, the flag and the screenshot
        // all need it still open.
        settingsChild<QPushButton>(dialog, button)->click();
    };
}

}

class TestSettingsWiring : public QObject
{
    Q_OBJECT

    RecordingMainWindow recording;

private slots:
    // Runs once, before the first test, so the screenshots and databases of all tests in this run
    // are kept while those of an earlier run are gone.
    void initTestCase() { QDir(Artifacts::artifactsDir()).removeRecursively(); }

    // A page that wants a new login gets it once, and only when someone is logged in.
    void sessionReset_data()
    {
        QTest::addColumn<bool>("wanted");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("resets");
        // A result of 0 goes with one session reset and 1 with none. Wanted plus a login gives 0
        // and 1, whichever button closes the dialog; dropping either condition gives 1 and 0, even
        // though the dialog was saved.
        QTest::newRow("wanted, logged in") << true << "Admin" << "pushSave" << 0 << 1;
        QTest::newRow("wanted, logged in, closed") << true << "Admin" << "pushClose" << 0 << 1;
        QTest::newRow("not wanted") << false << "Admin" << "pushSave" << 1 << 0;
        QTest::newRow("nobody logged in") << true << "" << "pushSave" << 1 << 0;
    }

    void sessionReset()
    {
        QFETCH(bool, wanted);
        QFETCH(QString, login);
        QFETCH(QString, button);
        QFETCH(int, result);
        QFETCH(int, resets);
        SettingsFixture::reset(&recording);
        // An empty name is what the last row uses for nobody logged in. The name is cleared again
        // at the end because the context outlives this test.
        CAppContext::instance()->loginName = login;
        ModalAnswerer answerer;
        int shown = -1;
        // The button name arrives as a QString, but inDialog() keeps only a char pointer; choosing
        // between two literals gives it one that stays valid.
        answerer.answerWith(inDialog(&shown, button == "pushSave" ? "pushSave" : "pushClose", wanted));
        // Blocks until the queued answer has closed the dialog. The 6 is the requested row, which
        // the dialog must then report as shown.
        const int answer = DialogRegistry::instance().run("settings", &recording, 6);
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(shown, 6);
        QCOMPARE(answer, result);
        QCOMPARE(recording.count("resetSession()"), resets);
        CAppContext::instance()->loginName.clear();
    }

    // The sales screen's F1 menu opens the dialog on Point of Sale; a save
    // restarts the screen once.
    void salesScreen()
    {
        SettingsFixture::reset(&recording);
        PosFixture::settings()->setValue("launch_pos_full_screen", true);
        CPOS screen(nullptr);
        QVERIFY(PosFixture::showActive(&screen));
        ModalAnswerer answerer;
        int shown = -1;
        bool buttonShown = false;
        // The first answer is for the menu itself. Visibility is noted before the click, which
        // moves on to the next modal, and is checked in the test body afterwards.
        answerer.answerWith([&buttonShown](QWidget* menu) {
            auto* settings = menu->findChild<QPushButton*>("pushSettings");
            QVERIFY(settings);
            buttonShown = settings->isVisible();
            settings->click();
        });
        // Answers are used in the order they were queued, so these follow the sequence of modals:
        // the settings dialog, the restart notice, then the question about closing the screen.
        answerer.answerWith(inDialog(&shown, "pushSave", false, "opened_on_pos"));
        answerer.answerMessageBox(QMessageBox::Ok);
        answerer.answerMessageBox(QMessageBox::Yes);
        QTest::mouseClick(screen.findChild<QPushButton*>("pushMore"), Qt::LeftButton);
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(buttonShown);
        QCOMPARE(shown, 6);
        QTRY_COMPARE(recording.count("onRestartPOS()"), 1);
        // The retrying comparison stops at the first restart. Waiting another 300 ms and comparing
        // again catches a second one that arrives late.
        QTest::qWait(300);
        QCOMPARE(recording.count("onRestartPOS()"), 1);
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        QStringList titles;
        for (const ModalRecord& r : answerer.records()) {
            titles << r.title;
        }
        // Record 0 is the menu, which mid(1) drops. Of the two records titled Settings, the dialog
        // is record 1 and the restart notice record 2, whose text is compared next.
        QCOMPARE(titles.mid(1), (QStringList{"Settings", "Settings", "Close POS?"}));
        QCOMPARE(answerer.records().at(2).text,
                 QStringLiteral("In order for settings to take effect, POS will restart now."));
        answerer.writeTranscript();
        // Reads the file rather than the settings object, so the save must have reached the disk.
        // The newlines on both sides make it match a whole line: POS_ROWS=40 would not pass.
        QVERIFY(PosFixture::settingsFileText().contains("\nPOS_ROWS=4\n"));
    }

    // The main window's hook opens the dialog on the remembered row.
    void mainWindowRow()
    {
        PosFixture::closeDatabases();
        // The context is reset before prepareSettings(), which writes through the context's
        // settings pointer.
        PosFixture::resetContext(nullptr);
        ShellFixture::prepareSettings();
        CAppContext::instance()->settings->setValue("do_not_show_help_messages", true);
        const QString inventory = ShellFixture::createInventory(Artifacts::path("main"), "inventory");
        QVERIFY(!inventory.isEmpty());
        QVERIFY(!ShellFixture::createSales(Artifacts::path("main"), "sales").isEmpty());
        // The stored value is the digest of the password typed into the login below; the two must
        // stay in step or the login fails.
        QVERIFY(ShellFixture::addUser(inventory, "Admin", ShellFixture::legacyDigest("secret"), "ADMINISTRATOR"));
        registerSettingsRunner();

        ModalAnswerer answerer;
        // Queued before the window is constructed, because constructing it leads to the login
        // dialog.
        answerer.answerWith([](QWidget* w) {
            child<QLineEdit>(w, "editUserName")->setText("Admin");
            child<QLineEdit>(w, "editPassword")->setText("secret");
            child<QPushButton>(w, "buttonLogin")->click();
        });
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(child<QAction>(&window, "actionSettings")->isEnabled());
        int shown = -1;
        answerer.answerWith(inDialog(&shown, "pushClose", false, "opened_on_tax"));
        // The row has to be set before openSettings(), which takes no argument; 3 is then expected
        // as the shown row.
        window.setSettingsPage(3);
        window.openSettings();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(shown, 3);
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        window.close();
        CDBManager::instance()->removeInventory();
        CDBManager::instance()->removeSales();
    }

    // An inventory file nobody can log in to: Databases and Settings stay offered.
    void repairState()
    {
        PosFixture::closeDatabases();
        PosFixture::resetContext(nullptr);
        ShellFixture::prepareSettings();
        registerSettingsRunner();
        QVERIFY(!ShellFixture::createSales(Artifacts::path("repair"), "sales").isEmpty());
        const QString damaged = ShellFixture::createInventory(Artifacts::path("repair"), "no_users");
        QVERIFY(!damaged.isEmpty());
        // tbl_12 is where ShellFixture::addUser() puts users. Without it the inventory file still
        // exists, but no login can be found in it.
        QVERIFY(ShellFixture::exec(damaged, "DROP TABLE tbl_12"));
        CDBManager::instance()->removeInventory();

        ModalAnswerer answerer;
        // A message box is expected here in place of the login dialog the other main window test
        // answers.
        answerer.answerMessageBox(QMessageBox::Ok, 8000);
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        auto* tools = child<QMenu>(&window, "menuTools");
        QStringList enabled;
        for (QAction* action : tools->actions()) {
            // Collects object names of what a user could really choose. Sorting them afterwards
            // keeps the comparison independent of the order in the menu.
            if (!action->isSeparator() && action->isVisible() && action->isEnabled()) {
                enabled << action->objectName();
            }
        }
        enabled.sort();
        QCOMPARE(enabled, (QStringList{"actionDatabases", "actionSettings"}));
        // popup() returns at once, unlike exec(), so the test can take the screenshot and hide the
        // menu itself.
        tools->popup(window.mapToGlobal(QPoint(40, 40)));
        QTRY_VERIFY(tools->isVisible());
        Artifacts::saveScreenshot(tools, "tools_menu");
        tools->hide();

        int shown = -1;
        answerer.answerWith(inDialog(&shown, "pushClose"));
        child<QAction>(&window, "actionSettings")->trigger();
        QVERIFY(answerer.waitUntilDone());
        // No page was set on this window, so the dialog opens on the first row.
        QCOMPARE(shown, 0);
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        window.close();
    }
};

CORVALO_TEST_MAIN(TestSettingsWiring)
#include "tst_settings_wiring.moc"
