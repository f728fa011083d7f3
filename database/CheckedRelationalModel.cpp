#include "CheckedRelationalModel.h"

#include "CDBManager.h"

#include <QSqlError>

CheckedRelationalModel::CheckedRelationalModel(QObject* parent, QSqlDatabase db)
    : QSqlRelationalTableModel(parent, db)
{
}

bool CheckedRelationalModel::select()
{
    // Reopens the shared connection this model's handle points to. While
    // it stays closed the rows shown are kept: a select on a closed
    // connection would drop the table's columns and every later select
    // would fail.
    const QSqlDatabase db = CDBManager::instance()->checked(database());
    if (!db.isOpen()) {
        setLastError(db.lastError());
        return false;
    }
    return QSqlRelationalTableModel::select();
}
