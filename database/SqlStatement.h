#pragma once

#include <QSqlError>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <memory>

class MysqlStatement;
class QSqlQuery;

// A statement kept prepared by PreparedQueries, the same to its callers on
// both back ends: on a server connection it runs through MysqlStatement (one
// round trip per execution), elsewhere through Qt's query. Values are always
// bound, never written into the SQL.
class SqlStatement
{
public:
    explicit SqlStatement(QSqlQuery* query);
    explicit SqlStatement(std::unique_ptr<MysqlStatement> native);
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    void bindValue(const QString& name, const QVariant& value);
    bool exec();
    bool next();
    QVariant value(int column) const;
    QSqlRecord record() const;
    void finish();
    int numRowsAffected() const;
    QVariant lastInsertId() const;
    QSqlError lastError() const;
    QString lastQuery() const;
    // The result of the last exec for a query model: Qt's query itself, or
    // the rows a server statement read.
    QSqlQuery resultQuery();

private:
    friend class PreparedQueries;
    QSqlQuery* query = nullptr;
    std::unique_ptr<MysqlStatement> native;
};
