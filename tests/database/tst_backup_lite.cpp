// Backups of the single-user database files: the dialog's manual backup, its
// schedule settings and the automatic backup thread.
#include "Artifacts.h"
#include "DatabaseTestSupport.h"
#include "ModalAnswerer.h"
#include "RecordingMainWindow.h"
#include "SettingsFile.h"
#include "TestMain.h"

#include "BackupThread.h"
#include "BackupdialogExpress.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "Constants.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeEdit>
#include <QTimer>
#include <QApplication>
#include <QByteArray>
#include <QDateTime>
#include <QFileInfo>
#include <QIODevice>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QWidget>
#include <QVariant>

using DatabaseTestSupport::click;

namespace {

QSettings* settings()
{
    return CAppContext::instance()->settings;
}

// What `sqlite3 <file> "<sql>"` prints.
QString sqlite3(const QString& file, const QString& sql)
{
    QProcess process;
    // The command line tool opens the file by itself, apart from the program's connections, so the
    // result shows what is really on disk. If the tool cannot run, the output is empty and the
    // caller's comparison fails.
    process.start(QStringLiteral("sqlite3"), {file, sql});
    process.waitForFinished(30000);
    // Each statement prints on its own line and trimming drops the last line break, so an
    // integrity check followed by a count of three gives "ok\n3".
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

bool execSql(QSqlQuery& query, const QString& sql)
{
    if (!query.exec(sql)) {
        qWarning() << sql << query.lastError().text();
        return false;
    }
    return true;
}

// The number fills both placeholders, so 2 gives code P2 and name "Product 2". Category 1 is the
// Drinks row that initTestCase inserts.
QString insertProduct(int n)
{
    return QStringLiteral("INSERT INTO tbl_3 (CATEGORY_ID, PRODUCT_CODE, NAME, ITEMS_PER_UNIT, TAX_RATE, "
                          "PRINT_UNIT_NAME, SERVICE_ITEM) VALUES (1, 'P%1', 'Product %1', 1, 0, 0, 0)")
        .arg(n);
}

// Folders directly in `folder` whose names match `pattern`.
QStringList foldersMatching(const QString& folder, const QString& pattern)
{
    const QRegularExpression re(pattern);
    QStringList found;
    for (const QString& name : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        // The pattern may match anywhere in the name, so callers anchor it with ^ and, where the
        // whole name counts, with $.
        if (re.match(name).hasMatch()) {
            found << name;
        }
    }
    return found;
}

// Folders named for the next seconds, as a manual backup started now would name them.
void makeFoldersForComingStamps(const QString& base, const QString& fileToPlace)
{
    const QDateTime now = QDateTime::currentDateTime();
    // Makes sixteen folders, for now and the 15 seconds after it, because the backup takes its
    // stamp only once the click is handled. Started at second 50, they reach second 5 of the next
    // minute.
    for (int s = 0; s <= 15; ++s) {
        const QString folder =
            base + "/BACKUP_INVENTORY_DB_" + now.addSecs(s).toString(QStringLiteral("yyyyMMddHHmmss"));
        QDir().mkpath(folder);
        // With an empty name the folders stay empty, which is what the cancel test needs.
        if (!fileToPlace.isEmpty()) {
            QFile file(folder + "/" + fileToPlace);
            file.open(QIODevice::WriteOnly);
            file.write("old content");
        }
    }
}

}

// Runs manual and automatic backups against one pair of databases, Shop and Sales, that
// initTestCase creates. Qt Test calls the slots in declaration order and they share the
// application settings, so each test sets or removes the backup folder itself, and tests that
// change the active database name, the sales folder or the time format put them back. Message
// boxes are modal, so their answers are queued before the click that opens them.
class TestBackupLite : public QObject
{
    Q_OBJECT

private:
    // Parent of the dialogs and listener of CDBManager. Its list of calls grows over the whole
    // run, so tests clear it before the action they measure.
    RecordingMainWindow* window = nullptr;
    QString dataFolder;
    // Lets the load test open a second connection to the same file.
    QString inventoryPath;
    QString salesPath;

private slots:
    void initTestCase()
    {
        window = new RecordingMainWindow;
        CAppContext::instance()->mainWindow = window;
        CAppContext::instance()->databaseType = 1;
        CDBManager::instance()->setListener(window);
        settings()->setValue(QStringLiteral("do_not_show_help_messages"), true);

        // Backups of earlier runs go; the ones of this run stay for a look.
        for (const QString& old : foldersMatching(Artifacts::artifactsDir(), "^BACKUP_")) {
            // A leftover folder would break manualBackupIsConsistentUnderLoad, which expects
            // exactly one inventory folder here.
            QDir(Artifacts::path(old)).removeRecursively();
        }
        // automaticRunMakesStampedFolders also counts exactly one folder, in this place.
        QDir(Artifacts::path("auto")).removeRecursively();

        dataFolder = TestEnvironment::root() + "/data";
        QVERIFY(QDir().mkpath(dataFolder));
        QString error;
        settings()->setValue(INVENTORY_DATA_FOLDER_PATH, dataFolder);
        QVERIFY2(CDBManager::instance()->createInventoryDatabase("Shop", error), qPrintable(error));
        settings()->setValue(SALES_DATA_FOLDER_PATH, dataFolder);
        QVERIFY2(CDBManager::instance()->createSalesDatabase("Sales", error, "1"), qPrintable(error));
        inventoryPath = dataFolder + "/Shop.corvalodb";
        salesPath = dataFolder + "/Sales.corvalodb";

        // Three committed products; the program has the database open meanwhile.
        QVERIFY(CDBManager::instance()->inventoryDatabase()->isOpen());
        QSqlQuery* query = CDBManager::instance()->inventoryQuery();
        QVERIFY(execSql(*query, "INSERT INTO tbl_2 (ID, NAME) VALUES (1, 'Drinks')"));
        for (int n = 1; n <= 3; ++n) {
            // The backup tests expect exactly these three rows in every good copy of the
            // inventory.
            QVERIFY(execSql(*CDBManager::instance()->inventoryQuery(), insertProduct(n)));
        }
    }

