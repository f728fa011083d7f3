/*
 * Builds and runs a two-tab page: a table of sales and a table with the lines of one of them. Each
 * table is a view over a sorting proxy over a SQL model, so a sales view row goes through
 * sourceRow() before its record is read. A search sets the sales model's filter and reads again. A
 * click keeps the sale id in chosenSaleId, which reopening and a host dialog use, and points the
 * lines model at that sale. Both models must exist before the first search, and column choices
 * changed by menu are written out in the destructor.
 */
#include "SalesManagement.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "ColumnConfigFile.h"
#include "ConfigSettings.h"
#include "ErrorDialog.h"
#include "LogCategories.h"
#include "MainWindow.h"
#include "ReportGenerator.h"
#include "ReportPrinter.h"
#include "SalesDetailsSqlTableModel.h"
#include "SalesSearch.h"
#include "SalesSqlTableModel.h"
#include "SalesStore.h"
#include "SortingProxyModel.h"
#include "ui_SalesManagement.h"

#include <QAbstractItemView>
#include <QBrush>
#include <QColor>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDebug>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLatin1String>
#include <QList>
#include <QMessageBox>
#include <QModelIndexList>
#include <QPointer>
#include <QScroller>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStringList>
#include <QTableView>
#include <QVariant>

#include <utility>
#include <vector>

namespace {

const char* const SALES_STATUS_STYLE = "QLabel { color: black; background-color: #F0E68C; font-size: 20px; }";
const char* const SALES_COLUMNS_FILE = "sales_tbl_config";
const char* const SALE_LINES_COLUMNS_FILE = "sales_details_tbl_config";
// In network mode a list this long starts unsorted.
const qlonglong SORTING_LIMIT = 1000;
// Columns fit the rows shown first, not a thousand rows read for it.
const int FITTED_ROWS = 100;

// Header moves (from a visual index to a visual index), in this order.
const std::pair<int, int> SALES_HEADER_MOVES[] = {{9, 1},   {3, 2},   {9, 3},   {5, 4},   {10, 5}, {11, 6}, {7, 12},
                                                  {19, 11}, {12, 2},  {22, 14}, {23, 15}, {24, 9}, {25, 6}};
// Each pair works on the order left by the pairs before it, hidden columns included. {17, 3}
// brings Category to place 3 and pushes places 3 to 16 one to the right, so {13, 5} then picks up
// column 12, the stock code, and puts it right after Product Name at place 4.
const std::pair<int, int> SALE_LINES_HEADER_MOVES[] = {{17, 3}, {13, 5}, {18, 13}, {12, 8}, {19, 7}};

// Parent for the tip dialog and the column menus. on_buttonEdit_clicked() reckons with null in the
// same pointer.
QWidget* salesMainWindow()
{
    return CAppContext::instance()->mainWindow;
}

}

