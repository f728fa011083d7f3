#include "CAppContext.h"
#include "CDBManager.h"
#include "CPOS.h"
#include "PendingStock.h"
#include "PosFixture.h"
#include "PreparedQueries.h"
#include "RecordingMainWindow.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSysInfo>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

// Recorded stock changes are settled against the lines that exist: on open,
// for this terminal only, and around a line delete.
class TestPendingStock : public QObject
{
    Q_OBJECT

private:
    RecordingMainWindow mainWindow;
    // Set once by initTestCase; all tests work on this one stock row and this one sale.
    qlonglong stockId = 0;
    qlonglong saleId = 0;

    // Counts whole dozens and loose items together, so a change of 5 and a change of 12 can be
    // added up. 98 dozens and no loose items give 1176.
    static qint64 subUnits()
    {
        const auto stock = PosFixture::stockOf(QStringLiteral("DOZEN"));
        return stock.first * 12 + stock.second;
    }

    // Plants a record without touching the stock itself, so a later difference comes from settling
    // alone. Kind 0 is an entry and kind 1 a deletion, and the change is signed: negative takes
    // stock out.
    static bool record(const QString& terminal, const QString& salesDb, qlonglong sale, int index, int kind,
                       qlonglong stock, qint64 change)
    {
        QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
        query.prepare(QStringLiteral("INSERT INTO tbl_pending_stock (TERMINAL_ID, HOST_NAME, SALES_DB, "
                                     "TRANSACTION_ID, ITEM_INDEX, KIND, STOCK_ID, ITEMS_PER_UNIT, SUB_UNITS) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, 12, ?)"));
        // The values stand in the order of the placeholders. The host name is this machine's, and
        // the 12 items per unit are fixed in the statement.
        for (const QVariant& value : QVariantList{terminal, QSysInfo::machineHostName(), salesDb, sale, index, kind,
                                                  stock, change}) {
            query.addBindValue(value);
        }
        return query.exec();
    }

