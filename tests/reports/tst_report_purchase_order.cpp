/*
 * Drives the button that puts a low-stock list onto purchase order 12, then reads the order's
 * lines back from the inventory database to see what was stored. lowStockList() builds the loaded
 * viewer, the shared answerer replies to the dialogs that open, and orderLines() sums up tbl_15.
 * The cases share one database and run in declaration order: the empty-list case counts on the
 * three lines added before it, and the failure case deletes them first.
 */
#include "AddEditPurchaseOrder.h"
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "DialogRegistry.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "PurchaseOrderStore.h"
#include "RecordingMainWindow.h"
#include "ReportFixture.h"
#include "ReportType.h"
#include "ReportViewer.h"
#include "ReportsEntries.h"
#include "TestMain.h"
#include "ui_ReportViewer.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <memory>

// "Add To Purchase Order": every low-stock row in one transaction, or none;
// and the purchase-order dialog's stock-level check through the registered runner.
class TestReportPurchaseOrder : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    ModalAnswerer answerer;

    // Loads a viewer with the products below a stock level of 5. The order id is handed over
    // before loadReport(), so it is known when the list loads; "-1" stands for no order.
    std::unique_ptr<ReportViewer> lowStockList(const QString& orderId)
    {
        auto viewer = std::make_unique<ReportViewer>(&mainWindow);
        viewer->setPurchaseOrderId(orderId);
        viewer->reportTitle = QStringLiteral("STOCK LEVEL LESS THAN (5)");
        viewer->ui->labelHeading->setText(viewer->reportTitle);
        viewer->reportSql = PurchaseOrderStore::stockLevelQuery(5);
        viewer->financialReport = false;
        viewer->loadReport(false, false);
        return viewer;
    }

    // Gives the line count and summed quantity of order 12 as "count|sum", so three lines of
    // quantity 0 read "3|0". Without lines SUM is NULL, whose text is empty, and the result is
    // "0|", not "0|0".
    static QString orderLines()
    {
        const auto rows = PosFixture::inventoryRows("SELECT COUNT(*), SUM(QUANTITY) FROM tbl_15 WHERE PORDER_ID = 12");
        return rows.isEmpty() ? QString() : rows.first().value(0).toString() + "|" + rows.first().value(1).toString();
    }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        QVERIFY(ReportFixture::setUp(false, QStringLiteral("report_po"), &mainWindow));
    }

    // Runs after each case, so a failure noted while a dialog was being answered fails the case it
    // belongs to.
    void cleanup() { QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; "))); }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        // The copies kept by the cases are the ones to look at.
        ReportFixture::tearDown(false);
    }

    void addsEveryRow()
    {
        auto viewer = lowStockList("12");
        QVERIFY(!viewer->ui->pushAddToPurchaseOrder->isHidden());
        QVERIFY(viewer->ui->pushAddToPurchaseOrder->isEnabled());
        QCOMPARE(reportType, 0);
        viewer->show();
        QVERIFY(QTest::qWaitForWindowExposed(viewer.get()));
        Artifacts::saveScreenshot(viewer.get(), "low_stock_list");
        // Queued before the click, so the answer is waiting when the box opens.
        answerer.answerMessageBox(QMessageBox::Ok);
        viewer->ui->pushAddToPurchaseOrder->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Purchase Items"));
        QCOMPARE(answerer.last().text, QStringLiteral("Items added to purchase order."));
        QCOMPARE(orderLines(), QStringLiteral("3|0"));
        // The join carries the price check: a line is found here only if its UNIT_PRICE equals the
        // product's PURCHASE_PRICE. A line stored with another price would bring the count below
        // 3.
        const auto lines = PosFixture::inventoryRows(
            "SELECT l.UNIT_PRICE, i.PURCHASE_PRICE, l.BATCH_NUMBER, l.STORAGE_LOCATION, l.STOCK_ID, l.EXPIRY_DATE "
            "FROM tbl_15 l, tbl_10 i WHERE l.PORDER_ID = 12 AND i.PRODUCT_ID = l.PRODUCT_ID AND i.QUANTITY < 5 "
            "AND i.PURCHASE_PRICE = l.UNIT_PRICE");
        QCOMPARE(lines.size(), 3);
        for (const QVariantList& line : lines) {
            QCOMPARE(line.at(2).toString(), QStringLiteral("NOT SET"));
            QCOMPARE(line.at(3).toString(), QStringLiteral("NOT SET"));
            QCOMPARE(line.at(4).toString(), QStringLiteral("-1"));
            QCOMPARE(line.at(5).toString().left(10), QDate::currentDate().toString("yyyy-MM-dd"));
        }
    }

    // With no rows to add, the click must end in the error box and leave the three lines of
    // addsEveryRow() alone, so this case has to run after that one.
    void emptyListIsAnError()
    {
        auto viewer = std::make_unique<ReportViewer>(&mainWindow);
        viewer->setPurchaseOrderId("12");
        viewer->reportSql = PurchaseOrderStore::stockLevelQuery(-100);
        viewer->loadReport(false, false);
        answerer.answerMessageBox(QMessageBox::Ok);
        viewer->ui->pushAddToPurchaseOrder->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text, QStringLiteral("Error occurred while adding purchase items."));
        QCOMPARE(orderLines(), QStringLiteral("3|0"));
    }

    // Without an order the button stays in view but cannot be pressed.
    void noOrderDisablesTheButton()
    {
        auto viewer = lowStockList("-1");
        QVERIFY(!viewer->ui->pushAddToPurchaseOrder->isHidden());
        QVERIFY(!viewer->ui->pushAddToPurchaseOrder->isEnabled());
    }

    void stockLevelCheckOpensTheViewer()
    {
        registerReportsEntries();
        QVERIFY(DialogRegistry::instance().isRegistered("stock_level_report"));
        QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
        QVERIFY(query.exec("SELECT * FROM tbl_14 WHERE ID = 12"));
        QVERIFY(query.next());
        QSqlRecord record = query.record();
        AddEditPurchaseOrder dialog(&mainWindow, &record);
        auto* check = dialog.findChild<QPushButton*>("pushButton");
        QVERIFY(check && check->isEnabled());
        // Two answers are queued in the order the dialogs appear: first the prompt for the level,
        // then the viewer.
        answerer.answerWith([](QWidget* prompt) {
            prompt->findChild<QLineEdit*>("lineEditValue")->setText("5");
            prompt->findChild<QPushButton*>("pushButton")->click();
        });
        // Filled by the answer below and compared after it. A QVERIFY in a lambda leaves just the
        // lambda, so these starting values make the comparisons fail if the answer stops early.
        QString heading;
        int rows = -1;
        bool addEnabled = false;
        answerer.answerWith([&](QWidget* widget) {
            auto* viewer = qobject_cast<ReportViewer*>(widget);
            QVERIFY(viewer);
            heading = viewer->ui->labelHeading->text();
            rows = viewer->resultsModel->rowCount();
            addEnabled = viewer->ui->pushAddToPurchaseOrder->isVisibleTo(viewer)
                         && viewer->ui->pushAddToPurchaseOrder->isEnabled();
            QCOMPARE(viewer->parentWidget(), static_cast<QWidget*>(&mainWindow));
            Artifacts::saveScreenshot(viewer, "stock_level_report");
            viewer->reject();
        });
        check->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(heading, QStringLiteral("STOCK LEVEL LESS THAN (5)"));
        QCOMPARE(rows, 3);
        QVERIFY(addEnabled);
        DialogRegistry::instance().unregisterRunner("stock_level_report");
    }

    // The third insert fails: nothing of the list stays, and the user is told.
    void failureAddsNothing()
    {
        // The file with the added lines stays as it is; the failure starts from an empty order.
        QVERIFY(ReportFixture::keepInventory("inventory.corvalodb"));
        // The order must be empty for the trigger's count to work out: the first insert sees 0
        // lines, the second 1, the third 2 and is refused. With the old lines in place the first
        // insert would already fail, and nothing would have to be undone.
        QVERIFY(ReportFixture::inventoryExec("DELETE FROM tbl_15 WHERE PORDER_ID = 12"));
        QVERIFY(ReportFixture::inventoryExec(
            "CREATE TRIGGER refuse_third_line BEFORE INSERT ON tbl_15 "
            "WHEN (SELECT COUNT(*) FROM tbl_15 WHERE PORDER_ID = NEW.PORDER_ID) >= 2 "
            "BEGIN SELECT RAISE(ABORT, 'third line refused'); END"));
        auto viewer = lowStockList("12");
        // With fewer than three rows the trigger would not fire.
        QCOMPARE(viewer->resultsModel->rowCount(), 3);
        answerer.answerMessageBox(QMessageBox::Ok);
        viewer->ui->pushAddToPurchaseOrder->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Error"));
        QCOMPARE(answerer.last().text, QStringLiteral("Error occurred while adding purchase items."));
        // Had the first two inserts stayed, this would read "2|0".
        QCOMPARE(orderLines(), QStringLiteral("0|"));
        // Dropped before the copy is kept, so the kept inventory does not carry the trigger.
        QVERIFY(ReportFixture::inventoryExec("DROP TRIGGER refuse_third_line"));
        QVERIFY(ReportFixture::keepInventory("inventory_failed.corvalodb"));
    }
};

// The class is declared in a .cpp file, so its moc output has to be included after it.
CORVALO_TEST_MAIN(TestReportPurchaseOrder)
#include "tst_report_purchase_order.moc"
