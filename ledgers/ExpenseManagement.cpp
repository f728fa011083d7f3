/*
 * Shows the expenses page and passes its work on: filters go to the table model, new and changed
 * expenses to a modal dialog, deletions to ExpenseStore. The table sees the model through a
 * sorting proxy, so a row taken from the view has to be mapped back to the source before its
 * record is read. Searching and showing all both set the model's conditions and then call
 * reload(); adding, editing and deleting call reload() alone, which keeps the filter in force.
 */
#include "ExpenseManagement.h"
#include "ui_ExpenseManagement.h"

#include "AddEditExpenseDialog.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "ExpenseStore.h"
#include "MainWindow.h"
#include "MySqlTableModel.h"
#include "ReportPrinter.h"
#include "SortingProxyModel.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QModelIndexList>
#include <QPushButton>
#include <QScroller>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QTableView>
#include <QVariant>

namespace {

// Gives the dialogs the main window as parent, or the page itself while the context holds no main
// window.
QWidget* expensesMainWindow(QWidget* fallback)
{
    MainWindow* window = CAppContext::instance()->mainWindow;
    return window ? static_cast<QWidget*>(window) : fallback;
}

}

ExpenseManagement::ExpenseManagement(QWidget* parent)
    : QScrollArea(parent)
    , ui(new Ui::ExpenseManagement)
{
    ui->setupUi(this);
    // Dragging with the left button scrolls both the page and the table; each viewport needs its
    // own grab.
    QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);
    QScroller::grabGesture(ui->tableViewExpenses->viewport(), QScroller::LeftMouseButtonGesture);
    CAppContext* context = CAppContext::instance();
    ui->dateEditExpenseDate->setDate(QDate::currentDate());
    ui->dateEditExpenseDate->setDisplayFormat(context->dateFormat());

    model = new MySqlTableModel(this, *CDBManager::instance()->inventoryDatabase());
    proxy = new SortingProxyModel(this);
    proxy->setDynamicSortFilter(true);
    // The sort key is the edit role instead of the display text.
    proxy->setSortRole(Qt::EditRole);
    proxy->setSourceModel(model);
    QTableView* table = ui->tableViewExpenses;
    table->setModel(proxy);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setAlternatingRowColors(true);
    table->horizontalHeader()->setSortIndicatorShown(true);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setSectionsMovable(true);

    // Connected after setModel(), because that call gives the view a new selection model; a
    // connection made to an earlier one would miss the changes in this table.
    connect(table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &ExpenseManagement::OnExpenseSeleted);
    connect(table, &QTableView::doubleClicked, this, &ExpenseManagement::OnRowDoubleClicked);

    // The first load: empties the conditions and selects, so the columns are there before sorting
    // is set up below.
    on_buttonShowAll_clicked();

    // The count is queried for this database type alone. 1000 expenses bring up the checkbox with
    // sorting off, 999 still sort at once. A failed count is -1 and so also takes the sorting
    // branch.
    if (context->databaseType == 2 && ExpenseStore::count() > 999) {
        ui->checkEnableSorting->show();
        ui->checkEnableSorting->setChecked(false);
        table->setSortingEnabled(false);
    } else {
        ui->checkEnableSorting->hide();
        // Sets the sort column first: setSortingEnabled(true) sorts immediately by whatever
        // section the header indicates.
        table->sortByColumn(1, Qt::AscendingOrder);
        table->setSortingEnabled(true);
    }
    ui->labelStatus->setStyleSheet(
        QStringLiteral("QLabel { color: black; background-color: #F0E68C; font-size: 20px; }"));
    ui->lineEditCategory->setFocus();
}

ExpenseManagement::~ExpenseManagement()
{
    // The ui object is no QObject and has no parent to delete it; the model and proxy are children
    // of the page and go with it.
    delete ui;
}

// The select comes first so that hiding column 0, the expense ID, and fitting the widths work on
// the loaded columns. The ID is hidden but stays in the model, where deletion reads it.
void ExpenseManagement::reload()
{
    model->select();
    ui->tableViewExpenses->setColumnHidden(0, true);
    ui->tableViewExpenses->show();
    ui->tableViewExpenses->resizeColumnsToContents();
}

// Nothing in this class disables the two buttons again, so the edit and delete slots check for
// themselves that a row is there.
void ExpenseManagement::OnExpenseSeleted()
{
    ui->buttonEdit->setEnabled(true);
    ui->buttonDelete->setEnabled(true);
}

