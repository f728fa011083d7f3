#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "MysqlTestServer.h"
#include "ShellFixture.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QVariant>
#include <QVariantMap>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The built program in network mode on the kept schemas: two processes with
// one settings folder start side by side (no single-instance block, no
// refusal), both reach the server, and neither writes the password to its
// standard error.
class TestNetworkStartup : public QObject
{
    Q_OBJECT

    QString schema;

    // A fresh home whose settings file (mode 600) names the test server and
    // the kept schema pair; extra values on top.
    static QProcessEnvironment freshHome(const QString& name, const QVariantMap& extra)
    {
        const QString home = TestEnvironment::root() + "/" + name;
        QDir(home).removeRecursively();
        QDir().mkpath(home + "/.config/Tessaran");
        const QString file = home + "/.config/Tessaran/CorvaloDesk.conf";
        {
            QSettings conf(file, QSettings::IniFormat);
            conf.setValue("CORVALO_MODE", "NETWORK");
            conf.setValue("DB_SERVER", MysqlTestServer::host());
            conf.setValue("DB_PORT", QString::number(MysqlTestServer::port()));
            conf.setValue("DB_USER", MysqlTestServer::user());
            conf.setValue("DB_PASSWORD", MysqlTestServer::password());
            conf.setValue("ACTIVE_INVENTORY_MYSQL_DB", "corvalo_check_network_startup_inv");
            conf.setValue("ACTIVE_SALES_MYSQL_DB", "corvalo_check_network_startup_sales");
            conf.setValue("version_service_url", "http://127.0.0.1:9");
            for (auto it = extra.begin(); it != extra.end(); ++it) {
                conf.setValue(it.key(), it.value());
            }
            conf.sync();
        }
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home);
        environment.insert("XDG_CONFIG_HOME", home + "/.config");
        environment.insert("XDG_DATA_HOME", home + "/.local/share");
        return environment;
    }

    // Connections of other processes whose current schema is the kept inventory schema.
    int programConnections() const
    {
        const QStringList rows = ShellFixture::mysqlRows(
            schema, "select count(*) from information_schema.processlist where db = "
                    "'corvalo_check_network_startup_inv' and id <> connection_id()");
        return rows.isEmpty() ? -1 : rows.first().toInt();
    }

private slots:
    void initTestCase()
    {
        CORVALO_REQUIRE_MYSQL();
        ShellFixture::prepareSettings();
        schema = ShellFixture::createMysqlSchemas("network_startup");
        QVERIFY(!schema.isEmpty());
        QVERIFY(ShellFixture::addMysqlUser(schema, "Admin", ShellFixture::legacyDigest("secret"), "ADMINISTRATOR"));
        // Only the programs' own connections count below.
        CDBManager::instance()->closeInventory();
        CDBManager::instance()->closeSales();
    }

    void twoProcesses_data()
    {
        QTest::addColumn<QVariantMap>("extra");
        QTest::addColumn<bool>("reachesLogin");
        // As installed: both wait in the welcome dialog.
        QTest::newRow("first settings") << QVariantMap() << false;
        // Past the welcome dialog: both connect and wait in the login dialog.
        QTest::newRow("started before") << QVariantMap{{"SHOW_WELCOME", 0}, {"FIRST_TIME_START", 0}} << true;
    }

    void twoProcesses()
    {
        QFETCH(QVariantMap, extra);
        QFETCH(bool, reachesLogin);
        const QProcessEnvironment environment = freshHome(QString(QTest::currentDataTag()).replace(' ', '_'), extra);
        std::vector<std::unique_ptr<QProcess>> processes;
        for (int i = 0; i < 2; ++i) {
            auto process = std::make_unique<QProcess>();
            process->setProcessEnvironment(environment);
            process->start(QStringLiteral(CORVALO_DESK_PATH), QStringList());
            QVERIFY(process->waitForStarted(10000));
            processes.push_back(std::move(process));
        }
        if (reachesLogin) {
            QTRY_VERIFY_WITH_TIMEOUT(programConnections() >= 2, 30000);
        }
        for (auto& process : processes) {
            QVERIFY2(!process->waitForFinished(5000), qPrintable(process->readAllStandardError().right(2000)));
        }
        QByteArray errors;
        for (auto& process : processes) {
            process->kill();
            QVERIFY(process->waitForFinished(10000));
            errors += process->readAllStandardError();
        }
        QFile kept(Artifacts::path(QStringLiteral("stderr_%1.txt").arg(QTest::currentDataTag()).replace(' ', '_')));
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.write(errors);
        QVERIFY(!errors.contains("not available"));
        QVERIFY(MysqlTestServer::password().isEmpty() || !errors.contains(MysqlTestServer::password().toUtf8()));
    }
};

CORVALO_TEST_MAIN(TestNetworkStartup)
#include "tst_network_startup.moc"
