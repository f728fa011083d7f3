/*
 * Fits the shared ledger page to customers. The constructor passes LedgerPage the customer kind
 * and the page's wordings, and makeLedgerDialog gives it the dialog in which one ledger is added
 * or edited. The page keeps no state of its own, so its behaviour is changed either through the
 * words or in LedgerPage.
 */
#include "CLedgerManagement.h"

#include "AddEditCustomerLedger.h"
#include "LedgerKind.h"

#include <QSqlRecord>

namespace {
#define CUSTOMER_PAGE_TEXT(text) QT_TRANSLATE_NOOP("CLedgerManagement", text)
// Strings are matched by position. Those outside CUSTOMER_PAGE_TEXT, such as "Customer_Ledgers"
// and "err_msg_55", are not marked for translation and stay the same in every language.
const LedgerPage::Words customerPageWords = {
    "CLedgerManagement",
    CUSTOMER_PAGE_TEXT("CUSTOMERS LEDGERS"),
    CUSTOMER_PAGE_TEXT("Customer ID"),
    CUSTOMER_PAGE_TEXT("Customer Name"),
    "Customer",
    CUSTOMER_PAGE_TEXT("Receivable"),
    CUSTOMER_PAGE_TEXT("Delete Customer Ledger"),
    "Customer_Ledgers",
    CUSTOMER_PAGE_TEXT("CUSTOMERS LEDGER REPORT"),
    "err_msg_55",
    CUSTOMER_PAGE_TEXT(
        "<p>You can add or edit customer's ledgers with help of this screen. A ledger can be in <b>ACTIVE</b> or "
        "<b>INACTIVE</b> state. The difference between these two is following: </p> <p><b>ACTIVE LEDGER</b> At a time "
        "only one ledger can be active against one customer. An active ledger is automatically linked with POS (Point of "
        "sale). It means whenever you generate an invoice for a customer, or  make payment against any invoice, a ledger "
        "entry is created automatically in the active ledger of this customer. </p><p><b>INACTIVE LEDGER</b> You can "
        "create multiple ledgers of a customer, but only one could be ACTIVE.  All others will become INACTIVE by "
        "default. If the ledger is INACTIVE then no transactions from POS (Point of Sale) will be posted to ledger.  An "
        "inactive ledger can be used for tracing other transactions against any customer. For example, if you are "
        "lending money to customer or receiving money without any invoice, you might  use inactive ledger for that "
        "purpose. We strongly recommend to use only one ledger for a customer.</p> "),
};
#undef CUSTOMER_PAGE_TEXT
}

CLedgerManagement::CLedgerManagement(QWidget* parent)
    : LedgerPage(parent, LedgerKind::customers(), customerPageWords)
{
}

LedgerDialog* CLedgerManagement::makeLedgerDialog(QWidget* parent, const QSqlRecord& row, bool edit)
{
    // The dialog is created on the heap with the given parent; row and edit are handed on as they
    // come, so AddEditCustomerLedger decides what they mean.
    return new AddEditCustomerLedger(parent, row, edit);
}
