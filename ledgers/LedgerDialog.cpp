/*
 * Edits one ledger together with its entries, for whichever kind of party the caller describes:
 * `kind` supplies the table and column names, `words` the texts. A negative ledgerId marks a
 * ledger that is not saved yet; the first successful save sets it and turns the dialog into an
 * editing one. Entries flow from a bound query through the details model and a sorting proxy into
 * the table, and are loaded again after an entry dialog or a confirmed deletion. The balance is
 * kept by the store and the entry dialog; this class just displays it.
 */
#include "LedgerDialog.h"
#include "ui_AddEditCustomerLedger.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "CheckedQueryModel.h"
#include "CLedgerDetailsModel.h"
#include "DatabaseSupport.h"
#include "LedgerCells.h"
#include "LedgerEntryDialog.h"
#include "LedgerKind.h"
#include "LedgerStore.h"
#include "MainWindow.h"
#include "ReportPrinter.h"
#include "SortingProxyModel.h"
#include "TextLengthLimit.h"
#include "ColumnLengths.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScroller>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QTableView>
#include <QVariant>

#include <memory>

// In edit mode ledgerRow must hold, by position, the ledger ID, party ID, party name, active flag
// and ledger name in fields 0 to 4 and the balance in field 6. For a new ledger the row is not
// read. The `words` member is set in the initializer list because text() needs its context from
// the first label on.
LedgerDialog::LedgerDialog(QWidget* parent, const QSqlRecord& ledgerRow, bool edit, const LedgerKind& kind,
                           const Words& words)
    : CorvaloDialog(parent)
    , ui(new Ui::AddEditCustomerLedger)
    , editMode(edit)
    , kind(kind)
    , words(words)
    , decimalPlaces(LedgerCells::decimalPlaces())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowTitle(text(words.title));
    ui->label->setText(text(words.partyId));
    ui->label_2->setText(text(words.partyName));
    ui->pushSelectCustomer->setText(text(words.selectParty));
    ui->label_6->setText(text(words.balance));
    ColumnLengths::bind(ui->line_ledger_name, kind.ledgerTable, "NAME");
    QScroller::grabGesture(ui->tableViewItems->viewport(), QScroller::LeftMouseButtonGesture);

    // The order matters: index 0 is read as active when the ledger is saved, and a stored flag of
    // 1 selects it again. Any other flag selects index 1.
    ui->comboBox->addItem(text("ACTIVE"));
    ui->comboBox->addItem(text("INACTIVE"));
    ui->comboBox->setCurrentIndex(0);
    if (editMode) {
        ledgerId = ledgerRow.value(0).toInt();
        ui->label_ledger_id->setText(ledgerRow.value(0).toString());
        ui->label_customer_id->setText(ledgerRow.value(1).toString());
        ui->label_customer_name->setText(ledgerRow.value(2).toString());
        ui->comboBox->setCurrentIndex(ledgerRow.value(3).toInt() == 1 ? 0 : 1);
        TextLengthLimit::setText(ui->line_ledger_name, ledgerRow.value(4).toString());
        showBalance(ledgerRow.value(6).toDouble());
        // The party can be chosen only until the ledger exists.
        ui->pushSelectCustomer->hide();
        ui->pushAddUpdateLedger->setText(text("Update Ledger"));
    } else {
        showBalance(0.0);
    }

    model = new CLedgerDetailsModel(this);
    proxy = new SortingProxyModel(this);
    proxy->setDynamicSortFilter(true);
    proxy->setSortRole(Qt::EditRole);
    proxy->setSourceModel(model);
    // Also runs for a new ledger, whose negative ID is bound like any other: the query gives the
    // model its columns, which are hidden and sized below.
    loadEntries();
    ui->tableViewItems->setModel(proxy);
    // The callback reloads just when the model reports itself stale, so using an up-to-date list
    // costs no query.
    StaleLists::onUse(ui->tableViewItems, model, [this] {
        if (model->isStale()) {
            loadEntries();
        }
    });
    // Columns 0 and 6 carry the ledger ID and the entry's reference. They are hidden from the user
    // but remain in the records, where deletion looks up the reference.
    ui->tableViewItems->setColumnHidden(0, true);
    ui->tableViewItems->setColumnHidden(6, true);
    ui->tableViewItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->tableViewItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->tableViewItems->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ui->tableViewItems->setAlternatingRowColors(true);
    ui->tableViewItems->setTabKeyNavigation(false);
    ui->tableViewItems->horizontalHeader()->setStretchLastSection(true);
    ui->tableViewItems->resizeColumnsToContents();
    connect(ui->tableViewItems, &QTableView::doubleClicked, this, &LedgerDialog::OnRowDoubleClicked);
    // Has to follow setModel(), which replaces the view's selection model.
    connect(ui->tableViewItems->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &LedgerDialog::OnItemSeleted);

    // Counts the entries of all ledgers of this kind, not those of this ledger. For other database
    // types, or when the count fails, the number stays 0 and sorting is switched on without the
    // checkbox.
    qlonglong entries = 0;
    if (CAppContext::instance()->databaseType == 2) {
        QSqlQuery count(*CDBManager::instance()->inventoryDatabase());
        if (count.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(kind.entries())) && count.next()) {
            entries = count.value(0).toLongLong();
        }
    }
    if (entries > 999) {
        ui->checkEnableSorting->show();
        ui->tableViewItems->setSortingEnabled(false);
    } else {
        ui->checkEnableSorting->hide();
        ui->tableViewItems->sortByColumn(0, Qt::AscendingOrder);
        ui->tableViewItems->setSortingEnabled(true);
    }
    resize(900, 550);
}