    void cleanupTestCase()
    {
        CDBManager::instance()->removeInventory();
        CDBManager::instance()->removeSales();
        // Cleared before the delete, so that the context keeps no pointer to a destroyed window.
        CAppContext::instance()->mainWindow = nullptr;
        delete window;
    }

    // The copy is made while another connection holds an open write transaction.
    void manualBackupIsConsistentUnderLoad()
    {
        const QString backupFolder = Artifacts::artifactsDir();
        settings()->setValue("path_to_backup_folder", backupFolder);

        bool ok = false;
        {
            // The inner block makes sure that the query and the connection object are gone before
            // removeDatabase is called for HOLDER.
            QSqlDatabase holder = QSqlDatabase::addDatabase("QSQLITE", "HOLDER");
            holder.setDatabaseName(inventoryPath);
            QVERIFY(holder.open());
            QSqlQuery query(holder);
            // IMMEDIATE takes the write lock at once instead of at the first write. Product 99
            // then stays uncommitted during the whole backup, so a correct copy holds three
            // products, not four.
            QVERIFY(execSql(query, "BEGIN IMMEDIATE"));
            QVERIFY(execSql(query, insertProduct(99)));

            BackupdialogExpress dialog(window);
            dialog.show();
            ModalAnswerer answerer;
            // One answer is for the inventory result and one for the sales result, in that order.
            // Both boxes come up while click is still running, so the records are complete when it
            // returns.
            answerer.answerMessageBox(QMessageBox::Ok, 30000);
            answerer.answerMessageBox(QMessageBox::Ok, 30000);
            click(&dialog, "pushButtonBackup");
            QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
            QCOMPARE(answerer.records().size(), 2);
            QCOMPARE(answerer.records().at(0).title, QStringLiteral("Backup"));
            QCOMPARE(answerer.records().at(0).text, QStringLiteral("Inventory Backup operation completed successfully"));
            QCOMPARE(answerer.records().at(1).text, QStringLiteral("Sales Backup operation completed successfully"));

            // Comes only after the backup, so that the transaction spans it, and leaves the source
            // with its three products for the later tests.
            QVERIFY(execSql(query, "ROLLBACK"));
            query.finish();
            holder.close();
            ok = true;
        }
        QSqlDatabase::removeDatabase("HOLDER");
        QVERIFY(ok);

        // A manual backup names its folder with 14 digits, yyyyMMddHHmmss.
        const QStringList inventoryFolders = foldersMatching(backupFolder, "^BACKUP_INVENTORY_DB_[0-9]{14}$");
        QCOMPARE(inventoryFolders.size(), 1);
        // Cuts the prefix off, so BACKUP_INVENTORY_DB_20200101000000 would leave 20200101000000.
        // Using the result for the sales path also checks that both folders of one run carry the
        // same stamp.
        const QString stamp = inventoryFolders.first().mid(QStringLiteral("BACKUP_INVENTORY_DB_").size());
        const QString inventoryCopy = backupFolder + "/" + inventoryFolders.first() + "/Shop.corvalodb";
        const QString salesCopy = backupFolder + "/BACKUP_SALES_DB_" + stamp + "/Sales.corvalodb";
        QVERIFY(QFile::exists(inventoryCopy));
        QVERIFY(QFile::exists(salesCopy));
        // The count of 3 shows that the uncommitted product 99 did not reach the copy.
        QCOMPARE(sqlite3(inventoryCopy, "pragma integrity_check; select count(*) from tbl_3"), QStringLiteral("ok\n3"));
        QCOMPARE(sqlite3(salesCopy, "pragma integrity_check; select DB_VERSION from tbl_20"), QStringLiteral("ok\n25"));
        // The database must be alone in its folder, with no journal or temporary file beside it.
        QCOMPARE(QDir(backupFolder + "/" + inventoryFolders.first()).entryList(QDir::Files).size(), 1);
        QCOMPARE(settings()->value("path_to_backup_folder").toString(), backupFolder);
    }

