/*
 * Deletes sales and answers questions about them on the shared sales connection. A delete runs in
 * phases: lock and check each sale, take over the stock changes of the open ones, delete the rows,
 * commit, then settle the stock. Checks come before any row is deleted, so a refusal only has to
 * roll back. The read functions take no locks, so their answers can be outdated by the time of a
 * delete, which is why deleteSales reads status and charges again.
 */
#include "SalesStore.h"

#include "CDBManager.h"
#include "CardCharges.h"
#include "DatabaseSupport.h"
#include "LogCategories.h"
#include "PendingStock.h"
#include "PreparedQueries.h"

#include <QDebug>
#include <QLatin1String>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// The rows that refer to a sale go before the sale itself. Each statement has exactly one
// placeholder, because the delete loop binds just the sale's ID.
const char* const SALE_DELETES[] = {
    "DELETE FROM tbl_22 WHERE TRANSACTION_ID = ?",
    "DELETE FROM tbl_23 WHERE TRANSACTION_ID = ?",
    "DELETE FROM tbl_21 WHERE ID = ?",
};

}

namespace SalesStore {

// An empty list of IDs commits an empty transaction and returns true. On false, the two flags tell
// a refusal from a database failure: both stay false when the database failed. Either pointer may
// be null.
bool deleteSales(const QList<qlonglong>& ids, const QList<qlonglong>& confirmedOpen, bool* openChanged,
                 bool* charged)
{
    if (openChanged) {
        *openChanged = false;
    }
    if (charged) {
        *charged = false;
    }
    QSqlDatabase db = *CDBManager::instance()->salesDatabase();
    // SQLite has no FOR UPDATE, so only the other drivers get the row-locking form of the two
    // reads below.
    const bool sqlite = db.driverName() == QLatin1String("QSQLITE");
    // From the status read to the commit the sales stay locked: no till saves
    // or settles one of them in between.
    if (!DatabaseSupport::beginWrite(db)) {
        qCDebug(corvaloReports).noquote() << "sales delete failed:" << db.lastError().text();
        return false;
    }
    QString error;
    QList<qlonglong> open;
    bool changed = false;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    bool ok = true;
    for (const qlonglong id : ids) {
        query.prepare(sqlite ? QStringLiteral("SELECT STATUS FROM tbl_21 WHERE ID = ?")
                             : QStringLiteral("SELECT STATUS FROM tbl_21 WHERE ID = ? FOR UPDATE"));
        query.addBindValue(id);
        ok = query.exec();
        if (!ok) {
            error = query.lastError().text();
            break;
        }
        // A sale that has vanished gives no row and falls to the second branch. With sale 6
        // confirmed as open, both a missing row and a STATUS of 2 set changed.
        if (query.next() && query.value(0).toInt() == -1) {
            open << id;
        } else if (confirmedOpen.contains(id)) {
            changed = true;
        }
        // An approved card charge keeps its sale: its money would be untraced.
        query.prepare(sqlite ? QStringLiteral("SELECT COUNT(*) FROM tbl_card_charge WHERE TRANSACTION_ID = ? "
                                              "AND STATUS = ?")
                             : QStringLiteral("SELECT COUNT(*) FROM tbl_card_charge WHERE TRANSACTION_ID = ? "
                                              "AND STATUS = ? FOR UPDATE"));
        query.addBindValue(id);
        query.addBindValue(int(CardCharges::Outcome::Approved));
        ok = query.exec() && query.next();
        if (!ok) {
            error = query.lastError().text();
            break;
        }
        if (query.value(0).toLongLong() > 0) {
            // The result is released before the rollback, since an active SELECT can make ending a
            // transaction fail on some drivers.
            query.finish();
            db.rollback();
            if (charged) {
                *charged = true;
            }
            qCDebug(corvaloReports).noquote() << "sales delete refused: sale" << id << "holds an approved card charge";
            return false;
        }
    }
    query.finish();
    // Tested only after the loop, so a charged sale anywhere in the list is reported in preference
    // to a changed one.
    if (ok && changed) {
        db.rollback();
        if (openChanged) {
            *openChanged = true;
        }
        qCDebug(corvaloReports).noquote() << "sales delete refused: an OPEN sale was saved or deleted meanwhile";
        return false;
    }

    // The stock an open sale's lines took comes back once, whether or not
    // its till has settled their changes: they become this terminal's
    // records first, settled after the delete.
    PreparedQueries statements;
    PendingStock pendingStock(&statements);
    QList<qlonglong> adopted;
    // Stops at the first sale that cannot be taken over. Those already taken over stay in adopted,
    // so that the last loop settles them even though the delete fails.
    for (int i = 0; ok && i < open.size(); ++i) {
        ok = pendingStock.adoptSale(open.at(i));
        if (ok) {
            adopted << open.at(i);
        } else {
            error = QStringLiteral("the stock changes of sale %1 could not be taken over").arg(open.at(i));
        }
    }

    for (const qlonglong id : ids) {
        for (const char* statement : SALE_DELETES) {
            // The break leaves only the inner loop; the remaining sales pass through without
            // running a statement, and the first error text is kept.
            if (!ok) {
                break;
            }
            query.prepare(QLatin1String(statement));
            query.addBindValue(id);
            ok = query.exec();
            if (!ok) {
                error = query.lastError().text();
            }
        }
    }
    query.finish();
    if (ok && !db.commit()) {
        ok = false;
        // The error is read before the rollback below, which could replace it.
        error = db.lastError().text();
    }
    if (!ok) {
        db.rollback();
        qCDebug(corvaloReports).noquote() << "sales delete failed:" << error;
    }
    // After a delete the stock comes back; after a failed one the taken-over
    // records are only dropped, their lines still standing.
    for (const qlonglong id : adopted) {
        // Runs after the commit or rollback, as the outcome decides what settling does. A failure
        // here is logged but does not change the result, which speaks of the delete alone.
        if (!pendingStock.settleSale(id)) {
            qCDebug(corvaloReports).noquote() << "the stock of sale" << id
                                              << "is settled at the next settling of this terminal";
        }
    }
    return ok;
}

// The result keeps the order of ids, and an ID without a row is left out. An empty list also comes
// back on failure, so a caller must test ok, which may not be null, before reading it as none
// open.
QList<qlonglong> openSales(const QList<qlonglong>& ids, bool* ok)
{
    QList<qlonglong> open;
    *ok = true;
    QSqlQuery query(*CDBManager::instance()->salesDatabase());
    query.setForwardOnly(true);
    for (const qlonglong id : ids) {
        query.prepare(QStringLiteral("SELECT COUNT(*) FROM tbl_21 WHERE ID = ? AND STATUS = -1"));
        query.addBindValue(id);
        if (!query.exec() || !query.next()) {
            qCDebug(corvaloReports).noquote() << "sales status read failed:" << query.lastError().text();
            *ok = false;
            return {};
        }
        if (query.value(0).toLongLong() > 0) {
            open << id;
        }
    }
    return open;
}

// Gives one entry per charge, not per sale: a sale with two approved charges appears twice, in the
// order of the charge IDs. A failed read discards what was gathered so far, so no partial list is
// returned.
QList<ChargedSale> chargedSales(const QList<qlonglong>& ids, bool* ok)
{
    QList<ChargedSale> charged;
    *ok = true;
    QSqlQuery query(*CDBManager::instance()->salesDatabase());
    query.setForwardOnly(true);
    for (const qlonglong id : ids) {
        query.prepare(QStringLiteral("SELECT AMOUNT, UNIQUE_TRANS_ID FROM tbl_card_charge "
                                     "WHERE TRANSACTION_ID = ? AND STATUS = ? ORDER BY ID"));
        query.addBindValue(id);
        query.addBindValue(int(CardCharges::Outcome::Approved));
        if (!query.exec()) {
            qCDebug(corvaloReports).noquote() << "card charges read failed:" << query.lastError().text();
            *ok = false;
            return {};
        }
        while (query.next()) {
            charged.append({id, query.value(0).toDouble(), query.value(1).toString()});
        }
    }
    return charged;
}

// A table without sales gives 0, so a caller can tell it from the failure value.
qlonglong countSales()
{
    QSqlQuery query(*CDBManager::instance()->salesDatabase());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM tbl_21")) || !query.next()) {
        qCDebug(corvaloReports).noquote() << "sales count failed:" << query.lastError().text();
        return -1;
    }
    return query.value(0).toLongLong();
}

}
