/*
 * Shows the ledgers of one side in a sortable grid and keeps the query behind it. The constructor
 * builds a base query from the kind and the words; searching adds conditions to it and showing all
 * drops them. The resulting text and its bound values are kept as a pair, so adding, editing or
 * deleting can run them again and the user's filter survives. The view sits on a sorting proxy, so
 * a row number from the grid must be mapped to the source model before a record is read.
 */
#include "LedgerPage.h"
#include "ui_AddEditCustomerLedger.h"
#include "ui_CLedgerManagement.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "CheckedQueryModel.h"
#include "CLedgerModel.h"
#include "DatabaseSupport.h"
#include "ErrorDialog.h"
#include "LedgerDialog.h"
#include "LedgerKind.h"
#include "LedgerStore.h"
#include "MainWindow.h"
#include "ReportPrinter.h"
#include "SortingProxyModel.h"
#include "SqlLike.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScroller>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTableView>
#include <QTimer>
#include <QVariant>

#include <memory>

LedgerPage::LedgerPage(QWidget* parent, const LedgerKind& kind, const Words& words)
    : QScrollArea(parent)
    , ui(new Ui::CLedgerManagement)
    , kind(kind)
    , words(words)
{
    ui->setupUi(this);
    setObjectName(QString::fromLatin1(words.context));
    ui->labelStatus->setText(text(words.heading));
    ui->labelName->setText(text(words.partyNameTitle));
    ui->labelId->setText(text(words.partyIdTitle));
    QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);
    QScroller::grabGesture(ui->tableViewItems->viewport(), QScroller::LeftMouseButtonGesture);

    // Column order matters: deleting reads the ledger ID from column 0, the default sort uses it,
    // and the titles below are set by position. The balance is the stored column, not a fresh sum
    // of the entries. The inner join leaves out a ledger whose party row does not exist.
    baseQuery = QStringLiteral("SELECT cl.ID AS \"Ledger ID\", c.ID AS \"%1\", c.NAME AS \"%2\", cl.ACTIVE AS \"Active\", "
                               "cl.NAME AS \"Ledger Name\", cl.LAST_MODIFIED AS \"Last Modified\", cl.BALANCE AS \"%3\" "
                               "FROM %4 cl INNER JOIN %5 c ON cl.%6 = c.ID")
                    .arg(QString::fromLatin1(words.partyIdTitle), QString::fromLatin1(words.partyAlias),
                         QString::fromLatin1(words.balanceTitle), kind.ledgers(), kind.parties(), kind.party());
    currentQuery = baseQuery;

    model = new CLedgerModel(this);
    proxy = new SortingProxyModel(this);
    proxy->setDynamicSortFilter(true);
    proxy->setSortRole(Qt::EditRole);
    proxy->setSourceModel(model);
    runCurrentQuery();
    ui->tableViewItems->setModel(proxy);
    StaleLists::refreshOnUse(ui->tableViewItems, model);
    const char* titles[] = {"Ledger ID", words.partyIdTitle, words.partyNameTitle, "Active",
                            "Ledger Name", "Last Modified Time", words.balanceTitle};
    for (int c = 0; c < 7; ++c) {
        model->setHeaderData(c, Qt::Horizontal, text(titles[c]), Qt::EditRole);
    }
    QTableView* table = ui->tableViewItems;
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setAlternatingRowColors(true);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    table->horizontalHeader()->setSortIndicatorShown(true);
    table->horizontalHeader()->setCascadingSectionResizes(true);
    table->horizontalHeader()->setStretchLastSection(true);
    connect(table, &QTableView::doubleClicked, this, &LedgerPage::OnRowDoubleClicked);
    // Connected after setModel, because setModel gives the view a new selection model and a
    // connection to the earlier one would be lost.
    connect(table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &LedgerPage::OnItemSeleted);
    on_buttonShowAll_clicked();

    ui->comboStatus->addItem(text("ALL"));
    ui->comboStatus->addItem(text("ACTIVE"));
    ui->comboStatus->addItem(text("INACTIVE"));

    // Ledgers are counted for database type 2 alone; for other types, or when the count fails, the
    // number stays 0 and sorting is on. With 999 ledgers the grid still sorts from the start,
    // while with 1000 the checkbox appears and sorting waits until the user ticks it.
    qlonglong ledgers = 0;
    if (CAppContext::instance()->databaseType == 2) {
        QSqlQuery count(*CDBManager::instance()->inventoryDatabase());
        count.setForwardOnly(true);
        if (count.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(kind.ledgers())) && count.next()) {
            ledgers = count.value(0).toLongLong();
        }
    }
    if (ledgers > 999) {
        ui->checkEnableSorting->show();
        ui->checkEnableSorting->setChecked(false);
        table->setSortingEnabled(false);
    } else {
        ui->checkEnableSorting->hide();
        // The column and direction are set first, since enabling sorting sorts at once by whatever
        // the header's indicator shows.
        table->sortByColumn(0, Qt::AscendingOrder);
        table->setSortingEnabled(true);
    }
    ui->labelStatus->setStyleSheet(QStringLiteral("QLabel { color: black; background-color: #F0E68C; font-size: 20px; }"));
    // The tip runs its own modal loop, so it is started from the event loop after the constructor
    // has returned. With the page as context object, the call is dropped if the page is destroyed
    // within that second.
    QTimer::singleShot(1000, this, &LedgerPage::ShowHelpMessage);
}

