/*
 * Lets the user add, load, edit and duplicate one product with its picture, tax rate and lookup
 * values, and go on to its stock. The form is either blank or tied to the product in
 * productRecord; productLoaded tells which, setProductRecord ties it and SetStateOnNewProduct
 * frees it. Add and Update both go through readForm, which checks the widgets and fills a
 * ProductValues for ProductStore. After an add the stored product is read back through
 * loadProduct, so the form carries on in update mode. Duplicate runs the Add path with the
 * duplicating flag set.
 */
#include "AddEditProductDialog.h"
#include "ui_AddEditProductDialog.h"

#include "CAddNewItemsBatch.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "CheckedTableModel.h"
#include "ManageCategories.h"
#include "ConfigSettings.h"
#include "Constants.h"
#include "ErrorDialog.h"
#include "InventoryCodes.h"
#include "MainWindow.h"
#include "ProductConfigDialog.h"
#include "ProductPicture.h"
#include "ProductStore.h"
#include "Progress.h"
#include "StatusLine.h"
#include "ColumnLengths.h"
#include "TextLengthLimit.h"

#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScroller>
#include <QSettings>
#include <QShortcut>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTimer>

#include <memory>
#include <QChar>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLatin1Char>
#include <QLatin1String>
#include <QList>
#include <QVariant>

namespace {

// Numbers are both shown and parsed with this one shared locale, so text written by
// setProductRecord can be read back by readForm. Another locale on either side would break decimal
// points and digit grouping.
QLocale& productAppLocale()
{
    return *CAppContext::instance()->locale;
}

// Besides showing the wait window, network mode makes the lookup lists sort through the model
// instead of a NOCASE clause.
bool productNetworkMode()
{
    return CAppContext::instance()->databaseType == 2;
}

// The main window's permission gate; without a main window, the session's rights.
bool gate(int moduleId)
{
    CAppContext* context = CAppContext::instance();
    if (context->mainWindow) {
        return context->mainWindow->checkPermission(moduleId);
    }
    return context->hasPermission(moduleId);
}

QWidget* mainWindowOr(QWidget* fallback)
{
    QWidget* window = CAppContext::instance()->mainWindow;
    return window ? window : fallback;
}

// The modeless please-wait window of network mode, shown while it lives.
std::unique_ptr<Progress> pleaseWait(QWidget* parent)
{
    if (!productNetworkMode()) {
        return nullptr;
    }
    auto progress = std::make_unique<Progress>(parent, AddEditProductDialog::tr("Please wait..."), false);
    progress->show();
    // The work that follows blocks this thread, so the events that show and paint the window are
    // handled here first.
    QApplication::processEvents();
    QApplication::processEvents();
    return progress;
}

}

// Starts in the state for a new product: Update, Duplicate, New and the stock button stay off
// until an add or a load supplies one. Some steps depend on their order: buildTaxRates needs
// taxDecimalPlaces, and the branch for disabled tax overrides what buildTaxRates has set up.
AddEditProductDialog::AddEditProductDialog(QWidget* parent)
    : CorvaloDialog(parent)
    , ui(new Ui::AddEditProductDialog)
{
    ui->setupUi(this);
    ColumnLengths::bind(ui->editCode, "tbl_3", "PRODUCT_CODE");
    ColumnLengths::bind(ui->editName, "tbl_3", "NAME");
    ColumnLengths::bind(ui->editDescription, "tbl_3", "DESCRIPTION");
    ColumnLengths::bind(ui->lineEditQuantityUnitName, "tbl_3", "UNIT_NAME");
    ColumnLengths::bind(ui->lineEditSubQuantityUnitName, "tbl_3", "SUB_UNIT_NAME");
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(900, 675);
    status = new StatusLine(ui->labelStatus);

    ui->pushNewProduct->setEnabled(false);
    ui->pushUpdate->setEnabled(false);
    ui->pushDuplicate->setEnabled(false);
    ui->pushRemoveImage->setEnabled(false);
    setAddStockEnabled(false);
    ui->editItemsPerUnit->setText(QStringLiteral("1"));
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);

    imagePath = ProductPicture::placeholderPath();
    showPlaceholder();

    QSettings* settings = appSettings();
    const QString taxName = settings->value(QStringLiteral("SALES_TAX_NAME"), tr("Sales Tax")).toString();
    ui->labelTaxRate->setText(tr("%1 Rate").arg(taxName));
    ui->checkBoxCustomRate->setText(tr("Custom %1 Rate  ").arg(taxName));

    imagesFolder = settings->value(QStringLiteral("IMAGES_FOLDER"), QString()).toString();
    // Kept as text because readTaxRate splices it into its pattern; buildTaxRates turns it into a
    // number.
    taxDecimalPlaces = settings->value(QStringLiteral("tax_decimal_places"), 3).toString();
    buildTaxRates();

    if (!settings->value(QStringLiteral("enable_tax"), true).toBool()) {
        // A checked custom box holding 0 sends readTaxRate down its custom branch with a rate of
        // 0. Checking the box runs its toggled slot, which enables the edit, so the widgets are
        // switched off only after this.
        ui->checkBoxCustomRate->setChecked(true);
        ui->lineEditCustomRate->setText(QStringLiteral("0"));
        ui->labelTaxRate->setText(tr("Tax Rate Disabled"));
        for (QWidget* widget : {static_cast<QWidget*>(ui->comboTaxRates), static_cast<QWidget*>(ui->checkBoxCustomRate),
                                static_cast<QWidget*>(ui->lineEditCustomRate)}) {
            widget->setEnabled(false);
        }
        for (QWidget* widget : {static_cast<QWidget*>(ui->comboTaxRates), static_cast<QWidget*>(ui->checkBoxCustomRate),
                                static_cast<QWidget*>(ui->labelTaxRate), static_cast<QWidget*>(ui->lineEditCustomRate)}) {
            widget->hide();
        }
    }
    if (settings->value(QStringLiteral("SUB_ITEMS_MODE"), QStringLiteral("y")).toString() == QLatin1String("n")) {
        for (QWidget* widget : {static_cast<QWidget*>(ui->editItemsPerUnit), static_cast<QWidget*>(ui->labelSubItems),
                                static_cast<QWidget*>(ui->pushWhatIsThis), static_cast<QWidget*>(ui->labelSubUnitName),
                                static_cast<QWidget*>(ui->lineEditSubQuantityUnitName)}) {
            widget->hide();
        }
    }
    if (settings->value(QStringLiteral("aepd_default_auto_generate"), true).toBool()) {
        ui->checkAutoGenerate->setChecked(true);
    }
    UpdateLayout();
    setScannerPrefix(settings->value(QStringLiteral("prefix"), QStringLiteral("STX or Ctrl+B")).toString());
    // With generated codes the code edit is locked by on_checkAutoGenerate_toggled, so typing
    // starts at the name instead.
    if (ui->checkAutoGenerate->isChecked()) {
        ui->editName->setFocus();
    } else {
        ui->editCode->setFocus();
    }
    applyBusinessTypeLabels();
    loadLookupCombos();
    // Hidden here for a session without right 13; the click handler still asks through gate before
    // opening the dialog.
    if (!CAppContext::instance()->hasPermission(13)) {
        ui->pushButton_5->hide();
    }
    // Runs the layout once more when the dialog has had time to appear, as the widths UpdateLayout
    // reads can differ from those during construction. qOverload picks the version without a
    // parameter.
    QTimer::singleShot(100, this, qOverload<>(&AddEditProductDialog::UpdateLayout));
}

