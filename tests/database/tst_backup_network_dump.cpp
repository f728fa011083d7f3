// A real network backup: Debian's mysqldump against the MariaDB of the test
// command, reached as the program reaches it (127.0.0.1 and its own port; the
// server's socket is not where the client looks by default).
#include "Artifacts.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"

#include "BackupdialogNetwork.h"
#include "CAppContext.h"
#include "CDBManager.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QMap>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlDatabase>
#include <QDebug>
#include <QSettings>
#include <QIODevice>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace {

QSettings* settings()
{
    return CAppContext::instance()->settings;
}

// Counts lines, not matches: a line that matches twice adds one. The pattern may match anywhere in
// the line unless it is anchored.
int countLines(const QString& text, const QRegularExpression& re)
{
    int n = 0;
    for (const QString& line : text.split('\n')) {
        if (re.match(line).hasMatch()) {
            ++n;
        }
    }
    return n;
}

}

// The tests share one server and one folder and run in the order written. The first dumps both
// schemas, loads the dumps into two fresh ones and compares row counts; the second points the
// inventory setting at a schema that does not exist, so it has to stay behind the first.
class TestBackupNetworkDump : public QObject
{
    Q_OBJECT

private:
    // Also marks how far the setup got: while it is null, cleanupTestCase has nothing to undo.
    RecordingMainWindow* window = nullptr;
    // The order is fixed: the inventory source is at 0 and the sales source at 1, which the row
    // comparison relies on, followed by the two restored schemas. cleanupTestCase drops all of
    // them.
    QStringList schemas;
    QString restoredInventory;
    QString restoredSales;

    // Row counts of every table of `schema`, by table name.
    static QMap<QString, int> rowCounts(const QString& schema)
    {
        // A table that cannot be counted gets -1, and a failed listing gives an empty map. Two
        // empty maps would compare equal, so the caller first checks that known rows are present.
        QMap<QString, int> counts;
        {
            // The inner block ends the life of the connection and its queries before
            // removeDatabase, which Qt requires; otherwise it warns that the connection is still
            // in use.
            QSqlDatabase db = MysqlTestServer::connect("dump_count", schema);
            QSqlQuery tables(db);
            tables.prepare("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = ?");
            tables.addBindValue(schema);
            if (tables.exec()) {
                while (tables.next()) {
                    const QString table = tables.value(0).toString();
                    QSqlQuery count(db);
                    // A table name cannot be a bound value, so it is put into the text between
                    // backticks.
                    count.exec("SELECT COUNT(*) FROM `" + table + "`");
                    counts[table] = count.next() ? count.value(0).toInt() : -1;
                }
            }
        }
        QSqlDatabase::removeDatabase("dump_count");
        return counts;
    }

    // Presses Backup in the network backup dialog; the text of the message box
    // that answers, or the unanswered boxes' failures.
    QString runBackup()
    {
        BackupdialogNetwork dialog(window);
        dialog.show();
        ModalAnswerer answerer;
        // Arranged before the click, since the click does not return until the message box has
        // been closed.
        answerer.answerMessageBox(QMessageBox::Ok, 60000);
        QTest::mouseClick(dialog.findChild<QPushButton*>("pushButtonBackup"), Qt::LeftButton);
        return answerer.failures().isEmpty() ? answerer.last().text : answerer.failures().join('\n');
    }

