/*
 * Checks what another device would find in the SQLite files if it copied them while the program
 * has them open. Changes are made through the sales screen, the stock fixture or plain SQL, then
 * looked up in a copy of the file, at once for a saved sale and with a wait for other changes.
 * Further connections play a reader that holds the write-ahead log back. The tests share one pair
 * of databases and run in the order declared: later ones update sales rows that earlier ones
 * inserted, and the CHAIR stock must stay unsold until copyHoldsTheSale.
 */
#include "CAppContext.h"
#include "CDBManager.h"
#include "CPOS.h"
#include "InventoryManagement.h"
#include "MessageCapture.h"
#include "PosFixture.h"
#include "ProductManagement.h"
#include "RecordingMainWindow.h"
#include "SalesManagement.h"
#include "SqliteFileCopy.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QObject>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QDebug>
#include <QStringList>
#include <QString>
#include <QVariant>

#include <memory>

// The shop copies its .corvalodb files to other devices while the program
// runs: a copy of a file alone holds every saved sale and, within moments,
// every other committed change, also while long lists are open behind the
// sales screen; closing the databases leaves no write-ahead log beside them.
class TestSaleFileCopy : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;

    // Asserting on the copy and not on the open connection matters, since the connection also sees
    // commits that are still in the log. checkpointTriedAgain counts on this: it expects 0 here
    // for a row already committed.
    static QVariant fromCopy(const QString& path, const QString& sql) { return SqliteFileCopy::value(path, sql); }

    // Runs `statements` in one transaction with a CTE "rows" of 1,000 numbers.
    static bool fill(QSqlDatabase db, const QStringList& statements)
    {
        if (!db.transaction()) {
            return false;
        }
        QSqlQuery query(db);
        for (const QString& statement : statements) {
            // The recursion ends at 1000, because a row with n = 1000 no longer passes the WHERE
            // and adds no successor.
            if (!query.exec(QStringLiteral("WITH RECURSIVE rows(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM rows "
                                           "WHERE n < 1000) ")
                            + statement)) {
                qWarning() << query.lastError().text();
                db.rollback();
                return false;
            }
        }
        return db.commit();
    }

