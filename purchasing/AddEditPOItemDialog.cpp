/*
 * Edits one line of a purchase order and books its delivery into stock, all in one form. It starts
 * out ready to add a line; setUpdateMode loads a stored one, and setViewMode or setReceiveMode
 * then narrow the form from there. Prices are kept in unitPriceWithTax, salePrice and
 * wholeSalePrice with more digits than the fields show, and the textChanged slots keep those
 * members and the paired net and taxed fields in step. The product code drives the rest, since its
 * slot supplies the tax rate and the stock rows. Writes go through a claim on the order, and the
 * dialog closes if the order has changed meanwhile.
 */
#include "AddEditPOItemDialog.h"
#include "ui_AddEditPOItemDialog.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "CheckedQueryModel.h"
#include "ColumnLengths.h"
#include "ErrorDialog.h"
#include "InventoryManagement.h"
#include "MainWindow.h"
#include "ManageCategories.h"
#include "ProductManagement.h"
#include "PurchaseLineStore.h"
#include "PurchaseReceipt.h"
#include "StatusLine.h"
#include "StockStore.h"
#include "TextLengthLimit.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QDate>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLatin1Char>
#include <QLatin1String>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <QScroller>
#include <QSettings>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

// Builds the form for adding a line. The on_..._ slots are connected by name inside setupUi, so
// from then on a setChecked or setText made here can already run them.
AddEditPOItemDialog::AddEditPOItemDialog(QWidget* parent, QString orderId, bool orderTaxDisabled)
    : CorvaloDialog(parent), orderId(orderId), ui(new Ui::AddEditPOItemDialog),
      locale(*CAppContext::instance()->locale)
{
    ui->setupUi(this);
    ColumnLengths::bind(ui->lineRSNewStockCode, "tbl_10", "BAR_CODE");
    ColumnLengths::bind(ui->lineBatch, "tbl_15", "BATCH_NUMBER");
    statusLine = new StatusLine(ui->labelStatus);
    if (!orderId.isEmpty()) {
        // The state read here is what writeClaimed and the receipt compare against when no
        // orderState has been set from outside. Without an order id there is nothing to read.
        PurchaseOrderClaim::read(orderId.toLongLong(), &ownOrderState);
    }
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // The add button is the default; setUpdateMode swaps it for this one, and Enter in the price
    // and quantity fields looks at which of the two is hidden.
    ui->pushUpdate->hide();

    // Both stock combo boxes share this model, so one loadStockRows call refreshes the price list
    // and the receiving list together.
    stockRowsModel = new CheckedQueryModel(this);
    StaleLists::refreshOnUse(ui->comboStockPrices, stockRowsModel);
    StaleLists::refreshOnUse(ui->comboSelectStock, stockRowsModel);
    ui->dateExpiry->setDisplayFormat(CAppContext::instance()->dateFormat());
    ui->dateExpiry->setDate(QDate::currentDate());

    QSettings* settings = appSettings();
    if (!settings->value(QStringLiteral("whole_sale_pricing_enabled"), false).toBool()) {
        ui->label_wholesale->hide();
        ui->frame_whole_sale_price->hide();
    }

    const QString rounding = settings->value(QStringLiteral("tax_rounding_off"), QStringLiteral("nearest")).toString();
    // 1 rounds down, 2 rounds up, and 0 (also for an unknown setting) rounds to nearest; rounded()
    // reads this code.
    roundingMode = rounding == QLatin1String("round_down") ? 1 : rounding == QLatin1String("round_up") ? 2 : 0;
    decimals = settings->value(QStringLiteral("decimal_places"), QStringLiteral("2")).toInt();
    taxDecimals = settings->value(QStringLiteral("tax_decimal_places"), 3).toInt();
    orderTaxEnabled = !orderTaxDisabled;
    taxEnabled = settings->value(QStringLiteral("enable_tax"), 1).toBool();

    // Two switches matter here: taxEnabled is the shop-wide setting, orderTaxEnabled belongs to
    // this order. The unit price follows the order's switch, the sale prices follow the shop's,
    // because the goods may be sold with tax even when the order carries none.
    if (orderTaxEnabled) {
        if (settings->value(QStringLiteral("apid_default_unit_price_with_tax"), 1).toBool()) {
            ui->radioUnitPriceWitTax->setChecked(true);
            // Only the field on the checked side can be typed into; the other one shows the
            // derived price.
            ui->lineUnitPrice->setEnabled(false);
        } else {
            ui->lineUnitPriceWithTax->setEnabled(false);
        }
    } else {
        ui->labelTaxPerUnit->hide();
        ui->lineLineTax->hide();
        ui->labelTaxRate->hide();
        ui->lineTaxStatus->hide();
    }

    const bool saleWithTax =
        taxEnabled && settings->value(QStringLiteral("apid_default_sale_price_with_tax"), 1).toBool();
    // One setting decides both the sale and the wholesale side, so the two pairs open on the same
    // choice.
    if (saleWithTax) {
        ui->radioSalePriceWithTax->setChecked(true);
        ui->radioWholeSalePriceWithTax->setChecked(true);
    } else {
        ui->radioSalePriceWithoutTax->setChecked(true);
        ui->radioWholeSalePriceWithoutTax->setChecked(true);
    }
    // Set by hand because a radio button that already had the wanted state emits no toggled
    // signal, and its slot would then not have switched the fields.
    if (taxEnabled) {
        ui->lineSalePrice->setEnabled(!saleWithTax);
        ui->lineWholeSalePrice->setEnabled(!saleWithTax);
        ui->lineEditSalePriceWithTax->setEnabled(saleWithTax);
        ui->lineEditWholeSalePriceWithTax->setEnabled(saleWithTax);
    }

    const QString taxName = settings->value(QStringLiteral("SALES_TAX_NAME"), QStringLiteral("Sales Tax")).toString();
    ui->radioSalePriceWithoutTax->setText(tr("Without %1").arg(taxName));
    ui->radioUnitPriceWithoutTax->setText(tr("Without %1").arg(taxName));
    ui->radioSalePriceWithTax->setText(tr("With %1").arg(taxName));
    ui->radioUnitPriceWitTax->setText(tr("With %1").arg(taxName));
    ui->labelTaxPerUnit->setText(tr("Line %1").arg(taxName));
    ui->labelTaxRate->setText(tr("%1 Rate").arg(taxName));

    if (!taxEnabled) {
        for (QWidget* widget : {static_cast<QWidget*>(ui->radioSalePriceWithoutTax),
                                static_cast<QWidget*>(ui->radioSalePriceWithTax),
                                static_cast<QWidget*>(ui->radioWholeSalePriceWithoutTax),
                                static_cast<QWidget*>(ui->radioWholeSalePriceWithTax),
                                static_cast<QWidget*>(ui->lineEditSalePriceWithTax),
                                static_cast<QWidget*>(ui->lineEditWholeSalePriceWithTax),
                                static_cast<QWidget*>(ui->labelTaxPerUnit), static_cast<QWidget*>(ui->labelTaxRate),
                                static_cast<QWidget*>(ui->lineLineTax), static_cast<QWidget*>(ui->lineTaxStatus)}) {
            widget->hide();
        }
        ui->radioSalePriceWithoutTax->setChecked(true);
        ui->radioWholeSalePriceWithoutTax->setChecked(true);
        // With tax off the block above that enables one side was skipped, and the taxed fields are
        // hidden, so the net fields have to be opened for typing here.
        ui->lineSalePrice->setEnabled(true);
        ui->lineWholeSalePrice->setEnabled(true);
    }
    if (!orderTaxEnabled) {
        ui->radioUnitPriceWithoutTax->hide();
        ui->radioUnitPriceWitTax->hide();
        ui->lineUnitPriceWithTax->hide();
    }

    productSearchModel = new CheckedQueryModel(this);
    productSearchModel->setQuery(PurchaseLineStore::productSearchQuery(CAppContext::instance()->databaseType),
                                 *CDBManager::instance()->inventoryDatabase());
    // QSqlQueryModel may load a long result in blocks. The completer searches only rows the model
    // holds, so everything is fetched first, or later products would not be found.
    while (productSearchModel->canFetchMore()) {
        productSearchModel->fetchMore();
    }
    productCompleter = new QCompleter(productSearchModel, this);
    productCompleter->setCaseSensitivity(Qt::CaseInsensitive);
    // Column 1 is the text searched and shown; column 0 of the same row is the product code that
    // on_comboBoxProducts_activated reads. The query has to keep that order.
    productCompleter->setCompletionColumn(1);
    productCompleter->setCompletionMode(QCompleter::PopupCompletion);
    productCompleter->setFilterMode(settings->value(QStringLiteral("start_with_search_term"), true).toBool()
                                        ? Qt::MatchStartsWith
                                        : Qt::MatchContains);
    ui->comboBoxProducts->setEditable(true);
    ui->comboBoxProducts->setModel(productSearchModel);
    ui->comboBoxProducts->setModelColumn(1);
    ui->comboBoxProducts->setCompleter(productCompleter);
    ui->comboBoxProducts->setCurrentIndex(-1);
    ui->comboBoxProducts->lineEdit()->setPlaceholderText(tr("Search product and press Enter"));
    ui->comboBoxProducts->setStyleSheet(searchEditStyleSheet());
    ui->comboBoxProducts->lineEdit()->setStyleSheet(searchEditStyleSheet());
    ui->comboBoxProducts->setMinimumHeight(ui->comboBoxProducts->lineEdit()->height() + 15);
    ui->pushSelect->hide();

    resize(900, 600);
    ui->lineProductCode->clear();
    ui->checkBoxExpiry->setChecked(true);
    ui->pushUpdateStock->hide();
    setWindowTitle(tr("Add Purchase Order Item"));

    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL + Qt::Key_B), this);
    connect(shortcut, &QShortcut::activated, this, &AddEditPOItemDialog::on_CtrlB);

    // A change of this box runs on_checkAddToExistingStock_toggled, which locks or unlocks price,
    // batch, expiry and location fields, so it comes after those have their starting state.
    ui->checkAddToExistingStock->setChecked(
        settings->value(QStringLiteral("aeptd_add_to_existing_stock"), false).toBool());
}