    // Runs the dump `file` into the new empty schema `schema`.
    static bool load(const QString& file, const QString& schema)
    {
        QFile dump(file);
        if (!dump.open(QIODevice::ReadOnly)) {
            return false;
        }
        bool ok = false;
        {
            QSqlDatabase server = MysqlTestServer::connect("dump_load");
            QSqlQuery create(server);
            // CREATE DATABASE fails if the schema already exists, so a dump is never loaded over
            // old tables. USE applies to the connection, which the script query shares, so the
            // dump's unqualified table names land in the new schema.
            ok = create.exec("CREATE DATABASE `" + schema + "`") && create.exec("USE `" + schema + "`");
            QSqlQuery script(server);
            // The whole dump goes to the server as one text of many statements. The return value
            // speaks only for the first of them.
            ok = ok && script.exec(QString::fromUtf8(dump.readAll()));
            // Steps through the results of the remaining statements. The loop ends at the last
            // statement and also at the first that fails, so only lastError() below can tell the
            // two apart.
            while (ok && script.nextResult()) {
            }
            if (script.lastError().isValid()) {
                qWarning() << script.lastError().text();
                ok = false;
            }
        }
        QSqlDatabase::removeDatabase("dump_load");
        return ok;
    }

private slots:
    void initTestCase()
    {
        CORVALO_REQUIRE_MYSQL();
        QVERIFY2(QFile::exists("/usr/bin/mysqldump"), "mysqldump is not installed");
        window = new RecordingMainWindow;
        CAppContext::instance()->mainWindow = window;
        CAppContext::instance()->databaseType = 2;
        settings()->setValue("do_not_show_help_messages", true);
        // On the default port, a backup that lost its port setting would still reach the server
        // and the test would prove nothing.
        QVERIFY(MysqlTestServer::port() != 3306);
        // MySQL clients read these variables as defaults. Left in place, they could supply a
        // socket, port or host that the program failed to pass on.
        qunsetenv("MYSQL_UNIX_PORT");
        qunsetenv("MYSQL_TCP_PORT");
        qunsetenv("MYSQL_HOST");

        CDBManager::instance()->setServerCredentials(MysqlTestServer::user(), MysqlTestServer::password(),
                                                     MysqlTestServer::port(), MysqlTestServer::host());
        const QString inventory = MysqlTestServer::uniqueSchemaName("dump_inv");
        const QString sales = MysqlTestServer::uniqueSchemaName("dump_sales");
        schemas << inventory << sales;
        QString error;
        // Failure is reported through the error text, so an empty string after the call means
        // success.
        CDBManager::instance()->createInventoryDatabase(inventory, error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        CDBManager::instance()->createSalesDatabase(sales, error, "1");
        QVERIFY2(error.isEmpty(), qPrintable(error));
        {
            // Scoped for the same reason as in rowCounts: handle and query must be gone before the
            // connection is removed.
            QSqlDatabase db = MysqlTestServer::connect("dump_fill", inventory);
            QSqlQuery fill(db);
            // The third name holds a single quote and one backslash, which the dump has to escape
            // properly to load again.
            for (const char* name : {"Bakery", "Dairy", "Quote ' and \\ backslash"}) {
                QVERIFY(fill.prepare("INSERT INTO tbl_2 (NAME) VALUES (?)"));
                fill.addBindValue(QString::fromUtf8(name));
                QVERIFY2(fill.exec(), qPrintable(fill.lastError().text()));
            }
        }
        QSqlDatabase::removeDatabase("dump_fill");
        // Only names so far; load() creates the schemas. Listing them now means cleanup covers
        // them even if a test stops halfway.
        restoredInventory = MysqlTestServer::uniqueSchemaName("dump_inv_back");
        restoredSales = MysqlTestServer::uniqueSchemaName("dump_sales_back");
        schemas << restoredInventory << restoredSales;

        // An address, not localhost, because MySQL clients on Unix take localhost to mean the
        // socket file and would ignore the port.
        settings()->setValue("DB_SERVER", "127.0.0.1");
        settings()->setValue("DB_PORT", QString::number(MysqlTestServer::port()));
        settings()->setValue("DB_USER", MysqlTestServer::user());
        settings()->setValue("DB_PASSWORD", MysqlTestServer::password());
        settings()->setValue("path_to_mysqldump", "/usr/bin/mysqldump");
        settings()->setValue("path_to_backup_folder", Artifacts::artifactsDir());
        // Removes dumps of earlier runs, since the tests expect exactly one file per suffix.
        for (const QString& old : QDir(Artifacts::artifactsDir()).entryList({"*.sql"}, QDir::Files)) {
            QFile::remove(Artifacts::path(old));
        }
    }

    void cleanupTestCase()
    {
        if (!window) {
            return;
        }
        // Ends the program's own server connection before its schemas are dropped.
        CDBManager::instance()->closeServer();
        QVERIFY(MysqlTestServer::dropSchemas(schemas));
        CAppContext::instance()->mainWindow = nullptr;
        delete window;
    }

    void manualBackupDumpsBothSchemas()
    {
        const QString message = runBackup();
        QVERIFY2(message.startsWith("Backup operation completed successfully."), qPrintable(message));

        const QStringList inventoryDumps =
            QDir(Artifacts::artifactsDir()).entryList({"*-corvalo_inventory.sql"}, QDir::Files);
        QCOMPARE(inventoryDumps.size(), 1);
        QVERIFY(QRegularExpression("^[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{2}-[0-9]{2}-[0-9]{2}-corvalo_inventory\\.sql$")
                    .match(inventoryDumps.first())
                    .hasMatch());
        QCOMPARE(QDir(Artifacts::artifactsDir()).entryList({"*-corvalo_sales.sql"}, QDir::Files).size(), 1);

        QFile dump(Artifacts::path(inventoryDumps.first()));
        QVERIFY(dump.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(dump.readAll());
        // The dots around the table name stand for the backticks. One DROP and one CREATE show
        // that the table was dumped once and that the file can replace an existing table.
        QCOMPARE(countLines(text, QRegularExpression("DROP TABLE IF EXISTS .tbl_3.;")), 1);
        QCOMPARE(countLines(text, QRegularExpression("CREATE TABLE .tbl_3. \\(")), 1);

        // Both dumps load back into empty schemas with the same rows.
        const QString salesDump =
            Artifacts::path(QDir(Artifacts::artifactsDir()).entryList({"*-corvalo_sales.sql"}, QDir::Files).first());
        QVERIFY(load(dump.fileName(), restoredInventory));
        QVERIFY(load(salesDump, restoredSales));
        const QMap<QString, int> inventoryRows = rowCounts(schemas.at(0));
        // Three rows were inserted in the setup. The check allows for more, and keeps the
        // comparison below from passing on empty maps.
        QVERIFY(inventoryRows.value("tbl_2") >= 3);
        QCOMPARE(rowCounts(restoredInventory), inventoryRows);
        QCOMPARE(rowCounts(restoredSales), rowCounts(schemas.at(1)));

        // The password is nowhere in what the backup left.
        QDirIterator it(Artifacts::artifactsDir(), QDir::Files, QDirIterator::Subdirectories);
        // Looks at every file below the folder, not just the dumps, so a leftover option file or
        // log would be found too.
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains(MysqlTestServer::password().toUtf8()), qPrintable(file.fileName()));
        }
    }