// dialogMode takes away delete, edit, print, export and report; selectMode brings the Select
// button. A saleTypeFilter of 1 opens with receipts, 2 with invoices, any other value with the
// whole table. The order matters: on_buttonSearch_clicked() uses salesModel, which is null until
// setUpSalesTable() has run.
SalesManagement::SalesManagement(QWidget* parent, bool dialogMode, bool selectMode, int saleTypeFilter)
    : QScrollArea(parent), ui(new Ui::SalesManagement), dialogMode(dialogMode)
{
    // Up to four reads follow: both tables, the opening search and the count for sorting. The flag
    // has to stand before the first of them.
    building = true;
    // setupUi() also connects the slots named after a widget and its signal, so filling or
    // changing a combo box further down already runs its handler.
    ui->setupUi(this);
    salesColumnsChanged = false;
    detailsColumnsChanged = false;

    if (dialogMode) {
        ui->pushClose->show();
        // The casts give the list one element type; the buttons may be of different widget
        // classes.
        for (QWidget* button : {static_cast<QWidget*>(ui->buttonDelete), static_cast<QWidget*>(ui->pushExport),
                                static_cast<QWidget*>(ui->pushPrint), static_cast<QWidget*>(ui->pushSaveAsPDF),
                                static_cast<QWidget*>(ui->buttonEdit), static_cast<QWidget*>(ui->push_sales_report)}) {
            button->hide();
        }
    } else {
        ui->pushClose->hide();
        ui->pushSelect->hide();
    }
    // Decides about pushSelect last, whatever the dialogMode branch above did with it: in a dialog
    // without selectMode the button is hidden here.
    if (selectMode) {
        ui->pushSelect->show();
        ui->labelStatus->setText(tr("SELECT ANY TABLE ROW BY SINGLE CLICK AND THEN PRESS SELECT BUTTON"));
        for (QWidget* button : {static_cast<QWidget*>(ui->pushExport), static_cast<QWidget*>(ui->pushPrint),
                                static_cast<QWidget*>(ui->pushSaveAsPDF), static_cast<QWidget*>(ui->buttonEdit)}) {
            button->hide();
        }
    } else {
        ui->pushSelect->hide();
    }

    QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);
    QScroller::grabGesture(ui->tableViewSales->viewport(), QScroller::LeftMouseButtonGesture);
    QScroller::grabGesture(ui->tableViewDetails->viewport(), QScroller::LeftMouseButtonGesture);

    ui->comboFilter->addItems({tr("NONE"), tr("SALES RECEIPTS"), tr("SALES INVOICES")});
    ui->comboInvoiceStatus->addItems({tr("NONE"), tr("NOT PAID"), tr("PARTIALLY PAID"), tr("PAID")});
    const QColor statusColours[] = {QColor(Qt::red), QColor(97, 173, 226), QColor(Qt::green)};
    // Item 0, NONE, keeps its plain look, hence the shift by one: item 2, PARTIALLY PAID, takes
    // statusColours[1], the blue.
    for (int item = 1; item <= 3; ++item) {
        ui->comboInvoiceStatus->setItemData(item, QBrush(statusColours[item - 1]), Qt::BackgroundRole);
        ui->comboInvoiceStatus->setItemData(item, QBrush(Qt::white), Qt::ForegroundRole);
    }

    // customContextMenuRequested is emitted only under this policy.
    ui->tableViewSales->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->tableViewSales, &QWidget::customContextMenuRequested, this,
            &SalesManagement::ShowContextMenuOnSalesTable);
    ui->tableViewDetails->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->tableViewDetails, &QWidget::customContextMenuRequested, this,
            &SalesManagement::ShowContextMenuOnSalesDetailsTable);

    setUpSalesTable();
    setUpDetailsTable();

    const QString dateFormat = CAppContext::instance()->dateFormat();
    // Both fields start at today, but searchTerms() passes them on together with their check
    // boxes, so a date counts only when its box is ticked.
    for (QDateEdit* edit : {ui->dateEdit, ui->dateEditDueDate}) {
        edit->setDate(QDate::currentDate());
        edit->setDisplayFormat(dateFormat);
    }
    ui->buttonAddNew->hide();

    this->saleTypeFilter = saleTypeFilter;
    // The values 1 and 2 are also the positions of receipts and invoices in comboFilter, so the
    // number can be set as the index. The search then reads the combo box like one started by the
    // user.
    if (saleTypeFilter == 1 || saleTypeFilter == 2) {
        ui->comboFilter->setCurrentIndex(saleTypeFilter);
        on_buttonSearch_clicked();
    }

    setUpSorting();

    ui->labelStatus->setStyleSheet(QLatin1String(SALES_STATUS_STYLE));
    // Loaded only now that both views have their models and their built-in column order.
    loadColumnConfig(QStringLiteral("SALES"));
    loadColumnConfig(QStringLiteral("SALES_DETAILS"));
    applyColumnVisibility();
    ui->editSalesID->setFocus();

    // Must be cleared before warnReadFailed() is called again, or that call would only set
    // readFailed once more and show nothing.
    building = false;
    if (readFailed) {
        warnReadFailed();
    }
}

// The column files are written only after a change made through the menus. Saving comes before the
// delete because saveColumnConfig() reaches the table views through ui.
SalesManagement::~SalesManagement()
{
    if (salesColumnsChanged) {
        saveColumnConfig(QStringLiteral("SALES"));
    }
    if (detailsColumnsChanged) {
        saveColumnConfig(QStringLiteral("SALES_DETAILS"));
    }
    delete ui;
}

// Empty until a sale is clicked or selected, and again after a delete or the Close button, so a
// host can take an empty text as no choice.
QString SalesManagement::selectedSaleId() const
{
    return chosenSaleId;
}

// ---- Building the tables

