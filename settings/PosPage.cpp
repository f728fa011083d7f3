/*
 * Carries the options of the sales screen between the form and the store that appSettings()
 * returns. Plain on/off options run through the posSwitches table, which loading and saving both
 * walk; texts, numbers, the receipt choice and the paired boxes are handled one by one. Saving
 * does nothing until loadSettings has set loaded. For each pair of opposite boxes one key is
 * stored, and the toggled slots keep the two boxes opposed while the user clicks.
 */
#include "PosPage.h"
#include "ui_PosPage.h"

#include "CAppContext.h"
#include "ErrorDialog.h"
#include "MainWindow.h"
#include "QuickpayShorcuts.h"

#include <QCheckBox>
#include <QSettings>
#include <QString>
#include <QVariant>

namespace {

// The check boxes that store a boolean of their own.
struct PosSwitch
{
    // The stored name exactly as spelled. Changing a letter, even in the "enabeld" keys, would
    // make loading miss the saved value and fall back to defaultValue.
    const char* key;
    // A pointer to a member of the form class, so the static table can name a box before a page
    // exists; ui->*entry.box finds the box of the page at hand.
    QCheckBox* Ui::PosPage::*box;
    // Used by loading when the key is missing; the first save then writes the key with the state
    // of the box.
    bool defaultValue;
};

// A new row is enough to have a box both loaded and saved. The same key should not also be written
// by hand in saveSettings, where the later write would win.
const PosSwitch posSwitches[] = {
    {"pos_show_purchase_cost", &Ui::PosPage::check_show_purchase_cost, false},
    {"enable_total_adjustment", &Ui::PosPage::check_amount_adjustment, false},
    {"pos_unit_price_tax_exclusive", &Ui::PosPage::check_unit_price_tax_exclusive, true},
    {"pos_allow_change_custom_price", &Ui::PosPage::check_allow_change_custom_price, false},
    {"force_out_of_stock_item_sale", &Ui::PosPage::checkBoxForceSaleEvenItemOutOfStock, true},
    {"show_warning_for_out_of_stock_item", &Ui::PosPage::checkBoxShowWarningOutofStockItem, true},
    {"show_out_of_stock_items", &Ui::PosPage::check_show_out_of_stock_items, true},
    {"auto_porder", &Ui::PosPage::check_auto_porder, false},
    {"enable_product_selection", &Ui::PosPage::checkEnableProductSelection, true},
    {"enable_scanner_input", &Ui::PosPage::checkEnableScannerInput, true},
    {"reset_qty", &Ui::PosPage::check_reset_qty_discounts, true},
    {"show_pos_buttons", &Ui::PosPage::checkShowPosButtons, true},
    {"pos_more_button_enabeld", &Ui::PosPage::check_show_more_button, true},
    {"pos_show_print_button", &Ui::PosPage::check_show_print_button, true},
    {"pos_pdf_printing_enabeld", &Ui::PosPage::check_enable_pdf_printing, true},
    {"pos_show_return_button", &Ui::PosPage::check_show_return_button, true},
    {"pos_search_button_enabeld", &Ui::PosPage::check_show_search_button, false},
    {"pos_customers_button_enabeld", &Ui::PosPage::check_show_customers_button, true},
    {"pos_stock_check_button_enabeld", &Ui::PosPage::check_show_stock_check_button, true},
    {"pos_pos_mode_button_enabeld", &Ui::PosPage::check_pos_mode, true},
    {"pos_set_custom_rate_enabeld", &Ui::PosPage::check_custom_tax_rate, true},
    {"pos_show_electronic_scale_button", &Ui::PosPage::check_show_escale_reading_button, false},
    {"show_product_names_under_buttons", &Ui::PosPage::check_show_product_names, false},
    {"auto_refresh_pending_payments", &Ui::PosPage::check_auto_refresh_pending_payments, false},
};

// QT_TRANSLATE_NOOP only marks the words for translation and leaves them in English here. The
// constructor translates them with tr(), which looks in the same "PosPage" context.
const char* const paymentMethods[] = {
    QT_TRANSLATE_NOOP("PosPage", "CASH"),          QT_TRANSLATE_NOOP("PosPage", "CREDIT CARD"),
    QT_TRANSLATE_NOOP("PosPage", "DEBIT CARD"),    QT_TRANSLATE_NOOP("PosPage", "CHECK"),
    QT_TRANSLATE_NOOP("PosPage", "BANK TRANSFER"), QT_TRANSLATE_NOOP("PosPage", "PAYPAL"),
    QT_TRANSLATE_NOOP("PosPage", "ONLINE"),        QT_TRANSLATE_NOOP("PosPage", "OTHER"),
};

QString posKey(const char* key)
{
    return QString::fromLatin1(key);
}

}

