/*
 * Checks receiving one purchase-order line into stock through AddEditPOItemDialog. initTestCase
 * stores one order with one line of 10 pieces, and the tests share it: receiveDialog loads that
 * line afresh, the test fills in the fields, queues the answer to the question and presses
 * pushUpdateStock. The result is read from the status label and from tbl_10 and tbl_15.
 * Declaration order matters, since refusals and zeroSalePrice must leave the received quantity at
 * 0 for receiveTwice, which brings it to 10.
 */
#include "AddEditPOItemDialog.h"
#include "ui_AddEditPOItemDialog.h"
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "PosFixture.h"
#include "PurchaseFixture.h"
#include "PurchaseItemsModel.h"
#include "PurchaseOrderStore.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"

#include <QCheckBox>
#include <QDebug>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariant>

#include <memory>

// Receiving a purchase-order line into stock: one transaction written only
// after Yes, into a new row with a typed or generated code or into an
// existing row, with the refusals and failures that write nothing.
class TestPoReceive : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;
    RecordingMainWindow window;
    // The one order and line that the tests share; the quantity received on the line carries over
    // from one test to the next.
    qlonglong orderId = 0;
    qlonglong lineId = 0;

    // Reads the line through the application's own query and model, so that the dialog gets a
    // record with the fields it expects. The line id is in column 0. A line that is not found, or
    // a query that fails, gives an empty record.
    static QSqlRecord itemRecord(qlonglong order, qlonglong line)
    {
        PurchaseItemsModel model(nullptr);
        QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
        query.prepare(PurchaseOrderStore::itemQuery(CAppContext::instance()->databaseType));
        query.addBindValue(order);
        query.exec();
        model.setQuery(query);
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.record(row).value(0).toLongLong() == line) {
                return model.record(row);
            }
        }
        return QSqlRecord();
    }

    // The record is read from the database on each call, so a new dialog starts from what the
    // previous one stored. The vendor is set by hand, and receiveTwice later expects this 7 in the
    // new stock row.
    std::unique_ptr<AddEditPOItemDialog> receiveDialog()
    {
        auto dialog = std::make_unique<AddEditPOItemDialog>(&window, QString::number(orderId), false);
        dialog->setUpdateMode(itemRecord(orderId, lineId));
        dialog->setReceiveMode();
        dialog->vendorId = QStringLiteral("7");
        dialog->show();
        return dialog;
    }

    // A new stock row: the typed code, or a generated one when `code` is empty.
    static void chooseNewRow(AddEditPOItemDialog& dialog, const QString& code)
    {
        dialog.ui->checkCreateNewStock->setChecked(true);
        dialog.ui->checkAutoGenerateNewStockCode->setChecked(code.isEmpty());
        dialog.ui->lineRSNewStockCode->setText(code);
    }

    // Logs the statement with the database's error and returns false, so that the caller's QVERIFY
    // stops the test with the cause in the log.
    static bool run(const QString& sql)
    {
        QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
        if (!query.exec(sql)) {
            qWarning() << sql << query.lastError().text();
            return false;
        }
        return true;
    }

    static QString status(AddEditPOItemDialog& dialog) { return dialog.ui->labelStatus->text(); }

    // Has no WHERE clause, so it relies on the table holding just the line from initTestCase.
    static QString received() { return PurchaseFixture::value("SELECT RECEIVED_QUANTITY FROM tbl_15").toString(); }

