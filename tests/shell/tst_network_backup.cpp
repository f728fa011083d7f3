/*
 * Runs the network window's scheduled backup against a script that takes the place of the real
 * dump program. Setup copies the script under the expected name and points the settings to it;
 * environment variables then make it fail or take longer. Each test queues a login, builds its own
 * window, makes a backup due with arm() and calls the check directly. Qt's messages are collected
 * over the whole run and searched at the end.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "MainWindowNetwork.h"
#include "MessageCapture.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "PasswordHash.h"
#include "ShellFixture.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QLatin1Char>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QSettings>
#include <QString>
#include <QTime>
#include <QWidget>

// The network window's scheduled backup with the fake dump program: a due
// check starts it and records the day, a failing dump warns, and closing the
// window during a dump waits for it.
class TestNetworkBackup : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;
    // A member, so that it lives as long as the test object and cleanupTestCase can search the
    // messages of all tests.
    MessageCapture capture;

    static QSettings* settings() { return CAppContext::instance()->settings; }

    // Due now: the schedule a minute past, no backup yet today.
    static void arm()
    {
        // Makes the next check find a backup due. At 10:15:30 the schedule becomes "10:14:30", a
        // minute past. No day of the month is 0, and the stored date is removed, so nothing
        // suggests that today's backup was already made.
        settings()->setValue("auto_backup_enabled", true);
        settings()->setValue("backup_schedule_time", QTime::currentTime().addSecs(-60).toString("HH:mm:ss"));
        settings()->setValue("last_backup_day", 0);
        settings()->remove("last_backup_date");
    }

private slots:
    void initTestCase()
    {
        CORVALO_REQUIRE_MYSQL();
        ShellFixture::prepareSettings();
        settings()->setValue("show_mode_switch_tip_network", false);
        const QString schema = ShellFixture::createMysqlSchemas("network_backup");
        QVERIFY(!schema.isEmpty());
        QVERIFY(ShellFixture::addMysqlUser(schema, "Admin", hashPassword("secret"), "ADMINISTRATOR"));
        const QString source = QFINDTESTDATA("../fake-mysqldump.sh");
        QVERIFY(!source.isEmpty());
        const QString fakeDump = TestEnvironment::root() + "/bin/mysqldump";
        QDir().mkpath(TestEnvironment::root() + "/bin");
        // QFile::copy does not overwrite, so a script left by an earlier run has to go first.
        QFile::remove(fakeDump);
        QVERIFY(QFile::copy(source, fakeDump));
        // The copy must be executable, because it is started as a program.
        QVERIFY(QFile::setPermissions(fakeDump, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        const QString log = TestEnvironment::root() + "/dumplog";
        QDir().mkpath(log);
        // Set in this process's environment, which the programs it starts inherit. The tests steer
        // the script in the same way.
        qputenv("FAKE_MYSQLDUMP_LOG", QFile::encodeName(log));
        settings()->setValue("path_to_mysqldump", fakeDump);
        settings()->setValue("path_to_backup_folder", Artifacts::artifactsDir() + "/backups");
        QDir().mkpath(Artifacts::artifactsDir() + "/backups");
    }

    void cleanupTestCase()
    {
        settings()->setValue("auto_backup_enabled", false);
        answerer.writeTranscript();
        const QString all = capture.messages().join(QLatin1Char('\n'));
        QVERIFY(!all.contains("QThread: Destroyed while thread is still running"));
        // An empty password is contained in any text, so the search makes sense only when one is
        // set.
        QVERIFY(MysqlTestServer::password().isEmpty() || !all.contains(MysqlTestServer::password()));
    }

    void dueCheckStartsBackup()
    {
        ShellFixture::queueLogin(answerer, "Admin", "secret");
        MainWindowNetwork window;
        QVERIFY(answerer.waitUntilDone());
        arm();
        window.BackupDatabases();
        // The dump runs in the background. The macro keeps the event loop going until it ends, or
        // fails after 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!window.backupRunning(), 20000);
        QCOMPARE(settings()->value("last_backup_date").toString(), QDate::currentDate().toString("yyyy-MM-dd"));
        QCOMPARE(settings()->value("last_backup_day").toInt(), QDate::currentDate().day());
        ShellFixture::keepSettings();
        window.close();
    }

    void failingDumpWarns()
    {
        ShellFixture::queueLogin(answerer, "Admin", "secret");
        MainWindowNetwork window;
        QVERIFY(answerer.waitUntilDone());
        arm();
        qputenv("FAKE_MYSQLDUMP_EXIT", "2");
        // Queued before the backup starts, since the warning appears at a time the test doesn't
        // control. The wait below is longer than this limit, so the answer's own limit runs out
        // first.
        answerer.answerMessageBox(QMessageBox::Ok, 20000);
        window.BackupDatabases();
        QVERIFY(answerer.waitUntilDone(25000));
        // Removed once the warning has been answered; otherwise the next dump would fail too.
        qunsetenv("FAKE_MYSQLDUMP_EXIT");
        QCOMPARE(answerer.last().title, QStringLiteral("Backup"));
        QVERIFY(!answerer.last().text.isEmpty());
        window.close();
    }

    void closeDuringDump()
    {
        ShellFixture::queueLogin(answerer, "Admin", "secret");
        // Made on the heap so that the test decides when the window is destroyed, which is right
        // after closing it.
        auto* window = new MainWindowNetwork();
        QVERIFY(answerer.waitUntilDone());
        arm();
        qputenv("FAKE_MYSQLDUMP_SLEEP", "2");
        window->BackupDatabases();
        // Makes sure the dump is still going. If it had ended already, closing would have nothing
        // to wait for and the test would prove nothing.
        QVERIFY(window->backupRunning());
        window->close();
        // If the close had not waited, the thread would be destroyed while running. Qt reports
        // that in a message, which cleanupTestCase looks for.
        delete window;
        qunsetenv("FAKE_MYSQLDUMP_SLEEP");
    }
};

CORVALO_TEST_MAIN(TestNetworkBackup)
#include "tst_network_backup.moc"
