/*
 * Saves stock rows through the dialog's add, duplicate and update buttons and compares the status
 * line, the form and the table after each. All tests share the inventory that initTestCase sets
 * up, and Qt Test runs them in the order they are declared, so rows added by one test are there
 * for the next. The generated codes expected further down depend on that shared content.
 */
#include "Artifacts.h"
#include "CAddNewItemsBatch.h"
#include "PosFixture.h"
#include "StockFixture.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "ui_CAddNewItemsBatch.h"

#include <QDir>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QSettings>

namespace {

QString status(CAddNewItemsBatch* dialog)
{
    return dialog->ui->labelStatus->text();
}

// Reads the first value of a query as a 64-bit integer; used for the row counts.
qlonglong count(const QString& sql)
{
    return PosFixture::inventoryValue(sql).toLongLong();
}

// A new stock row of the selected product, typed without tax.
void fillNewRow(Ui::CAddNewItemsBatch* ui, const QString& quantity, const QString& discount)
{
    // Index 0 comes first because it puts the form into the add state. Selecting a product that
    // has stock leaves one of its existing rows selected, and the values below are meant for a new
    // one.
    ui->comboBoxStocks->setCurrentIndex(0);
    ui->checkAutoGenerate->setChecked(true);
    ui->checkExpiryDate->setChecked(false);
    ui->lineEditPurchasePrice->setText(QStringLiteral("5"));
    ui->lineEditSalePrice->setText(QStringLiteral("9.99"));
    ui->lineQuantity->setText(quantity);
    ui->lineEditDiscount->setText(discount);
}

}

