/*
 * Reads and writes the ledger tables through SQL whose table and column names come from the
 * LedgerKind and whose values are bound. Writes that touch more than one row or table go through
 * inTransaction, which hands its query to a callback and commits only if that returns true.
 * saveEntry calls writeBalance inside its transaction, so an entry and its balance change
 * together. deleteEntry is a single statement that leaves BALANCE alone; refreshBalance is the
 * separate step that brings it up to date.
 */
#include "LedgerStore.h"

#include "CDBManager.h"
#include "DatabaseSupport.h"
#include "LedgerKind.h"

#include <QDateTime>
#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace {

const int ledgerStoreAttempts = 5;

QString ledgerNow()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Returns the first column of the first row and leaves the target untouched on failure. A query
// without rows counts as a failure, so storedBalance is false for a ledger that does not exist.
// entrySum uses an aggregate, which yields a row even without entries, so it gives 0 and true
// there.
bool ledgerDouble(const QString& sql, qlonglong id, double* value)
{
    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    if (!DatabaseSupport::execBound(query, sql, {id}) || !query.next()) {
        return false;
    }
    *value = query.value(0).toDouble();
    return true;
}

// Whether an executed update of row `id` of `table` reached it. A server
// counts changed rows only, so an unchanged row is looked up; a row another
// terminal deleted is not there.
bool wroteRow(const QSqlQuery& update, const QString& table, qlonglong id)
{
    return DatabaseSupport::reachedRow(update, *CDBManager::instance()->inventoryDatabase(), table,
                                       QStringLiteral("ID = ?"), {id});
}

}

// The callback may run up to five times, so it must not leave effects outside the database that a
// second run would trip over. It should run its statements on the query it is given, because that
// query's last error decides whether a failure was a lock conflict. Other failures return false at
// once, including a callback that refuses without an SQL error.
bool LedgerStore::inTransaction(const std::function<bool(QSqlQuery&)>& work)
{
    QSqlDatabase db = *CDBManager::instance()->inventoryDatabase();
    for (int attempt = 1; attempt <= ledgerStoreAttempts; ++attempt) {
        if (!db.transaction()) {
            DatabaseSupport::logSqlError(db.lastError());
            return false;
        }
        QSqlQuery query(db);
        bool ok = work(query);
        // Taken before the query is finished and the transaction rolled back, so the reason for
        // the failure is still there for the retry check.
        QSqlError error = query.lastError();
        if (ok && !db.commit()) {
            ok = false;
            error = db.lastError();
            DatabaseSupport::logSqlError(error);
        }
        if (ok) {
            return true;
        }
        // Some drivers refuse to roll back while a statement is still active.
        query.finish();
        db.rollback();
        if (!DatabaseSupport::isLockConflict(error)) {
            return false;
        }
    }
    return false;
}

bool LedgerStore::writeBalance(QSqlQuery& query, const LedgerKind& kind, qlonglong ledgerId)
{
    // The subquery's question mark comes first in the text, so the ledger ID is bound twice,
    // around the time. A customer ledger with debits of 100 and 50 and a credit of 30 stores 120;
    // one without entries stores 0.
    const QString sql = QStringLiteral("UPDATE %1 SET BALANCE = %2, LAST_MODIFIED = ? WHERE ID = ?")
                            .arg(kind.ledgers(), kind.balanceSubquery());
    return DatabaseSupport::execBound(query, sql, {ledgerId, ledgerNow(), ledgerId})
        && wroteRow(query, kind.ledgers(), ledgerId);
}

bool LedgerStore::refreshBalance(const LedgerKind& kind, qlonglong ledgerId)
{
    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    return writeBalance(query, kind, ledgerId);
}

bool LedgerStore::storedBalance(const LedgerKind& kind, qlonglong ledgerId, double* balance)
{
    return ledgerDouble(QStringLiteral("SELECT COALESCE(BALANCE, 0) FROM %1 WHERE ID = ?").arg(kind.ledgers()), ledgerId,
                      balance);
}

bool LedgerStore::entrySum(const LedgerKind& kind, qlonglong ledgerId, double* sum)
{
    return ledgerDouble(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM %2 WHERE LEDGER_ID = ?")
                          .arg(QString::fromLatin1(kind.balanceTerm), kind.entries()),
                      ledgerId, sum);
}

LedgerStore::Lookup LedgerStore::otherActiveLedger(const LedgerKind& kind, qlonglong partyId, qlonglong ledgerId)
{
    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    const QString sql =
        QStringLiteral("SELECT ID FROM %1 WHERE ACTIVE = 1 AND %2 = ? AND ID <> ?").arg(kind.ledgers(), kind.party());
    // Failed is kept apart from None so that a caller cannot take an unreadable table for a party
    // without another active ledger. An ID of -1 excludes nothing, as saved ledgers have positive
    // IDs.
    if (!DatabaseSupport::execBound(query, sql, {partyId, ledgerId})) {
        return Lookup::Failed;
    }
    return query.next() ? Lookup::Found : Lookup::None;
}

