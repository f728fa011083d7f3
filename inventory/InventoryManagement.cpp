#include "InventoryManagement.h"

#include "LogCategories.h"
#include "StockStore.h"

#include "BarcodeSettings.h"
#include "CAddNewItemsBatch.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "CheckedQueryModel.h"
#include "ColumnConfigFile.h"
#include "ConfigSettings.h"
#include "DatabaseSupport.h"
#include "ErrorDialog.h"
#include "InventoryCsv.h"
#include "InventoryImporter.h"
#include "InventoryModel.h"
#include "MainWindow.h"
#include "ModuleGate.h"
#include "ProductPicture.h"
#include "Progress.h"
#include "ReportPrinter.h"
#include "SortingProxyModel.h"
#include "SqlLike.h"
#include "ui_CAddNewItemsBatch.h"
#include "ui_InventoryManagement.h"

#include <QDate>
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
#include <QTimer>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLatin1String>
#include <QLineEdit>
#include <QModelIndexList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QTableView>
#include <QVariant>

namespace {

const char* const STATUS_STYLE = "QLabel { color: black; background-color: #F0E68C; font-size: 20px; }";

QWidget* mainWindowWidget()
{
    return CAppContext::instance()->mainWindow;
}

void letEventsRun()
{
    QCoreApplication::processEvents();
}

}