void SalesManagement::setUpSalesTable()
{
    salesModel = new SalesSqlTableModel(this, *CDBManager::instance()->salesDatabase());
    salesModel->setTable(QStringLiteral("tbl_21"));
    salesProxy = new SortingProxyModel(this);
    salesProxy->setSourceModel(salesModel);
    // Compares the model's edit values instead of the display role, which is the proxy's default.
    salesProxy->setSortRole(Qt::EditRole);
    salesProxy->setDynamicSortFilter(true);
    QTableView* view = ui->tableViewSales;
    view->setModel(salesProxy);

    const QString taxName = appSettings()->value(QStringLiteral("SALES_TAX_NAME"), QStringLiteral("Tax")).toString();
    // The position in this array is the column number in tbl_21, from 0 for the ID to 25 for Last
    // Modified. A caption added or dropped in the middle shifts all that follow. Column 7 bears
    // the tax name from the settings.
    const QString headers[] = {tr("ID"),
                               tr("Sales Person"),
                               tr("Customer Name"),
                               tr("Timestamp"),
                               tr("Total"),
                               tr("Paid"),
                               tr("Amount Due"),
                               taxName,
                               tr("Sale Type"),
                               tr("Payment Status"),
                               tr("Sent Date"),
                               tr("Due Date"),
                               tr("Customer ID"),
                               tr("Ship to Customer Address?"),
                               tr("Shipping Name"),
                               tr("Shipping Address"),
                               tr("Shipping Contact"),
                               tr("Ship Via"),
                               tr("Notes"),
                               tr("Total Discount"),
                               tr("Payment Type"),
                               tr("Reference Number"),
                               tr("Store ID"),
                               tr("Terminal ID"),
                               tr("Total Adjustment"),
                               tr("Last Modified")};
    int column = 0;
    for (const QString& header : headers) {
        salesModel->setHeaderData(column++, Qt::Horizontal, header);
    }
    QHeaderView* header = view->horizontalHeader();
    // moveSection() needs existing sections, so the view got its model first. Each move starts
    // from the result of the one before: {9, 1} puts Payment Status behind the ID, after which
    // place 3 holds Customer Name, and {3, 2} moves that to place 2. Swapping pairs gives another
    // layout.
    for (const auto& move : SALES_HEADER_MOVES) {
        header->moveSection(move.first, move.second);
    }
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(view, &QAbstractItemView::clicked, this, &SalesManagement::OnItemSelected);
    connect(view, &QAbstractItemView::doubleClicked, this, &SalesManagement::OnRowDoubleClicked);
    header->setSectionsMovable(true);
    header->setStretchLastSection(true);
    header->setResizeContentsPrecision(FITTED_ROWS);
    view->setAlternatingRowColors(true);
    // Reads the table without a filter; an opening type filter narrows it later in the
    // constructor.
    if (!selectModel(salesModel)) {
        warnReadFailed();
    }
    view->resizeColumnsToContents();
}

void SalesManagement::setUpDetailsTable()
{
    detailsModel = new SalesDetailsSqlTableModel(this, *CDBManager::instance()->salesDatabase());
    detailsModel->setTable(QStringLiteral("tbl_22"));
    // No stored line is expected to have this ID, so the table has its columns but stays empty
    // until showLinesOf() sets a real sale.
    detailsModel->setFilter(QStringLiteral("ID = -1"));
    detailsProxy = new SortingProxyModel(this);
    detailsProxy->setSourceModel(detailsModel);
    detailsProxy->setDynamicSortFilter(true);
    QTableView* view = ui->tableViewDetails;
    view->setModel(detailsProxy);
    // Lines in the order they were rung up until the user sorts.
    view->horizontalHeader()->setSortIndicator(2, Qt::AscendingOrder);
    // Enabling sorting sorts at once by the current indicator, which is why column 2 was marked
    // beforehand.
    view->setSortingEnabled(true);
    view->setColumnHidden(0, true);
    view->setColumnHidden(1, true);

    const QString taxName = appSettings()->value(QStringLiteral("SALES_TAX_NAME"), QStringLiteral("Tax")).toString();
    ConfigSettings* config = ConfigSettings::instance();
    // Columns 0 and 1 are hidden above and get no caption. Columns 20 to 23 take theirs from the
    // configuration, and with the default tax name column 11 reads "Line Tax".
    const std::pair<int, QString> headers[] = {{2, tr("Item Index")},
                                               {3, tr("Product Name")},
                                               {4, tr("Quantity")},
                                               {5, tr("Purchase Price")},
                                               {6, tr("Sale Price")},
                                               {7, tr("Sub Items")},
                                               {8, tr("Discount")},
                                               {9, tr("Line Total")},
                                               {10, tr("Line Purchase Cost")},
                                               {11, tr("Line %1").arg(taxName)},
                                               {12, tr("Stock Code / Barcode")},
                                               {13, tr("Items per Unit")},
                                               {14, tr("Unit Name")},
                                               {15, tr("Sub Unit Name")},
                                               {16, tr("Print Unit?")},
                                               {17, tr("Category")},
                                               {18, tr("Tax Rate")},
                                               {19, tr("Returned")},
                                               {20, config->subCategoryCaption()},
                                               {21, config->attribute1Caption()},
                                               {22, config->attribute2Caption()},
                                               {23, config->attribute3Caption()},
                                               {24, tr("Batch Number")},
                                               {25, tr("Product")}};
    for (const auto& header : headers) {
        detailsModel->setHeaderData(header.first, Qt::Horizontal, header.second);
    }
    // Hidden from the start; the constructor applies the stored column settings after this. The
    // numbers are model columns, so the header moves below do not affect them.
    for (int column : {16, 20, 21, 22, 23, 24, 25}) {
        view->setColumnHidden(column, true);
    }
    QHeaderView* header = view->horizontalHeader();
    for (const auto& move : SALE_LINES_HEADER_MOVES) {
        header->moveSection(move.first, move.second);
    }
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    header->setStretchLastSection(true);
    header->setSectionsMovable(true);
    view->setAlternatingRowColors(true);
    if (!selectModel(detailsModel)) {
        warnReadFailed();
    }
    view->resizeColumnsToContents();
}

