/*
 * Drives the product and stock screen: one table lists products, a second the stock rows of the
 * product chosen in the first. The constructor builds both models, views and headers; after that a
 * filter is set with setBoundFilter and the matching reload method reads the rows. Making a
 * product row current stores its code and ID and refilters the stock table, and adding or editing
 * stock works from that stored code. Add, Edit and Delete act on products or stock by the open
 * tab. In select mode a double click stores the code and closes the parent widget instead of
 * opening the editor.
 */
#include "ProductManagement.h"

#include "LogCategories.h"
#include "StockStore.h"

#include "AddEditProductDialog.h"
#include "BarcodeSettings.h"
#include "CAddNewItemsBatch.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "ColumnConfigFile.h"
#include "ConfigSettings.h"
#include "ErrorDialog.h"
#include "MainWindow.h"
#include "InventoryImporter.h"
#include "ModuleGate.h"
#include "ProductModel.h"
#include "ProductPicture.h"
#include "Progress.h"
#include "ReportPrinter.h"
#include "SortingProxyModel.h"
#include "SqlLike.h"
#include "StockModel.h"
#include "ui_CAddNewItemsBatch.h"
#include "ui_ProductManagement.h"

#include <QDebug>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QRadioButton>
#include <QScroller>
#include <QSettings>
#include <QShortcut>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlRelation>
#include <QTimer>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLatin1String>
#include <QLineEdit>
#include <QList>
#include <QModelIndexList>
#include <QPair>
#include <QPoint>
#include <QSqlDatabase>
#include <QStringList>
#include <QTableView>
#include <QVariant>
#include <QVariantList>
#include <QWidget>

namespace {

const char* const PRODUCT_STATUS_STYLE = "QLabel { color: black; background-color: #F0E68C; font-size: 20px; }";

const int FITTED_ROWS = 100;

QWidget* productMainWindowWidget()
{
    return CAppContext::instance()->mainWindow;
}

}

