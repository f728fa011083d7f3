#pragma once

#include <QSqlRecord>
#include <QSqlResult>
#include <QVariant>
#include <QVector>

// Rows the program computed itself, served to a query model as the result of
// a finished select on `driver`'s connection. `cells` holds the rows one
// after the other, each with one value per column of `columns`.
class GroupedRowsResult : public QSqlResult
{
public:
    GroupedRowsResult(const QSqlDriver* driver, const QSqlRecord& columns, QVector<QVariant> cells);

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
    QVector<QVariant> cells;
    int width;
    int rows;
};