bool LedgerStore::saveLedger(const LedgerKind& kind, qlonglong* ledgerId, const LedgerValues& values,
                             bool deactivateOthers)
{
    // The new ID waits here until the commit. If *ledgerId were set inside the callback, a retry
    // after a rollback would take the update path for a row that no longer exists.
    qlonglong newId = -1;
    const bool saved = inTransaction([&](QSqlQuery& query) {
        // For a new ledger *ledgerId is still -1, so every active ledger of the party is switched
        // off before the insert. When ledger 5 is saved and 3 is active too, only 3 is switched
        // off.
        if (deactivateOthers) {
            const QString off = QStringLiteral("UPDATE %1 SET ACTIVE = 0 WHERE ACTIVE = 1 AND %2 = ? AND ID <> ?")
                                    .arg(kind.ledgers(), kind.party());
            if (!DatabaseSupport::execBound(query, off, {values.partyId, *ledgerId})) {
                return false;
            }
        }
        const int active = values.active ? 1 : 0;
        if (*ledgerId < 0) {
            const QString insert =
                QStringLiteral("INSERT INTO %1 (%2, ACTIVE, NAME, LAST_MODIFIED, BALANCE) VALUES (?, ?, ?, ?, 0.0)")
                    .arg(kind.ledgers(), kind.party());
            if (!DatabaseSupport::execBound(query, insert, {values.partyId, active, values.name, ledgerNow()})) {
                return false;
            }
            newId = query.lastInsertId().toLongLong();
            // Without a usable ID the insert is rolled back, since the caller could not address
            // the row.
            return newId > 0;
        }
        const QString update = QStringLiteral("UPDATE %1 SET %2 = ?, ACTIVE = ?, NAME = ?, LAST_MODIFIED = ? WHERE ID = ?")
                                   .arg(kind.ledgers(), kind.party());
        return DatabaseSupport::execBound(query, update, {values.partyId, active, values.name, ledgerNow(), *ledgerId})
            && wroteRow(query, kind.ledgers(), *ledgerId);
    });
    if (saved && *ledgerId < 0) {
        *ledgerId = newId;
    }
    return saved;
}

bool LedgerStore::saveEntry(const LedgerKind& kind, qlonglong ledgerId, qlonglong entryId, const EntryValues& values)
{
    // The entry is written first because the balance is summed from the table and must include it.
    // An update does not change the entry's LEDGER_ID, so ledgerId has to be the ledger the entry
    // already belongs to; otherwise another ledger's balance is recalculated.
    return inTransaction([&](QSqlQuery& query) {
        bool written;
        if (entryId < 0) {
            written = DatabaseSupport::execBound(query,
                               QStringLiteral("INSERT INTO %1 (LEDGER_ID, ENTRY_TIME_DATE, DETAILS, DEBIT, CREDIT) "
                                              "VALUES (?, ?, ?, ?, ?)")
                                   .arg(kind.entries()),
                               {ledgerId, values.time, values.details, values.debit, values.credit});
        } else {
            written = DatabaseSupport::execBound(query,
                               QStringLiteral("UPDATE %1 SET ENTRY_TIME_DATE = ?, DETAILS = ?, DEBIT = ?, CREDIT = ? "
                                              "WHERE ID = ?")
                                   .arg(kind.entries()),
                               {values.time, values.details, values.debit, values.credit, entryId})
                && wroteRow(query, kind.entries(), entryId);
        }
        return written && writeBalance(query, kind, ledgerId);
    });
}

bool LedgerStore::deleteEntry(const LedgerKind& kind, qlonglong entryId)
{
    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    if (!DatabaseSupport::execBound(query, QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(kind.entries()), {entryId})) {
        return false;
    }
    return query.numRowsAffected() > 0;
}

bool LedgerStore::referenceExists(const LedgerKind& kind, const QVariant& reference)
{
    // An entry without a reference is answered without a query. A failed read also gives false, so
    // the result does not tell an error from a missing record.
    if (reference.isNull()) {
        return false;
    }
    QSqlQuery* query = kind.customer ? CDBManager::instance()->salesQuery() : CDBManager::instance()->inventoryQuery();
    const QString sql = kind.customer ? QStringLiteral("SELECT ID FROM tbl_21 WHERE ID = ?")
                                      : QStringLiteral("SELECT ID FROM tbl_14 WHERE ID = ?");
    const bool found = DatabaseSupport::execBound(*query, sql, {reference}) && query->next();
    // The shared query outlives this call: its statement is ended here.
    query->finish();
    return found;
}

bool LedgerStore::deleteLedger(const LedgerKind& kind, qlonglong ledgerId)
{
    // The affected count belongs to the last statement, the ledger row. A ledger without entries
    // is therefore deleted normally, while a missing ledger gives false and rolls back the entry
    // deletion too.
    return inTransaction([&](QSqlQuery& query) {
        return DatabaseSupport::execBound(query, QStringLiteral("DELETE FROM %1 WHERE LEDGER_ID = ?").arg(kind.entries()), {ledgerId})
            && DatabaseSupport::execBound(query, QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(kind.ledgers()), {ledgerId})
            && query.numRowsAffected() > 0;
    });
}

bool LedgerStore::deleteCustomer(qlonglong customerId)
{
    // Entries go first, because they are found through the customer's ledger rows. The count
    // checks the customer row alone, so a customer without ledgers can be deleted as well.
    return inTransaction([&](QSqlQuery& query) {
        return DatabaseSupport::execBound(query,
                        QStringLiteral("DELETE FROM tbl_9 WHERE LEDGER_ID IN (SELECT ID FROM tbl_8 WHERE CUSTOMER_ID = ?)"),
                        {customerId})
            && DatabaseSupport::execBound(query, QStringLiteral("DELETE FROM tbl_8 WHERE CUSTOMER_ID = ?"), {customerId})
            && DatabaseSupport::execBound(query, QStringLiteral("DELETE FROM tbl_7 WHERE ID = ?"), {customerId})
            && query.numRowsAffected() > 0;
    });
}
