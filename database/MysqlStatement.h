#pragma once

#include <QSqlError>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <map>
#include <memory>
#include <vector>

class QSqlDatabase;
class QSqlDriver;
class QSqlQuery;
struct st_mysql;
struct st_mysql_stmt;

// One statement kept prepared on a server connection through the client
// library itself. Qt's driver resets a prepared statement on the server
// before every execution, one round trip more each time; this one executes
// with its bound values in one round trip. Named placeholders (":name") are
// sent as "?" markers: every value is bound, none becomes SQL text. A result
// is read whole at exec; values come back as integers, doubles, bytes or
// text (dates as text; null when NULL). Errors read like the driver's, and a lost connection
// leaves the client handle as it would with the driver, so the database
// manager opens the connection again on its next use.
class MysqlStatement
{
public:
    // Prepares `sql` on `db`'s client handle (see isPrepared()).
    MysqlStatement(const QSqlDatabase& db, const QString& sql);
    ~MysqlStatement();
    MysqlStatement(const MysqlStatement&) = delete;
    MysqlStatement& operator=(const MysqlStatement&) = delete;

    // True when `db` is an open MySQL connection this class can use.
    static bool usable(const QSqlDatabase& db);

    bool isPrepared() const;
    // The client handle it was prepared on.
    st_mysql* handle() const { return mysql; }

    // Values stay bound until replaced.
    void bindValue(const QString& name, const QVariant& value);
    bool exec();
    bool next();
    QVariant value(int column) const;
    // The current row with the result's column names.
    QSqlRecord record() const;
    // Lets go of a result not read to its end.
    void finish();
    int numRowsAffected() const { return affected; }
    QVariant lastInsertId() const { return insertId; }
    QSqlError lastError() const { return error; }
    QString lastQuery() const { return sql; }
    // The rows of the last exec as a query of their own (for a query
    // model); this statement keeps none of them.
    QSqlQuery takeResult();

private:
    void fail(const char* what);
    void readResult();

    const QSqlDriver* driver = nullptr;
    st_mysql* mysql = nullptr;
    st_mysql_stmt* stmt = nullptr;
    QString sql;
    // Placeholder names in marker order.
    std::vector<QString> markers;
    std::map<QString, QVariant> values;
    QSqlRecord fields;
    std::vector<std::vector<QVariant>> rows;
    int current = -1;
    int affected = -1;
    QVariant insertId;
    QSqlError error;
};
