/*
 * Turns codes from the scanner line, the code dialog, the product search and the picker dialogs
 * into sale entries or a previewed product. A scan is first tried as a customer card, then split
 * as an embedded barcode or copied to the code box, resolved and added to the sale. The dialog, a
 * search match and the pickers lead to the preview or the price check instead, and add nothing
 * themselves. The steps hand the code to each other through lineEditBarCode, and CodeLookup does
 * the lookups. Screen and form are held by reference and must outlive this object.
 */
#include "CodeInput.h"

#include "TextLengthLimit.h"
#include "ItemEntry.h"

#include "CAppContext.h"
#include "CPOS.h"
#include "MainWindow.h"
#include "CorvaloDialog.h"
#include "DialogRegistry.h"
#include "PosTips.h"
#include "Progress.h"
#include "ReportParameterDialog.h"
#include "ui_CPOS.h"

#include <QAbstractItemModel>
#include <QCompleter>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLocale>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QVariant>

namespace {
// These names serve both for creating the dialogs and for enabling their buttons, so they must
// match the names used at registration.
const QString INVENTORY_LOOKUP = QStringLiteral("inventory_lookup");
const QString PRODUCT_SELECTOR = QStringLiteral("product_selector");
}

CodeInput::CodeInput(CPOS& screen, Ui::CPOS& form, PreparedQueries* statements)
    : screen(screen), ui(form), lookup(statements)
{
}

void CodeInput::error(const QString& message)
{
    screen.showStatusMessage(message, true, true);
}

void CodeInput::scanned()
{
    if (PosTips::shows(QStringLiteral("err_msg_53"))) {
        PosTips::show(
            QStringLiteral("err_msg_53"), CPOS::tr("Barcode Setting"),
            CPOS::tr("<p>You can scan barcodes via scanner or enter codes here manually and press Enter key. The "
                     "scanned or entered code could be a <b>Product Code</b> or <b>Stock Code</b>. If the code is "
                     "<b>Product code</b>, then system will auto select the next available stock of the product based "
                     "on this scanned product code. If the scanned or entered code is <b>Stock Code</b>, then "
                     "individual stock will be selected. Please note that there could be one or more stock codes "
                     "against one product code. </p>"),
            CAppContext::instance()->mainWindow, true);
    }

    // selectCustomerById returns nothing and reports through this flag, so a value left from
    // earlier must be cleared first.
    screen.customerCardScanned = false;
    selectCustomerById();
    // A card ends the scan even when its customer was not found or the lookup failed, so a card
    // number is never tried as a product code.
    if (screen.customerCardScanned) {
        screen.customerCardScanned = false;
        return;
    }
    if (screen.embeddedCodeEnabled) {
        if (!parseEmbeddedBarcode()) {
            return;
        }
    } else {
        ui.lineEditBarCode->setText(ui.lineBarcodeScannerInput->text());
    }
    // A stock code's row is read once, for the resolution and the entry.
    const bool stockCode = !screen.priceCheckMode
                           && screen.itemEntry->keepStockRow(ui.lineEditBarCode->text(), ui.push_pricing->isChecked());
    if (!stockCode && !resolveCodeBox()) {
        return;
    }
    screen.on_pushAddItem_clicked();
    // The kept row belongs to this one entry, so it goes after the add has had its use of it and
    // before another scan.
    screen.itemEntry->dropKept();
    ui.lineBarcodeScannerInput->setFocus();
    // With the old code selected, the next scan overwrites it.
    ui.lineBarcodeScannerInput->selectAll();
}

// Replaces the code box's text with the code it resolves to. False means the caller must stop; the
// box then keeps what was entered, and a message is shown if the lookup gave one.
bool CodeInput::resolveCodeBox()
{
    const QLocale& locale = *screen.locale;
    const CodeLookup::Resolution resolution =
        lookup.resolve(ui.lineEditBarCode->text(), locale.toInt(ui.lineEditItems->text()),
                       locale.toInt(ui.lineEditSubItems->text()), screen.forceOutOfStockSale);
    if (resolution.stop) {
        if (!resolution.message.isEmpty()) {
            error(resolution.message);
        }
        return false;
    }
    ui.lineEditBarCode->setText(resolution.code);
    return true;
}

