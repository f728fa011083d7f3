/*
 * Loads the tax settings into the widgets once, checks them on saving and writes them in the
 * user's number format. Switching tax off is different: after a confirmation it clears the product
 * rates and stores the page at once, without waiting for the dialog's save. The `loaded` flag
 * separates a toggle caused by loading from one by the user, and keeps a page that was never shown
 * from writing.
 */
#include "TaxPage.h"
#include "ui_TaxPage.h"

#include "CAppContext.h"
#include "ErrorDialog.h"
#include "MainWindow.h"
#include "ProductTaxReset.h"
#include "Progress.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSettings>
#include <QString>
#include <QVariant>

namespace {

// Loading and saving must share this locale, or a rate shown as "7,250" could not be read back.
QLocale taxLocale()
{
    CAppContext* context = CAppContext::instance();
    return context->locale ? *context->locale : QLocale();
}

// Lets windows paint while clicks and keys are held back, so the user cannot start anything else
// in the meantime.
void letTaxEventsRun()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Used when the page itself cannot be saved; the stored name, decimal places and rounding stay as
// they are.
void storeTaxOff(QSettings* store)
{
    store->setValue(QStringLiteral("SALES_TAX_RATE_A"), 0.0f);
    store->setValue(QStringLiteral("SALES_TAX_RATE_B"), 0.0f);
    store->setValue(QStringLiteral("SALES_TAX_RATE_C"), 0.0f);
    store->setValue(QStringLiteral("enable_tax"), false);
}

}

TaxPage::TaxPage(QWidget* parent)
    : SettingsPage(parent)
    , ui(new Ui::TaxPage)
{
    ui->setupUi(this);
    grabTouchScrolling();
    loaded = false;
}

TaxPage::~TaxPage()
{
    delete ui;
}

void TaxPage::OnInitialize() {}

void TaxPage::loadSettings()
{
    if (loaded) {
        return;
    }
    QSettings* store = appSettings();
    // A store without the key counts as tax on.
    const bool enabled = store->value(QStringLiteral("enable_tax"), 1).toBool();
    ui->checkEnableTax->setChecked(enabled);
    ui->lineTaxDecimalPlaces->setText(store->value(QStringLiteral("tax_decimal_places"), 3).toString());

    const QString rounding = store->value(QStringLiteral("tax_rounding_off"), QStringLiteral("nearest")).toString();
    if (rounding == QLatin1String("nearest")) {
        ui->radioNearest->setChecked(true);
    } else if (rounding == QLatin1String("round_up")) {
        ui->radioRoundUp->setChecked(true);
    } else {
        // Every other value, not just "round_down", selects Round Down.
        ui->radioDown->setChecked(true);
    }

    const QLocale locale = taxLocale();
    // Text that is not a number gives 0 and a negative number is raised to 0, so the precision
    // below is never negative.
    const int decimals = qMax(0, ui->lineTaxDecimalPlaces->text().toInt());
    const struct {
        const char* key;
        float fallback;
        QLineEdit* edit;
    } rates[] = {
        {"SALES_TAX_RATE_A", 10.0f, ui->editTaxRateA},
        {"SALES_TAX_RATE_B", 15.0f, ui->editTaxRateB},
        {"SALES_TAX_RATE_C", 20.0f, ui->editTaxRateC},
    };
    // Rates are shown with the stored number of decimals: 7.25 with 3 decimals becomes "7.250",
    // which the pattern in saveSettings accepts for the same setting.
    for (const auto& rate : rates) {
        const float value = store->value(QString::fromLatin1(rate.key), rate.fallback).toFloat();
        rate.edit->setText(locale.toString(static_cast<double>(value), 'f', decimals));
    }
    ui->editTaxName->setText(store->value(QStringLiteral("SALES_TAX_NAME"), QStringLiteral("Sales Tax")).toString());

    if (!enabled) {
        showTaxOff();
    }
    // Set last: setChecked above may fire the toggle slot, which must not take loading for the
    // user switching tax off.
    loaded = true;
}

// Disabled widgets keep their contents, so saveSettings still reads them: the zeros pass its
// check, and the decimal places and the rounding choice remain as they were.
void TaxPage::showTaxOff()
{
    ui->editTaxName->setEnabled(false);
    for (QLineEdit* edit : {ui->editTaxRateA, ui->editTaxRateB, ui->editTaxRateC}) {
        edit->setText(QStringLiteral("0"));
        edit->setEnabled(false);
    }
    ui->lineTaxDecimalPlaces->setEnabled(false);
    ui->radioNearest->setEnabled(false);
    ui->radioRoundUp->setEnabled(false);
}

