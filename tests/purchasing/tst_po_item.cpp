/*
 * Drives the purchase order line dialog through its named child widgets, then checks the text it
 * shows and the rows it writes to tbl_15. Two orders, one with taxed lines and one without, are
 * made once and shared, so lines pile up from test to test and a check has to pick out its own
 * line or compare row counts. Update tests insert a line directly and hand it to the dialog as a
 * record. Settings and locale are put back before every test, so a test that needs other values
 * sets them before building the dialog.
 */
#include "AddEditPOItemDialog.h"
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "MessageCapture.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "PurchaseFixture.h"
#include "PurchaseItemsModel.h"
#include "PurchaseOrderStore.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLabel>
#include <QMetaObject>
#include <QTableView>
#include <QLineEdit>
#include <QLocale>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using PurchaseFixture::poChild;

// The line dialog: prices with and without tax, rounding, locale, product
// lookup, and updating a line. Every added or updated line stays in the kept
// inventory file.
class TestPoItem : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    qlonglong taxOrder = -1;
    qlonglong plainOrder = -1;

    static QString text(QObject* dialog, const char* name) { return poChild<QLineEdit>(dialog, name)->text(); }
    // setText skips any validator and emits textChanged but not textEdited. Text such as "abc"
    // therefore reaches the dialog's own checks, while code connected to textEdited would not run.
    static void type(QObject* dialog, const char* name, const QString& value)
    {
        poChild<QLineEdit>(dialog, name)->setText(value);
    }
    static QString status(QObject* dialog) { return poChild<QLabel>(dialog, "labelStatus")->text(); }

    // A row of the order dialog's item list.
    static QSqlRecord itemRecord(qlonglong orderId, qlonglong lineId)
    {
        // Runs the list's own query and searches column 0 for the line id, so setUpdateMode gets
        // the columns it expects. Without a match the result is an empty record.
        PurchaseItemsModel model(nullptr);
        QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
        query.prepare(PurchaseOrderStore::itemQuery(CAppContext::instance()->databaseType));
        query.addBindValue(orderId);
        query.exec();
        model.setQuery(query);
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.record(row).value(0).toLongLong() == lineId) {
                return model.record(row);
            }
        }
        return QSqlRecord();
    }