LedgerDialog::~LedgerDialog()
{
    delete ui;
}

// Translates in the context named by `words` instead of the class's own, which tr() would use, so
// the same English text can read differently for each kind of ledger.
QString LedgerDialog::text(const char* source) const
{
    return QCoreApplication::translate(words.context, source);
}

QWidget* LedgerDialog::messageParent()
{
    MainWindow* window = CAppContext::instance()->mainWindow;
    return window ? static_cast<QWidget*>(window) : this;
}

// The table and column names are put into the text because SQL cannot bind identifiers; the ledger
// ID is bound. The column order is relied on elsewhere: field 1 is the entry ID that editing and
// deleting use.
void LedgerDialog::loadEntries()
{
    const QString sql =
        QStringLiteral("SELECT l.ID AS \"Ledger ID\", e.ID AS \"ID\", e.ENTRY_TIME_DATE AS \"Time Stamp\", "
                       "e.DETAILS AS \"Details\", e.DEBIT AS \"Debit\", e.CREDIT AS \"Credit\", e.%1 "
                       "FROM %2 l, %3 e WHERE e.LEDGER_ID = l.ID AND l.ID = ?")
            .arg(kind.reference(), kind.ledgers(), kind.entries());
    model->readBound(*CDBManager::instance()->inventoryDatabase(), sql, {ledgerId});
    const char* titles[] = {"ID", "Time Stamp", "Details", "Debit", "Credit"};
    // Replaces the SQL aliases by translated titles. Column 1 takes titles[0], "ID", and column 5
    // takes titles[4], "Credit"; the hidden columns 0 and 6 are left out.
    for (int c = 1; c <= 5; ++c) {
        model->setHeaderData(c, Qt::Horizontal, text(titles[c - 1]));
    }
    ui->tableViewItems->show();
    ui->tableViewItems->resizeColumnsToContents();
}

void LedgerDialog::showBalance(double balance)
{
    ui->line_ledger_balance->setText(LedgerCells::money(balance, decimalPlaces));
}

void LedgerDialog::on_pushSelectCustomer_clicked()
{
    QString id;
    QString name;
    // A cancelled choice or an empty ID leaves the party chosen before in place.
    if (pickParty(&id, &name) && !id.isEmpty()) {
        ui->label_customer_id->setText(id);
        ui->label_customer_name->setText(name);
    }
}

// Stops at the first problem, so the user sees one message at a time: party, then name, then the
// length of the name. The party is checked through its ID label, which is also where saving reads
// it from.
bool LedgerDialog::Validate()
{
    if (ui->label_customer_id->text().isEmpty()) {
        QMessageBox::warning(this, text("Error"), text(words.noParty));
        ui->pushSelectCustomer->setFocus();
        return false;
    }
    if (ui->line_ledger_name->text().isEmpty()) {
        QMessageBox::warning(this, text("Error"), text("Please enter name for this ledger."));
        ui->line_ledger_name->setFocus();
        return false;
    }
    return TextLengthLimit::fits(this, {{ui->line_ledger_name, text("Ledger Name")}});
}