// Saving stock rows on a real inventory file: generated codes, duplicates,
// updates that keep what the tills sold meanwhile, refused discounts and a
// failing insert.
class TestStockSave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Results of an earlier run are removed first, so that what is kept at the end comes from
        // this run.
        QDir(Artifacts::artifactsDir()).removeRecursively();
        QVERIFY(StockFixture::setUp());
        // fillNewRow() types the sale price into the field without tax, which goes with this
        // setting at 0.
        PosFixture::setSetting(QStringLiteral("anib_default_sale_price_with_tax"), 0);
    }

    void failedInsertKeepsForm()
    {
        // The trigger aborts inserts into tbl_10 inside SQLite, so the dialog meets a real
        // database error at its own insert statement.
        QVERIFY(StockFixture::exec(QStringLiteral("CREATE TRIGGER refuse_stock BEFORE INSERT ON tbl_10 "
                                                  "BEGIN SELECT RAISE(ABORT, 'stock rows refused'); END")));
        CAddNewItemsBatch dialog(nullptr);
        dialog.selectProduct(QStringLiteral("APL"));
        fillNewRow(dialog.ui, QStringLiteral("7"), QStringLiteral("2"));
        dialog.ui->pushButtonAdd->click();
        QCOMPARE(status(&dialog), QStringLiteral("Error occurred while adding or updating the stock"));
        // After a failed insert the typed values must still be on the form, so the user can try
        // again without entering them a second time.
        QCOMPARE(dialog.ui->lineQuantity->text(), QStringLiteral("7"));
        QCOMPARE(dialog.ui->lineEditSalePrice->text(), QStringLiteral("9.99"));
        // The later tests insert into the same table, so the trigger has to go before they run.
        QVERIFY(StockFixture::exec(QStringLiteral("DROP TRIGGER refuse_stock")));
    }

    void refusedDiscounts_data()
    {
        QTest::addColumn<QString>("discount");
        // One value for each way to fail: 150 is above the limit of 99.99, -1 is below 0 and "abc"
        // can't be read as a number. All of them must give the same message.
        QTest::newRow("above the range") << "150";
        QTest::newRow("negative") << "-1";
        QTest::newRow("not a number") << "abc";
    }

    void refusedDiscounts()
    {
        QFETCH(QString, discount);
        // The count is taken before the attempt, so the test doesn't depend on how many rows the
        // fixture holds.
        const qlonglong rows = count("SELECT COUNT(*) FROM tbl_10");
        CAddNewItemsBatch dialog(nullptr);
        dialog.selectProduct(QStringLiteral("APL"));
        fillNewRow(dialog.ui, QStringLiteral("1"), discount);
        dialog.ui->pushButtonAdd->click();
        QCOMPARE(status(&dialog), QStringLiteral("Error: Discount is invalid. Please enter numeric value 0 to 99.99"));
        QCOMPARE(count("SELECT COUNT(*) FROM tbl_10"), rows);
    }

    void addAndDuplicate()
    {
        CAddNewItemsBatch dialog(nullptr);
        Ui::CAddNewItemsBatch* ui = dialog.ui;
        dialog.selectProduct(QStringLiteral("1001"));
        QCOMPARE(ui->comboBoxStocks->currentText(), QStringLiteral("1001"));
        fillNewRow(ui, QStringLiteral("4"), QStringLiteral("10.1"));
        ui->pushButtonAdd->click();
        QCOMPARE(status(&dialog), QStringLiteral("Stock with code 1003 added successfully"));
        // The dialog moves to the row it has just added. The duplicate below copies that selected
        // row and gets the next code, 1004 after 1003.
        QCOMPARE(ui->comboBoxStocks->currentText(), QStringLiteral("1003"));
        QVERIFY(ui->pushButtonUpdate->isDefault());

        ui->push_duplicate->click();
        QCOMPARE(status(&dialog), QStringLiteral("Stock duplicated successfully. Duplicated code 1004"));
        // EXPIRY_DATE IS NULL yields 1 in SQLite when no date is stored. Both rows must show it,
        // because the expiry box was unchecked and the copy must not gain a date.
        QCOMPARE(PosFixture::inventoryRows("SELECT BAR_CODE, DISCOUNT, EXPIRY_DATE IS NULL, QUANTITY FROM tbl_10 "
                                           "WHERE BAR_CODE IN ('1003', '1004') ORDER BY BAR_CODE"),
                 (QList<QVariantList>{{"1003", 10.1, 1, 4}, {"1004", 10.1, 1, 4}}));

        dialog.selectProduct(QStringLiteral("ABC"));
        fillNewRow(ui, QStringLiteral("1"), QStringLiteral("0"));
        ui->pushButtonAdd->click();
        QCOMPARE(status(&dialog), QStringLiteral("Stock with code 0 added successfully"));
        // The join ties code 0 to product ABC, so a row saved under another product would not be
        // counted.
        QCOMPARE(count("SELECT COUNT(*) FROM tbl_10 t JOIN tbl_3 p ON p.ID = t.PRODUCT_ID "
                       "WHERE p.PRODUCT_CODE = 'ABC' AND t.BAR_CODE = '0'"),
                 1);
    }

    void updateKeepsSalesAndWholesale()
    {
        // Wholesale pricing is off, yet the stored wholesale price of 7.5 must survive the update.
        PosFixture::setSetting(QStringLiteral("whole_sale_pricing_enabled"), false);
        CAddNewItemsBatch dialog(nullptr);
        Ui::CAddNewItemsBatch* ui = dialog.ui;
        dialog.selectProductStock(QStringLiteral("W"), QStringLiteral("W1"));
        QCOMPARE(ui->lineQuantity->text(), QStringLiteral("10"));
        // A till sells 3 while the row is on screen.
        QVERIFY(StockFixture::exec(QStringLiteral("UPDATE tbl_10 SET QUANTITY = QUANTITY - 3 WHERE BAR_CODE = 'W1'")));
        ui->lineEditSalePrice->setText(QStringLiteral("12.00"));
        ui->lineQuantity->setText(QStringLiteral("15"));
        ui->pushButtonUpdate->click();
        QCOMPARE(status(&dialog), QStringLiteral("Stock with code W1 updated successfully"));
        // The sale leaves 7 in the table. Typing 15 over the shown 10 adds 5, so 12 is stored,
        // while the sale price is simply replaced by the typed 12.00.
        QCOMPARE(PosFixture::inventoryRows("SELECT WHOLE_SALE_PRICE, SALE_PRICE, QUANTITY FROM tbl_10 WHERE BAR_CODE = 'W1'"),
                 (QList<QVariantList>{{7.5, 12.0, 12}}));
        // The form has to show the stored 12 after the save and not the typed 15, or the next
        // update would work out its difference from a wrong base.
        QCOMPARE(ui->lineQuantity->text(), QStringLiteral("12"));
    }

    void cleanupTestCase()
    {
        // QSettings may hold changes in memory. The sync writes them out before the settings file
        // is kept with the artifacts.
        PosFixture::settings()->sync();
        PosFixture::keepSqliteFiles();
        Artifacts::keep(TestEnvironment::settingsFile(), QStringLiteral("CorvaloDesk.conf"));
    }
};

CORVALO_TEST_MAIN(TestStockSave)
#include "tst_stock_save.moc"