private slots:
    void initTestCase()
    {
        PurchaseFixture::clearArtifacts();
        if (PurchaseFixture::mysqlRun()) {
            CORVALO_REQUIRE_MYSQL();
        }
        QVERIFY(PurchaseFixture::setUp(&window, QStringLiteral("po_receive")));
        // Removes the fixture's own X1, so that the code is free for the new rows that the tests
        // ask for.
        QVERIFY(run("DELETE FROM tbl_10 WHERE BAR_CODE = 'X1'"));
        PurchaseFixture::Order order;
        order.vendorId = 7;
        order.status = 1;
        // 10 pieces at 1234567.89 make 12345678.9. Written with the usual six significant digits,
        // the price would become 1.23457e+06 and lose its cents; receiveTwice checks that it
        // arrives in stock whole.
        order.subTotal = 12345678.9;
        order.total = 12345678.9;
        orderId = PurchaseFixture::addOrder(order);
        lineId = PurchaseFixture::addLine(orderId, "P15", 10, 1234567.89, 12345678.9);
        QVERIFY(orderId > 0 && lineId > 0);
    }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        PurchaseFixture::keepRows(QStringLiteral("tbl_10.tsv"),
                                  QStringLiteral("SELECT BAR_CODE, QUANTITY, VENDOR_ID FROM tbl_10 ORDER BY ID"));
        PurchaseFixture::keepInventory();
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }

    void refusals()
    {
        auto dialog = receiveDialog();
        Artifacts::saveScreenshot(dialog.get(), "receive");
        chooseNewRow(*dialog, "X1");
        // A valid quantity, so that the discount is what gets refused. 150 and -1 lie on either
        // side of the range, and no answer is queued for them because the refusal appears in the
        // label, not in a box.
        dialog->ui->lineRSReceivedQty->setText("4");
        dialog->ui->lineRSDiscount->setText("150");
        dialog->ui->pushUpdateStock->click();
        QCOMPARE(status(*dialog), QStringLiteral("Discount is invalid. Please enter numeric value 0 to 99.99"));
        dialog->ui->lineRSDiscount->setText("-1");
        dialog->ui->pushUpdateStock->click();
        QCOMPARE(status(*dialog), QStringLiteral("Discount is invalid. Please enter numeric value 0 to 99.99"));
        // The upper limit itself is allowed: the next click gets as far as the question.
        dialog->ui->lineRSDiscount->setText("99.99");

        // No writes nothing.
        answerer.answerMessageBox(QMessageBox::No);
        dialog->ui->pushUpdateStock->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Stock Update"));
        QCOMPARE(received(), QStringLiteral("0"));
        QCOMPARE(PurchaseFixture::value("SELECT COUNT(*) FROM tbl_10 WHERE BAR_CODE = 'X1'").toInt(), 0);

        // Storage locations need the categories module.
        PosFixture::loginWithModules({4});
        // The user logged in here has module 4 alone, so the button brings up the permission
        // message instead of the locations.
        answerer.answerMessageBox(QMessageBox::Ok);
        dialog->ui->push_manage_locations->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Module Permission"));
        // Back to the administrator, so that the steps and tests after this one are not held up by
        // missing modules.
        PosFixture::loginAdministrator();

        // A failing stock insert leaves the line as it was.
        QVERIFY(PurchaseFixture::failInserts("tbl_10", true));
        // The dialog still holds the valid input from above, so Yes leads straight to the blocked
        // insert.
        answerer.answerMessageBox(QMessageBox::Yes);
        dialog->ui->pushUpdateStock->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(status(*dialog), QStringLiteral("Error occurred while updating the stock."));
        // Stock and line are written in one transaction, so the line may not count 4 pieces that
        // never reached the stock.
        QCOMPARE(received(), QStringLiteral("0"));
        // Switched off again, since receiveTwice and generatedCode have to insert stock rows.
        QVERIFY(PurchaseFixture::failInserts("tbl_10", false));
    }

    // A new stock row at sale price 0 is asked about with the price named;
    // No stores nothing.
    void zeroSalePrice_data()
    {
        QTest::addColumn<QString>("price"); // empty: the remembered "Add to existing" choice turned off
        QTest::addColumn<bool>("zeroNamed");
        QTest::newRow("new row at 0") << "0" << true;
        QTest::newRow("new row priced") << "12.5" << false;
        QTest::newRow("existing-stock choice turned off") << QString() << true;
    }

    void zeroSalePrice()
    {
        QFETCH(QString, price);
        QFETCH(bool, zeroNamed);
        const QStringList stockBefore = PurchaseFixture::rows("SELECT BAR_CODE, QUANTITY FROM tbl_10 ORDER BY ID");
        auto dialog = receiveDialog();
        // isNull() tells the row built with QString() from those with a text. It ticks and unticks
        // the existing-stock choice and enters no new code or price, and the question must still
        // name the price of 0.
        if (price.isNull()) {
            dialog->ui->checkAddToExistingStock->setChecked(true);
            dialog->ui->checkAddToExistingStock->setChecked(false);
        } else {
            chooseNewRow(*dialog, "Z9");
            dialog->ui->radioSalePriceWithoutTax->setChecked(true);
            dialog->ui->lineSalePrice->setText(price);
        }
        dialog->ui->lineRSReceivedQty->setText("3");
        answerer.answerMessageBox(QMessageBox::No);
        // The answer is No each time, so the rows can use the same code Z9 one after another.
        dialog->ui->pushUpdateStock->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Stock Update"));
        QCOMPARE(answerer.last().text,
                 zeroNamed ? QStringLiteral("Stock will be adjusted according to details provided. The new stock will "
                                            "have the sale price 0.00: it will sell the item for nothing. Do you want "
                                            "to proceed")
                           : QStringLiteral("Stock will be adjusted according to details provided. Do you want to proceed"));
        QCOMPARE(received(), QStringLiteral("0"));
        // The complete stock list is compared, so a row added under some other code would show as
        // well.
        QCOMPARE(PurchaseFixture::rows("SELECT BAR_CODE, QUANTITY FROM tbl_10 ORDER BY ID"), stockBefore);
    }

    void receiveTwice()
    {
        const QStringList orderBefore = PurchaseFixture::rows("SELECT STATUS, TOTAL FROM tbl_14 WHERE ID = ?", {orderId});
        {
            // The inner block destroys the first dialog before the second is opened, as if the
            // line were received on two separate occasions.
            auto dialog = receiveDialog();
            chooseNewRow(*dialog, "X1");
            dialog->ui->lineRSReceivedQty->setText("4");
            answerer.answerMessageBox(QMessageBox::Yes);
            dialog->ui->pushUpdateStock->click();
            QVERIFY(answerer.waitUntilDone());
            QCOMPARE(status(*dialog), QStringLiteral("Stock updated successfully."));
            QCOMPARE(dialog->ui->lineRSTotalReceived->text(), QStringLiteral("4"));
            QVERIFY(dialog->ui->lineRSReceivedQty->text().isEmpty());
            // The quantity field was emptied after the success, so a second press is refused and
            // cannot receive the 4 pieces again.
            dialog->ui->pushUpdateStock->click();
            QCOMPARE(status(*dialog), QStringLiteral("Enter valid numeric value for received quantity"));
            QCOMPARE(received(), QStringLiteral("4"));
        }
        // After going into a new row, the line keeps STOCK_ID -1 and the typed code in STOCK_CODE.
        QCOMPARE(PurchaseFixture::rows("SELECT RECEIVED_QUANTITY, STOCK_ID, STOCK_CODE FROM tbl_15 WHERE ID = ?", {lineId}),
                 QStringList{"4|-1|X1"});

        auto dialog = receiveDialog();
        dialog->ui->checkAddToExistingStock->setChecked(true);
        dialog->ui->comboSelectStock->setCurrentIndex(dialog->ui->comboSelectStock->findText("X1"));
        dialog->ui->lineRSReceivedQty->setText("6");
        // The dialog is already open with the quantity 4 when the other connection adds 5. Writing
        // back 4 + 6 = 10 would lose that change; adding 6 to the stored value gives 4 + 5 + 6 =
        // 15.
        if (PurchaseFixture::mysqlRun()) {
            // Another terminal adds 5 meanwhile; both changes stay.
            const QString schema = CDBManager::instance()->inventoryDatabase()->databaseName();
            {
                // The inner block ends the life of the query and the connection handle before
                // removeDatabase(), which Qt requires; otherwise it warns that the connection is
                // still in use.
                QSqlDatabase other = MysqlTestServer::connect("second", schema);
                QSqlQuery query(other);
                QVERIFY2(query.exec("UPDATE tbl_10 SET QUANTITY = QUANTITY + 5 WHERE BAR_CODE = 'X1'"),
                         qPrintable(query.lastError().text()));
            }
            QSqlDatabase::removeDatabase("second");
        }
        answerer.answerMessageBox(QMessageBox::Yes);
        dialog->ui->pushUpdateStock->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(status(*dialog), QStringLiteral("Stock updated successfully."));
        // Without the second connection, the two deliveries alone count: 4 + 6 = 10.
        const QString quantity = PurchaseFixture::mysqlRun() ? "15" : "10";
        QCOMPARE(PurchaseFixture::rows("SELECT QUANTITY, SUB_ITEMS, SHOW_ON_POS, VENDOR_ID FROM tbl_10 WHERE BAR_CODE = 'X1'"),
                 QStringList{quantity + "|0|1|7"});
        QCOMPARE(PurchaseFixture::value("SELECT PURCHASE_PRICE FROM tbl_10 WHERE BAR_CODE = 'X1'").toDouble(), 1234567.89);
        // The received quantity has grown from 4 to the 10 ordered. After going into an existing
        // row, the line holds that row's code in STOCK_ID, and STOCK_CODE is empty.
        QCOMPARE(PurchaseFixture::rows("SELECT RECEIVED_QUANTITY, STOCK_ID, STOCK_CODE FROM tbl_15 WHERE ID = ?", {lineId}),
                 QStringList{"10|X1|"});
        // Receiving the full quantity does not move the order to another status by itself.
        QCOMPARE(PurchaseFixture::rows("SELECT STATUS, TOTAL FROM tbl_14 WHERE ID = ?", {orderId}), orderBefore);
    }

    // Generated codes start from the new row's ID and delete nobody's row.
    void generatedCode()
    {
        if (PurchaseFixture::mysqlRun()) {
            QSKIP("the ID sequence is set up on SQLite");
        }
        PosFixture::Stock taken = PosFixture::stock("57", "Fifteen", 1, 20.0, 3, 0, 15.0);
        PosFixture::Stock placeholder = PosFixture::stock("AAAAAAAAAAAAAAAAAAAA", "Fifteen", 1, 20.0, 8, 0, 15.0);
        // This row already has a code of twenty letters A and a quantity of 8; both must still be
        // there after a code has been generated.
        QVERIFY(PosFixture::addStock(placeholder, "P15") > 0);
        QVERIFY(PosFixture::addStock(taken, "P15") > 0);
        // Makes 56 the highest ID, so SQLite gives the next row 57. The code 57 is already taken
        // by this very row, which forces the generator one step further.
        QVERIFY(run("UPDATE tbl_10 SET ID = 56 WHERE BAR_CODE = '57'"));
        auto dialog = receiveDialog();
        chooseNewRow(*dialog, QString());
        // A typed 0 is accepted, whereas an empty field is refused as in receiveTwice. The line is
        // fully received by now, so the new row is made without adding pieces.
        dialog->ui->lineRSReceivedQty->setText("0");
        answerer.answerMessageBox(QMessageBox::Yes);
        dialog->ui->pushUpdateStock->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(status(*dialog), QStringLiteral("Stock updated successfully."));
        // The new row has ID 57 but code 58, as 57 was in use.
        QCOMPARE(PurchaseFixture::rows("SELECT ID, BAR_CODE FROM tbl_10 WHERE ID = 57"), QStringList{"57|58"});
        QCOMPARE(PurchaseFixture::rows("SELECT QUANTITY FROM tbl_10 WHERE BAR_CODE = 'AAAAAAAAAAAAAAAAAAAA'"),
                 QStringList{"8"});
        // The new code must also be in the stock list and selected there, without the dialog being
        // opened again.
        QCOMPARE(dialog->ui->comboSelectStock->currentText(), QStringLiteral("58"));
    }
};

CORVALO_TEST_MAIN(TestPoReceive)
#include "tst_po_receive.moc"