InventoryManagement::InventoryManagement(QWidget* parent, bool selectMode)
    : QScrollArea(parent), ui(new Ui::InventoryManagement), selectMode(selectMode)
{
    ui->setupUi(this);
    ui->push_show->hide();
    ui->frameCloseButton->hide();
    columnsChanged = false;

    QSettings* settings = appSettings();
    wholesalePricing = settings->value(QStringLiteral("whole_sale_pricing_enabled"), false).toBool();
    imagesFolder = settings->value(QStringLiteral("IMAGES_FOLDER"), QString()).toString();
    const bool taxEnabled = settings->value(QStringLiteral("enable_tax"), 1).toInt() != 0;
    const QString taxName = settings->value(QStringLiteral("SALES_TAX_NAME"), QStringLiteral("Sales Tax")).toString();
    const bool subItems = settings->value(QStringLiteral("SUB_ITEMS_MODE"), QStringLiteral("y")).toString() != QLatin1String("n");
    QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);
    QScroller::grabGesture(ui->tableViewItems->viewport(), QScroller::LeftMouseButtonGesture);

    CAppContext* context = CAppContext::instance();
    baseQuery = QStringLiteral(
                    "SELECT i.ID AS ID, i.PRODUCT_ID AS PRODUCT_ID, i.VENDOR_ID AS VENDOR_ID, i.BAR_CODE AS BAR_CODE, "
                    "i.BATCH_NUMBER AS BATCH_NUMBER, c.NAME AS CATEGORY, p.NAME AS P_NAME, v.NAME AS V_NAME, %1, "
                    "i.STORAGE_LOCATION AS STORAGE_LOCATION, i.QUANTITY AS QUANTITY, i.SUB_ITEMS AS SUB_ITEMS, "
                    "i.PURCHASE_PRICE AS PURCHASE_PRICE, i.SALE_PRICE AS SALE_PRICE, p.PRODUCT_CODE AS PRODUCT_CODE, "
                    "i.SHOW_ON_POS AS SHOW_ON_POS, i.DISCOUNT AS DISCOUNT, i.REORDER_LEVEL AS REORDER_LEVEL, "
                    "i.REORDER_QUANTITY AS REORDER_QUANTITY, p.IMAGE_FILE AS IMAGE_FILE, p.TAX_RATE AS TAX_RATE, %2, "
                    "i.LAST_MODIFIED AS LAST_MODIFIED, i.WHOLE_SALE_PRICE AS WHOLE_SALE_PRICE, sc.NAME AS SUB_CATEGORY, "
                    "a1.NAME AS A1_NAME, a2.NAME AS A2_NAME, a3.NAME AS A3_NAME "
                    "FROM tbl_10 i, tbl_3 p, tbl_4 v, tbl_2 c, tbl_2_1 a1, tbl_2_2 a2, tbl_2_3 a3, tbl_2_4 sc WHERE ")
                    .arg(context->sqlDateFormatExpression(QStringLiteral("i.EXPIRY_DATE"), QStringLiteral("EXPIRY_DATE")),
                         context->sqlDateFormatExpression(QStringLiteral("i.RECEIVED_DATE"),
                                                          QStringLiteral("RECEIVED_DATE")));
    const QString emptyQuery = baseQuery + QStringLiteral("i.ID = -1");
    baseQuery += QStringLiteral("i.PRODUCT_ID = p.ID AND i.VENDOR_ID = v.ID AND p.CATEGORY_ID = c.ID AND "
                                "a1.ID = p.ATTRIB_1_ID AND a2.ID = p.ATTRIB_2_ID AND a3.ID = p.ATTRIB_3_ID AND "
                                "sc.ID = p.SUB_CAT_ID");

    model = new InventoryModel(this);
    ui->tableViewItems->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->tableViewItems, &QWidget::customContextMenuRequested, this,
            &InventoryManagement::ShowContextMenuOnInventoryTable);
    currentQuery = emptyQuery;
    runCurrentQuery();

    proxy = new SortingProxyModel(this);
    proxy->setSourceModel(model);
    proxy->setSortRole(Qt::EditRole);
    proxy->setDynamicSortFilter(true);
    ui->tableViewItems->setModel(proxy);
    StaleLists::refreshOnUse(ui->tableViewItems, model);

    QTableView* view = ui->tableViewItems;
    for (int column : {0, 1, 2, 15, 19, 20}) {
        view->setColumnHidden(column, true);
    }
    view->setColumnHidden(23, !wholesalePricing);
    ConfigSettings* config = ConfigSettings::instance();
    const QString headers[] = {
        QStringLiteral("ID"), QStringLiteral("PRODUCT_ID"), QStringLiteral("VENDOR_ID"), tr("Stock Code"),
        tr("Batch Number"), tr("Category"), tr("Product"), tr("Vendor"), tr("Expiry"), tr("Storage Location"),
        tr("Quantity"), tr("Sub Quantity"), tr("Purchase Unit Cost"),
        taxEnabled ? tr("Sale Price Without %1").arg(taxName) : tr("Sale Price"), tr("Product Code"),
        QStringLiteral("SHOW_ON_POS"), tr("Discount"), tr("Reorder Level"), tr("Reorder Quantity"),
        QStringLiteral("IMAGE_FILE"), QStringLiteral("TAX_RATE"), tr("Received Date"), tr("Last Modified"),
        taxEnabled ? tr("Wholesale Price Without %1").arg(taxName) : tr("Wholesale Price"),
        config->subCategoryCaption(), config->attribute1Caption(), config->attribute2Caption(),
        config->attribute3Caption()};
    for (int column = 0; column < 28; ++column) {
        model->setHeaderData(column, Qt::Horizontal, headers[column]);
    }
    view->setColumnHidden(25, !config->isAttribute1Shown());
    view->setColumnHidden(26, !config->isAttribute2Shown());
    view->setColumnHidden(27, !config->isAttribute3Shown());
    view->setColumnHidden(11, !subItems);

    QHeaderView* header = view->horizontalHeader();
    header->swapSections(header->visualIndex(14), header->visualIndex(4));
    if (wholesalePricing) {
        header->moveSection(header->visualIndex(23), header->visualIndex(13) + 1);
    }
    header->moveSection(header->visualIndex(24), header->visualIndex(6));
    header->moveSection(header->visualIndex(25), header->visualIndex(6) + 1);
    header->moveSection(header->visualIndex(26), header->visualIndex(25) + 1);
    header->moveSection(header->visualIndex(27), header->visualIndex(26) + 1);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    header->setSectionsMovable(true);
    header->setStretchLastSection(true);
    view->setAlternatingRowColors(true);
    connect(view, &QAbstractItemView::doubleClicked, this, &InventoryManagement::OnRowDoubleClicked);

    if (selectMode) {
        ui->groupBoxButtons->hide();
        ui->frameCloseButton->show();
        ui->labelStatus->setText(tr("SELECT ANY ROW AND DOUBLE CLICK OR PRESS SELECT BUTTON."));
    }
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &InventoryManagement::on_currentRowChanged);
    ui->dateEditExpiry->setDisplayFormat(context->dateFormat());
    ui->dateEditExpiry->setDate(QDate::currentDate());

    on_buttonShowAll_clicked();

    bool offerSorting = false;
    if (context->databaseType == 2) {
        QSqlQuery count(*CDBManager::instance()->inventoryDatabase());
        count.setForwardOnly(true);
        if (count.exec(QStringLiteral("SELECT COUNT(*) FROM tbl_10")) && count.next()) {
            offerSorting = count.value(0).toLongLong() >= 1000;
        }
    }
    if (offerSorting) {
        ui->checkEnableSorting->show();
        ui->checkEnableSorting->setChecked(false);
        view->setSortingEnabled(false);
    } else {
        ui->checkEnableSorting->hide();
        view->sortByColumn(3, Qt::AscendingOrder);
        view->setSortingEnabled(true);
    }

    ui->labelStatus->setStyleSheet(QLatin1String(STATUS_STYLE));
    QTimer::singleShot(500, this, &InventoryManagement::on_AdjustImageSize);
    auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+B")), this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, &InventoryManagement::on_CtrlB);

    ColumnConfigFile::load(view, QStringLiteral("inv_tbl_config"));
    ColumnConfigFile::apply(view, context->inventoryTableColumns);
    ui->editName->setFocus();
}

