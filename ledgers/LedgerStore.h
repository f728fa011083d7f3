#pragma once

#include <QString>
#include <QVariant>

#include <functional>

class QSqlQuery;
struct LedgerKind;

// The writes of the ledger tables. A balance is always computed in the
// database from the entries, in the same statement that stores it; a record
// and what belongs to it are written in one transaction.
namespace LedgerStore {

// Runs `work` in one transaction on the inventory connection, again when the
// server rolled it back for a lock conflict. False: nothing of it stays, and
// the reason went to the debug output.
bool inTransaction(const std::function<bool(QSqlQuery&)>& work);

// Stores the ledger's balance (the sum of its entries) and LAST_MODIFIED = now;
// false also when the ledger is no longer there.
bool writeBalance(QSqlQuery& query, const LedgerKind& kind, qlonglong ledgerId);
// The same as a statement of its own.
bool refreshBalance(const LedgerKind& kind, qlonglong ledgerId);
// The stored BALANCE of the ledger; false when it cannot be read.
bool storedBalance(const LedgerKind& kind, qlonglong ledgerId, double* balance);
// The sum of the ledger's entries by the balance rule; false when not read.
bool entrySum(const LedgerKind& kind, qlonglong ledgerId, double* sum);

// Whether the party has an ACTIVE ledger other than `ledgerId`.
enum class Lookup { None, Found, Failed };
Lookup otherActiveLedger(const LedgerKind& kind, qlonglong partyId, qlonglong ledgerId);

struct LedgerValues
{
    qlonglong partyId = -1;
    bool active = false;
    QString name;
};
// Inserts (ledgerId -1, the new id returned there) or updates the ledger row,
// never its balance. With `deactivateOthers` every other ACTIVE ledger of the
// party becomes INACTIVE in the same transaction.
bool saveLedger(const LedgerKind& kind, qlonglong* ledgerId, const LedgerValues& values, bool deactivateOthers);

struct EntryValues
{
    QString time; // "yyyy-MM-dd hh:mm:ss"
    QString details;
    double debit = 0.0;
    double credit = 0.0;
};
// Inserts (entryId -1) or updates an entry and stores the ledger's balance,
// both or neither.
bool saveEntry(const LedgerKind& kind, qlonglong ledgerId, qlonglong entryId, const EntryValues& values);
// Deletes one entry; true only when the row was deleted.
bool deleteEntry(const LedgerKind& kind, qlonglong entryId);
// Whether the sale (customers) or purchase order (vendors) of an entry exists.
bool referenceExists(const LedgerKind& kind, const QVariant& reference);
// Deletes the ledger with its entries, both or neither.
bool deleteLedger(const LedgerKind& kind, qlonglong ledgerId);

// Deletes the entries, the ledgers and the customer row in one transaction.
bool deleteCustomer(qlonglong customerId);

}