    void automaticRunMakesStampedFolders()
    {
        const QString backupFolder = Artifacts::path("auto");
        QVERIFY(QDir().mkpath(backupFolder));
        settings()->setValue("path_to_backup_folder", backupFolder);
        settings()->sync();

        // The pointer turns null when the thread object is deleted. That is how the test sees the
        // thread delete itself, and why nothing here deletes it.
        QPointer<BackupThread> thread = new BackupThread(window);
        QStringList results;
        // With this as context, a signal sent from the worker thread is delivered through the
        // test's event loop, so the list is only changed on the test's own thread.
        connect(thread.data(), &BackupThread::resultReady, this, [&results](QString s) { results << s; });
        connect(thread.data(), &BackupThread::resultReady, window, &MainWindow::OnBackupThreadFinished);
        window->calls.clear();
        thread->start();
        // The QTRY macros process events while they wait; without that the queued signal would not
        // arrive.
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 30000);
        // An empty text means success; threadReportsFailures checks the opposite case.
        QCOMPARE(results.first(), QString());
        QTRY_VERIFY(thread.isNull()); // deleted itself when finished
        QCOMPARE(window->count("OnBackupThreadFinished()"), 1);

        // The automatic backup separates the parts of its stamp, as in 2020_01_01_000000, where
        // the manual one writes 14 digits in a row.
        const QStringList inventory =
            foldersMatching(backupFolder, "^BACKUP_INVENTORY_DB_[0-9]{4}_[0-9]{2}_[0-9]{2}_[0-9]{6}$");
        QCOMPARE(inventory.size(), 1);
        const QString stamp = inventory.first().mid(QStringLiteral("BACKUP_INVENTORY_DB_").size());
        QCOMPARE(sqlite3(backupFolder + "/" + inventory.first() + "/Shop.corvalodb",
                         "pragma integrity_check; select count(*) from tbl_3"),
                 QStringLiteral("ok\n3"));
        QVERIFY(QFile::exists(backupFolder + "/BACKUP_SALES_DB_" + stamp + "/Sales.corvalodb"));
    }

    // Each row spoils one input and keeps the other usable: a folder that cannot be made, a
    // database file that does not exist, and an empty folder setting.
    void threadReportsFailures_data()
    {
        QTest::addColumn<QString>("backupFolder");
        QTest::addColumn<QString>("inventoryFile");
        QTest::newRow("backup folder below a file") << "plainfile/sub" << "Shop.corvalodb";
        QTest::newRow("missing database file") << "failing" << "Missing.corvalodb";
        QTest::newRow("no backup folder") << "" << "Shop.corvalodb";
    }

