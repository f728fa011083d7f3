/*
 * Checks the money fields of the purchase order dialog against fixed figures and against the rows
 * of the order and its lines. Orders are put into the database directly, opened through their
 * record, changed through the dialog's widgets and read back as text with the columns joined by
 * bars. The order of the tests matters: the first ones share one inventory, which switchOnAndOff()
 * keeps before the two failing tests set up their own. Those two block updates of the line table
 * to see that nothing is left half switched.
 */
#include "AddEditPurchaseOrder.h"
#include "Artifacts.h"
#include "MysqlTestServer.h"
#include "PosFixture.h"
#include "PurchaseFixture.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

using PurchaseFixture::poChild;

// Totals of an order, its tax switch (all lines or none) and the payment
// status. The kept inventory file holds one order per totals case. The
// "_mysql" run switches the tax on MariaDB.
class TestPoTotals : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;

    static QString text(QObject* dialog, const char* name) { return poChild<QLineEdit>(dialog, name)->text(); }

    // An order with one line of the product P15 (rate 15).
    static qlonglong orderWithLine(int disableTax, qlonglong quantity, double unitPrice, double lineTotal)
    {
        PurchaseFixture::Order order;
        // The name reads the wrong way round: 1 means that tax is charged, 0 that it is not. The
        // index of the tax box uses the same numbers.
        order.disableTax = disableTax;
        const qlonglong id = PurchaseFixture::addOrder(order);
        PurchaseFixture::addLine(id, "P15", quantity, unitPrice, lineTotal);
        return id;
    }

    static QStringList orderRow(qlonglong id)
    {
        // One string for the order, for example "1|20.0|3.0|23.0": tax charged, 20 net, 3 tax, 23
        // in all.
        return PurchaseFixture::rows("select DISABLE_TAX, SUB_TOTAL, SALES_TAX, TOTAL from tbl_14 where ID=?", {id});
    }
    static QStringList lineRows(qlonglong id)
    {
        return PurchaseFixture::rows("select UNIT_PRICE, LINE_TOTAL from tbl_15 where PORDER_ID=? order by ID", {id});
    }