void CodeInput::selectCustomerById()
{
    QString id;
    if (!CodeLookup::cardId(ui.lineBarcodeScannerInput->text(), &id)) {
        return;
    }
    // Set before the lookup, because what matters to scanned is that the text was a card, not that
    // a customer was found.
    screen.customerCardScanned = true;
    const CodeLookup::Customer customer = lookup.customer(id);
    if (customer.failed) {
        return;
    }
    if (!customer.found) {
        error(CodeLookup::tr("No customer found with code %1").arg(ui.lineBarcodeScannerInput->text().toUpper()));
        return;
    }
    screen.customerId = customer.id;
    screen.customerName = customer.name;
    screen.customerEmail = customer.email;
    screen.customerAddress = customer.address;
    screen.customerContact = customer.contact;
    screen.customerDiscount = float(customer.discount);

    // The tab to show is at index 1 while the product buttons are on display and at 0 while they
    // are hidden.
    ui.tabWidget->setCurrentIndex(screen.showPosButtons ? 1 : 0);
    // Invoice and receipt have separate customer fields, and just the set for the current mode is
    // filled.
    if (screen.invoiceMode) {
        ui.lineCustomerEmailInvoice->setText(customer.email);
        TextLengthLimit::setText(ui.lineShipName, customer.name);
        TextLengthLimit::setText(ui.lineShipContact, customer.contact);
        TextLengthLimit::setText(ui.textShipAddress, customer.address);
    } else {
        ui.lineCustomerEmail->setText(customer.email);
        TextLengthLimit::setText(ui.lineCustomerContact, customer.contact);
        TextLengthLimit::setText(ui.textCustomerAddress, customer.address);
        TextLengthLimit::setText(ui.lineCustomerName, customer.name);
    }
    // The button shows the selection; its toggle must not open the picker.
    screen.suppressCustomerPicker = true;
    ui.pushCustomers->setChecked(true);
    // setChecked emits its signals before it returns, so the flag can be lowered right away and
    // later clicks open the picker again.
    screen.suppressCustomerPicker = false;
    screen.UpdateCustomerSelection(screen.invoiceMode, true);
}

// Splits the scanner line's text by the screen's embedded-code settings. The code box is
// overwritten in any case, the quantities just when the barcode carried a value.
bool CodeInput::parseEmbeddedBarcode()
{
    CodeLookup::EmbeddedSettings settings;
    settings.prefix = screen.embeddedCodePrefix;
    settings.codePos = screen.embeddedCodePos;
    settings.codeLength = screen.embeddedCodeLength;
    settings.valuePos = screen.subCodePos;
    settings.valueLength = screen.subCodeLength;
    settings.divisor = screen.subDivisor;
    settings.priceEmbedded = screen.priceEmbedded;
    settings.customPriceTaxExclusive = screen.customPriceTaxExclusive;
    settings.wholesale = ui.push_pricing->isChecked();
    const CodeLookup::Embedded embedded = lookup.parseEmbedded(ui.lineBarcodeScannerInput->text(), settings);
    ui.lineEditBarCode->setText(embedded.code);
    if (embedded.hasValue) {
        ui.lineEditItems->setText(embedded.quantity);
        ui.lineEditSubItems->setText(embedded.subQuantity);
    }
    // Message and stop are independent: a message can be shown while the entry still goes on.
    if (!embedded.message.isEmpty()) {
        error(embedded.message);
    }
    return !embedded.stop;
}

