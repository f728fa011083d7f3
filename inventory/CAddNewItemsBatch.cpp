/*
 * Lets the user pick a product, then add, change or duplicate its stock rows. Choosing a product
 * fills the stock list, whose first entry stands for a new row; choosing a later entry loads that
 * row into the fields. The fields are validated, gathered into one value object and handed to
 * StockStore, after which the form is read again from the database. The values remembered at
 * loading (stamp, quantities, code) are what an update is compared with, so loading has to come
 * before saving. Sale and wholesale prices are kept without tax, and the two boxes of a pair
 * follow each other.
 */
#include "CAddNewItemsBatch.h"
#include "ui_CAddNewItemsBatch.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "CheckedQueryModel.h"
#include "CheckedTableModel.h"
#include "DialogRegistry.h"
#include "ErrorDialog.h"
#include "InventoryCodes.h"
#include "MainWindow.h"
#include "ManageCategories.h"
#include "ProductManagement.h"
#include "ProductPicture.h"
#include "StatusLine.h"
#include "StockPrices.h"
#include "StockStore.h"
#include "TextLengthLimit.h"
#include "ColumnLengths.h"

#include <QApplication>
#include <QCompleter>
#include <QDialog>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QLocale>
#include <QScroller>
#include <QSettings>
#include <QShortcut>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTimer>
#include <QAbstractButton>
#include <QDate>
#include <QKeySequence>
#include <QLatin1Char>
#include <QLatin1String>
#include <QLineEdit>
#include <QList>
#include <QModelIndexList>
#include <QSignalBlocker>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace {

// The one locale for both reading and writing numbers in the fields. Text written with one locale
// and read with another could fail or change its value where decimal point and group separator
// differ. The pointer is dereferenced unchecked, so the context needs its locale before this
// dialog is built.
QLocale& appLocale()
{
    return *CAppContext::instance()->locale;
}

// Decides which SQL dialect the constructor uses: CONCAT() and a sort column in network mode, the
// || operator and SQLite's NOCASE collation otherwise. A new query that joins text or sorts
// without regard to case needs both forms.
bool networkMode()
{
    return CAppContext::instance()->databaseType == 2;
}

// Tells a real 0 from text that is no whole number, which integerOf() cannot do. Empty text,
// "12.5" and a number too large for 64 bits are refused.
bool readsAsInteger(const QString& text)
{
    bool ok = false;
    appLocale().toLongLong(text, &ok);
    return ok;
}

// Gives 0 for text that does not read as a whole number, so validateFields() checks the field with
// readsAsInteger() first. Service items skip that check and rely on this 0 for an empty quantity.
qlonglong integerOf(const QString& text)
{
    bool ok = false;
    const qlonglong value = appLocale().toLongLong(text, &ok);
    return ok ? value : 0;
}

}

