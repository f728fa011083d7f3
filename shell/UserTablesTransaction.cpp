/*
 * Wraps one database transaction in an object's lifetime: the constructor starts it, exec runs
 * statements while it is open, and the destructor rolls back what commit did not finish. The flag
 * open carries this state; when the start fails it stays false, and exec and commit then return
 * false without touching the database.
 */
#include "UserTablesTransaction.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "LogCategories.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

UserTablesTransaction::UserTablesTransaction()
{
    if (QSqlDatabase* inventory = CDBManager::instance()->inventoryDatabase()) {
        // The copied QSqlDatabase refers to the same connection, so queries made on db() belong to
        // this transaction.
        database = *inventory;
    }
    open = database.isOpen() && database.transaction();
    if (!open) {
        qCDebug(corvaloShell) << "user tables: transaction not started:" << database.lastError().text();
    }
}

UserTablesTransaction::~UserTablesTransaction()
{
    if (open && !database.rollback()) {
        qCDebug(corvaloShell) << "user tables: rollback failed:" << database.lastError().text();
    }
}

bool UserTablesTransaction::exec(QSqlQuery& query, const char* what)
{
    if (!open) {
        return false;
    }
    if (!query.exec()) {
        logFailure(what, query);
        return false;
    }
    return true;
}

bool UserTablesTransaction::commit()
{
    if (!open) {
        return false;
    }
    // A failed commit leaves open set, so the destructor still rolls back.
    if (!database.commit()) {
        qCDebug(corvaloShell) << "user tables: commit failed:" << database.lastError().text();
        return false;
    }
    open = false;
    return true;
}

bool UserTablesTransaction::networkMode()
{
    return CAppContext::instance()->databaseType == 2;
}

void UserTablesTransaction::logFailure(const char* what, const QSqlQuery& query)
{
    qCDebug(corvaloShell) << what << query.lastQuery() << query.lastError().databaseText() << query.lastError().driverText();
}