void CodeInput::enterCode()
{
    ReportParameterDialog dialog(&screen, false);
    dialog.ui->label->setText(CPOS::tr("Enter product or stock code"));
    dialog.setWindowTitle(CPOS::tr("Item Code"));
    dialog.ui->lineEditValue->setInputMethodHints(Qt::ImhNoPredictiveText);
    dialog.setModal(true);
    if (screen.numberPadShown) {
        // The number pad is attached to the modal dialog for as long as it runs and handed back
        // with nullptr afterwards.
        screen.showNumberPad(&dialog);
    }
    dialog.exec();
    if (screen.numberPadShown) {
        screen.showNumberPad(nullptr);
    }
    // The result of exec is not used; the text alone decides how this goes on.
    const QString value = dialog.text();
    ui.lineBarcodeScannerInput->setText(value);

    if (screen.embeddedCodeEnabled) {
        if (!parseEmbeddedBarcode()) {
            return;
        }
    } else {
        ui.lineEditBarCode->setText(value);
    }
    if (!resolveCodeBox()) {
        return;
    }
    const QString code = ui.lineEditBarCode->text();
    if (code.isEmpty()) {
        return;
    }
    if (screen.priceCheckMode) {
        if (screen.embeddedCodeEnabled) {
            // parseEmbeddedBarcode reads the scanner line, so the resolved code has to be put
            // there before the second split.
            ui.lineBarcodeScannerInput->setText(code);
            parseEmbeddedBarcode();
        }
        screen.showPriceCheck();
        ui.lineBarcodeScannerInput->clear();
        return;
    }
    if (screen.embeddedCodeEnabled) {
        ui.lineBarcodeScannerInput->setText(code);
        parseEmbeddedBarcode();
        ui.lineBarcodeScannerInput->clear();
    }
    // The code is read from the box again, as the second split may have rewritten it.
    preview(ui.lineEditBarCode->text());
}

void CodeInput::showSelectedProduct(const QString& code)
{
    ui.lineEditBarCode->setText(code);
    ui.comboBoxProducts->clearEditText();
    // An empty code still clears the box and the search text, but shows nothing.
    if (code.isEmpty()) {
        return;
    }
    if (screen.priceCheckMode) {
        screen.showPriceCheck();
        return;
    }
    preview(code);
}

void CodeInput::preview(const QString& code)
{
    const CodeLookup::Preview product = lookup.preview(code, ui.push_pricing->isChecked());
    if (!product.found) {
        error(CodeLookup::tr("No product found with code %1").arg(code));
        return;
    }
    screen.showStatusMessage(CPOS::tr("Selected Product: ") + product.name, false, false);

    const int decimals = screen.decimalPlaces;
    // Tax is added unless custom prices are kept without it: 9.95 at 15 percent becomes 9.95 ×
    // 1.15 = 11.4425.
    double price = screen.customPriceTaxExclusive ? product.price : product.price * (product.taxRate / 100.0 + 1.0);
    // 2 rounds up, 1 rounds down and other values round to the nearest. With two decimals, 11.4425
    // becomes 11.45, 11.44 and 11.44.
    price = screen.taxRounding == 2   ? CAppContext::roundUp(price, decimals)
            : screen.taxRounding == 1 ? CAppContext::roundDown(price, decimals)
                                      : CAppContext::roundNearest(price, decimals);
    ui.lineSelectedSalePrice->setText(screen.locale->toString(price, 'f', decimals));
    ui.lineSelectedSalePrice->setFocus();
    ui.lineEdit_unit_cost->setText(screen.locale->toString(product.purchasePrice, 'f', decimals));
}

void CodeInput::productChosen()
{
    QCompleter* completer = ui.comboBoxProducts->completer();
    if (!completer) {
        return;
    }
    const QString typed = ui.comboBoxProducts->currentText();
    if (typed.trimmed().isEmpty()) {
        return;
    }
    // A scan that landed in the search: a stock or product code goes in at once.
    if (isCode(typed.trimmed())) {
        ui.comboBoxProducts->clearEditText();
        enterAsScanned(typed.trimmed());
        return;
    }
    // The completer is set to the typed text here, so the match taken below belongs to it and not
    // to an earlier search.
    completer->setCompletionPrefix(typed);
    QAbstractItemModel* matches = completer->completionModel();
    // Column 0 of the current match is taken as the code. Without a match the index is invalid and
    // the string comes out empty.
    const QString code = matches->data(matches->index(completer->currentRow(), 0)).toString();
    ui.lineEditBarCode->clear();
    ui.comboBoxProducts->clearEditText();
    if (!code.isEmpty()) {
        showSelectedProduct(code);
    } else {
        // Nothing matches: the scanner line's road says what it finds.
        enterAsScanned(typed.trimmed());
    }
}

// Runs the same resolution as a scan but drops its result and message. A code refused for whatever
// reason counts as none, and productChosen then goes on with the search.
bool CodeInput::isCode(const QString& text)
{
    const QLocale& locale = *screen.locale;
    return !lookup
                .resolve(text, locale.toInt(ui.lineEditItems->text()), locale.toInt(ui.lineEditSubItems->text()),
                         screen.forceOutOfStockSale)
                .stop;
}