// The order matters here: setupUi() creates the widgets that the rest touches, the vendor list is
// read before "NONE" is looked up in it, and the settings decide which price boxes are editable
// before the form enters the add state.
CAddNewItemsBatch::CAddNewItemsBatch(QWidget* parent)
    : CorvaloDialog(parent)
    , ui(new Ui::CAddNewItemsBatch)
{
    ui->setupUi(this);
    ColumnLengths::bind(ui->lineEditBarCode, "tbl_10", "BAR_CODE");
    ColumnLengths::bind(ui->editProductCode, "tbl_3", "PRODUCT_CODE");
    ColumnLengths::bind(ui->editBatch, "tbl_10", "BATCH_NUMBER");
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);
    status = new StatusLine(ui->labelStatus);
    QSettings* settings = appSettings();
    CAppContext* context = CAppContext::instance();

    ui->push_duplicate->setEnabled(false);
    ui->checkAutoGenerate->setChecked(true);
    ui->labelServiceItem->hide();

    vendorModel = new CheckedTableModel(this, *CDBManager::instance()->inventoryDatabase());
    vendorModel->setTable(QStringLiteral("tbl_4"));
    if (networkMode()) {
        vendorModel->setSort(1, Qt::AscendingOrder);
    } else {
        // The filter text goes into the statement straight after WHERE, so a condition that is
        // true for each row carries the ORDER BY along. This gives a sort that ignores case, which
        // setSort() has no way to ask for.
        vendorModel->setFilter(QStringLiteral("1=1 ORDER BY NAME COLLATE NOCASE ASC"));
    }
    ui->comboBoxVendors->setModel(vendorModel);
    ui->comboBoxVendors->setModelColumn(1);

    const QString dateFormat = context->dateFormat();
    ui->dateEditExpiryDate->setDisplayFormat(dateFormat);
    ui->dateEditExpiryDate->setDate(QDate::currentDate());
    ui->date_received_date->setDisplayFormat(dateFormat);
    ui->date_received_date->setDate(QDate::currentDate());

    imagesFolder = settings->value(QStringLiteral("IMAGES_FOLDER"), QString()).toString();
    roundingMode = StockPrices::roundingModeOf(
        settings->value(QStringLiteral("tax_rounding_off"), QStringLiteral("nearest")).toString());
    decimalPlaces = settings->value(QStringLiteral("decimal_places"), QStringLiteral("2")).toInt();

    for (QLineEdit* edit : {ui->editSubItems, ui->lineEditDiscount, ui->lineReoderQuantity, ui->lineReoderLevel}) {
        edit->setText(QStringLiteral("0"));
    }
    if (settings->value(QStringLiteral("SUB_ITEMS_MODE"), QStringLiteral("y")).toString() == QLatin1String("n")) {
        for (QWidget* widget : {static_cast<QWidget*>(ui->editSubItems), static_cast<QWidget*>(ui->frameSubQuantity),
                                static_cast<QWidget*>(ui->labelBatchSubItems),
                                static_cast<QWidget*>(ui->lablelSubQuantityUnit)}) {
            widget->hide();
        }
    }

    vendorModel->select();
    ui->comboBoxVendors->setCurrentIndex(ui->comboBoxVendors->findText(QStringLiteral("NONE")));
    ui->pushButtonRetrieve->hide();

    productModel = new CheckedQueryModel(this);
    // Column 0 is the bare product code and column 1 the text shown and searched, such as "Shirt
    // Red Large Cotton [CODE:S1]". on_comboBoxProducts_activated() reads the code from column 0,
    // so the column order has to stay. The joins are inner joins: a product whose attribute IDs
    // match no row in the three attribute tables is not listed.
    const QString search = networkMode()
        ? QStringLiteral("SELECT PRODUCT_CODE, CONCAT(p.NAME, ' ', a1.NAME, ' ', a2.NAME, ' ', a3.NAME, ' [CODE:', "
                         "PRODUCT_CODE, ']') FROM tbl_3 as p, tbl_2_1 as a1, tbl_2_2 as a2, tbl_2_3 as a3 "
                         "WHERE p.ATTRIB_1_ID = a1.ID AND p.ATTRIB_2_ID = a2.ID AND p.ATTRIB_3_ID = a3.ID")
        : QStringLiteral("SELECT PRODUCT_CODE, p.NAME || ' ' || a1.NAME || ' ' || a2.NAME || ' ' || a3.NAME || "
                         "' [CODE:' || PRODUCT_CODE || ']' FROM tbl_3 as p, tbl_2_1 as a1, tbl_2_2 as a2, "
                         "tbl_2_3 as a3 WHERE p.ATTRIB_1_ID = a1.ID AND p.ATTRIB_2_ID = a2.ID AND "
                         "p.ATTRIB_3_ID = a3.ID");
    productModel->setQuery(search, *CDBManager::instance()->inventoryDatabase());
    // A query model may fetch its rows in portions, and the completer searches just the rows
    // already fetched. Without this loop, products further down a long list could not be found by
    // typing.
    while (productModel->canFetchMore()) {
        productModel->fetchMore();
    }
    productCompleter = new QCompleter(productModel, this);
    productCompleter->setCaseSensitivity(Qt::CaseInsensitive);
    productCompleter->setCompletionColumn(1);
    productCompleter->setCompletionMode(QCompleter::PopupCompletion);
    productCompleter->setFilterMode(settings->value(QStringLiteral("start_with_search_term"), true).toBool()
                                        ? Qt::MatchStartsWith
                                        : Qt::MatchContains);
    ui->pushSelect->hide();
    ui->comboBoxProducts->setEditable(true);
    ui->comboBoxProducts->setCompleter(productCompleter);
    ui->comboBoxProducts->lineEdit()->setPlaceholderText(tr("Search product and press Enter"));
    ui->comboBoxProducts->lineEdit()->setStyleSheet(searchEditStyleSheet());
    ui->comboBoxProducts->setMinimumHeight(ui->comboBoxProducts->lineEdit()->height() + 15);
    ui->comboBoxProducts->setFocus();
    ui->comboBoxProducts->setModel(productModel);
    ui->comboBoxProducts->setModelColumn(1);
    ui->comboBoxProducts->setCurrentIndex(-1);

    wholesalePricing = settings->value(QStringLiteral("whole_sale_pricing_enabled"), false).toBool();
    if (!wholesalePricing) {
        ui->frame_whole_sale_pricing->hide();
        ui->label_whole_sale_price->hide();
    }
    const bool taxEnabled = settings->value(QStringLiteral("enable_tax"), 1).toBool();
    // With tax switched off this is false whatever the saved default says. The boxes without tax
    // then stay editable, which matters because the boxes with tax are hidden further down.
    const bool withTax =
        taxEnabled && settings->value(QStringLiteral("anib_default_sale_price_with_tax"), 1).toBool();
    ui->radioButtonSalePriceWithTax->setChecked(withTax);
    ui->radioButtonWholeSalePriceWithTax->setChecked(withTax);
    // Of the two boxes in a price pair just one is editable, and the other shows the derived
    // price. The radio button's toggled slot keeps this up later; it is set here as well because
    // setChecked() emits nothing when the state does not change.
    ui->lineEditSalePrice->setEnabled(!withTax);
    ui->lineEditWholeSalePrice->setEnabled(!withTax);
    ui->lineEditSalePriceWitTax->setEnabled(withTax);
    ui->lineEditWholeSalePriceWitTax->setEnabled(withTax);

    ui->checkExpiryDate->setChecked(settings->value(QStringLiteral("default_has_expiry_date"), 1).toBool());
    // Called directly because setChecked() emits toggled() only on a change. If the saved default
    // equals the state the form starts with, the date box and its replacement would otherwise keep
    // their initial visibility.
    on_checkExpiryDate_toggled(ui->checkExpiryDate->isChecked());
    ui->checkAutoGenerate->setChecked(settings->value(QStringLiteral("anib_default_auto_generate"), 1).toBool());

    // The purchase price with tax and its two radio buttons are hidden whatever the settings say,
    // so the purchase price is entered in the one remaining box, and that is the box readRow()
    // saves.
    ui->lineEditPurchasePriceWithTax->setEnabled(false);
    ui->lineEditPurchasePriceWithTax->hide();
    ui->radioPurchaseWithoutTax->hide();
    ui->radioPurchaseWithTax->hide();
    if (!taxEnabled) {
        for (QWidget* widget :
             {static_cast<QWidget*>(ui->radioButtonSalePriceWithoutTax), static_cast<QWidget*>(ui->radioButtonSalePriceWithTax),
              static_cast<QWidget*>(ui->radioButtonWholeSalePriceWithoutTax),
              static_cast<QWidget*>(ui->radioButtonWholeSalePriceWithTax),
              static_cast<QWidget*>(ui->lineEditSalePriceWitTax), static_cast<QWidget*>(ui->lineEditWholeSalePriceWitTax)}) {
            widget->hide();
        }
    }

    // Index 0 of this list is reserved for the new row, and existing stocks start at index 1. The
    // index handler, save() and selectProduct() all count on it.
    ui->comboBoxStocks->addItem(tr("Add New Stock"));
    setAddState();

    const QString taxName = settings->value(QStringLiteral("SALES_TAX_NAME"), tr("Sales Tax")).toString();
    for (QAbstractButton* radio : {static_cast<QAbstractButton*>(ui->radioPurchaseWithoutTax),
                                   static_cast<QAbstractButton*>(ui->radioButtonSalePriceWithoutTax),
                                   static_cast<QAbstractButton*>(ui->radioButtonWholeSalePriceWithoutTax)}) {
        radio->setText(tr("Without %1").arg(taxName));
    }
    for (QAbstractButton* radio : {static_cast<QAbstractButton*>(ui->radioPurchaseWithTax),
                                   static_cast<QAbstractButton*>(ui->radioButtonSalePriceWithTax),
                                   static_cast<QAbstractButton*>(ui->radioButtonWholeSalePriceWithTax)}) {
        radio->setText(tr("With %1").arg(taxName));
    }

    resize(1100, 700);
    ui->comboBoxVendors->setCurrentIndex(ui->comboBoxVendors->findText(QStringLiteral("NONE")));
    // The vendor combo box only displays the vendor. The user changes it through the picker
    // button, which is shown only when a "vendor_picker" dialog has been registered.
    ui->comboBoxVendors->setEnabled(false);
    ui->push_selectVendors->setVisible(DialogRegistry::instance().isRegistered(QStringLiteral("vendor_picker")));
    ui->comboBoxStocks->setStyleSheet(
        QStringLiteral("QComboBox { color: black; font-weight: bold;  background-color: yellow; padding-left: 10px;}"));

    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL + Qt::Key_B), this);
    connect(shortcut, &QShortcut::activated, this, &CAddNewItemsBatch::on_CtrlB);

    loadStorageLocations();
    QApplication::processEvents();
    // The help is a modal dialog, so it waits until the constructor has returned and the event
    // loop runs. The caption widths are evened out by the earlier timer, since sizes are not
    // settled before the form is laid out.
    QTimer::singleShot(500, this, &CAddNewItemsBatch::ShowHelpMessage);
    QTimer::singleShot(20, this, &CAddNewItemsBatch::UpdateLayout);
}

