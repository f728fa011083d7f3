/*
 * Prepares the widgets of the sales screen once and later turns their contents into the header
 * record that a save writes. The functions are static and keep no state: they work on the screen
 * and form passed in and, where needed, on the settings, permissions and database type of the
 * shared CAppContext. dress() sets up what saleHeader() relies on later, above all the order of
 * the payment statuses and the pairs of invoice and receipt boxes that feed the same column.
 * clearDetails() returns the detail boxes to a starting state between sales, and finish() walks
 * through the buttons, so it needs them all to exist.
 */
#include "PosForm.h"
#include "SaleTotals.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "ColumnLengths.h"
#include "CPOS.h"
#include "DatabaseSupport.h"
#include "ErrorDialog.h"
#include "TextLengthLimit.h"

#include "CheckedTableModel.h"
#include "CheckedQueryModel.h"
#include "ui_CPOS.h"

#include <QDateTime>
#include <QLocale>
#include <QSettings>
#include <QSqlTableModel>
#include <QColor>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace {
// The id that finish() passes to hasPermission(). A user without it still sees the amounts but
// cannot type them or reach the pay button.
const int FORM_SALES_MANAGEMENT = 3;
}

// Both buttons share one style sheet in which %1 stands for the image path, so each arg() call
// below yields a complete sheet that differs only in its picture.
void PosForm::dressPageButtons(Ui::CPOS& form)
{
    // Page buttons.
    const QString pageButtonStyle =
        QStringLiteral(" QPushButton { max-width: 80px; max-height:40px; border: 2px; background: transparent; "
                       "border-image: url(%1);}")
        + QStringLiteral(" QPushButton:pressed { margin: 5px; }")
        + QStringLiteral(" QPushButton:hover { border: 4px solid QLinearGradient( x1: 0, y1: 0, x2: 0, y2: 1, "
                         "stop: 0 #ffa02f, stop: 1 #d7801a); }");
    // An explicit direction stops the button from inheriting a right-to-left layout from its
    // parents.
    form.nextButton->setLayoutDirection(Qt::LeftToRight);
    form.previousButton->setLayoutDirection(Qt::LeftToRight);
    form.nextButton->setStyleSheet(pageButtonStyle.arg(QStringLiteral(":/resources/images/pos/Next-icon.png")));
    form.previousButton->setStyleSheet(pageButtonStyle.arg(QStringLiteral(":/resources/images/pos/Previous.png")));
}

