/*
 * Drives the stock dialog while SQL statements change or delete its rows directly in the database,
 * then checks what the dialog writes, shows and reports. The set-up runs once and the test slots
 * share its database: one slot uses up product V, and the other three work on product ND. QtTest
 * runs the slots in the order they are declared. The usual pattern is to select a stock, alter its
 * row behind the dialog, press Update, and compare dumps of the stored rows.
 */
#include "Artifacts.h"
#include "CAddNewItemsBatch.h"
#include "CAppContext.h"
#include "PosFixture.h"
#include "StockFixture.h"
#include "TestMain.h"
#include "ui_CAddNewItemsBatch.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QObject>
#include <QString>

namespace {

QString status(CAddNewItemsBatch* dialog)
{
    return dialog->ui->labelStatus->text();
}

// Keeping the text is a side product: if the file cannot be opened, nothing is written and the
// test carries on.
void keepText(const QString& name, const QString& text)
{
    QFile file(Artifacts::path(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(text.toUtf8());
    }
}

}

// Rows deleted behind the dialog's back are never rewritten in their place,
// and dates come back as stored.
class TestStockVanished : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The old folder goes first, so the files found there afterwards come from this run.
        QDir(Artifacts::artifactsDir()).removeRecursively();
        QVERIFY(StockFixture::setUp());
    }

    void vanishedRows()
    {
        CAddNewItemsBatch dialog(nullptr);
        Ui::CAddNewItemsBatch* ui = dialog.ui;
        dialog.selectProductStock(QStringLiteral("V"), QStringLiteral("V1"));
        QCOMPARE(ui->lineEditBarCode->text(), QStringLiteral("V1"));
        QVERIFY(StockFixture::exec(QStringLiteral("DELETE FROM tbl_10 WHERE BAR_CODE = 'V1'")));
        // The dump is taken after the deletion. If it still matches after Update, V1 was not
        // inserted again and the typed 99 did not land on another row.
        const QString before = StockFixture::dumpStockRows();
        keepText(QStringLiteral("before.txt"), before);
        ui->lineQuantity->setText(QStringLiteral("99"));
        ui->pushButtonUpdate->click();
        const QString after = StockFixture::dumpStockRows();
        keepText(QStringLiteral("after.txt"), after);
        QCOMPARE(after, before);
        QCOMPARE(status(&dialog), QStringLiteral("Error occurred while adding or updating the stock"));
        // The list was read again: V2 is the only row left and is loaded.
        QCOMPARE(ui->comboBoxStocks->count(), 2);
        // V2 sits at index 1 of the two entries, because index 0 does not stand for a stored row.
        // That is why the next step moves to 0 and then back to 1.
        QCOMPARE(ui->lineEditBarCode->text(), QStringLiteral("V2"));

        // Chosen after it was deleted: the message, and the add state.
        ui->comboBoxStocks->setCurrentIndex(0);
        QVERIFY(StockFixture::exec(QStringLiteral("DELETE FROM tbl_10 WHERE BAR_CODE = 'V2'")));
        // The list still offers V2, since the deletion went past the dialog. Coming from index 0
        // matters: setting a combo box to the index it already has emits no change signal.
        ui->comboBoxStocks->setCurrentIndex(1);
        QCOMPARE(status(&dialog), QStringLiteral("Error: Stock with code V2 no longer exists."));
        QVERIFY(ui->pushButtonAdd->isDefault());
        QVERIFY(!ui->pushButtonUpdate->isEnabled());
        QCOMPARE(ui->comboBoxStocks->count(), 1);
    }

    void dates()
    {
        CAddNewItemsBatch dialog(nullptr);
        Ui::CAddNewItemsBatch* ui = dialog.ui;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.selectProductStock(QStringLiteral("ND"), QStringLiteral("ND0"));
        QCOMPARE(ui->date_received_date->date(), QDate(2024, 1, 2));
        // ND0 showed 2 January 2024. Switching to ND1 must bring today's date and not leave the
        // previous stock's date standing.
        ui->comboBoxStocks->setCurrentText(QStringLiteral("ND1"));
        QCOMPARE(ui->lineEditBarCode->text(), QStringLiteral("ND1"));
        QCOMPARE(ui->date_received_date->date(), QDate::currentDate());
        QTest::qWait(100);
        Artifacts::saveScreenshot(&dialog, QStringLiteral("received_date"));
    }

    void expiryInDayFirstFormat()
    {
        // Storing the setting is not enough: loadDateFormat has to run before the dialog is built
        // for the context to take the new format up.
        PosFixture::setSetting(QStringLiteral("DATE_FORMAT"), QStringLiteral("DD/MM/YYYY"));
        CAppContext::instance()->loadDateFormat();
        {
            // The inner scope destroys this dialog before the setting is changed back.
            CAddNewItemsBatch dialog(nullptr);
            Ui::CAddNewItemsBatch* ui = dialog.ui;
            dialog.selectProductStock(QStringLiteral("ND"), QStringLiteral("ND0"));
            QVERIFY(ui->checkExpiryDate->isChecked());
            // The date appears day first and with dashes, although the setting is written with
            // slashes. The same date must reach the table as 2026-03-15, whatever the display
            // order.
            QCOMPARE(ui->dateEditExpiryDate->text(), QStringLiteral("15-03-2026"));
            ui->pushButtonUpdate->click();
            QCOMPARE(status(&dialog), QStringLiteral("Stock with code ND0 updated successfully"));
        }
        QCOMPARE(PosFixture::inventoryValue("SELECT EXPIRY_DATE FROM tbl_10 WHERE BAR_CODE = 'ND0'").toString(),
                 QStringLiteral("2026-03-15"));
        PosFixture::setSetting(QStringLiteral("DATE_FORMAT"), QStringLiteral("YYYY/MM/DD"));
        CAppContext::instance()->loadDateFormat();
    }

    // A row another terminal rewrote after the dialog read it is not
    // overwritten: the dialog says so and shows the row as stored now, and
    // that saves.
    void changedRow()
    {
        CAddNewItemsBatch dialog(nullptr);
        Ui::CAddNewItemsBatch* ui = dialog.ui;
        dialog.selectProductStock(QStringLiteral("ND"), QStringLiteral("ND1"));
        // The rewrite touches price, batch and modification time but leaves the quantity alone.
        // The 1 expected further down therefore shows that the typed 99 was replaced by the stored
        // value.
        QVERIFY(StockFixture::exec(QStringLiteral("UPDATE tbl_10 SET SALE_PRICE = 77, BATCH_NUMBER = 'by B', "
                                                  "LAST_MODIFIED = '2030-01-01 10:00:00' WHERE BAR_CODE = 'ND1'")));
        const QString before = StockFixture::dumpStockRows();
        ui->lineQuantity->setText(QStringLiteral("99"));
        ui->editBatch->setText(QStringLiteral("by A"));
        ui->pushButtonUpdate->click();
        QCOMPARE(StockFixture::dumpStockRows(), before);
        QCOMPARE(status(&dialog), QStringLiteral("Stock with code ND1 was changed on another terminal. Nothing was "
                                                 "saved; it is shown as stored now."));
        QCOMPARE(ui->editBatch->text(), QStringLiteral("by B"));
        QCOMPARE(ui->lineQuantity->text(), QStringLiteral("1"));

        // The second save starts from the row as it was read again, so the result keeps the batch
        // "by B" and takes the new quantity 4. Nothing of the refused "by A" may survive.
        ui->lineQuantity->setText(QStringLiteral("4"));
        ui->pushButtonUpdate->click();
        QCOMPARE(status(&dialog), QStringLiteral("Stock with code ND1 updated successfully"));
        QCOMPARE(PosFixture::inventoryRows("SELECT BATCH_NUMBER, QUANTITY FROM tbl_10 WHERE BAR_CODE = 'ND1'"),
                 (QList<QVariantList>{{QStringLiteral("by B"), 4}}));
    }
};

CORVALO_TEST_MAIN(TestStockVanished)
#include "tst_stock_vanished.moc"
