#include "SortingProxyModel.h"
#include <QObject>
#include <QVariant>

SortingProxyModel::SortingProxyModel(QObject* parent) : QSortFilterProxyModel(parent) {}

QVariant SortingProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) {
        return section + 1;
    }
    return QSortFilterProxyModel::headerData(section, orientation, role);
}