LedgerPage::~LedgerPage()
{
    delete ui;
}

QString LedgerPage::text(const char* source) const
{
    return QCoreApplication::translate(words.context, source);
}

// Expects currentQuery and currentValues to match, one value for each question mark in order;
// whoever changes one must set the other before calling.
void LedgerPage::runCurrentQuery()
{
    model->readBound(*CDBManager::instance()->inventoryDatabase(), currentQuery, currentValues);
    ui->tableViewItems->show();
    ui->tableViewItems->resizeColumnsToContents();
}

// Nothing on this page disables the buttons again, so the edit and delete slots check for
// themselves that a row is there.
void LedgerPage::OnItemSeleted()
{
    ui->buttonEdit->setEnabled(true);
    ui->buttonDelete->setEnabled(true);
}

// Each condition with a question mark adds its value in the same step, which keeps the two lists
// in the same order. A name, status ACTIVE and ID 12 give three conditions joined by AND but two
// bound values, the name pattern and then 12. With no condition the base query runs without a
// WHERE.
void LedgerPage::on_buttonSearch_clicked()
{
    QStringList conditions;
    QVariantList values;
    const QString name = ui->edit_customer_name->text();
    if (!name.isEmpty()) {
        conditions << QStringLiteral("c.NAME LIKE ?") + SqlLike::escapeClause();
        values << SqlLike::contains(name);
    }
    // The combo holds translated texts, so the choice is compared with the same translations. ALL
    // adds no condition, and a text that is neither ACTIVE nor ALL counts as inactive.
    const QString status = ui->comboStatus->currentText();
    if (status == text("ACTIVE")) {
        conditions << QStringLiteral("cl.ACTIVE = 1");
    } else if (status != text("ALL")) {
        conditions << QStringLiteral("cl.ACTIVE = 0");
    }
    const QString partyId = ui->line_customer_id->text();
    if (!partyId.isEmpty()) {
        conditions << QStringLiteral("c.ID = ?");
        values << partyId;
    }
    currentQuery = baseQuery;
    if (!conditions.isEmpty()) {
        currentQuery += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    }
    currentValues = values;
    runCurrentQuery();
}

void LedgerPage::on_buttonShowAll_clicked()
{
    currentQuery = baseQuery;
    currentValues.clear();
    runCurrentQuery();
}

