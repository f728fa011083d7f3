/*
 * Sets up a MySQL schema pair with one administrator, then runs a separate driver program against
 * it as terminals T1 and T2 at the same time, and once more as T3. Each run gets a fresh home
 * folder with its own settings file, so the processes meet in the database alone. Results are read
 * from the exit codes and standard error, and from tbl_19 and tbl_12. The T3 run depends on the
 * password row the first two leave behind.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "MysqlTestServer.h"
#include "ShellFixture.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QDir>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <memory>

// Two network terminals on one schema pair, each a driver process with its
// own settings: both log in at once as the same user, each closes only its
// own session row, and the old password form is replaced at the first login.
class TestNetworkTwoTerminals : public QObject
{
    Q_OBJECT

    QString schema;

    // A terminal's own home with its settings file.
    static QProcessEnvironment terminalEnvironment(const QString& terminal)
    {
        const QString home = TestEnvironment::root() + "/terminal_" + terminal;
        QDir(home).removeRecursively();
        QDir().mkpath(home + "/.config/Tessaran");
        // This path and XDG_CONFIG_HOME below have to name the same folder, or the child would
        // look for its settings elsewhere.
        QSettings conf(home + "/.config/Tessaran/CorvaloDesk.conf", QSettings::IniFormat);
        conf.setValue("store_id", "S1");
        conf.setValue("terminal_id", terminal);
        conf.setValue("DB_SERVER", MysqlTestServer::host());
        conf.setValue("DB_PORT", QString::number(MysqlTestServer::port()));
        conf.setValue("DB_USER", MysqlTestServer::user());
        conf.setValue("DB_PASSWORD", MysqlTestServer::password());
        // Written out because this static method cannot read schema; the middle part has to follow
        // the tag passed to createMysqlSchemas in initTestCase.
        conf.setValue("ACTIVE_INVENTORY_MYSQL_DB", "corvalo_check_network_two_terminals_inv");
        conf.setValue("ACTIVE_SALES_MYSQL_DB", "corvalo_check_network_two_terminals_sales");
        conf.setValue("SHOW_WELCOME", 0);
        conf.setValue("FIRST_TIME_START", 0);
        conf.setValue("config_applied", true);
        conf.setValue("show_mode_switch_tip_network", false);
        conf.setValue("version_service_url", "http://127.0.0.1:9");
        conf.setValue("do_not_show_help_messages", true);
        conf.sync();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home);
        environment.insert("XDG_CONFIG_HOME", home + "/.config");
        environment.insert("XDG_DATA_HOME", home + "/.local/share");
        return environment;
    }

    // Returns without waiting, so two calls in a row give overlapping runs. The caller owns the
    // process and finds out about a failed start when waitForFinished returns false.
    static std::unique_ptr<QProcess> startDriver(const QString& terminal, int after, bool logout)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(terminalEnvironment(terminal));
        QStringList arguments{"--user", "Admin", "--password", "secret", "--after", QString::number(after)};
        if (logout) {
            arguments << "--logout";
        }
        process->start(QStringLiteral(NETWORK_TERMINAL_DRIVER), arguments);
        return process;
    }

private slots:
    void initTestCase()
    {
        CORVALO_REQUIRE_MYSQL();
        ShellFixture::prepareSettings();
        schema = ShellFixture::createMysqlSchemas("network_two_terminals");
        QVERIFY(!schema.isEmpty());
        // Stored in the old digest form on purpose: the first login has to meet it for the check
        // on tbl_12 to mean anything.
        QVERIFY(ShellFixture::addMysqlUser(schema, "Admin", ShellFixture::legacyDigest("secret"), "ADMINISTRATOR"));
    }

    void twoTerminals()
    {
        // Both are started before either is waited for; a wait in between would run them one after
        // the other.
        std::unique_ptr<QProcess> t1 = startDriver("T1", 2000, true);
        std::unique_ptr<QProcess> t2 = startDriver("T2", 3000, false);
        for (QProcess* process : {t1.get(), t2.get()}) {
            QVERIFY(process->waitForFinished(60000));
            const QString errors = QString::fromLocal8Bit(process->readAllStandardError());
            QVERIFY2(process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0,
                     qPrintable(process->readAllStandardOutput() + errors.right(2000)));
            // Every string contains the empty string, so without the first test a server with no
            // password would fail here.
            QVERIFY(MysqlTestServer::password().isEmpty() || !errors.contains(MysqlTestServer::password()));
        }
        // The query has no order, hence the sort. "T2|1" expects a logout time for T2 as well,
        // although it runs without --logout.
        QStringList rows = ShellFixture::mysqlRows(schema, "select TERMINAL_ID, LOGGED_OUT_TIME is not null from tbl_19");
        rows.sort();
        QCOMPARE(rows, (QStringList{"T1|1", "T2|1"}));
        QCOMPARE(ShellFixture::mysqlRows(schema, "select substr(PASSWORD,1,4), length(PASSWORD) from tbl_12 "
                                                 "where LOGIN_NAME='Admin'"),
                 QStringList{"$p2$|45"});
        // The new form verifies at the next login.
        std::unique_ptr<QProcess> t3 = startDriver("T3", 100, false);
        // T3 runs after the tbl_19 comparison, which expects exactly two rows.
        QVERIFY(t3->waitForFinished(60000));
        QCOMPARE(t3->exitCode(), 0);
    }
};

CORVALO_TEST_MAIN(TestNetworkTwoTerminals)
#include "tst_network_two_terminals.moc"