ProductManagement::ProductManagement(QWidget* parent, bool selectMode)
    : QScrollArea(parent), ui(new Ui::ProductManagement), selectMode(selectMode)
{
    ui->setupUi(this);
    ui->push_show->hide();
    QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);
    QScroller::grabGesture(ui->tableViewProducts->viewport(), QScroller::LeftMouseButtonGesture);
    QScroller::grabGesture(ui->tableViewInventory->viewport(), QScroller::LeftMouseButtonGesture);
    ui->frameCloseButton->hide();

    QSqlDatabase db = *CDBManager::instance()->inventoryDatabase();
    CAppContext* context = CAppContext::instance();
    ConfigSettings* config = ConfigSettings::instance();

    productModel = new ProductModel(this, db);
    productModel->setTable(QStringLiteral("tbl_3"));
    // The first argument is the column of tbl_3 whose id is replaced by a name. The same numbers
    // come back in the search as relTblAl_1, relTblAl_12 and so on, and in the header and hiding
    // code below, so a changed column order has to be followed in all of them.
    productModel->setRelation(1, QSqlRelation(QStringLiteral("tbl_2"), QStringLiteral("id"), QStringLiteral("name")));
    productModel->setRelation(12, QSqlRelation(QStringLiteral("tbl_2_1"), QStringLiteral("id"), QStringLiteral("name")));
    productModel->setRelation(13, QSqlRelation(QStringLiteral("tbl_2_2"), QStringLiteral("id"), QStringLiteral("name")));
    productModel->setRelation(14, QSqlRelation(QStringLiteral("tbl_2_3"), QStringLiteral("id"), QStringLiteral("name")));
    productModel->setRelation(15, QSqlRelation(QStringLiteral("tbl_2_4"), QStringLiteral("id"), QStringLiteral("name")));
    productModel->setBoundFilter(QStringLiteral("PRODUCT_CODE = -1"), {});
    for (QTableView* view : {ui->tableViewProducts, ui->tableViewInventory}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
    }
    connect(ui->tableViewProducts, &QWidget::customContextMenuRequested, this,
            &ProductManagement::ShowContextMenuOnProductsTable);
    connect(ui->tableViewInventory, &QWidget::customContextMenuRequested, this,
            &ProductManagement::ShowContextMenuOnProductsStockTable);
    proxy = new SortingProxyModel(this);
    // The view shows the proxy, so its row numbers can differ from the model's once sorted. An
    // index from this table has to pass through mapToSource before productModel->record takes its
    // row.
    proxy->setSourceModel(productModel);
    proxy->setDynamicSortFilter(true);
    proxy->setSortRole(Qt::EditRole);
    ui->tableViewProducts->setModel(proxy);

    QSettings* settings = appSettings();
    wholesalePricing = settings->value(QStringLiteral("whole_sale_pricing_enabled"), false).toBool();
    const QString taxName = settings->value(QStringLiteral("SALES_TAX_NAME"), QStringLiteral("Tax")).toString();
    // A missing setting counts as on in this line and the next. Sub units go off only for exactly
    // "n", so "no" leaves them on; the tax column goes off for 0, and also for text that is not a
    // number, which toInt turns into 0.
    const bool subItems = settings->value(QStringLiteral("SUB_ITEMS_MODE"), QStringLiteral("y")).toString() != QLatin1String("n");
    const bool taxEnabled = settings->value(QStringLiteral("enable_tax"), 1).toInt() != 0;

    // Indexed by model column, with one entry for each of the 16 the loop visits. An empty entry
    // leaves the model's own header alone; that covers the hidden columns 0 and 6, and would cover
    // a caption returned empty as well.
    const QString productHeaders[] = {QString(),
                                      tr("Category"),
                                      tr("Product Code"),
                                      tr("Product Name"),
                                      tr("Items Per Unit"),
                                      tr("Description"),
                                      QString(),
                                      tr("%1 Rate").arg(taxName),
                                      tr("Unit Name"),
                                      tr("Sub Unit Name"),
                                      tr("Print Unit"),
                                      tr("Service Item"),
                                      config->attribute1Caption(),
                                      config->attribute2Caption(),
                                      config->attribute3Caption(),
                                      config->subCategoryCaption()};
    for (int column = 0; column < 16; ++column) {
        if (!productHeaders[column].isEmpty()) {
            productModel->setHeaderData(column, Qt::Horizontal, productHeaders[column]);
        }
    }
    QTableView* products = ui->tableViewProducts;
    products->setColumnHidden(0, true);
    products->setColumnHidden(6, true);
    for (int column : {4, 9, 10}) {
        products->setColumnHidden(column, !subItems);
    }
    products->setColumnHidden(7, !taxEnabled);
    products->setColumnHidden(12, !config->isAttribute1Shown());
    products->setColumnHidden(13, !config->isAttribute2Shown());
    products->setColumnHidden(14, !config->isAttribute3Shown());
    products->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QHeaderView* header = products->horizontalHeader();
    header->setSectionsMovable(true);
    header->setStretchLastSection(true);
    // Columns fit the rows shown first, not a thousand rows read for it.
    header->setResizeContentsPrecision(FITTED_ROWS);
    // moveSection takes visual positions and each move shifts others, so these five lines work
    // only in this order. Moving 15 to 2 puts the sub-category behind the category; attribute 1,
    // column 12, has then slid to position 13, which is why 13 is moved next. Position 7 at the
    // end holds the product name. The result reads category, sub-category, name, code, the three
    // attributes, then column 4 onwards.
    header->moveSection(15, 2);
    header->moveSection(13, 4);
    header->moveSection(14, 5);
    header->moveSection(15, 6);
    header->moveSection(7, 3);
    products->resizeColumnsToContents();
    // setModel gives the view a new selection model, so this connection must come after it; a
    // later setModel would leave the slot tied to the old selection.
    connect(products->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &ProductManagement::OnProductSeleted);
    connect(products, &QAbstractItemView::doubleClicked, this, &ProductManagement::OnRowDoubleClicked);

    stockModel = new StockModel(this, db);
    stockModel->setTable(QStringLiteral("tbl_10"));
    stockModel->setRelation(2, QSqlRelation(QStringLiteral("tbl_4"), QStringLiteral("id"), QStringLiteral("name")));
    stockModel->setBoundFilter(QStringLiteral("PRODUCT_ID = -1"), {});
    QTableView* stock = ui->tableViewInventory;
    // No proxy sits between this view and its model, so a view row is the model row and the stock
    // methods use it without mapping. Sorting is left to the model itself.
    stock->setModel(stockModel);
    stock->setColumnHidden(0, true);
    stock->setColumnHidden(1, true);
    stock->setColumnHidden(10, !subItems);
    stock->setColumnHidden(17, !wholesalePricing);
    stock->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const QString stockHeaders[] = {QString(),
                                    QString(),
                                    tr("Vendor"),
                                    tr("Stock Code"),
                                    tr("Batch Number"),
                                    tr("Expiry Date"),
                                    tr("Storage Location"),
                                    tr("Purchase Cost"),
                                    tr("Sale Price Without %1").arg(taxName),
                                    tr("Quantity"),
                                    tr("Sub Quantity"),
                                    tr("POS Button"),
                                    tr("Discount"),
                                    tr("Reorder Level"),
                                    tr("Reorder Quantity"),
                                    tr("Received Date"),
                                    tr("Last Modified"),
                                    tr("Wholesale Price Without %1").arg(taxName)};
    for (int column = 2; column < 18; ++column) {
        stockModel->setHeaderData(column, Qt::Horizontal, stockHeaders[column]);
    }
    QHeaderView* stockHeader = stock->horizontalHeader();
    stockHeader->setSectionsMovable(true);
    stockHeader->setStretchLastSection(true);
    // Puts the wholesale price, column 17, right behind the sale price, column 8: from position 17
    // to 9. The move after it takes the POS column behind the reorder quantity. Its positions are
    // looked up because they depend on this one: 12 to 15 with wholesale pricing, 11 to 14
    // without.
    if (wholesalePricing) {
        stockHeader->moveSection(stockHeader->visualIndex(17), stockHeader->visualIndex(8) + 1);
    }
    stockHeader->moveSection(stockHeader->visualIndex(11), stockHeader->visualIndex(14));
    stock->setSortingEnabled(true);
    connect(stock, &QAbstractItemView::doubleClicked, this, &ProductManagement::OnInventoryRowDoubleClicked);

    // Read here once: ShowMessage picks its tip by it and showPicture looks there, so a folder
    // changed in the settings takes effect when the screen is built anew.
    imagesFolder = settings->value(QStringLiteral("IMAGES_FOLDER"), QString()).toString();
    // Replaces the filter set at creation and reads the whole product list. It also clears
    // labelStatus, so the screen title has to be set after it.
    on_buttonShowAll_clicked();

    bool offerSorting = false;
    // Only with databaseType 2 are the products counted. With 999 rows sorting is on at once; from
    // 1000 on the check box is offered and sorting stays off until it is ticked. A count that
    // fails leaves sorting on, as offerSorting keeps its false.
    if (context->databaseType == 2) {
        QSqlQuery count(db);
        count.setForwardOnly(true);
        if (count.exec(QStringLiteral("SELECT COUNT(*) FROM tbl_3")) && count.next()) {
            offerSorting = count.value(0).toLongLong() >= 1000;
        }
    }
    if (offerSorting) {
        ui->checkEnableSorting->show();
        ui->checkEnableSorting->setChecked(false);
        products->setSortingEnabled(false);
    } else {
        ui->checkEnableSorting->hide();
        // setSortingEnabled(true) sorts at once by the header's current section, so the category
        // column is chosen first.
        products->sortByColumn(1, Qt::AscendingOrder);
        products->setSortingEnabled(true);
    }

    ui->labelStatus->setText(tr("PRODUCT MANAGEMENT"));
    ui->labelStatus->setStyleSheet(QLatin1String(PRODUCT_STATUS_STYLE));
    // The delay lets the screen appear before the modal tip. With this as the timer's context, the
    // call is dropped if the widget is destroyed within the 500 ms.
    QTimer::singleShot(500, this, &ProductManagement::ShowMessage);

    if (selectMode) {
        ui->groupBox_3->hide();
        ui->frameCloseButton->show();
        ui->labelStatus->setText(tr("DOUBLE CLICK ON TABLE ROW TO SELECT THE PRODUCT"));
    }
    auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+B")), this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, &ProductManagement::on_CtrlB);

    // Loaded and applied last, since the default moves and hiding above would overwrite whatever
    // these calls change on the views.
    ColumnConfigFile::load(products, QStringLiteral("prod_tbl_config"));
    ColumnConfigFile::load(stock, QStringLiteral("prod_stock_tbl_config"));
    applyColumnLayout();

    ui->lineEditCategory->setFocus();
    ui->label_sub_category->setText(config->subCategoryCaption());
    ui->label_attrib_1->setText(config->attribute1Caption());
    ui->label_attrib_2->setText(config->attribute2Caption());
    ui->label_attrib_3->setText(config->attribute3Caption());
    ui->label_attrib_1->setVisible(config->isAttribute1Shown());
    ui->line_attrib_1->setVisible(config->isAttribute1Shown());
    ui->label_attrib_2->setVisible(config->isAttribute2Shown());
    ui->line_attrib_2->setVisible(config->isAttribute2Shown());
    ui->label_attrib_3->setVisible(config->isAttribute3Shown());
    ui->line_attrib_3->setVisible(config->isAttribute3Shown());
}