// Reads the tax, currency and mode fields of the screen, so these must be filled in before. It
// also writes back to the screen: the time format, the tab pages and a fallback tax name. It must
// run only once: a second call would append the payment types again, and with the product buttons
// shown its removeTab(1) would take away the receipt page, which has moved to index 1 by then.
void PosForm::dress(CPOS& screen, Ui::CPOS& form)
{
    CAppContext* context = CAppContext::instance();
    QSettings* settings = context->settings;

    // The sale header's texts, in invoice and receipt mode.
    ColumnLengths::bind(form.lineShipName, "tbl_21", "SHIP_NAME");
    // The receipt box shares the column of the invoice box above, because saleHeader() fills the
    // same header field from one or the other, depending on the mode. Both therefore need the same
    // limit, and the pairs below follow the same pattern.
    ColumnLengths::bind(form.lineCustomerName, "tbl_21", "SHIP_NAME");
    ColumnLengths::bind(form.lineShipContact, "tbl_21", "SHIP_CONTACT");
    ColumnLengths::bind(form.lineCustomerContact, "tbl_21", "SHIP_CONTACT");
    ColumnLengths::bind(form.textShipAddress, "tbl_21", "SHIP_ADDRESS");
    ColumnLengths::bind(form.textCustomerAddress, "tbl_21", "SHIP_ADDRESS");
    ColumnLengths::bind(form.lineShipVia, "tbl_21", "SHIP_VIA");
    ColumnLengths::bind(form.lineRefNumber_invoice, "tbl_21", "REFERENCE_NUMBER");
    ColumnLengths::bind(form.lineRefNumber_receipt, "tbl_21", "REFERENCE_NUMBER");
    ColumnLengths::bind(form.textNotes, "tbl_21", "NOTES");
    ColumnLengths::bind(form.textReceiptNotes, "tbl_21", "NOTES");

    // Custom price box.
    if (screen.taxEnabled) {
        // Only the hint changes here, telling the cashier which kind of price the box expects; no
        // amount is converted.
        if (screen.customPriceTaxExclusive) {
            form.lineSelectedSalePrice->setPlaceholderText(CPOS::tr("Without %1").arg(screen.salesTaxName));
            form.lineSelectedSalePrice->setToolTip(CPOS::tr("Enter sales unit price without tax"));
        } else {
            form.lineSelectedSalePrice->setPlaceholderText(CPOS::tr("With %1").arg(screen.salesTaxName));
            form.lineSelectedSalePrice->setToolTip(CPOS::tr("Enter sales unit price including tax"));
        }
    } else {
        form.lineSelectedSalePrice->setPlaceholderText(CPOS::tr("Custom price"));
        form.lineSelectedSalePrice->setToolTip(CPOS::tr("Enter custom sales unit price"));
    }
    if (screen.salesTaxName.isEmpty()) {
        screen.salesTaxName = QStringLiteral("Sales Tax");
    }

    // Payment types.
    form.comboPaymentType->addItems({CPOS::tr("CASH"), CPOS::tr("CREDIT CARD"), CPOS::tr("DEBIT CARD"), CPOS::tr("CHECK"),
                                    CPOS::tr("BANK TRANSFER"), CPOS::tr("PayPal"), CPOS::tr("ONLINE"), CPOS::tr("OTHER")});

    // Captions.
    form.labelTax->setText(CPOS::tr("Total ") + screen.salesTaxName);
    form.labelTotal->setText(CPOS::tr("Grand Total"));
    form.labelPaid->setText(CPOS::tr("Paid Amount"));
    form.labelChange->setText(CPOS::tr("Due Amount"));
    form.label_adjustment->setText(CPOS::tr("Adjustment"));
    form.labelAbsDiscount->setText(CPOS::tr("Discount %1").arg(screen.currencySymbol));
    // Exactly one of the two tax boxes stays unhidden. PosLayout::adjustSizes() checks which one
    // that is to take its width, so this choice has to be made before the sizes are adjusted.
    if (screen.taxEnabled) {
        form.lineEdit_disabled_tax->hide();
    } else {
        form.lineEditTax->hide();
        form.push_tax_rate->hide();
        form.label_tax_rate->hide();
    }
    if (!screen.subItemsMode) {
        form.lineEditSubItems->hide();
        form.labelSubQty->hide();
    }

    // Time format.
    switch (settings->value(QStringLiteral("time_format"), 0).toInt()) {
    // A missing setting gives 0, and so does a text that is not a number, so both end up with the
    // 24-hour format. Any number other than 0 and 1 takes the last format, with am and pm in small
    // letters.
    case 0:
        screen.timeFormat = QStringLiteral("hh:mm:ss");
        break;
    case 1:
        screen.timeFormat = QStringLiteral("h:mm:ss AP");
        break;
    default:
        screen.timeFormat = QStringLiteral("h:mm:ss ap");
        break;
    }

    // Payment status combos.
    const QColor statusColours[] = {QColor(Qt::red), QColor(97, 173, 226), QColor(Qt::green)};
    // The position in the list is the status itself: saleHeader() stores currentIndex(), so 0 is
    // not paid, 1 partially paid and 2 paid. Reordering these texts would change the meaning of
    // saved sales, and statusColours has to keep the same order.
    for (QComboBox* combo : {form.comboInvoiceStatus, form.comboReceiptStatus}) {
        combo->addItems({CPOS::tr("NOT PAID"), CPOS::tr("PARTIALLY PAID"), CPOS::tr("PAID")});
        for (int i = 0; i < 3; ++i) {
            combo->setItemData(i, statusColours[i], Qt::BackgroundRole);
            combo->setItemData(i, QColor(Qt::white), Qt::ForegroundRole);
        }
        combo->setCurrentIndex(0);
    }

    // Tabs: the product buttons, the details page of receipt mode and the
    // pending payments; the invoice page waits outside.
    screen.invoiceTab = form.tabWidget->widget(1);
    // The pages are fetched by their designed positions 1, 2 and 3 before anything is removed,
    // since each removal shifts the later pages down by one. removeTab() does not delete a page,
    // so the pointers stay usable afterwards.
    screen.receiptTab = form.tabWidget->widget(2);
    screen.pendingPaymentsTab = form.tabWidget->widget(3);
    form.tabWidget->removeTab(1);
    if (screen.showPosButtons) {
        form.tabWidget->setCurrentIndex(0);
    } else {
        // The product page is still at index 0 because only page 1 has been removed so far. Its
        // pointer is kept on the screen only in this branch, where the page leaves the tab widget.
        screen.productButtonsTab = form.tabWidget->widget(0);
        form.tabWidget->removeTab(0);
        form.push_pbuttons->hide();
        form.label_product_buttons->hide();
        screen.collapseSpacerAfter(form.label_product_buttons);
    }

    // Dates.
    const QString dateTimeFormat = context->dateFormat() + QStringLiteral(" ") + context->timeFormat();
    // The clock is read once, so the edits below all start from the same moment even if a second
    // or midnight passes during the setup.
    const QDateTime now = QDateTime::currentDateTime();
    for (QDateEdit* edit : {form.dateDueDate, form.dateSentDate}) {
        edit->setDisplayFormat(context->dateFormat());
        edit->setDate(now.date());
    }
    for (QDateTimeEdit* edit : {form.dateTimeReceiptTimeStamp, form.dateTimeInvoiceTimeStamp,
                                form.dateTimeReceiptLastUpdated, form.dateTimeInvoiceLastUpdated}) {
        edit->setDisplayFormat(dateTimeFormat);
        edit->setDateTime(now);
    }
}

