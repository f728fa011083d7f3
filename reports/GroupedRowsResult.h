#pragma once

#include <QSqlRecord>
#include <QSqlResult>
#include <QVariant>

#include <functional>

// Rows the program computed itself, served to a query model as the result of
// a finished select on `driver`'s connection: `rows` rows of the columns of
// `columns`, each value given by `cell(row, column)` when it is read.
class GroupedRowsResult : public QSqlResult
{
public:
    using Cell = std::function<QVariant(int row, int column)>;

    GroupedRowsResult(const QSqlDriver* driver, const QSqlRecord& columns, int rows, Cell cell);

protected:
    QVariant data(int column) override;
    bool isNull(int column) override;
    bool reset(const QString& query) override;
    bool fetch(int row) override;
    bool fetchFirst() override;
    bool fetchLast() override;
    int size() override;
    int numRowsAffected() override;
    QSqlRecord record() const override;

private:
    QSqlRecord columns;
    int rows;
    Cell cell;
};