bool TaxPage::saveSettings()
{
    // The widgets of an unloaded page do not show the stored values, so saving them would
    // overwrite the store.
    if (!loaded) {
        return true;
    }
    const QString decimals = ui->lineTaxDecimalPlaces->text();
    // This check comes first because the digit becomes part of the rate pattern below.
    if (!QRegularExpression(QStringLiteral("^[2-6]{1,1}$")).match(decimals).hasMatch()) {
        QMessageBox::information(this, tr("Tax Settings"), tr("Enter numeric value for tax decimal places from 2 to 6"),
                                 QMessageBox::Ok);
        return false;
    }
    const QLocale locale = taxLocale();
    const QString point = locale.decimalPoint();
    // With "3" the pattern is ^[0-9]{1,2}(\.[0-9]{1,3})?$, so "7", "7.25" and "99.999" pass, while
    // "100", "7." and "7.2505" do not.
    QString pattern = QStringLiteral("^[0-9]{1,2}(\\.[0-9]{1,") + decimals + QStringLiteral("})?$");
    // Where the locale writes a decimal comma, "17,50" has to match instead of "17.50"; toFloat
    // below reads the same form.
    if (point == QLatin1String(",")) {
        pattern.replace(QStringLiteral("\\."), QStringLiteral(","));
    }
    const QRegularExpression ratePattern(pattern);
    const struct {
        const char* name;
        QLineEdit* edit;
    } rates[] = {{"A", ui->editTaxRateA}, {"B", ui->editTaxRateB}, {"C", ui->editTaxRateC}};
    for (const auto& rate : rates) {
        if (!ratePattern.match(rate.edit->text()).hasMatch()) {
            QMessageBox::information(this, tr("Tax Settings"),
                                     tr("Tax rate %1 is invalid. Please enter numeric value with maximum %2 digits "
                                        "after decimal. Example %3")
                                         .arg(QLatin1String(rate.name), decimals,
                                              QStringLiteral("17") + point + QStringLiteral("50")),
                                     QMessageBox::Ok);
            return false;
        }
    }

    // Writing starts only after all checks have passed, so a refusal leaves this page's keys
    // untouched.
    QSettings* store = appSettings();
    store->setValue(QStringLiteral("SALES_TAX_RATE_A"), locale.toFloat(ui->editTaxRateA->text()));
    store->setValue(QStringLiteral("SALES_TAX_RATE_B"), locale.toFloat(ui->editTaxRateB->text()));
    store->setValue(QStringLiteral("SALES_TAX_RATE_C"), locale.toFloat(ui->editTaxRateC->text()));
    store->setValue(QStringLiteral("SALES_TAX_NAME"), ui->editTaxName->text());
    store->setValue(QStringLiteral("enable_tax"), ui->checkEnableTax->isChecked());
    store->setValue(QStringLiteral("tax_decimal_places"), decimals);
    // Mirrors loading: with neither of the other two buttons checked, the value is "round_down".
    QString rounding = QStringLiteral("round_down");
    if (ui->radioNearest->isChecked()) {
        rounding = QStringLiteral("nearest");
    } else if (ui->radioRoundUp->isChecked()) {
        rounding = QStringLiteral("round_up");
    }
    store->setValue(QStringLiteral("tax_rounding_off"), rounding);
    return true;
}

void TaxPage::on_checkEnableTax_toggled(bool checked)
{
    // Only enables the widgets. After a switch-off the rates still read "0" until the user types
    // new ones.
    if (checked) {
        ui->editTaxName->setEnabled(true);
        for (QLineEdit* edit : {ui->editTaxRateA, ui->editTaxRateB, ui->editTaxRateC}) {
            edit->setEnabled(true);
        }
        ui->lineTaxDecimalPlaces->setEnabled(true);
        ui->radioNearest->setEnabled(true);
        ui->radioRoundUp->setEnabled(true);
        return;
    }
    // Loading a page whose tax is off changes nothing.
    if (!loaded) {
        return;
    }
    switchTaxOff();
}

// The products are cleared before the page is changed or stored, so a "No" or a failure can still
// go back to tax on.
void TaxPage::switchTaxOff()
{
    const QMessageBox::StandardButton answer = QMessageBox::question(
        this, tr("Disable Tax?"),
        tr("Are you sure to disable the sales tax rate in the system? Sales tax rate will be set to 0 for all the "
           "products and stock in the system. No tax information will be shown on receipts, invoices and purchase "
           "orders. Processing all the items can take many minutes depending upon the size of database.\nDo you want "
           "to proceed now?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    if (answer != QMessageBox::Yes) {
        // Checking the box again calls the toggle slot with true, which does not ask anything.
        ui->checkEnableTax->setChecked(true);
        return;
    }
    ui->editTaxName->setEnabled(false);
    bool cleared = false;
    {
        Progress progress(this, tr("Please wait..."), false);
        // Events run before the work begins so that the progress window can appear; the inner
        // scope removes it before a message box opens.
        progress.show();
        letTaxEventsRun();
        letTaxEventsRun();
        cleared = ProductTaxReset::clearAllRates();
        progress.hide();
    }
    if (!cleared) {
        QMessageBox::warning(this, tr("Tax Rate"),
                             tr("The tax rates of the products could not be set to 0. Nothing was changed."),
                             QMessageBox::Ok);
        // The toggle slot this triggers also enables the tax name again, which was disabled before
        // the work.
        ui->checkEnableTax->setChecked(true);
        return;
    }
    showTaxOff();
    QMessageBox::information(this, tr("Tax Rate"), tr("Tax set to 0 for all the items."), QMessageBox::Ok);
    // showTaxOff comes first, so the zeros are what is saved. A refusal is still possible, since
    // the decimal places were not changed: "8" there fails the check.
    if (!saveSettings()) {
        // The products are at 0 already: the store says so too.
        storeTaxOff(appSettings());
    }
}

void TaxPage::on_pushSalesTaxRoundOff_clicked()
{
    ErrorDialog help(QString(), tr("Sales Tax Rounding"),
                     tr("Choose how tax amounts are rounded to the decimal places.\n\nExample: a price of 10 with a "
                        "tax rate of 7.25% gives 10.725. \"Nearest Value\" makes this 10.72, while \"Round Up\" makes "
                        "it 10.73, as some countries and states require rounding up the last significant digit.\n\nAn "
                        "amount of 10.726 becomes 10.73 and 10.724 becomes 10.72 under both options, so they differ "
                        "only when the third decimal digit is 5."),
                     CAppContext::instance()->mainWindow, true, false);
    help.exec();
}