// Saves the ledger after making sure that the user agrees to replace another active one. Refusing
// ends the slot with nothing written. An inactive ledger skips that question, as it cannot compete
// with the active one.
void LedgerDialog::on_pushAddUpdateLedger_clicked()
{
    if (!Validate()) {
        return;
    }
    // Taken before the save, because ledgerId is no longer negative after a successful insert and
    // the messages below still depend on the difference.
    const bool isNew = ledgerId < 0;
    LedgerStore::LedgerValues values;
    values.partyId = ui->label_customer_id->text().toLongLong();
    values.active = ui->comboBox->currentIndex() == 0;
    values.name = ui->line_ledger_name->text();
    bool deactivate = false;
    bool lookupFailed = false;
    if (values.active) {
        const LedgerStore::Lookup other = LedgerStore::otherActiveLedger(kind, values.partyId, ledgerId);
        // A failed look-up must not pass for "no other active ledger": it blocks the save below
        // and is reported with the same message as a failed save.
        lookupFailed = other == LedgerStore::Lookup::Failed;
        if (other == LedgerStore::Lookup::Found) {
            const auto answer = QMessageBox::question(this, text("Add/Edit Ledger"), text(words.anotherActive),
                                                      QMessageBox::Yes | QMessageBox::No);
            if (answer != QMessageBox::Yes) {
                QMessageBox::warning(messageParent(), text("Add/Edit Ledger"), text(words.onlyOneActive));
                return;
            }
            // Set only after a Yes, so saveLedger() is not asked to deactivate another ledger
            // without consent.
            deactivate = true;
        }
    }
    // The store works on a copy. If an insert fails, ledgerId stays negative and the next click
    // tries to add the ledger again.
    qlonglong id = ledgerId;
    const bool saved = !lookupFailed && LedgerStore::saveLedger(kind, &id, values, deactivate);
    if (!saved) {
        if (isNew) {
            QMessageBox::warning(messageParent(), text("Add Ledger"), text("Error occurred. Ledger was not added successfully."));
        } else {
            QMessageBox::warning(messageParent(), text("Update Ledger"),
                                 text("Error occurred. Ledger was not updated successfully."));
        }
        return;
    }
    if (!isNew) {
        QMessageBox::information(messageParent(), text("Update Ledger"), text("Ledger updated successfully."));
        return;
    }
    QMessageBox::information(messageParent(), text("Add Ledger"), text("Ledger added successfully. Now you can add entries."));
    // From here on the dialog edits the ledger just made, so another click updates it instead of
    // adding a second one. The ID label has to be set as well, since runEntryDialog() takes the
    // ledger ID from there.
    ledgerId = static_cast<int>(id);
    ui->label_ledger_id->setText(QString::number(id));
    editMode = true;
    ui->pushAddUpdateLedger->setText(text("Update"));
    ui->pushSelectCustomer->hide();
    ui->groupBox_ledger_entries->show();
}

void LedgerDialog::on_pushClose_clicked()
{
    close();
}

// Shared by adding and editing: adding passes -1 and no row, editing passes the entry's ID and its
// record. The list is loaded again however the dialog was closed.
void LedgerDialog::runEntryDialog(bool edit, int entryId, const QSqlRecord* row)
{
    MainWindow* window = CAppContext::instance()->mainWindow;
    // Held by a pointer that outlives exec(), as the balance is read from the closed dialog at the
    // end.
    std::unique_ptr<LedgerEntryDialog> dialog(
        makeEntryDialog(window ? static_cast<QWidget*>(window) : this, edit, ui->label_ledger_id->text().toInt(), entryId));
    if (row) {
        dialog->setEntry(*row);
    }
    dialog->setModal(true);
    dialog->exec();
    loadEntries();
    showBalance(dialog->balance);
}

void LedgerDialog::on_pushAddEntry_clicked()
{
    runEntryDialog(false, -1, nullptr);
}

