/*
 * Runs the form for one debit or credit entry. The constructor fills it for a new entry, setEntry
 * overwrites it from a grid row, and the add or update button checks the fields, hands them to
 * LedgerStore and closes the dialog. The store works out the ledger's balance; this class just
 * reads the sum back into a public field for its opener. Amounts pass through the application's
 * locale in both directions, so the text setEntry writes can be parsed again on saving.
 */
#include "LedgerEntryDialog.h"
#include "ui_AddEditCustomerLedgerEntry.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "LedgerKind.h"
#include "LedgerStore.h"
#include "TextLengthLimit.h"
#include "ColumnLengths.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlError>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

LedgerEntryDialog::LedgerEntryDialog(QWidget* parent, bool edit, int ledger, int entry, const LedgerKind& kind,
                                     const Words& words)
    : CorvaloDialog(parent)
    , ui(new Ui::AddEditCustomerLedgerEntry)
    , editMode(edit)
    , entryId(entry)
    , ledgerId(ledger)
    , kind(kind)
    , words(words)
{
    ui->setupUi(this);
    setWindowTitle(text("Ledger Entry"));
    resize(475, 371);
    CAppContext* context = CAppContext::instance();
    ui->dateTimeEntry->setDateTime(QDateTime::currentDateTime());
    ui->dateTimeEntry->setDisplayFormat(context->dateFormat() + QLatin1Char(' ') + context->timeFormat());
    ui->line_details->setPlaceholderText(text(words.placeholder));
    ColumnLengths::bind(ui->line_details, kind.entryTable, "DETAILS");
    ui->combo_entry_type->addItem(text("DEBIT"));
    ui->combo_entry_type->addItem(text("CREDIT"));
    ui->combo_entry_type->setCurrentIndex(words.startType);
    // QComboBox makes the first added item current, so a start type of 0 changes nothing in
    // setCurrentIndex and sends no signal. The direct call sets the hint in either case.
    on_combo_entry_type_currentIndexChanged(ui->combo_entry_type->currentIndex());
    if (editMode) {
        ui->pushAddEdit->setText(text("Update"));
    } else {
        ui->pushAddEdit->setText(text("Add"));
        ui->dateTimeEntry->setDateTime(QDateTime::currentDateTime());
    }
    ui->line_details->setFocus();
    RefreshBalance();
}

LedgerEntryDialog::~LedgerEntryDialog()
{
    delete ui;
}

QString LedgerEntryDialog::text(const char* source) const
{
    return QCoreApplication::translate(words.context, source);
}

void LedgerEntryDialog::setEntry(const QSqlRecord& entryRow)
{
    // The time is taken by position, so the row must have it in column 2, while the other fields
    // are found by name. A driver may give a date-time or plain text; text is tried with a space
    // and then with a T between date and time. If neither parses, the form keeps the time set by
    // the constructor.
    const QVariant stored = entryRow.value(2);
    QDateTime time = stored.type() == QVariant::DateTime
                         ? stored.toDateTime()
                         : QDateTime::fromString(stored.toString(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!time.isValid()) {
        time = QDateTime::fromString(stored.toString(), QStringLiteral("yyyy-MM-ddThh:mm:ss"));
    }
    if (time.isValid()) {
        ui->dateTimeEntry->setDateTime(time);
    }
    auto field = [&entryRow](const QString& name) {
        for (int i = 0; i < entryRow.count(); ++i) {
            if (entryRow.fieldName(i).compare(name, Qt::CaseInsensitive) == 0) {
                return entryRow.value(i);
            }
        }
        // A column the row does not have reads as empty text or as 0.0.
        return QVariant();
    };
    TextLengthLimit::setText(ui->line_details, field(QStringLiteral("DETAILS")).toString());
    // A non-zero debit selects DEBIT and anything else CREDIT: debit 0 with credit 25.5 shows
    // CREDIT and 25.5, and a row with both at 0 shows CREDIT and 0.
    const double debit = field(QStringLiteral("DEBIT")).toDouble();
    const double credit = field(QStringLiteral("CREDIT")).toDouble();
    const QLocale& locale = *CAppContext::instance()->locale;
    // Shortest exact form: saving unchanged stores the same amount.
    if (debit != 0.0) {
        ui->combo_entry_type->setCurrentIndex(0);
        ui->line_amount->setText(locale.toString(debit, 'f', QLocale::FloatingPointShortest));
    } else {
        ui->combo_entry_type->setCurrentIndex(1);
        ui->line_amount->setText(locale.toString(credit, 'f', QLocale::FloatingPointShortest));
    }
}

void LedgerEntryDialog::RefreshBalance()
{
    // The sum of the entries, not the stored figure, which older files may
    // hold out of step.
    double sum = 0.0;
    // A ledger without entries sums to 0, which counts as a successful read.
    if (LedgerStore::entrySum(kind, ledgerId, &sum)) {
        balance = sum;
    }
}

bool LedgerEntryDialog::validateEntry()
{
    if (ui->line_details->text().isEmpty()) {
        QMessageBox::warning(this, text("Error"), text("Please enter valid details."));
        ui->line_details->setFocus();
        return false;
    }
    if (!TextLengthLimit::fits(this, {{ui->line_details, text("Details")}})) {
        return false;
    }
    bool ok = false;
    // An empty field does not parse either, so it is refused here without a check of its own.
    CAppContext::instance()->locale->toFloat(ui->line_amount->text(), &ok);
    if (!ok) {
        QMessageBox::warning(this, text("Error"), text("Please enter valid amount."));
        ui->line_amount->setFocus();
        return false;
    }
    return true;
}

void LedgerEntryDialog::on_pushClose_clicked()
{
    close();
}

void LedgerEntryDialog::on_pushAddEdit_clicked()
{
    if (!validateEntry()) {
        return;
    }
    // Both amounts start at 0.0 and one is filled, so changing the type on an edit clears the
    // other column: a customer entry of 40 moved from DEBIT to CREDIT lowers the balance by 80.
    LedgerStore::EntryValues values;
    values.time = ui->dateTimeEntry->dateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    values.details = ui->line_details->text();
    const double amount = CAppContext::instance()->locale->toDouble(ui->line_amount->text());
    if (ui->combo_entry_type->currentText() == text("CREDIT")) {
        values.credit = amount;
    } else {
        values.debit = amount;
    }
    if (LedgerStore::saveEntry(kind, ledgerId, editMode ? entryId : -1, values)) {
        RefreshBalance();
        if (editMode) {
            QMessageBox::information(this, text("Update Entry"), text("Entry updated successfully"));
        } else {
            QMessageBox::information(this, text("Add Entry"), text("Entry added successfully"));
        }
    } else {
        CDBManager* manager = CDBManager::instance();
        if (editMode) {
            QMessageBox::warning(this, text("Update Entry"),
                                 manager->failureText(text("Entry was not updated successfully"), QSqlError()));
        } else {
            QMessageBox::warning(this, text("Add Entry"),
                                 manager->failureText(text("Entry was not added successfully"), QSqlError()));
        }
    }
    // Reached after a failed save as well; only failed validation keeps the form open.
    close();
}

void LedgerEntryDialog::on_combo_entry_type_currentIndexChanged(int index)
{
    ui->label_tip->setText(text(index == 0 ? words.debitHint : words.creditHint));
}
