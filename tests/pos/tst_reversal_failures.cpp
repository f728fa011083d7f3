/*
 * Presses the delete button of the sales screen in three situations where the reversal cannot
 * finish, then checks that nothing moved. Each case builds its own screen, scans one item, keeps a
 * copy of the sale's lines, makes one database step impossible and calls deleteFirstRow(). Lines
 * live in the sales database and stock in the inventory database, so both are compared afterwards,
 * together with the status text. The databases and the two stock items are made once in
 * initTestCase() and shared by the cases, so a fault switched on in one case has to be switched
 * off before its checks.
 */
#include "CDBManager.h"
#include "CAppContext.h"
#include "CPOS.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariant>

// A reverse transaction that cannot finish leaves the line and the stock as they were.
class TestReversalFailures : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;

    // The slot is called by name on the same thread, so the delete has finished when this returns.
    // The current index is set first to give the slot a row to work on; the table needs at least
    // one row, since index(0, 1) of an empty model is invalid.
    static void deleteFirstRow(CPOS* screen)
    {
        auto* view = screen->findChild<QTableView*>(QStringLiteral("tableViewItems"));
        view->setCurrentIndex(view->model()->index(0, 1));
        QMetaObject::invokeMethod(screen, "on_pushDeleteItem_clicked");
    }

    // Reads every column, so a change to any field of a line shows in a comparison, and the fixed
    // order makes two readings comparable.
    static QList<QVariantList> lines(const QString& saleId)
    {
        return PosFixture::salesRows(QStringLiteral("SELECT * FROM tbl_22 WHERE TRANSACTION_ID = ? ORDER BY ID"),
                                     {saleId});
    }

    static bool exec(QSqlQuery* query, const QString& sql)
    {
        if (!query->exec(sql)) {
            qWarning() << sql << query->lastError().text();
            return false;
        }
        return true;
    }

private slots:
    // FEW starts with no stock and SOAP with 40, which is why the first case can expect exact
    // figures for FEW.
    void initTestCase()
    {
        PosFixture::resetContext(&mainWindow);
        PosFixture::resetSettings();
        QVERIFY(PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data")));
        QVERIFY(PosFixture::addStock(PosFixture::stock("FEW", "Cup", 1, 4.0, 0, 0, 0.0)) > 0);
        QVERIFY(PosFixture::addStock(PosFixture::stock("SOAP", "Soap", 1, 2.0, 40, 0, 0.0)) > 0);
    }

    void init()
    {
        CAppContext::instance()->mainWindow = &mainWindow;
        mainWindow.calls.clear();
    }

    // Returning one FEW raises its stock from 0 to 1. Undoing that return must take the 1 out
    // again, which is impossible once the stock has been set to 0.
    void returnedLineWithoutStock()
    {
        auto screen = PosFixture::makeScreen({{"force_out_of_stock_item_sale", 0}});
        screen->findChild<QPushButton*>(QStringLiteral("checkReturnMode"))->setChecked(true);
        PosFixture::scan(screen.get(), QStringLiteral("FEW"));
        QCOMPARE(PosFixture::stockOf(QStringLiteral("FEW")), qMakePair(qint64(1), qint64(0)));
        // Sold meanwhile at another till.
        QVERIFY(exec(CDBManager::instance()->inventoryQuery(),
                     QStringLiteral("UPDATE tbl_10 SET QUANTITY = 0 WHERE BAR_CODE = 'FEW'")));
        const QList<QVariantList> before = lines(screen->transactionId);

        deleteFirstRow(screen.get());
        QCOMPARE(PosFixture::statusText(screen.get()),
                 QStringLiteral("Requested quantity is not available. There are 0 items, and 0 sub items in the stock."));
        QCOMPARE(lines(screen->transactionId), before);
        QCOMPARE(PosFixture::stockOf(QStringLiteral("FEW")), qMakePair(qint64(0), qint64(0)));
        // The screen's own state has to survive as well: the line keeps index 1, and the reversal
        // flags and the barcode box are back at rest.
        QCOMPARE(screen->itemIndexes, (std::vector<int>{1}));
        QVERIFY(!screen->reversalMode);
        QVERIFY(!screen->reversingReturnedLine);
        QVERIFY(PosFixture::text(screen.get(), QStringLiteral("lineEditBarCode")).isEmpty());
    }

    void stockUpdateFails()
    {
        auto screen = PosFixture::makeScreen();
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        const auto stock = PosFixture::stockOf(QStringLiteral("SOAP"));
        const QList<QVariantList> before = lines(screen->transactionId);
        QVERIFY(PosFixture::failStockUpdates(true));
        deleteFirstRow(screen.get());
        // Switched off before the comparisons, because a failing QCOMPARE leaves the function at
        // once and would pass the fault on to the next case.
        QVERIFY(PosFixture::failStockUpdates(false));
        QCOMPARE(PosFixture::statusText(screen.get()),
                 QStringLiteral("Error occurred while updating stock. Please check inventory database."));
        QCOMPARE(lines(screen->transactionId), before);
        QCOMPARE(PosFixture::stockOf(QStringLiteral("SOAP")), stock);
        QCOMPARE(screen->itemIndexes, (std::vector<int>{1}));

        // Once the stock can change again the delete goes through.
        deleteFirstRow(screen.get());
        QVERIFY(lines(screen->transactionId).isEmpty());
        // The stock was read after the scan, so it already lacks the sold piece: 39 read then
        // means 40 now.
        QCOMPARE(PosFixture::stockOf(QStringLiteral("SOAP")).first, stock.first + 1);
    }

    void lineDeleteFails()
    {
        auto screen = PosFixture::makeScreen();
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        const auto stock = PosFixture::stockOf(QStringLiteral("SOAP"));
        const QList<QVariantList> before = lines(screen->transactionId);
        // Only the delete of the line is blocked; the stock update in the other database can still
        // succeed, so it has to be undone separately.
        QVERIFY(exec(CDBManager::instance()->salesQuery(),
                     QStringLiteral("CREATE TRIGGER no_line_delete BEFORE DELETE ON tbl_22 "
                                    "BEGIN SELECT RAISE(ABORT, 'lines stay'); END")));
        deleteFirstRow(screen.get());
        QVERIFY(exec(CDBManager::instance()->salesQuery(), QStringLiteral("DROP TRIGGER no_line_delete")));
        QCOMPARE(PosFixture::statusText(screen.get()), QStringLiteral("Error occurred while deleting item"));
        QCOMPARE(lines(screen->transactionId), before);
        // The stock change was taken back.
        QCOMPARE(PosFixture::stockOf(QStringLiteral("SOAP")), stock);
        QCOMPARE(PosFixture::inventoryValue(QStringLiteral("SELECT COUNT(*) FROM tbl_pending_stock")).toInt(), 0);
    }
};

CORVALO_TEST_MAIN(TestReversalFailures)
#include "tst_reversal_failures.moc"