ProductManagement::~ProductManagement()
{
    // Saved before ui goes, because the table pointers are read through it. The flags are raised
    // by the two context menu slots, so a screen whose column menus changed nothing writes nothing
    // here.
    if (productColumnsChanged) {
        ColumnConfigFile::save(ui->tableViewProducts, QStringLiteral("prod_tbl_config"));
    }
    if (stockColumnsChanged) {
        ColumnConfigFile::save(ui->tableViewInventory, QStringLiteral("prod_stock_tbl_config"));
    }
    delete ui;
}

// Gives the code of the last product row taken, empty until there was one. OnProductSeleted stores
// it as soon as a row becomes current, so a code here does not prove that a row was
// double-clicked.
QString ProductManagement::selectedProductCode() const
{
    return selectedCode;
}

// Tab 1 is the stock tab and any other index counts as products. The add, edit and delete buttons
// rely on this, so a reordering of the tabs in the form has to be followed here.
bool ProductManagement::onStockTab() const
{
    return ui->tabWidget->currentIndex() == 1;
}

// select resets the model, and with it the view's selection and current row. selectedCode and
// currentProductId are not touched, so the stock tab stays on the product chosen before.
void ProductManagement::reloadProducts()
{
    productModel->select();
    ui->tableViewProducts->resizeColumnsToContents();
}

