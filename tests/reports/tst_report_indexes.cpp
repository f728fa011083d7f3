/*
 * Checks that the expected indexes exist after the databases are created, that the grouped sales
 * query really uses them, and that they come back after being dropped. One table of expectations,
 * filtered by database kind, serves both the first and the last test. The last test drops indexes,
 * closes both databases and opens them again through CDBManager. It is declared last and Qt Test
 * runs slots in order of declaration, so the tests before it see the databases as they were
 * created.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "MysqlTestServer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "ReportFixture.h"
#include "ReportQueries.h"
#include "TestMain.h"

#include <QDir>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

// Kept at file level because the static helpers below need it too; it is set before main runs and
// does not change afterwards.
static const bool onServer = MysqlTestServer::selected();

// The indexes behind the report views: made with new databases, used by the
// grouped sales views, and made again at the next open when they are missing.
class TestReportIndexes : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;

    // Returns the names of the indexes on one table. A query that fails gives an empty list, so
    // missing() then reports that table's indexes as absent.
    static QStringList indexesOf(QSqlDatabase* db, const QString& table)
    {
        QSqlQuery query(*db);
        if (onServer) {
            // STATISTICS has one row for each column of an index. Without DISTINCT a two-column
            // index would be listed twice, and missing(), which wants exactly one, would call it
            // absent.
            query.prepare("SELECT DISTINCT INDEX_NAME FROM information_schema.STATISTICS "
                          "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?");
        } else {
            query.prepare("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ?");
        }
        query.addBindValue(table);
        QStringList names;
        if (query.exec()) {
            while (query.next()) {
                names << query.value(0).toString();
            }
        }
        return names;
    }

    // Returns the expected indexes that are not found exactly once in their own database; an empty
    // list means everything is in place.
    static QStringList missing()
    {
        struct Expected
        {
            bool sales;
            const char* table;
            const char* index;
            bool sqliteOnly;
            // Has a default so that only the row that needs it has to name it; the other rows stop
            // at sqliteOnly.
            bool serverOnly = false;
        };
        const Expected expected[] = {
            {true, "tbl_21", "idx_tbl_21_time_stamp", false},
            {true, "tbl_22", "idx_tbl_22_transaction_returned", false},
            {true, "tbl_22", "idx_tbl_22_report_lines", false, true},
            {true, "tbl_22", "idx_tbl_22_transaction_id", true},
            {true, "tbl_23", "idx_tbl_23_transaction_id", true},
            {false, "tbl_3", "idx_tbl_3_category_id", true},
            {false, "tbl_17", "idx_tbl_17_dated", false},
            {false, "tbl_19", "idx_tbl_19_logged_in_time", false},
            {false, "tbl_19", "idx_tbl_19_log_date", false},
        };
        CDBManager* manager = CDBManager::instance();
        QStringList absent;
        for (const Expected& e : expected) {
            // Rows for the other kind of database are passed over. On SQLite
            // idx_tbl_22_report_lines is skipped, on the server idx_tbl_22_transaction_id is.
            if ((onServer && e.sqliteOnly) || (!onServer && e.serverOnly)) {
                continue;
            }
            QSqlDatabase* db = e.sales ? manager->salesDatabase() : manager->inventoryDatabase();
            const QStringList names = indexesOf(db, QString::fromLatin1(e.table));
            if (names.count(QString::fromLatin1(e.index)) != 1) {
                absent << QString::fromLatin1(e.index);
            }
        }
        return absent;
    }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        if (onServer) {
            CORVALO_REQUIRE_MYSQL();
        }
        QVERIFY(ReportFixture::setUp(onServer, QStringLiteral("corvalo_check_report_indexes"), &mainWindow, true));
    }

    void cleanupTestCase() { ReportFixture::tearDown(); }

    void newDatabasesHaveThem() { QCOMPARE(missing(), QStringList()); }

    void groupedViewSearchesTheLines()
    {
        if (onServer) {
            QSKIP("the plan is checked on SQLite");
        }
        QSqlQuery query(*CDBManager::instance()->salesDatabase());
        // The statement is prepared with its real placeholders and a one-day period, but SQLite
        // only explains it and reads no sales.
        QVERIFY(query.prepare("EXPLAIN QUERY PLAN " + ReportQueries::grouped(6, false, true)));
        query.bindValue(":start", "2024-03-05 00:00:00");
        query.bindValue(":end", "2024-03-05 23:59:59");
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        QStringList plan;
        while (query.next()) {
            plan << query.value(3).toString();
        }
        qInfo().noquote() << "plan:" << plan.join(" / ");
        for (const QString& step : plan) {
            // A step that scans the sale lines, by alias or by table name, would read every line
            // ever sold just to report one day.
            QVERIFY2(!(step.startsWith("SCAN si") || step.startsWith("SCAN tbl_22")), qPrintable(step));
        }
        // Either index finds the lines of a sale, so the choice is left to SQLite's planner.
        QVERIFY(plan.join(' ').contains("idx_tbl_22_transaction_returned")
                || plan.join(' ').contains("idx_tbl_22_transaction_id"));
    }

    void openingAgainMakesMissingOnes()
    {
        CDBManager* manager = CDBManager::instance();
        QSqlQuery sales(*manager->salesDatabase());
        QSqlQuery inventory(*manager->inventoryDatabase());
        // MySQL and MariaDB need the table name to drop an index, SQLite takes the index name
        // alone, hence no %2 in its form.
        const QString drop = onServer ? QStringLiteral("DROP INDEX %1 ON %2") : QStringLiteral("DROP INDEX %1");
        QVERIFY(sales.exec(drop.arg("idx_tbl_21_time_stamp", "tbl_21")));
        QVERIFY(sales.exec(drop.arg("idx_tbl_22_transaction_returned", "tbl_22")));
        if (onServer) {
            QVERIFY(sales.exec(drop.arg("idx_tbl_22_report_lines", "tbl_22")));
        }
        QVERIFY(inventory.exec(drop.arg("idx_tbl_17_dated", "tbl_17")));
        QVERIFY(inventory.exec(drop.arg("idx_tbl_19_log_date", "tbl_19")));
        // Proves that the drops took effect; otherwise the final check could pass without anything
        // having been made again.
        QVERIFY(!missing().isEmpty());
        // The indexes are made when a database is opened, so both have to be closed before the
        // manager is asked for them again.
        PosFixture::closeDatabases();
        if (!onServer) {
            // Kept at this moment because the file is closed and still lacks the indexes; the next
            // lines put them back.
            Artifacts::keep(ReportFixture::salesFile(), "sales_without_indexes.corvalodb");
        }
        // Called for their effect: asking for a database opens it when it is closed. The returned
        // pointers are not needed.
        manager->inventoryDatabase();
        manager->salesDatabase();
        QVERIFY(manager->isInventoryOpen() && manager->isSalesOpen());
        QCOMPARE(missing(), QStringList());
    }
};

CORVALO_TEST_MAIN(TestReportIndexes)
#include "tst_report_indexes.moc"