CAddNewItemsBatch::~CAddNewItemsBatch()
{
    // The ui object is no QObject child and has to be deleted by hand. The completer and the
    // shortcut were created with the dialog as parent and are deleted with it.
    delete ui;
}

void CAddNewItemsBatch::showStatus(const QString& message, int kind)
{
    status->show(message, kind);
}

QString CAddNewItemsBatch::priceText(double value) const
{
    return StockPrices::text(value, decimalPlaces, appLocale());
}

QString CAddNewItemsBatch::displayDateTime(const QDateTime& time) const
{
    CAppContext* context = CAppContext::instance();
    return time.toString(context->dateFormat() + QLatin1Char(' ') + context->timeFormat());
}

// ---- Product and stock selection

void CAddNewItemsBatch::selectProduct(QString code)
{
    showStatus(QString(), 2);
    StockProduct product;
    // On a failed or missing lookup the function returns before it touches productId or the
    // fields. The form then still belongs to the previous product while the code box may already
    // hold another code, which is why saving asks selectedProductCode() and not the box.
    switch (StockStore::findProduct(code, &product)) {
    case StockStore::Lookup::Failed:
        showStatus(tr("Error: Can not find product. System error occurred."), 0);
        return;
    case StockStore::Lookup::Missing:
        showStatus(tr("Error: System could not find product with code ( %1 )").arg(code), 0);
        return;
    case StockStore::Lookup::Found:
        break;
    }
    productId = static_cast<int>(product.id);
    const QString name = product.name + QLatin1Char(' ') + product.attribute1 + QLatin1Char(' ') + product.attribute2
                         + QLatin1Char(' ') + product.attribute3;
    ui->lineName->setText(name);
    ui->lineName->setToolTip(name);
    ui->lineName->setCursorPosition(0);
    // Has to be set before a stock is selected below: selecting one runs fillStockFields(), which
    // works out the prices with tax from this rate.
    taxRate = product.taxRate;
    ui->labelQuantityUnit->setText(product.unitName);
    ui->lablelSubQuantityUnit->setText(product.subUnitName);
    showProductImage(product.imageFile);

    // A service item has no quantities to keep, so its quantity and reorder fields are locked here
    // and validateFields() leaves them unchecked. setAddState() below empties the quantity box
    // again, and integerOf() turns the empty text into 0 when saving.
    serviceItem = product.serviceItem;
    ui->labelServiceItem->setVisible(serviceItem);
    if (serviceItem) {
        ui->lineQuantity->setText(QStringLiteral("0"));
        ui->lineReoderLevel->setText(QStringLiteral("0"));
        ui->lineReoderQuantity->setText(QStringLiteral("0"));
    }
    for (QWidget* field : {static_cast<QWidget*>(ui->lineQuantity), static_cast<QWidget*>(ui->lineReoderLevel),
                           static_cast<QWidget*>(ui->lineReoderQuantity), static_cast<QWidget*>(ui->editSubItems)}) {
        field->setEnabled(!serviceItem);
    }
    ui->date_received_date->setVisible(!serviceItem);
    ui->label_received_date->setVisible(!serviceItem);

    const QStringList codes = StockStore::stockCodes(code);
    {
        // Filling the list would emit currentIndexChanged while it is half built and load rows on
        // the way. The signals stay blocked for this scope only, because the selection below has
        // to reach the handler.
        const QSignalBlocker blocker(ui->comboBoxStocks);
        ui->comboBoxStocks->clear();
        ui->comboBoxStocks->addItem(tr("Add New Stock"));
        ui->comboBoxStocks->addItems(codes);
    }
    setAddState();
    if (!codes.isEmpty()) {
        // Moving from index 0 to 1 fires the index handler, which loads the product's first stock
        // row and switches to update mode. A product without stock stays in the add state set just
        // before.
        ui->comboBoxStocks->setCurrentIndex(1);
    }
    ui->lineQuantity->setFocus();
}

// Opens the form on one particular stock. selectProduct() has to run first because it rebuilds the
// stock list and lands on the first row; only then can the wanted code be found in the list. If it
// is the first row already, nothing is loaded a second time.
void CAddNewItemsBatch::selectProductStock(QString code, QString stockCode)
{
    productCode = code;
    TextLengthLimit::setText(ui->editProductCode, code);
    selectProduct(code);
    ui->comboBoxStocks->setCurrentText(stockCode);
}

void CAddNewItemsBatch::on_comboBoxProducts_activated(int)
{
    // Setting the whole text of the chosen entry as prefix makes the completer's current row the
    // match for it. The code is then taken from column 0 of the same row in the completion model,
    // whose rows are numbered after filtering and differ from those of productModel. Without a
    // match the code is empty and selectProduct() gets nothing to find.
    productCompleter->setCompletionPrefix(ui->comboBoxProducts->currentText());
    const QString code = productCompleter->currentRow() >= 0 && productCompleter->currentIndex().isValid()
                             ? productCompleter->completionModel()->index(productCompleter->currentRow(), 0).data().toString()
                             : QString();
    TextLengthLimit::setText(ui->editProductCode, code);
    selectProduct(code);
}

void CAddNewItemsBatch::on_editProductCode_returnPressed()
{
    showStatus(QString(), 2);
    selectProduct(ui->editProductCode->text());
    // After returnPressed the Enter key goes on to the dialog and clicks the default button, Add
    // or Update. Enter is meant to look up the product here, so the save() that follows is
    // swallowed once.
    skipNextSave = true;
}

void CAddNewItemsBatch::on_pushSelectProduct_clicked()
{
    auto* host = new CorvaloDialog(CAppContext::instance()->mainWindow);
    auto* layout = new QGridLayout(host);
    host->resize(1000, 675);
    host->setModal(true);
    auto* picker = new ProductManagement(host, true);
    layout->addWidget(picker);
    host->exec();
    // The picker lives in the host's layout and is deleted with it, so the chosen code has to be
    // read before the host goes. The host's parent is the main window; without the explicit delete
    // each use would leave a dialog in memory until the program ends.
    TextLengthLimit::setText(ui->editProductCode, picker->selectedProductCode());
    selectProduct(ui->editProductCode->text());
    delete host;
}

void CAddNewItemsBatch::setAddState()
{
    // Puts the form into the state for a new row: Add is enabled and the default button for Enter,
    // Update and Duplicate are off, and the values remembered from an earlier row are reset
    // through clearStockFields(). The product itself stays selected.
    ui->pushButtonUpdate->setEnabled(false);
    ui->pushButtonUpdate->setDefault(false);
    ui->push_duplicate->setEnabled(false);
    ui->pushButtonAdd->setEnabled(true);
    ui->pushButtonAdd->setDefault(true);
    updateMode = false;
    clearStockFields();
    ui->checkAutoGenerate->show();
    ui->lineEditBarCode->clear();
    ui->label_last_modification_time->clear();
}

