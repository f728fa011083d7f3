#include "UserTablesTransaction.h"

#include "CAppContext.h"
#include "CDBManager.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

UserTablesTransaction::UserTablesTransaction()
{
    if (QSqlDatabase* inventory = CDBManager::instance()->inventoryDatabase()) {
        database = *inventory;
    }
    open = database.isOpen() && database.transaction();
    if (!open) {
        qDebug() << "user tables: transaction not started:" << database.lastError().text();
    }
}

UserTablesTransaction::~UserTablesTransaction()
{
    if (open && !database.rollback()) {
        qDebug() << "user tables: rollback failed:" << database.lastError().text();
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
    if (!database.commit()) {
        qDebug() << "user tables: commit failed:" << database.lastError().text();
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
    qDebug() << what << query.lastQuery() << query.lastError().databaseText() << query.lastError().driverText();
}