void ProductManagement::reloadStock()
{
    stockModel->select();
    ui->tableViewInventory->resizeColumnsToContents();
}

void ProductManagement::ShowMessage()
{
    const QString text =
        imagesFolder.isEmpty()
            ? tr("<p><b>IMPORTANT:</b> Images folder path is not set. Please open settings dialog and set the path to "
                 "images folder and place all of your product images in that folder.</p><p><b>TIP:</b> You can double "
                 "click on any row to open or edit the product data.</p><p>Import utility can be used to import new "
                 "products or update existing products. Update product information in CSV file and click on import "
                 "button. All the products and inventory will be updated  with new information. You can open and "
                 "edit this CSV file in Excel or some other program of your choice.</p>")
            : tr("<p><b>TIP:</b> You can double click on any row to open or edit the product data.</p><p>Import "
                 "utility can be used to import new products or update existing products. Update product information "
                 "in CSV file and click on import button. All the products and inventory will be updated with new "
                 "information. You can open and edit this CSV file in Excel or some other program of your "
                 "choice.</p><p><b>STOCK EDITING</b> After selecting the product on products tab, corresponding stock "
                 "or inventory for the selected product will appear on the second tab. Add, Edit, and Delete buttons "
                 "will function according to the selected tab.</p><p><b>HIDE or SHOW COLUMNS</b> If you right click "
                 "anywhere on the table area, a context menu will be shown. Using this menu you can easily hide or "
                 "show the columns for better visibility</p><p><b>ENTER KEY SHORTCUT</b> Pressing Enter key on search "
                 "able fields is same pressing search button.</p>");
    ErrorDialog tip(QStringLiteral("err_msg_14"), tr("Product Management"), text, productMainWindowWidget(), false, true);
    tip.exec();
}

