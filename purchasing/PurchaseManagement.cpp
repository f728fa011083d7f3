/*
 * Connects the search fields, the order table and the order dialog. A search turns the fields into
 * a filter, which is kept and run again after an order is added, edited or deleted. Rows travel
 * from PurchaseModel through a sorting proxy to the view, so a view row must be mapped back before
 * the model is asked for it. Editing and deleting work on stored values, not on the words and
 * formatted amounts shown in the table.
 */
#include "PurchaseManagement.h"
#include "ui_PurchaseManagement.h"

#include "AddEditPurchaseOrder.h"
#include "CAppContext.h"
#include "CheckedQueryModel.h"
#include "MainWindow.h"
#include "PurchaseModel.h"
#include "ReportPrinter.h"
#include "SortingProxyModel.h"

#include <QAbstractItemView>
#include <QBrush>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScroller>
#include <QSettings>
#include <QSqlRecord>
#include <QStringList>
#include <QTableView>

namespace {

// The position is the row of the status combo: 0 for NONE, then status codes 0 to 4 shifted up by
// one. The payment combo picks from the same table through its own mapping.
const char* const purchaseComboStyles[] = {
    "QComboBox { background-color: white; color:black }",
    "QComboBox { background-color: red; color:white }",
    "QComboBox { background-color: blue; color:white }",
    "QComboBox { background-color: rgb(97,173,226); color:white }",
    "QComboBox { background-color: green; color:white }",
    "QComboBox { background-color: black; color:white }",
};

// An invalid colour leaves the row in the combo's default colours, as for NONE.
void addPurchaseItem(QComboBox* combo, const QString& text, const QColor& background)
{
    combo->addItem(text);
    if (background.isValid()) {
        const int row = combo->count() - 1;
        combo->setItemData(row, QBrush(background), Qt::BackgroundRole);
        combo->setItemData(row, QBrush(Qt::white), Qt::ForegroundRole);
    }
}

QWidget* purchaseDialogParent(QWidget* fallback)
{
    MainWindow* window = CAppContext::instance()->mainWindow;
    return window ? static_cast<QWidget*>(window) : fallback;
}

}

PurchaseManagement::PurchaseManagement(QWidget* parent)
    : QScrollArea(parent)
    , ui(new Ui::PurchaseManagement)
{
    ui->setupUi(this);
    QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);
    QScroller::grabGesture(ui->tableViewItems->viewport(), QScroller::LeftMouseButtonGesture);

    model = new PurchaseModel(this);
    proxy = new SortingProxyModel(this);
    proxy->setDynamicSortFilter(true);
    // The model returns plain numbers for the ID and money columns under this role, so 9 sorts
    // before 10 and amounts do not sort as text.
    proxy->setSortRole(Qt::EditRole);
    proxy->setSourceModel(model);
    ui->tableViewItems->setModel(proxy);
    // The first load must come before the column setup below, since the model accepts header
    // titles only for columns it already has.
    PurchaseList::load(model, currentFilter);
    StaleLists::refreshOnUse(ui->tableViewItems, model);
    // These columns hold the tax switch and the shipping fields. They are hidden, not dropped,
    // because the edit dialog gets the whole record.
    for (int column = 10; column <= 15; ++column) {
        ui->tableViewItems->hideColumn(column);
    }
    const QString taxName = appSettings()->value(QStringLiteral("SALES_TAX_NAME"), QStringLiteral("Tax")).toString();
    // Titles follow the query's columns 0 to 9, so their order must match the SELECT.
    const QStringList titles = {tr("ID"),         tr("Vendor"),    tr("PO Status"), tr("Sent Date"),
                                tr("Delivery Date"), tr("Last Modified Time"), tr("Sub Total"), tr("%1").arg(taxName),
                                tr("Total"),      tr("Notes")};
    for (int column = 0; column < titles.size(); ++column) {
        model->setHeaderData(column, Qt::Horizontal, titles.at(column));
    }
    model->setHeaderData(16, Qt::Horizontal, tr("Payment Status"));
    model->setHeaderData(17, Qt::Horizontal, tr("Paid Amount"));

    QTableView* view = ui->tableViewItems;
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setAlternatingRowColors(true);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    QHeaderView* header = view->horizontalHeader();
    header->setSortIndicatorShown(true);
    header->setCascadingSectionResizes(true);
    header->setStretchLastSection(true);
    header->setSectionsMovable(true);
    // Moving sections changes only the visual order; the column numbers used elsewhere stay valid.
    // Payment Status lands right after the ID. Paid Amount then goes to visual position 9, which
    // is between the tax (column 7) and Total (column 8), so the two moves depend on their order.
    header->moveSection(header->visualIndex(16), 1);
    header->moveSection(header->visualIndex(17), 9);

    connect(view, &QTableView::doubleClicked, this, &PurchaseManagement::OnRowDoubleClicked);
    // The view gets a new selection model with setModel, so this connection has to come after it.
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &PurchaseManagement::OnItemSeleted);

    on_buttonShowAll_clicked();

    CAppContext* context = CAppContext::instance();
    for (QDateEdit* date : {ui->dateDelivery, ui->dateSent}) {
        date->setDate(QDate::currentDate());
        date->setDisplayFormat(context->dateFormat());
    }
    // Row order carries meaning: a search takes the status code as row minus one, so new entries
    // must follow the codes in PurchaseModel.
    addPurchaseItem(ui->comboStatus, tr("NONE"), QColor());
    addPurchaseItem(ui->comboStatus, tr("DRAFT"), QColor(Qt::red));
    addPurchaseItem(ui->comboStatus, tr("SENT"), QColor(Qt::blue));
    addPurchaseItem(ui->comboStatus, tr("PARTIALLY RECEIVED"), QColor(97, 173, 226));
    addPurchaseItem(ui->comboStatus, tr("RECEIVED"), QColor(Qt::green));
    addPurchaseItem(ui->comboStatus, tr("CLOSED"), QColor(Qt::black));
    addPurchaseItem(ui->combo_payment_status, tr("NONE"), QColor());
    addPurchaseItem(ui->combo_payment_status, tr("NOT PAID"), QColor(Qt::red));
    addPurchaseItem(ui->combo_payment_status, tr("PARTIALLY PAID"), QColor(97, 173, 226));
    addPurchaseItem(ui->combo_payment_status, tr("PAID"), QColor(Qt::green));
    ui->comboStatus->setCurrentIndex(0);
    ui->combo_payment_status->setCurrentIndex(0);
    // Row 0 is already current once the first item is in, so setCurrentIndex(0) sends no signal
    // and the styles are applied by hand.
    on_comboStatus_currentIndexChanged(0);
    on_combo_payment_status_currentIndexChanged(0);

    // Orders are counted only for database type 2; other types use 0 and keep sorting on.
    const qlonglong orders = context->databaseType == 2 ? PurchaseList::count() : 0;
    // From 1000 orders on, sorting starts switched off and the check box lets the user turn it on.
    // A failed count of -1 takes the other branch.
    if (orders > 999) {
        ui->checkEnableSorting->show();
        ui->checkEnableSorting->setChecked(false);
        view->setSortingEnabled(false);
    } else {
        ui->checkEnableSorting->hide();
        view->sortByColumn(0, Qt::AscendingOrder);
        view->setSortingEnabled(true);
    }
    ui->labelStatus->setStyleSheet(QStringLiteral("QLabel { color: black; background-color: #F0E68C; font-size: 20px; }"));
    ui->editName->setFocus();
}

