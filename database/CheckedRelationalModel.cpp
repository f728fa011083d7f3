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
    // connection would drop the table's columns.
    const QSqlDatabase db = CDBManager::instance()->checked(database());
    if (!db.isOpen()) {
        setLastError(db.lastError());
        return false;
    }
    if (shape.restore(this)) {
        // Setting the table again dropped the relations too.
        for (auto it = relations.cbegin(); it != relations.cend(); ++it) {
            QSqlRelationalTableModel::setRelation(it.key(), it.value());
        }
    }
    return QSqlRelationalTableModel::select();
}

void CheckedRelationalModel::setSort(int column, Qt::SortOrder order)
{
    shape.keepSort(column, order);
    QSqlRelationalTableModel::setSort(column, order);
}

bool CheckedRelationalModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                           int role)
{
    if (orientation == Qt::Horizontal) {
        shape.keepHeader(section, value, role);
    }
    return QSqlRelationalTableModel::setHeaderData(section, orientation, value, role);
}

void CheckedRelationalModel::setRelation(int column, const QSqlRelation& relation)
{
    relations.insert(column, relation);
    QSqlRelationalTableModel::setRelation(column, relation);
}
