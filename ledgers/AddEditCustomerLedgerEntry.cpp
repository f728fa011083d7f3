/*
 * Sets up the shared entry dialog for customer ledgers by passing it the customer kind and
 * wordings, in which an invoice is a debit and a payment a credit.
 */
#include "AddEditCustomerLedgerEntry.h"

#include "LedgerKind.h"

namespace {
const LedgerEntryDialog::Words customerEntryWords = {
    "AddEditCustomerLedgerEntry", QT_TRANSLATE_NOOP("AddEditCustomerLedgerEntry", "Example: Invoice Number"),
    QT_TRANSLATE_NOOP("AddEditCustomerLedgerEntry", "Add a DEBIT entry on issuing an invoice to customer."),
    QT_TRANSLATE_NOOP("AddEditCustomerLedgerEntry", "Add a CREDIT entry on receiving payment from customer."), 0};
}

AddEditCustomerLedgerEntry::AddEditCustomerLedgerEntry(QWidget* parent, bool edit, int ledgerId, int entryId)
    : LedgerEntryDialog(parent, edit, ledgerId, entryId, LedgerKind::customers(), customerEntryWords)
{
}

void AddEditCustomerLedgerEntry::RefreshBalance()
{
    // Declared as a slot of this class too, it leaves the work to the base.
    LedgerEntryDialog::RefreshBalance();
}
