#include "CheckedTableModel.h"

#include "CDBManager.h"
#include "DatabaseSupport.h"

#include <QSqlError>

CheckedTableModel::CheckedTableModel(QObject* parent, QSqlDatabase db) : QSqlTableModel(parent, db) {}

bool CheckedTableModel::select()
{
    // Reopens the shared connection this model's handle points to. While
    // it stays closed the rows shown are kept: a select on a closed
    // connection would drop the table's columns.
    const QSqlDatabase db = CDBManager::instance()->checked(database());
    if (!db.isOpen()) {
        setLastError(db.lastError());
        stale = true;
        return false;
    }
    shape.restore(this);
    return selectRows();
}

bool CheckedTableModel::selectRows()
{
    if (!QSqlTableModel::select()) {
        stale = CDBManager::instance()->serverLost(lastError());
        return false;
    }
    stale = false;
    DatabaseSupport::readWhole(this);
    return true;
}

bool CheckedTableModel::refreshIfStale()
{
    return !stale || select();
}

void CheckedTableModel::setSort(int column, Qt::SortOrder order)
{
    shape.keepSort(column, order);
    QSqlTableModel::setSort(column, order);
}

bool CheckedTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation == Qt::Horizontal) {
        shape.keepHeader(section, value, role);
    }
    return QSqlTableModel::setHeaderData(section, orientation, value, role);
}
