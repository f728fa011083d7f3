// A terminal started while its server is down, and a logout and login during
// an outage: every login says that the server cannot be reached (never that a
// database should be made), and the first login once the server answers
// works, without a restart. The server is one of this test's own.
#include "CAppContext.h"
#include "CDBManager.h"
#include "MainWindowNetwork.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "OwnMysqlServer.h"
#include "PasswordHash.h"
#include "ShellFixture.h"
#include "TestMain.h"

#include <QAction>
#include <QObject>
#include <QPushButton>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTest>

#include <memory>

class TestLoginOutage : public QObject
{
    Q_OBJECT

    OwnMysqlServer server;
    QString schema;

    int logins() const
    {
        return ShellFixture::mysqlRows(schema, "select count(*) from tbl_19").value(0).toInt();
    }

    // A login while the server is down: its boxes are closed and read.
    static void refusedNamingTheServer(QAction* login)
    {
        ModalAnswerer down;
        down.leaveAlone(QStringLiteral("Progress"));
        login->trigger();
        QVERIFY(!down.records().isEmpty());
        for (const ModalRecord& record : down.records()) {
            QVERIFY2(!record.text.contains(QStringLiteral("Create a new database")), qPrintable(record.text));
        }
        QCOMPARE(down.last().text, CDBManager::unreachableText());
    }

    static void logsIn(QAction* login)
    {
        ModalAnswerer answerer;
        ShellFixture::queueLogin(answerer, "Admin", "secret");
        login->trigger();
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
    }

private slots:
    void initTestCase()
    {
        CORVALO_REQUIRE_MYSQL();
        QVERIFY(server.start());
        ShellFixture::prepareSettings();
        CAppContext::instance()->settings->setValue("show_mode_switch_tip_network", false);
        CAppContext::instance()->settings->setValue("terminal_id", "T1");
        schema = ShellFixture::createMysqlSchemas("login_outage");
        QVERIFY(!schema.isEmpty());
        QVERIFY(ShellFixture::addMysqlUser(schema, "Admin", hashPassword("secret"), "ADMINISTRATOR"));
    }

    void cleanup()
    {
        if (server.isHalted()) {
            QVERIFY(server.resume());
        }
    }

    void cleanupTestCase()
    {
        CDBManager::instance()->removeInventory();
        CDBManager::instance()->removeSales();
        CDBManager::instance()->closeServer();
        server.stop();
    }

    void startedDuringAnOutage()
    {
        CDBManager::instance()->removeInventory();
        CDBManager::instance()->removeSales();
        CDBManager::instance()->closeServer();
        QVERIFY(server.halt());
        const int before = logins();
        std::unique_ptr<MainWindowNetwork> window;
        {
            ModalAnswerer down;
            down.leaveAlone(QStringLiteral("Progress"));
            window.reset(new MainWindowNetwork);
            QCOMPARE(down.last().text, CDBManager::unreachableText());
        }
        auto* login = child<QAction>(window.get(), "actionLogin");
        QVERIFY(login->isEnabled());
        // Tried again, not answered from what the first attempt left.
        refusedNamingTheServer(login);
        if (QTest::currentTestFailed()) {
            return;
        }

        QVERIFY(server.resume());
        logsIn(login);
        QCOMPARE(logins(), before + 1);

        // A logout and login during an outage, then a login once it ends.
        QVERIFY(server.halt());
        {
            ModalAnswerer down;
            down.leaveAlone(QStringLiteral("Progress"));
            child<QAction>(window.get(), "actionLogout")->trigger();
            down.waitUntilDone();
        }
        refusedNamingTheServer(login);
        if (QTest::currentTestFailed()) {
            return;
        }
        QVERIFY(server.resume());
        logsIn(login);
        QCOMPARE(logins(), before + 2);
        window->close();
    }
};

CORVALO_TEST_MAIN(TestLoginOutage)
#include "tst_login_outage.moc"