private slots:
    void initTestCase()
    {
        PurchaseFixture::clearArtifacts();
        // Qt Test skips the tests when this method fails, so none of them runs with an order id of
        // -1.
        QVERIFY(PurchaseFixture::setUp(&mainWindow, "item"));
        PurchaseFixture::Order order;
        // The order with disableTax set to 1 is the one whose lines the tests expect to carry tax;
        // the default order serves as the untaxed one.
        order.disableTax = 1;
        taxOrder = PurchaseFixture::addOrder(order);
        plainOrder = PurchaseFixture::addOrder(PurchaseFixture::Order());
    }

    void init()
    {
        // Runs before each test and each data row. The US English locale is assigned after the
        // reload, so the reload cannot replace it and the expected texts can use a decimal point.
        PosFixture::resetSettings();
        CAppContext::instance()->reloadLocale();
        *CAppContext::instance()->locale = QLocale(QLocale::English, QLocale::UnitedStates);
    }

    void cleanupTestCase() { PurchaseFixture::keepInventory(); }

    void prices_data()
    {
        QTest::addColumn<bool>("orderTax");
        QTest::addColumn<bool>("withTax");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("net");
        QTest::addColumn<QString>("gross");
        QTest::addColumn<QString>("lineTotal");
        QTest::addColumn<QString>("lineTax");
        QTest::addColumn<double>("stored");
        // P15 is taxed at 15 percent: 11.50 / 1.15 = 10.00 net, 4 x 10.00 = 40.00 line total and
        // 40.00 x 0.15 = 6.00 line tax. The stored price is the one with tax.
        QTest::newRow("with 11.50 x 4") << true << true << "11.50" << "4" << "10.00" << "11.50" << "40.00" << "6.00"
                                        << 11.5;
        QTest::newRow("without 10 x 4") << true << false << "10" << "4" << "10.00" << "11.50" << "40.00" << "6.00"
                                        << 11.5;
        // Without tax the stored price is the net price itself. The empty gross and tax values are
        // not compared, as both fields are hidden for this order.
        QTest::newRow("tax off 10 x 2") << false << false << "10" << "2" << "10.00" << "" << "20.00" << "" << 10.0;
    }

    void prices()
    {
        QFETCH(bool, orderTax);
        QFETCH(bool, withTax);
        QFETCH(QString, typed);
        QFETCH(QString, quantity);
        PosFixture::setSetting("apid_default_unit_price_with_tax", withTax);
        // The third argument is true for the untaxed order, so it has to agree with the order
        // chosen beside it.
        AddEditPOItemDialog dialog(&mainWindow, QString::number(orderTax ? taxOrder : plainOrder), !orderTax);
        poChild<QWidget>(&dialog, "groupStockReceiving")->hide();
        type(&dialog, "lineProductCode", "P15");
        QVERIFY(text(&dialog, "lineItemName").startsWith("Fifteen"));
        type(&dialog, withTax ? "lineUnitPriceWithTax" : "lineUnitPrice", typed);
        type(&dialog, "lineOrderQuantity", quantity);
        QTEST(text(&dialog, "lineUnitPrice"), "net");
        QTEST(text(&dialog, "lineLineTotal"), "lineTotal");
        if (orderTax) {
            QTEST(text(&dialog, "lineUnitPriceWithTax"), "gross");
            QTEST(text(&dialog, "lineLineTax"), "lineTax");
        } else {
            // The dialog has not been shown yet, so isVisible would be false for any child;
            // isHidden tells whether the field itself was hidden.
            QVERIFY(poChild<QLineEdit>(&dialog, "lineUnitPriceWithTax")->isHidden());
            QVERIFY(poChild<QLineEdit>(&dialog, "lineLineTax")->isHidden());
        }
        // The picture is taken before the click, since a successful add empties the form.
        if (QByteArray(QTest::currentDataTag()) == "with 11.50 x 4") {
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            Artifacts::saveScreenshot(&dialog, "add_item");
        }
        poChild<QPushButton>(&dialog, "pushButton")->click();
        QTRY_COMPARE(status(&dialog), QString("Item added to purchase order successfully."));
        QCOMPARE(text(&dialog, "lineProductCode"), QString());
        QCOMPARE(dialog.windowTitle(), QString("Add Purchase Order Item"));
        // Lines of earlier tests are still in the table, so the highest ID picks the one just
        // added. Columns come joined by '|': index 1 is UNIT_PRICE and index 3 is STOCK_ID, which
        // is -1 for a line added here.
        const QStringList last = PurchaseFixture::rows(
            "select QUANTITY, UNIT_PRICE, LINE_TOTAL, STOCK_ID from tbl_15 order by ID desc limit 1");
        QFETCH(double, stored);
        QCOMPARE(last.value(0).split('|').value(1).toDouble(), stored);
        QCOMPARE(last.value(0).split('|').value(3), QString("-1"));
    }

    void rounding_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("lineTax");
        // P10 is taxed at 10 percent, so 12.31 gives 1.231. Rounding up makes it 1.24, down 1.23,
        // and nearest also 1.23, so these numbers tell nearest from up but not from down.
        QTest::newRow("round_up") << "round_up" << "1.24";
        QTest::newRow("round_down") << "round_down" << "1.23";
        QTest::newRow("nearest") << "nearest" << "1.23";
    }

    // A line tax of 1.231 at two decimals.
    void rounding()
    {
        QFETCH(QString, mode);
        PosFixture::setSetting("tax_rounding_off", mode);
        PosFixture::setSetting("apid_default_unit_price_with_tax", false);
        AddEditPOItemDialog dialog(&mainWindow, QString::number(taxOrder), false);
        type(&dialog, "lineProductCode", "P10");
        // With a quantity of 1 the tax per unit equals the tax per line, so the result does not
        // depend on which of them is rounded.
        type(&dialog, "lineOrderQuantity", "1");
        type(&dialog, "lineUnitPrice", "12.31");
        QTEST(text(&dialog, "lineLineTax"), "lineTax");
    }

    void decimalComma()
    {
        PosFixture::setSetting("locale_lang_index", int(QLocale::German));
        // Replaces the US locale that init assigned, and does so before the dialog is built.
        CAppContext::instance()->reloadLocale();
        PosFixture::setSetting("apid_default_unit_price_with_tax", true);
        AddEditPOItemDialog dialog(&mainWindow, QString::number(taxOrder), false);
        type(&dialog, "lineProductCode", "P15");
        // Read with a decimal comma this is 11.5, so the net price is 11.5 / 1.15 = 10,00 and two
        // units make 20,00. The final check on the double shows that the comma was parsed and not
        // just echoed.
        type(&dialog, "lineUnitPriceWithTax", "11,50");
        type(&dialog, "lineOrderQuantity", "2");
        QCOMPARE(text(&dialog, "lineUnitPrice"), QString("10,00"));
        QCOMPARE(text(&dialog, "lineLineTotal"), QString("20,00"));
        QCOMPARE(dialog.unitPriceWithTax, 11.5);
    }

    void lookup_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("unknown") << "NOPE";
        // The text itself is A'B\C. Pasted into a statement, the quote would end the SQL string
        // literal, and some databases read the backslash as an escape.
        QTest::newRow("quote and backslash") << "A'B\\C";
    }

    // A code that matches no product is reported and refused, and reaches
    // the database only as a value.
    void lookup()
    {
        QFETCH(QString, code);
        // Created before the dialog, so that messages logged during the lookup are caught for the
        // loop at the end.
        MessageCapture capture;
        const int linesBefore = PurchaseFixture::rows("select ID from tbl_15").size();
        AddEditPOItemDialog dialog(&mainWindow, QString::number(taxOrder), false);
        type(&dialog, "lineProductCode", code);
        QTRY_COMPARE(status(&dialog), QString("No product found with code %1").arg(code));
        QCOMPARE(text(&dialog, "lineItemName"), QString());
        // A valid quantity rules out the other reason for refusal. The expected status differs
        // from the lookup message, so the wait cannot be met by the old text.
        type(&dialog, "lineOrderQuantity", "1");
        poChild<QPushButton>(&dialog, "pushButton")->click();
        QTRY_COMPARE(status(&dialog), QString("Please enter valid product code"));
        QCOMPARE(PurchaseFixture::rows("select ID from tbl_15").size(), linesBefore);
        for (const QString& message : capture.messages()) {
            QVERIFY2(!message.contains("Error") && !message.contains("syntax"), qPrintable(message));
        }
    }

    void updateRefusesABadQuantity()
    {
        const qlonglong line = PurchaseFixture::addLine(taxOrder, "P15", 3, 11.5, 30.0);
        AddEditPOItemDialog dialog(&mainWindow, QString::number(taxOrder), false);
        dialog.setUpdateMode(itemRecord(taxOrder, line));
        QCOMPARE(dialog.windowTitle(), QString("Update Purchase Order Item"));
        type(&dialog, "lineOrderQuantity", "abc");
        poChild<QPushButton>(&dialog, "pushUpdate")->click();
        QTRY_COMPARE(status(&dialog), QString("Please enter valid order quantity"));
        // Read from the database rather than the form, to show that the refused update left the
        // stored quantity alone.
        QCOMPARE(PurchaseFixture::value("select QUANTITY from tbl_15 where ID=?", {line}).toInt(), 3);
    }

    // Updating keeps the stock row that received the line.
    void updateKeepsTheStockLink()
    {
        // The last argument gives the line STOCK_ID X1, which would be lost if an update wrote the
        // -1 of a newly added line.
        const qlonglong line = PurchaseFixture::addLine(taxOrder, "P15", 3, 11.5, 30.0, "X1");
        AddEditPOItemDialog dialog(&mainWindow, QString::number(taxOrder), false);
        dialog.setUpdateMode(itemRecord(taxOrder, line));
        type(&dialog, "lineOrderQuantity", "5");
        poChild<QPushButton>(&dialog, "pushUpdate")->click();
        QTRY_COMPARE(status(&dialog), QString("Purchase item updated successfully."));
        QCOMPARE(PurchaseFixture::rows("select QUANTITY, STOCK_ID, EXPIRY_DATE from tbl_15 where ID=?", {line}),
                 QStringList{"5|X1|2025-06-30"});
    }

    void updateKeepsAnExactPrice_data()
    {
        QTest::addColumn<bool>("orderTax");
        QTest::newRow("tax on") << true;
        QTest::newRow("tax off") << false;
    }

    void updateKeepsAnExactPrice()
    {
        QFETCH(bool, orderTax);
        const qlonglong order = orderTax ? taxOrder : plainOrder;
        // The price has three decimals but the fields show two. With tax on, 1419.744 / 1.10 shows
        // as 1290.68, and times 1.10 that gives 1419.748; with tax off the field gives 1419.74. A
        // price rebuilt from the text would fail the check, so an update that leaves the price
        // alone has to keep the stored value.
        const qlonglong line = PurchaseFixture::addLine(order, "P10", 2, 1419.744, 2839.49);
        AddEditPOItemDialog dialog(&mainWindow, QString::number(order), !orderTax);
        dialog.setUpdateMode(itemRecord(order, line));
        type(&dialog, "lineOrderQuantity", "3");
        poChild<QPushButton>(&dialog, "pushUpdate")->click();
        QTRY_COMPARE(status(&dialog), QString("Purchase item updated successfully."));
        QCOMPARE(PurchaseFixture::value("select UNIT_PRICE from tbl_15 where ID=?", {line}).toDouble(), 1419.744);
        QCOMPARE(PurchaseFixture::value("select QUANTITY from tbl_15 where ID=?", {line}).toInt(), 3);
    }

    // The product found by the search line and by the product picker.
    void productPickers()
    {
        AddEditPOItemDialog dialog(&mainWindow, QString::number(taxOrder), false);
        auto* search = poChild<QComboBox>(&dialog, "comboBoxProducts");
        search->setEditText("Ten");
        QMetaObject::invokeMethod(&dialog, "on_comboBoxProducts_activated", Q_ARG(int, 0));
        QCOMPARE(text(&dialog, "lineProductCode"), QString("P10"));
        QCOMPARE(search->currentText(), QString());

        ModalAnswerer answerer;
        // Queued before the click, because a modal dialog keeps the click from returning until it
        // closes. The double click on the KG cell is left to close the picker; if no cell matches,
        // the window is closed here, so the test fails on a comparison instead of hanging.
        answerer.answerWith([](QWidget* w) {
            auto* view = poChild<QTableView>(w, "tableViewProducts");
            QAbstractItemModel* model = view->model();
            for (int row = 0; row < model->rowCount(); ++row) {
                for (int column = 0; column < model->columnCount(); ++column) {
                    if (model->index(row, column).data().toString() == "KG") {
                        emit view->doubleClicked(model->index(row, column));
                        return;
                    }
                }
            }
            w->close();
        });
        poChild<QPushButton>(&dialog, "pushSearchItem")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(text(&dialog, "lineProductCode"), QString("KG"));
        QCOMPARE(poChild<QLabel>(&dialog, "labelQuantityUnit")->text(), QString("Kg"));
    }

    void viewMode()
    {
        const qlonglong line = PurchaseFixture::addLine(taxOrder, "KG", 7, 3.45, 21.0);
        AddEditPOItemDialog dialog(&mainWindow, QString::number(taxOrder), false);
        dialog.setUpdateMode(itemRecord(taxOrder, line));
        poChild<QWidget>(&dialog, "groupStockReceiving")->hide();
        dialog.resize(900, 400);
        // View mode is laid over update mode: setUpdateMode has already filled the form from the
        // record, and this call then hides both buttons and disables the inputs.
        dialog.setViewMode();
        QCOMPARE(dialog.windowTitle(), QString("View Purchase Order Item"));
        QVERIFY(poChild<QPushButton>(&dialog, "pushUpdate")->isHidden());
        QVERIFY(poChild<QPushButton>(&dialog, "pushButton")->isHidden());
        for (const char* name : {"lineProductCode", "lineUnitPrice", "lineUnitPriceWithTax", "lineOrderQuantity"}) {
            QVERIFY2(!poChild<QLineEdit>(&dialog, name)->isEnabled(), name);
        }
        QCOMPARE(poChild<QLabel>(&dialog, "labelQuantityUnit")->text(), QString("Kg"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        Artifacts::saveScreenshot(&dialog, "view_item");
    }
};

CORVALO_TEST_MAIN(TestPoItem)
#include "tst_po_item.moc"