// Only database type 2 is counted. With 999 sales the list is sorted by ID at once and the check
// box hidden; with 1000 it stays unsorted and the check box is offered.
void SalesManagement::setUpSorting()
{
    bool offerSorting = false;
    if (CAppContext::instance()->databaseType == 2) {
        const qlonglong count = SalesStore::countSales();
        // A negative count means the read failed. It lies below the limit, so after the warning
        // the page goes on with sorting enabled.
        if (count < 0) {
            warnReadFailed();
        }
        offerSorting = count >= SORTING_LIMIT;
    }
    QTableView* view = ui->tableViewSales;
    if (offerSorting) {
        ui->checkEnableSorting->show();
        ui->checkEnableSorting->setChecked(false);
        // Needed besides the line above: setChecked(false) on a box that is already clear emits no
        // toggled signal, so the handler would not run.
        view->setSortingEnabled(false);
    } else {
        ui->checkEnableSorting->hide();
        // Sets the indicator to the ID first, because enabling sorting sorts by whatever column
        // the indicator names.
        view->sortByColumn(0, Qt::AscendingOrder);
        view->setSortingEnabled(true);
    }
}

// Leaves it to the caller whether the user hears of a failure: on_buttonDelete_clicked() ignores
// the result for the lines table, the other calls go on to warnReadFailed().
bool SalesManagement::selectModel(QSqlTableModel* model)
{
    if (model->select()) {
        return true;
    }
    qCDebug(corvaloReports).noquote() << "sales list not read:" << model->lastError().text();
    return false;
}

void SalesManagement::warnReadFailed()
{
    if (building) {
        readFailed = true;
        return;
    }
    QMessageBox::warning(this, tr("Sales Management"),
                         tr("The sales could not be read from the database. Please check the sales database "
                            "connection."));
}

// Sorting makes view rows and model rows differ: the top row of the view may be row 40 of
// salesModel. Callers must use the result for salesModel->record(), never the view row itself. An
// index of another model, such as one from the lines table, is turned away because mapToSource()
// accepts only the proxy's own indexes.
int SalesManagement::sourceRow(const QModelIndex& viewIndex) const
{
    if (!viewIndex.isValid() || viewIndex.model() != salesProxy) {
        return -1;
    }
    const QModelIndex source = salesProxy->mapToSource(viewIndex);
    return source.isValid() ? source.row() : -1;
}

// ---- Search

SalesSearchTerms SalesManagement::searchTerms() const
{
    // Copies the controls as they stand. Index 0 of both combo boxes is NONE, and the dates are
    // filled in even when unticked, so byDate and byDueDate must be looked at before them.
    SalesSearchTerms terms;
    terms.saleType = ui->comboFilter->currentIndex();
    terms.paymentStatus = ui->comboInvoiceStatus->currentIndex();
    terms.saleNumber = ui->editSalesID->text();
    terms.byDate = ui->checkBoxEnableDate->isChecked();
    terms.date = ui->dateEdit->date();
    terms.customer = ui->lineEditCustomerName->text();
    terms.byDueDate = ui->checkDueDate->isChecked();
    terms.dueDate = ui->dateEditDueDate->date();
    terms.reference = ui->line_reference_number->text();
    terms.notes = ui->line_notes->text();
    return terms;
}

