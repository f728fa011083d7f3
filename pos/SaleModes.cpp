/*
 * Switches the sales screen between its modes and keeps buttons, captions and stored state in
 * step. The methods work on the screen's members, and most follow a toggle button, so a refused
 * change must also put the button back. Where that would start the toggle again with unwanted
 * effects, the button's signals are blocked first. Switching between invoice and receipt saves the
 * current sale, then starts an empty one in the new mode.
 */
#include "SaleModes.h"

#include "CPOS.h"
#include "ui_CPOS.h"

#include "CAppContext.h"
#include "MainWindow.h"
#include "PosTips.h"
#include "PriceCheckDialog.h"
#include "ReportParameterDialog.h"
#include "SavedSales.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>

#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QString>
#include <QTabWidget>
#include <QVariant>

SaleModes::SaleModes(CPOS& screen, Ui::CPOS& form)
    : screen(screen)
    , ui(form)
{
}

void SaleModes::switchMode(bool invoice)
{
    int saved = 0;
    {
        // The inner block limits the Leaving road to the save; it ends before the rest of the
        // switch runs.
        const SalePayment::RoadScope road(&screen.paymentRoad, SalePayment::Road::Leaving);
        saved = screen.saveTransaction();
    }
    // Results 1 and 4 stop the switch; any other result lets it go on. invoiceMode still holds the
    // old mode here, so it gives the state the button returns to. Without the blocker, setChecked
    // would call for another switch.
    if (saved == 1 || saved == 4) {
        const QSignalBlocker blocker(ui.pushInvoiceMode);
        ui.pushInvoiceMode->setChecked(screen.invoiceMode);
        return;
    }
    // Set after the save, because the sale being saved belongs to the old mode, and before the
    // steps below, which build the screen for the new one.
    screen.invoiceMode = invoice;

    // The old mode's pending payments are dropped before the refresh, so they cannot mix with the
    // list for the new mode.
    screen.pendingPaymentIds.clear();
    screen.clearPendingPaymentButtons();
    screen.on_push_payments_refresh_clicked();

    screen.resetSale(false, false);
    ui.tabWidget->setCurrentIndex(invoice ? 1 : 0);
    screen.showStatusMessage(invoice ? CPOS::tr("Invoice Mode is selected.")
                                     : CPOS::tr("Receipt Mode is selected, and invoice mode disabled."),
                             false, true);
    if (!invoice) {
        ui.labelPay->setText(CPOS::tr("SAVE"));
    }
    screen.savedSales->enableSearch();

    screen.showModeDetailsPage();
    // Counts the list as it stands after the refresh: three ids give "Pending (3)". With none, the
    // tab title is not touched here.
    if (!screen.pendingPaymentIds.isEmpty()) {
        ui.tabWidget->setTabText(ui.tabWidget->indexOf(screen.pendingPaymentsTab),
                                 CPOS::tr("Pending (") + QString::number(screen.pendingPaymentIds.size())
                                     + QStringLiteral(")"));
    }
    showModeButton();

    QSettings* settings = CAppContext::instance()->settings;
    // The stored value runs opposite to the flag: invoice mode is 0 and receipt mode is 1.
    settings->setValue(QStringLiteral("POS_MODE"), invoice ? 0 : 1);
    // Comes last, so that nothing the steps above filled in counts as a change to the new, empty
    // sale.
    screen.saleModified = false;
}

// Reads invoiceMode, so it has to be called after that flag has changed.
void SaleModes::showModeButton()
{
    if (screen.invoiceMode) {
        ui.pushInvoiceMode->setText(CPOS::tr("INVOICE\nMODE"));
        ui.pushInvoiceMode->setStyleSheet(QStringLiteral("color:white;  background-color: red;"));
    } else {
        ui.pushInvoiceMode->setText(CPOS::tr("RECEIPT\nMODE"));
        ui.pushInvoiceMode->setStyleSheet(QStringLiteral("color:black; background-color: yellow;"));
    }
}

namespace {
const int SALE_MODES_RETURNS_MODULE = 18;
}

void SaleModes::enterReturnMode()
{
    // The box is already ticked when this runs, so a refusal has to untick it. No flag is set in
    // this method; the box itself carries the mode.
    if (!CAppContext::instance()->hasPermission(SALE_MODES_RETURNS_MODULE)) {
        QMessageBox::information(&screen, CPOS::tr("Permission"),
                                 CPOS::tr("You are not allowed to access returns function. Please contact "
                                          "ADMINISTRATOR user of Corvalo and request Returns Management permissions."),
                                 QMessageBox::Ok);
        ui.checkReturnMode->setChecked(false);
        return;
    }
    PosTips::show(
        QStringLiteral("err_msg_4"), CPOS::tr("Return Mode"),
        CPOS::tr("<p>Now the system is in <b>Items Return</b> mode. On performing any sale, items will be added back "
                 "to inventory and total will adjusted. Please press it again to return to <b>Normal Sale</b> "
                 "mode.</p><p>The item which you want to return can be selected either from product buttons with "
                 "images, or by typing the name of product/item, or by entering the item/product code. Please make "
                 "sure the quantity and discounts are same which were set at the time of sale. Returned item will be "
                 "shown as negative transaction in the system.</p>"),
        &screen, true);
    screen.showStatusMessage(CPOS::tr("System is now in items return mode"), false, true);
}