AddEditProductDialog::~AddEditProductDialog()
{
    delete ui;
}

// Callers in this dialog use kind 0 for errors, 1 for success and hints, and 2 with an empty text
// to clear the line before a new action.
void AddEditProductDialog::showStatus(const QString& text, int kind)
{
    status->show(text, kind);
}

void AddEditProductDialog::setAddStockEnabled(bool enabled)
{
    ui->pushAddInventory->setEnabled(enabled);
}

// ---- Tax rates

void AddEditProductDialog::buildTaxRates()
{
    QSettings* settings = appSettings();
    const int decimals = taxDecimalPlaces.toInt();
    const struct
    {
        const char* letter;
        const QString& key;
        double fallback;
    } rates[] = {{"A", SALES_TAX_RATE_A, 10.0}, {"B", SALES_TAX_RATE_B, 15.0}, {"C", SALES_TAX_RATE_C, 20.0}};
    taxRates.clear();
    for (const auto& rate : rates) {
        const double value = settings->value(rate.key, rate.fallback).toDouble();
        // The rate is rounded to the configured decimals and then read back from that text, so the
        // caption and the rate applied cannot differ. With three decimals a setting of 8.12345 for
        // A gives the caption "A - 8.123 %" and the rate 8.123.
        const QString text = productAppLocale().toString(value, 'f', decimals);
        taxRates.insert(QLatin1String(rate.letter) + QStringLiteral(" - ") + text + QStringLiteral(" %"),
                        productAppLocale().toDouble(text));
    }
    ui->comboTaxRates->clear();
    ui->comboTaxRates->addItems(taxRates.keys());
    ui->comboTaxRates->setCurrentIndex(0);
    ui->lineEditCustomRate->setEnabled(false);
}

