/*
 * Holds the two constant sets of tables and columns, whose balance signs are opposite: a debit of
 * 100 raises a customer's balance and lowers a vendor's.
 */
#include "LedgerKind.h"

#include <QString>

const LedgerKind& LedgerKind::customers()
{
    static const LedgerKind kind{true, "tbl_8", "tbl_9", "tbl_7", "CUSTOMER_ID", "INVOICE_ID", "DEBIT - CREDIT"};
    return kind;
}

const LedgerKind& LedgerKind::vendors()
{
    static const LedgerKind kind{false, "tbl_5", "tbl_6", "tbl_4", "VENDOR_ID", "PO_ID", "CREDIT - DEBIT"};
    return kind;
}

QString LedgerKind::balanceSubquery() const
{
    return QStringLiteral("(SELECT COALESCE(SUM(%1), 0) FROM %2 WHERE LEDGER_ID = ?)")
        .arg(QString::fromLatin1(balanceTerm), entries());
}
