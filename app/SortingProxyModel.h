#pragma once

#include <QSortFilterProxyModel>
#include <QObject>
#include <QVariant>

// Sort proxy of the large tables: its vertical header numbers the rows
// 1, 2, 3, ... in the order shown. The screens choose the sort role; a
// source with the property "sortsInStatement" sorts its own rows.
class SortingProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit SortingProxyModel(QObject* parent = nullptr);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
};
