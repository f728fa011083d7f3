#pragma once

#include <QMap>
#include <QPair>
#include <QVariant>
#include <Qt>

class QSqlTableModel;

// What a screen set on a table model beside its table (sort, column
// captions), kept so the model can be set up again after a select that
// failed on a lost link dropped the table's columns.
class KeptTableShape
{
public:
    void keepSort(int column, Qt::SortOrder order);
    void keepHeader(int section, const QVariant& value, int role);
    // True when the model had lost its columns and was set up again with
    // its table, filter, sort and captions.
    bool restore(QSqlTableModel* model) const;

private:
    int sortColumn = -1;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    QMap<QPair<int, int>, QVariant> headers;
};