void CAddNewItemsBatch::on_comboBoxStocks_currentIndexChanged(int index)
{
    // Index 0 is the entry for a new stock and -1 means that the list has no selection; both lead
    // to the add state.
    if (index <= 0) {
        setAddState();
        return;
    }
    const QString code = ui->comboBoxStocks->itemText(index);
    QSqlRecord row;
    // Anything but Found is treated as a row that cannot be shown. The return keeps the fields of
    // the previously loaded row from being offered for update under this code.
    if (StockStore::readRow(code, &row) != StockStore::Lookup::Found) {
        reloadAfterVanished(code);
        return;
    }
    ui->pushButtonUpdate->setEnabled(true);
    ui->push_duplicate->setEnabled(true);
    ui->pushButtonUpdate->setDefault(true);
    ui->pushButtonAdd->setEnabled(false);
    ui->pushButtonAdd->setDefault(false);
    updateMode = true;
    fillStockFields(row);
}

// A stock row that has gone is never shown or rewritten in its place: the
// list is read again and the form lands on a row that exists, or in the add state.
void CAddNewItemsBatch::reloadAfterVanished(const QString& stockCode)
{
    // selectProduct() below selects the first stock, which calls the index handler and can end up
    // here again when that row cannot be loaded either. The flag ends this loop after one reload.
    // The signals are blocked so that going to index 0 does not call the handler too.
    if (reloadingStocks) {
        // The list read again still names a row that cannot be loaded: stop in the add state.
        {
            const QSignalBlocker blocker(ui->comboBoxStocks);
            ui->comboBoxStocks->setCurrentIndex(0);
        }
        setAddState();
        return;
    }
    reloadingStocks = true;
    selectProduct(selectedProductCode());
    reloadingStocks = false;
    // Shown last because selectProduct() clears the status line at its start.
    showStatus(tr("Error: Stock with code %1 no longer exists.").arg(stockCode), 0);
}

void CAddNewItemsBatch::on_push_selectVendors_clicked()
{
    std::unique_ptr<QDialog> picker(DialogRegistry::instance().createDialog(QStringLiteral("vendor_picker"), this));
    if (!picker) {
        return;
    }
    picker->setModal(true);
    picker->exec();
    // The picked vendor by id; without a choice the current one stays. A
    // vendor deleted meanwhile is reported and none is shown, so the row is
    // not saved with another vendor.
    const QStringList selection = picker->property("selection").toStringList();
    // The picker hands its choice back in the "selection" property, with the vendor's ID first.
    // Fewer than two entries or an empty ID count as no choice.
    const bool picked = selection.size() >= 2 && !selection.at(0).isEmpty();
    // The ID is read before select(), which resets the model and with it the combo box's current
    // row. Row numbers may shift when vendors are added or removed, so the vendor is found again
    // by ID.
    const qlonglong vendorId = picked ? selection.at(0).toLongLong()
                                      : vendorModel->index(ui->comboBoxVendors->currentIndex(), 0).data().toLongLong();
    vendorModel->select();
    const int row = vendorRow(vendorId);
    ui->comboBoxVendors->setCurrentIndex(row);
    if (row < 0) {
        showStatus(picked ? tr("The chosen vendor no longer exists. Please select another vendor.")
                          : tr("The vendor of this stock row no longer exists. Please select another vendor."),
                   0);
    }
}

QString CAddNewItemsBatch::selectedProductCode() const
{
    // Looks the code up by the ID of the product on show, because the code box can be edited
    // without choosing a product. A negative ID means that there is no product yet and gives an
    // empty code.
    return productId >= 0 ? StockStore::productCodeOf(productId) : QString();
}

int CAddNewItemsBatch::vendorRow(qlonglong vendorId)
{
    // rowCount() covers only the rows fetched so far. Without fetching the rest, a vendor far down
    // a long list would be taken for a deleted one.
    while (vendorModel->canFetchMore()) {
        vendorModel->fetchMore();
    }
    for (int row = 0; row < vendorModel->rowCount(); ++row) {
        if (vendorModel->index(row, 0).data().toLongLong() == vendorId) {
            return row;
        }
    }
    return -1;
}

void CAddNewItemsBatch::selectVendor(qlonglong vendorId)
{
    const int row = vendorRow(vendorId);
    // A stored row whose vendor has gone reads as "NONE".
    ui->comboBoxVendors->setCurrentIndex(row >= 0 ? row : ui->comboBoxVendors->findText(QStringLiteral("NONE")));
}

void CAddNewItemsBatch::on_push_add_new_clicked()
{
    // The index change does the work: its handler calls setAddState(). When index 0 is current
    // already, nothing fires and what has been typed stays.
    ui->comboBoxStocks->setCurrentIndex(0);
}