// Gives the rate of the selected list entry or, with the custom box checked, the typed one. On
// false the error is already shown, the edit has the focus and the caller's rate is untouched. A
// list text without an entry in taxRates counts as 0.
bool AddEditProductDialog::readTaxRate(double* rate)
{
    if (!ui->checkBoxCustomRate->isChecked()) {
        *rate = taxRates.value(ui->comboTaxRates->currentText(), 0.0);
        return true;
    }
    const QChar point = productAppLocale().decimalPoint();
    // With three decimals this takes 8, 8.25 and 99.999 but not 100 or 8.1234. The decimal point
    // is the only dot in the pattern, so the swap for a comma locale leaves the repeat counts as
    // they are.
    QString pattern = QStringLiteral("^[0-9]{1,2}(\\.[0-9]{1,") + taxDecimalPlaces + QStringLiteral("})?$");
    if (point == QLatin1Char(',')) {
        pattern.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    QString text = ui->lineEditCustomRate->text();
    // The pattern wants a digit before the point, so ".5" is completed to "0.5" in the edit as
    // well, and the user sees the value that is used.
    if (!text.isEmpty() && text.at(0) == point) {
        text.prepend(QLatin1Char('0'));
        ui->lineEditCustomRate->setText(text);
    }
    bool parsed = false;
    const double value = productAppLocale().toDouble(text, &parsed);
    if (!QRegularExpression(pattern).match(text).hasMatch() || !parsed) {
        // "%1999" would read as placeholder 19 for arg(): replace the point in place.
        showStatus(tr("Error: Tax rate is invalid. Please enter numeric value (0 to 99%1999).")
                       .replace(QStringLiteral("%1"), QString(point)),
                   0);
        ui->lineEditCustomRate->setFocus();
        return false;
    }
    *rate = value;
    return true;
}

// The list and the edit exclude each other, and either change puts the list back on its first
// rate. The slot also runs when code changes the box, so other enabled states have to be set after
// setChecked.
void AddEditProductDialog::on_checkBoxCustomRate_toggled(bool checked)
{
    ui->lineEditCustomRate->setEnabled(checked);
    ui->comboTaxRates->setCurrentIndex(0);
    ui->comboTaxRates->setEnabled(!checked);
}

// ---- Lookup lists

void AddEditProductDialog::loadLookupCombos()
{
    setupLookupCombo(ui->combo_attrib_1, QStringLiteral("tbl_2_1"));
    setupLookupCombo(ui->combo_attrib_2, QStringLiteral("tbl_2_2"));
    setupLookupCombo(ui->combo_attrib_3, QStringLiteral("tbl_2_3"));
    setupLookupCombo(ui->combo_sub_cat, QStringLiteral("tbl_2_4"));
    setupLookupCombo(ui->comboCategory, QStringLiteral("tbl_2"));
}

// Each combo gets a model of its own, shared with its completer. Column 0 holds the record id and
// column 1 the name; findRecordId relies on these positions.
void AddEditProductDialog::setupLookupCombo(QComboBox* combo, const QString& table)
{
    auto* model = new CheckedTableModel(this, *CDBManager::instance()->inventoryDatabase());
    model->setTable(table);
    if (productNetworkMode()) {
        model->setSort(1, Qt::AscendingOrder);
    } else {
        // The model puts the filter text after WHERE, so an always-true condition lets an ORDER BY
        // ride along. That gives an order that ignores case, which setSort cannot ask for.
        model->setFilter(QStringLiteral("1=1 ORDER BY NAME COLLATE NOCASE ASC"));
    }
    auto* completer = new QCompleter(this);
    completer->setModel(model);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionColumn(1);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    const bool startsWith = appSettings()->value(QStringLiteral("start_with_search_term"), true).toBool();
    completer->setFilterMode(startsWith ? Qt::MatchStartsWith : Qt::MatchContains);

    // Has to come first: a combo has no line edit for the placeholder, and takes no completer,
    // until it is editable.
    combo->setEditable(true);
    combo->lineEdit()->setPlaceholderText(tr("Search or select from list"));
    combo->setModel(model);
    combo->setModelColumn(1);
    combo->setCompleter(completer);
    model->select();
    // The model may load a long result in portions. findText and findRecordId see only loaded
    // rows, so the rest is fetched now; otherwise an entry far down the list would count as
    // missing.
    while (model->canFetchMore()) {
        model->fetchMore();
    }
}

// Goes by the visible text and not by the current index, because the user may have typed a name
// without picking it. Case is ignored, the first match wins, and -1 means that no entry has this
// name.
qlonglong AddEditProductDialog::findRecordId(QComboBox* combo) const
{
    auto* model = qobject_cast<QSqlTableModel*>(combo->model());
    if (!model) {
        return -1;
    }
    const QString text = combo->currentText();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 1).data().toString().compare(text, Qt::CaseInsensitive) == 0) {
            return model->index(row, 0).data().toLongLong();
        }
    }
    return -1;
}

// For the optional lists: an empty or unknown text is stored as the entry with id 1. The category
// does not come through here, as readForm refuses a text that names none.
qlonglong AddEditProductDialog::lookupRecordId(QComboBox* combo) const
{
    const qlonglong id = findRecordId(combo);
    return id < 0 ? 1 : id;
}

// The match ignores case. A name that is not in the list gives index -1, which leaves the combo
// without a selection.
void AddEditProductDialog::selectEntry(QComboBox* combo, const QString& name)
{
    combo->setCurrentIndex(combo->findText(name, Qt::MatchFixedString));
}

// Reloading the model drops the combo's selection, so the text is remembered first and looked up
// again afterwards. If that entry was renamed or deleted meanwhile, the combo ends up with nothing
// selected. When runGated returns false the list and the selection stay as they are.
void AddEditProductDialog::editLookupList(int kind, QComboBox* combo)
{
    const QString remembered = combo->currentText();
    if (!ManageCategories::runGated(kind)) {
        return;
    }
    if (auto* model = qobject_cast<QSqlTableModel*>(combo->model())) {
        model->select();
        while (model->canFetchMore()) {
            model->fetchMore();
        }
    }
    selectEntry(combo, remembered);
}

void AddEditProductDialog::on_pushCategories_clicked()
{
    editLookupList(1, ui->comboCategory);
}

void AddEditProductDialog::on_push_manage_sub_cat_clicked()
{
    editLookupList(2, ui->combo_sub_cat);
}

void AddEditProductDialog::on_push_manage_attrib_1_clicked()
{
    editLookupList(4, ui->combo_attrib_1);
}

void AddEditProductDialog::on_push_manage_attrib_2_clicked()
{
    editLookupList(5, ui->combo_attrib_2);
}

void AddEditProductDialog::on_push_manage_attrib_3_clicked()
{
    editLookupList(6, ui->combo_attrib_3);
}

// ---- Captions