// Must follow the creation of the push buttons, since findChildren() returns only those that exist
// at the time of the call. A button added later keeps its own default settings.
void PosForm::finish(CPOS& screen, Ui::CPOS& form)
{
    CAppContext* context = CAppContext::instance();

    // Default buttons.
    for (QPushButton* button : screen.findChildren<QPushButton*>()) {
        button->setDefault(false);
        button->setAutoDefault(true);
    }
    // The loop above has just cleared the default flag on this button too, so it is made the
    // default only after the loop.
    form.push_default_button->setDefault(true);
    form.push_default_button->setAutoDefault(true);
    form.push_default_button->hide();

    // Without sales management: no saving here, and the amounts are locked.
    if (!context->hasPermission(FORM_SALES_MANAGEMENT)) {
        form.pushButtonPay->hide();
        form.labelF6->hide();
        form.labelPay->hide();
        // Read-only alone would still let a click or Tab put the cursor into the box; without a
        // focus policy the keyboard never lands there.
        for (QLineEdit* edit : {form.lineEditAdjustment, form.lineEditPaid}) {
            edit->setReadOnly(true);
            edit->setFocusPolicy(Qt::NoFocus);
        }
        form.comboPaymentType->setEnabled(false);
    }
    // Payment type: chosen in the payment dialog.
    showDefaultPaymentType(form);
    // Disabling the combo only blocks the user: setCurrentText() still changes it from code, and
    // saleHeader() still reads its text.
    form.comboPaymentType->setEnabled(false);
}

// The stored name is looked up by its text among the translated names added in dress(), with CASH
// used when the setting is absent. If the combo is not editable, a name that is not in the list
// leaves the current choice unchanged.
void PosForm::showDefaultPaymentType(Ui::CPOS& form)
{
    const QSettings* settings = CAppContext::instance()->settings;
    form.comboPaymentType->setCurrentText(
        settings->value(QStringLiteral("default_payment_method"), CPOS::tr("CASH")).toString());
}

// Resets the boxes of both modes whatever the mode of the last sale, so nothing typed for one
// customer carries over if the mode changes. The due and sent dates restart from the current day,
// which matters on a screen left open past midnight.
void PosForm::clearDetails(Ui::CPOS& form)
{
    // The next sale starts on the default type, not the last sale's.
    showDefaultPaymentType(form);
    form.textReceiptNotes->clear();
    // Index 0 is NOT PAID in both lists, as filled in dress().
    form.comboInvoiceStatus->setCurrentIndex(0);
    form.comboReceiptStatus->setCurrentIndex(0);
    form.dateDueDate->setDate(QDate::currentDate());
    form.dateSentDate->setDate(QDate::currentDate());
    form.dateTimeInvoiceTimeStamp->clear();
    form.dateTimeReceiptTimeStamp->clear();
    form.checkShipToCustomerAddress->setChecked(true);
    // A box that showed a longer stored text takes its own limit again.
    for (QLineEdit* edit : {form.lineShipContact, form.lineShipName, form.lineShipVia, form.lineCustomerContact,
                            form.lineCustomerName}) {
        TextLengthLimit::setText(edit, QString());
    }
    form.textNotes->clear();
    form.textShipAddress->clear();
    for (QLineEdit* edit : {form.lineInvoiceNumber, form.lineCustomerEmailInvoice, form.lineReceiptNumber,
                            form.lineCustomerEmail}) {
        // dress() binds no column length to these boxes, so a plain clear() is enough here.
        edit->clear();
    }
    form.textCustomerAddress->clear();
}

