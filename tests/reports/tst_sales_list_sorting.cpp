/*
 * Checks the order of rows in the sales table and its lines, and when the page lets the user sort.
 * The first test uses the fixture's eight sales; the network test replaces them with generated
 * ones, 999 and then 1000, to stand on both sides of the limit. Order is judged by reading the ID
 * column from the view after a sort.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "MysqlTestServer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "SalesListFixture.h"
#include "SalesManagement.h"
#include "TestMain.h"
#include "ui_SalesManagement.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QVariantList>

static const bool onServer = MysqlTestServer::selected();

// Sorting of the sales list: always on in single-user mode; in network mode
// a list of 1000 sales or more starts unsorted and offers the sorting box.
class TestSalesListSorting : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;

    // Replaces every sale by `count` sales written in one statement, IDs from 1.
    static bool replaceSales(int count)
    {
        // Lines in tbl_22 point to their sale by TRANSACTION_ID, so tbl_21 is emptied last. The
        // first failing statement stops the chain, and the tables after it keep their rows.
        if (!SalesListFixture::salesExec("DELETE FROM tbl_23") || !SalesListFixture::salesExec("DELETE FROM tbl_22")
            || !SalesListFixture::salesExec("DELETE FROM tbl_21")) {
            return false;
        }
        QStringList rows;
        for (int id = 1; id <= count; ++id) {
            // Names run against the IDs: with count 1000, ID 1 becomes "Customer 0999" and ID 1000
            // "Customer 0000". Sorting by customer therefore puts the highest ID first. The
            // padding to four digits makes text order equal number order.
            rows << QStringLiteral("(%1, 'admin', 'Customer %2', '2024-03-05 10:00:00', %3, 0, 0, 0, 0, 2, "
                                   "'2024-03-05 10:00:00')")
                        .arg(id)
                        .arg(count - id, 4, 10, QLatin1Char('0'))
                        .arg(id % 17);
        }
        // `count` must be at least 1, since an empty row list would leave VALUES with nothing
        // after it.
        return SalesListFixture::salesExec("INSERT INTO tbl_21 (ID, USER_ID, CUSTOMER, TIME_STAMP, GRAND_TOTAL, PAID, "
                                           "AMOUNT_DUE, TOTAL_TAX, INVOICE_MODE, STATUS, LAST_MODIFIED) VALUES "
                                           + rows.join(", "));
    }

    static QList<qlonglong> idsInViewOrder(QTableView* view)
    {
        QList<qlonglong> ids;
        for (const QString& id : SalesListFixture::column(view, 0)) {
            ids << id.toLongLong();
        }
        return ids;
    }

    // Equal neighbours pass, and so does an empty list. Callers should check the size as well, as
    // networkLimit() does.
    static bool ascending(const QList<qlonglong>& ids)
    {
        for (int i = 1; i < ids.size(); ++i) {
            if (ids[i - 1] > ids[i]) {
                return false;
            }
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        if (onServer) {
            CORVALO_REQUIRE_MYSQL();
        }
        QVERIFY(SalesListFixture::setUp(onServer, QStringLiteral("corvalo_salessort"), &mainWindow));
    }

    void cleanupTestCase() { SalesListFixture::tearDown(); }

    // Money sorts as numbers in the sales table, the lines' money as its text.
    void sortKeys()
    {
        SalesManagement page(nullptr, false, false, 0);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTableView* sales = page.ui->tableViewSales;
        QVERIFY(page.ui->checkEnableSorting->isHidden());
        QVERIFY(sales->isSortingEnabled());
        QCOMPARE(idsInViewOrder(sales), SalesListFixture::allSales());
        // With sorting enabled, moving the indicator is enough to sort the rows; column 4 is the
        // total.
        sales->horizontalHeader()->setSortIndicator(4, Qt::AscendingOrder);
        QCOMPARE(idsInViewOrder(sales), (QList<qlonglong>{6, 8, 5, 1, 2, 3, 4, 7}));

        // Rows have moved, so the row of sale 3 is looked up in the current order: position 5
        // here, not 2.
        SalesListFixture::clickRow(sales, idsInViewOrder(sales).indexOf(3));
        QCOMPARE(page.selectedSaleId(), QStringLiteral("3"));
        QTableView* lines = page.ui->tableViewDetails;
        QVERIFY(lines->isSortingEnabled());
        lines->horizontalHeader()->setSortIndicator(9, Qt::AscendingOrder);
        // Text order puts "3,750.00" before "9.00" because 3 precedes 9; as numbers they would be
        // the other way round.
        QCOMPARE(SalesListFixture::column(lines, 9), (QStringList{"-2.50", "3,750.00", "9.00"}));
    }

    // Network mode: 999 sales sort; 1000 start unsorted until the box is checked.
    void networkLimit()
    {
        if (!onServer) {
            QSKIP("single-user mode always sorts");
        }
        QVERIFY(replaceSales(999));
        {
            // The block destroys this page before the sales are replaced beneath it.
            SalesManagement page(nullptr, false, false, 0);
            QVERIFY(page.ui->checkEnableSorting->isHidden());
            QVERIFY(page.ui->tableViewSales->isSortingEnabled());
            page.ui->tableViewSales->horizontalHeader()->setSortIndicator(2, Qt::AscendingOrder);
            QCOMPARE(idsInViewOrder(page.ui->tableViewSales).first(), 999LL);
        }
        QVERIFY(replaceSales(1000));
        SalesManagement page(nullptr, false, false, 0);
        QTableView* sales = page.ui->tableViewSales;
        QVERIFY(!page.ui->checkEnableSorting->isHidden());
        QVERIFY(!page.ui->checkEnableSorting->isChecked());
        QVERIFY(!sales->isSortingEnabled());
        QCOMPARE(sales->model()->rowCount(), 1000);
        // The view's sorting is off, so the model is sorted directly. This moves ID 1000 to the
        // top, so the ascending order checked later can only come from ticking the box.
        sales->model()->sort(2, Qt::AscendingOrder);
        QCOMPARE(idsInViewOrder(sales).first(), 1000LL);
        page.ui->checkEnableSorting->setChecked(true);
        QVERIFY(sales->isSortingEnabled());
        const QList<qlonglong> ids = idsInViewOrder(sales);
        QCOMPARE(ids.size(), 1000);
        QVERIFY(ascending(ids));
        QCOMPARE(ids.first(), 1LL);
    }
};

CORVALO_TEST_MAIN(TestSalesListSorting)
#include "tst_sales_list_sorting.moc"
