/*
 * Sets up the shared entry dialog for vendor ledgers; the sides are the reverse of a customer's,
 * as a payment is the debit here and a purchase order the credit.
 */
#include "AddEditVendorLedgerEntry.h"

#include "LedgerKind.h"

namespace {
const LedgerEntryDialog::Words vendorEntryWords = {
    "AddEditVendorLedgerEntry", QT_TRANSLATE_NOOP("AddEditVendorLedgerEntry", "Example: PO Number"),
    QT_TRANSLATE_NOOP("AddEditVendorLedgerEntry", "Add a DEBIT entry on making payment to vendor."),
    QT_TRANSLATE_NOOP("AddEditVendorLedgerEntry", "Add a CREDIT entry on issuing purchase order to vendor."), 1};
}

AddEditVendorLedgerEntry::AddEditVendorLedgerEntry(QWidget* parent, bool edit, int ledgerId, int entryId)
    : LedgerEntryDialog(parent, edit, ledgerId, entryId, LedgerKind::vendors(), vendorEntryWords)
{
}