PurchaseManagement::~PurchaseManagement()
{
    delete ui;
}

// Keeps the filter of the last search, even if the search fields have been edited since.
void PurchaseManagement::reload()
{
    PurchaseList::load(model, currentFilter);
    ui->tableViewItems->show();
    ui->tableViewItems->resizeColumnsToContents();
}

void PurchaseManagement::OnItemSeleted()
{
    ui->buttonEdit->setEnabled(true);
    ui->buttonDelete->setEnabled(true);
}

void PurchaseManagement::on_buttonSearch_clicked()
{
    PurchaseList::Filter filter;
    filter.vendor = ui->editName->text();
    if (ui->comboStatus->currentText() != tr("NONE")) {
        // PARTIALLY RECEIVED is row 3 and gives status 2. With NONE the filter keeps its default
        // of -1.
        filter.status = ui->comboStatus->currentIndex() - 1;
    }
    if (ui->combo_payment_status->currentText() != tr("NONE")) {
        filter.paymentStatus = ui->combo_payment_status->currentIndex() - 1;
    }
    // An unchecked box leaves the date invalid, which adds no condition.
    if (ui->checkDelivery->isChecked()) {
        filter.delivery = ui->dateDelivery->date();
    }
    if (ui->checkSent->isChecked()) {
        filter.sent = ui->dateSent->date();
    }
    currentFilter = filter;
    reload();
}

void PurchaseManagement::on_buttonShowAll_clicked()
{
    currentFilter = PurchaseList::Filter();
    reload();
}

void PurchaseManagement::on_buttonAddNew_clicked()
{
    {
        // A null record opens the dialog without an existing order. The inner block destroys the
        // dialog before the list is read again.
        AddEditPurchaseOrder dialog(purchaseDialogParent(this), nullptr);
        dialog.setModal(true);
        dialog.exec();
    }
    reload();
}

void PurchaseManagement::on_buttonEdit_clicked()
{
    // Once the table is sorted, view rows and model rows differ, so the row is mapped to the
    // source first.
    const QModelIndex index = proxy->mapToSource(ui->tableViewItems->currentIndex());
    if (index.isValid()) {
        // This copy lives longer than the dialog that points to it, and it holds the stored codes
        // and amounts.
        QSqlRecord record = model->storedRecord(index.row());
        {
            AddEditPurchaseOrder dialog(purchaseDialogParent(this), &record);
            dialog.setModal(true);
            dialog.exec();
        }
        // The list is read again however the dialog was closed.
        PurchaseList::load(model, currentFilter);
    }
    ui->tableViewItems->show();
    ui->tableViewItems->resizeColumnsToContents();
}