void AddEditProductDialog::applyBusinessTypeLabels()
{
    ConfigSettings* config = ConfigSettings::instance();
    ui->label_attrib_1->setText(config->attribute1Caption());
    ui->label_attrib_2->setText(config->attribute2Caption());
    ui->label_attrib_3->setText(config->attribute3Caption());
    ui->label__sub_cat->setText(config->subCategoryCaption());
    const struct
    {
        bool shown;
        QWidget* widgets[3];
    } rows[] = {{config->isAttribute1Shown(), {ui->label_attrib_1, ui->combo_attrib_1, ui->push_manage_attrib_1}},
                {config->isAttribute2Shown(), {ui->label_attrib_2, ui->combo_attrib_2, ui->push_manage_attrib_2}},
                {config->isAttribute3Shown(), {ui->label_attrib_3, ui->combo_attrib_3, ui->push_manage_attrib_3}}};
    // Sets visibility in both directions, because this runs again after the configuration dialog
    // and a row hidden before may have to come back.
    for (const auto& row : rows) {
        for (QWidget* widget : row.widgets) {
            widget->setVisible(row.shown);
        }
    }
    ui->lineEditQuantityUnitName->setPlaceholderText(config->unitNameHint());
    ui->lineEditSubQuantityUnitName->setPlaceholderText(config->subUnitNameHint());
    ui->editItemsPerUnit->setPlaceholderText(config->itemsPerUnitHint());
}

void AddEditProductDialog::on_pushButton_5_clicked()
{
    if (!gate(13)) {
        return;
    }
    ProductConfigDialog dialog(mainWindowOr(this));
    dialog.exec();
    applyBusinessTypeLabels();
}

// ---- Pictures

void AddEditProductDialog::showPicture(const QString& path)
{
    ProductPicture::showOnLabel(ui->labelImage, path);
}

void AddEditProductDialog::showPlaceholder()
{
    showPicture(ProductPicture::placeholderPath());
}

void AddEditProductDialog::on_buttonSelectImage_clicked()
{
    showStatus(QString(), 2);
    // An empty images folder only brings up the tip; the file choice goes ahead afterwards.
    if (imagesFolder.isEmpty()) {
        ErrorDialog tip(QStringLiteral("err_msg_32"), tr("Product Images"),
                        tr("<p>Please set the path of <b>Product Images Folder</b> from settings dialog. Place all of "
                           "your product images in this folder, and select from this folder. You can copy this folder "
                           "to other computers or devices running Corvalo, and set the path of  <b>Product Images "
                           "Folder</b> accordingly on other computers from settings dialog.</p>"),
                        CAppContext::instance()->mainWindow, false, true);
        tip.exec();
    }
    QString start = appSettings()->value(QStringLiteral("RECENT_LOCATION"), QString()).toString();
    if (start.isEmpty()) {
        start = QStringLiteral("/home");
    }
    const QString file = QFileDialog::getOpenFileName(this, tr("Select Product Image"), start,
                                                      tr("Image Files (*.png *.jpg *.bmp)"));
    if (file.isEmpty()) {
        return;
    }
    // The path is stored whole or not at all; the form keeps its other values.
    const int most = ColumnLengths::of("tbl_3", "IMAGE_FILE");
    if (file.size() > most) {
        QMessageBox::warning(this, tr("Error"),
                             tr("The path of the product image is longer than %1 characters. Please choose an image "
                                "in a folder with a shorter path.")
                                 .arg(most));
        return;
    }
    // Only the form changes here: the path reaches the store with the next Add or Update. The
    // chosen file also becomes the starting point of the next file dialog.
    imagePath = file;
    appSettings()->setValue(QStringLiteral("RECENT_LOCATION"), file);
    showPicture(file);
    ui->pushRemoveImage->setEnabled(true);
    if (productLoaded) {
        showStatus(tr("Press Update Product button for saving selected image."), 1);
    }
}

void AddEditProductDialog::on_pushRemoveImage_clicked()
{
    showStatus(QString(), 2);
    if (!productLoaded) {
        // A product not yet added: only the form's choice goes.
        showPlaceholder();
        imagePath = ProductPicture::placeholderPath();
        ui->pushRemoveImage->setEnabled(false);
        return;
    }
    // Unlike choosing a picture, removing one from a loaded product is stored at once and does not
    // wait for Update. If that fails, the form keeps its picture and path.
    if (!ProductStore::removePicture(productRecord.value(0).toLongLong())) {
        showStatus(tr("Error occurred while removing image"), 0);
        return;
    }
    showPlaceholder();
    imagePath = ProductPicture::placeholderPath();
    ui->pushRemoveImage->setEnabled(false);
    showStatus(tr("Image removed successfully"), 1);
}

// ---- Loading