    static void reopen()
    {
        // Settling happens while the databases are opened, so closing them first is what makes the
        // next two calls do it.
        PosFixture::closeDatabases();
        CDBManager::instance()->inventoryDatabase();
        CDBManager::instance()->salesDatabase();
    }

private slots:
    void initTestCase()
    {
        CAppContext::instance()->mainWindow = &mainWindow;
        PosFixture::resetSettings();
        PosFixture::loginAdministrator();
        QVERIFY(PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data")));
        PosFixture::Stock dozen;
        dozen.code = QStringLiteral("DOZEN");
        dozen.name = QStringLiteral("Eggs");
        dozen.itemsPerUnit = 12;
        dozen.price = 3.0;
        dozen.quantity = 100;
        stockId = PosFixture::addStock(dozen);
        QVERIFY(stockId > 0);

        // A saved sale of two lines (ITEM_INDEX 1 and 2): its own records are gone.
        auto screen = PosFixture::makeScreen();
        PosFixture::scan(screen.get(), QStringLiteral("DOZEN"));
        PosFixture::scan(screen.get(), QStringLiteral("DOZEN"));
        saleId = screen->transactionId.toLongLong();
        // Each scan has changed the stock at once and left a record, which the save removes when
        // the lines are stored.
        QCOMPARE(PosFixture::inventoryValue(QStringLiteral("SELECT COUNT(*) FROM tbl_pending_stock")).toInt(), 2);
        QCOMPARE(screen->saveTransaction(), 0);
        QCOMPARE(PosFixture::inventoryValue(QStringLiteral("SELECT COUNT(*) FROM tbl_pending_stock")).toInt(), 0);
        // Two scans took one dozen each: 1200 less 24 leaves 1176.
        QCOMPARE(subUnits(), qint64(100 * 12 - 24));
    }

    void cleanupTestCase()
    {
        PosFixture::closeDatabases();
    }

    // What a crashed process can leave, settled on the next open.
    void settledOnOpen()
    {
        const qint64 before = subUnits();
        const QString mine = QStringLiteral("");
        const QString salesDb = QStringLiteral("sales.corvalodb");
        struct Case
        {
            const char* what;
            QString terminal;
            QString salesDb;
            int index;
            int kind;
            qint64 change;
            // True for records that settling must leave alone, because they belong to another
            // terminal or another sales database.
            bool stays;
            qint64 stockAfter; // change of the stock row by settling
        };
        const Case cases[] = {
            {"entry whose line was written", mine, salesDb, 1, 0, -12, false, 0},
            {"entry whose line was never written", mine, salesDb, 9, 0, -5, false, +5},
            {"deletion whose line is still there", mine, salesDb, 2, 1, +12, false, -12},
            {"deletion whose line is gone", mine, salesDb, 8, 1, +7, false, 0},
            {"another terminal's entry", QStringLiteral("T2"), salesDb, 7, 0, -3, true, 0},
            {"an entry of another sales database", mine, QStringLiteral("old.corvalodb"), 6, 0, -4, true, 0},
        };
        qint64 expected = before;
        int staying = 0;
        for (const Case& c : cases) {
            QVERIFY2(record(c.terminal, c.salesDb, saleId, c.index, c.kind, stockId, c.change), c.what);
            // Over the six cases this adds up to 5 less 12, so the stock must end 7 below where it
            // began.
            expected += c.stockAfter;
            staying += c.stays ? 1 : 0;
        }
        reopen();
        QCOMPARE(subUnits(), expected);
        const QList<QVariantList> left = PosFixture::inventoryRows(
            QStringLiteral("SELECT TERMINAL_ID, SALES_DB, ITEM_INDEX FROM tbl_pending_stock ORDER BY ITEM_INDEX"));
        QCOMPARE(left.size(), staying);
        // Sorted by index, the other database's record (6) comes before the other terminal's (7).
        QCOMPARE(left.at(0).at(2).toInt(), 6);
        QCOMPARE(left.at(1).at(0).toString(), QStringLiteral("T2"));
        // The two foreign records would otherwise stay and upset the count of zero that
        // lineDeletion expects.
        QVERIFY(PosFixture::inventoryRows(QStringLiteral("DELETE FROM tbl_pending_stock")).isEmpty());
        // The two lines are untouched.
        QCOMPARE(PosFixture::lineCount(), qint64(2));
    }

    // A file made before the table existed gains it on open.
    void olderFileGainsTable()
    {
        PosFixture::inventoryRows(QStringLiteral("DROP TABLE tbl_pending_stock"));
        // Makes sure the table is really gone; if the drop had failed, the check after reopening
        // would prove nothing.
        QVERIFY(PosFixture::inventoryValue(
                    QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'tbl_pending_stock'"))
                    .toInt()
                == 0);
        reopen();
        QCOMPARE(PosFixture::inventoryValue(
                     QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'tbl_pending_stock'"))
                     .toInt(),
                 1);
    }

    // The call line deletes make: the stock goes back with the line, or not at all.
    void lineDeletion_data()
    {
        QTest::addColumn<bool>("deleteSucceeds");
        QTest::newRow("line delete fails") << false;
        QTest::newRow("line deleted") << true;
    }

    void lineDeletion()
    {
        QFETCH(bool, deleteSucceeds);
        const qint64 before = subUnits();
        const qint64 lines = PosFixture::lineCount();
        const QVariant lineId = PosFixture::salesValue(
            QStringLiteral("SELECT ID FROM tbl_22 WHERE TRANSACTION_ID = ? AND ITEM_INDEX = 2"), {saleId});
        QVERIFY(lineId.isValid());

        // Declared before pending, which is given its address, so it is destroyed after it.
        PreparedQueries statements;
        PendingStock pending(&statements);
        PendingStock::Change change;
        change.stockId = stockId;
        change.itemsPerUnit = 12;
        // Positive, because deleting the line puts its dozen back into stock.
        change.change = 12;
        change.saleId = saleId;
        change.itemIndex = 2;
        change.kind = PendingStock::Kind::Deletion;
        // The callback does the line's part and reports whether it worked; changeStock keeps or
        // takes back the stock change accordingly. Returning false stands for a failed delete and
        // leaves the line untouched.
        const auto result = pending.changeStock(change, [&]() {
            if (!deleteSucceeds) {
                return false;
            }
            QSqlQuery query(*CDBManager::instance()->salesDatabase());
            query.prepare(QStringLiteral("DELETE FROM tbl_22 WHERE ID = ?"));
            query.addBindValue(lineId);
            return query.exec();
        });
        QCOMPARE(result, deleteSucceeds ? PendingStock::Result::Done : PendingStock::Result::LineFailed);
        QCOMPARE(PosFixture::lineCount(), deleteSucceeds ? lines - 1 : lines);
        QCOMPARE(subUnits(), deleteSucceeds ? before + 12 : before);
        // No record is left in either case: the call settles its own change, without waiting for
        // the next open.
        QCOMPARE(PosFixture::inventoryValue(QStringLiteral("SELECT COUNT(*) FROM tbl_pending_stock")).toInt(), 0);
    }
};

CORVALO_TEST_MAIN(TestPendingStock)
#include "tst_pending_stock.moc"
