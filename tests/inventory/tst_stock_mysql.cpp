/*
 * Takes one stock row through adding, updating, a refused update and a rejected code on a MariaDB
 * server. A second connection named "till" plays another terminal and changes the row while the
 * dialog still shows the older values. The steps form one chain: each starts from the row and the
 * form state that the step before left behind. Results are read twice, from the dialog's status
 * label and from the table itself.
 */
#include "CAddNewItemsBatch.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "MysqlTestServer.h"
#include "PosFixture.h"
#include "TestMain.h"
#include "ui_CAddNewItemsBatch.h"

#include <QDate>
#include <QSqlQuery>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <QVariant>

namespace {

// Returns the line in which the dialog reports the outcome of a save. The full text is compared,
// so a change of wording in the dialog breaks these tests.
QString status(CAddNewItemsBatch* dialog)
{
    return dialog->ui->labelStatus->text();
}

}

// The stock dialog on MariaDB: dates bound as values, a till's sale kept by
// an update, and the server's case-insensitive stock codes.
class TestStockMysql : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        CORVALO_REQUIRE_MYSQL();
        PosFixture::resetContext();
        PosFixture::resetSettings();
        PosFixture::loginAdministrator();
        // With this setting at 0 the test types the sale price into the field without tax.
        PosFixture::setSetting(QStringLiteral("anib_default_sale_price_with_tax"), 0);
    }

    void addLoadUpdate()
    {
        const QString inventory = QStringLiteral("corvalo_check_stock_inv");
        QVERIFY(PosFixture::createMysqlDatabases(inventory, QStringLiteral("corvalo_check_stock_sales")));
        QSqlQuery* query = CDBManager::instance()->inventoryQuery();
        QVERIFY(query->exec(QStringLiteral("INSERT INTO tbl_2 (NAME) VALUES ('Food')")));
        query = CDBManager::instance()->inventoryQuery();
        // INSERT ... SELECT looks up the category ID by its name, so the test needs no fixed
        // auto-increment value.
        QVERIFY(query->exec(QStringLiteral(
            "INSERT INTO tbl_3 (CATEGORY_ID, PRODUCT_CODE, NAME, ITEMS_PER_UNIT, TAX_RATE, PRINT_UNIT_NAME, "
            "SERVICE_ITEM) SELECT ID, 'M', 'Melon', 1, 10, 0, 0 FROM tbl_2 WHERE NAME = 'Food'")));

        CAddNewItemsBatch dialog(nullptr);
        Ui::CAddNewItemsBatch* ui = dialog.ui;
        dialog.selectProduct(QStringLiteral("M"));
        // Index 0 is the entry for a new row. The product has no stock yet, so the selection stays
        // there.
        QCOMPARE(ui->comboBoxStocks->currentIndex(), 0);
        // Automatic codes are switched off so that the typed code M1 is the one saved.
        ui->checkAutoGenerate->setChecked(false);
        ui->lineEditBarCode->setText(QStringLiteral("M1"));
        ui->checkExpiryDate->setChecked(true);
        ui->dateEditExpiryDate->setDate(QDate(2026, 3, 15));
        ui->lineEditPurchasePrice->setText(QStringLiteral("5"));
        ui->lineEditSalePrice->setText(QStringLiteral("9.99"));
        ui->lineEditDiscount->setText(QStringLiteral("10.1"));
        ui->lineQuantity->setText(QStringLiteral("10"));
        ui->pushButtonAdd->click();
        QCOMPARE(status(&dialog), QStringLiteral("Stock with code M1 added successfully"));
        // A successful add leaves the new row selected, which the update further down relies on.
        QCOMPARE(ui->comboBoxStocks->currentText(), QStringLiteral("M1"));
        QCOMPARE(ui->dateEditExpiryDate->date(), QDate(2026, 3, 15));
        // The expected time is read back from the table and not taken from the clock, so the label
        // has to show exactly what was stored, in the date and time formats of the context.
        const QDateTime stored = PosFixture::inventoryValue(
            QStringLiteral("SELECT LAST_MODIFIED FROM tbl_10 WHERE BAR_CODE = 'M1'")).toDateTime();
        QCOMPARE(ui->label_last_modification_time->text(),
                 stored.toString(CAppContext::instance()->dateFormat() + " " + CAppContext::instance()->timeFormat()));

        QSqlDatabase till = MysqlTestServer::connect(QStringLiteral("till"), inventory);
        // The sale lowers the stored quantity from 10 to 7 while the form still shows 10. The
        // statement doesn't set LAST_MODIFIED, unlike the rewrite further down.
        QVERIFY(QSqlQuery(till).exec(QStringLiteral("UPDATE tbl_10 SET QUANTITY = QUANTITY - 3 WHERE BAR_CODE = 'M1'")));
        till.close();
        ui->lineQuantity->setText(QStringLiteral("15"));
        ui->pushButtonUpdate->click();
        QCOMPARE(status(&dialog), QStringLiteral("Stock with code M1 updated successfully"));
        const QList<QVariantList> rows = PosFixture::inventoryRows(
            QStringLiteral("SELECT BAR_CODE, DISCOUNT, EXPIRY_DATE, QUANTITY FROM tbl_10 WHERE BAR_CODE = 'M1'"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().at(1).toDouble(), 10.1);
        QCOMPARE(rows.first().at(2).toDate(), QDate(2026, 3, 15));
        // The update applies the difference made on the form, not the typed number: 15 typed over
        // a shown 10 is +5, and the stored 7 becomes 12. Storing 15 would undo the sale of 3.
        QCOMPARE(rows.first().at(3).toInt(), 12);

        // Another terminal rewrites the row: the dialog's update is refused
        // and the form shows the row as stored now.
        till = MysqlTestServer::connect(QStringLiteral("till"), inventory);
        // Here LAST_MODIFIED changes too, so the time the dialog loaded no longer matches the row.
        QVERIFY(QSqlQuery(till).exec(QStringLiteral("UPDATE tbl_10 SET BATCH_NUMBER = 'by B', LAST_MODIFIED = "
                                                     "'2030-01-01 10:00:00' WHERE BAR_CODE = 'M1'")));
        till.close();
        ui->editBatch->setText(QStringLiteral("by A"));
        ui->lineQuantity->setText(QStringLiteral("40"));
        ui->pushButtonUpdate->click();
        QCOMPARE(status(&dialog), QStringLiteral("Stock with code M1 was changed on another terminal. Nothing was "
                                                 "saved; it is shown as stored now."));
        QCOMPARE(ui->editBatch->text(), QStringLiteral("by B"));
        // Neither of the refused entries, "by A" and 40, may reach the table. Batch "by B" and
        // quantity 12 have to stand.
        QCOMPARE(PosFixture::inventoryRows(
                     QStringLiteral("SELECT BATCH_NUMBER, QUANTITY FROM tbl_10 WHERE BAR_CODE = 'M1'")),
                 (QList<QVariantList>{{QStringLiteral("by B"), 12}}));
        // The refusal also reloaded the form, so a second attempt starts from the current row and
        // goes through: 20 typed over the shown 12 is +8, which gives 20.
        ui->lineQuantity->setText(QStringLiteral("20"));
        ui->pushButtonUpdate->click();
        QCOMPARE(status(&dialog), QStringLiteral("Stock with code M1 updated successfully"));
        QCOMPARE(PosFixture::inventoryRows(
                     QStringLiteral("SELECT BATCH_NUMBER, QUANTITY FROM tbl_10 WHERE BAR_CODE = 'M1'")),
                 (QList<QVariantList>{{QStringLiteral("by B"), 20}}));

        // "m1" passes the case-sensitive check; the server's index refuses it.
        ui->comboBoxStocks->setCurrentIndex(0);
        ui->checkAutoGenerate->setChecked(false);
        ui->lineEditBarCode->setText(QStringLiteral("m1"));
        ui->lineEditPurchasePrice->setText(QStringLiteral("5"));
        ui->lineQuantity->setText(QStringLiteral("1"));
        ui->pushButtonAdd->click();
        // The server's refusal comes back as the general save error, not as a message about a
        // duplicate code.
        QCOMPARE(status(&dialog), QStringLiteral("Error occurred while adding or updating the stock"));
        PosFixture::closeDatabases();
    }
};

CORVALO_TEST_MAIN(TestStockMysql)
#include "tst_stock_mysql.moc"