PosPage::PosPage(QWidget* parent)
    : SettingsPage(parent)
    , ui(new Ui::PosPage)
{
    ui->setupUi(this);
    grabTouchScrolling();
    if (CAppContext::instance()->databaseType == 1) {
        // This changes the view only: the refresh rate is loaded and saved for each database type
        // alike.
        ui->group_pending_payments->hide();
    }
    for (const char* method : paymentMethods) {
        // The translated word becomes the entry's text, and that text is what
        // default_payment_method stores.
        ui->combo_payment_methods->addItem(tr(method));
    }
}

PosPage::~PosPage()
{
    delete ui;
}

void PosPage::loadSettings()
{
    // Loading again would discard edits that are not saved yet.
    if (loaded) {
        return;
    }
    QSettings* store = appSettings();

    const int method = ui->combo_payment_methods->findText(
        store->value(QStringLiteral("default_payment_method"), tr("CASH")).toString());
    // findText returns -1 for a text that is not in the list; the combo then keeps its current
    // entry instead of being cleared.
    if (method >= 0) {
        ui->combo_payment_methods->setCurrentIndex(method);
    }

    // The name is put into three captions below: "sales tax" gives "Custom price includes sales
    // tax".
    const QString taxName = store->value(QStringLiteral("SALES_TAX_NAME"), QStringLiteral("sales tax")).toString();
    // With tax switched off the price choice is hidden, but its value is still loaded below and
    // written back on saving.
    if (!store->value(QStringLiteral("enable_tax"), true).toBool()) {
        ui->group_box_custom_price->hide();
    }
    ui->check_custom_price_tax_inclusive->setText(tr("Custom price includes %1").arg(taxName));
    ui->check_custom_price_tax_exclusive->setText(tr("Custom price does not include %1").arg(taxName));
    ui->check_unit_price_tax_exclusive->setText(tr("Print unit price on receipts excluding %1").arg(taxName));

    for (const PosSwitch& entry : posSwitches) {
        (ui->*entry.box)->setChecked(store->value(posKey(entry.key), entry.defaultValue).toBool());
    }
    ui->text_promotional_message->setPlainText(store->value(QStringLiteral("promo"), QString()).toString());
    ui->spinRows->setValue(store->value(QStringLiteral("POS_ROWS"), 4).toInt());
    ui->spinButtonSize->setValue(store->value(QStringLiteral("POS_BUTTON_SIZE"), 5).toInt());
    ui->spin_payments_refresh_rate->setValue(store->value(QStringLiteral("payments_refresh_rate"), 5).toInt());
    // Stored as 1 or 0: 1, or a missing key, selects receipt mode and 0 selects invoice mode.
    if (store->value(QStringLiteral("POS_MODE"), 1).toBool()) {
        ui->radioReceiptMode->setChecked(true);
    } else {
        ui->radioInvoiceMode->setChecked(true);
    }
    ui->lineSalesReceiptTitle->setText(store->value(QStringLiteral("receipt_title"), tr("SALES RECEIPT")).toString());
    ui->lineInvoiceTitle->setText(store->value(QStringLiteral("invoice_title"), tr("SALES INVOICE")).toString());
    ui->lineEdit_max_discount->setText(store->value(QStringLiteral("pos_max_discount"), QStringLiteral("100")).toString());

    // Hidden controls still take part in saving. The custom tax rate and scale boxes, for example,
    // were set from posSwitches above, so a save writes back the values that were loaded.
    ui->check_custom_tax_rate->hide();
    ui->group_porder->hide();
    ui->check_show_escale_reading_button->hide();
    ui->group_limit_discount->hide();
    ui->group_quick_pay->hide();

    switch (store->value(QStringLiteral("large_size_receipt_print_config"), 1).toInt()) {
    case 1:
        ui->check_print_bar_code->setChecked(true);
        break;
    case 2:
        ui->check_print_batch_number->setChecked(true);
        break;
    case 3:
        ui->check_print_serial_number->setChecked(true);
        break;
    // Another number checks none of the three boxes here. If none is checked at the next save, 1
    // is written.
    default:
        break;
    }

    // One key describes both boxes: true checks full screen and clears the child window box, false
    // does the reverse.
    const bool fullScreen = store->value(QStringLiteral("launch_pos_full_screen"), true).toBool();
    ui->check_launch_pos_full_screen->setChecked(fullScreen);
    ui->check_launch_pos_as_child->setChecked(!fullScreen);
    const bool taxExclusive = store->value(QStringLiteral("pos_custom_price_tax_exclusive"), true).toBool();
    ui->check_custom_price_tax_exclusive->setChecked(taxExclusive);
    ui->check_custom_price_tax_inclusive->setChecked(!taxExclusive);

    loaded = true;
}

