/*
 * Changes the session of a logged-in network window and follows it in tbl_19, where an open
 * session is a row without LOGGED_OUT_TIME. Each test builds its own window, logs in as Admin on
 * schema A and compares the open rows before and after a logout, a schema change or a saved server
 * setting. Answers are queued before the action that opens the dialogs, in the order of their
 * appearance. The active schemas carry over between tests, so the switch to inventory B stands
 * last: nothing switches back to A.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "MainWindowNetwork.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "PasswordHash.h"
#include "ShellFixture.h"
#include "TestMain.h"

#include <QAction>
#include <QComboBox>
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

// Session changes of the network window: logout, another inventory or sales
// schema through Databases, and server settings saved while logged in.
class TestNetworkSession : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;
    // The names that createMysqlSchemas makes from the tags network_session_a and
    // network_session_b. initTestCase compares them, so a change of the naming pattern fails there
    // and not in a later row count.
    const QString schemaA = QStringLiteral("corvalo_check_network_session_a_inv");
    const QString schemaB = QStringLiteral("corvalo_check_network_session_b_inv");

    void queueCancel()
    {
        answerer.answerWith([](QWidget* w) { child<QPushButton>(w, "buttonCancel")->click(); });
    }

    // Picks a schema in one of the Databases dialog's lists, then closes it.
    void queueDatabases(const char* combo, const QString& schema)
    {
        // The lambda runs after this method has returned: the schema is copied into it, while
        // combo is a bare pointer and must outlive it, as a string literal does.
        answerer.answerWith([combo, schema](QWidget* w) {
            auto* list = child<QComboBox>(w, combo);
            // A name that is not in the list gives -1, which selects nothing, so the later checks
            // would find the old schema still in use.
            list->setCurrentIndex(list->findText(schema));
            child<QPushButton>(w, "pushButtonClose")->click();
        });
    }

    static QSettings* settings() { return CAppContext::instance()->settings; }

    // Returns the number of open sessions as text, "1" after a login and "0" once the row is
    // closed. It reads the table through the fixture and does not depend on what the window
    // believes.
    QString openRows(const QString& schema) const
    {
        return ShellFixture::mysqlRows(schema, "select count(*) from tbl_19 where LOGGED_OUT_TIME is null").join(',');
    }

private slots:
    void initTestCase()
    {
        CORVALO_REQUIRE_MYSQL();
        ShellFixture::prepareSettings();
        // Keeps the mode tip from taking an answer that is queued for another dialog.
        settings()->setValue("show_mode_switch_tip_network", false);
        settings()->setValue("terminal_id", "T1");
        // B is made before A on purpose of order: the tests log in on A without choosing it, so
        // the schemas made last must be those of A.
        QCOMPARE(ShellFixture::createMysqlSchemas("network_session_b"), schemaB);
        QVERIFY(ShellFixture::addMysqlUser(schemaB, "Admin", hashPassword("secret"), "ADMINISTRATOR"));
        QCOMPARE(ShellFixture::createMysqlSchemas("network_session_a"), schemaA);
        QVERIFY(ShellFixture::addMysqlUser(schemaA, "Admin", hashPassword("secret"), "ADMINISTRATOR"));
    }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        ShellFixture::keepSettings();
    }

    // A logout closes the row; the shift then refuses the empty session.
    void logout()
    {
        ShellFixture::queueLogin(answerer, "Admin", "secret");
        MainWindowNetwork window;
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(openRows(schemaA), QStringLiteral("1"));
        // The logout brings up another dialog. Cancelling it leaves the window without a user,
        // which the shift check below needs.
        queueCancel();
        child<QAction>(&window, "actionLogout")->trigger();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(openRows(schemaA), QStringLiteral("0"));
        answerer.answerMessageBox(QMessageBox::Ok);
        // The command can still be triggered with nobody logged in, and the refusal comes as a
        // message box.
        child<QAction>(&window, "action_Start_Shift")->trigger();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text, QStringLiteral("You are not allowed to access this function. Please contact "
                                                      "ADMINISTRATOR user and request desired permissions."));
        window.close();
    }

    // Only another sales schema: the screen is built again, the session stays.
    void anotherSalesSchema()
    {
        ShellFixture::queueLogin(answerer, "Admin", "secret");
        MainWindowNetwork window;
        QVERIFY(answerer.waitUntilDone());
        // Kept for comparison by address. After the switch it must not be followed, since the old
        // screen may be gone by then.
        QWidget* home = window.centralWidget();
        QCOMPARE(home->metaObject()->className(), "HomeScreen");
        const int before = answerer.records().size();
        queueDatabases("comboSalesDatabases", "corvalo_check_network_session_b_sales");
        child<QAction>(&window, "actionDatabases")->trigger();
        QVERIFY(answerer.waitUntilDone());
        // One new record, the Databases dialog itself: no login was asked for.
        QCOMPARE(answerer.records().size(), before + 1);
        QVERIFY(window.centralWidget() != home);
        QCOMPARE(window.centralWidget()->metaObject()->className(), "HomeScreen");
        // Still 1: the row was not closed, and no second one was opened beside it.
        QCOMPARE(openRows(schemaA), QStringLiteral("1"));
        QCOMPARE(CAppContext::instance()->loginName, QStringLiteral("Admin"));
        window.close();
        QCOMPARE(openRows(schemaA), QStringLiteral("0"));
    }

    // Server settings saved with a wrong password: the old row is closed
    // through the remembered connection and the window ends in repair.
    void serverSavedWithWrongPassword()
    {
        const QString password = settings()->value("DB_PASSWORD").toString();
        ShellFixture::queueLogin(answerer, "Admin", "secret");
        MainWindowNetwork window;
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(openRows(schemaA), QStringLiteral("1"));
        answerer.answerWith([](QWidget* w) {
            // Just the password is changed; the other fields keep what the dialog shows.
            child<QLineEdit>(w, "lineUserPassword")->setText("Pw-Marker-7");
            child<QPushButton>(w, "pushButtonSave")->click();
        });
        // Saving the settings opens the same two boxes as a start with a refused password, so both
        // answers are queued before the trigger.
        answerer.answerMessageBox(QMessageBox::Ok, 15000); // the manager's box
        answerer.answerMessageBox(QMessageBox::Ok);        // no inventory database
        child<QAction>(&window, "actionDatabase_Server")->trigger();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Login/Logout"));
        // The row is closed even though the password now stored no longer opens a connection.
        QCOMPARE(openRows(schemaA), QStringLiteral("0"));
        QVERIFY(CAppContext::instance()->loginName.isEmpty());
        QStringList enabled;
        for (QAction* action : child<QMenu>(&window, "menuTools")->actions()) {
            if (!action->isSeparator() && action->isEnabled()) {
                enabled << action->objectName();
            }
        }
        // The same three commands as after a failed start remain, so a session lost this way ends
        // in the same repair state.
        QCOMPARE(enabled, (QStringList{"actionSettings", "actionDatabases", "actionDatabase_Server"}));
        window.close();
        // Restores the password and drops the refused connection, so that the next test can log in
        // on A.
        settings()->setValue("DB_PASSWORD", password);
        CDBManager::instance()->removeInventory();
        CDBManager::instance()->closeServer();
    }

    // Another inventory schema: the session on A ends, a new login on B.
    void anotherInventorySchema()
    {
        ShellFixture::queueLogin(answerer, "Admin", "secret");
        MainWindowNetwork window;
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(openRows(schemaA), QStringLiteral("1"));
        // Two answers for one trigger: closing the Databases dialog leads on to the login for the
        // new schema, so both must be waiting in this order.
        queueDatabases("comboInventoryDatabases", schemaB);
        ShellFixture::queueLogin(answerer, "Admin", "secret");
        child<QAction>(&window, "actionDatabases")->trigger();
        QVERIFY(answerer.waitUntilDone());
        // The open row moves from A to B: A falls from 1 to 0, and B gets one of its own.
        QCOMPARE(openRows(schemaA), QStringLiteral("0"));
        QCOMPARE(openRows(schemaB), QStringLiteral("1"));
        QCOMPARE(CAppContext::instance()->loginName, QStringLiteral("Admin"));
        // The new login's row stays open in the kept schema.
        CAppContext::instance()->loginLogId.clear();
        window.close();
    }
};

CORVALO_TEST_MAIN(TestNetworkSession)
#include "tst_network_session.moc"