AddEditPOItemDialog::~AddEditPOItemDialog()
{
    // The Ui object is a plain struct and no child of the dialog, so Qt does not delete it with
    // the widgets.
    delete ui;
}

// In this dialog kind 0 goes with refusals and errors, 1 with success, and 2 with an empty text
// that wipes the previous message.
void AddEditPOItemDialog::showStatus(QString message, int kind)
{
    statusLine->show(message, kind);
}

// ---- Numbers ----------------------------------------------------------

double AddEditPOItemDialog::rounded(double value, int places) const
{
    // Applies the shop's tax rounding to line tax and taxed sale prices. The kept price members
    // are derived with roundNearest instead, whatever this mode is.
    switch (roundingMode) {
    case 1:
        return CAppContext::roundDown(value, places);
    case 2:
        return CAppContext::roundUp(value, places);
    default:
        return CAppContext::roundNearest(value, places);
    }
}

// Reads text by the user's locale and gives 0 for anything unreadable, including an empty field. A
// caller that must tell a real 0 from bad input has to parse with its own flag, as validateItem
// does.
double AddEditPOItemDialog::number(const QString& text) const
{
    bool ok = false;
    const double value = locale.toDouble(text.trimmed(), &ok);
    return ok ? value : 0.0;
}

// For display only: with 2 decimals 8.53846 becomes 8.54, so reading the text back loses digits
// that the price members still hold.
QString AddEditPOItemDialog::fixed(double value) const
{
    return locale.toString(value, 'f', decimals);
}

// The factor for unit price and line tax: a rate field of 17 gives 0.17. It is 0 when either the
// shop or the order has tax switched off, which makes net and taxed unit price equal.
double AddEditPOItemDialog::orderTaxFraction() const
{
    return taxEnabled && orderTaxEnabled ? number(ui->lineTaxStatus->text()) / 100 : 0.0;
}

// The factor for sale and wholesale prices. It ignores the order's tax switch, since that says
// nothing about how the item is sold.
double AddEditPOItemDialog::productTaxFraction() const
{
    return number(ui->lineTaxStatus->text()) / 100;
}

// Whole units only; unreadable or empty text counts as 0, so the line total shows 0 while the user
// is still typing.
qlonglong AddEditPOItemDialog::quantity() const
{
    bool ok = false;
    const qlonglong value = locale.toLongLong(ui->lineOrderQuantity->text().trimmed(), &ok);
    return ok ? value : 0;
}

// Writes a field without its textChanged slot running. Otherwise a text rounded for display would
// be taken as new input and overwrite the more exact kept price.
void AddEditPOItemDialog::setTextQuietly(QLineEdit* edit, const QString& text)
{
    const QSignalBlocker blocker(edit);
    edit->setText(text);
}

// Expects the net unit price, not the taxed one. With quantity 3, net 8.5 and 20 % tax it shows
// 25.50 as line total and 5.10 as line tax. The tax is worked out from the unrounded total, and
// lineValues later reads the line total back from its field.
void AddEditPOItemDialog::showLine(double net)
{
    const double lineTotal = quantity() * net;
    ui->lineLineTotal->setText(fixed(lineTotal));
    ui->lineLineTax->setText(fixed(rounded(lineTotal * orderTaxFraction(), decimals)));
}

// ---- Unit price and quantity -------------------------------------------

void AddEditPOItemDialog::on_lineUnitPrice_textChanged(QString arg1)
{
    // Only the side whose radio button is checked counts as input. A change in the other field,
    // such as a clear() from code, must not alter the kept price.
    if (!ui->radioUnitPriceWithoutTax->isChecked()) {
        return;
    }
    const double net = number(arg1);
    const double p = orderTaxFraction();
    // Three digits more than shown are kept, so that tax does not get lost in the rounding: net
    // 9.99 at 17 % is kept as 11.6883 while the taxed field reads 11.69.
    unitPriceWithTax = CAppContext::roundNearest(net * (1 + p), decimals + 3);
    showLine(net);
    setTextQuietly(ui->lineUnitPriceWithTax, fixed(net * (1 + p)));
}