// Shows one stored row and remembers what save() needs to update it: the row ID, the code, the
// stamp and both quantities. It runs when a stock is chosen and again after an update, so that
// these values match the row as stored. The product's tax rate has to be known by then.
void CAddNewItemsBatch::fillStockFields(const QSqlRecord& row)
{
    updateMode = true;
    ui->checkAutoGenerate->setChecked(false);
    ui->checkAutoGenerate->hide();
    ui->pushButtonAdd->setEnabled(false);
    ui->push_duplicate->setEnabled(true);
    ui->pushButtonUpdate->setEnabled(true);
    ui->pushButtonUpdate->setDefault(true);

    loadedStockCode = row.value(QStringLiteral("BAR_CODE")).toString();
    // A stored code longer than the box takes is shown whole: cut, it would name another row.
    TextLengthLimit::setText(ui->lineEditBarCode, loadedStockCode);
    TextLengthLimit::setText(ui->editProductCode, row.value(QStringLiteral("PRODUCT_CODE")).toString());
    stockRowId = row.value(QStringLiteral("ID")).toString();
    TextLengthLimit::setText(ui->editBatch, row.value(QStringLiteral("BATCH_NUMBER")).toString());
    selectVendor(row.value(QStringLiteral("VENDOR_ID")).toLongLong());

    const QString dateFormat = CAppContext::instance()->dateFormat();
    const QString expiry = row.value(QStringLiteral("EXPIRY_DATE")).toString();
    ui->checkExpiryDate->setChecked(!expiry.isEmpty());
    on_checkExpiryDate_toggled(!expiry.isEmpty());
    if (!expiry.isEmpty()) {
        ui->dateEditExpiryDate->setDate(QDate::fromString(expiry, dateFormat));
    }
    // A missing received date shows today's, the date a new row gets.
    const QDate received = QDate::fromString(row.value(QStringLiteral("RECEIVED_DATE")).toString(), dateFormat);
    ui->date_received_date->setDate(received.isValid() ? received : QDate::currentDate());

    loadedStamp = row.value(QStringLiteral("LAST_MODIFIED"));
    const QDateTime modified = loadedStamp.toDateTime();
    ui->label_last_modification_time->setText(modified.isValid() ? displayDateTime(modified) : QString());

    ui->combo_location->setCurrentIndex(
        ui->combo_location->findText(row.value(QStringLiteral("STORAGE_LOCATION")).toString()));
    // The starting point for the next update: save() passes on how far the typed quantity differs
    // from this one. Both values are taken from the row and not from the boxes, which the user can
    // edit.
    loadedQuantity = row.value(QStringLiteral("QUANTITY")).toLongLong();
    loadedSubItems = row.value(QStringLiteral("SUB_ITEMS")).toLongLong();
    ui->lineQuantity->setText(appLocale().toString(loadedQuantity));
    ui->editSubItems->setText(appLocale().toString(loadedSubItems));
    ui->lineEditPurchasePrice->setText(priceText(row.value(QStringLiteral("PURCHASE_PRICE")).toDouble()));

    salePriceExclTax = row.value(QStringLiteral("SALE_PRICE")).toDouble();
    ui->lineEditSalePrice->setText(priceText(salePriceExclTax));
    ui->lineEditSalePriceWitTax->setText(
        priceText(StockPrices::withTax(salePriceExclTax, taxRate, decimalPlaces, roundingMode)));
    // Remembered even when wholesale pricing is off and the box is hidden, so that readRow() can
    // write the stored price back instead of a zero.
    loadedWholesale = row.value(QStringLiteral("WHOLE_SALE_PRICE")).toDouble();
    if (wholesalePricing) {
        wholesaleExclTax = loadedWholesale;
        ui->lineEditWholeSalePrice->setText(priceText(wholesaleExclTax));
        ui->lineEditWholeSalePriceWitTax->setText(
            priceText(StockPrices::withTax(wholesaleExclTax, taxRate, decimalPlaces, roundingMode)));
    }

    TextLengthLimit::setText(ui->editProductCode, row.value(QStringLiteral("PRODUCT_CODE")).toString());
    ui->checkShowOnPOS->setChecked(row.value(QStringLiteral("SHOW_ON_POS")).toBool());
    ui->lineEditDiscount->setText(appLocale().toString(row.value(QStringLiteral("DISCOUNT")).toDouble(), 'f', 2));
    ui->lineReoderLevel->setText(appLocale().toString(row.value(QStringLiteral("REORDER_LEVEL")).toLongLong()));
    ui->lineReoderQuantity->setText(appLocale().toString(row.value(QStringLiteral("REORDER_QUANTITY")).toLongLong()));
    showProductImage(row.value(QStringLiteral("IMAGE_FILE")).toString());

    // The list has to point at the row on show, but the change must not reach the index handler,
    // which would read the row and call this function again.
    const QSignalBlocker blocker(ui->comboBoxStocks);
    ui->comboBoxStocks->setCurrentText(loadedStockCode);
    UpdateLayout();
}

// Purchase price and quantity are left empty while the other numbers get a zero. Empty text does
// not read as a number, so validateFields() makes the user enter both, except for the quantity of
// a service item.
void CAddNewItemsBatch::clearStockFields()
{
    ui->editSubItems->setText(QStringLiteral("0"));
    TextLengthLimit::setText(ui->editBatch, QString());
    ui->comboBoxVendors->setCurrentIndex(ui->comboBoxVendors->findText(QStringLiteral("NONE")));
    for (QLineEdit* price : {ui->lineEditSalePrice, ui->lineEditWholeSalePrice, ui->lineEditSalePriceWitTax,
                             ui->lineEditWholeSalePriceWitTax, ui->lineEditDiscount}) {
        price->setText(priceText(0.0));
    }
    ui->lineEditPurchasePrice->clear();
    ui->lineQuantity->clear();
    ui->combo_location->setCurrentIndex(-1);
    ui->lineReoderLevel->setText(QStringLiteral("0"));
    ui->lineReoderQuantity->setText(QStringLiteral("0"));
    // A new row has nothing stored to compare with. Values left over from the row shown before
    // would otherwise count as its starting point.
    loadedQuantity = 0;
    loadedSubItems = 0;
    loadedWholesale = 0.0;
    loadedStamp = QVariant();
}

void CAddNewItemsBatch::showProductImage(const QString& imageFile)
{
    ui->labelImage->clear();
    const QString file = ProductPicture::lookupPath(imageFile, imagesFolder);
    // "Not found" is shown only when a picture folder is set, the row names a picture and the file
    // is absent. In the other cases ProductPicture decides what the label shows.
    if (!imagesFolder.isEmpty() && !ProductPicture::isNone(imageFile) && !QFileInfo::exists(file)) {
        ui->labelImage->setStyleSheet(QStringLiteral("QLabel { font-weight: normal; }"));
        ui->labelImage->setText(tr("IMAGE\nNOT FOUND"));
        return;
    }
    ProductPicture::showOnLabel(ui->labelImage, file);
}

void CAddNewItemsBatch::loadStorageLocations()
{
    ui->combo_location->clear();
    ui->combo_location->addItems(StockStore::storageLocations());
    // No selection is a valid state: readRow() stores an empty value for the location when the
    // index is -1.
    ui->combo_location->setCurrentIndex(-1);
}

void CAddNewItemsBatch::on_push_manage_locations_clicked()
{
    // Remembered by text, since the positions may change when the list is edited. A location that
    // has been removed is not found again, and the box ends up with no selection.
    const QString remembered = ui->combo_location->currentText();
    if (!ManageCategories::runGated(7)) {
        return;
    }
    loadStorageLocations();
    if (!remembered.isEmpty()) {
        ui->combo_location->setCurrentIndex(ui->combo_location->findText(remembered));
    }
}

// ---- Prices

void CAddNewItemsBatch::updateSalePriceWithTax()
{
    // salePriceExclTax is the price that gets saved, so each path that changes one of the two sale
    // price boxes has to update it. The box without tax is the source here, and the box with tax
    // only shows the result.
    salePriceExclTax = StockPrices::valueOf(ui->lineEditSalePrice->text(), appLocale());
    ui->lineEditSalePriceWitTax->setText(
        priceText(StockPrices::withTax(salePriceExclTax, taxRate, decimalPlaces, roundingMode)));
}

void CAddNewItemsBatch::updateSalePriceWithoutTax()
{
    // The other direction: the typed price includes tax, and the value to save is worked back from
    // it before the box without tax is filled.
    salePriceExclTax = StockPrices::withoutTax(StockPrices::valueOf(ui->lineEditSalePriceWitTax->text(), appLocale()),
                                               taxRate, decimalPlaces);
    ui->lineEditSalePrice->setText(priceText(salePriceExclTax));
}

void CAddNewItemsBatch::updateWholeSalePriceWithTax()
{
    wholesaleExclTax = StockPrices::valueOf(ui->lineEditWholeSalePrice->text(), appLocale());
    ui->lineEditWholeSalePriceWitTax->setText(
        priceText(StockPrices::withTax(wholesaleExclTax, taxRate, decimalPlaces, roundingMode)));
}

void CAddNewItemsBatch::updateWholeSalePriceWithoutTax()
{
    wholesaleExclTax = StockPrices::withoutTax(
        StockPrices::valueOf(ui->lineEditWholeSalePriceWitTax->text(), appLocale()), taxRate, decimalPlaces);
    ui->lineEditWholeSalePrice->setText(priceText(wholesaleExclTax));
}

