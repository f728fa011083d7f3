#include "SalesStore.h"

#include "CDBManager.h"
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

const char* const SALE_DELETES[] = {
    "DELETE FROM tbl_22 WHERE TRANSACTION_ID = ?",
    "DELETE FROM tbl_23 WHERE TRANSACTION_ID = ?",
    "DELETE FROM tbl_21 WHERE ID = ?",
};

}

namespace SalesStore {

bool deleteSales(const QList<qlonglong>& ids)
{
    // The stock an open sale's lines took comes back once, whether or not
    // its till has settled their changes: they become this terminal's
    // records first, settled after the delete.
    bool readOk = true;
    const QList<qlonglong> open = openSales(ids, &readOk);
    if (!readOk) {
        return false;
    }
    PreparedQueries statements;
    PendingStock pendingStock(&statements);
    for (const qlonglong id : open) {
        if (!pendingStock.adoptSale(id)) {
            qCDebug(corvaloReports).noquote() << "sales delete failed: the stock changes of sale" << id
                                              << "could not be taken over";
            for (const qlonglong adopted : open) {
                pendingStock.settleSale(adopted);
            }
            return false;
        }
    }

    QSqlDatabase db = *CDBManager::instance()->salesDatabase();
    bool ok = db.transaction();
    QString error = ok ? QString() : db.lastError().text();
    QSqlQuery query(db);
    for (const qlonglong id : ids) {
        for (const char* statement : SALE_DELETES) {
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
        error = db.lastError().text();
    }
    if (!ok) {
        db.rollback();
        qCDebug(corvaloReports).noquote() << "sales delete failed:" << error;
    }
    for (const qlonglong id : open) {
        if (!pendingStock.settleSale(id)) {
            qCDebug(corvaloReports).noquote() << "the stock of deleted sale" << id
                                              << "comes back at the next settling of this terminal";
        }
    }
    return ok;
}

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