// The taxed price is the input here and is kept exactly as typed; the net price is derived from
// it.
void AddEditPOItemDialog::on_lineUnitPriceWithTax_textChanged(QString arg1)
{
    if (!ui->radioUnitPriceWitTax->isChecked()) {
        return;
    }
    unitPriceWithTax = number(arg1);
    // The line total uses this unrounded net price, not the text of the net field. For 10.00 at 17
    // % the net is 8.547..., so three pieces total 25.64, where the shown 8.55 would give 25.65.
    const double net = unitPriceWithTax / (1 + orderTaxFraction());
    setTextQuietly(ui->lineUnitPrice, fixed(net));
    showLine(net);
}

// Starts from the kept taxed price rather than from a field, so changing the quantity over and
// over never rounds the price again. The net field is rewritten quietly for the same reason.
void AddEditPOItemDialog::on_lineOrderQuantity_textChanged(QString)
{
    const double net = unitPriceWithTax / (1 + orderTaxFraction());
    setTextQuietly(ui->lineUnitPrice, fixed(net));
    showLine(net);
}

// Swaps which unit price field is editable and then treats the text of the newly active field as
// typed. The kept price therefore follows the digits shown there: a net text of 8.55 at 17 % gives
// 10.0035.
void AddEditPOItemDialog::on_radioUnitPriceWithoutTax_toggled(bool checked)
{
    ui->lineUnitPrice->setEnabled(checked);
    ui->lineUnitPriceWithTax->setEnabled(!checked);
    if (checked) {
        on_lineUnitPrice_textChanged(ui->lineUnitPrice->text());
    } else {
        // Qt marks the newly chosen radio button as checked before it unchecks the old one, so the
        // guard inside this slot already sees the taxed side as active.
        on_lineUnitPriceWithTax_textChanged(ui->lineUnitPriceWithTax->text());
    }
}

// ---- Sale and wholesale prices -------------------------------------------

void AddEditPOItemDialog::updateSalePriceWithTax()
{
    // The typed net price is kept as it is, and only the taxed price shown beside it is rounded by
    // the shop's tax rounding.
    salePrice = number(ui->lineSalePrice->text());
    setTextQuietly(ui->lineEditSalePriceWithTax, fixed(rounded((1 + productTaxFraction()) * salePrice, decimals)));
}

// The reverse way: a taxed 9.99 at 17 % is divided back to 8.5384..., kept as 8.53846 and shown as
// 8.54. What gets stored is the net price, so the extra digits let the taxed price come out the
// same again.
void AddEditPOItemDialog::updateSalePriceWithoutTax()
{
    const double net = number(ui->lineEditSalePriceWithTax->text()) / (1 + productTaxFraction());
    salePrice = CAppContext::roundNearest(net, decimals + 3);
    setTextQuietly(ui->lineSalePrice, fixed(net));
}

// The wholesale pair follows the same rules as the sale pair but has its own member and its own
// radio buttons, so one can be entered net and the other with tax.
void AddEditPOItemDialog::updateWholeSalePriceWithTax()
{
    wholeSalePrice = number(ui->lineWholeSalePrice->text());
    setTextQuietly(ui->lineEditWholeSalePriceWithTax,
                   fixed(rounded((1 + productTaxFraction()) * wholeSalePrice, decimals)));
}

void AddEditPOItemDialog::updateWholeSalePriceWithoutTax()
{
    const double net = number(ui->lineEditWholeSalePriceWithTax->text()) / (1 + productTaxFraction());
    wholeSalePrice = CAppContext::roundNearest(net, decimals + 3);
    setTextQuietly(ui->lineWholeSalePrice, fixed(net));
}

// This slot and the three after it react only while their own side is the chosen input. The check
// matters when code clears or fills both fields of a pair in turn.
void AddEditPOItemDialog::on_lineSalePrice_textChanged(QString)
{
    if (ui->radioSalePriceWithoutTax->isChecked()) {
        updateSalePriceWithTax();
    }
}

void AddEditPOItemDialog::on_lineEditSalePriceWithTax_textChanged(QString)
{
    if (ui->radioSalePriceWithTax->isChecked()) {
        updateSalePriceWithoutTax();
    }
}

void AddEditPOItemDialog::on_lineWholeSalePrice_textChanged(QString)
{
    if (ui->radioWholeSalePriceWithoutTax->isChecked()) {
        updateWholeSalePriceWithTax();
    }
}

void AddEditPOItemDialog::on_lineEditWholeSalePriceWithTax_textChanged(QString)
{
    if (ui->radioWholeSalePriceWithTax->isChecked()) {
        updateWholeSalePriceWithoutTax();
    }
}

// Switches the editable field and recomputes the other side from the one that is now active. The
// update writes quietly, so the two fields do not answer each other.
void AddEditPOItemDialog::on_radioSalePriceWithoutTax_toggled(bool checked)
{
    ui->lineSalePrice->setEnabled(checked);
    ui->lineEditSalePriceWithTax->setEnabled(!checked);
    if (checked) {
        updateSalePriceWithTax();
    } else if (ui->radioSalePriceWithTax->isChecked()) {
        updateSalePriceWithoutTax();
    }
}

void AddEditPOItemDialog::on_radioWholeSalePriceWithoutTax_toggled(bool checked)
{
    ui->lineWholeSalePrice->setEnabled(checked);
    ui->lineEditWholeSalePriceWithTax->setEnabled(!checked);
    if (checked) {
        updateWholeSalePriceWithTax();
    } else if (ui->radioWholeSalePriceWithTax->isChecked()) {
        updateWholeSalePriceWithoutTax();
    }
}

// ---- Product lookup and pickers ----------------------------------------

void AddEditPOItemDialog::on_lineProductCode_textChanged(QString arg1)
{
    // An emptied code is no lookup. Clearing the form after an item was added comes through here
    // and must leave the success message standing.
    if (arg1.isEmpty()) {
        return;
    }
    showStatus(QString(), 2);
    ui->lineAvailableStock->clear();

    StockProduct product;
    // On Failed the slot stops with the available stock already emptied. On Missing it empties the
    // item name as well, and validateItem refuses a line as long as that name is empty.
    const StockStore::Lookup found = StockStore::findProduct(arg1, &product);
    if (found == StockStore::Lookup::Failed) {
        return;
    }
    if (found == StockStore::Lookup::Missing) {
        showStatus(tr("No product found with code %1").arg(arg1), 0);
        ui->lineItemName->clear();
        ui->lineAvailableStock->clear();
        ui->lineUnitPrice->clear();
        ui->labelQuantityUnit->clear();
        return;
    }
    ui->labelQuantityUnit->setText(product.unitName);
    // This text is the only place the tax rate is kept, and the two fraction methods parse it
    // again each time. It has to be set before prices are converted, and the rate applies with the
    // digits shown: 8.12345 with three decimals works as 8.123.
    ui->lineTaxStatus->setText(locale.toString(product.taxRate, 'f', taxDecimals));
    const QString name = product.name + QLatin1Char(' ') + product.attribute1 + QLatin1Char(' ') + product.attribute2
                         + QLatin1Char(' ') + product.attribute3;
    ui->lineItemName->setText(name);
    ui->lineItemName->setToolTip(name);
    ui->lineItemName->setCursorPosition(0);
    ui->lineRSItemName->setText(name);
    ui->lineRSItemName->setToolTip(name);

    qlonglong total = 0;
    PurchaseLineStore::stockTotal(arg1, &total);
    ui->lineAvailableStock->setText(locale.toString(total));

    // Column 0 is the stock code, which the receiving list hands to StockStore::readRow; column 1
    // is the price that on_comboStockPrices_currentIndexChanged shows.
    PurchaseLineStore::loadStockRows(stockRowsModel, arg1);
    ui->comboStockPrices->setModel(stockRowsModel);
    ui->comboStockPrices->setModelColumn(0);
    ui->comboSelectStock->setModel(stockRowsModel);
    ui->comboSelectStock->setModelColumn(0);
}