// Runs on each change of the current product row and carries it over to the stock tab. The view
// index belongs to the proxy and is mapped first. When no row is current the method stops after
// clearing the picture, so the code, ID and stock rows of the last product remain.
void ProductManagement::OnProductSeleted()
{
    ui->buttonEdit->setEnabled(true);
    ui->buttonDelete->setEnabled(true);
    ui->labelImage->clear();
    const QModelIndex index = proxy->mapToSource(ui->tableViewProducts->currentIndex());
    if (!index.isValid()) {
        return;
    }
    const QSqlRecord record = productModel->record(index.row());
    selectedCode = record.value(QStringLiteral("PRODUCT_CODE")).toString();
    currentProductId = record.value(QStringLiteral("ID")).toLongLong();
    stockModel->setBoundFilter(QStringLiteral("PRODUCT_ID = ?"), {currentProductId});
    reloadStock();
    ui->tableViewInventory->show();
    showPicture(record.value(QStringLiteral("IMAGE_FILE")).toString());
}

void ProductManagement::showPicture(const QString& imageFile)
{
    ui->labelImage->clear();
    const QString file = ProductPicture::lookupPath(imageFile, imagesFolder);
    // The message needs all three: a folder is set, the product names a picture, and the file is
    // not there. Without a folder or a picture name the call goes on to showOnLabel, so a setup
    // that uses no pictures gets no error text from here.
    if (!imagesFolder.isEmpty() && !ProductPicture::isNone(imageFile) && !QFileInfo::exists(file)) {
        ui->labelImage->setText(tr("Image not found in images folder: ") + file);
        return;
    }
    ProductPicture::showOnLabel(ui->labelImage, file);
}

// ---- Search

void ProductManagement::on_buttonSearch_clicked()
{
    // The joined names are tested on the relation tables (the model's
    // aliases relTblAl_<column>), which every dialect accepts in WHERE.
    const struct {
        QLineEdit* field;
        const char* column;
    } fields[] = {{ui->editName, "tbl_3.NAME"},
                  {ui->line_description, "tbl_3.DESCRIPTION"},
                  {ui->editCode, "tbl_3.PRODUCT_CODE"},
                  {ui->lineEditCategory, "relTblAl_1.name"},
                  {ui->line_sub_category, "relTblAl_15.name"},
                  {ui->line_attrib_1, "relTblAl_12.name"},
                  {ui->line_attrib_2, "relTblAl_13.name"},
                  {ui->line_attrib_3, "relTblAl_14.name"}};
    // Conditions and values grow together, since each ? is filled by position. With "tea" as name
    // and "12" as code the filter is two LIKE tests joined by AND, with the values for tea and 12
    // in that order. With all fields empty the joined text is empty too, which is the filter
    // on_buttonShowAll_clicked sets, and the whole list comes back.
    QStringList conditions;
    QVariantList values;
    for (const auto& field : fields) {
        const QString text = field.field->text();
        if (text.isEmpty()) {
            continue;
        }
        conditions << QLatin1String(field.column) + QStringLiteral(" LIKE ?") + SqlLike::escapeClause();
        values << SqlLike::contains(text);
    }
    productModel->setBoundFilter(conditions.join(QStringLiteral(" AND ")), values);
    reloadProducts();
    ui->tableViewProducts->show();
}

// This and the other returnPressed slots have no connect call in the constructor; setupUi ties
// them by their names, so renaming a slot or its field breaks the link without a compile error.
void ProductManagement::on_lineEditCategory_returnPressed()
{
    on_buttonSearch_clicked();
}

void ProductManagement::on_editName_returnPressed()
{
    on_buttonSearch_clicked();
}

void ProductManagement::on_editCode_returnPressed()
{
    on_buttonSearch_clicked();
}

void ProductManagement::on_line_description_returnPressed()
{
    on_buttonSearch_clicked();
}

void ProductManagement::on_line_sub_category_returnPressed()
{
    on_buttonSearch_clicked();
}

void ProductManagement::on_line_attrib_2_returnPressed()
{
    on_buttonSearch_clicked();
}

void ProductManagement::on_line_attrib_3_returnPressed()
{
    on_buttonSearch_clicked();
}

void ProductManagement::on_line_attrib_1_returnPressed()
{
    on_buttonSearch_clicked();
}