InventoryManagement::~InventoryManagement()
{
    if (columnsChanged) {
        ColumnConfigFile::save(ui->tableViewItems, QStringLiteral("inv_tbl_config"));
    }
    delete ui;
}

QString InventoryManagement::selectedStockCode() const
{
    return selectedCode;
}

void InventoryManagement::runCurrentQuery()
{
    model->readBound(*CDBManager::instance()->inventoryDatabase(), currentQuery, currentValues);
}

void InventoryManagement::refreshTable()
{
    runCurrentQuery();
    ui->tableViewItems->show();
    ui->tableViewItems->resizeColumnsToContents();
}

QModelIndex InventoryManagement::sourceIndex(const QModelIndex& viewIndex) const
{
    if (!viewIndex.isValid() || viewIndex.model() != proxy) {
        return QModelIndex();
    }
    return proxy->mapToSource(viewIndex);
}

// ---- Rows

void InventoryManagement::on_currentRowChanged(QModelIndex, QModelIndex)
{
    OnItemSeleted();
}

void InventoryManagement::OnItemSeleted()
{
    ui->buttonEdit->setEnabled(true);
    ui->buttonDelete->setEnabled(true);
    const QModelIndex index = sourceIndex(ui->tableViewItems->currentIndex());
    if (!index.isValid()) {
        return;
    }
    showPicture(model->record(index.row()).value(QStringLiteral("IMAGE_FILE")).toString());
}

void InventoryManagement::showPicture(const QString& imageFile)
{
    ui->labelImage->clear();
    ui->labelImage->setText(QString());
    const QString file = ProductPicture::lookupPath(imageFile, imagesFolder);
    if (!imagesFolder.isEmpty() && !ProductPicture::isNone(imageFile) && !QFileInfo::exists(file)) {
        ui->labelImage->setText(tr("NOT FOUND"));
        return;
    }
    ProductPicture::showOnLabel(ui->labelImage, file);
}

// ---- Search