// An index below 0 means no stock row is selected, for instance after the list was emptied, so no
// price may be left standing.
void AddEditPOItemDialog::on_comboStockPrices_currentIndexChanged(int index)
{
    if (index < 0) {
        ui->lineStockPrice->clear();
        return;
    }
    ui->lineStockPrice->setText(locale.toString(stockRowsModel->index(index, 1).data().toDouble(), 'g', 6));
}

void AddEditPOItemDialog::on_comboBoxProducts_activated(int)
{
    // Setting the prefix filters anew and puts the completer on its first match, so part of a name
    // followed by Enter picks the first product offered. The row number counts in the filtered
    // completion model, which is why the code is read there and not from productSearchModel.
    productCompleter->setCompletionPrefix(ui->comboBoxProducts->currentText());
    const QString code = productCompleter->currentRow() >= 0 && productCompleter->currentIndex().isValid()
                             ? productCompleter->completionModel()->index(productCompleter->currentRow(), 0).data().toString()
                             : QString();
    // Without a match the code is empty. The slot of the code field ignores that, and lineValues
    // refuses to save without a code.
    ui->lineProductCode->setText(code);
    // The search box is emptied and focused again so that the next product can be typed at once.
    ui->comboBoxProducts->setCurrentIndex(-1);
    ui->comboBoxProducts->clearEditText();
    ui->comboBoxProducts->setFocus();
}

void AddEditPOItemDialog::on_pushSelect_clicked()
{
    on_comboBoxProducts_activated(ui->comboBoxProducts->currentIndex());
}

// Shows the product list in a modal window and puts the chosen code into the code field, whose
// slot then loads the product.
void AddEditPOItemDialog::on_pushSearchItem_clicked()
{
    auto* host = new CorvaloDialog(CAppContext::instance()->mainWindow);
    auto* layout = new QGridLayout(host);
    host->resize(1000, 675);
    host->setModal(true);
    auto* picker = new ProductManagement(host, true);
    layout->addWidget(picker);
    host->exec();
    // The picker belongs to the host window, so its selection has to be read before the host is
    // deleted.
    ui->lineProductCode->setText(picker->selectedProductCode());
    delete host;
}

// Opens the inventory screen just for looking: its select button is hidden and nothing is taken
// over from it.
void AddEditPOItemDialog::browseStock()
{
    auto* host = new CorvaloDialog(CAppContext::instance()->mainWindow);
    auto* layout = new QGridLayout(host);
    host->resize(1000, 670);
    host->setModal(true);
    auto* screen = new InventoryManagement(host, true);
    layout->addWidget(screen);
    // The parts of the embedded screen are reached by object name. A name that is not found gives
    // a null pointer and that adjustment is skipped, so renaming a widget there quietly changes
    // this window.
    if (QWidget* frame = screen->findChild<QWidget*>(QStringLiteral("frameCloseButton"))) {
        frame->show();
    }
    if (QWidget* select = screen->findChild<QWidget*>(QStringLiteral("pushSelect"))) {
        select->hide();
    }
    if (auto* heading = screen->findChild<QLabel*>(QStringLiteral("labelStatus"))) {
        heading->setText(QCoreApplication::translate("InventoryManagement", "SEARCH STOCK"));
    }
    host->exec();
    delete host;
}

void AddEditPOItemDialog::on_pushInventorySearch_clicked()
{
    browseStock();
}

void AddEditPOItemDialog::on_pushRSSearchStock_clicked()
{
    browseStock();
}

// Ctrl+B jumps to the code field that matters in the current mode and selects its text, so the
// next input replaces it. While receiving that is the new stock code, unless codes are generated,
// because then the field is disabled.
void AddEditPOItemDialog::on_CtrlB()
{
    if (receiveMode) {
        if (!ui->checkAutoGenerateNewStockCode->isChecked()) {
            ui->lineRSNewStockCode->setFocus();
            ui->lineRSNewStockCode->selectAll();
        }
        return;
    }
    ui->lineProductCode->setFocus();
    ui->lineProductCode->selectAll();
}

// ---- Add, update, view -------------------------------------------------

bool AddEditPOItemDialog::validateItem()
{
    // The item name is filled by the lookup, so an empty one means that no product was found for
    // the code.
    if (ui->lineItemName->text().isEmpty()) {
        showStatus(tr("Please enter valid product code"), 0);
        return false;
    }
    bool ok = false;
    // The net field is checked whichever side was typed in, as the slots fill it from the taxed
    // price too. The text is parsed here with a flag since number() and quantity() turn bad input
    // into 0.
    locale.toDouble(ui->lineUnitPrice->text().trimmed(), &ok);
    if (!ok) {
        showStatus(tr("Please enter valid unit price of product item"), 0);
        ui->lineUnitPrice->setFocus();
        return false;
    }
    locale.toLongLong(ui->lineOrderQuantity->text().trimmed(), &ok);
    if (!ok) {
        showStatus(tr("Please enter valid order quantity"), 0);
        ui->lineOrderQuantity->setFocus();
        return false;
    }
    return true;
}

// Checks the form and fills values for insert or update. On false a check has refused and the
// values must not be used.
bool AddEditPOItemDialog::lineValues(PurchaseLineValues* values)
{
    const QString code = ui->lineProductCode->text();
    if (code.isEmpty()) {
        showStatus(tr("Please provide valid product code."), 0);
        ui->lineProductCode->setFocus();
        return false;
    }
    if (!validateItem() || !TextLengthLimit::fits(this, {{ui->lineBatch, tr("Batch")}})) {
        return false;
    }
    StockProduct product;
    // The form keeps only the code, so the product id comes from a fresh lookup at the moment of
    // saving; a product gone in the meantime is refused here.
    if (StockStore::findProduct(code, &product) != StockStore::Lookup::Found) {
        showStatus(tr("Please enter valid product code"), 0);
        return false;
    }
    values->orderId = orderId.toLongLong();
    values->productId = product.id;
    values->quantity = quantity();
    // Prices come from the members with their extra digits, not from the rounded fields. Note the
    // mix: the unit price includes tax, while the line total is net and has the decimals shown.
    values->unitPrice = unitPriceWithTax;
    values->lineTotal = number(ui->lineLineTotal->text());
    values->salePrice = salePrice;
    values->batch = ui->lineBatch->text();
    // Without an expiry the value is a null QVariant; otherwise the date goes out in a fixed form
    // that does not depend on the display format.
    values->expiryDate = ui->checkBoxExpiry->isChecked()
                             ? QVariant(ui->dateExpiry->date().toString(QStringLiteral("yyyy-MM-dd")))
                             : QVariant();
    values->storageLocation = ui->combo_location->currentText();
    values->wholesalePrice = wholeSalePrice;
    return true;
}