// Clears the fields along with the filter, so that the form and the list agree. The constructor
// and the import use it too.
void ProductManagement::on_buttonShowAll_clicked()
{
    for (QLineEdit* field : {ui->editName, ui->line_description, ui->editCode, ui->lineEditCategory,
                             ui->line_sub_category, ui->line_attrib_1, ui->line_attrib_2, ui->line_attrib_3}) {
        field->clear();
    }
    productModel->setBoundFilter(QString(), {});
    reloadProducts();
    ui->labelStatus->clear();
}

// ---- Add, edit, delete

void ProductManagement::on_buttonAddNew_clicked()
{
    if (!onStockTab()) {
        AddEditProductDialog dialog(productMainWindowWidget());
        dialog.setModal(true);
        dialog.exec();
        reloadProducts();
        return;
    }
    if (!ModuleGate::allowed(2)) {
        return;
    }
    if (selectedCode.isEmpty()) {
        ui->labelStatus->setText(tr("SELECT PRODUCT FROM PRODUCTS TAB, THEN CLICK ON INVENTORY TAB TO EDIT STOCK."));
        return;
    }
    CAddNewItemsBatch dialog(productMainWindowWidget());
    dialog.setModal(true);
    dialog.show();
    dialog.ui->editProductCode->setText(selectedCode);
    dialog.selectProduct(selectedCode);
    dialog.ui->comboBoxStocks->setCurrentText(QString());
    dialog.exec();
    reloadStock();
}

