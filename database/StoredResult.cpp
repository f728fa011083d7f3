#include "StoredResult.h"

#include <QSqlQuery>

StoredResult::StoredResult(const QSqlDriver* driver, const QSqlRecord& fields,
                           std::vector<std::vector<QVariant>> rows)
    : QSqlResult(driver), fields(fields), rows(std::move(rows))
{
    setSelect(true);
    setActive(true);
    setAt(QSql::BeforeFirstRow);
}

QVariant StoredResult::data(int column)
{
    const int row = at();
    if (row < 0 || row >= int(rows.size()) || column < 0 || column >= int(rows[row].size())) {
        return QVariant();
    }
    return rows[row][column];
}

bool StoredResult::isNull(int column)
{
    return data(column).isNull();
}

bool StoredResult::reset(const QString&)
{
    // The rows were read by the statement; there is nothing to run again.
    return false;
}

bool StoredResult::fetch(int row)
{
    if (row < 0 || row >= int(rows.size())) {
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
    return fetch(int(rows.size()) - 1);
}

int StoredResult::size()
{
    return int(rows.size());
}

int StoredResult::numRowsAffected()
{
    return int(rows.size());
}

QSqlRecord StoredResult::record() const
{
    return fields;
}