// Remembers on which side prices were entered; the constructor opens the next dialog with the same
// choice. It is called after a successful write only.
void AddEditPOItemDialog::storePriceChoices()
{
    QSettings* settings = appSettings();
    settings->setValue(QStringLiteral("apid_default_unit_price_with_tax"), ui->radioUnitPriceWitTax->isChecked());
    settings->setValue(QStringLiteral("apid_default_sale_price_with_tax"), ui->radioSalePriceWithTax->isChecked());
}

void AddEditPOItemDialog::on_pushButton_clicked()
{
    PurchaseLineValues values;
    if (!lineValues(&values)) {
        return;
    }
    // False also covers an order that changed meanwhile; writeClaimed has then already ended the
    // dialog.
    if (!writeClaimed([&values]() { return PurchaseLineStore::insert(values); })) {
        showStatus(tr("Error occurred while adding purchase item."), 0);
        return;
    }
    showStatus(tr("Item added to purchase order successfully."), 1);
    // The dialog stays open for the next item. Each clear() runs the field's textChanged slot, and
    // emptying the active unit price field is what brings the kept unitPriceWithTax back to 0.
    for (QLineEdit* edit : {ui->lineProductCode, ui->lineItemName, ui->lineLineTotal, ui->lineOrderQuantity,
                            ui->lineAvailableStock, ui->lineTaxStatus, ui->lineSalePrice, ui->lineWholeSalePrice,
                            ui->lineUnitPrice, ui->lineUnitPriceWithTax, ui->lineBatch}) {
        edit->clear();
    }
    ui->dateExpiry->setDate(QDate::currentDate());
    ui->combo_location->setCurrentIndex(-1);
    ui->labelQuantityUnit->clear();
    storePriceChoices();
}

// Writes the same values as adding does, but to the line whose id setUpdateMode stored. The form
// keeps its content afterwards.
void AddEditPOItemDialog::on_pushUpdate_clicked()
{
    PurchaseLineValues values;
    if (!lineValues(&values)) {
        return;
    }
    const qlonglong lineId = itemId.toLongLong();
    if (!writeClaimed([lineId, &values]() { return PurchaseLineStore::update(lineId, values); })) {
        showStatus(tr("Error occurred while updating purchase item."), 0);
        return;
    }
    showStatus(tr("Purchase item updated successfully."), 1);
    storePriceChoices();
}

// Runs a write under a claim on the order and returns true only when it was done. If the order has
// changed, the user is told and the dialog ends as rejected, because the form was filled from
// outdated data.
bool AddEditPOItemDialog::writeClaimed(const std::function<bool()>& work)
{
    // A state set from outside is preferred to the one read by the constructor;
    // on_pushUpdateStock_clicked makes the same choice.
    PurchaseOrderState* state = orderState ? orderState : &ownOrderState;
    const PurchaseOrderClaim::Result result = PurchaseOrderClaim::claimed(orderId.toLongLong(), state, work);
    if (result == PurchaseOrderClaim::Result::Changed) {
        PurchaseOrderClaim::showChanged(this, orderId.toLongLong());
        done(QDialog::Rejected);
    }
    return result == PurchaseOrderClaim::Result::Done;
}

void AddEditPOItemDialog::on_pushClose_clicked()
{
    close();
}

void AddEditPOItemDialog::on_lineUnitPriceWithTax_returnPressed()
{
    // isHidden() asks whether the button itself was hidden, independent of its parents'
    // visibility. In view mode the price and quantity fields are disabled, so Enter cannot start a
    // save from there.
    if (!ui->pushUpdate->isHidden()) {
        on_pushUpdate_clicked();
    } else {
        on_pushButton_clicked();
    }
}

void AddEditPOItemDialog::on_lineUnitPrice_returnPressed()
{
    on_lineUnitPriceWithTax_returnPressed();
}

void AddEditPOItemDialog::on_lineOrderQuantity_returnPressed()
{
    on_lineUnitPriceWithTax_returnPressed();
}

// Loads a stored line for editing. Several columns are read by position (0 line id, 2 product
// code, 4 quantity, 6 unit price, 10 expiry), so the query that delivers itemRow has to keep their
// order.
void AddEditPOItemDialog::setUpdateMode(QSqlRecord itemRow)
{
    ui->pushButton->hide();
    ui->label_products->hide();
    ui->frame_product_search->hide();
    ui->pushSearchItem->hide();
    ui->pushUpdate->show();
    // The code is locked, so an update cannot move the line to another product.
    ui->lineProductCode->setEnabled(false);
    setWindowTitle(tr("Update Purchase Order Item"));

    itemId = itemRow.value(0).toString();
    // The code goes in first: its slot looks up the product and fills the tax rate and stock rows
    // that the steps below depend on.
    ui->lineProductCode->setText(itemRow.value(2).toString());
    ui->lineRSItemCode->setText(itemRow.value(2).toString());
    const QString quantityText = locale.toString(itemRow.value(4).toLongLong());
    // This runs the quantity slot while unitPriceWithTax does not hold the stored price yet. The
    // net price and line total it writes are replaced further down.
    ui->lineOrderQuantity->setText(quantityText);
    ui->lineRSOrderedQty->setText(quantityText);
    const double storedPrice = itemRow.value(6).toDouble();
    // Shown with all stored digits, so 11.6883 does not turn into 11.69 just by opening the line,
    // and written quietly so that the slot does not take it as input.
    setTextQuietly(ui->lineUnitPriceWithTax, locale.toString(storedPrice, 'g', QLocale::FloatingPointShortest));

    if (!taxEnabled) {
        // The lookup has put the product's own rate into the field; with tax off it must not enter
        // the prices below.
        ui->lineTaxStatus->setText(QStringLiteral("0"));
    }
    const double rate = number(ui->lineTaxStatus->text()) / 100;
    setTextQuietly(ui->lineUnitPrice, orderTaxEnabled
                                          ? fixed(storedPrice / (1 + rate))
                                          : locale.toString(storedPrice, 'g', QLocale::FloatingPointShortest));

    salePrice = itemRow.value(QStringLiteral("SALE_PRICE")).toDouble();
    setTextQuietly(ui->lineSalePrice, locale.toString(salePrice, 'g', QLocale::FloatingPointShortest));
    setTextQuietly(ui->lineEditSalePriceWithTax, fixed(rounded((1 + rate) * salePrice, decimals)));
    wholeSalePrice = itemRow.value(QStringLiteral("WHOLE_SALE_PRICE")).toDouble();
    setTextQuietly(ui->lineWholeSalePrice, locale.toString(wholeSalePrice, 'g', QLocale::FloatingPointShortest));
    setTextQuietly(ui->lineEditWholeSalePriceWithTax, fixed(rounded((1 + rate) * wholeSalePrice, decimals)));

    // The list has to be filled before the search. findText gives -1 for a location that no longer
    // exists, which leaves nothing selected.
    loadStorageLocations();
    ui->combo_location->setCurrentIndex(
        ui->combo_location->findText(itemRow.value(QStringLiteral("STORAGE_LOCATION")).toString()));
    TextLengthLimit::setText(ui->lineBatch, itemRow.value(QStringLiteral("BATCH_NUMBER")).toString());

    // The line's expiry stays as stored unless it is edited.
    const QString expiry = itemRow.value(10).toString();
    // setChecked does not emit pressed, the signal that normally switches the date field, so the
    // field is enabled or disabled separately.
    ui->checkBoxExpiry->setChecked(!expiry.isEmpty());
    ui->dateExpiry->setEnabled(!expiry.isEmpty());
    if (!expiry.isEmpty()) {
        ui->dateExpiry->setDate(QDate::fromString(expiry, CAppContext::instance()->dateFormat()));
    }

    // The stored price stands until a price field is edited.
    unitPriceWithTax = storedPrice;
    // Repeats the line total, now with the stored price in place of the one the quantity slot
    // used.
    showLine(storedPrice / (1 + orderTaxFraction()));
}