void AddEditProductDialog::setProductRecord(const QSqlRecord& product)
{
    // Ties the form to a stored product and switches it from Add to Update. The record is read by
    // position, so the column order behind ProductStore::load matters: 0 is the id, 2 the code, 6
    // the picture path and 7 the tax rate. Fields 1 and 12 to 15 are names and not ids, since
    // selectEntry searches the lists by text.
    productRecord = product;
    productLoaded = true;

    ui->buttonAdd->setEnabled(false);
    ui->pushUpdate->setEnabled(true);
    ui->buttonAdd->setDefault(false);
    ui->pushUpdate->setDefault(true);
    ui->pushDuplicate->setEnabled(true);
    ui->pushNewProduct->setEnabled(true);
    setAddStockEnabled(true);
    // A stored product already has its code, so the choice to generate one is hidden and the code
    // can be edited whatever the box says. SetStateOnNewProduct brings the box back.
    ui->checkAutoGenerate->hide();
    ui->editCode->setEnabled(true);

    productCode = product.value(2).toString();
    TextLengthLimit::setText(ui->editCode, productCode);
    TextLengthLimit::setText(ui->editName, product.value(3).toString());
    ui->editName->setCursorPosition(0);
    // readForm parses this text with the same locale, so a grouped number such as 1,000 comes back
    // as 1000.
    ui->editItemsPerUnit->setText(productAppLocale().toString(product.value(4).toLongLong()));
    TextLengthLimit::setText(ui->editDescription, product.value(5).toString());
    ui->editDescription->setCursorPosition(0);
    selectEntry(ui->comboCategory, product.value(1).toString());

    imagePath = product.value(6).toString();
    if (imagePath.isEmpty()) {
        showPlaceholder();
    } else if (imagePath == ProductPicture::placeholderPath()) {
        showPlaceholder();
        ui->pushRemoveImage->setEnabled(false);
    } else {
        // The stored path is resolved against this computer's images folder for display only.
        // imagePath keeps the stored text, so an Update without a new picture writes the same path
        // back, even when the file was not found.
        const QString file = ProductPicture::lookupPath(imagePath, imagesFolder);
        if (QFileInfo::exists(file)) {
            showPicture(file);
        } else if (!imagesFolder.isEmpty()) {
            showStatus(tr("Image not found in images folder: ") + file, 0);
        } else {
            showStatus(tr("Image not found: ") + QFileInfo(file).absoluteFilePath(), 0);
        }
        // Stays on for a missing file too, so that a path leading nowhere can still be removed.
        ui->pushRemoveImage->setEnabled(true);
    }

    const QString rate = productAppLocale().toString(product.value(7).toDouble(), 'g', 6);
    ui->comboTaxRates->setCurrentIndex(-1);
    // The rate makes the same trip through text as the rates in buildTaxRates, which is what lets
    // the exact comparison below work: a stored 15 and the entry made from "15.000" both parse to
    // the same 15.0.
    const double rateValue = productAppLocale().toDouble(rate);
    for (auto it = taxRates.cbegin(); it != taxRates.cend(); ++it) {
        if (it.value() == rateValue) {
            ui->comboTaxRates->setCurrentIndex(ui->comboTaxRates->findText(it.key()));
            break;
        }
    }
    // No list entry has this rate, so it is shown as a custom one. The box is checked before the
    // text is set, and its toggled slot opens the edit and locks the list.
    if (ui->comboTaxRates->currentText().isEmpty()) {
        ui->checkBoxCustomRate->setChecked(true);
        ui->lineEditCustomRate->setText(rate);
    }

    TextLengthLimit::setText(ui->lineEditQuantityUnitName, product.value(8).toString());
    TextLengthLimit::setText(ui->lineEditSubQuantityUnitName, product.value(9).toString());
    ui->checkBoxPrint->setChecked(product.value(10).toBool());
    ui->checkServiceItem->setChecked(product.value(11).toBool());
    selectEntry(ui->combo_attrib_1, product.value(12).toString());
    selectEntry(ui->combo_attrib_2, product.value(13).toString());
    selectEntry(ui->combo_attrib_3, product.value(14).toString());
    selectEntry(ui->combo_sub_cat, product.value(15).toString());
}

// On false the form has not been touched and still shows what it did before.
bool AddEditProductDialog::loadProduct(qlonglong id)
{
    QSqlRecord record;
    if (!ProductStore::load(id, &record)) {
        return false;
    }
    setProductRecord(record);
    return true;
}

// ---- Checks

bool AddEditProductDialog::ValidateProductCode()
{
    // The form of the code is tested before the store is asked whether it is taken. Callers use
    // this only for a code the user typed anew; a generated or unchanged one skips it.
    const QString code = ui->editCode->text();
    if (!InventoryCodes::isValidCode(code)) {
        showStatus(tr("Product code %1 is invalid.").arg(code) + QLatin1Char('\n')
                       + tr("Allowed alphanumeric and special characters up to 50 characters. "),
                   0);
        ui->editCode->setFocus();
        return false;
    }
    if (ProductStore::codeTaken(code)) {
        showStatus(tr("Product code %1 is already assigned to another product. Please enter some other code.").arg(code),
                   0);
        ui->editCode->setFocus();
        return false;
    }
    return true;
}