void PurchaseManagement::on_buttonDelete_clicked()
{
    const QModelIndexList rows = ui->tableViewItems->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        ui->tableViewItems->show();
        ui->tableViewItems->resizeColumnsToContents();
        return;
    }
    if (QMessageBox::question(this, tr("Delete Purchase Orders"),
                              tr("Do you really want to delete %1 selected purchase order(s)?").arg(rows.size()),
                              QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes) {
        return;
    }
    // Each order is deleted only as the list shows it.
    QList<QPair<qlonglong, PurchaseOrderState>> listed;
    for (const QModelIndex& row : rows) {
        // Stored values are needed here: the table's status cell gives a word such as SENT, which
        // toInt would turn into 0.
        const QSqlRecord stored = model->storedRecord(proxy->mapToSource(row).row());
        PurchaseOrderState state;
        state.status = stored.value(2).toInt();
        // The stamp is passed on as stored, not in the display format, because it is compared with
        // the database.
        state.stamp = stored.value(5);
        listed << qMakePair(stored.value(0).toLongLong(), state);
    }
    const PurchaseList::Removal removal = PurchaseList::remove(listed);
    // The list is read again before the warnings, so the table behind them already shows what is
    // left.
    reload();
    // Ids 3 and 8 become "3, 8".
    const auto numbers = [](const QList<qlonglong>& ids) {
        QStringList texts;
        for (qlonglong id : ids) {
            texts << QString::number(id);
        }
        return texts.join(QStringLiteral(", "));
    };
    QStringList problems;
    if (!removal.changed.isEmpty()) {
        problems << tr("These purchase orders were changed, closed or removed on another terminal and were not "
                       "deleted: %1.")
                        .arg(numbers(removal.changed));
    }
    if (!removal.failed.isEmpty()) {
        problems << tr("These purchase orders could not be deleted: %1.").arg(numbers(removal.failed));
    }
    if (!problems.isEmpty()) {
        QMessageBox::warning(this, tr("Delete Purchase Orders"), problems.join(QLatin1Char('\n')));
    }
}

void PurchaseManagement::OnRowDoubleClicked(QModelIndex)
{
    // A double click also makes its row the current one, which is the row the edit slot opens.
    on_buttonEdit_clicked();
}

void PurchaseManagement::on_pushExport_clicked()
{
    CAppContext::instance()->exportTableToCsv(QStringLiteral("Purchase_Orders"), ui->tableViewItems, this);
}

void PurchaseManagement::on_checkDelivery_toggled(bool checked)
{
    ui->dateDelivery->setEnabled(checked);
}

void PurchaseManagement::on_checkSent_toggled(bool checked)
{
    ui->dateSent->setEnabled(checked);
}

void PurchaseManagement::on_pushSaveAsPDF_clicked()
{
    ReportPrinter printer(this);
    // The fourth argument is the one difference from printing: true here, false there.
    printer.printTable(tr("PURCHASE ORDERS REPORT"), ui->tableViewItems, true, true, QString(), QString());
}

void PurchaseManagement::on_pushPrint_clicked()
{
    ReportPrinter printer(this);
    printer.printTable(tr("PURCHASE ORDERS REPORT"), ui->tableViewItems, true, false, QString(), QString());
}

void PurchaseManagement::on_checkEnableSorting_toggled(bool checked)
{
    if (checked) {
        // Enabling sorting sorts at once by the header's indicator, so the indicator is put on the
        // ID first.
        ui->tableViewItems->sortByColumn(0, Qt::AscendingOrder);
        ui->tableViewItems->setSortingEnabled(true);
    } else {
        ui->tableViewItems->setSortingEnabled(false);
    }
}

void PurchaseManagement::on_group_search_toggled(bool arg1)
{
    ui->frame_search->setVisible(arg1);
}

void PurchaseManagement::on_comboStatus_currentIndexChanged(int index)
{
    // The index is -1 when nothing is selected; the check keeps it out of the style table.
    if (index >= 0 && index < 6) {
        ui->comboStatus->setStyleSheet(QString::fromLatin1(purchaseComboStyles[index]));
    }
}

void PurchaseManagement::on_combo_payment_status_currentIndexChanged(int index)
{
    // The payment combo skips the plain blue style: PARTIALLY PAID (row 2) uses style 3 and PAID
    // (row 3) uses style 4.
    static const int styles[] = {0, 1, 3, 4};
    if (index >= 0 && index < 4) {
        ui->combo_payment_status->setStyleSheet(QString::fromLatin1(purchaseComboStyles[styles[index]]));
    }
}

void PurchaseManagement::on_editName_returnPressed()
{
    on_buttonSearch_clicked();
}