// Locks the fields of the line. It does not hide the add button or load anything, so it builds on
// a preceding setUpdateMode.
void AddEditPOItemDialog::setViewMode()
{
    ui->pushUpdate->hide();
    for (QWidget* widget : {static_cast<QWidget*>(ui->lineProductCode), static_cast<QWidget*>(ui->lineUnitPrice),
                            static_cast<QWidget*>(ui->lineUnitPriceWithTax),
                            static_cast<QWidget*>(ui->radioUnitPriceWithoutTax),
                            static_cast<QWidget*>(ui->radioUnitPriceWitTax),
                            static_cast<QWidget*>(ui->lineOrderQuantity)}) {
        widget->setEnabled(false);
    }
    setWindowTitle(tr("View Purchase Order Item"));
}

void AddEditPOItemDialog::loadStorageLocations()
{
    ui->combo_location->clear();
    ui->combo_location->addItems(StockStore::storageLocations());
    ui->combo_location->setCurrentIndex(-1);
}

// ---- Receiving ---------------------------------------------------------

void AddEditPOItemDialog::loadReceivingFields()
{
    // Needs the itemId from setUpdateMode. If the line cannot be read, the receiving fields stay
    // as they are.
    PurchaseReceipt::LineState line;
    if (!PurchaseReceipt::readLine(itemId.toLongLong(), &line)) {
        return;
    }
    // A stockId of -1 means the line is not tied to a stock row yet; then the remembered setting
    // decides between adding to existing stock and creating new stock. A line already tied to a
    // row stays with it whatever the setting says.
    if (line.stockId != QLatin1String("-1")) {
        // The toggled slot does most of this already, but it does not run when the box was checked
        // before, so the state of the dependent fields is set again explicitly.
        ui->checkAddToExistingStock->setChecked(true);
        ui->comboSelectStock->setCurrentIndex(ui->comboSelectStock->findText(line.stockId));
        ui->checkCreateNewStock->setChecked(false);
        ui->checkAutoGenerateNewStockCode->setChecked(false);
        ui->checkAutoGenerateNewStockCode->setEnabled(false);
        ui->lineRSNewStockCode->clear();
        ui->lineRSNewStockCode->setEnabled(false);
        setStockDetailsEnabled(false);
    } else if (appSettings()->value(QStringLiteral("aeptd_add_to_existing_stock"), false).toBool()) {
        ui->checkAddToExistingStock->setChecked(true);
        ui->comboSelectStock->setCurrentIndex(0);
    } else {
        ui->checkAddToExistingStock->setChecked(false);
        ui->checkCreateNewStock->setChecked(true);
        ui->checkAutoGenerateNewStockCode->setChecked(true);
        ui->checkAutoGenerateNewStockCode->setEnabled(true);
        ui->lineRSNewStockCode->clear();
        ui->lineRSNewStockCode->setEnabled(false);
        setStockDetailsEnabled(true);
    }
    // These come after the branches, because the slots run there fill or zero the same fields; the
    // line's own values have to win.
    ui->lineRSDiscount->setText(locale.toString(line.discount, 'g', 6));
    ui->lineRSReorderLevel->setText(QString::number(line.reorderLevel));
    ui->lineRSReorderQty->setText(QString::number(line.reorderQuantity));
    ui->lineRSTotalReceived->setText(QString::number(line.received));
    if (!line.stockCode.isEmpty()) {
        TextLengthLimit::setText(ui->lineRSNewStockCode, line.stockCode);
        // Unchecking leaves the code just set in place, whereas checking this box would clear it.
        ui->checkAutoGenerateNewStockCode->setChecked(false);
    }
}

void AddEditPOItemDialog::setStockDetailsEnabled(bool enabled)
{
    ui->lineRSDiscount->setEnabled(enabled);
    ui->lineRSReorderLevel->setEnabled(enabled);
    ui->lineRSReorderQty->setEnabled(enabled);
}

// Turns the loaded line into the receiving form. It relies on setUpdateMode for the line id,
// product code and prices.
void AddEditPOItemDialog::setReceiveMode()
{
    ui->groupItemDetails->hide();
    ui->groupPOItem->hide();
    ui->pushUpdate->hide();
    ui->pushButton->hide();
    ui->pushUpdateStock->show();
    receiveMode = true;
    // Reloading the list drops the selection, so the location is noted first and looked up again
    // afterwards.
    const QString location = ui->combo_location->currentText();
    loadStorageLocations();
    ui->combo_location->setCurrentIndex(location.isEmpty() ? -1 : ui->combo_location->findText(location));
    loadReceivingFields();
    setWindowTitle(tr("Receive and Update Stock"));
    resize(990, 600);
    // The delay lets the dialog appear before the modal tip opens on top. With this as context the
    // call is dropped if the dialog is destroyed sooner.
    QTimer::singleShot(500, this, &AddEditPOItemDialog::ShowHelpMessage);
}

// Checks run in order and stop at the first refusal, which names the problem and puts the cursor
// into the field.
bool AddEditPOItemDialog::validateReceiveStock()
{
    auto refuse = [this](QWidget* field, const QString& message) {
        showStatus(message, 0);
        field->setFocus();
        return false;
    };
    bool ok = false;
    locale.toLongLong(ui->lineRSReceivedQty->text().trimmed(), &ok);
    if (!ok) {
        return refuse(ui->lineRSReceivedQty, tr("Enter valid numeric value for received quantity"));
    }
    if (!TextLengthLimit::fits(this, {{ui->lineBatch, tr("Batch")}})) {
        return false;
    }
    // For existing stock the remaining fields are locked and were filled from the stock row, so
    // they are not checked.
    if (ui->checkAddToExistingStock->isChecked()) {
        return true;
    }
    // A code typed by hand must have more than spaces, fit the column and be new; a generated one
    // needs none of these checks.
    if (ui->checkCreateNewStock->isChecked() && !ui->checkAutoGenerateNewStockCode->isChecked()) {
        const QString code = ui->lineRSNewStockCode->text();
        if (code.trimmed().isEmpty()) {
            return refuse(ui->lineRSNewStockCode, tr("Enter valid alpha numeric stock code"));
        }
        if (!TextLengthLimit::fits(this, {{ui->lineRSNewStockCode, tr("Stock Code")}})) {
            return false;
        }
        if (StockStore::codeExists(code)) {
            return refuse(ui->lineRSNewStockCode,
                          tr("Error: stock code %1 already exists. Please choose some other.").arg(code));
        }
    }
    if (ui->checkBoxExpiry->isChecked() && !ui->dateExpiry->date().isValid()) {
        return refuse(ui->dateExpiry, tr("Error: Please select valid expiry date."));
    }
    locale.toDouble(ui->lineSalePrice->text().trimmed(), &ok);
    if (!ok) {
        return refuse(ui->lineSalePrice, tr("Error: Please enter valid value for sale price."));
    }
    locale.toLongLong(ui->lineRSReorderLevel->text().trimmed(), &ok);
    if (!ok) {
        return refuse(ui->lineRSReorderLevel, tr("Please enter numeric value for reorder level."));
    }
    locale.toLongLong(ui->lineRSReorderQty->text().trimmed(), &ok);
    if (!ok) {
        return refuse(ui->lineRSReorderQty, tr("Please enter numeric value for reorder quantity."));
    }
    // A stock row's discount above 100 % would price the item below zero.
    const double discount = locale.toDouble(ui->lineRSDiscount->text().trimmed(), &ok);
    // 100 itself is refused as well; the limit of 99.99 is shown with the user's own decimal
    // point.
    if (!ok || discount < 0 || discount > 99.99) {
        return refuse(ui->lineRSDiscount,
                      tr("Discount is invalid. Please enter numeric value 0 to %1")
                          .arg(QStringLiteral("99") + locale.decimalPoint() + QStringLiteral("99")));
    }
    return true;
}

