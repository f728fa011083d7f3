/*
 * Checks the conversion between a price without tax and its twin with tax, first on the
 * StockPrices functions alone and then on the fields of the stock dialog. The table-driven test
 * parses a typed text in a locale, converts it and compares the formatted result, so parsing,
 * rounding and formatting are covered together.
 */
#include "CAddNewItemsBatch.h"
#include "CAppContext.h"
#include "PosFixture.h"
#include "StockFixture.h"
#include "StockPrices.h"
#include "TestMain.h"
#include "ui_CAddNewItemsBatch.h"

#include <QLocale>
#include <QObject>
#include <QString>

// The price rules: a price typed with or without tax and its twin.
class TestStockPrices : public QObject
{
    Q_OBJECT

private slots:
    void rules_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("rounding");
        QTest::addColumn<bool>("typedWithTax");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("twin");
        // The rate is a percentage: 11.00 / 1.10 = 10.00.
        QTest::newRow("11.00 with tax at 10%") << "en_US" << 10.0 << "nearest" << true << "11.00" << "10.00";
        // 9.99 * 1.15 = 11.4885, which lies between two cents. Nearest and up both give 11.49, and
        // down gives 11.48.
        QTest::newRow("9.99 at 15%, nearest") << "en_US" << 15.0 << "nearest" << false << "9.99" << "11.49";
        QTest::newRow("9.99 at 15%, up") << "en_US" << 15.0 << "round_up" << false << "9.99" << "11.49";
        QTest::newRow("9.99 at 15%, down") << "en_US" << 15.0 << "round_down" << false << "9.99" << "11.48";
        // 110.00 is exact to the cent, so the three modes must agree. A tiny floating-point excess
        // must not round up to 110.01.
        QTest::newRow("100.00 at 10%, nearest") << "en_US" << 10.0 << "nearest" << false << "100.00" << "110.00";
        QTest::newRow("100.00 at 10%, up") << "en_US" << 10.0 << "round_up" << false << "100.00" << "110.00";
        QTest::newRow("100.00 at 10%, down") << "en_US" << 10.0 << "round_down" << false << "100.00" << "110.00";
        // The decimal comma has to work both when the text is read and when the result is written.
        QTest::newRow("comma locale") << "de_DE" << 15.0 << "nearest" << false << "9,99" << "11,49";
    }

    void rules()
    {
        QFETCH(QString, locale);
        QFETCH(double, rate);
        QFETCH(QString, rounding);
        QFETCH(bool, typedWithTax);
        QFETCH(QString, typed);
        QFETCH(QString, twin);
        const QLocale loc(locale);
        const int mode = StockPrices::roundingModeOf(rounding);
        const double value = StockPrices::valueOf(typed, loc);
        // Only the direction that adds tax takes a rounding mode, so the rounding column has no
        // effect on rows typed with tax.
        const double result = typedWithTax ? StockPrices::withoutTax(value, rate, 2)
                                           : StockPrices::withTax(value, rate, 2, mode);
        QCOMPARE(StockPrices::text(result, 2, loc), twin);
    }

    void fieldsKeepInStep()
    {
        QVERIFY(StockFixture::setUp());
        PosFixture::setSetting(QStringLiteral("anib_default_sale_price_with_tax"), 0);
        CAddNewItemsBatch dialog(nullptr);
        dialog.selectProduct(QStringLiteral("TEN"));
        Ui::CAddNewItemsBatch* ui = dialog.ui;
        ui->comboBoxStocks->setCurrentIndex(0);
        // At 10% tax, 100.00 gives a twin of 110.00. No button is pressed; the text change alone
        // updates the other field.
        ui->lineEditSalePrice->setText(QStringLiteral("100.00"));
        QCOMPARE(ui->lineEditSalePriceWitTax->text(), QStringLiteral("110.00"));
        // The radio button makes the price with tax the typed one. It is set before the text, so
        // that 11.00 is then converted back to 10.00.
        ui->radioButtonSalePriceWithTax->setChecked(true);
        ui->lineEditSalePriceWitTax->setText(QStringLiteral("11.00"));
        QCOMPARE(ui->lineEditSalePrice->text(), QStringLiteral("10.00"));
        // The purchase cost's hidden twin with tax.
        ui->lineEditPurchasePrice->setText(QStringLiteral("100"));
        QCOMPARE(ui->lineEditPurchasePriceWithTax->text(), QStringLiteral("110.00"));
    }
};

CORVALO_TEST_MAIN(TestStockPrices)
#include "tst_stock_prices.moc"
