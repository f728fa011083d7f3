#pragma once

#include <QString>

class QSqlDatabase;
class QSqlDriver;
class QSqlError;
struct st_mysql;

// What the program needs to know about a server connection beyond what
// Qt's driver tells: whether the client library ended it (server gone,
// connection lost), how often it was opened, and why an open failed.
namespace MysqlConnection {

// The client library's handle of `db` when it is an open MySQL connection,
// else null.
st_mysql* clientHandle(const QSqlDatabase& db);

// True when `db` is a MySQL connection that Qt still reports open but whose
// client handle has ended its link to the server. A statement that met a
// lost connection ("MySQL server has gone away", "Lost connection") leaves
// it so; no round trip is made to find out.
bool ended(const QSqlDatabase& db);

// True when the server has closed or written to `db` while it was idle (a
// restart, its wait_timeout): found at once, without a round trip.
bool closedByServer(const QSqlDatabase& db);

// Counts one more successful open of `db`'s driver. Statements kept prepared
// on an earlier open of the same driver are stale once this changes.
void countOpen(QSqlDatabase& db);
// The count of `driver`; 0 for a driver never counted (SQLite).
int openCount(const QSqlDriver* driver);

// True when `error` says the server did not answer or the link broke:
// client errors 2002, 2003, 2005, 2006, 2013, 2055.
bool isUnreachable(const QSqlError& error);

// The server's (or client library's) own reason for a failed open, in one line.
QString reason(const QSqlError& error);

// Bounds every wait of `db` (set before it opens): a few seconds to
// connect, and reads and writes that end when the server stays silent.
// Long work (upgrades, index builds, reports) asks for `longReads`.
void setTimeouts(QSqlDatabase& db, bool longReads = false);

// Asks the server over `db` whether the link still answers, waiting at most
// `seconds` for the reply. A link that does not answer is ended (see
// ended()); `failure` gets why.
bool answers(const QSqlDatabase& db, int seconds, QSqlError* failure);

// Bounds, for the session of `db`, how long a statement waits for a row or
// a table another terminal holds, below the read timeout: a busy row is
// refused as busy rather than taken for a lost link.
void boundLockWaits(QSqlDatabase& db);

}
