#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

class QSqlDatabase;
class QSqlError;
class QSqlQuery;
class QSqlQueryModel;
class QStringList;

// Small helpers the two back ends share.
namespace DatabaseSupport {

// Writes a driver error to the debug output: database text, four blanks, driver text.
void logSqlError(const QSqlError& error);

// Prepares `sql` on `query`, binds `values` in order and runs it; a failure
// goes to the debug output through logSqlError.
bool execBound(QSqlQuery& query, const QString& sql, const QVariantList& values);
// The same with values bound by placeholder name.
bool execNamed(QSqlQuery& query, const QString& sql, const QVariantMap& values);

// Whether an executed UPDATE reached a row of `table` that now meets
// `condition` (its "?" bound with `values`). A server counts changed rows
// only, so there an update that left its row as it was is confirmed by
// reading the row back on `db`; a row changed or deleted elsewhere meets no
// condition.
bool reachedRow(const QSqlQuery& update, const QSqlDatabase& db, const QString& table, const QString& condition,
                const QVariantList& values);

// Fetches every row of `model`, and of the name lists a relational model
// reads for its relation columns. SQLite finishes a statement once its last
// row is read; one left part-way holds a read lock that keeps checkpoints back.
void readWhole(QSqlQueryModel* model);

// Fills `model` with `select` on the inventory database, every row fetched;
// with a `filter`, only rows where one of `columns` contains it (bound).
void loadContaining(QSqlQueryModel* model, QString select, const QStringList& columns, const QString& filter);

// Begins a transaction that holds the write lock from its start: on SQLite
// "BEGIN IMMEDIATE" (no other connection writes until the commit), on a
// server a plain transaction whose reads lock with FOR UPDATE.
bool beginWrite(QSqlDatabase& database);

// True for a server's deadlock or lock-wait timeout: the transaction was
// rolled back by the server and may simply be run again.
bool isLockConflict(const QSqlError& error);

// Drops the registration of `connection` if there is one. Registering a name
// again replaces the old connection; doing it explicitly keeps Qt from warning
// about the duplicate.
void dropRegistration(const QString& connection);

// A file name made from typed text: / \ : * ? " < > | and control characters
// become "_", so the name stays inside the folder it is joined to.
QString safeFileName(const QString& name);

// A first sale number: 1 to 10 decimal digits, from 1 to 2147483647.
// Gives 0 for anything else.
qint64 parseFirstNumber(const QString& text);

// A schema name the MySQL back end accepts: not empty, no control characters
// (line breaks included), not beginning with "-".
bool isValidSchemaName(const QString& name);

// The body of a backquoted identifier: every backquote doubled.
QString identifierBody(const QString& name);

}