// Checks the form in order and stops at the first problem, which has been reported to the user by
// then. values is filled only after all checks have passed, so on false it is as the caller left
// it. The adding flag affects only the wording of two messages. The code is not validated here;
// Add and Update do that themselves before calling.
bool AddEditProductDialog::readForm(bool adding, ProductValues* values)
{
    if (ui->editName->text().isEmpty()) {
        showStatus(adding ? tr("Error: Please enter valid product name.") : tr("Error: Please enter valid product name"),
                   0);
        ui->editName->setFocus();
        return false;
    }
    if (!TextLengthLimit::fits(this, {{ui->editName, tr("Name")},
                                      {ui->editDescription, tr("Description")},
                                      {ui->editCode, tr("Product Code")},
                                      {ui->lineEditQuantityUnitName, tr("Unit Name")},
                                      {ui->lineEditSubQuantityUnitName, tr("Sub Unit Name")}})) {
        return false;
    }
    bool parsed = false;
    const qlonglong itemsPerUnit = productAppLocale().toLongLong(ui->editItemsPerUnit->text(), &parsed);
    // Text that is not a number gets the same message as 0 or a negative value. One is the
    // smallest value accepted, and also what a cleared form starts with.
    if (!parsed || itemsPerUnit < 1) {
        showStatus(adding ? tr("Error: Items Per Unit value can not be '0'. Minimum value could be '1'.")
                          : tr("Error: Items Per Unit value can not be '0'. Minimum value could be 1."),
                   0);
        ui->editItemsPerUnit->setFocus();
        return false;
    }
    double rate = 0.0;
    if (!readTaxRate(&rate)) {
        return false;
    }
    // A category text that names no category is refused: it would file the
    // product under another one.
    const qlonglong categoryId = findRecordId(ui->comboCategory);
    if (ui->comboCategory->currentText().isEmpty() || categoryId < 0) {
        showStatus(tr("Error: Please select a product category"), 0);
        ui->comboCategory->setFocus();
        return false;
    }

    values->categoryId = categoryId;
    values->code = ui->editCode->text();
    values->name = ui->editName->text();
    values->itemsPerUnit = itemsPerUnit;
    values->description = ui->editDescription->text();
    values->imageFile = imagePath;
    values->taxRate = rate;
    values->unitName = ui->lineEditQuantityUnitName->text();
    values->subUnitName = ui->lineEditSubQuantityUnitName->text();
    values->printUnitName = ui->checkBoxPrint->isChecked();
    values->serviceItem = ui->checkServiceItem->isChecked();
    values->attribute1Id = lookupRecordId(ui->combo_attrib_1);
    values->attribute2Id = lookupRecordId(ui->combo_attrib_2);
    values->attribute3Id = lookupRecordId(ui->combo_attrib_3);
    values->subCategoryId = lookupRecordId(ui->combo_sub_cat);
    return true;
}

// ---- Add, duplicate, update

void AddEditProductDialog::on_buttonAdd_clicked()
{
    // Serves both the Add button and on_pushDuplicate_clicked, which sets duplicating around the
    // call. The values come from the widgets and not from productRecord, so a duplicate also
    // carries edits that were not yet saved to the original.
    showStatus(QString(), 2);
    std::unique_ptr<Progress> progress = pleaseWait(this);
    const QString sourceCode = productCode;
    const bool generate = ui->checkAutoGenerate->isChecked();
    if (!generate && !ValidateProductCode()) {
        return;
    }
    ProductValues values;
    if (!readForm(true, &values)) {
        return;
    }
    // Done after readForm so that only the new product gets the suffix: "Tea" is stored as
    // "Tea-Copy", while the edit keeps "Tea" until the new product is loaded.
    if (duplicating) {
        values.name += tr("-Copy");
    }

    const ProductStore::AddOutcome outcome =
        ProductStore::add(values, generate, duplicating ? sourceCode : QString());
    // Each failure returns before the form changes state, so the entered values stay and the user
    // can correct them and try again.
    switch (outcome.result) {
    case ProductStore::AddResult::Added:
        break;
    case ProductStore::AddResult::InsertFailed:
        showStatus(tr("System Error: Can not add product with code %1").arg(ui->editCode->text()), 0);
        ui->editCode->setFocus();
        return;
    case ProductStore::AddResult::CodeFailed:
        showStatus(tr("Can not add product with code %1. This code already exists for another product.")
                       .arg(outcome.code),
                   0);
        ui->editCode->setFocus();
        return;
    case ProductStore::AddResult::StockFailed:
        showStatus(tr("System Error: Can not add the first stock of product %1. Nothing was saved.").arg(outcome.code),
                   0);
        return;
    }

    showStatus(duplicating ? tr("Product with code %1 copied successfully.").arg(outcome.code)
                           : tr("New product with code %1 added successfully.").arg(outcome.code),
               1);
    productCode = outcome.code;
    ui->editCode->setText(productCode);
    loadProduct(outcome.id);
    // Turns the stock button off, so the setAddStockEnabled call below has to follow it. The Add
    // button was already disabled by loadProduct, which keeps a second press from adding the same
    // product again.
    SetStateAfterAddProduct();
    // Kept for on_pushAddInventory_clicked, which hands it to the stock dialog together with
    // productCode.
    firstStockCode = outcome.firstStockCode;
    setAddStockEnabled(true);
    ui->pushAddInventory->setFocus();
    ui->pushNewProduct->setEnabled(true);
    QApplication::processEvents();
    // Closes the wait window before the tip below waits for the user.
    progress.reset();

    if (duplicating) {
        ErrorDialog tip(QStringLiteral("err_msg_16"), tr("Duplicate Product"),
                        tr("<p>Product has been duplicated with same values as the original item. Now you can update "
                           "stock or inventory for this product. After pressing <b>'Add Stock'</b> button, "
                           "<b>Add/Edit</b> inventory dialog will be displayed populated with this product data. You "
                           "can add single or multiple stocks against one product.</p>"),
                        CAppContext::instance()->mainWindow, false, true);
        tip.exec();
    } else {
        ErrorDialog tip(
            QStringLiteral("err_msg_16"), tr("Add Product"),
            tr("<p>Product has been added to the database with 0 level stock. Now you can update stock or inventory "
               "for this product. After pressing <b>'Add Stock'</b> button, <b>Add/Edit</b> inventory dialog will be "
               "displayed populated with this product data. You can add single or multiple stocks against one "
               "product.</p><p>Please fill in the inventory or stock information on the dialog that will be "
               "displayed now. After entering stock, you can return to this dialog again for adding more products. "
               "<b>Please note that you can add multiple stocks against one product with different stock codes or "
               "barcodes.</b></p><p><b>TIP: ENTER KEY SHORTCUT</b> Pressing Enter key on editable fields is same as "
               "pressing Add or Update button.</p>"),
            CAppContext::instance()->mainWindow, false, true);
        tip.exec();
    }
    appSettings()->setValue(QStringLiteral("aepd_default_auto_generate"), ui->checkAutoGenerate->isChecked());
}

