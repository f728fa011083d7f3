/*
 * Serves rows held in memory through the QSqlResult interface, so no statement runs. Both
 * constructors end up with a Cell function: fetch() moves the cursor, and data() asks the cell for
 * a value of the current row.
 */
#include "StoredResult.h"

#include <memory>
#include <utility>

StoredResult::StoredResult(const QSqlDriver* driver, const QSqlRecord& fields,
                           std::vector<std::vector<QVariant>> rows)
    : StoredResult(driver, fields, int(rows.size()), Cell())
{
    // The delegated constructor has read rows.size() before this move empties the vector. Copies
    // of a std::function must be possible, and here they share the rows through the pointer.
    auto held = std::make_shared<std::vector<std::vector<QVariant>>>(std::move(rows));
    cell = [held](int row, int column) {
        const std::vector<QVariant>& values = (*held)[size_t(row)];
        return column < int(values.size()) ? values[size_t(column)] : QVariant();
    };
}

StoredResult::StoredResult(const QSqlDriver* driver, const QSqlRecord& fields, int count, Cell cell)
    : QSqlResult(driver), fields(fields), count(count), cell(std::move(cell))
{
    setSelect(true);
    setActive(true);
    setAt(QSql::BeforeFirstRow);
}

QVariant StoredResult::data(int column)
{
    const int row = at();
    if (row < 0 || row >= count || column < 0 || column >= fields.count()) {
        return QVariant();
    }
    return cell(row, column);
}

bool StoredResult::isNull(int column)
{
    return data(column).isNull();
}

bool StoredResult::reset(const QString&)
{
    // The rows are finished; there is nothing to run again.
    return false;
}

bool StoredResult::fetch(int row)
{
    // With no rows, fetchLast() asks for row -1 and lands before the first row, while fetchFirst()
    // asks for row 0 and lands after the last.
    if (row < 0 || row >= count) {
        setAt(row < 0 ? QSql::BeforeFirstRow : QSql::AfterLastRow);
        return false;
    }
    setAt(row);
    return true;
}

bool StoredResult::fetchFirst()
{
    return fetch(0);
}

bool StoredResult::fetchLast()
{
    return fetch(count - 1);
}

int StoredResult::size()
{
    return count;
}

int StoredResult::numRowsAffected()
{
    return count;
}

QSqlRecord StoredResult::record() const
{
    return fields;
}
