/*
 * Zeroes the stored tax rates with one UPDATE inside a transaction and repeats the whole
 * transaction after a lock conflict. clearRatesOnce reports its outcome as a QSqlError, where
 * NoError means success, and clearAllRates decides from it whether to retry, log or return.
 */
#include "ProductTaxReset.h"

#include "CDBManager.h"
#include "DatabaseSupport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

namespace {

// One attempt; the error of the step that failed, or an invalid error.
QSqlError clearRatesOnce(QSqlDatabase& db)
{
    if (!db.transaction()) {
        return db.lastError();
    }
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("UPDATE tbl_3 SET TAX_RATE = 0 WHERE TAX_RATE <> 0"))) {
        const QSqlError error = query.lastError();
        db.rollback();
        return error;
    }
    if (!db.commit()) {
        // Taken before the rollback, which could replace the connection's last error.
        const QSqlError error = db.lastError();
        db.rollback();
        return error;
    }
    return QSqlError();
}

}

bool ProductTaxReset::clearAllRates(QString* error)
{
    QSqlDatabase* db = CDBManager::instance()->inventoryDatabase();
    if (!db || !db->isOpen()) {
        if (error) {
            *error = QStringLiteral("inventory database not open");
        }
        return false;
    }
    QSqlError failure;
    // A lock conflict on the server rolled the transaction back; it may run again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        failure = clearRatesOnce(*db);
        // Success ends the loop, and so does an error that is no lock conflict; a third conflict
        // falls through to the failure path below.
        if (failure.type() == QSqlError::NoError || !DatabaseSupport::isLockConflict(failure)) {
            break;
        }
    }
    if (failure.type() == QSqlError::NoError) {
        return true;
    }
    DatabaseSupport::logSqlError(failure);
    if (error) {
        *error = failure.text();
    }
    return false;
}