// Also run by Enter in the four text fields, by the constructor for an opening type filter, and
// after a return from the sales screen.
void SalesManagement::on_buttonSearch_clicked()
{
    // setFilter() returns nothing, so the select() after it is what tells whether the read worked.
    // The driver comes from the model's own connection, the one the filter will run on.
    salesModel->setFilter(SalesSearch::filter(searchTerms(), salesModel->database().driver()));
    if (!selectModel(salesModel)) {
        warnReadFailed();
    }
    ui->tableViewSales->resizeColumnsToContents();
    ui->tableViewSales->show();
}

void SalesManagement::on_editSalesID_returnPressed()
{
    on_buttonSearch_clicked();
}

void SalesManagement::on_lineEditCustomerName_returnPressed()
{
    on_buttonSearch_clicked();
}

void SalesManagement::on_line_reference_number_returnPressed()
{
    on_buttonSearch_clicked();
}

void SalesManagement::on_line_notes_returnPressed()
{
    on_buttonSearch_clicked();
}

void SalesManagement::on_buttonShowAll_clicked()
{
    ui->editSalesID->clear();
    ui->dateEdit->clear();
    // Goes past searchTerms(): an empty filter lists the whole table whatever the search controls
    // hold.
    salesModel->setFilter(QString());
    if (!selectModel(salesModel)) {
        warnReadFailed();
    }
    ui->tableViewSales->resizeColumnsToContents();
}

// ---- Rows

void SalesManagement::showLinesOf(qlonglong saleId)
{
    // The id goes in as a number and so needs no quoting.
    detailsModel->setFilter(QStringLiteral("TRANSACTION_ID = %1").arg(saleId));
    if (!selectModel(detailsModel)) {
        warnReadFailed();
    }
    ui->tableViewDetails->show();
    ui->tableViewDetails->resizeColumnsToContents();
}

// Leaves behind what later commands need: chosenSaleId for on_buttonEdit_clicked() and the host
// dialog, isInvoice for the restart of the sales screen. A click that maps to no row changes
// nothing, so the earlier choice stays.
void SalesManagement::OnItemSelected(QModelIndex index)
{
    const int row = sourceRow(index);
    if (row < 0) {
        return;
    }
    const QSqlRecord record = salesModel->record(row);
    const qlonglong id = record.value(SalesSqlTableModel::ID).toLongLong();
    chosenSaleId = QString::number(id);
    // The record holds the model's edit role: the sale type as its word.
    isInvoice = record.value(SalesSqlTableModel::INVOICE_MODE).toString() != SalesSqlTableModel::tr("RECEIPT");
    // Any word other than the translated RECEIPT counts as an invoice, so both sides of the
    // comparison must come from the same translation context, that of SalesSqlTableModel.
    qCDebug(corvaloReports).noquote() << QStringLiteral("Transaction ID = ") + chosenSaleId;
    showLinesOf(id);

    ErrorDialog tip(QStringLiteral("err_msg_12"), tr("Sale Details"),
                    tr("<p>The items of the selected sale are listed on the <b>Sales Details</b> tab. A double click on "
                       "a sale takes you there directly.</p><p>A right click on a table offers <b>HIDE or SHOW "
                       "COLUMNS</b>.</p><p>Pressing Enter in a search field is the same as pressing <b>Search</b>.</p>"),
                    salesMainWindow(), false, true);
    // Modal: the two buttons below are enabled only after the tip has returned.
    tip.exec();

    ui->buttonDelete->setEnabled(true);
    ui->buttonEdit->setEnabled(true);
}

void SalesManagement::OnRowDoubleClicked(QModelIndex index)
{
    const int row = sourceRow(index);
    if (row < 0) {
        return;
    }
    // Shows the lines but leaves chosenSaleId alone; storing the choice is the work of
    // OnItemSelected().
    showLinesOf(salesModel->record(row).value(SalesSqlTableModel::ID).toLongLong());
    // Tab 1 holds the lines. printTable() counts on the same order, with the sales on tab 0.
    ui->tabWidget->setCurrentIndex(1);
}

// ---- Commands