void ProductManagement::on_buttonEdit_clicked()
{
    if (onStockTab() && !ModuleGate::allowed(2)) {
        return;
    }
    // Allocated on every call that gets here but shown only with databaseType 2. From here each
    // path must reach the delete at the end, so a new early return in between would leave the
    // window behind; the permission check, which does return early, comes before it.
    auto* progress = new Progress(this, tr("Please wait..."), false);
    if (CAppContext::instance()->databaseType == 2) {
        progress->show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    if (!onStockTab()) {
        const QModelIndex index = proxy->mapToSource(ui->tableViewProducts->currentIndex());
        if (index.isValid()) {
            AddEditProductDialog dialog(productMainWindowWidget());
            dialog.setProductRecord(productModel->record(index.row()));
            dialog.setModal(true);
            progress->hide();
            dialog.exec();
            reloadProducts();
        }
    } else if (!selectedCode.isEmpty()) {
        const QModelIndex index = ui->tableViewInventory->currentIndex();
        if (index.isValid()) {
            const QString stockCode = stockModel->record(index.row()).value(3).toString();
            CAddNewItemsBatch dialog(productMainWindowWidget());
            dialog.setModal(true);
            dialog.show();
            dialog.selectProductStock(selectedCode, stockCode);
            progress->hide();
            dialog.exec();
            reloadStock();
        } else {
            ui->labelStatus->setText(tr("SELECT THE STOCK FROM INVENTORY TAB TO EDIT"));
        }
    } else {
        ui->labelStatus->setText(tr("SELECT A PRODUCT FROM PRODUCTS TAB, THEN CLICK ON INVENTORY TAB TO EDIT STOCK."));
    }
    delete progress;
}

void ProductManagement::on_buttonDelete_clicked()
{
    if (onStockTab()) {
        if (ModuleGate::allowed(2)) {
            deleteStockRows();
        }
    } else {
        deleteProducts();
    }
}

void ProductManagement::deleteProducts()
{
    const QModelIndexList rows = ui->tableViewProducts->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        ui->labelStatus->setText(tr("PLEASE SELECT PRODUCTS TO DELETE"));
        return;
    }
    if (QMessageBox::question(this, tr("Delete Product"),
                              tr("Do you really want to delete [%1] selected products?").arg(rows.size()),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        return;
    }
    // IDs and codes are copied out first, because deleteProduct opens message boxes that run an
    // event loop, and row indexes cannot be relied on across them.
    QList<QPair<qlonglong, QString>> chosen;
    for (const QModelIndex& row : rows) {
        const QModelIndex index = proxy->mapToSource(row);
        if (index.isValid()) {
            const QSqlRecord record = productModel->record(index.row());
            chosen << qMakePair(record.value(QStringLiteral("ID")).toLongLong(),
                                record.value(QStringLiteral("PRODUCT_CODE")).toString());
        }
    }
    // Each product stands alone: with three chosen and the second still in stock, the first and
    // third can be deleted while the second gets its message.
    for (const auto& product : chosen) {
        deleteProduct(product.first, product.second);
    }
    reloadProducts();
    ui->labelImage->clear();
    ui->labelStatus->clear();
}

// Deletes one product after two counts, stock rows in tbl_10 and purchase order rows in tbl_15,
// have both come back 0. Each failure or refusal shows its own message and returns false, so the
// caller need not report anything.
bool ProductManagement::deleteProduct(qlonglong id, const QString& code)
{
    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    const auto systemError = [this, &query]() {
        qCDebug(corvaloInventory) << "product delete:" << query.lastError().text();
        QMessageBox::warning(this, tr("Error"), tr("Can not delete this product due to some system error."));
        return false;
    };
    const struct {
        const char* sql;
        QString message;
    } checks[] = {
        {"SELECT COUNT(*) FROM tbl_10 WHERE PRODUCT_ID = ?",
         tr("Can not delete product with code [%1] because inventory exists against this product. Please delete "
            "stock first from inventory tab and then delete product.")},
        {"SELECT COUNT(*) FROM tbl_15 WHERE PRODUCT_ID = ?",
         tr("Can not delete product with code [%1] because purchase order exists against this product. Please delete "
            "purchase order for this product and then delete product.")}};
    for (const auto& check : checks) {
        query.prepare(QLatin1String(check.sql));
        query.addBindValue(id);
        // A count that cannot be read never allows the delete.
        if (!query.exec() || !query.next()) {
            return systemError();
        }
        if (query.value(0).toLongLong() != 0) {
            QMessageBox::warning(this, tr("Error"), check.message.arg(code));
            return false;
        }
    }
    query.prepare(QStringLiteral("DELETE FROM tbl_3 WHERE ID = ?"));
    query.addBindValue(id);
    if (!query.exec()) {
        return systemError();
    }
    // A delete that matches no row is not an SQL error, so the row count is what tells that the
    // product had gone already.
    if (query.numRowsAffected() < 1) {
        QMessageBox::warning(this, tr("Error"),
                             tr("The product with code [%1] was removed on another terminal already.").arg(code));
        return false;
    }
    return true;
}

void ProductManagement::deleteStockRows()
{
    const QModelIndexList rows = ui->tableViewInventory->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        ui->labelStatus->setText(tr("PLEASE SELECT STOCK TO DELETE"));
        return;
    }
    if (QMessageBox::question(this, tr("Delete Inventory"),
                              tr("Do you really want to delete [%1] selected stocks?").arg(rows.size()),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        return;
    }
    QVariantList ids;
    for (const QModelIndex& row : rows) {
        ids << stockModel->record(row.row()).value(QStringLiteral("ID"));
    }
    // All selected rows go, or none.
    const StockStore::Removal removal = StockStore::removeRows(ids);
    if (removal == StockStore::Removal::Missing) {
        QMessageBox::warning(this, tr("Delete Inventory"),
                             tr("A selected stock row was removed on another terminal. Nothing was deleted; the list "
                                "now shows the stock as stored."));
    } else if (removal == StockStore::Removal::Failed) {
        QMessageBox::warning(this, tr("Delete Inventory"),
                             tr("The selected stock rows could not be deleted. Nothing was deleted."));
    }
    // Read again after every outcome: after Missing the list still holds a row that is gone from
    // the database.
    reloadStock();
    ui->labelStatus->clear();
}

// Outside select mode the index is not used: on_buttonEdit_clicked works from the view's current
// row, which the double click has set. In select mode the code is stored before the parent closes,
// for whoever opened the screen to read through selectedProductCode.
void ProductManagement::OnRowDoubleClicked(QModelIndex index)
{
    if (!selectMode) {
        on_buttonEdit_clicked();
        return;
    }
    const QModelIndex source = proxy->mapToSource(index);
    if (!source.isValid()) {
        return;
    }
    selectedCode = productModel->record(source.row()).value(QStringLiteral("PRODUCT_CODE")).toString();
    if (parentWidget()) {
        parentWidget()->close();
    }
}

void ProductManagement::OnInventoryRowDoubleClicked(QModelIndex)
{
    if (!selectMode) {
        on_buttonEdit_clicked();
    }
}

void ProductManagement::on_pushButton_clicked()
{
    if (parentWidget()) {
        parentWidget()->close();
    }
}

// ---- Output

void ProductManagement::on_pushExport_clicked()
{
    CAppContext::instance()->exportTableToCsv(tr("Products"), ui->tableViewProducts, this);
}

void ProductManagement::on_pushImport_clicked()
{
    // The importer writes stock rows: module 2.
    if (!ModuleGate::allowed(2)) {
        return;
    }
    {
        InventoryImporter importer(CAppContext::instance()->mainWindow);
        importer.exec();
    }
    // Drops the current search too, so imported products are not hidden by an old filter.
    on_buttonShowAll_clicked();
}

void ProductManagement::printTable(bool toPdf)
{
    ReportPrinter printer(this);
    printer.printTable(tr("PRODUCTS REPORT"), ui->tableViewProducts, true, toPdf, QString(), QString());
}

void ProductManagement::on_pushSaveAsPDF_clicked()
{
    printTable(true);
}

void ProductManagement::on_pushPrint_clicked()
{
    printTable(false);
}

void ProductManagement::on_push_generate_barcodes_clicked()
{
    if (!ModuleGate::allowed(14)) {
        return;
    }
    BarcodeSettings dialog(productMainWindowWidget(), ui->tableViewProducts, productModel, true);
    if (auto* printing = dialog.findChild<QRadioButton*>(QStringLiteral("radioPrintingMode"))) {
        printing->setChecked(true);
    }
    dialog.exec();
}

// ---- Columns, panels, shortcuts

void ProductManagement::on_checkEnableSorting_toggled(bool checked)
{
    // The sort column is set first, as enabling sorting sorts at once by the current one.
    // Unticking stops header clicks from sorting but does not restore the earlier row order.
    if (checked) {
        ui->tableViewProducts->sortByColumn(1, Qt::AscendingOrder);
    }
    ui->tableViewProducts->setSortingEnabled(checked);
}

void ProductManagement::applyColumnLayout()
{
    CAppContext* context = CAppContext::instance();
    ColumnConfigFile::apply(ui->tableViewProducts, context->productsTableColumns);
    ColumnConfigFile::apply(ui->tableViewInventory, context->productStockTableColumns);
}

void ProductManagement::ShowContextMenuOnProductsTable(QPoint pos)
{
    // runMenu gets the shared list by pointer and can change it; when it reports a change, the
    // list is applied to the views and the flag tells the destructor to save.
    if (ColumnConfigFile::runMenu(ui->tableViewProducts, pos, &CAppContext::instance()->productsTableColumns,
                                  productMainWindowWidget())) {
        applyColumnLayout();
        productColumnsChanged = true;
    }
}

void ProductManagement::ShowContextMenuOnProductsStockTable(QPoint pos)
{
    if (ColumnConfigFile::runMenu(ui->tableViewInventory, pos, &CAppContext::instance()->productStockTableColumns,
                                  productMainWindowWidget())) {
        applyColumnLayout();
        stockColumnsChanged = true;
    }
}

void ProductManagement::on_CtrlB()
{
    ui->editCode->setFocus();
    ui->editCode->selectAll();
}

void ProductManagement::on_groupBox_toggled(bool arg1)
{
    ui->frame_search->setVisible(arg1);
}

void ProductManagement::on_group_image_toggled(bool arg1)
{
    // An unchecked group box disables its children; making it not checkable lifts that while the
    // picture is folded away, and push_show becomes the way back.
    if (!arg1) {
        ui->push_show->show();
        ui->group_image->setTitle(QString());
        ui->group_image->setCheckable(false);
        ui->labelImage->hide();
    } else {
        ui->labelImage->show();
        ui->push_show->hide();
        ui->group_image->setTitle(tr("Show Picture"));
        ui->group_image->setCheckable(true);
    }
}

void ProductManagement::on_push_show_clicked()
{
    // These two calls emit toggled, and so run the slot, only if the box was unchecked. The direct
    // call brings the picture back in any case; a second run sets the same state again.
    ui->group_image->setCheckable(true);
    ui->group_image->setChecked(true);
    on_group_image_toggled(true);
}