void CAddNewItemsBatch::updatePurchasePriceWithTax()
{
    // With a tax factor of 1.2, a purchase price of 50 is shown as 60 with tax; the counterpart
    // below divides 60 by 1.2 and is back at 50.
    ui->lineEditPurchasePriceWithTax->setText(priceText(
        StockPrices::valueOf(ui->lineEditPurchasePrice->text(), appLocale()) * StockPrices::taxFactor(taxRate)));
}

void CAddNewItemsBatch::updatePurchasePriceWithoutTax()
{
    ui->lineEditPurchasePrice->setText(priceText(
        StockPrices::valueOf(ui->lineEditPurchasePriceWithTax->text(), appLocale()) / StockPrices::taxFactor(taxRate)));
}

void CAddNewItemsBatch::on_lineEditSalePrice_textChanged(const QString&)
{
    // Setting the partner box's text emits its textChanged in turn. Since each slot acts only when
    // its own radio button is checked, the box being typed in drives the other and the two do not
    // call each other in a circle. The wholesale and purchase pairs work the same way.
    if (ui->radioButtonSalePriceWithoutTax->isChecked()) {
        updateSalePriceWithTax();
    }
}

void CAddNewItemsBatch::on_lineEditSalePriceWitTax_textChanged(const QString&)
{
    if (ui->radioButtonSalePriceWithTax->isChecked()) {
        updateSalePriceWithoutTax();
    }
}

void CAddNewItemsBatch::on_lineEditWholeSalePrice_textChanged(const QString&)
{
    if (ui->radioButtonWholeSalePriceWithoutTax->isChecked()) {
        updateWholeSalePriceWithTax();
    }
}

void CAddNewItemsBatch::on_lineEditWholeSalePriceWitTax_textChanged(const QString&)
{
    if (ui->radioButtonWholeSalePriceWithTax->isChecked()) {
        updateWholeSalePriceWithoutTax();
    }
}

void CAddNewItemsBatch::on_lineEditPurchasePrice_textChanged(const QString&)
{
    if (ui->radioPurchaseWithoutTax->isChecked()) {
        updatePurchasePriceWithTax();
    }
}

void CAddNewItemsBatch::on_lineEditPurchasePriceWithTax_textChanged(const QString&)
{
    if (ui->radioPurchaseWithTax->isChecked()) {
        updatePurchasePriceWithoutTax();
    }
}

void CAddNewItemsBatch::on_radioButtonSalePriceWithTax_toggled(bool checked)
{
    // One slot serves both directions, because picking the other radio button unchecks this one
    // and emits toggled(false). The box that becomes editable is taken as the source and its
    // partner is computed again.
    ui->lineEditSalePrice->setEnabled(!checked);
    ui->lineEditSalePriceWitTax->setEnabled(checked);
    if (checked) {
        updateSalePriceWithoutTax();
    } else {
        updateSalePriceWithTax();
    }
}

void CAddNewItemsBatch::on_radioButtonWholeSalePriceWithTax_toggled(bool checked)
{
    ui->lineEditWholeSalePrice->setEnabled(!checked);
    ui->lineEditWholeSalePriceWitTax->setEnabled(checked);
    if (checked) {
        updateWholeSalePriceWithoutTax();
    } else {
        updateWholeSalePriceWithTax();
    }
}

void CAddNewItemsBatch::on_radioPurchaseWithoutTax_toggled(bool checked)
{
    // For purchase prices it is the button without tax that drives the pair, so the enabled states
    // are the reverse of those in the sale and wholesale slots.
    ui->lineEditPurchasePrice->setEnabled(checked);
    ui->lineEditPurchasePriceWithTax->setEnabled(!checked);
    if (checked) {
        updatePurchasePriceWithTax();
    } else {
        updatePurchasePriceWithoutTax();
    }
}

void CAddNewItemsBatch::on_lineEditSalePrice_editingFinished() {}
void CAddNewItemsBatch::on_lineEditSalePriceWitTax_editingFinished() {}
void CAddNewItemsBatch::on_radioButtonWholeSalePriceWithoutTax_toggled(bool) {}
void CAddNewItemsBatch::on_editProductCode_textChanged(const QString&) {}
void CAddNewItemsBatch::on_pushSelect_clicked() {}
void CAddNewItemsBatch::on_groupShowMore_toggled(bool) {}

// ---- Saving

void CAddNewItemsBatch::on_pushButtonAdd_clicked()
{
    // Add and Update share save(), which does not go by the button: updateMode and duplicating
    // decide whether a row is inserted or changed.
    save();
}

void CAddNewItemsBatch::on_pushButtonUpdate_clicked()
{
    save();
}

void CAddNewItemsBatch::on_push_duplicate_clicked()
{
    ui->lineEditBarCode->clear();
    ui->checkAutoGenerate->setChecked(true);
    // updateMode stays true while a row is duplicated, so this flag is what makes save() insert.
    // It is reset after the call as well, because save() can return early when a field is refused.
    duplicating = true;
    save();
    duplicating = false;
}

// Checks a code typed by hand, first its form and then that no stock uses it. It must not run for
// a row that keeps its code, since the row itself would be found as the other stock.
bool CAddNewItemsBatch::validateStockCode()
{
    const QString code = ui->lineEditBarCode->text();
    if (!InventoryCodes::isValidCode(code)) {
        showStatus(tr("Code %1 is invalid. Please enter valid code of 1 to 50 characters length.").arg(code), 0);
        ui->lineEditBarCode->setFocus();
        return false;
    }
    if (StockStore::codeExists(code)) {
        showStatus(tr("Error: Code %1 already exists for another stock. Please choose some other code.").arg(code), 0);
        ui->lineEditBarCode->setFocus();
        return false;
    }
    return true;
}