void SalesManagement::on_buttonDelete_clicked()
{
    // The selected rows decide here, not chosenSaleId, so several sales can go in one run.
    const QModelIndexList rows = ui->tableViewSales->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        QMessageBox::information(this, tr("Delete Sale"), tr("Please select row from sales table, and then press delete."));
        return;
    }
    if (QMessageBox::question(this, tr("Delete Sale"),
                              tr("Do you really want to delete [%1] selected sales and associated details?")
                                  .arg(rows.size()),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton)
        != QMessageBox::Yes) {
        return;
    }
    // Ids are collected before anything is read again, since the indexes in rows do not outlive a
    // new select().
    QList<qlonglong> ids;
    for (const QModelIndex& index : rows) {
        const int row = sourceRow(index);
        if (row >= 0) {
            ids << salesModel->record(row).value(SalesSqlTableModel::ID).toLongLong();
        }
    }
    // A sale holding an approved card charge is not deleted: the cashier
    // learns what was charged.
    bool readOk = true;
    const QList<SalesStore::ChargedSale> charged = SalesStore::chargedSales(ids, &readOk);
    // An empty list alone would not do as an answer: it can mean no charges or a failed read, and
    // only readOk tells them apart.
    if (!readOk) {
        QMessageBox::warning(this, tr("Delete Sale"), tr("The selected sales could not be read. Nothing was deleted."));
        return;
    }
    if (!charged.isEmpty()) {
        QStringList lines;
        for (const SalesStore::ChargedSale& charge : charged) {
            // Amount and transaction go in through one arg() call, which fills %2 and %3 in a
            // single pass, so a percent sequence inside either text is not taken for a
            // placeholder.
            lines << tr("Sale %1: %2, transaction %3")
                         .arg(charge.saleId)
                         .arg(CAppContext::instance()->locale->toString(charge.amount, 'f', 2), charge.transaction);
            ids.removeAll(charge.saleId);
        }
        QMessageBox::warning(this, tr("Delete Sale"),
                             tr("These sales hold approved card charges and are not deleted:\n%1")
                                 .arg(lines.join(QLatin1Char('\n'))));
        // With nothing but charged sales selected, the work ends here and the lists stay as they
        // are.
        if (ids.isEmpty()) {
            return;
        }
    }
    // Open sales may still be rung up at a till: they go only when confirmed again.
    QList<qlonglong> open = SalesStore::openSales(ids, &readOk);
    if (!readOk) {
        QMessageBox::warning(this, tr("Delete Sale"), tr("The selected sales could not be read. Nothing was deleted."));
        return;
    }
    if (!open.isEmpty()) {
        QStringList numbers;
        for (const qlonglong id : open) {
            numbers << QString::number(id);
        }
        // No is the default button and spares only the open sales. Say 5, 6 and 7 are selected, 5
        // is charged and 6 open: ids is then [6, 7] and open [6]. After No, ids is [7] and open is
        // empty, and sale 7 is still deleted.
        if (QMessageBox::question(this, tr("Delete Sale"),
                                  tr("Sales %1 are OPEN: a terminal may still be ringing them up, and its sale would "
                                     "be lost. Do you want to delete the OPEN sales as well?")
                                      .arg(numbers.join(QStringLiteral(", "))),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            != QMessageBox::Yes) {
            for (const qlonglong id : open) {
                ids.removeAll(id);
            }
            // open goes on to deleteSales() and must name only open sales the user agreed to lose.
            open.clear();
        }
    }
    bool openChanged = false;
    bool chargedMeanwhile = false;
    // An ids list emptied by the answer above counts as success without a call. Otherwise the two
    // flags report what changed at the tills while the questions were on screen.
    const bool deleted = ids.isEmpty() || SalesStore::deleteSales(ids, open, &openChanged, &chargedMeanwhile);

    // Read again even when nothing was deleted, because a terminal may have changed the sales
    // meanwhile.
    if (!selectModel(salesModel)) {
        warnReadFailed();
    }
    detailsModel->setFilter(QStringLiteral("ID = -1"));
    selectModel(detailsModel);
    ui->tableViewSales->resizeColumnsToContents();
    ui->tableViewDetails->resizeColumnsToContents();
    // The chosen sale may be gone now; cleared, the id can neither be reopened nor reach a host.
    chosenSaleId.clear();

    // The two special causes come first; the general message is left for a failure that set
    // neither flag.
    if (openChanged) {
        QMessageBox::warning(this, tr("Delete Sale"),
                             tr("An OPEN sale was saved or deleted on a terminal meanwhile. Nothing was deleted."));
    } else if (chargedMeanwhile) {
        QMessageBox::warning(this, tr("Delete Sale"),
                             tr("A selected sale holds an approved card charge. Nothing was deleted."));
    } else if (!deleted) {
        QMessageBox::warning(this, tr("Delete Sale"), tr("The selected sales could not be deleted. Nothing was deleted."));
    }
}