void ExpenseManagement::on_buttonSearch_clicked()
{
    // An unticked box gives a null date, the same value that showing all passes for no day.
    const QDate day = ui->checkBoxExpenseDate->isChecked() ? ui->dateEditExpenseDate->date() : QDate();
    model->setConditions(ui->editDescription->text(), ui->lineEditCategory->text(), day);
    reload();
}

void ExpenseManagement::on_buttonShowAll_clicked()
{
    ui->editDescription->clear();
    model->setConditions(QString(), QString(), QDate());
    reload();
}

void ExpenseManagement::on_buttonAddNew_clicked()
{
    {
        AddEditExpenseDialog dialog(expensesMainWindow(this));
        dialog.setModal(true);
        dialog.setWindowIconText(tr("Add New Expense"));
        dialog.exec();
    }
    // Runs whether the dialog was accepted or cancelled, after the inner block has destroyed it.
    reload();
}

void ExpenseManagement::on_buttonEdit_clicked()
{
    // With sorting on, the first row on screen may be, say, the sixth in the model, so the
    // unmapped row number would open another expense. Without a current row the index is invalid
    // and nothing happens.
    const QModelIndex index = proxy->mapToSource(ui->tableViewExpenses->currentIndex());
    if (!index.isValid()) {
        return;
    }
    {
        AddEditExpenseDialog dialog(expensesMainWindow(this));
        dialog.setExpense(model->record(index.row()));
        dialog.setModal(true);
        dialog.exec();
    }
    reload();
}

void ExpenseManagement::OnRowDoubleClicked(QModelIndex)
{
    on_buttonEdit_clicked();
}

// Collects the IDs of the selected rows and hands them over in a single call, so the deletion
// succeeds or fails as a whole. The list is reloaded after success and failure alike, since a
// missing expense means that the rows on screen are out of date.
void ExpenseManagement::on_buttonDelete_clicked()
{
    const QModelIndexList rows = ui->tableViewExpenses->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        return;
    }
    const auto answer =
        QMessageBox::question(this, tr("Delete Expense"),
                              tr("Do you really want to delete %1 selected expense(s)?").arg(rows.size()),
                              QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes) {
        return;
    }
    QList<qlonglong> ids;
    for (const QModelIndex& row : rows) {
        const QModelIndex source = proxy->mapToSource(row);
        // Field 0 of the record is the expense ID, although its column is hidden.
        ids << model->record(source.row()).value(0).toLongLong();
    }
    const ExpenseStore::Write removal = ExpenseStore::remove(ids);
    if (removal == ExpenseStore::Write::Missing) {
        QMessageBox::warning(this, tr("Delete Expense"),
                             tr("A selected expense was removed on another terminal. Nothing was deleted; the list "
                                "now shows the expenses as stored."));
    } else if (removal == ExpenseStore::Write::Failed) {
        QMessageBox::warning(this, tr("Delete Expense"), tr("The selected expenses could not be deleted."));
    }
    reload();
}

void ExpenseManagement::on_checkBoxExpenseDate_toggled(bool checked)
{
    ui->dateEditExpenseDate->setEnabled(checked);
}

void ExpenseManagement::on_pushExport_clicked()
{
    CAppContext::instance()->exportTableToCsv(tr("Expenses"), ui->tableViewExpenses, this);
}

void ExpenseManagement::print(bool toPdf)
{
    ReportPrinter printer(this);
    printer.printTable(tr("EXPENSES REPORT"), ui->tableViewExpenses, false, toPdf, QString(), QString());
}

void ExpenseManagement::on_pushSaveAsPDF_clicked()
{
    print(true);
}

void ExpenseManagement::on_pushPrint_clicked()
{
    print(false);
}

void ExpenseManagement::on_checkEnableSorting_toggled(bool checked)
{
    if (checked) {
        ui->tableViewExpenses->sortByColumn(1, Qt::AscendingOrder);
        ui->tableViewExpenses->setSortingEnabled(true);
    } else {
        // Stops header clicks from sorting; the rows stay in their last order and do not return to
        // the stored one.
        ui->tableViewExpenses->setSortingEnabled(false);
    }
}

void ExpenseManagement::on_group_search_toggled(bool arg1)
{
    ui->frame_search->setVisible(arg1);
}

void ExpenseManagement::on_lineEditCategory_returnPressed()
{
    on_buttonSearch_clicked();
}

void ExpenseManagement::on_editDescription_returnPressed()
{
    on_buttonSearch_clicked();
}
