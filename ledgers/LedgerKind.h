#pragma once

#include <QString>

// What tells the customer side of the ledgers from the vendor side: tables,
// columns, the balance sign and the words of the screens. One constant
// object per side; the twin dialogs and pages take theirs.
struct LedgerKind
{
    bool customer;
    const char* ledgerTable;  // tbl_8 / tbl_5
    const char* entryTable;   // tbl_9 / tbl_6
    const char* partyTable;   // tbl_7 / tbl_4
    const char* partyColumn;  // CUSTOMER_ID / VENDOR_ID
    const char* referenceColumn; // INVOICE_ID / PO_ID
    const char* balanceTerm;  // DEBIT - CREDIT / CREDIT - DEBIT

    static const LedgerKind& customers();
    static const LedgerKind& vendors();

    QString ledgers() const { return QString::fromLatin1(ledgerTable); }
    QString entries() const { return QString::fromLatin1(entryTable); }
    QString parties() const { return QString::fromLatin1(partyTable); }
    QString party() const { return QString::fromLatin1(partyColumn); }
    QString reference() const { return QString::fromLatin1(referenceColumn); }
    // The select term of a ledger's balance, computed in the database:
    // "(SELECT COALESCE(SUM(<term>), 0) FROM <entries> WHERE LEDGER_ID = ?)".
    QString balanceSubquery() const;
};
