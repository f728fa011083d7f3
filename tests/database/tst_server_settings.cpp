// The MySQL server connection dialog against the MariaDB of the test command.
#include "DatabaseTestSupport.h"
#include "MessageCapture.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "ServerSettingsDialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QHostAddress>
#include <QTcpServer>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSqlDatabase>

#include <memory>
#include <QLatin1String>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QVariant>

using DatabaseTestSupport::click;

namespace {

// The two secrets are unusual strings on purpose: cleanupTestCase searches the captured output for
// them, and a common word could match by chance.
const QString STORED_SECRET = QStringLiteral("stored-secret-7Q");
const QString NEW_SECRET = QStringLiteral("new-secret-9Z");

// The settings object is shared by all tests here, so a value changed by one is seen by the next
// unless it is written back.
QSettings* settings()
{
    return CAppContext::instance()->settings;
}

// Finds the edit by its Qt object name. A wrong name gives a null pointer, which the callers use
// without a check, so the names must match those in the dialog.
QLineEdit* field(QWidget* dialog, const char* name)
{
    return dialog->findChild<QLineEdit*>(QLatin1String(name));
}

// Writes only the settings that the dialog reads. Tests that also use the manager call
// connectManager() too, so that both hold the same values.
void storeServer(const QString& password)
{
    settings()->setValue("DB_SERVER", MysqlTestServer::host());
    settings()->setValue("DB_PORT", QString::number(MysqlTestServer::port()));
    settings()->setValue("DB_USER", MysqlTestServer::user());
    settings()->setValue("DB_PASSWORD", password);
}

// Gives the manager the real credentials. Tests that need an open connection ask for it
// afterwards, for instance with serverConnection().
void connectManager()
{
    CDBManager::instance()->setServerCredentials(MysqlTestServer::user(), MysqlTestServer::password(),
                                                 MysqlTestServer::port(), MysqlTestServer::host());
}

}

// Drives the real dialog by filling its fields and clicking its buttons by object name. Message
// boxes are modal and would hold up a click, so a ModalAnswerer is told how to answer before the
// click is made. Settings and manager outlive each test, so tests that leave them unusable for
// others put them back.
class TestServerSettings : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase, deleted in cleanupTestCase, and parent of every dialog in between.
    RecordingMainWindow* window = nullptr;
    std::unique_ptr<MessageCapture> messages;
    // Names of schemas created by a test, dropped together at the end.
    QStringList schemas;