void SaleModes::customTaxRate(bool on)
{
    // Switching off resets the caption and the rate together, so the button does not go on showing
    // an old percentage.
    if (!on) {
        ui.push_tax_rate->setText(CPOS::tr("CUSTOM\nRATE"));
        screen.customTaxRate = 0.0;
        screen.showStatusMessage(CPOS::tr("Custom tax rate disabled"), false, true);
        ui.lineSelectedSalePrice->setFocus();
        return;
    }

    PosTips::show(
        QStringLiteral("err_msg_51"), CPOS::tr("Custom Tax Rate"),
        CPOS::tr("<p>Now the system is in <b>Custom Tax Rate</b> mode. In the next step you will be asked to set the "
                 "custom tax rate. For tax exempt sale, please enter 0.0, which is also the default value.</p> "
                 "<p>System will keep on applying custom tax rate to the items being added to current sale. Please "
                 "press this button it again in order to disable custom tax rate mode and return to normal "
                 "mode.</p>"),
        &screen, true);

    // Declared outside the block so that the text outlives the prompt, which is destroyed at the
    // closing brace.
    QString text;
    {
        ReportParameterDialog prompt(&screen, false);
        prompt.ui->label->setText(CPOS::tr("Custom %1 Rate").arg(screen.salesTaxName));
        prompt.setWindowTitle(CPOS::tr("Custom Rate (%)"));
        prompt.ui->lineEditValue->setText(QStringLiteral("0.0"));
        prompt.ui->lineEditValue->setInputMethodHints(Qt::ImhNoPredictiveText);
        prompt.setModal(true);
        if (screen.numberPadShown) {
            screen.showNumberPad(&prompt);
        }
        prompt.exec();
        // The number pad lets go of the prompt while the prompt still exists.
        if (screen.numberPadShown) {
            screen.showNumberPad(nullptr);
        }
        text = prompt.text().trimmed();
    }

    // A closed prompt gives the rate 0; a text that is no rate is refused.
    double rate = 0.0;
    // Empty text skips the check and keeps 0, so the mode goes on as tax exempt. Otherwise the
    // screen's locale decides: "7,5" is 7.5 where the comma is the decimal sign, while "abc" and
    // "-1" are refused.
    if (!text.isEmpty()) {
        bool ok = false;
        rate = screen.locale->toDouble(text, &ok);
        if (!ok || rate < 0.0) {
            // Unblocked, the release would run customTaxRate(false), whose "disabled" message
            // would come before the error. With signals blocked, caption, rate and focus have to
            // be reset by hand below.
            const QSignalBlocker blocker(ui.push_tax_rate);
            ui.push_tax_rate->setChecked(false);
            ui.push_tax_rate->setText(CPOS::tr("CUSTOM\nRATE"));
            screen.customTaxRate = 0.0;
            screen.showStatusMessage(CPOS::tr("Custom tax rate is not valid."), true, true);
            ui.lineSelectedSalePrice->setFocus();
            return;
        }
    }
    screen.showStatusMessage(CPOS::tr("Custom tax rate enabled"), false, true);
    // The rate is kept as typed and just the caption is rounded: 7.256 with two decimals shows as
    // "7.26". A rate of 0 is also what the switched-off state stores, so the number alone does not
    // tell whether the mode is on.
    screen.customTaxRate = rate;
    ui.push_tax_rate->setText(screen.locale->toString(rate, 'f', screen.taxDecimalPlaces));
    ui.lineSelectedSalePrice->setFocus();
}

void SaleModes::priceCheck(bool on)
{
    // Leaving the mode clears the flag without a status message.
    if (!on) {
        screen.priceCheckMode = false;
        return;
    }
    PosTips::show(
        QStringLiteral("err_msg_49"), CPOS::tr("Stock & Price Check Mode"),
        CPOS::tr("<p><b>Stock & Price Check Mode</b><br>System is now in stock and price checking mode. If you scan "
                 "any barcode, or press any product button, or select any stock item by typing the name - the system "
                 "will show its price and other stock details.</p> It will remain in this state until you press this "
                 "button again. On pressing this button again, system will return to normal sales mode.</p><p>This "
                 "mode is very useful when you want to check the purchase and sales prices of a stock item, and if "
                 "any discount is set at the stock level and available quantity of that item.</p>"),
        CAppContext::instance()->mainWindow, true);
    // The flag goes up after the tip call has returned, so price checking is not yet on during
    // that call.
    screen.priceCheckMode = true;
    screen.showStatusMessage(CPOS::tr("System is now in price & stock checking mode"), false, true);
}

void SaleModes::showPriceCheck()
{
    PriceCheckDialog dialog(&screen);
    // The code is handed over before exec, because the dialog runs modally until it is closed. The
    // code box keeps its text.
    dialog.stockCode = ui.lineEditBarCode->text();
    dialog.setModal(true);
    dialog.exec();
}