// The switch only picks the key, title and text; the one dialog at the end serves all tips. A new
// Tip value needs its own case, or the dialog would open with all three empty. exec() holds the
// caller until the dialog is closed.
void PosForm::showTip(Tip tip, QWidget* parent)
{
    QString key;
    QString title;
    QString text;
    switch (tip) {
    case StartTip:
        key = QStringLiteral("err_msg_13");
        title = CPOS::tr("Point of Sale");
        text = CPOS::tr(
            "<p><b>POS Settings</b> You can launch settings dialog from More Options button, or by pressing F1. Please "
            "customize according to your use and requirements with the help of settings dialog.</p><p><b>Out of Stock "
            "Items: </b> You can configure via POS settings whether to show out of stock items in POS or not.</p><p><b>"
            "Total Adjustment Feature: </b> You can enable or disable this feature via POS settings. When enabled, "
            "allows to adjust the total payable amount at POS. This is useful to apply special discounts and round off "
            "to exact amounts.</p><p><b>On-Screen Number Pad</b> For touch screen terminal, we have provided a virtual "
            "on-screen number pad. You can show this virtual number pad by clicking on More button (pressing F1), then "
            "on Show on-screen number pad button.</p><p><b>POS Shortcut Keys</b> Different keys are associated with "
            "different functions in POS. You can view all shortcut keys by clicking on <b>More</b> button, or F1, then "
            "on <b>Show Shortcut Keys</b> button. If you press <b>Ctrl+K</b>, it will also open guide in PDF viewer."
            "</p><p><b>Quick Pay Settings: </b> Please configure quick pay settings from settings dialog or Tools "
            "menu.</p><p><b>Barcode Scanner: </b>If you are using barcode scanner, please attach to your computer or "
            "device. Point of Sale screen will capture barcodes generated from the scanner. Please configure the "
            "scanner according to the instructions provided on POS settings dialog. If you are not using barcode "
            "scanner, then you can disable it from POS settings.</p><p><b>Product Selection: </b>You can use product "
            "buttons with images on the screen for product selection, or type the name of product in product "
            "selection box.</p>");
        break;
    case ShortcutKeysTip:
        key = QStringLiteral("err_msg_3");
        title = CPOS::tr("Quick Star Guide");
        text = CPOS::tr(
            "<p><b>Shortcut Keys & Quick Start Guide: </b> Corvalo POS will now open Quick Start Guide and POS "
            "Shortcut Keys in default  PDF viewer. You can print it for your reference. There is also a quick way to "
            "open the same document by pressing <b>Ctrl+K</b> keys combination. Pressing Ctrl and K keys on your "
            "keyboard will open the quick start guide.</p>");
        break;
    case ButtonsLayoutTip:
        key = QStringLiteral("err_msg_44");
        title = CPOS::tr("Buttons Layout");
        text = CPOS::tr(
            "<p><b>Product Buttons Layout and Size</b><br><br>These buttons are fully customizable. You can hide or "
            "show this Product Buttons tab from Settings dialog under Point of Sale settings. There is also an option "
            "to change the size of buttons. You can also increase , or decrease the number of rows and columns of "
            "buttons. You can open POS settings by pressing More button or F1, then by clicking on POS settings "
            "button.</p>");
        break;
    }
    ErrorDialog dialog(key, title, text, parent, false, true);
    dialog.exec();
}