void SalesManagement::on_buttonEdit_clicked()
{
    if (chosenSaleId.isEmpty()) {
        QMessageBox::information(this, tr("Open Sale"), tr("No row is selected. Please select a row first."));
        return;
    }
    MainWindow* window = CAppContext::instance()->mainWindow;
    if (!window) {
        return;
    }
    // The search is noted down before the sales screen starts and put back afterwards, so the user
    // returns to the same list.
    const QString saleNumber = ui->editSalesID->text();
    const QString customer = ui->lineEditCustomerName->text();
    const int saleType = ui->comboFilter->currentIndex();
    const QDate date = ui->dateEdit->date();
    const QDate dueDate = ui->dateEditDueDate->date();
    const int status = ui->comboInvoiceStatus->currentIndex();
    const bool byDate = ui->checkBoxEnableDate->isChecked();
    const bool byDueDate = ui->checkDueDate->isChecked();

    // The page may be destroyed while launchPos() runs. The QPointer turns null then, and no
    // member may be touched after that.
    QPointer<SalesManagement> self(this);
    // The sale and its kind have to be handed over before launchPos() starts the screen.
    window->setPosRestartState(chosenSaleId, isInvoice);
    window->launchPos();
    if (!self) {
        return;
    }

    ui->checkBoxEnableDate->setChecked(byDate);
    ui->checkDueDate->setChecked(byDueDate);
    ui->editSalesID->setText(saleNumber);
    ui->lineEditCustomerName->setText(customer);
    ui->comboFilter->setCurrentIndex(saleType);
    ui->dateEdit->setDate(date);
    ui->dateEditDueDate->setDate(dueDate);
    // Has to follow comboFilter: switching that to receipts resets this box to NONE through its
    // handler and would wipe out a status restored earlier.
    ui->comboInvoiceStatus->setCurrentIndex(status);
    // Reads the list again, so changes made on the sales screen show up.
    on_buttonSearch_clicked();
}

void SalesManagement::on_pushSelect_clicked()
{
    // Takes the current row rather than the last click, so a row reached by keyboard counts too.
    // Without a row the dialog stays open.
    const int row = sourceRow(ui->tableViewSales->currentIndex());
    if (row < 0) {
        return;
    }
    chosenSaleId = QString::number(salesModel->record(row).value(SalesSqlTableModel::ID).toLongLong());
    // The parent is the host dialog; it reads selectedSaleId() after closing, so the id is stored
    // first.
    if (parentWidget()) {
        parentWidget()->close();
    }
}

void SalesManagement::on_pushClose_clicked()
{
    // Drops a sale clicked earlier, so that the host sees no choice.
    chosenSaleId.clear();
    if (parentWidget()) {
        parentWidget()->close();
    }
}

void SalesManagement::on_pushExport_clicked()
{
    CAppContext* context = CAppContext::instance();
    // Both tables are exported whichever tab is open; the second holds just the lines of the sale
    // shown last.
    context->exportTableToCsv(QStringLiteral("Sales"), ui->tableViewSales, this);
    context->exportTableToCsv(QStringLiteral("Sales_Details"), ui->tableViewDetails, this);
}

void SalesManagement::printTable(bool toPdf)
{
    // Prints the tab in front, in contrast to the export, which takes both.
    QTableView* view = ui->tabWidget->currentIndex() == 0 ? ui->tableViewSales : ui->tableViewDetails;
    ReportPrinter printer(this);
    printer.printTable(tr("SALES REPORT"), view, true, toPdf, QString(), QString());
}

void SalesManagement::on_pushPrint_clicked()
{
    printTable(false);
}

void SalesManagement::on_pushSaveAsPDF_clicked()
{
    printTable(true);
}

void SalesManagement::on_push_sales_report_clicked()
{
    if (!CAppContext::instance()->hasPermission(8)) {
        QMessageBox::information(this, QStringLiteral("Module Permission"),
                                 QStringLiteral("You are not allowed to access this function. Please contact "
                                                "ADMINISTRATOR user of Corvalo and request desired permissions."),
                                 QMessageBox::Ok);
        return;
    }
    ReportGenerator generator(this);
    generator.financialReportForPeriod(true);
}