void AddEditProductDialog::on_pushDuplicate_clicked()
{
    // Forces a generated code, because the code in the form belongs to the original. The box is
    // put back afterwards, and the flag is cleared whether or not the add went through, so that
    // the next plain Add is not taken for a copy.
    duplicating = true;
    const bool autoGenerate = ui->checkAutoGenerate->isChecked();
    ui->checkAutoGenerate->setChecked(true);
    on_buttonAdd_clicked();
    ui->checkAutoGenerate->setChecked(autoGenerate);
    duplicating = false;
}

void AddEditProductDialog::on_pushUpdate_clicked()
{
    showStatus(QString(), 2);
    pleaseWait(this);
    const QString code = ui->editCode->text();
    // An unchanged code is not validated: the product itself already holds it, so codeTaken would
    // refuse every update that leaves the code alone.
    if (code != productCode && !ValidateProductCode()) {
        return;
    }
    ProductValues values;
    if (!readForm(false, &values)) {
        return;
    }
    if (ProductStore::update(productRecord.value(0).toLongLong(), values)) {
        showStatus(tr("Existing product with code %1 updated successfully").arg(code), 1);
        // The next Update compares with the code just saved, and the stock dialog is opened with
        // it. After a failure the old code stays, so a changed one is validated again.
        productCode = code;
    } else {
        showStatus(tr("System Error: Can not update the product data."), 0);
    }
    appSettings()->setValue(QStringLiteral("aepd_default_auto_generate"), ui->checkAutoGenerate->isChecked());
}

// ---- States

void AddEditProductDialog::SetStateAfterAddProduct()
{
    setAddStockEnabled(false);
    ui->pushUpdate->setEnabled(true);
    ui->pushUpdate->setDefault(true);
    ui->buttonAdd->setDefault(false);
    ui->pushDuplicate->setEnabled(true);
}

void AddEditProductDialog::SetStateOnNewProduct()
{
    ui->comboCategory->setEnabled(true);
    ui->comboTaxRates->setEnabled(true);
    // setProductRecord opened the code edit whatever the box said; for a new product it follows
    // the box again.
    ui->editCode->setEnabled(!ui->checkAutoGenerate->isChecked());
    ui->checkAutoGenerate->show();
    for (QWidget* widget :
         {static_cast<QWidget*>(ui->editName), static_cast<QWidget*>(ui->editItemsPerUnit),
          static_cast<QWidget*>(ui->editDescription), static_cast<QWidget*>(ui->checkBoxCustomRate),
          static_cast<QWidget*>(ui->lineEditCustomRate), static_cast<QWidget*>(ui->lineEditQuantityUnitName),
          static_cast<QWidget*>(ui->lineEditSubQuantityUnitName), static_cast<QWidget*>(ui->buttonSelectImage)}) {
        widget->setEnabled(true);
    }
    ui->checkBoxPrint->setChecked(false);
    ui->checkServiceItem->setChecked(false);
    setAddStockEnabled(false);
    ui->pushUpdate->setEnabled(false);
    ui->pushDuplicate->setEnabled(false);
    ui->buttonAdd->setEnabled(true);
    ui->buttonAdd->setDefault(true);
    ui->pushUpdate->setDefault(false);
    // The form no longer shows the product loaded before.
    productRecord = QSqlRecord();
    // Makes on_pushRemoveImage_clicked change only the form from here on, with no product left
    // whose stored picture could be removed.
    productLoaded = false;
    clearForm();
}

void AddEditProductDialog::on_pushNewProduct_clicked()
{
    SetStateOnNewProduct();
}

// Empties the widgets, the picture and the remembered code, but leaves productRecord,
// productLoaded and the button states to SetStateOnNewProduct, its caller.
void AddEditProductDialog::clearForm()
{
    for (QComboBox* combo :
         {ui->comboCategory, ui->combo_attrib_1, ui->combo_attrib_2, ui->combo_attrib_3, ui->combo_sub_cat}) {
        combo->setCurrentIndex(-1);
    }
    TextLengthLimit::setText(ui->editCode, QString());
    TextLengthLimit::setText(ui->editName, QString());
    ui->editItemsPerUnit->clear();
    TextLengthLimit::setText(ui->editDescription, QString());
    ui->checkBoxCustomRate->setChecked(false);
    ui->lineEditCustomRate->clear();
    TextLengthLimit::setText(ui->lineEditQuantityUnitName, QString());
    TextLengthLimit::setText(ui->lineEditSubQuantityUnitName, QString());
    showPlaceholder();
    imagePath.clear();
    ui->pushRemoveImage->setEnabled(false);
    showStatus(QString(), 2);
    productCode.clear();
    // Replaces the emptied text, since readForm refuses a blank here.
    ui->editItemsPerUnit->setText(QStringLiteral("1"));
    if (ui->checkAutoGenerate->isChecked()) {
        ui->editName->setFocus();
    } else {
        ui->editCode->setFocus();
    }
}

