/*
 * Numbers rows by their place on screen and leaves sorting to a source model that declares it
 * sorts itself.
 */
#include "SortingProxyModel.h"
#include <QObject>
#include <QVariant>

SortingProxyModel::SortingProxyModel(QObject* parent) : QSortFilterProxyModel(parent) {}

QVariant SortingProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) {
        // section is the proxy's zero-based position, so the first row shown reads 1 whatever its
        // source row.
        return section + 1;
    }
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

void SortingProxyModel::sort(int column, Qt::SortOrder order)
{
    // A source that reads its rows in windows orders them all in its statement.
    QAbstractItemModel* source = sourceModel();
    // A source without this property gives an invalid variant, which toBool() turns into false, so
    // the proxy sorts.
    if (source && source->property("sortsInStatement").toBool()) {
        source->sort(column, order);
        return;
    }
    QSortFilterProxyModel::sort(column, order);
}