void CodeInput::enterAsScanned(const QString& text)
{
    // scanned takes its input from this line, so the text gets the full treatment of a scan,
    // customer card check included.
    ui.lineBarcodeScannerInput->setText(text);
    scanned();
}

QString CodeInput::runPicker(QDialog* dialog)
{
    if (screen.numberPadShown) {
        screen.showNumberPad(dialog);
    }
    dialog->exec();
    if (screen.numberPadShown) {
        screen.showNumberPad(nullptr);
    }
    // The picker leaves its choice in a dynamic property, which must be read while the dialog
    // still exists; the callers delete it afterwards. If the property was not set, the result is
    // empty.
    const QVariant selection = dialog->property("selection");
    return selection.isValid() ? selection.toString() : QString();
}

void CodeInput::lookUp()
{
    DialogRegistry& registry = DialogRegistry::instance();
    if (!registry.isRegistered(INVENTORY_LOOKUP)) {
        return;
    }
    {
        Progress progress(&screen, CPOS::tr("Please wait..."), false);
        progress.show();
        // Lets the wait message get painted before the dialog is built. User input is held back,
        // so a click cannot start another action in between.
        for (int pass = 0; pass < 5; ++pass) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        progress.hide();
    }
    auto* host = new CorvaloDialog(&screen);
    host->showMaximized = true;
    host->setModal(true);
    new QGridLayout(host);
    QDialog* dialog = registry.createDialog(INVENTORY_LOOKUP, host);
    if (!dialog) {
        delete host;
        return;
    }
    const QString code = runPicker(dialog);
    // Written even when nothing was chosen, so a cancelled lookup empties the code box.
    ui.lineEditBarCode->setText(code);
    // The registry may return the host itself, which must not be deleted twice. A separate dialog
    // goes first, while its host still exists.
    if (dialog != host) {
        delete dialog;
    }
    delete host;
    if (!code.isEmpty()) {
        showSelectedProduct(code);
    }
}

void CodeInput::selectProduct()
{
    QDialog* dialog = DialogRegistry::instance().createDialog(PRODUCT_SELECTOR, &screen);
    if (!dialog) {
        return;
    }
    const QString code = runPicker(dialog);
    delete dialog;
    if (!code.isEmpty()) {
        showSelectedProduct(code);
        // Puts the cursor in the price line even when the price check or a failed preview did not
        // do so.
        ui.lineSelectedSalePrice->setFocus();
    }
}

void CodeInput::enablePickers()
{
    const DialogRegistry& registry = DialogRegistry::instance();
    ui.pushButtonLookUp->setEnabled(registry.isRegistered(INVENTORY_LOOKUP));
    ui.pushSelect->setEnabled(registry.isRegistered(PRODUCT_SELECTOR));
}

void CodeInput::updateCustomerSelection(bool invoiceMode, bool selected)
{
    QLabel* label = invoiceMode ? ui.label_invoice_customer_notification : ui.label_receipt_customer_notification;
    if (selected) {
        // The number replaces %1 and the last percent sign stays as text: a discount of 5 reads
        // 5.00% where the locale uses a decimal point.
        label->setText(CPOS::tr("SELECTED AT DISCOUNT RATE %1%")
                           .replace(QStringLiteral("%1"), screen.locale->toString(double(screen.customerDiscount), 'f', 2)));
        label->setStyleSheet(QStringLiteral(" QLabel { background-color: green; color : white; font-weight : normal;}"));
    } else {
        label->setText(CPOS::tr("NO CUSTOMER SELECTED"));
        label->setStyleSheet(QStringLiteral(" QLabel { background-color: red; color : white; font-weight : normal;}"));
    }
}

void CodeInput::showScannerReady(bool ready)
{
    ui.pushReadyForScanner->setStyleSheet(ready ? QStringLiteral("QPushButton { background-color: green; }")
                                                : QStringLiteral("QPushButton { background-color: red; }"));
}

void CodeInput::focusScannerOrSearch()
{
    // The ready button decides where typing goes: to the scanner line, with its old code selected
    // for overwriting, or to the product search.
    if (ui.pushReadyForScanner->isChecked()) {
        ui.lineBarcodeScannerInput->setFocus();
        ui.lineBarcodeScannerInput->selectAll();
    } else {
        ui.comboBoxProducts->setFocus();
    }
}
