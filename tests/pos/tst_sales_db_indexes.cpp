/*
 * Checks that the sales and inventory SQLite files carry their lookup indexes, by reading the
 * schema and the query plans. The first slot creates both databases in a data folder, and the
 * slots after it work on those files in the order they are declared. Schema checks close the
 * application's databases first and then read the file through a short-lived connection of the
 * test's own, while plan checks go through the connections of CDBManager. The last slot makes an
 * older file by copying a database and dropping its indexes, points the settings at the copy and
 * lets CDBManager open it.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QFile>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QLatin1Char>
#include <QLatin1String>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

// The lookups of item entry are served by indexes: a new database has them,
// and opening an older file adds them.
class TestSalesDbIndexes : public QObject
{
    Q_OBJECT

private:
    // The application context keeps a plain pointer to this window, so it is a member and lives as
    // long as the test object.
    RecordingMainWindow mainWindow;
    QString folder;

    // Index names of a file, read through a connection of the test's own.
    static QStringList indexesOf(const QString& path)
    {
        QStringList names;
        {
            // The inner block destroys the query and the database handle before removeDatabase
            // runs; Qt warns about a connection that is still in use when one of them is left.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
            db.setDatabaseName(path);
            if (db.open()) {
                // SQLite names its automatic indexes sqlite_autoindex_..., so the pattern passes
                // over them. The order by name makes the result comparable with the fixed lists
                // below. A file that does not open gives an empty list.
                QSqlQuery query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name "
                                               "LIKE 'idx_%' ORDER BY name"),
                                db);
                while (query.next()) {
                    names << query.value(0).toString();
                }
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("reader"));
        return names;
    }

    static QStringList salesIndexes()
    {
        // Kept in the order of the query's ORDER BY, because QCOMPARE compares the lists entry by
        // entry: transaction_id comes before transaction_returned, as "i" sorts before "r".
        return {QStringLiteral("idx_tbl_21_time_stamp"), QStringLiteral("idx_tbl_22_transaction_id"),
                QStringLiteral("idx_tbl_22_transaction_returned"), QStringLiteral("idx_tbl_23_transaction_id")};
    }

    // Stock rows by product; ledger entries by ledger; order lines by order.
    static QStringList inventoryIndexes()
    {
        // The names sort as text and not by table number, so 10 and 15 come before 6 and 9.
        return {QStringLiteral("idx_tbl_10_product_id"), QStringLiteral("idx_tbl_15_porder_id"),
                QStringLiteral("idx_tbl_6_ledger_id"), QStringLiteral("idx_tbl_9_ledger_id")};
    }

    // Turns either file into one without these indexes. IF EXISTS lets the same eight statements
    // run on both, although each file has only four of the names. The result is false when the
    // file does not open or a statement fails, and the chain stops at the first failure.
    static bool dropIndexes(const QString& path)
    {
        bool done = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("dropper"));
            db.setDatabaseName(path);
            if (db.open()) {
                QSqlQuery query(db);
                done = query.exec(QStringLiteral("DROP INDEX IF EXISTS idx_tbl_22_transaction_id"))
                       && query.exec(QStringLiteral("DROP INDEX IF EXISTS idx_tbl_21_time_stamp"))
                       && query.exec(QStringLiteral("DROP INDEX IF EXISTS idx_tbl_22_transaction_returned"))
                       && query.exec(QStringLiteral("DROP INDEX IF EXISTS idx_tbl_23_transaction_id"))
                       && query.exec(QStringLiteral("DROP INDEX IF EXISTS idx_tbl_10_product_id"))
                       && query.exec(QStringLiteral("DROP INDEX IF EXISTS idx_tbl_6_ledger_id"))
                       && query.exec(QStringLiteral("DROP INDEX IF EXISTS idx_tbl_9_ledger_id"))
                       && query.exec(QStringLiteral("DROP INDEX IF EXISTS idx_tbl_15_porder_id"));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("dropper"));
        return done;
    }

    // EXPLAIN QUERY PLAN describes how SQLite would run the statement without running it. Column 3
    // of each row is the readable detail, which names the index in use. A statement that fails
    // gives an empty text, so the caller's search for a name fails too.
    static QString plan(QSqlDatabase* db, const QString& sql)
    {
        QSqlQuery query(*db);
        QStringList details;
        if (query.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql)) {
            while (query.next()) {
                details << query.value(3).toString();
            }
        }
        return details.join(QLatin1Char('\n'));
    }

private slots:
    void initTestCase()
    {
        CAppContext::instance()->mainWindow = &mainWindow;
        PosFixture::resetSettings();
        folder = TestEnvironment::root() + QStringLiteral("/data");
        QVERIFY(PosFixture::createSqliteDatabases(folder));
    }

    void newDatabasesHaveTheIndexes()
    {
        // Closed first, so the files are read with no connection of the application on them.
        PosFixture::closeDatabases();
        QCOMPARE(indexesOf(PosFixture::salesPath()), salesIndexes());
        QCOMPARE(indexesOf(PosFixture::inventoryPath()), inventoryIndexes());
    }

    void lookupsUseThem()
    {
        CDBManager* manager = CDBManager::instance();
        const QString cart = plan(manager->salesDatabase(),
                                  QStringLiteral("SELECT * FROM tbl_22 WHERE TRANSACTION_ID=1 ORDER BY ID"));
        QVERIFY2(cart.contains(QLatin1String("idx_tbl_22_transaction_id")), qPrintable(cart));
        const QString stock =
            plan(manager->inventoryDatabase(), QStringLiteral("SELECT * FROM tbl_10 WHERE PRODUCT_ID=1 ORDER BY ID"));
        QVERIFY2(stock.contains(QLatin1String("idx_tbl_10_product_id")), qPrintable(stock));
        const QString orderLines =
            plan(manager->inventoryDatabase(), QStringLiteral("SELECT * FROM tbl_15 WHERE PORDER_ID=1"));
        QVERIFY2(orderLines.contains(QLatin1String("idx_tbl_15_porder_id")), qPrintable(orderLines));
        // The dashboard's sales of a period: a range on the sale's time stamp.
        const QString period = plan(manager->salesDatabase(),
                                    QStringLiteral("SELECT SUM(l.SUB_TOTAL + l.SUB_TAX) FROM tbl_22 l JOIN tbl_21 s "
                                                   "ON l.TRANSACTION_ID = s.ID WHERE l.RETURNED = 0 AND "
                                                   "s.TIME_STAMP >= '2026-01-01 00:00:00' AND "
                                                   "s.TIME_STAMP < '2026-01-02 00:00:00'"));
        // The plan names this index only when SQLite finds the sales by their time stamp; going
        // through the order lines first would look up each sale by its ID instead. The range is
        // half open: 23:59:59 on 1 January is inside, midnight of 2 January is not.
        QVERIFY2(period.contains(QLatin1String("idx_tbl_21_time_stamp")), qPrintable(period));
        // Kept for a reader with sqlite3.
        const QString sales = PosFixture::salesPath();
        PosFixture::closeDatabases();
        Artifacts::keep(sales, QStringLiteral("sales.corvalodb"));
    }

    void openingAnOlderFileAddsThem()
    {
        PosFixture::closeDatabases();
        QSettings* settings = CAppContext::instance()->settings;
        const QString salesCopy = folder + QStringLiteral("/older_sales.corvalodb");
        const QString inventoryCopy = folder + QStringLiteral("/older_inventory.corvalodb");
        // QFile::copy does not overwrite and returns false when the target exists, so copies left
        // by an earlier run go first.
        QFile::remove(salesCopy);
        QFile::remove(inventoryCopy);
        QVERIFY(QFile::copy(PosFixture::salesPath(), salesCopy));
        QVERIFY(QFile::copy(PosFixture::inventoryPath(), inventoryCopy));
        QVERIFY(dropIndexes(salesCopy));
        QVERIFY(dropIndexes(inventoryCopy));
        // Proves the starting point: without it, the final comparison could pass on indexes that
        // had been there all along.
        QVERIFY(indexesOf(salesCopy).isEmpty());
        QVERIFY(indexesOf(inventoryCopy).isEmpty());

        // The settings get bare file names, which is why the copies lie in the data folder.
        settings->setValue(QStringLiteral("ACTIVE_SALES_LITE_DB"), QStringLiteral("older_sales.corvalodb"));
        settings->setValue(QStringLiteral("ACTIVE_INVENTORY_LITE_DB"), QStringLiteral("older_inventory.corvalodb"));
        // Called for the opening itself, which is the step that adds the indexes; the returned
        // pointers are not needed.
        CDBManager::instance()->salesDatabase();
        CDBManager::instance()->inventoryDatabase();
        QVERIFY(CDBManager::instance()->isSalesOpen());
        QVERIFY(CDBManager::instance()->isInventoryOpen());
        PosFixture::closeDatabases();
        QCOMPARE(indexesOf(salesCopy), salesIndexes());
        QCOMPARE(indexesOf(inventoryCopy), inventoryIndexes());
    }
};

CORVALO_TEST_MAIN(TestSalesDbIndexes)
#include "tst_sales_db_indexes.moc"
