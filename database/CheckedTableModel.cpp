#include "CheckedTableModel.h"

#include "CDBManager.h"

#include <QSqlError>

CheckedTableModel::CheckedTableModel(QObject* parent, QSqlDatabase db) : QSqlTableModel(parent, db) {}

bool CheckedTableModel::select()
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
    if (record().isEmpty() && !tableName().isEmpty()) {
        // A select that failed on a lost link dropped the table's columns:
        // read them again, keeping the filter and sort.
        const QString kept = filter();
        setTable(tableName());
        setFilter(kept);
        if (sortColumn >= 0) {
            QSqlTableModel::setSort(sortColumn, sortOrder);
        }
    }
    return QSqlTableModel::select();
}

void CheckedTableModel::setSort(int column, Qt::SortOrder order)
{
    sortColumn = column;
    sortOrder = order;
    QSqlTableModel::setSort(column, order);
}