// Switches the receiving form between an existing stock row, whose details are shown but locked,
// and a new one with blank, editable details.
void AddEditPOItemDialog::on_checkAddToExistingStock_toggled(bool checked)
{
    const QList<QWidget*> details = {ui->checkBoxExpiry, ui->dateExpiry, ui->lineBatch, ui->lineSalePrice,
                                     ui->lineEditSalePriceWithTax, ui->lineWholeSalePrice,
                                     ui->lineEditWholeSalePriceWithTax, ui->radioSalePriceWithoutTax,
                                     ui->radioSalePriceWithTax, ui->radioWholeSalePriceWithoutTax,
                                     ui->radioWholeSalePriceWithTax, ui->combo_location, ui->push_manage_locations};
    if (checked) {
        ui->comboSelectStock->setEnabled(true);
        for (QLineEdit* price : {ui->lineSalePrice, ui->lineEditSalePriceWithTax, ui->lineWholeSalePrice,
                                 ui->lineEditWholeSalePriceWithTax}) {
            // The prices start from 0 so that none is left from the line if no stock row can be
            // read next.
            setTextQuietly(price, QStringLiteral("0"));
        }
        // Called directly because the selected index may not have changed, in which case the combo
        // box sends no signal and the row's details would stay out.
        on_comboSelectStock_currentIndexChanged(ui->comboSelectStock->currentIndex());
        for (QWidget* widget : details) {
            widget->setEnabled(false);
        }
        // The two boxes mirror each other through their slots. The echo ends by itself, since
        // setChecked with an unchanged state emits nothing.
        ui->checkCreateNewStock->setChecked(false);
        ui->checkAutoGenerateNewStockCode->setChecked(false);
        ui->checkAutoGenerateNewStockCode->setEnabled(false);
        ui->lineRSNewStockCode->clear();
        ui->lineRSNewStockCode->setEnabled(false);
        setStockDetailsEnabled(false);
    } else {
        ui->comboSelectStock->setEnabled(false);
        ui->comboSelectStock->setCurrentIndex(-1);
        for (QWidget* widget : details) {
            widget->setEnabled(true);
        }
        for (QLineEdit* field : {ui->lineSalePrice, ui->lineEditSalePriceWithTax, ui->lineWholeSalePrice,
                                 ui->lineEditWholeSalePriceWithTax, ui->lineRSReorderLevel, ui->lineRSReorderQty,
                                 ui->lineRSDiscount}) {
            setTextQuietly(field, QStringLiteral("0"));
        }
        // The fields were zeroed without their slots, so the kept prices have to be reset by hand
        // or the new stock would take over the old ones.
        salePrice = 0.0;
        wholeSalePrice = 0.0;
        if (taxEnabled) {
            ui->radioSalePriceWithTax->setChecked(true);
        }
        ui->lineBatch->clear();
        ui->lineStockQuantity->clear();
        ui->combo_location->setCurrentIndex(-1);
        ui->checkCreateNewStock->setChecked(true);
        ui->checkAutoGenerateNewStockCode->setEnabled(true);
        ui->checkAutoGenerateNewStockCode->setChecked(true);
        ui->lineRSNewStockCode->clear();
        ui->lineRSNewStockCode->setEnabled(false);
        setStockDetailsEnabled(true);
    }
    // Stored on each change of the box, whether the user or loadReceivingFields made it, and read
    // by the constructor of the next dialog.
    appSettings()->setValue(QStringLiteral("aeptd_add_to_existing_stock"), checked);
}

// Copies a stock row's details into the form. It goes by the shown code and not the index, so
// other methods can call it directly; with no code or no readable row the form stays unchanged.
void AddEditPOItemDialog::on_comboSelectStock_currentIndexChanged(int)
{
    const QString code = ui->comboSelectStock->currentText();
    if (code.isEmpty()) {
        return;
    }
    QSqlRecord row;
    if (StockStore::readRow(code, &row) != StockStore::Lookup::Found) {
        return;
    }
    const QString expiry = row.value(QStringLiteral("EXPIRY_DATE")).toString();
    ui->checkBoxExpiry->setChecked(!expiry.isEmpty());
    if (!expiry.isEmpty()) {
        ui->dateExpiry->setDate(QDate::fromString(expiry, CAppContext::instance()->dateFormat()));
    } else {
        ui->dateExpiry->setEnabled(false);
    }
    TextLengthLimit::setText(ui->lineBatch, row.value(QStringLiteral("BATCH_NUMBER")).toString());
    const double rate = productTaxFraction();
    // Price members take the row's values with all digits. The fields are written quietly, so
    // their slots do not recompute anything from the text.
    salePrice = row.value(QStringLiteral("SALE_PRICE")).toDouble();
    setTextQuietly(ui->lineSalePrice, locale.toString(salePrice, 'g', QLocale::FloatingPointShortest));
    setTextQuietly(ui->lineEditSalePriceWithTax, fixed(rounded((1 + rate) * salePrice, decimals)));
    wholeSalePrice = row.value(QStringLiteral("WHOLE_SALE_PRICE")).toDouble();
    setTextQuietly(ui->lineWholeSalePrice, locale.toString(wholeSalePrice, 'g', QLocale::FloatingPointShortest));
    setTextQuietly(ui->lineEditWholeSalePriceWithTax, fixed(rounded((1 + rate) * wholeSalePrice, decimals)));
    const QString location = row.value(QStringLiteral("STORAGE_LOCATION")).toString();
    ui->combo_location->setCurrentIndex(location.isEmpty() ? -1 : ui->combo_location->findText(location));
    ui->lineStockQuantity->setText(QString::number(row.value(QStringLiteral("QUANTITY")).toLongLong()));
    ui->lineRSDiscount->setText(locale.toString(row.value(QStringLiteral("DISCOUNT")).toDouble(), 'g', 6));
    ui->lineRSReorderLevel->setText(QString::number(row.value(QStringLiteral("REORDER_LEVEL")).toLongLong()));
    ui->lineRSReorderQty->setText(QString::number(row.value(QStringLiteral("REORDER_QUANTITY")).toLongLong()));
}