private slots:
    void initTestCase()
    {
        CAppContext::instance()->mainWindow = &mainWindow;
        PosFixture::resetSettings();
        QVERIFY(PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data")));
        QVERIFY(PosFixture::addStock(PosFixture::stock(QStringLiteral("CHAIR"), QStringLiteral("Chair"), 1, 25.0, 40)) > 0);
    }

    // Lists longer than one fetch of their models (255 rows) stay open.
    void copyHoldsChangesBehindOpenLists()
    {
        // The order of the three inserts counts: the stock rows are selected from the products
        // inserted just before, which the same transaction already sees. That last statement
        // leaves the CTE unused and gets one stock row for each P- product, whose ID keeps the bar
        // codes distinct.
        QVERIFY(fill(*CDBManager::instance()->inventoryDatabase(),
                     {QStringLiteral("INSERT INTO tbl_2 (NAME) SELECT 'Category ' || n FROM rows"),
                      QStringLiteral("INSERT INTO tbl_3 (CATEGORY_ID, PRODUCT_CODE, NAME, ITEMS_PER_UNIT, TAX_RATE, "
                                     "PRINT_UNIT_NAME, SERVICE_ITEM) SELECT 1, 'P-' || n, 'Product ' || n, 1, 0, 0, 0 FROM rows"),
                      QStringLiteral("INSERT INTO tbl_10 (PRODUCT_ID, VENDOR_ID, BAR_CODE, BATCH_NUMBER, PURCHASE_PRICE, "
                                     "SALE_PRICE, QUANTITY, SUB_ITEMS, SHOW_ON_POS, DISCOUNT) "
                                     "SELECT p.ID, 1, 'S-' || p.ID, 'B1', 1, 2, 5, 0, 1, 0 FROM tbl_3 p "
                                     "WHERE p.PRODUCT_CODE LIKE 'P-%'")}));
        QVERIFY(PosFixture::addStock(PosFixture::stock(QStringLiteral("STOOL"), QStringLiteral("Stool"), 1, 25.0, 10)) > 0);
        QVERIFY(fill(*CDBManager::instance()->salesDatabase(),
                     {QStringLiteral("INSERT INTO tbl_21 (USER_ID, TIME_STAMP, GRAND_TOTAL, PAID, AMOUNT_DUE, TOTAL_TAX, "
                                     "INVOICE_MODE, STATUS, LAST_MODIFIED) "
                                     "SELECT 'admin', '2026-01-01', n, n, 0, 0, 0, 2, '2026-01-01' FROM rows")}));

        MessageCapture output;
        // The three windows are locals of the test and stay open until it ends. A list that has
        // fetched only part of its rows keeps its SELECT active, and with it a read transaction
        // that the save below has to cope with.
        SalesManagement sales(nullptr, false, false, 0);
        InventoryManagement stock(nullptr, false);
        ProductManagement products(nullptr, false);
        auto* showAll = products.findChild<QPushButton*>(QStringLiteral("buttonShowAll"));
        QVERIFY(showAll);
        showAll->click();
        auto screen = PosFixture::makeScreen();

        PosFixture::scan(screen.get(), QStringLiteral("STOOL"));
        PosFixture::setText(screen.get(), QStringLiteral("lineEditPaid"), QStringLiteral("25"));
        QCOMPARE(screen->saveTransaction(), 0);
        const qlonglong id = screen->transactionId.toLongLong();
        // Asked once without waiting: a saved sale has to be in the file by the time
        // saveTransaction() returns.
        QCOMPARE(fromCopy(PosFixture::salesPath(), QStringLiteral("SELECT COUNT(*) FROM tbl_21 WHERE ID = %1").arg(id)).toInt(),
                 1);

        // A change outside the sales screen reaches the file shortly after.
        QVERIFY(PosFixture::addStock(PosFixture::stock(QStringLiteral("DESK"), QStringLiteral("Desk"), 1, 90.0, 3)) > 0);
        const QString desk = QStringLiteral("SELECT COUNT(*) FROM tbl_10 WHERE BAR_CODE = 'DESK'");
        QTRY_COMPARE_WITH_TIMEOUT(fromCopy(PosFixture::inventoryPath(), desk).toInt(), 1, 15000);

        // A save can succeed although a lock error was logged on the way, so the messages are
        // searched too.
        for (const QString& message : output.messages()) {
            QVERIFY2(!message.contains(QLatin1String("locked")), qPrintable(message));
        }
    }

    // A checkpoint that another reader holds back is tried again until the
    // file holds the change.
    void checkpointTriedAgain()
    {
        QSqlDatabase* sales = CDBManager::instance()->salesDatabase();
        const QString note = QStringLiteral("SELECT COUNT(*) FROM tbl_21 WHERE NOTES = 'again'");
        {
            QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
            holder.setDatabaseName(PosFixture::salesPath());
            QVERIFY(holder.open());
            QVERIFY(holder.transaction());
            QSqlQuery read(holder);
            // BEGIN alone takes no snapshot in SQLite; the first read does. Stepping to the row
            // fixes what this connection sees to the state before the update.
            QVERIFY(read.exec(QStringLiteral("SELECT COUNT(*) FROM tbl_21")) && read.next());

            QSqlQuery write(*sales);
            QVERIFY(write.exec(QStringLiteral("UPDATE tbl_21 SET NOTES = 'again' WHERE ID = (SELECT MIN(ID) FROM tbl_21)")));
            // In write-ahead mode the update commits beside the reader, but a checkpoint may not
            // copy pages newer than the reader's snapshot into the file, hence the 0 in the copy.
            CDBManager::instance()->checkpoint();
            QCOMPARE(fromCopy(PosFixture::salesPath(), note).toInt(), 0);

            // A SELECT still active would keep the snapshot beyond the commit, so it is finished
            // first.
            read.finish();
            holder.commit();
            holder.close();
        }
        // Qt wants no QSqlDatabase or QSqlQuery left on a connection when it is removed, which is
        // why both live in the block above.
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        QTRY_COMPARE_WITH_TIMEOUT(fromCopy(PosFixture::salesPath(), note).toInt(), 1, 15000);
    }

    void copyHoldsTheSale()
    {
        auto screen = PosFixture::makeScreen();
        PosFixture::scan(screen.get(), QStringLiteral("CHAIR"));
        PosFixture::scan(screen.get(), QStringLiteral("CHAIR"));
        PosFixture::setText(screen.get(), QStringLiteral("lineEditPaid"), QStringLiteral("50"));
        QCOMPARE(screen->saveTransaction(), 0);
        const QString id = screen->transactionId;

        // The program still runs with both files open.
        QVERIFY(CDBManager::instance()->isSalesOpen());
        const QString sale = QStringLiteral("SELECT GRAND_TOTAL || '/' || STATUS || '/' || "
                                            "(SELECT COUNT(*) FROM tbl_22 WHERE TRANSACTION_ID = %1) "
                                            "FROM tbl_21 WHERE ID = %1")
                                 .arg(id.toLongLong());
        // Two chairs at 25.0 give 50.0, 2 is the status of a paid sale, and the last 2 shows that
        // each scan made its own line.
        QCOMPARE(fromCopy(PosFixture::salesPath(), sale).toString(), QStringLiteral("50.0/2/2"));
        // 40 chairs were stocked and none sold before this test, so two scans leave 38.
        QCOMPARE(fromCopy(PosFixture::inventoryPath(), QStringLiteral("SELECT QUANTITY FROM tbl_10 WHERE BAR_CODE = 'CHAIR'"))
                     .toInt(),
                 38);
        screen.reset();

        CDBManager::instance()->closeInventory();
        CDBManager::instance()->closeSales();
        // SQLite deletes the log when the last connection to a file closes properly, so a -wal
        // file left here points to a connection or a statement that is still open.
        for (const QString& path : {PosFixture::salesPath(), PosFixture::inventoryPath()}) {
            QVERIFY2(QFileInfo::exists(path), qPrintable(path));
            QVERIFY2(!QFileInfo::exists(path + QStringLiteral("-wal")), qPrintable(path + "-wal left"));
        }
    }

    // The automatic backup reads a file for as long as its copy takes; closing
    // meanwhile must not wait for it, and the log is emptied when it ends.
    void closingWhileBackupReads()
    {
        // The preceding test closed this database, so the manager has to hand it out open again.
        QSqlDatabase* sales = CDBManager::instance()->salesDatabase();
        QVERIFY(sales->isOpen());
        QSqlQuery write(*sales);
        QVERIFY(write.exec(QStringLiteral("UPDATE tbl_21 SET NOTES = 'late' WHERE ID = (SELECT MAX(ID) FROM tbl_21)")));
        write.finish();

        {
            QSqlDatabase backup = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("backup"));
            backup.setDatabaseName(PosFixture::salesPath());
            QVERIFY(backup.open());
            QVERIFY(backup.transaction());
            QSqlQuery read(backup);
            // The update came before this read, so the reader's snapshot includes it; what the
            // reader prevents is emptying the log, not copying the change.
            QVERIFY(read.exec(QStringLiteral("SELECT COUNT(*) FROM tbl_21")) && read.next());

            QElapsedTimer clock;
            clock.start();
            CDBManager::instance()->closeSales();
            // SQLite's busy handler would wait 5 s for the reader.
            QVERIFY2(clock.elapsed() < 2500, qPrintable(QString::number(clock.elapsed())));

            read.finish();
            backup.commit();
            // Once closeSales() has let go of the file, this is the last connection, and its close
            // moves the log into the file and deletes it.
            backup.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("backup"));
        QVERIFY(!QFileInfo::exists(PosFixture::salesPath() + QStringLiteral("-wal")));
        QCOMPARE(fromCopy(PosFixture::salesPath(), QStringLiteral("SELECT COUNT(*) FROM tbl_21 WHERE NOTES = 'late'")).toInt(),
                 1);
    }
};

CORVALO_TEST_MAIN(TestSaleFileCopy)
#include "tst_sale_file_copy.moc"
