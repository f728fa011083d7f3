#pragma once

#include <QSqlRecord>
#include <QSqlResult>
#include <QVariant>

#include <vector>

// Rows already read, served as a query result, so a query model can show
// the result of a MysqlStatement like that of Qt's own query.
class StoredResult : public QSqlResult
{
public:
    StoredResult(const QSqlDriver* driver, const QSqlRecord& fields, std::vector<std::vector<QVariant>> rows);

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
    std::vector<std::vector<QVariant>> rows;
};
