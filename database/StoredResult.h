#pragma once

#include <QSqlRecord>
#include <QSqlResult>
#include <QVariant>

#include <functional>
#include <vector>

// Rows already read or computed, served as the result of a finished select,
// so a query model can show them like those of Qt's own query.
class StoredResult : public QSqlResult
{
public:
    using Cell = std::function<QVariant(int row, int column)>;

    // The rows as they are.
    StoredResult(const QSqlDriver* driver, const QSqlRecord& fields, std::vector<std::vector<QVariant>> rows);
    // `count` rows of the columns of `fields`, each value given by
    // `cell(row, column)` when it is read.
    StoredResult(const QSqlDriver* driver, const QSqlRecord& fields, int count, Cell cell);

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
    QSqlRecord fields;
    int count = 0;
    Cell cell;
};