    void threadReportsFailures()
    {
        QFETCH(QString, backupFolder);
        QFETCH(QString, inventoryFile);
        // An ordinary file takes the name plainfile, so a folder plainfile/sub cannot be created
        // below it.
        QFile blocker(TestEnvironment::root() + "/plainfile");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QDir().mkpath(TestEnvironment::root() + "/failing");

        // An empty value is stored as it is. Joined to the root it would name an existing folder,
        // and the row would no longer test a missing setting.
        settings()->setValue("path_to_backup_folder",
                             backupFolder.isEmpty() ? QString() : TestEnvironment::root() + "/" + backupFolder);
        settings()->setValue("ACTIVE_INVENTORY_LITE_DB", inventoryFile);
        settings()->sync();

        QPointer<BackupThread> thread = new BackupThread(window);
        QStringList results;
        connect(thread.data(), &BackupThread::resultReady, this, [&results](QString s) { results << s; });
        thread->start();
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 30000);
        // Only the presence of a text is checked, since the three causes need not share a wording;
        // the text itself goes to the log.
        QVERIFY2(!results.first().isEmpty(), "a failed backup must say so");
        qInfo().noquote() << "thread reported:" << results.first();
        QTRY_VERIFY(thread.isNull());
        // The later tests back up Shop again and need its name back.
        settings()->setValue("ACTIVE_INVENTORY_LITE_DB", "Shop.corvalodb");
    }

    // A file already at the destination is never overwritten and never reported as backed up.
    void existingDestinationIsNotOverwritten_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("abort") << int(QMessageBox::Abort)
                               << "Backup operation was canceled and did not complete successfully";
        // Yes on the question means going on without this file. After either answer the sales
        // backup still runs, which is why both rows expect its success message.
        QTest::newRow("skip") << int(QMessageBox::Yes) << "The inventory database was not backed up.";
    }

    void existingDestinationIsNotOverwritten()
    {
        QFETCH(int, answer);
        QFETCH(QString, message);
        // The row name keeps the runs apart, in existing_abort and existing_skip.
        const QString base = TestEnvironment::root() + "/existing_" + QTest::currentDataTag();
        QVERIFY(QDir().mkpath(base));
        settings()->setValue("path_to_backup_folder", base);
        // Puts a Shop file in place for each second the click may fall in, so that the copy is
        // sure to meet one.
        makeFoldersForComingStamps(base, "Shop.corvalodb");

        BackupdialogExpress dialog(window);
        dialog.show();
        ModalAnswerer answerer;
        // The first answer is for the question about the existing file, the next two for the
        // inventory and sales results.
        answerer.answerMessageBox(QMessageBox::StandardButton(answer), 30000);
        answerer.answerMessageBox(QMessageBox::Ok);
        answerer.answerMessageBox(QMessageBox::Ok);
        click(&dialog, "pushButtonBackup");
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        QCOMPARE(answerer.records().size(), 3);
        QCOMPARE(answerer.records().at(0).title, QStringLiteral("Question"));
        QVERIFY(answerer.records().at(0).text.startsWith("Cannot copy"));
        QCOMPARE(answerer.records().at(1).title, QStringLiteral("Backup"));
        // Compares only the start, so further text after the message is allowed.
        QVERIFY2(answerer.records().at(1).text.startsWith(message), qPrintable(answerer.records().at(1).text));
        QCOMPARE(answerer.records().at(2).text, QStringLiteral("Sales Backup operation completed successfully"));
        for (const ModalRecord& r : answerer.records()) {
            QVERIFY(!r.text.contains("Inventory Backup operation completed successfully"));
        }
        // Checks all prepared folders, as it is not known which stamp the run picked.
        for (const QString& folder : foldersMatching(base, "^BACKUP_INVENTORY_DB_")) {
            QFile kept(base + "/" + folder + "/Shop.corvalodb");
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), QByteArray("old content"));
        }
    }

    // Cancel in the progress window removes the folder this run made, and nothing else.
    void cancelRemovesOnlyThisRunsFolder_data()
    {
        QTest::addColumn<bool>("folderExisted");
        QTest::newRow("folder made by this run") << false;
        QTest::newRow("folder already there") << true;
    }

    void cancelRemovesOnlyThisRunsFolder()
    {
        QFETCH(bool, folderExisted);
        // The flag becomes 0 or 1, giving cancel_0 and cancel_1, so the two rows do not see each
        // other's folders.
        const QString base = TestEnvironment::root() + "/cancel_" + QString::number(folderExisted);
        // This stamp lies in the past, so the run cannot produce it and the folder must survive
        // the cancel.
        const QString earlier = base + "/BACKUP_INVENTORY_DB_20200101000000";
        QVERIFY(QDir().mkpath(earlier));
        QFile earlierFile(earlier + "/Shop.corvalodb");
        QVERIFY(earlierFile.open(QIODevice::WriteOnly));
        earlierFile.close();
        if (folderExisted) {
            makeFoldersForComingStamps(base, QString());
        }
        // In a fresh base this is 1 for the earlier folder alone, or 17 with the sixteen prepared
        // ones.
        const int foldersBefore = foldersMatching(base, "^BACKUP_INVENTORY_DB_").size();
        settings()->setValue("path_to_backup_folder", base);

        // Presses Cancel in the first progress window that shows up.
        QTimer canceller;
        // Interval 0 fires on every pass of the event loop, including the passes made while click
        // is running, so the progress window is caught early.
        canceller.setInterval(0);
        connect(&canceller, &QTimer::timeout, this, [&canceller] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* progress = qobject_cast<QProgressDialog*>(w);
                if (progress && progress->isVisible()) {
                    progress->cancel();
                    // Stops after one window, so that the sales backup that follows is not
                    // cancelled too.
                    canceller.stop();
                    return;
                }
            }
        });

        BackupdialogExpress dialog(window);
        dialog.show();
        ModalAnswerer answerer;
        // One answer is enough: the cancelled inventory backup shows no message, and only the
        // sales result appears.
        answerer.answerMessageBox(QMessageBox::Ok);
        canceller.start();
        click(&dialog, "pushButtonBackup");
        // The timer stops only after a cancel, so an inactive timer proves that a progress window
        // was found.
        QVERIFY(!canceller.isActive());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        QCOMPARE(answerer.records().size(), 1);
        QCOMPARE(answerer.last().text, QStringLiteral("Sales Backup operation completed successfully"));

        QVERIFY(QFile::exists(earlier + "/Shop.corvalodb"));
        const QStringList sales = foldersMatching(base, "^BACKUP_SALES_DB_[0-9]{14}$");
        QCOMPARE(sales.size(), 1);
        // The inventory folder may be gone, so the sales folder supplies the stamp of this run.
        const QString stamp = sales.first().mid(QStringLiteral("BACKUP_SALES_DB_").size());
        // A folder that was there before the run stays; one that the run made itself must have
        // been removed.
        QCOMPARE(QFileInfo::exists(base + "/BACKUP_INVENTORY_DB_" + stamp), folderExisted);
        // Without prepared folders only the earlier one remains, hence 1. With them the count must
        // not have changed.
        QCOMPARE(foldersMatching(base, "^BACKUP_INVENTORY_DB_").size(), folderExisted ? foldersBefore : 1);
    }

    // Without a sales data folder the sales backup folder is made and stays empty, silently.
    void missingDataFolderKeyLeavesEmptyFolder()
    {
        const QString base = TestEnvironment::root() + "/nokey";
        QVERIFY(QDir().mkpath(base));
        settings()->setValue("path_to_backup_folder", base);
        settings()->remove(SALES_DATA_FOLDER_PATH);

        BackupdialogExpress dialog(window);
        dialog.show();
        ModalAnswerer answerer;
        // A single answer, for the inventory. A message about the sales backup would show up in
        // the failures or the record count.
        answerer.answerMessageBox(QMessageBox::Ok, 30000);
        click(&dialog, "pushButtonBackup");
        // Restored before the checks, because a failing check returns at once and the later tests
        // need this folder.
        settings()->setValue(SALES_DATA_FOLDER_PATH, dataFolder);
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        QCOMPARE(answerer.records().size(), 1);
        QCOMPARE(answerer.last().text, QStringLiteral("Inventory Backup operation completed successfully"));
        const QStringList sales = foldersMatching(base, "^BACKUP_SALES_DB_[0-9]{14}$");
        QCOMPARE(sales.size(), 1);
        QVERIFY(QDir(base + "/" + sales.first()).isEmpty());
    }

    void closeSavesScheduleAndRearms()
    {
        settings()->setValue("path_to_backup_folder", TestEnvironment::root());
        settings()->setValue("auto_backup_enabled", false);
        // Both keys go first, so that what the file holds afterwards can only come from this
        // dialog.
        settings()->remove("last_backup_day");
        settings()->remove("last_backup_date");

        BackupdialogExpress dialog(window);
        dialog.show();
        dialog.findChild<QCheckBox*>("checkBox_enable_auto_backup")->setChecked(true);
        dialog.findChild<QTimeEdit*>("time_backup")->setTime(QTime(18, 30, 5));
        window->calls.clear();
        click(&dialog, "pushButtonClose");
        QVERIFY(!dialog.isVisible());

        // Reads the raw file, which shows the exact stored form and that Close has already written
        // it to disk.
        const QString text = settingsFileText();
        qInfo().noquote() << "settings file after Close:\n" << text;
        // The line breaks on both sides make this match a whole line. The 5 seconds show that the
        // time is not cut to minutes.
        QVERIFY(text.contains("\nbackup_schedule_time=18:30:05\n"));
        QVERIFY(text.contains("\nlast_backup_day=0\n"));
        QVERIFY(text.contains("\nauto_backup_enabled=true\n"));
        QVERIFY(!text.contains("last_backup_date"));
        // Close tells the window once, through the same slot that the finished backup thread is
        // connected to.
        QCOMPARE(window->calls, QStringList{"OnBackupThreadFinished()"});
    }

    void enablingWithoutFolderIsRefused()
    {
        settings()->remove("path_to_backup_folder");
        settings()->setValue("auto_backup_enabled", true);
        settings()->remove("last_backup_day");

        // The stored true is refused while the dialog is built.
        ModalAnswerer answerer;
        // Queued before the dialog is built, because the box already opens inside the constructor.
        answerer.answerMessageBox(QMessageBox::Ok);
        BackupdialogExpress dialog(window);
        QCOMPARE(answerer.last().title, QStringLiteral("Error"));
        QCOMPARE(answerer.last().text, QStringLiteral("Please select the folder above for saving the backup files."));
        auto* box = dialog.findChild<QCheckBox*>("checkBox_enable_auto_backup");
        QVERIFY(!box->isChecked());
        QVERIFY(!dialog.findChild<QPushButton*>("pushButtonBackup")->isEnabled());

        dialog.show();
        window->calls.clear();
        click(&dialog, "pushButtonClose");
        // The refused true must not survive Close, or the next start would find automatic backup
        // enabled without a folder.
        QCOMPARE(settings()->value("auto_backup_enabled").toBool(), false);
        QVERIFY(!settings()->contains("last_backup_day"));
        // With automatic backup off, Close leaves the window alone, unlike in
        // closeSavesScheduleAndRearms.
        QVERIFY(window->calls.isEmpty());
    }

    void storedScheduleTimeLoads_data()
    {
        QTest::addColumn<int>("timeFormat");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QTime>("expected");
        QTest::newRow("stored form") << 1 << "17:45:00" << QTime(17, 45);
        // A time stored in the display format still has to load: "5:45:00 pm" is read as 17:45.
        QTest::newRow("application format of an earlier run") << 2 << "5:45:00 pm" << QTime(17, 45);
        // Text that is no time falls back to midnight.
        QTest::newRow("unreadable") << 0 << "quarter to six" << QTime(0, 0);
    }

    void storedScheduleTimeLoads()
    {
        QFETCH(int, timeFormat);
        QFETCH(QString, stored);
        QFETCH(QTime, expected);
        settings()->setValue("path_to_backup_folder", TestEnvironment::root());
        settings()->setValue("auto_backup_enabled", false);
        settings()->setValue("time_format", timeFormat);
        // Makes the context take up the new format before the dialog reads it; storing the setting
        // alone does not call it.
        CAppContext::instance()->loadTimeFormat();
        settings()->setValue("backup_schedule_time", stored);

        BackupdialogExpress dialog(window);
        auto* edit = dialog.findChild<QTimeEdit*>("time_backup");
        QCOMPARE(edit->time(), expected);
        QCOMPARE(edit->displayFormat(), CAppContext::instance()->timeFormat());

        // Puts format 0 back in both the settings and the context, so that no row hands its format
        // on.
        settings()->setValue("time_format", 0);
        CAppContext::instance()->loadTimeFormat();
    }
};

CORVALO_TEST_MAIN(TestBackupLite)
#include "tst_backup_lite.moc"