void InventoryManagement::on_buttonSearch_clicked()
{
    const struct {
        QLineEdit* field;
        const char* column;
    } fields[] = {{ui->lineLocation, "i.STORAGE_LOCATION"}, {ui->lineProductCode, "p.PRODUCT_CODE"},
                  {ui->editName, "p.NAME"},                 {ui->editCode, "i.BAR_CODE"},
                  {ui->lineEditVendor, "v.NAME"},           {ui->lineCategory, "c.NAME"},
                  {ui->lineEditBatchNumber, "i.BATCH_NUMBER"}};
    currentQuery = baseQuery;
    currentValues.clear();
    for (const auto& field : fields) {
        const QString text = field.field->text();
        if (text.isEmpty()) {
            continue;
        }
        currentQuery += QStringLiteral(" AND ") + QLatin1String(field.column) + QStringLiteral(" LIKE ?") +
                        SqlLike::escapeClause();
        currentValues << SqlLike::contains(text);
    }
    if (ui->checkBoxExpiry->isChecked()) {
        currentQuery += QStringLiteral(" AND DATE(i.EXPIRY_DATE) = DATE(?)");
        currentValues << ui->dateEditExpiry->date().toString(QStringLiteral("yyyy-MM-dd"));
    }
    refreshTable();
}

void InventoryManagement::on_editName_returnPressed()
{
    on_buttonSearch_clicked();
}

void InventoryManagement::on_editCode_returnPressed()
{
    on_buttonSearch_clicked();
}

void InventoryManagement::on_lineProductCode_returnPressed()
{
    on_buttonSearch_clicked();
}

void InventoryManagement::on_lineCategory_returnPressed()
{
    on_buttonSearch_clicked();
}

void InventoryManagement::on_lineEditVendor_returnPressed()
{
    on_buttonSearch_clicked();
}

void InventoryManagement::on_lineLocation_returnPressed()
{
    on_buttonSearch_clicked();
}

void InventoryManagement::on_lineEditBatchNumber_returnPressed()
{
    on_buttonSearch_clicked();
}

void InventoryManagement::on_buttonShowAll_clicked()
{
    currentQuery = baseQuery;
    currentValues.clear();
    refreshTable();
}

// ---- Commands

void InventoryManagement::on_buttonAddNew_clicked()
{
    CAddNewItemsBatch dialog(mainWindowWidget());
    dialog.setModal(true);
    dialog.exec();
    refreshTable();
}

void InventoryManagement::on_buttonEdit_clicked()
{
    auto* progress = new Progress(this, tr("Please wait..."), false);
    if (CAppContext::instance()->databaseType == 2) {
        progress->show();
        letEventsRun();
        letEventsRun();
    }
    const QModelIndex index = sourceIndex(ui->tableViewItems->currentIndex());
    if (!index.isValid()) {
        progress->hide();
        QMessageBox::information(this, tr("Edit Item"), tr("No item selected. Please select from the above table"));
    } else {
        const QSqlRecord row = model->record(index.row());
        CAddNewItemsBatch dialog(mainWindowWidget());
        dialog.selectProduct(row.value(QStringLiteral("PRODUCT_CODE")).toString());
        dialog.ui->comboBoxStocks->setCurrentText(row.value(QStringLiteral("BAR_CODE")).toString());
        progress->hide();
        dialog.setModal(true);
        dialog.exec();
        runCurrentQuery();
        ui->tableViewItems->show();
    }
    letEventsRun();
    ui->tableViewItems->show();
    ui->tableViewItems->resizeColumnsToContents();
    letEventsRun();
    delete progress;
}

void InventoryManagement::on_buttonDelete_clicked()
{
    const QModelIndexList rows = ui->tableViewItems->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        QMessageBox::information(this, tr("Delete Item"), tr("No item selected. Please select from the above table"));
        return;
    }
    if (QMessageBox::question(this, tr("Delete Inventory Item"),
                              tr("Do you really want to delete %1 selected stock item(s)?").arg(rows.size()),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        return;
    }
    QVariantList ids;
    for (const QModelIndex& row : rows) {
        const QModelIndex index = sourceIndex(row);
        if (index.isValid()) {
            ids << model->record(index.row()).value(QStringLiteral("ID"));
        }
    }
    // All selected rows go, or none.
    const StockStore::Removal removal = StockStore::removeRows(ids);
    if (removal == StockStore::Removal::Missing) {
        QMessageBox::warning(this, tr("Delete Inventory Item"),
                             tr("A selected stock row was removed on another terminal. Nothing was deleted; the list "
                                "now shows the stock as stored."));
    } else if (removal == StockStore::Removal::Failed) {
        QMessageBox::warning(this, tr("Delete Inventory Item"),
                             tr("The selected stock rows could not be deleted. Nothing was deleted."));
    }
    refreshTable();
}

