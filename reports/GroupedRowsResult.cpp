/*
 * Acts as an already executed select whose rows come from a callback instead of a driver. The
 * constructor puts the result in the active state before the first row, the fetch methods move the
 * position within the row count, and data() asks the callback for the cell at that position.
 */
#include "GroupedRowsResult.h"

#include <utility>

GroupedRowsResult::GroupedRowsResult(const QSqlDriver* driver, const QSqlRecord& columns, int rows, Cell cell)
    : QSqlResult(driver)
    , columns(columns)
    , rows(rows)
    , cell(std::move(cell))
{
    setSelect(true);
    setActive(true);
    setAt(QSql::BeforeFirstRow);
}

QVariant GroupedRowsResult::data(int column)
{
    if (at() < 0 || at() >= rows || column < 0 || column >= columns.count()) {
        return QVariant();
    }
    return cell(at(), column);
}

bool GroupedRowsResult::isNull(int column)
{
    return data(column).isNull();
}

bool GroupedRowsResult::reset(const QString&)
{
    // Holds finished rows only.
    return false;
}

bool GroupedRowsResult::fetch(int row)
{
    if (row < 0 || row >= rows) {
        return false;
    }
    setAt(row);
    return true;
}

bool GroupedRowsResult::fetchFirst()
{
    return fetch(0);
}

// Without rows this asks for row -1, which fetch() refuses.
bool GroupedRowsResult::fetchLast()
{
    return fetch(rows - 1);
}

int GroupedRowsResult::size()
{
    return rows;
}

int GroupedRowsResult::numRowsAffected()
{
    return -1;
}

QSqlRecord GroupedRowsResult::record() const
{
    return columns;
}
