/*
 * Remembers sort and captions and replays them on a table model whose record has become empty; a
 * model that still has columns is left alone.
 */
#include "KeptTableShape.h"

#include <QSqlRecord>
#include <QSqlTableModel>
#include <QString>

void KeptTableShape::keepSort(int column, Qt::SortOrder order)
{
    sortColumn = column;
    sortOrder = order;
}

void KeptTableShape::keepHeader(int section, const QVariant& value, int role)
{
    headers.insert(qMakePair(section, role), value);
}

bool KeptTableShape::restore(QSqlTableModel* model) const
{
    if (!model->record().isEmpty() || model->tableName().isEmpty()) {
        return false;
    }
    // Read before setTable(), which clears the model's filter.
    const QString filter = model->filter();
    model->setTable(model->tableName());
    model->setFilter(filter);
    // The initial -1 means no sort was ever set.
    if (sortColumn >= 0) {
        model->setSort(sortColumn, sortOrder);
    }
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        model->setHeaderData(it.key().first, Qt::Horizontal, it.value(), it.key().second);
    }
    return true;
}