bool CAddNewItemsBatch::validateFields()
{
    // Duplicating counts as adding even though a stored row is loaded. The stricter rules for new
    // rows then apply, such as no negative quantity.
    const bool adding = !updateMode || duplicating;
    if (!TextLengthLimit::fits(this, {{ui->editBatch, tr("Batch Number")}})) {
        return false;
    }
    // The code is checked when a new row has a typed one, or when the code of a stored row has
    // been changed. A generated code does not exist yet at this point; save() makes and checks it
    // later.
    if ((adding && !ui->checkAutoGenerate->isChecked())
        || (!adding && ui->lineEditBarCode->text() != loadedStockCode)) {
        if (!validateStockCode()) {
            return false;
        }
    }
    // Shows the message, moves the focus to the field and gives false, so that a check can refuse
    // and return in one statement. The first refused field ends the validation.
    auto refuse = [this](const QString& message, QWidget* focus) {
        showStatus(message, 0);
        focus->setFocus();
        return false;
    };
    auto readsAsDouble = [](const QString& text) {
        bool ok = false;
        appLocale().toDouble(text, &ok);
        return ok;
    };
    if (ui->checkExpiryDate->isChecked() && !ui->dateEditExpiryDate->date().isValid()) {
        return refuse(tr("Error: Please select valid expiry date."), ui->dateEditExpiryDate);
    }
    if (!readsAsDouble(ui->lineEditPurchasePrice->text())) {
        return refuse(tr("Error: Please enter valid value for purchase price."), ui->lineEditPurchasePrice);
    }
    if (!readsAsDouble(ui->lineEditSalePrice->text())) {
        // A disabled box cannot take the focus, so it goes to whichever box of the pair is
        // editable.
        return refuse(tr("Error: Please enter valid value for sale price."),
                      ui->lineEditSalePrice->isEnabled() ? ui->lineEditSalePrice : ui->lineEditSalePriceWitTax);
    }
    if (wholesalePricing && !readsAsDouble(ui->lineEditWholeSalePrice->text())) {
        return refuse(tr("Error: Please enter valid value for wholesale price."),
                      ui->lineEditWholeSalePrice->isEnabled() ? ui->lineEditWholeSalePrice
                                                              : ui->lineEditWholeSalePriceWitTax);
    }
    if (!serviceItem) {
        if (!readsAsInteger(ui->lineQuantity->text())) {
            return refuse(tr("Error: Please enter numeric value for quantity."), ui->lineQuantity);
        }
        // Sales may take a row below zero; such a row saves with its quantity left as it is.
        const qlonglong quantity = integerOf(ui->lineQuantity->text());
        // With a stored quantity of -3, an update that leaves -3 in the box passes, while -4 is
        // refused. Duplicating the same row is refused as well, because a new row must not start
        // below zero.
        if (quantity < 0 && (adding || quantity != loadedQuantity)) {
            return refuse(tr("Error: Quantity can not be less than zero."), ui->lineQuantity);
        }
        if (!readsAsInteger(ui->editSubItems->text())) {
            return refuse(tr("Please enter numeric value for sub items."), ui->editSubItems);
        }
        if (!readsAsInteger(ui->lineReoderLevel->text())) {
            return refuse(tr("Please enter numeric value for reorder level."), ui->lineReoderLevel);
        }
        if (!readsAsInteger(ui->lineReoderQuantity->text())) {
            return refuse(tr("Error: Please enter numeric value for reorder quantity."), ui->lineReoderQuantity);
        }
    }
    // The range the message names is enforced: a discount above it makes sale lines negative.
    bool discountRead = false;
    const double discount = appLocale().toDouble(ui->lineEditDiscount->text(), &discountRead);
    if (!discountRead || discount < 0.0 || discount > 99.99) {
        // "%199" would read as placeholder 19 for arg(): replace the point in place.
        return refuse(tr("Error: Discount is invalid. Please enter numeric value 0 to 99%199")
                          .replace(QStringLiteral("%1"), QString(appLocale().decimalPoint())),
                      ui->lineEditDiscount);
    }
    // The text is empty when no vendor row is selected, which is how the picker slot leaves the
    // box if the vendor has been deleted.
    if (ui->comboBoxVendors->currentText().isEmpty()) {
        return refuse(tr("Error: Please select vendor from existing list or add new vendor."), ui->comboBoxVendors);
    }
    return true;
}

bool CAddNewItemsBatch::readRow(StockRowValues* values, QString* stockCode)
{
    // Gathers the fields without checking them, so validateFields() has to pass first. Unreadable
    // whole numbers would arrive here as 0.
    values->productId = productId;
    const int vendorRow = ui->comboBoxVendors->currentIndex();
    values->vendorId = vendorRow >= 0 ? vendorModel->index(vendorRow, 0).data().toLongLong() : 0;
    values->barCode = *stockCode;
    values->batch = ui->editBatch->text();
    // Without an expiry date an empty variant is passed, not today's date from the hidden date
    // box.
    values->expiryDate = ui->checkExpiryDate->isChecked()
                             ? QVariant(ui->dateEditExpiryDate->date().toString(QStringLiteral("yyyy-MM-dd")))
                             : QVariant();
    values->storageLocation =
        ui->combo_location->currentIndex() >= 0 ? QVariant(ui->combo_location->currentText()) : QVariant();
    values->purchasePrice = StockPrices::valueOf(ui->lineEditPurchasePrice->text(), appLocale());
    // Taken from the value that the price slots maintain and not from the text of the box, so it
    // is the price without tax whichever box was typed in.
    values->salePrice = salePriceExclTax;
    values->quantity = integerOf(ui->lineQuantity->text());
    values->subItems = integerOf(ui->editSubItems->text());
    values->showOnPos = ui->checkShowOnPOS->isChecked();
    values->discount = StockPrices::valueOf(ui->lineEditDiscount->text(), appLocale());
    values->reorderLevel = integerOf(ui->lineReoderLevel->text());
    values->reorderQuantity = integerOf(ui->lineReoderQuantity->text());
    values->receivedDate = ui->date_received_date->date().toString(QStringLiteral("yyyy-MM-dd"));
    values->lastModified = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // With wholesale pricing off the field is hidden: a stored price is kept.
    values->wholesalePrice = wholesalePricing ? wholesaleExclTax : (updateMode ? loadedWholesale : 0.0);
    return true;
}