void LedgerDialog::on_pushEditEntry_clicked()
{
    // Maps the view's row to the source row, which differs once the table is sorted. With no
    // current row the index is invalid and the slot returns.
    const QModelIndex index = proxy->mapToSource(ui->tableViewItems->currentIndex());
    if (!index.isValid()) {
        return;
    }
    const QSqlRecord row = model->record(index.row());
    runEntryDialog(true, row.value(1).toInt(), &row);
}

void LedgerDialog::OnRowDoubleClicked(const QModelIndex&)
{
    on_pushEditEntry_clicked();
}

void LedgerDialog::OnItemSeleted()
{
    ui->pushEditEntry->setEnabled(true);
    ui->pushDeleteEntry->setEnabled(true);
}

// Deletes the selected entries one by one, each with its own result message. There is no common
// transaction: if the second of three fails, the first stays deleted and the third is still tried.
void LedgerDialog::on_pushDeleteEntry_clicked()
{
    const QModelIndexList selected = ui->tableViewItems->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        return;
    }
    const auto answer = QMessageBox::question(
        this, text("Delete Ledger Entry"),
        text("Do you really want to delete %1 selected record(s)?").arg(selected.size()), QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::Yes) {
        // The records are copied before the first deletion. The message boxes in the loop run an
        // event loop in which the list may be reloaded, and the selected indexes would then no
        // longer be valid.
        QList<QSqlRecord> rows;
        for (const QModelIndex& index : selected) {
            rows << model->record(proxy->mapToSource(index).row());
        }
        for (const QSqlRecord& row : rows) {
            const QVariant entryId = row.value(1);
            // The reference is fetched by its column name, which `kind` supplies. An entry whose
            // reference still exists needs a second confirmation; No skips this entry alone.
            if (LedgerStore::referenceExists(kind, row.value(kind.reference()))) {
                const auto keep = QMessageBox::question(this, text("Delete Ledger Entry"),
                                                        text(words.referenceExists).arg(entryId.toString()),
                                                        QMessageBox::Yes | QMessageBox::No);
                if (keep != QMessageBox::Yes) {
                    continue;
                }
            }
            if (LedgerStore::deleteEntry(kind, entryId.toLongLong())) {
                QMessageBox::information(this, text("Delete Ledger Entry"), text("Entry has been deleted."));
            } else {
                QMessageBox::warning(this, text("Delete Ledger Entry"), text("The entry could not be deleted."));
            }
        }
        loadEntries();
    }
    // Also runs after a No to the first question. The stored balance is refreshed first and then
    // read back; if reading fails, the field keeps the amount it showed.
    LedgerStore::refreshBalance(kind, ledgerId);
    double balance = 0.0;
    if (LedgerStore::storedBalance(kind, ledgerId, &balance)) {
        showBalance(balance);
    }
}

// The heading joins the name field and the word for report, so a ledger called "Cash" prints as
// "Cash REPORT" in English. Name and balance are taken as they stand in the dialog, including a
// name that was typed but not saved.
void LedgerDialog::print(bool toPdf)
{
    ReportPrinter printer(this);
    printer.printTable(ui->line_ledger_name->text() + QLatin1Char(' ') + text("REPORT"), ui->tableViewItems, true, toPdf,
                       text(words.nameLine).arg(ui->label_customer_name->text()),
                       text(words.amountLine).arg(ui->line_ledger_balance->text()));
}

void LedgerDialog::on_pushPrint_clicked()
{
    print(false);
}

void LedgerDialog::on_pushSaveAsPDF_clicked()
{
    print(true);
}

void LedgerDialog::on_pushExport_clicked()
{
    CAppContext::instance()->exportTableToCsv(ui->line_ledger_name->text(), ui->tableViewItems, this);
}

// Ticking sorts by column 0 before header sorting is enabled, because enabling sorts at once by
// the indicated column. Unticking just disables the header clicks and leaves the present order.
void LedgerDialog::on_checkEnableSorting_toggled(bool checked)
{
    if (checked) {
        ui->tableViewItems->sortByColumn(0, Qt::AscendingOrder);
        ui->tableViewItems->setSortingEnabled(true);
    } else {
        ui->tableViewItems->setSortingEnabled(false);
    }
}