void SalesManagement::on_comboFilter_currentIndexChanged(int index)
{
    // Choosing receipts sets the payment status back to NONE, and that change in turn repaints the
    // status box.
    if (index == 1) {
        ui->comboInvoiceStatus->setCurrentIndex(0);
    }
}

void SalesManagement::on_comboInvoiceStatus_currentIndexChanged(int index)
{
    // In the order of the entries in comboInvoiceStatus: NONE, NOT PAID, PARTIALLY PAID, PAID. A
    // new entry needs a style here and a wider range below.
    static const char* const styles[] = {
        "QComboBox { background-color: white; color:black }",
        "QComboBox { background-color: red; color:white }",
        "QComboBox { background-color: rgb(97,173,226); color:white }",
        "QComboBox { background-color: green; color:white }",
    };
    // A combo box without a current entry reports -1, which must not index the array.
    if (index >= 0 && index <= 3) {
        ui->comboInvoiceStatus->setStyleSheet(QLatin1String(styles[index]));
    }
}

// The index handler above does the work. The body has to exist as long as the slot is declared,
// since the moc code refers to it.
void SalesManagement::on_comboInvoiceStatus_currentTextChanged(QString) {}

void SalesManagement::on_checkBoxEnableDate_toggled(bool checked)
{
    ui->dateEdit->setEnabled(checked);
}

void SalesManagement::on_checkDueDate_toggled(bool checked)
{
    ui->dateEditDueDate->setEnabled(checked);
}

void SalesManagement::on_checkEnableSorting_toggled(bool checked)
{
    if (checked) {
        // Marks the ID column first, so enabling does not sort by a leftover indicator. Switching
        // off only stops sorting by header click; the rows keep their last order.
        ui->tableViewSales->sortByColumn(0, Qt::AscendingOrder);
    }
    ui->tableViewSales->setSortingEnabled(checked);
}

void SalesManagement::on_group_search_toggled(bool checked)
{
    ui->frame_search->setVisible(checked);
}

// ---- Columns

void SalesManagement::ShowContextMenuOnSalesTable(QPoint pos)
{
    // The column list is kept in the application context and handed over by address. The flag only
    // notes that the destructor has a file to write.
    if (ColumnConfigFile::runMenu(ui->tableViewSales, pos, &CAppContext::instance()->salesTableColumns,
                                  salesMainWindow())) {
        salesColumnsChanged = true;
        applyColumnVisibility();
    }
}

void SalesManagement::ShowContextMenuOnSalesDetailsTable(QPoint pos)
{
    if (ColumnConfigFile::runMenu(ui->tableViewDetails, pos, &CAppContext::instance()->saleItemsTableColumns,
                                  salesMainWindow())) {
        detailsColumnsChanged = true;
        applyColumnVisibility();
    }
}

// Brings both views in line with the lists in the context, whichever menu was used.
void SalesManagement::applyColumnVisibility()
{
    CAppContext* context = CAppContext::instance();
    ColumnConfigFile::apply(ui->tableViewSales, context->salesTableColumns);
    ColumnConfigFile::apply(ui->tableViewDetails, context->saleItemsTableColumns);
}

// Any other name is passed over without a message.
void SalesManagement::loadColumnConfig(const QString& name)
{
    if (name == QLatin1String("SALES")) {
        ColumnConfigFile::load(ui->tableViewSales, QLatin1String(SALES_COLUMNS_FILE));
    } else if (name == QLatin1String("SALES_DETAILS")) {
        ColumnConfigFile::load(ui->tableViewDetails, QLatin1String(SALE_LINES_COLUMNS_FILE));
    }
}

void SalesManagement::saveColumnConfig(const QString& name)
{
    // Unlike loadColumnConfig(), any name but SALES stands for the lines table here.
    const bool sales = name == QLatin1String("SALES");
    QTableView* view = sales ? ui->tableViewSales : ui->tableViewDetails;
    const QString file = QLatin1String(sales ? SALES_COLUMNS_FILE : SALE_LINES_COLUMNS_FILE);
    // A failure goes only to the debug output: the caller is the destructor, where the page is
    // already on its way out.
    if (!ColumnConfigFile::save(view, file)) {
        qCDebug(corvaloReports).noquote() << "column file not written:" << ColumnConfigFile::path(file);
    }
}
