#pragma once

#include <QPointer>
#include <QString>

#include <map>
#include <memory>

class QSqlDatabase;
class QSqlDriver;
class QSqlQuery;
class SqlStatement;

// Statements a screen runs again and again, prepared once per connection and
// then only bound and executed. A statement is prepared anew once its
// connection was replaced or opened again (a server connection that
// reconnected has lost its statements). A caller that reads a SELECT
// finishes it, so no read stays open.
class PreparedQueries
{
public:
    PreparedQueries();
    ~PreparedQueries();
    PreparedQueries(const PreparedQueries&) = delete;
    PreparedQueries& operator=(const PreparedQueries&) = delete;

    // The query of `sql` on `database`, prepared (a failed prepare shows in
    // its lastError and in exec). Valid until the next call with the same SQL.
    QSqlQuery* get(QSqlDatabase* database, const QString& sql);
    // The same as a SqlStatement: on an open server connection executed
    // through the client library (one round trip each), elsewhere the query
    // of get(). Valid until the next call with the same SQL.
    SqlStatement* statement(QSqlDatabase* database, const QString& sql);

private:
    struct Entry
    {
        QPointer<QSqlDriver> driver;
        int opened = 0;
        std::unique_ptr<QSqlQuery> query;
    };
    std::map<QString, Entry> entries;
    struct Kept
    {
        QPointer<QSqlDriver> driver;
        int opened = 0;
        std::unique_ptr<SqlStatement> statement;
    };
    std::map<QString, Kept> kept;
};
