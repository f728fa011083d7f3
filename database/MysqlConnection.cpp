#include "MysqlConnection.h"

#include "LogCategories.h"

#include <QByteArray>
#include <QDebug>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <mariadb/mysql.h>
#include <mariadb/ma_pvio.h>
#include <mariadb/errmsg.h>
#include <poll.h>

namespace {

const char* const OPEN_COUNT = "corvaloOpenCount";

// Seconds. A host that is off or cut from the network never refuses, so the
// connect gives up early; a till's statements are short, long work has
// connections of its own. A statement that meets a lost host and the one
// reopen after it stay within 15 s.
const int CONNECT_TIMEOUT = 5;
const int READ_TIMEOUT = 8;
const int LONG_READ_TIMEOUT = 3600;
const int WRITE_TIMEOUT = 8;
const int LONG_WRITE_TIMEOUT = 60;
// Below READ_TIMEOUT.
const int LOCK_WAIT_TIMEOUT = 5;

}

namespace MysqlConnection {

namespace {

// Whether `db` is an open MySQL connection; its client handle (may be null) in `mysql`.
bool mysqlHandle(const QSqlDatabase& db, MYSQL** mysql)
{
    const QSqlDriver* driver = db.driver();
    if (!driver || !db.isOpen()) {
        return false;
    }
    const QVariant handle = driver->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "MYSQL*") != 0) {
        return false;
    }
    *mysql = *static_cast<MYSQL* const*>(handle.constData());
    return true;
}

}

st_mysql* clientHandle(const QSqlDatabase& db)
{
    MYSQL* mysql = nullptr;
    return mysqlHandle(db, &mysql) ? mysql : nullptr;
}

bool ended(const QSqlDatabase& db)
{
    MYSQL* mysql = nullptr;
    if (!mysqlHandle(db, &mysql)) {
        return false;
    }
    if (!mysql) {
        return true;
    }
    // The client library lets go of its socket when a statement meets a lost
    // connection, and takes a new one only on a new connect.
    return mysql_get_socket(mysql) < 0;
}

bool closedByServer(const QSqlDatabase& db)
{
    MYSQL* mysql = clientHandle(db);
    const int socket = mysql ? int(mysql_get_socket(mysql)) : -1;
    if (socket < 0) {
        return false;
    }
    // Between statements nothing is due from the server: anything to read is
    // its goodbye or the end of the link.
    pollfd waiting{socket, POLLIN, 0};
    return ::poll(&waiting, 1, 0) > 0 && (waiting.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

void countOpen(QSqlDatabase& db)
{
    if (QSqlDriver* driver = db.driver()) {
        driver->setProperty(OPEN_COUNT, driver->property(OPEN_COUNT).toInt() + 1);
    }
}

int openCount(const QSqlDriver* driver)
{
    return driver ? driver->property(OPEN_COUNT).toInt() : 0;
}

bool isUnreachable(const QSqlError& error)
{
    static const QStringList codes = {QStringLiteral("2002"), QStringLiteral("2003"), QStringLiteral("2005"),
                                      QStringLiteral("2006"), QStringLiteral("2013"), QStringLiteral("2055")};
    return codes.contains(error.nativeErrorCode());
}

QString reason(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty()) {
        text = error.driverText().trimmed();
    }
    return text.simplified();
}

void setTimeouts(QSqlDatabase& db, bool longReads)
{
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;"
                                        "MYSQL_OPT_WRITE_TIMEOUT=%3")
                             .arg(CONNECT_TIMEOUT)
                             .arg(longReads ? LONG_READ_TIMEOUT : READ_TIMEOUT)
                             .arg(longReads ? LONG_WRITE_TIMEOUT : WRITE_TIMEOUT));
}

namespace {

// The I/O layer is the library's private struct: written only when the
// library running is exactly the one built against (Connector/C 3.x layout).
bool shortPingKnown()
{
#if defined(MARIADB_PACKAGE_VERSION_ID) && MARIADB_PACKAGE_VERSION_ID >= 30000 && MARIADB_PACKAGE_VERSION_ID < 40000
    static const bool same = mysql_get_client_version() == static_cast<unsigned long>(MARIADB_PACKAGE_VERSION_ID);
    return same;
#else
    return false;
#endif
}

}

bool answers(const QSqlDatabase& db, int seconds, QSqlError* failure)
{
    MYSQL* mysql = clientHandle(db);
    if (!mysql || mysql_get_socket(mysql) < 0) {
        *failure = QSqlError(QStringLiteral("The connection has ended."), QString(), QSqlError::ConnectionError,
                             QString::number(CR_SERVER_LOST));
        return false;
    }
    // The client library waits for a reply as long as the connection's read
    // timeout (milliseconds in its I/O layer); the ping waits less, but only
    // where that private layout is surely the running library's.
    MARIADB_PVIO* pvio = shortPingKnown() ? mysql->net.pvio : nullptr;
    const int kept = pvio ? pvio->timeout[PVIO_READ_TIMEOUT] : 0;
    if (pvio) {
        pvio->timeout[PVIO_READ_TIMEOUT] = seconds * 1000;
    }
    const bool alive = mysql_ping(mysql) == 0;
    if (!alive) {
        *failure = QSqlError(QStringLiteral("The server did not answer."), QString::fromUtf8(mysql_error(mysql)),
                             QSqlError::ConnectionError, QString::number(mysql_errno(mysql)));
    }
    // A failed ping lets go of the link and its I/O layer.
    if (mysql->net.pvio == pvio && pvio) {
        pvio->timeout[PVIO_READ_TIMEOUT] = kept;
    }
    return alive;
}

void boundLockWaits(QSqlDatabase& db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1, lock_wait_timeout = %1")
                        .arg(LOCK_WAIT_TIMEOUT))) {
        qCDebug(corvaloDatabase).noquote() << "lock waits not bounded:" << reason(query.lastError());
    }
}

}
