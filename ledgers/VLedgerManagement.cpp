/*
 * Supplies what the shared ledger page needs to work for vendors: the ledger kind, the wording and
 * the edit dialog. The page's behaviour comes from LedgerPage, which gets the first two in its
 * constructor and the dialog through makeLedgerDialog.
 */
#include "VLedgerManagement.h"

#include "AddEditVendorLedger.h"
#include "LedgerKind.h"

#include <QSqlRecord>

namespace {
// Marks a text for the translation tools under the page's context but leaves it untranslated,
// since this table is built before main installs a translator.
#define VENDOR_PAGE_TEXT(text) QT_TRANSLATE_NOOP("VLedgerManagement", text)
// The entries are matched to the members of LedgerPage::Words by position, so their order must not
// change. Plain strings are those not marked for translation.
const LedgerPage::Words vendorPageWords = {
    "VLedgerManagement",
    VENDOR_PAGE_TEXT("VENDORS LEDGERS"),
    VENDOR_PAGE_TEXT("Vendor ID"),
    VENDOR_PAGE_TEXT("Vendor Name"),
    "Vendor",
    VENDOR_PAGE_TEXT("Payable"),
    VENDOR_PAGE_TEXT("Delete Vendor Ledger"),
    "Vendors_Ledgers",
    VENDOR_PAGE_TEXT("VENDORS LEDGER REPORT"),
    "err_msg_56",
    VENDOR_PAGE_TEXT(
        "<p>You can add or edit vendor's ledgers with help of this screen. A ledger can be in <b>ACTIVE</b> or "
        "<b>INACTIVE</b> state. The difference between these two is following: </p> <p><b>ACTIVE LEDGER</b> At a time "
        "only one ledger can be active against one vendor. An active ledger is automatically linked with Purchase Order. "
        "It means whenever you generate an Purchase Order for a vendor, or  make payment against any purchase order, a "
        "ledger entry is created automatically in the active ledger of this vendor. </p><p><b>INACTIVE LEDGER</b> You "
        "can create multiple ledgers of a vendor, but only one could be ACTIVE.  All others will become INACTIVE by "
        "default. If the ledger is INACTIVE then no transactions from Purchase Order will be posted to ledger.  An "
        "inactive ledger can be used for tracing other transactions against any vendor. For example, if you are lending "
        "money to vendor or receiving money without any invoice, you might  use inactive ledger for that purpose. We "
        "strongly recommend to use only one ledger for a vendor.</p> "),
};
#undef VENDOR_PAGE_TEXT
}

VLedgerManagement::VLedgerManagement(QWidget* parent)
    : LedgerPage(parent, LedgerKind::vendors(), vendorPageWords)
{
}

// Creates a new dialog on each call, with the row and the edit flag passed on unchanged.
LedgerDialog* VLedgerManagement::makeLedgerDialog(QWidget* parent, const QSqlRecord& row, bool edit)
{
    return new AddEditVendorLedger(parent, row, edit);
}
