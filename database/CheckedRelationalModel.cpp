/*
 * Wraps select() in an open check before and a full read after, and keeps sort, captions and
 * relations as they are set. When a failed select has cost the model its columns, prepareSelect()
 * sets all of these up again before the next one. `stale` is set by a closed connection or a lost
 * server and cleared by a select that succeeds.
 */
#include "CheckedRelationalModel.h"

#include "CDBManager.h"
#include "DatabaseSupport.h"

#include <QSqlError>

CheckedRelationalModel::CheckedRelationalModel(QObject* parent, QSqlDatabase db)
    : QSqlRelationalTableModel(parent, db)
{
}

bool CheckedRelationalModel::select()
{
    if (!prepareSelect()) {
        return false;
    }
    return selected(QSqlRelationalTableModel::select());
}

bool CheckedRelationalModel::prepareSelect()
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
    if (shape.restore(this)) {
        // Setting the table again dropped the relations too.
        for (auto it = relations.cbegin(); it != relations.cend(); ++it) {
            // The base method is called directly, since this class's own override would insert
            // into `relations` while the loop walks it.
            QSqlRelationalTableModel::setRelation(it.key(), it.value());
        }
    }
    return true;
}

bool CheckedRelationalModel::selected(bool ok)
{
    if (!ok) {
        // Other failures, such as a faulty statement, do not mark the list stale, so
        // refreshIfStale() does not repeat them.
        stale = CDBManager::instance()->serverLost(lastError());
        return false;
    }
    stale = false;
    DatabaseSupport::readWhole(this);
    return true;
}

bool CheckedRelationalModel::refreshIfStale()
{
    return !stale || select();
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
        // Only column captions are kept, because restore() sets them all as horizontal ones.
        shape.keepHeader(section, value, role);
    }
    return QSqlRelationalTableModel::setHeaderData(section, orientation, value, role);
}

void CheckedRelationalModel::setRelation(int column, const QSqlRelation& relation)
{
    relations.insert(column, relation);
    QSqlRelationalTableModel::setRelation(column, relation);
}