void AddEditPOItemDialog::ShowHelpMessage()
{
    // The tip belongs to the main window, or to this dialog when there is none.
    MainWindow* window = CAppContext::instance()->mainWindow;
    ErrorDialog tip(
        QStringLiteral("err_msg_40"), tr("Receive Stock"),
        tr("<p>This dialog allows to receive ordered items and add to system inventory.</p> <p>Stock or inventory "
           "details provided on this dialog will be used for adding purchase order item to inventory. You can receive "
           "full or partial quantities of the purchased items. Additionally you can specify to add received items  to "
           "existing stocks or create new stocks.<p><p>After updating the stock, please do not forget to change the "
           "purchase order status to <b>PARTIALLY RECEIVED</b>, or <b>RECEIVED</b>. If you have received all the "
           "ordered items, and have added them to stock, then change the status to <b>RECEIVED</b>, otherwise to "
           "<b>PARTIALLY RECEIVED</b></p><p>Here you can specify either to create a new stock with different price, "
           "code, expiry, batch number, or use the existing stock. If specified the existing stock, only the quantity "
           "will be updated and rest of the information will not be changed in the inventory. </p>"),
        window ? static_cast<QWidget*>(window) : this, false, true);
    tip.exec();
}

void AddEditPOItemDialog::on_checkBoxExpiry_pressed()
{
    // The pressed signal comes before the box flips, so isChecked() still gives the old state:
    // pressing a checked box disables the date, pressing an empty one enables it.
    ui->dateExpiry->setEnabled(!ui->checkBoxExpiry->isChecked());
}

void AddEditPOItemDialog::on_checkCreateNewStock_toggled(bool checked)
{
    // Only passes the opposite state on; the slot of the other box does the actual switching.
    ui->checkAddToExistingStock->setChecked(!checked);
}

// Books the received quantity: check the form, ask the user, hand everything to
// PurchaseReceipt::receive and show the result. The form stays open so that a further part
// delivery can follow.
void AddEditPOItemDialog::on_pushUpdateStock_clicked()
{
    showStatus(QString(), 2);
    if (!validateReceiveStock()) {
        return;
    }
    const bool toExisting = ui->checkAddToExistingStock->isChecked();
    // validateReceiveStock accepts existing stock without looking at the selection, so a missing
    // one is caught here.
    if (toExisting && ui->comboSelectStock->currentText().isEmpty()) {
        showStatus(tr("Please select stock or uncheck the box captioned 'Add to existing stock'"), 0);
        return;
    }
    // A new stock row at sale price 0 would sell the item for nothing: the
    // question says so.
    const bool freeNewStock = !toExisting && rounded(salePrice, decimals) == 0.0;
    const QString question =
        freeNewStock ? tr("Stock will be adjusted according to details provided. The new stock will have the sale price "
                          "%1: it will sell the item for nothing. Do you want to proceed")
                           .arg(fixed(0.0))
                     : tr("Stock will be adjusted according to details provided. Do you want to proceed");
    const QMessageBox::StandardButton answer =
        QMessageBox::question(this, tr("Stock Update"), question, QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::Yes) {
        PurchaseReceipt::Delivery delivery;
        delivery.orderId = orderId.toLongLong();
        delivery.order = orderState ? orderState : &ownOrderState;
        delivery.lineId = itemId.toLongLong();
        delivery.received = locale.toLongLong(ui->lineRSReceivedQty->text().trimmed());
        delivery.discount = number(ui->lineRSDiscount->text());
        // For existing stock these two were not checked before; unreadable text turns into 0.
        delivery.reorderLevel = locale.toLongLong(ui->lineRSReorderLevel->text().trimmed());
        delivery.reorderQuantity = locale.toLongLong(ui->lineRSReorderQty->text().trimmed());
        delivery.batch = ui->lineBatch->text();
        if (ui->checkBoxExpiry->isChecked()) {
            delivery.expiryDate = ui->dateExpiry->date().toString(QStringLiteral("yyyy-MM-dd"));
        }
        delivery.location = ui->combo_location->currentText();
        delivery.salePrice = salePrice;
        delivery.wholeSalePrice = wholeSalePrice;
        delivery.toExisting = toExisting;
        delivery.existingCode = ui->comboSelectStock->currentText();
        delivery.autoCode = ui->checkAutoGenerateNewStockCode->isChecked();
        // A generated code leaves this empty, so a typed code can never go along with autoCode.
        delivery.newCode = delivery.autoCode ? QString() : ui->lineRSNewStockCode->text();
        delivery.vendorId = vendorId;
        delivery.purchasePrice = unitPriceWithTax;
        QString code;
        qlonglong total = 0;
        const PurchaseReceipt::Outcome outcome = PurchaseReceipt::receive(delivery, &code, &total);
        // The same ending as in writeClaimed: the form shows an order that is no longer current,
        // so it closes without storing the setting below.
        if (outcome == PurchaseReceipt::Outcome::OrderChanged) {
            PurchaseOrderClaim::showChanged(this, orderId.toLongLong());
            done(QDialog::Rejected);
            return;
        }
        if (outcome == PurchaseReceipt::Outcome::LineFailed) {
            showStatus(tr("Error occurred while saving stock details."), 0);
        } else if (outcome == PurchaseReceipt::Outcome::StockFailed) {
            showStatus(tr("Error occurred while updating the stock."), 0);
        } else {
            ui->lineRSTotalReceived->setText(QString::number(total));
            // Emptying the quantity keeps a second click from booking the same delivery again, as
            // validateReceiveStock refuses an empty field.
            ui->lineRSReceivedQty->clear();
            showStatus(tr("Stock updated successfully."), 1);
            // Reloaded so that a newly created stock row is in the list before its code is
            // searched for.
            PurchaseLineStore::loadStockRows(stockRowsModel, ui->lineProductCode->text());
            ui->comboSelectStock->setCurrentIndex(ui->comboSelectStock->findText(code));
            // Called directly because the index can be the same as before, and the stock quantity
            // on show must still be refreshed.
            on_comboSelectStock_currentIndexChanged(ui->comboSelectStock->currentIndex());
        }
    }
    // Remembered for both answers to the question, Yes and No.
    appSettings()->setValue(QStringLiteral("apid_default_sale_price_with_tax"), ui->radioSalePriceWithTax->isChecked());
}

void AddEditPOItemDialog::on_lineRSReceivedQty_textChanged(QString)
{
}

void AddEditPOItemDialog::on_lineRSNewStockCode_textChanged(QString)
{
}

void AddEditPOItemDialog::on_checkAutoGenerateNewStockCode_clicked()
{
}

// A typed code is dropped when codes are generated, so the disabled field does not show one that
// will not be used.
void AddEditPOItemDialog::on_checkAutoGenerateNewStockCode_toggled(bool checked)
{
    if (checked) {
        ui->lineRSNewStockCode->clear();
    }
    ui->lineRSNewStockCode->setEnabled(!checked);
}

void AddEditPOItemDialog::on_push_manage_locations_clicked()
{
    const QString location = ui->combo_location->currentText();
    // On false the location list and the selection are left untouched.
    if (!ManageCategories::runGated(7)) {
        return;
    }
    loadStorageLocations();
    // The selection is restored by its text, as positions may have shifted; a location that was
    // removed or renamed leaves nothing selected.
    ui->combo_location->setCurrentIndex(location.isEmpty() ? -1 : ui->combo_location->findText(location));
}