// Builds the record without changing the screen or the form. The caller supplies paid and
// adjustment as numbers, and both go into the header exactly as given.
SaleRecord::Header PosForm::saleHeader(const CPOS& screen, const Ui::CPOS& form, double paid, double adjustment)
{
    CAppContext* context = CAppContext::instance();
    // Totals are the numbers held, rounded as their boxes show them, never
    // read back from the boxes: the locale may have changed since.
    auto rounded = [](double value, int decimals) { return QString::number(value, 'f', decimals).toDouble(); };
    // The rounding above goes through text that always uses a decimal point, so it does not depend
    // on the locale: 12.3456 with 2 decimals becomes "12.35" and then 12.35.
    SaleRecord::Header header;
    header.userId = context->userName();
    header.customer = screen.customerName.isEmpty() ? QStringLiteral("NOT SELECTED") : screen.customerName;
    header.grandTotal = rounded(screen.grandTotal, screen.finalAmountPrecision);
    header.paid = paid;
    // The due amount is worked out from the unrounded grand total, with the precision passed
    // along, not from the rounded value stored two lines earlier.
    header.amountDue = SaleTotals::due(screen.grandTotal, paid, adjustment, screen.finalAmountPrecision);
    header.totalTax = rounded(screen.totalTax, screen.decimalPlaces);
    header.invoiceMode = screen.invoiceMode;
    header.status = screen.invoiceMode ? form.comboInvoiceStatus->currentIndex() : form.comboReceiptStatus->currentIndex();
    const QString dateFormat = QStringLiteral("yyyy-MM-dd");
    if (screen.invoiceMode) {
        header.sentDate = form.dateSentDate->date().toString(dateFormat);
        header.dueDate = form.dateDueDate->date().toString(dateFormat);
        header.shipToCustomerAddress = form.checkShipToCustomerAddress->isChecked() ? 1 : 0;
        header.shipName = form.lineShipName->text();
        header.shipAddress = form.textShipAddress->toPlainText();
        header.shipContact = form.lineShipContact->text();
        header.shipVia = form.lineShipVia->text();
        header.notes = form.textNotes->toPlainText();
        header.referenceNumber = form.lineRefNumber_invoice->text();
    } else {
        // A receipt has no separate sent and due dates, so its own date fills both. The other
        // fields without a receipt box get fixed values: the ship-to flag is 1 and the ship-via
        // text a single space.
        const QString receiptDate = form.dateTimeReceiptTimeStamp->date().toString(dateFormat);
        header.sentDate = receiptDate;
        header.dueDate = receiptDate;
        header.shipToCustomerAddress = 1;
        header.shipName = form.lineCustomerName->text();
        header.shipAddress = form.textCustomerAddress->toPlainText();
        header.shipContact = form.lineCustomerContact->text();
        header.shipVia = QStringLiteral(" ");
        header.notes = form.textReceiptNotes->toPlainText();
        header.referenceNumber = form.lineRefNumber_receipt->text();
    }
    // The server's integer column takes no empty text: no customer is NULL there.
    header.customerId = screen.customerId.isEmpty() && context->databaseType != 1 ? QVariant(QVariant::LongLong)
                                                                            : QVariant(screen.customerId);
    // Discount and tax are rounded to decimalPlaces, while the grand total uses
    // finalAmountPrecision; the two settings can differ.
    header.totalDiscount = QString::number(screen.totalDiscount, 'f', screen.decimalPlaces).toDouble();
    header.paymentType = form.comboPaymentType->currentText();
    header.storeId = screen.storeId;
    header.terminalId = screen.terminalId;
    header.totalAdjustment = adjustment;
    return header;
}

// The table, its order and the combo's column are all set before select(), so a single query
// brings the rows in their final order. The owner passed in keeps the model alive for as long as
// the combo shows it.
void PosForm::setUpCategoryFilter(Ui::CPOS& form, QObject* owner)
{
    auto* model = new CheckedTableModel(owner, *CDBManager::instance()->inventoryDatabase());
    model->setTable(QStringLiteral("tbl_2"));
    if (CAppContext::instance()->databaseType == 1) {
        // QSqlTableModel puts the filter text after WHERE, so the always true 1=1 lets an ORDER BY
        // follow it and the names sort without regard to case. setSort() must not be combined with
        // this, as it would add a second ORDER BY to the statement.
        model->setFilter(QStringLiteral("1=1 ORDER BY NAME COLLATE NOCASE ASC"));
        form.push_payments_refresh->hide();
    } else {
        // Column 1 is also the column the combo shows, so the list is sorted by what the user
        // reads.
        model->setSort(1, Qt::AscendingOrder);
    }
    form.comboCategory->setModel(model);
    form.comboCategory->setModelColumn(1);
    StaleLists::refreshOnUse(form.comboCategory, model);
    model->select();
    DatabaseSupport::readWhole(model);
}