    // A dump the server refuses (a schema that is not there) says why and
    // leaves no file that could pass for a backup.
    void failingDumpLeavesNoFile()
    {
        // Only a name is made here; the schema is never created, so the server has to refuse the
        // dump.
        const QString missing = MysqlTestServer::uniqueSchemaName("dump_missing");
        settings()->setValue("ACTIVE_INVENTORY_MYSQL_DB", missing);
        // The previous test leaves a dump of each schema, which would spoil the counts at the end.
        for (const QString& old : QDir(Artifacts::artifactsDir()).entryList({"*.sql"}, QDir::Files)) {
            QFile::remove(Artifacts::path(old));
        }
        const QString message = runBackup();
        QVERIFY(!message.contains("completed successfully"));
        QVERIFY2(message.contains(missing) && message.contains("Unknown database"), qPrintable(message));
        QCOMPARE(QDir(Artifacts::artifactsDir()).entryList({"*-corvalo_inventory.sql"}, QDir::Files).size(), 0);
        // The sales dump must still be made although the inventory dump failed.
        QCOMPARE(QDir(Artifacts::artifactsDir()).entryList({"*-corvalo_sales.sql"}, QDir::Files).size(), 1);
    }
};

CORVALO_TEST_MAIN(TestBackupNetworkDump)
#include "tst_backup_network_dump.moc"
