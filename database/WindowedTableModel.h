#pragma once

#include "CheckedRelationalModel.h"

#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QVariant>
#include <QVariantList>
#include <QVector>

// A kept table model for long lists: select() counts the rows, and the rows
// are read in windows of PAGE_ROWS as they are shown, each window its own
// statement read to its end, so opening a list of any length costs about one
// window and no statement stays part-way. Sorting orders the rows in the
// statement, so every row takes part. The filter may hold "?" placeholders
// whose values setBoundFilter() binds.
class WindowedTableModel : public CheckedRelationalModel
{
    Q_OBJECT

public:
    static const int PAGE_ROWS = 256;

    WindowedTableModel(QObject* parent, QSqlDatabase db);

    void setBoundFilter(const QString& filter, const QVariantList& values);

    bool select() override;
    void sort(int column, Qt::SortOrder order) override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent = QModelIndex()) const override;
    void fetchMore(const QModelIndex& parent = QModelIndex()) override;
    void clear() override;

protected:
    // The stored value of a cell, as read from the database.
    QVariant stored(const QModelIndex& index) const;

private:
    using Row = QVector<QVariant>;
    // Reads window `page` of the rows; false on a failed read.
    bool readPage(int page, QVector<Row>* rows) const;
    QString statement;
    QVariantList filterValues;
    int rows = 0;
    mutable QHash<int, QVector<Row>> pages;
};