bool PosPage::saveSettings()
{
    // Without this, a page that was not loaded would overwrite the stored options with the form's
    // initial state.
    if (!loaded) {
        return true;
    }
    QSettings* store = appSettings();
    store->setValue(QStringLiteral("launch_pos_full_screen"), ui->check_launch_pos_full_screen->isChecked());
    store->setValue(QStringLiteral("promo"), ui->text_promotional_message->toPlainText());
    // The first checked box in the order bar code, batch number, serial number decides, and 1 also
    // stands when none is checked. The numbers must match the cases in loadSettings.
    int receiptConfig = 1;
    if (ui->check_print_bar_code->isChecked()) {
        receiptConfig = 1;
    } else if (ui->check_print_batch_number->isChecked()) {
        receiptConfig = 2;
    } else if (ui->check_print_serial_number->isChecked()) {
        receiptConfig = 3;
    }
    store->setValue(QStringLiteral("large_size_receipt_print_config"), receiptConfig);
    // The inclusive box is not stored, since loading derives it as the opposite of this one.
    store->setValue(QStringLiteral("pos_custom_price_tax_exclusive"), ui->check_custom_price_tax_exclusive->isChecked());
    for (const PosSwitch& entry : posSwitches) {
        store->setValue(posKey(entry.key), (ui->*entry.box)->isChecked());
    }
    store->setValue(QStringLiteral("POS_ROWS"), ui->spinRows->value());
    store->setValue(QStringLiteral("POS_BUTTON_SIZE"), ui->spinButtonSize->value());
    // Written as a number, in line with the default of 1 that loadSettings reads through toBool.
    store->setValue(QStringLiteral("POS_MODE"), ui->radioReceiptMode->isChecked() ? 1 : 0);
    store->setValue(QStringLiteral("receipt_title"), ui->lineSalesReceiptTitle->text());
    store->setValue(QStringLiteral("invoice_title"), ui->lineInvoiceTitle->text());
    store->setValue(QStringLiteral("payments_refresh_rate"), ui->spin_payments_refresh_rate->value());
    store->setValue(QStringLiteral("pos_max_discount"), ui->lineEdit_max_discount->text());
    // The entry's text is stored, not its index, so the order of paymentMethods can change without
    // altering a saved choice.
    store->setValue(QStringLiteral("default_payment_method"), ui->combo_payment_methods->currentText());
    return true;
}

void PosPage::on_pushQuickPay_clicked()
{
    QuickpayShorcuts shortcuts(CAppContext::instance()->mainWindow);
    shortcuts.exec();
}

void PosPage::on_pushQuickPayHelp_clicked()
{
    ErrorDialog help(QString(), tr("Barcode Scanner Help"),
                     tr("Quick pay shortcuts are nine key combinations, Ctrl+1 to Ctrl+9. Each one enters a preset "
                        "paid amount into the paid box of the sales screen and saves the sale. In invoice mode the "
                        "invoice status (NOT PAID, PARTIALLY PAID or PAID) follows from the amount.\n\nConfigure the "
                        "amounts with the button to the left of this one."),
                     CAppContext::instance()->mainWindow, true, false);
    help.exec();
}

void PosPage::on_check_launch_pos_full_screen_toggled(bool checked)
{
    // Checking full screen clears the child box, whose slot then sets full screen to true again.
    // It already is, so Qt emits no further toggled signal and the exchange ends.
    ui->check_launch_pos_as_child->setChecked(!checked);
}

void PosPage::on_check_launch_pos_as_child_toggled(bool checked)
{
    // Clearing this box checks full screen, so the user cannot leave both boxes empty.
    ui->check_launch_pos_full_screen->setChecked(!checked);
}

void PosPage::on_check_custom_price_tax_inclusive_toggled(bool checked)
{
    // Works like the launch pair: the other slot answers with a state this box already has, which
    // stops the calls.
    ui->check_custom_price_tax_exclusive->setChecked(!checked);
}

void PosPage::on_check_custom_price_tax_exclusive_toggled(bool checked)
{
    // saveSettings reads just the exclusive box, so the two must stay opposed for the stored value
    // to match what the user sees.
    ui->check_custom_price_tax_inclusive->setChecked(!checked);
}