private slots:
    // Capturing starts before anything else so that output from the setup is searched for
    // passwords too. Help messages are switched off because the dialog would otherwise open a
    // modal tip in each test.
    void initTestCase()
    {
        messages = std::make_unique<MessageCapture>();
        window = new RecordingMainWindow;
        CAppContext::instance()->mainWindow = window;
        CAppContext::instance()->databaseType = 2;
        CDBManager::instance()->setListener(window);
        settings()->setValue("do_not_show_help_messages", true);
    }

    // Closes the manager's databases and its server connection before dropping the schemas, then
    // searches all the output captured during the run for passwords.
    void cleanupTestCase()
    {
        CDBManager::instance()->removeInventory();
        CDBManager::instance()->removeSales();
        CDBManager::instance()->closeServer();
        if (!schemas.isEmpty()) {
            QVERIFY(MysqlTestServer::dropSchemas(schemas));
        }
        const QStringList secrets = {STORED_SECRET, NEW_SECRET, MysqlTestServer::password()};
        for (const QString& m : messages->messages()) {
            for (const QString& secret : secrets) {
                // Every string contains the empty string, so a server account without a password
                // has to be left out of the search.
                QVERIFY2(secret.isEmpty() || !m.contains(secret), "a password reached the debug output");
            }
        }
        // The context's pointer is cleared first so that it does not refer to a deleted window.
        CAppContext::instance()->mainWindow = nullptr;
        delete window;
        messages.reset();
    }

    // Checks one successful connection and then three failures, each with a different cause.
    void testButtonConnects()
    {
        CORVALO_REQUIRE_MYSQL();
        storeServer(MysqlTestServer::password());
        ServerSettingsDialog dialog(window);
        dialog.show();
        QCOMPARE(field(&dialog, "lineServerAddress")->text(), MysqlTestServer::host());
        QCOMPARE(field(&dialog, "lineUserPassword")->text(), QString());

        // The empty field tests with the stored password.
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok, 30000);
        click(&dialog, "pushButtonTest");
        QCOMPARE(answerer.last().title, QStringLiteral("Server Connection"));
        QCOMPARE(answerer.last().text, QStringLiteral("Connection to server SUCCEEDED!"));

        // A failure names the server's own reason after the fixed text.
        QTcpServer closed;
        // Listening without a port number lets the system pick a free one. After the close nothing
        // listens there, which gives a port that refuses connections.
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QString closedPort = QString::number(closed.serverPort());
        closed.close();
        // An empty host, port or password stands for the real server's value, so a row spells out
        // only what its failure needs. The .invalid ending in the last row is reserved and never
        // resolves.
        const struct
        {
            const char* host;
            QString port;
            const char* password;
            const char* reason;
        } failures[] = {
            {"", QString(), "wrong-password", "Access denied"},
            {"127.0.0.1", closedPort, "", "Can't connect"},
            {"no-such-host.invalid", QString(), "", "Unknown server host"},
        };
        for (const auto& failure : failures) {
            // All three fields are set in every round, otherwise the bad value of the previous row
            // would remain and cause the wrong failure.
            field(&dialog, "lineServerAddress")->setText(*failure.host ? QString(failure.host) : MysqlTestServer::host());
            field(&dialog, "linePort")->setText(failure.port.isEmpty() ? QString::number(MysqlTestServer::port())
                                                                       : failure.port);
            field(&dialog, "lineUserPassword")->setText(*failure.password ? QString(failure.password)
                                                                          : MysqlTestServer::password());
            answerer.answerMessageBox(QMessageBox::Ok, 30000);
            click(&dialog, "pushButtonTest");
            QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
            const QString text = answerer.last().text;
            QVERIFY2(text.startsWith(QStringLiteral("Connection to server FAILED!. Please check all parameters.\n\n")),
                     qPrintable(text));
            QVERIFY2(text.contains(QLatin1String(failure.reason)), qPrintable(text));
            QVERIFY2(!text.contains(MysqlTestServer::password()), "the password was shown");
        }
        // The trial connection must be gone from Qt's list of connections, and testing alone must
        // not count as a change of the settings.
        QVERIFY(!QSqlDatabase::contains("TEST_CONNECTION"));
        QVERIFY(!dialog.settingsChanged);
    }

    // Needs no server, since nothing is tested or saved. The placeholder is the only hint that a
    // password is stored.
    void storedPasswordIsNeverShown()
    {
        settings()->setValue("DB_PASSWORD", STORED_SECRET);
        ServerSettingsDialog dialog(window);
        dialog.show();
        QLineEdit* password = field(&dialog, "lineUserPassword");
        QCOMPARE(password->text(), QString());
        QCOMPARE(password->placeholderText(), QStringLiteral("(unchanged)"));
        dialog.findChild<QCheckBox*>("checkShowPassword")->setChecked(true);
        QCOMPARE(password->echoMode(), QLineEdit::Normal);
        // displayText() is what the user sees. With the echo mode set to Normal it would reveal a
        // stored password if the dialog had loaded one, while typed text must appear.
        QCOMPARE(password->displayText(), QString());
        QTest::keyClicks(password, "typed");
        QCOMPARE(password->displayText(), QStringLiteral("typed"));
        dialog.findChild<QCheckBox*>("checkShowPassword")->setChecked(false);
        QCOMPARE(password->echoMode(), QLineEdit::Password);
    }

    void saveWithEmptyPasswordKeepsItAndChangesNothing()
    {
        CORVALO_REQUIRE_MYSQL();
        storeServer(MysqlTestServer::password());
        connectManager();
        CDBManager::instance()->serverConnection();
        // Without an open connection at this point, the last check could not show that saving left
        // it alone.
        QVERIFY(CDBManager::instance()->isServerConnected());

        ServerSettingsDialog dialog(window);
        dialog.show();
        click(&dialog, "pushButtonSave");
        QVERIFY(!dialog.isVisible());
        QVERIFY(!dialog.settingsChanged);
        QCOMPARE(settings()->value("DB_PASSWORD").toString(), MysqlTestServer::password());
        QVERIFY(CDBManager::instance()->isServerConnected());
    }

    // Opens all three kinds of connection, changes nothing but the password, and expects each of
    // them to be closed by the save.
    void changingOnlyThePasswordClosesConnections()
    {
        CORVALO_REQUIRE_MYSQL();
        storeServer(MysqlTestServer::password());
        connectManager();
        CDBManager* manager = CDBManager::instance();
        const QString inventory = MysqlTestServer::uniqueSchemaName("srv_inv");
        const QString sales = MysqlTestServer::uniqueSchemaName("srv_sales");
        // Noted before creation, so that cleanup also drops a schema whose creation failed
        // partway.
        schemas << inventory << sales;
        QString error;
        manager->createInventoryDatabase(inventory, error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        manager->createSalesDatabase(sales, error, "1");
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Both databases are removed and then opened again through the accessors, so the test
        // starts from connections made with the current credentials.
        manager->removeInventory();
        manager->removeSales();
        manager->inventoryDatabase();
        manager->salesDatabase();
        QVERIFY(manager->isInventoryOpen());
        QVERIFY(manager->isSalesOpen());
        QVERIFY(manager->isServerConnected());

        ServerSettingsDialog dialog(window);
        dialog.show();
        field(&dialog, "lineUserPassword")->setText(NEW_SECRET);
        click(&dialog, "pushButtonSave");
        QVERIFY(dialog.settingsChanged);
        QCOMPARE(settings()->value("DB_PASSWORD").toString(), NEW_SECRET);
        QVERIFY(!manager->isInventoryOpen());
        QVERIFY(!manager->isSalesOpen());
        QVERIFY(!manager->isServerConnected());

        // The manager now holds the new (wrong) password.
        manager->serverConnection();
        // The server refuses the new password, so a failed connection shows that the manager took
        // it over. The real one is restored below for the tests that follow.
        QVERIFY(!manager->isServerConnected());

        settings()->setValue("DB_PASSWORD", MysqlTestServer::password());
        connectManager();
    }

    // Ports run from 1 to 65535, so "0" and "65536" lie just outside on either side. " 3306" and
    // "33.06" look almost right but are not plain digits.
    void portMustBeAWholeNumber_data()
    {
        QTest::addColumn<QString>("port");
        QTest::newRow("letters") << "abc";
        QTest::newRow("zero") << "0";
        QTest::newRow("too large") << "65536";
        QTest::newRow("empty") << "";
        QTest::newRow("leading blank") << " 3306";
        QTest::newRow("decimal") << "33.06";
    }

    void portMustBeAWholeNumber()
    {
        QFETCH(QString, port);
        // A known stored value, so that the last check can show that no bad port was written.
        settings()->setValue("DB_PORT", "3306");
        ServerSettingsDialog dialog(window);
        dialog.show();
        field(&dialog, "linePort")->setText(port);
        for (const char* button : {"pushButtonSave", "pushButtonTest"}) {
            // A new answerer for each button makes the count of one box apply to that click alone.
            ModalAnswerer answerer;
            answerer.answerMessageBox(QMessageBox::Ok);
            click(&dialog, button);
            QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
            QCOMPARE(answerer.records().size(), 1);
            QCOMPARE(answerer.last().title, QStringLiteral("Server Port"));
            QVERIFY(dialog.isVisible());
        }
        QVERIFY(!dialog.settingsChanged);
        QCOMPARE(settings()->value("DB_PORT").toString(), QStringLiteral("3306"));
    }

    void validPortIsStoredAsTypedInOwnerOnlyFile()
    {
        settings()->setValue("DB_PORT", "3306");
        ServerSettingsDialog dialog(window);
        dialog.show();
        // The leading zero tells the typed text from a converted number: reading it as 3307 and
        // writing that back would lose the zero.
        field(&dialog, "linePort")->setText("03307");
        click(&dialog, "pushButtonSave");
        QVERIFY(dialog.settingsChanged);
        QCOMPARE(settings()->value("DB_PORT").toString(), QStringLiteral("03307"));

        QProcess stat;
        // The %a format prints the permissions in octal. 600 means that the owner may read and
        // write and nobody else has access, which matters because the file holds the password.
        stat.start("stat", {"-c", "%a", TestEnvironment::settingsFile()});
        QVERIFY(stat.waitForFinished());
        QCOMPARE(QString::fromUtf8(stat.readAllStandardOutput()).trimmed(), QStringLiteral("600"));
        // Puts the real server back in place of port 03307. The test itself runs without a server,
        // hence the condition.
        if (MysqlTestServer::available()) {
            storeServer(MysqlTestServer::password());
            connectManager();
        }
    }

    void tipAtEveryOpening()
    {
        settings()->setValue("do_not_show_help_messages", false);
        // Two rounds show that the tip comes at each opening and not just the first time.
        for (int i = 0; i < 2; ++i) {
            ModalAnswerer answerer;
            // Registered before the dialog exists, because the tip opens along with it and has to
            // be dismissed.
            answerer.rejectDialog(3000);
            ServerSettingsDialog dialog(window);
            dialog.show();
            QVERIFY(answerer.waitUntilDone(4000));
            QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
            QCOMPARE(answerer.last().className, QStringLiteral("ErrorDialog"));
            QCOMPARE(answerer.last().title, QStringLiteral("Server Settings"));
        }
        // Switched off again, since the setting is shared and the tip would get in the way of any
        // dialog opened later.
        settings()->setValue("do_not_show_help_messages", true);
    }
};

CORVALO_TEST_MAIN(TestServerSettings)
#include "tst_server_settings.moc"
