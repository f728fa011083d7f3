/*
 * Logs in to the network window against a MySQL test server and checks the resulting session in
 * the widgets, in CAppContext and in the rows of tbl_19. Each test queues its dialog answers,
 * builds a window on the stack, waits until the queue is used up and closes the window at the end.
 * Settings, CAppContext and CDBManager outlive these windows, so state passes from one test to the
 * next. wrongPassword therefore restores what it changed, while noAdministrator and
 * firstStartEmptyStore leave the settings altered and stand last.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "MainWindowNetwork.h"
#include "MessageCapture.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "PasswordHash.h"
#include "ShellFixture.h"
#include "TestMain.h"

#include <QAction>
#include <QLabel>
#include <QLatin1Char>
#include <QPoint>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

// The network window's login against the test server: the server dialog when
// the settings are incomplete, a user's session, the built-in session on a
// schema without administrator, and the repair state of a server that refuses.
class TestNetworkLogin : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;
    // The inventory schema made in initTestCase. The tests query its tbl_19 through the fixture,
    // so they see what is stored and not what the window shows.
    QString inventory;
    // A member, so that it spans the whole run and cleanupTestCase can search the messages of the
    // earlier tests.
    MessageCapture capture;

    static QSettings* settings() { return CAppContext::instance()->settings; }

    // Titles of the recorded modals from `from` on.
    QStringList titlesSince(int from) const
    {
        QStringList titles;
        const auto records = answerer.records();
        for (int i = from; i < records.size(); ++i) {
            // An entry reads like ErrorDialog:Login/Logout, so a test can match the class with
            // startsWith. If from equals the number of records, the list is empty.
            titles << records[i].className + ":" + records[i].title;
        }
        return titles;
    }

private slots:
    void initTestCase()
    {
        CORVALO_REQUIRE_MYSQL();
        ShellFixture::prepareSettings();
        // The mode tip would be one more modal and would take an answer meant for another dialog.
        settings()->setValue("show_mode_switch_tip_network", false);
        settings()->setValue("terminal_id", "T1");
        inventory = ShellFixture::createMysqlSchemas("network_login");
        QVERIFY(!inventory.isEmpty());
        // Two roles are needed: Admin gets the full session, and Manny is refused one command in
        // manager().
        QVERIFY(ShellFixture::addMysqlUser(inventory, "Admin", hashPassword("secret"), "ADMINISTRATOR"));
        QVERIFY(ShellFixture::addMysqlUser(inventory, "Manny", hashPassword("manny"), "MANAGER"));
    }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        ShellFixture::keepSettings();
        // An empty password is left out of the search, because contains finds an empty string in
        // every text and the check would fail for no reason.
        QVERIFY(MysqlTestServer::password().isEmpty()
                || !capture.messages().join(QLatin1Char('\n')).contains(MysqlTestServer::password()));
        // This is the password that wrongPassword stores, so the messages of a refused connection
        // are covered too.
        QVERIFY(!capture.messages().join(QLatin1Char('\n')).contains("Pw-Marker-7"));
    }

    // No server settings: the server dialog comes before the login dialog.
    void noServerSettings()
    {
        // Read before the keys are removed. The lambda below holds its own copy and types it into
        // the dialog.
        const QString password = settings()->value("DB_PASSWORD").toString();
        for (const char* key : {"DB_SERVER", "DB_PORT", "DB_USER", "DB_PASSWORD"}) {
            settings()->remove(key);
        }
        // The settings are one source of the server data and the manager is the other, so its
        // connection and credentials are emptied as well. Otherwise the window might connect
        // without asking.
        CDBManager::instance()->removeInventory();
        CDBManager::instance()->closeServer();
        CDBManager::instance()->setServerCredentials(QString(), QString(), 0, QString());
        // The answerer keeps the records of earlier tests, so the count taken here marks where
        // this test's dialogs begin.
        const int before = answerer.records().size();
        // The first answer fills in the server dialog and saves it; the login queued after it can
        // be used once that connection works.
        answerer.answerWith([password](QWidget* w) {
            child<QLineEdit>(w, "lineServerAddress")->setText(MysqlTestServer::host());
            child<QLineEdit>(w, "linePort")->setText(QString::number(MysqlTestServer::port()));
            child<QLineEdit>(w, "lineUserName")->setText(MysqlTestServer::user());
            child<QLineEdit>(w, "lineUserPassword")->setText(password);
            child<QPushButton>(w, "pushButtonSave")->click();
        });
        ShellFixture::queueLogin(answerer, "Admin", "secret");
        MainWindowNetwork window;
        QVERIFY(answerer.waitUntilDone());
        const QStringList titles = titlesSince(before);
        QCOMPARE(titles.size(), 2);
        QVERIFY2(titles[0].startsWith("ServerSettingsDialog"), qPrintable(titles.join(',')));
        QVERIFY2(titles[1].startsWith("LoginDialogNetwork"), qPrintable(titles.join(',')));
        // One row is expected: the user, the terminal T1 from initTestCase, and 1, which is how
        // MySQL returns a true "is null", so the session is still open.
        QCOMPARE(ShellFixture::mysqlRows(inventory, "select USER_NAME, TERMINAL_ID, LOGGED_OUT_TIME is null from tbl_19"),
                 QStringList{"Admin|T1|1"});
        QCOMPARE(window.windowTitle(), QStringLiteral("Corvalo Desk for Pharmacy - Network Mode"));
        QCOMPARE(child<QLabel>(&window, "modeLabel")->text(), QStringLiteral("NETWORK MODE"));
        QCOMPARE(child<QLabel>(&window, "inventoryDbLight")->text(), QStringLiteral("Inventory DB: ON"));
        QCOMPARE(child<QLabel>(&window, "salesDbLight")->text(), QStringLiteral("Sales DB: ON"));
        QCOMPARE(child<QPushButton>(&window, "pushLoginLogout")->text(), QStringLiteral("Logout\nAdmin"));
        // For C strings QCOMPARE compares the text and not the pointers.
        QCOMPARE(window.centralWidget()->metaObject()->className(), "HomeScreen");
        // Gives the event loop time to paint before the picture is taken.
        QTest::qWait(100);
        Artifacts::saveScreenshot(&window, "network_logged_in");
        window.close();
        // Closing the window ends the session: the row gets its LOGGED_OUT_TIME, and the count of
        // open rows falls to 0.
        QCOMPARE(ShellFixture::mysqlRows(inventory, "select count(*) from tbl_19 where LOGGED_OUT_TIME is null"),
                 QStringList{"0"});
    }

    // A manager lacks module 12 but may launch the sales screen.
    void manager()
    {
        // The server data saved in noServerSettings is still stored, so the login is the one
        // dialog to answer here.
        ShellFixture::queueLogin(answerer, "Manny", "manny");
        MainWindowNetwork window;
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(CAppContext::instance()->roleName, QStringLiteral("MANAGER"));
        // The refusal opens while trigger runs, so its answer must be queued first.
        answerer.answerMessageBox(QMessageBox::Ok);
        child<QAction>(&window, "actionDatabases")->trigger();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Module Permission"));
        settings()->setValue("launch_pos_full_screen", 0);
        child<QAction>(&window, "actionLanuch_POS")->trigger();
        // The sales screen replaces the home screen as the central widget, so its class name shows
        // that the launch was allowed.
        QCOMPARE(window.centralWidget()->metaObject()->className(), "CPOS");
        window.close();
    }

    // A wrong password: the manager's box, the information, then the repair state.
    void wrongPassword()
    {
        // Kept so that the end of the test can put it back.
        const QString password = settings()->value("DB_PASSWORD").toString();
        settings()->setValue("DB_PASSWORD", "Pw-Marker-7");
        // A connection that is already open would go on working with the old password. Dropping it
        // makes the new window connect again with the wrong one.
        CDBManager::instance()->removeInventory();
        CDBManager::instance()->closeServer();
        const int before = answerer.records().size();
        answerer.answerMessageBox(QMessageBox::Ok, 15000);
        answerer.answerMessageBox(QMessageBox::Ok);
        MainWindowNetwork window;
        QVERIFY(answerer.waitUntilDone());
        const auto records = answerer.records();
        // Exactly two new records mean that no login dialog followed the refusal.
        QCOMPARE(records.size(), before + 2);
        QVERIFY2(records[before].text.startsWith("Can not connect to"), qPrintable(records[before].text));
        QVERIFY(records[before + 1].text.startsWith("No Inventory Database Active."));
        QVERIFY(CAppContext::instance()->loginName.isEmpty());
        auto* tools = child<QMenu>(&window, "menuTools");
        QStringList enabled;
        for (QAction* action : tools->actions()) {
            if (!action->isSeparator() && action->isEnabled()) {
                enabled << action->objectName();
            }
        }
        // These three commands are the way out of the repair state, by another server, another
        // database or other settings.
        QCOMPARE(enabled, (QStringList{"actionSettings", "actionDatabases", "actionDatabase_Server"}));
        // popup returns at once, where exec would block, so the test can capture the open menu and
        // then hide it.
        tools->popup(window.mapToGlobal(QPoint(200, 20)));
        QTest::qWait(100);
        Artifacts::saveScreenshot(tools, "repair_tools_menu");
        tools->hide();
        answerer.answerMessageBox(QMessageBox::Ok);
        // Backup is not among the enabled commands above, so the method is called directly to show
        // that it checks the permission itself.
        window.openBackupDialog();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Module Permission"));
        window.close();
        // With the right password stored and the refused connection dropped, the next test starts
        // from a server it can reach.
        settings()->setValue("DB_PASSWORD", password);
        CDBManager::instance()->removeInventory();
        CDBManager::instance()->closeServer();
    }

    // No ADMINISTRATOR user: the tip and the built-in session.
    void noAdministrator()
    {
        // Fresh schemas to which no user is added, unlike the ones in initTestCase.
        QVERIFY(!ShellFixture::createMysqlSchemas("network_login_noadmin").isEmpty());
        // These two settings choose the schemas that the next window opens.
        settings()->setValue("ACTIVE_INVENTORY_MYSQL_DB", "corvalo_check_network_login_noadmin_inv");
        settings()->setValue("ACTIVE_SALES_MYSQL_DB", "corvalo_check_network_login_noadmin_sales");
        // Both flags are set so that the tip appears, since the answer queued below waits for it.
        settings()->setValue("err_msg_5", true);
        settings()->setValue("do_not_show_help_messages", false);
        answerer.rejectDialog();
        MainWindowNetwork window;
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Login/Logout"));
        QCOMPARE(answerer.last().className, QStringLiteral("ErrorDialog"));
        // The tip was the one dialog answered, so this session began without a login; the button
        // shows its user on the second line.
        QCOMPARE(child<QPushButton>(&window, "pushLoginLogout")->text(), QStringLiteral("Logout\nDEFAULT USER"));
        window.close();
    }

    // A first start with an empty settings store: the welcome dialog, then the
    // server dialog; no session before the login (here none after it either:
    // no schema is active yet, so the window ends in the repair state).
    void firstStartEmptyStore()
    {
        // Has to be read before clear, which removes it with everything else.
        const QString password = settings()->value("DB_PASSWORD").toString();
        // Empties the whole store, so the two values below can be set just after it and not
        // before.
        settings()->clear();
        // Kept away from the network and from the once-per-process tip.
        settings()->setValue("version_service_url", "http://127.0.0.1:9");
        settings()->setValue("show_mode_switch_tip_network", false);
        CDBManager::instance()->removeInventory();
        CDBManager::instance()->closeServer();
        CDBManager::instance()->setServerCredentials(QString(), QString(), 0, QString());
        const int before = answerer.records().size();
        answerer.rejectDialog();
        answerer.answerWith([password](QWidget* w) {
            // Checked while the server dialog is open, the moment that lies after the welcome and
            // before a login.
            QVERIFY(CAppContext::instance()->loginName.isEmpty());
            QVERIFY(CAppContext::instance()->roleName.isEmpty());
            child<QLineEdit>(w, "lineServerAddress")->setText(MysqlTestServer::host());
            child<QLineEdit>(w, "linePort")->setText(QString::number(MysqlTestServer::port()));
            child<QLineEdit>(w, "lineUserName")->setText(MysqlTestServer::user());
            child<QLineEdit>(w, "lineUserPassword")->setText(password);
            child<QPushButton>(w, "pushButtonSave")->click();
        });
        // The emptied store names no active schema, so saving the server data leads to two message
        // boxes and not to a login.
        answerer.answerMessageBox(QMessageBox::Ok, 15000);
        answerer.answerMessageBox(QMessageBox::Ok);
        MainWindowNetwork window;
        QVERIFY(answerer.waitUntilDone());
        const QStringList titles = titlesSince(before);
        // The message boxes are recorded as well, hence "at least two". The size is tested first,
        // so the two indexes are in range.
        QVERIFY2(titles.size() >= 2 && titles[0].startsWith("WelcomeDialog")
                     && titles[1].startsWith("ServerSettingsDialog"),
                 qPrintable(titles.join(',')));
        // Writes pending changes and reads the store again, so the checks below see what is really
        // stored.
        settings()->sync();
        // The default theme is shown; only a user's choice is stored.
        QCOMPARE(CAppContext::instance()->themeName, QStringLiteral("dark"));
        QVERIFY(!settings()->contains("theme"));
        // clear removed this key, so the value must have been written during this start.
        QCOMPARE(settings()->value("FIRST_TIME_START").toString(), QStringLiteral("0"));
        QVERIFY(CAppContext::instance()->loginName.isEmpty());
        window.close();
    }
};

CORVALO_TEST_MAIN(TestNetworkLogin)
#include "tst_network_login.moc"
