/*
 * Fits the shared ledger dialog to customers. The constructor hands LedgerDialog the customer kind
 * and a table of wordings, and two overrides supply what differs by party: choosing the customer
 * and building the dialog for one entry. Nothing is stored here; the chosen ID and name go back
 * through the caller's pointers.
 */
#include "AddEditCustomerLedger.h"

#include "AddEditCustomerLedgerEntry.h"
#include "CAppContext.h"
#include "LedgerKind.h"
#include "MainWindow.h"
#include "ManageCustomers.h"

#include <QSqlRecord>

namespace {
#define CUSTOMER_LEDGER_TEXT(text) QT_TRANSLATE_NOOP("AddEditCustomerLedger", text)
// The strings go by position, so their order must stay that of Words. QT_TRANSLATE_NOOP only marks
// a text for translation and leaves it in English; the first string repeats the macro's context,
// under which the translations are filed.
const LedgerDialog::Words customerLedgerWords = {
    "AddEditCustomerLedger",
    CUSTOMER_LEDGER_TEXT("Customer Ledger"),
    CUSTOMER_LEDGER_TEXT("Customer ID"),
    CUSTOMER_LEDGER_TEXT("Customer Name"),
    CUSTOMER_LEDGER_TEXT("Select Customer..."),
    CUSTOMER_LEDGER_TEXT("Receiveable"),
    CUSTOMER_LEDGER_TEXT("No customer selected. Please select a customer first."),
    CUSTOMER_LEDGER_TEXT("There exists another ACTIVE ledger against this customer. That ledger will be set to INACTIVE "
                         "state. Do you want to proceed?"),
    CUSTOMER_LEDGER_TEXT("Only one ledger can be active against one customer at a time. You must deactivate already "
                         "active ledger against this customer before adding or updating this ledger."),
    CUSTOMER_LEDGER_TEXT("Sales record exists against this ledger entry (LEDGER RECORD ID: %1). By deleting this entry "
                         "your sales record and ledger will be inconsistent.\nDo you really want to delete this record "
                         "from ledger?"),
    CUSTOMER_LEDGER_TEXT("Customer Name: %1"),
    CUSTOMER_LEDGER_TEXT("Receivable Amount: %2"),
};
#undef CUSTOMER_LEDGER_TEXT
}

AddEditCustomerLedger::AddEditCustomerLedger(QWidget* parent, const QSqlRecord& ledgerRow, bool edit)
    : LedgerDialog(parent, ledgerRow, edit, LedgerKind::customers(), customerLedgerWords)
{
}

bool AddEditCustomerLedger::pickParty(QString* id, QString* name)
{
    // The picker lives on the stack and exec() blocks, so the selection is read while the dialog
    // still exists.
    ManageCustomers picker(CAppContext::instance()->mainWindow, true);
    picker.setModal(true);
    picker.exec();
    QString address;
    QString email;
    QString contact;
    float discount = 0.0f;
    picker.selectedCustomer(id, name, &address, &email, &contact, &discount);
    // An empty ID means that no customer was chosen; the result of exec() is not consulted.
    return !id->isEmpty();
}

LedgerEntryDialog* AddEditCustomerLedger::makeEntryDialog(QWidget* parent, bool edit, int ledgerId, int entryId)
{
    return new AddEditCustomerLedgerEntry(parent, edit, ledgerId, entryId);
}