void InventoryManagement::chooseRow(const QModelIndex& viewIndex)
{
    const QModelIndex index = sourceIndex(viewIndex);
    if (!index.isValid()) {
        return;
    }
    selectedCode = model->record(index.row()).value(QStringLiteral("BAR_CODE")).toString();
    if (parentWidget()) {
        parentWidget()->close();
    }
}

void InventoryManagement::OnRowDoubleClicked(QModelIndex index)
{
    OnItemSeleted();
    if (!selectMode) {
        on_buttonEdit_clicked();
        return;
    }
    chooseRow(index);
}

void InventoryManagement::on_pushSelect_clicked()
{
    chooseRow(ui->tableViewItems->currentIndex());
}

void InventoryManagement::on_pushClose_clicked()
{
    if (parentWidget()) {
        parentWidget()->close();
    }
}

void InventoryManagement::on_checkBoxExpiry_toggled(bool checked)
{
    ui->dateEditExpiry->setEnabled(checked);
}

void InventoryManagement::on_pushExport_clicked()
{
    exportInventory(tr("Inventory"), this);
}

void InventoryManagement::on_pushImport_clicked()
{
    {
        InventoryImporter importer(CAppContext::instance()->mainWindow);
        importer.exec();
    }
    on_buttonShowAll_clicked();
}

void InventoryManagement::on_pushBarcodes_clicked()
{
    if (!ModuleGate::allowed(14)) {
        return;
    }
    BarcodeSettings dialog(mainWindowWidget(), ui->tableViewItems, model, false);
    if (auto* printing = dialog.findChild<QRadioButton*>(QStringLiteral("radioPrintingMode"))) {
        printing->setChecked(true);
    }
    dialog.exec();
}

void InventoryManagement::printTable(bool toPdf)
{
    ReportPrinter printer(this);
    printer.printTable(tr("INVENTORY REPORT"), ui->tableViewItems, true, toPdf, QString(), QString());
}

void InventoryManagement::on_pushSaveAsPDF_clicked()
{
    printTable(true);
}

void InventoryManagement::on_pushPrint_clicked()
{
    printTable(false);
}

void InventoryManagement::on_checkEnableSorting_clicked() {}

void InventoryManagement::on_checkEnableSorting_toggled(bool checked)
{
    if (checked) {
        ui->tableViewItems->sortByColumn(3, Qt::AscendingOrder);
    }
    ui->tableViewItems->setSortingEnabled(checked);
}

void InventoryManagement::on_AdjustImageSize()
{
    ErrorDialog tip(QStringLiteral("err_msg_42"), tr("Hide or Show Columns"),
                    tr("<p><b>Hide or Show Columns</b> If you right click anywhere on the table area, a context menu "
                       "will be shown. Using this menu you can easily hide or show the columns for better "
                       "visibility</p>"),
                    mainWindowWidget(), false, true);
    tip.exec();
}

void InventoryManagement::ShowContextMenuOnInventoryTable(QPoint pos)
{
    if (ColumnConfigFile::runMenu(ui->tableViewItems, pos, &CAppContext::instance()->inventoryTableColumns,
                                  mainWindowWidget())) {
        columnsChanged = true;
    }
}

void InventoryManagement::on_CtrlB()
{
    ui->editCode->setFocus();
    ui->editCode->selectAll();
}

void InventoryManagement::on_groupBox_toggled(bool arg1)
{
    ui->frame_search->setVisible(arg1);
}

void InventoryManagement::on_push_show_clicked()
{
    ui->group_image->setCheckable(true);
    ui->group_image->setChecked(true);
    on_group_image_toggled(true);
}

void InventoryManagement::on_group_image_toggled(bool arg1)
{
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
        ui->group_image->setChecked(true);
    }
}
