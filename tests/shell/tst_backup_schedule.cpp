/*
 * Checks automatic backups at two levels. The due rule and the reading of the schedule text are
 * tested as plain functions with fixed times, without a window. The window tests then arm the
 * settings so that a backup is due, call BackupDatabases on a real main window and inspect the
 * folders, the recorded day or the message box that result. They share the settings and the two
 * database files made in initTestCase, so each calls arm() first to undo the day recorded by the
 * test before it.
 */
#include "Artifacts.h"
#include "AutoBackupRule.h"
#include "BackupSchedule.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "MainWindowExpress.h"
#include "ModalAnswerer.h"
#include "ShellFixture.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QDate>
#include <QDateTime>
#include <QIODevice>
#include <QMessageBox>
#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

// The daily rule of automatic backups, the tick that starts the backup
// thread, its failure report and closing the window while it copies.
class TestBackupSchedule : public QObject
{
    Q_OBJECT

private:
    QString folder;
    QString inventory;
    // Null until the end of initTestCase, which creates it with the test object as parent.
    ModalAnswerer* answerer = nullptr;
    QSettings* settings() { return CAppContext::instance()->settings; }

    static QDateTime at(const char* date, const char* time)
    {
        return QDateTime(QDate::fromString(date, Qt::ISODate), QTime::fromString(time, "HH:mm:ss"));
    }