void CAddNewItemsBatch::save()
{
    // Uses up the one skip that on_editProductCode_returnPressed() asked for, so the next click
    // saves as usual.
    if (skipNextSave) {
        skipNextSave = false;
        return;
    }
    // The first entry of the list means a new row, whatever mode was left over, so an update
    // cannot hit a row that is no longer selected.
    if (ui->comboBoxStocks->currentIndex() == 0) {
        updateMode = false;
    }
    if (ui->lineName->text().isEmpty()) {
        showStatus(tr("Error: Please select a product first by code or name."), 0);
        ui->comboBoxProducts->setFocus();
        return;
    }
    if (!validateFields()) {
        return;
    }
    QString stockCode = ui->lineEditBarCode->text();
    // Fixed once for the rest of the function, because the reloads below run through the index
    // handler and fillStockFields(), which change updateMode.
    const bool inserting = !updateMode || duplicating;
    if (inserting) {
        // The row belongs to the product the form shows, whatever the code box holds now.
        productCode = selectedProductCode();
        // Empty when no code is found for the product's ID; without a product the new row would
        // have nothing to belong to.
        if (productCode.isEmpty()) {
            showStatus(tr("Error: Please select a product first by code or name."), 0);
            ui->comboBoxProducts->setFocus();
            return;
        }
        // The code is generated only now, after the fields have passed. validateFields() did not
        // look at it, so its form is checked here before anything is written.
        if (ui->checkAutoGenerate->isChecked()) {
            stockCode = StockStore::generateCode(productCode);
            if (!InventoryCodes::isValidCode(stockCode)) {
                showStatus(tr("Code %1 is invalid. Please enter valid code of 1 to 50 characters length.")
                               .arg(stockCode),
                           0);
                return;
            }
        }
    }
    StockRowValues values;
    readRow(&values, &stockCode);

    bool saved = false;
    bool gone = false;
    if (inserting) {
        saved = StockStore::insert(values);
    } else {
        // The stamp read with the row lets the store notice that the row was changed in between.
        // The quantities are also passed as differences: a row loaded with 10 and typed as 12
        // gives 2.
        const StockStore::UpdateResult result =
            StockStore::update(stockRowId.toLongLong(), loadedStamp, values, values.quantity - loadedQuantity,
                               values.subItems - loadedSubItems);
        saved = result == StockStore::UpdateResult::Updated;
        gone = result == StockStore::UpdateResult::Gone;
        if (result == StockStore::UpdateResult::Changed) {
            // The form shows the row as stored now; nothing typed was saved.
            QSqlRecord row;
            // Read by the code the row was loaded with, because the code box may hold a new one
            // that was never saved. Filling the form also takes over the new stamp, so the next
            // attempt starts from the current row.
            if (StockStore::readRow(loadedStockCode, &row) == StockStore::Lookup::Found) {
                fillStockFields(row);
            }
            showStatus(tr("Stock with code %1 was changed on another terminal. Nothing was saved; it is shown as "
                          "stored now.")
                           .arg(loadedStockCode),
                       0);
            duplicating = false;
            return;
        }
    }

    if (!saved) {
        showStatus(tr("Error occurred while adding or updating the stock"), 0);
        // When the row has gone, the product's stock list is read again so that it no longer
        // offers the row. selectProduct() clears the status line, so the message is set a second
        // time.
        if (gone) {
            const QString code = selectedProductCode();
            selectProduct(code);
            showStatus(tr("Error occurred while adding or updating the stock"), 0);
        }
    } else {
        QString message;
        if (!inserting) {
            message = tr("Stock with code %1 updated successfully").arg(stockCode);
        } else if (duplicating) {
            message = tr("Stock duplicated successfully. Duplicated code %1").arg(stockCode);
        } else {
            message = tr("Stock with code %1 added successfully").arg(stockCode);
        }
        showStatus(message, 1);
        const QDateTime written = QDateTime::fromString(values.lastModified, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        if (!inserting) {
            // After a change of code the list still holds the old one, so it is rebuilt and the
            // new code selected. With the code unchanged it is enough to read the one row again.
            if (stockCode != loadedStockCode) {
                selectProduct(selectedProductCode());
                ui->comboBoxStocks->setCurrentText(stockCode);
            } else {
                // Reload: the form shows the quantities as they stand now.
                QSqlRecord row;
                if (StockStore::readRow(stockCode, &row) == StockStore::Lookup::Found) {
                    fillStockFields(row);
                }
            }
        }
        ui->label_last_modification_time->setText(displayDateTime(written));
        if (inserting) {
            clearStockFields();
            // The list is rebuilt so that it contains the new row, which is then selected, leaving
            // the form in update mode on it. If the product's code cannot be found any more, the
            // form keeps its emptied fields.
            const QString code = StockStore::productCodeOf(productId);
            if (!code.isEmpty()) {
                selectProduct(code);
                ui->comboBoxStocks->setCurrentText(stockCode);
                // Repeated because selectProduct() has cleared the status line.
                showStatus(message, 1);
            }
        }
    }
    // Also reached after a failed write, but not after a refused field or a row changed elsewhere,
    // which return earlier.
    storeDefaults();
    duplicating = false;
}

void CAddNewItemsBatch::storeDefaults()
{
    QSettings* settings = appSettings();
    // These keys are the ones the constructor reads, so the next dialog starts with the choices
    // made here. They are written after a save and by the Close button.
    settings->setValue(QStringLiteral("anib_default_auto_generate"), ui->checkAutoGenerate->isChecked());
    settings->setValue(QStringLiteral("default_has_expiry_date"), ui->checkExpiryDate->isChecked());
    settings->setValue(QStringLiteral("anib_default_sale_price_with_tax"), ui->radioButtonSalePriceWithTax->isChecked());
}

// ---- Small slots

void CAddNewItemsBatch::on_checkExpiryDate_toggled(bool checked)
{
    ui->dateEditExpiryDate->setEnabled(checked);
    ui->dateEditExpiryDate->setVisible(checked);
    // The line edit takes the place of the date box while there is no expiry date, so exactly one
    // of the two is shown.
    ui->lineEditExpiry->setVisible(!checked);
}

void CAddNewItemsBatch::on_checkAutoGenerate_toggled(bool checked)
{
    if (checked) {
        // A code left in the box would look like the one to be used, while save() replaces it with
        // a generated one. The locked box also keeps the user from typing a code that would be
        // ignored.
        ui->lineEditBarCode->clear();
        ui->lineEditBarCode->setEnabled(false);
    } else {
        ui->lineEditBarCode->setEnabled(true);
        ui->lineEditBarCode->setFocus();
    }
}

void CAddNewItemsBatch::on_CtrlB()
{
    // Selecting the old text lets the next input replace it instead of being added to it. While
    // codes are generated the box is disabled and takes no input.
    ui->lineEditBarCode->setFocus();
    ui->lineEditBarCode->selectAll();
}

void CAddNewItemsBatch::on_pushButtonClose_clicked()
{
    storeDefaults();
    close();
}

void CAddNewItemsBatch::ShowHelpMessage()
{
    ErrorDialog tip(
        QStringLiteral("err_msg_19"), tr("Edit Inventory"),
        tr("<p>This dialog allows to enter new stock or update existing stocks of products.</p> <p>Please select a "
           "product first by typing the product code, or name, or use the search function. Each product can have "
           "multiple stocks. Please select the stock from available stocks list to update, or select <b>'Add "
           "New'</b> for adding new stock. Each stock must be assigned a unique code or barcode. Initially the first "
           "stock is assigned the same code as of product, but that can be changed at any time. There could be "
           "multiple stocks of one product.</p><p><b>TIP: ENTER KEY SHORTCUT</b> Pressing Enter key on editable "
           "fields is same as pressing Add or Update button.</p>"),
        CAppContext::instance()->mainWindow, false, true);
    tip.exec();
}

void CAddNewItemsBatch::UpdateLayout()
{
    const QList<QWidget*> captions = {ui->label_12,           ui->label_purchase_unit_cost, ui->label_7,
                                      ui->label_14,           ui->label_8,                  ui->labelBatchSubItems,
                                      ui->label_16,           ui->checkExpiryDate,          ui->label_batch_number,
                                      ui->label_storage_location, ui->label_9};
    int widest = 0;
    for (QWidget* caption : captions) {
        // Finds the widest caption and gives that width to the others, so the fields beside them
        // line up: captions of 80, 120 and 95 all get a minimum of 120. Both the current and the
        // preferred width count, so a longer translated caption is not cut. Calling this again
        // does not make the column narrower, since the minimum set before is part of the current
        // width.
        widest = qMax(widest, qMax(caption->width(), caption->sizeHint().width()));
    }
    for (QWidget* caption : captions) {
        caption->setMinimumWidth(widest);
    }
}