void LedgerPage::on_buttonAddNew_clicked()
{
    // The main window is the dialog's parent, but the unique_ptr owns it, so it is destroyed here
    // instead of staying with the window until that closes.
    std::unique_ptr<LedgerDialog> dialog(makeLedgerDialog(CAppContext::instance()->mainWindow, QSqlRecord(), false));
    dialog->setModal(true);
    dialog->ui->groupBox_ledger_entries->hide();
    dialog->exec();
    dialog.reset();
    runCurrentQuery();
}

void LedgerPage::on_buttonEdit_clicked()
{
    // With no current row the mapped index is invalid and no dialog opens.
    const QModelIndex index = proxy->mapToSource(ui->tableViewItems->currentIndex());
    if (index.isValid()) {
        std::unique_ptr<LedgerDialog> dialog(
            makeLedgerDialog(CAppContext::instance()->mainWindow, model->record(index.row()), true));
        dialog->setModal(true);
        dialog->exec();
        dialog.reset();
        runCurrentQuery();
    }
    ui->tableViewItems->show();
    ui->tableViewItems->resizeColumnsToContents();
}

void LedgerPage::OnRowDoubleClicked(const QModelIndex&)
{
    on_buttonEdit_clicked();
}

void LedgerPage::on_buttonDelete_clicked()
{
    const QModelIndexList selected = ui->tableViewItems->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        ui->tableViewItems->show();
        ui->tableViewItems->resizeColumnsToContents();
        return;
    }
    const auto answer =
        QMessageBox::question(this, text(words.deleteTitle),
                              text("Do you really want to delete %1 selected ledger(s)?").arg(selected.size()),
                              QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::Yes) {
        // The IDs are collected before the first delete, so no deletion depends on row positions.
        // Each ledger then has a transaction of its own: if 4, 7 and 9 are selected and 7 fails, 4
        // and 9 are still gone and the warning names 7.
        QList<qlonglong> ids;
        for (const QModelIndex& index : selected) {
            ids << model->record(proxy->mapToSource(index).row()).value(0).toLongLong();
        }
        QStringList failed;
        for (qlonglong id : ids) {
            if (!LedgerStore::deleteLedger(kind, id)) {
                failed << QString::number(id);
            }
        }
        if (!failed.isEmpty()) {
            QMessageBox::warning(this, text(words.deleteTitle),
                                 text("These ledgers could not be deleted: %1.").arg(failed.join(QStringLiteral(", "))));
        }
    }
    // Runs after a No as well, which just reads the list again.
    runCurrentQuery();
}

void LedgerPage::on_pushExport_clicked()
{
    CAppContext::instance()->exportTableToCsv(QString::fromLatin1(words.exportTitle), ui->tableViewItems, this);
}

// Hands over the grid rather than the query; the two buttons differ only in the toPdf flag.
void LedgerPage::print(bool toPdf)
{
    ReportPrinter printer(this);
    printer.printTable(text(words.printTitle), ui->tableViewItems, true, toPdf, QString(), QString());
}

void LedgerPage::on_pushSaveAsPDF_clicked()
{
    print(true);
}

void LedgerPage::on_pushPrint_clicked()
{
    print(false);
}

void LedgerPage::on_checkEnableSorting_toggled(bool checked)
{
    if (checked) {
        ui->tableViewItems->sortByColumn(0, Qt::AscendingOrder);
        ui->tableViewItems->setSortingEnabled(true);
    } else {
        // This stops header clicks from sorting but does not put the rows back in their earlier
        // order.
        ui->tableViewItems->setSortingEnabled(false);
    }
}

void LedgerPage::on_edit_customer_name_returnPressed()
{
    on_buttonSearch_clicked();
}

void LedgerPage::on_line_customer_id_returnPressed()
{
    on_buttonSearch_clicked();
}

void LedgerPage::ShowHelpMessage()
{
    ErrorDialog tip(QString::fromLatin1(words.tipId), text("Active and Inactive Ledgers"), text(words.tipText),
                    CAppContext::instance()->mainWindow, false, true);
    tip.exec();
}
