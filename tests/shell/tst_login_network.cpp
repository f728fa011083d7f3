/*
 * Logs in through the network dialog on a schema created for this run. The setup stores the server
 * settings, creates the schema with one administrator and then empties the database manager's
 * credentials. The test gets its dialog from the factory, logs in and reads the log row back over
 * a second connection. The schema name is kept in a member so that the cleanup can drop it.
 */
#include "CAppContext.h"
#include "CDBManager.h"
#include "LoginDialogFactory.h"
#include "LoginDialogNetwork.h"
#include "LoginResult.h"
#include "MysqlTestServer.h"
#include "PasswordHash.h"
#include "ShellFixture.h"
#include "TestMain.h"

#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QSharedPointer>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// The network login against a real MariaDB: the saved server settings reach
// the database manager, and a user logs in on the inventory schema.
class TestLoginNetwork : public QObject
{
    Q_OBJECT

private:
    QString schema;

private slots:
    void initTestCase()
    {
        CORVALO_REQUIRE_MYSQL();
        CAppContext* context = CAppContext::instance();
        context->databaseType = 2;
        QSettings* settings = context->settings;
        settings->setValue("DB_SERVER", MysqlTestServer::host());
        settings->setValue("DB_PORT", QString::number(MysqlTestServer::port()));
        settings->setValue("DB_USER", MysqlTestServer::user());
        settings->setValue("DB_PASSWORD", MysqlTestServer::password());
        // The manager needs the credentials directly at this point, because it has to create the
        // schema before any dialog exists.
        CDBManager::instance()->setServerCredentials(MysqlTestServer::user(), MysqlTestServer::password(),
                                                      MysqlTestServer::port(), MysqlTestServer::host());
        schema = MysqlTestServer::uniqueSchemaName("corvalo_login");
        QString error;
        CDBManager::instance()->createInventoryDatabase(schema, error);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        QSqlDatabase db = MysqlTestServer::connect("login_fixture", schema);
        QSqlQuery query(db);
        // The role id is looked up by name instead of being assumed. If the role were absent, the
        // SELECT would yield no row and the statement would still succeed without adding a user,
        // so the trouble would show only at the login.
        query.prepare("INSERT INTO tbl_12 (FIRST_NAME, LAST_NAME, LOGIN_NAME, PASSWORD, ROLE_ID) "
                      "SELECT 'Net', 'Admin', 'NetAdmin', :password, ID FROM tbl_11 WHERE NAME = 'ADMINISTRATOR'");
        query.bindValue(":password", hashPassword("secret"));
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        // Forget the manager's credentials: the dialog must hand over the saved ones.
        CDBManager::instance()->closeInventory();
        CDBManager::instance()->closeServer();
        CDBManager::instance()->setServerCredentials(QString(), QString(), 0, QString());
    }

    void cleanupTestCase()
    {
        // The name stays empty when the setup ends before choosing one, and then there is nothing
        // to drop. Otherwise the manager gives up the inventory first and the schema is dropped
        // after it.
        if (!schema.isEmpty()) {
            CDBManager::instance()->removeInventory();
            MysqlTestServer::dropSchemas({schema});
        }
    }

    void logIn()
    {
        LoginDialogFactory factory(nullptr);
        QSharedPointer<LoginDialog> dialog = factory.create(2);
        // The cast gives null both for a missing dialog and for one of another class, so this
        // single check covers both.
        QVERIFY(qobject_cast<LoginDialogNetwork*>(dialog.data()));
        LoginResult result;
        dialog->setResult(&result);
        dialog->show();
        // Typed in lower case on purpose; the result must return the stored spelling "NetAdmin".
        child<QLineEdit>(dialog.data(), "editUserName")->setText("netadmin");
        child<QLineEdit>(dialog.data(), "editPassword")->setText("secret");
        child<QPushButton>(dialog.data(), "buttonLogin")->click();
        // Checked before the status, so that a refused login shows its message in the test output
        // and not just a differing number.
        QCOMPARE(child<QLabel>(dialog.data(), "labelStatus")->text(), QString());
        QCOMPARE(int(result.status), 0);
        QCOMPARE(result.loginName, QStringLiteral("NetAdmin"));
        QCOMPARE(result.roleName, QStringLiteral("ADMINISTRATOR"));
        QVERIFY(!result.loginLogId.isEmpty());

        // Reading through a separate connection shows that the log row is visible outside the one
        // that wrote it. The second column is 1 while the session has no logout time.
        QSqlDatabase db = MysqlTestServer::connect("login_check", schema);
        QSqlQuery query(db);
        QVERIFY(query.exec("SELECT USER_NAME, LOGGED_OUT_TIME IS NULL FROM tbl_19 WHERE ID = " + result.loginLogId));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("NetAdmin"));
        QCOMPARE(query.value(1).toInt(), 1);
    }
};

CORVALO_TEST_MAIN(TestLoginNetwork)
#include "tst_login_network.moc"