    // Makes a backup due at the next tick. The schedule lies 60 seconds ahead, within the quarter
    // of an hour by which a backup may start early, and the stored day 0 matches no day of a
    // month, so a backup already made today does not hold it back. With makeFolder false the
    // target is left absent for the failure test.
    void arm(const QString& backupFolder, bool makeFolder = true)
    {
        if (makeFolder) {
            QDir().mkpath(backupFolder);
        }
        settings()->setValue("auto_backup_enabled", true);
        settings()->setValue("path_to_backup_folder", backupFolder);
        settings()->setValue("backup_schedule_time", QTime::currentTime().addSecs(60).toString("HH:mm:ss"));
        settings()->setValue("last_backup_day", 0);
        settings()->remove("last_backup_date");
    }

private slots:
    void isDue_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("lastDay");
        QTest::addColumn<QString>("lastDate");
        QTest::addColumn<QString>("schedule");
        QTest::addColumn<bool>("due");
        // Day 1 is smaller than the stored 31, so day numbers cannot be compared by size: a "later
        // than" test would hold backups back for the rest of the month.
        QTest::newRow("after the 31st") << at("2025-02-01", "14:00:00") << 31 << "2025-01-31" << "14:00:00" << true;
        // Both day numbers are 15; only the stored date tells 15 January from 15 February.
        QTest::newRow("same day next month") << at("2025-02-15", "14:00:00") << 15 << "2025-01-15" << "14:00:00" << true;
        QTest::newRow("done today") << at("2025-02-15", "18:00:00") << 15 << "2025-02-15" << "14:00:00" << false;
        // Day 0 outweighs a stored date of today, so changed settings can bring a second backup on
        // the same day.
        QTest::newRow("re-armed by the dialog") << at("2025-02-15", "18:00:00") << 0 << "2025-02-15" << "14:00:00" << true;
        // The early start is inclusive: 14:00:00 less 15 minutes is 13:45:00, which is due, while
        // 13:44:59 in the next row is not.
        QTest::newRow("quarter before") << at("2025-02-16", "13:45:00") << 15 << "2025-02-15" << "14:00:00" << true;
        QTest::newRow("too early") << at("2025-02-16", "13:44:59") << 15 << "2025-02-15" << "14:00:00" << false;
        // The early start does not reach across midnight: 23:55 is only ten minutes before the
        // next 00:05, but 10 March is already done. The following row becomes due once the date
        // has changed.
        QTest::newRow("00:05 at 23:55 of a done day") << at("2025-03-10", "23:55:00") << 10 << "2025-03-10" << "00:05:00" << false;
        QTest::newRow("00:05 just after midnight") << at("2025-03-11", "00:00:30") << 10 << "2025-03-10" << "00:05:00" << true;
        // An empty text gives an invalid QDate, and the day number decides alone: 10 against the
        // 11th is due, 10 against the 10th is not.
        QTest::newRow("no date stored, other day") << at("2025-03-11", "09:00:00") << 10 << "" << "08:00:00" << true;
        QTest::newRow("no date stored, same day") << at("2025-03-10", "09:00:00") << 10 << "" << "08:00:00" << false;
        QTest::newRow("never ran") << at("2025-03-10", "09:00:00") << -1 << "" << "08:00:00" << true;
        // An empty schedule gives an invalid QTime; the backup is then due as soon as the day is
        // new, here one second after midnight.
        QTest::newRow("unreadable schedule") << at("2025-03-10", "00:00:01") << 9 << "2025-03-09" << "" << true;
    }

    void isDue()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, lastDay);
        QFETCH(QString, lastDate);
        QFETCH(QString, schedule);
        QFETCH(bool, due);
        QCOMPARE(AutoBackupRule::isDue(now, lastDay, QDate::fromString(lastDate, Qt::ISODate),
                                       QTime::fromString(schedule, "HH:mm:ss")),
                 due);
    }

    // The schedule reads as stored by the dialog and in the application format.
    void scheduleForms()
    {
        // The 24-hour text must be read even though the format passed along is a 12-hour one; text
        // that fits neither gives an invalid time.
        QCOMPARE(BackupSchedule::fromStoredText("14:00:00", "h:mm:ss ap"), QTime(14, 0));
        QCOMPARE(BackupSchedule::fromStoredText("2:00:00 pm", "h:mm:ss ap"), QTime(14, 0));
        QVERIFY(!BackupSchedule::fromStoredText("later", "h:mm:ss ap").isValid());
    }

    void initTestCase()
    {
        ShellFixture::prepareSettings();
        folder = Artifacts::artifactsDir();
        // Copies left by an earlier run would upset the check for exactly one folder of each kind.
        QDir(folder + "/backups").removeRecursively();
        QVERIFY(!ShellFixture::createSales(folder, "sales").isEmpty());
        inventory = ShellFixture::createInventory(folder, "inventory");
        QVERIFY(!inventory.isEmpty());
        CDBManager::instance()->removeInventory();
        CAppContext::instance()->settings->setValue("err_msg_5", false);
        answerer = new ModalAnswerer(this);
    }

    void cleanupTestCase()
    {
        answerer->writeTranscript();
    }

    // One real tick a minute before the schedule: both copies in folders of
    // one stamp, the day recorded, the timer running again.
    void tickMakesBackup()
    {
        // From 23:59 on, adding 60 seconds wraps past midnight, and today's date, compared further
        // down, could change while the copy runs.
        if (QTime::currentTime() > QTime(23, 58)) {
            QSKIP("too close to midnight for a schedule a minute ahead");
        }
        arm(folder + "/backups");
        MainWindowExpress window;
        window.BackupDatabases();
        QVERIFY(window.backupRunning() || QDir(folder + "/backups").exists());
        QTRY_VERIFY_WITH_TIMEOUT(!window.backupRunning(), 20000);
        QTest::qWait(100);

        const QStringList inventories = QDir(folder + "/backups").entryList({"BACKUP_INVENTORY_DB_*"}, QDir::Dirs);
        const QStringList sales = QDir(folder + "/backups").entryList({"BACKUP_SALES_DB_*"}, QDir::Dirs);
        QCOMPARE(inventories.size(), 1);
        QCOMPARE(sales.size(), 1);
        QVERIFY(QRegularExpression("^BACKUP_INVENTORY_DB_\\d{4}_\\d{2}_\\d{2}_\\d{6}$").match(inventories.first()).hasMatch());
        // Without the prefixes only the stamps remain, in the form 2025_02_15_140000; they must be
        // equal for the two folders to belong to one backup.
        QCOMPARE(sales.first().mid(QString("BACKUP_SALES_DB_").size()),
                 inventories.first().mid(QString("BACKUP_INVENTORY_DB_").size()));
        const QString copy = folder + "/backups/" + inventories.first() + "/inventory.corvalodb";
        QVERIFY(QFile::exists(copy));
        // SQLite answers with the single row "ok" for a sound file, so a torn copy fails here even
        // though it exists.
        QCOMPARE(ShellFixture::rows(copy, "PRAGMA integrity_check"), QStringList{"ok"});

        settings()->sync();
        QCOMPARE(settings()->value("last_backup_date").toString(), QDate::currentDate().toString("yyyy-MM-dd"));
        QCOMPARE(settings()->value("last_backup_day").toInt(), QDate::currentDate().day());
        ShellFixture::keepSettings();

        // The next tick finds today's backup done.
        window.BackupDatabases();
        QVERIFY(!window.backupRunning());
        window.close();
    }

    // A backup that fails is reported in a "Backup" box, and the day still counts.
    void failureReported()
    {
        QFile plain(folder + "/not_a_folder");
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("x");
        plain.close();
        // No folder can be made below a plain file, so the backup has to fail; false keeps arm()
        // from trying to create it.
        arm(plain.fileName() + "/backups", false);
        MainWindowExpress window;
        // Queued before the tick, so the answer is waiting when the report box opens.
        answerer->answerMessageBox(QMessageBox::Ok, 20000);
        window.BackupDatabases();
        QVERIFY(answerer->waitUntilDone(25000));
        QCOMPARE(answerer->last().title, QStringLiteral("Backup"));
        QVERIFY(!answerer->last().text.isEmpty());
        QCOMPARE(settings()->value("last_backup_date").toString(), QDate::currentDate().toString("yyyy-MM-dd"));
        window.close();
    }

    // Closing the window while the thread copies waits for it.
    void closeWhileCopying()
    {
        // A bigger file keeps the copy busy for a moment.
        QVERIFY(ShellFixture::exec(inventory, "CREATE TABLE IF NOT EXISTS filler (t TEXT)"));
        // 200,000 rows of 200 hex characters (100 random bytes each) add about 40 MB to the file.
        QVERIFY(ShellFixture::exec(inventory, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 200000) "
                                              "INSERT INTO filler SELECT hex(randomblob(100)) FROM n"));
        QDir(folder + "/backups_close").removeRecursively();
        arm(folder + "/backups_close");
        {
            // The inner block destroys the window before the copy is examined, so its destructor
            // runs within the test as well.
            MainWindowExpress window;
            window.BackupDatabases();
            const bool wasRunning = window.backupRunning();
            window.close();
            // Nothing runs the event loop between these two lines, so the waiting must have
            // happened inside close().
            QVERIFY(!window.backupRunning());
            // Only a warning, since a fast disk may finish early; the test then passes without the
            // close having met a running copy.
            if (!wasRunning) {
                qWarning("the copy finished before the window closed");
            }
        }
        QTest::qWait(50);
        const QStringList copies = QDir(folder + "/backups_close").entryList({"BACKUP_INVENTORY_DB_*"}, QDir::Dirs);
        QCOMPARE(copies.size(), 1);
        // The full row count shows that the copy was completed and not cut short by the closing.
        QCOMPARE(ShellFixture::rows(folder + "/backups_close/" + copies.first() + "/inventory.corvalodb",
                                    "select count(*) from filler"),
                 QStringList{"200000"});
        QVERIFY(ShellFixture::exec(inventory, "DROP TABLE filler"));
    }
};

CORVALO_TEST_MAIN(TestBackupSchedule)
#include "tst_backup_schedule.moc"