private slots:
    void initTestCase()
    {
        PurchaseFixture::clearArtifacts();
        if (PurchaseFixture::mysqlRun()) {
            CORVALO_REQUIRE_MYSQL();
        }
        QVERIFY(PurchaseFixture::setUp(&mainWindow, "totals"));
    }

    void totals_data()
    {
        QTest::addColumn<int>("disableTax");
        QTest::addColumn<double>("unitPrice");
        QTest::addColumn<QString>("subTotal");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("stored");
        // With tax on, the unit price includes it: 2 x 11.5 = 23.00, and 23.00 / 1.15 = 20.00 net,
        // which leaves 3.00 tax.
        QTest::newRow("tax on") << 1 << 11.5 << "20.00" << "3.00" << "23.00" << "1|20.0|3.0|23.0";
        // With tax off, the unit price is the net price: 2 x 10.0 = 20.00 and nothing is added.
        QTest::newRow("tax off") << 0 << 10.0 << "20.00" << "0.00" << "20.00" << "0|20.0|0.0|20.0";
    }

    // Two units at the stored unit price.
    void totals()
    {
        QFETCH(int, disableTax);
        QFETCH(double, unitPrice);
        const qlonglong id = orderWithLine(disableTax, 2, unitPrice, 20.0);
        QSqlRecord record = PurchaseFixture::orderRecord(id);
        {
            // The inner block destroys the dialog before the row is read, so the check sees what
            // was stored and not what was shown.
            AddEditPurchaseOrder dialog(&mainWindow, &record);
            dialog.updateTotals();
            QTEST(text(&dialog, "lineSubTotal"), "subTotal");
            QTEST(text(&dialog, "lineTax"), "tax");
            QTEST(text(&dialog, "lineTotal"), "total");
            // isHidden() tells whether the field itself was hidden. isVisible() would be false for
            // both rows, because this dialog is never shown.
            QCOMPARE(poChild<QLineEdit>(&dialog, "lineTax")->isHidden(), disableTax == 0);
            dialog.on_pushSave_clicked();
        }
        QFETCH(QString, stored);
        QCOMPARE(orderRow(id), QStringList{stored});
    }

    void switchOn_data()
    {
        QTest::addColumn<bool>("untaxedLine");
        QTest::addColumn<QStringList>("totals");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QStringList>("lines");
        // 4 x 10.0 = 40.00 net, 15 percent of it is 6.00. The unit price grows to 11.5 while the
        // line total stays at the net 40.0.
        QTest::newRow("taxed line") << false << QStringList{"40.00", "6.00", "46.00"}
                                    << QStringList{"1|40.0|6.0|46.0"} << QStringList{"11.5|40.0"};
        // A line at rate 0 keeps its prices: the server counts it as unchanged.
        QTest::newRow("with a line at rate 0") << true << QStringList{"50.00", "6.00", "56.00"}
                                               << QStringList{"1|50.0|6.0|56.0"}
                                               << QStringList{"11.5|40.0", "5.0|10.0"};
    }

    void switchOn()
    {
        QFETCH(bool, untaxedLine);
        QFETCH(QStringList, totals);
        const qlonglong id = orderWithLine(0, 4, 10.0, 40.0);
        if (untaxedLine) {
            // The product is added only when the inventory lacks it, as the data rows all work on
            // the same one.
            if (PurchaseFixture::value("select COUNT(*) from tbl_3 where PRODUCT_CODE='P0'").toInt() == 0) {
                QVERIFY(PosFixture::addStock(PosFixture::stock("Z1", "Untaxed", 1, 8.0, 5), "P0") > 0);
            }
            // Adds 2 x 5.0 = 10.00 to the sub total and nothing to the tax, hence 50.00, 6.00 and
            // 56.00.
            QVERIFY(PurchaseFixture::addLine(id, "P0", 2, 5.0, 10.0) > 0);
        }
        QSqlRecord record = PurchaseFixture::orderRecord(id);
        {
            AddEditPurchaseOrder dialog(&mainWindow, &record);
            // The change of index alone writes the order and its lines; no save is pressed before
            // the rows are compared.
            poChild<QComboBox>(&dialog, "comboBoxTaxStatus")->setCurrentIndex(1);
            // A refused switch puts the box back, so an index that stays at 1 means the switch
            // went through.
            QCOMPARE(poChild<QComboBox>(&dialog, "comboBoxTaxStatus")->currentIndex(), 1);
            QCOMPARE(text(&dialog, "lineSubTotal"), totals.at(0));
            QCOMPARE(text(&dialog, "lineTax"), totals.at(1));
            QCOMPARE(text(&dialog, "lineTotal"), totals.at(2));
            QVERIFY(!poChild<QLineEdit>(&dialog, "lineTax")->isHidden());
            // The heading of the price column follows the switch, along with the prices in it.
            QCOMPARE(poChild<QTableView>(&dialog, "tableView")->model()->headerData(6, Qt::Horizontal).toString(),
                     QString("Unit Price with Sales Tax"));
            QCOMPARE(poChild<QTableView>(&dialog, "tableView")->model()->index(0, 6).data().toString(),
                     QString("11.50"));
        }
        QTEST(orderRow(id), "order");
        QTEST(lineRows(id), "lines");
    }

    void switchOnAndOff()
    {
        const qlonglong id = orderWithLine(0, 4, 10.0, 40.0);
        QSqlRecord record = PurchaseFixture::orderRecord(id);
        {
            AddEditPurchaseOrder dialog(&mainWindow, &record);
            auto* tax = poChild<QComboBox>(&dialog, "comboBoxTaxStatus");
            tax->setCurrentIndex(1);
            // The way back must undo the first step exactly: 10.0 becomes 11.5, and 11.5 / 1.15 is
            // 10.0 again.
            tax->setCurrentIndex(0);
            QCOMPARE(text(&dialog, "lineSubTotal"), QString("40.00"));
            // Switching off writes a plain 0 here, whereas updateTotals() gives 0.00 for an
            // untaxed order.
            QCOMPARE(text(&dialog, "lineTax"), QString("0"));
            QCOMPARE(text(&dialog, "lineTotal"), QString("40.00"));
            QVERIFY(poChild<QLineEdit>(&dialog, "lineTax")->isHidden());
        }
        QCOMPARE(orderRow(id), QStringList{"0|40.0|0.0|40.0"});
        QCOMPARE(lineRows(id), QStringList{"10.0|40.0"});
        // Has to happen here, while the shared inventory is still the current one; the next test
        // sets up another.
        PurchaseFixture::keepInventory();
    }

    // A switch that cannot write every line writes none.
    void failingSwitch()
    {
        QVERIFY(PurchaseFixture::setUp(&mainWindow, "totals_failing"));
        PurchaseFixture::Order order;
        const qlonglong id = PurchaseFixture::addOrder(order);
        PurchaseFixture::addLine(id, "P15", 4, 10.0, 40.0);
        PurchaseFixture::addLine(id, "P10", 1, 5.0, 5.0);
        QSqlRecord record = PurchaseFixture::orderRecord(id);
        AddEditPurchaseOrder dialog(&mainWindow, &record);
        QVERIFY(PurchaseFixture::showWhole(&dialog));
        dialog.updateTotals();
        // Only the line table is blocked. The order row must still keep its old tax flag, which
        // shows that both tables are written together or not at all.
        QVERIFY(PurchaseFixture::failUpdates("tbl_15", true));
        auto* tax = poChild<QComboBox>(&dialog, "comboBoxTaxStatus");
        tax->setCurrentIndex(1);
        QCOMPARE(tax->currentIndex(), 0);
        // The comparison is retried for a while, so the message may also arrive through the event
        // loop.
        QTRY_COMPARE(poChild<QLabel>(&dialog, "labelStatus")->text(),
                     QString("Error occurred while saving purchase order."));
        QVERIFY(poChild<QLineEdit>(&dialog, "lineTax")->isHidden());
        // The untaxed sum of both lines, 40.0 + 5.0, is still on screen.
        QCOMPARE(text(&dialog, "lineTotal"), QString("45.00"));
        QCOMPARE(PurchaseFixture::rows("select DISABLE_TAX from tbl_14 where ID=?", {id}), QStringList{"0"});
        // The outer parentheses keep the comma inside the braces from separating macro arguments.
        QCOMPARE(lineRows(id), (QStringList{"10.0|40.0", "5.0|5.0"}));
        QCOMPARE(poChild<QTableView>(&dialog, "tableView")->model()->rowCount(), 2);
        QVERIFY(PurchaseFixture::failUpdates("tbl_15", false));
    }

    // A failed switch from tax on to tax off shows the stored tax again, so
    // the next save keeps it.
    void failingSwitchOff()
    {
        QVERIFY(PurchaseFixture::setUp(&mainWindow, "totals_failing_off"));
        // The line total is 23.0 here, while totals() stores 20.0 for the same quantity and price.
        // Both give 20.00 net, so the totals come from quantity and unit price.
        const qlonglong id = orderWithLine(1, 2, 11.5, 23.0);
        QSqlRecord record = PurchaseFixture::orderRecord(id);
        AddEditPurchaseOrder dialog(&mainWindow, &record);
        QVERIFY(PurchaseFixture::showWhole(&dialog));
        dialog.updateTotals();
        QCOMPARE(text(&dialog, "lineTax"), QString("3.00"));
        QVERIFY(PurchaseFixture::failUpdates("tbl_15", true));
        auto* tax = poChild<QComboBox>(&dialog, "comboBoxTaxStatus");
        tax->setCurrentIndex(0);
        // Lifted before the checks and above all before the save below, which is expected to
        // succeed.
        QVERIFY(PurchaseFixture::failUpdates("tbl_15", false));
        QCOMPARE(tax->currentIndex(), 1);
        QTRY_COMPARE(poChild<QLabel>(&dialog, "labelStatus")->text(),
                     QString("Error occurred while saving purchase order."));
        QCOMPARE(text(&dialog, "lineTax"), QString("3.00"));
        QVERIFY(!poChild<QLineEdit>(&dialog, "lineTax")->isHidden());
        // Saves from the fields as the failed switch left them; had the tax field stayed at zero,
        // this would store the loss.
        poChild<QPushButton>(&dialog, "pushSave")->click();
        QCOMPARE(orderRow(id), QStringList{"1|20.0|3.0|23.0"});
    }

    void paymentStatus_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("due");
        QTest::newRow("nothing paid") << "100.00" << "0.00" << "NOT PAID" << "100.00";
        QTest::newRow("part") << "100.00" << "40" << "PARTIALLY PAID" << "60.00";
        QTest::newRow("all") << "100.00" << "100" << "PAID" << "0.00";
        // The amount due is the total less the paid amount, so 100 - 120 gives -20.00, and an
        // overpaid order still counts as paid.
        QTest::newRow("more") << "100.00" << "120" << "PAID" << "-20.00";
        // Nothing is paid, but nothing is owed either: a covered total takes precedence over a
        // paid amount of zero.
        QTest::newRow("empty order") << "0.00" << "0.00" << "PAID" << "0.00";
    }

    void paymentStatus()
    {
        QFETCH(QString, total);
        QFETCH(QString, paid);
        AddEditPurchaseOrder dialog(&mainWindow, nullptr);
        // Setting a text from code emits textChanged but not textEdited, so status and amount due
        // must follow without any typing.
        poChild<QLineEdit>(&dialog, "lineTotal")->setText(total);
        poChild<QLineEdit>(&dialog, "line_paid_amount")->setText(paid);
        QTEST(poChild<QComboBox>(&dialog, "comboPaymentStatus")->currentText(), "status");
        QTEST(text(&dialog, "lineDue"), "due");
    }
};

CORVALO_TEST_MAIN(TestPoTotals)
#include "tst_po_totals.moc"