// ---- Small slots

void AddEditProductDialog::on_buttonClose_clicked()
{
    appSettings()->setValue(QStringLiteral("aepd_default_auto_generate"), ui->checkAutoGenerate->isChecked());
    close();
}

// A typed code would go unused when one is generated, so the edit is open only while the box is
// off.
void AddEditProductDialog::on_checkAutoGenerate_toggled(bool checked)
{
    ui->editCode->setEnabled(!checked);
}

void AddEditProductDialog::on_checkServiceItem_toggled(bool)
{
    // Runs for either direction of the change, so a value typed before the box was clicked has to
    // be entered again.
    ui->editItemsPerUnit->setText(QStringLiteral("1"));
}

void AddEditProductDialog::on_checkBoxPrint_toggled(bool checked)
{
    if (checked) {
        showPrintUnitHelp();
    }
}

void AddEditProductDialog::showPrintUnitHelp()
{
    ErrorDialog tip(QStringLiteral("err_msg_17"), tr("Print Unit Name"),
                    tr("<p>Now the unit name will be printed with the item quantity on sales receipts and purchase "
                       "orders.</p> <p>This is useful for units such as kilogram <b>(Kg), gram(g),liter (L),"
                       "milliliter(ml), inches(in), meter(m)</b>. In general, if you are selling  measured quantities "
                       "then check this box, otherwise leave it unchecked.</p> "),
                    CAppContext::instance()->mainWindow, false, true);
    tip.exec();
}

void AddEditProductDialog::on_pushWhatIsThis_clicked()
{
    ErrorDialog help(
        QString(), tr("Items Per Unit Help"),
        tr("This information is for pricing calculation of the sub quantity. In most cases this value would be 1. "
           "Products such as mobile phones have no sub items, and would be sold as whole item. If the product "
           "contains sub items, and you want to sell as sub quantity, enter that amount in this box. For example, if "
           "the product is a pack of six bottles, and you want to sell one bottle each, then enter 6 here in this "
           "box.  Another example would be a product of 1Kg of sugar, and you want to sell in grams. Then you would "
           "enter 1000 in this box.  If customer wants to purchase 1.5Kg of sugar, on the point of sale screen you "
           "would enter 1 in the Quantity box and 500 in the  Sub quantity box. "),
        this, true, false);
    help.exec();
}

void AddEditProductDialog::on_pushAddInventory_clicked()
{
    if (!gate(2)) {
        return;
    }
    pleaseWait(this);
    CAddNewItemsBatch dialog(mainWindowOr(this));
    dialog.setModal(true);
    QApplication::processEvents();
    // Shown before the stock is selected, so the dialog is on screen while its data loads. exec
    // then keeps this function, and with it the dialog object, alive until the user closes it.
    dialog.show();
    dialog.selectProductStock(productCode, firstStockCode);
    QApplication::processEvents();
    dialog.exec();
}

void AddEditProductDialog::setScannerPrefix(const QString& prefix)
{
    // Whatever the stored prefix names, scanners send Ctrl+B (STX).
    Q_UNUSED(prefix)
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL + Qt::Key_B), this);
    // Reacts wherever the focus is in this window, so a scan works without clicking into the code
    // edit first.
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, &AddEditProductDialog::on_Prefix);
}

void AddEditProductDialog::on_Prefix()
{
    // The scanner sends the prefix ahead of the code, so the old text is selected and the scanned
    // characters replace it. For a new product with a generated code nothing happens, as the code
    // edit is locked then.
    if (productLoaded || !ui->checkAutoGenerate->isChecked()) {
        ui->editCode->setFocus();
        ui->editCode->selectAll();
    }
}

void AddEditProductDialog::UpdateLayout(bool)
{
    UpdateLayout();
}

void AddEditProductDialog::UpdateLayout()
{
    // Takes the larger of the current and the preferred width, so a widget that has not been laid
    // out yet still counts with the size it wants.
    auto widthOf = [](QWidget* widget) { return qMax(widget->width(), widget->sizeHint().width()); };
    ui->labelTaxRate->setMinimumWidth(qMax(ui->labelTaxRate->minimumWidth(), widthOf(ui->labelSubItems)));
    ui->lineEditSubQuantityUnitName->setMinimumWidth(
        qMax(ui->lineEditSubQuantityUnitName->minimumWidth(), widthOf(ui->pushWhatIsThis)));
    const QList<QLabel*> captions = {ui->label_4, ui->label,         ui->label_2,      ui->label_6, ui->label_5,
                                     ui->label_8, ui->labelSubItems, ui->labelTaxRate, ui->label_3};
    int widest = 0;
    // Gives all captions the width of the widest so that the fields beside them line up: captions
    // needing 80, 120 and 95 all become 120. Minimum widths only grow here, so running this
    // repeatedly does no harm, but a shorter caption set later does not narrow the column.
    for (QLabel* caption : captions) {
        widest = qMax(widest, qMax(caption->minimumWidth(), caption->sizeHint().width()));
    }
    for (QLabel* caption : captions) {
        caption->setMinimumWidth(widest);
    }
}
