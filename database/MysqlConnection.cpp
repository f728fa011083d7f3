#include "MysqlConnection.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QStringList>
#include <QVariant>

#include <mariadb/mysql.h>

namespace {

const char* const OPEN_COUNT = "corvaloOpenCount";

// Seconds. A host that is off or cut from the network never refuses, so the
// connect gives up early; reads allow for the longest report.
const int CONNECT_TIMEOUT = 5;
const int READ_TIMEOUT = 60;
const int LONG_READ_TIMEOUT = 3600;
const int WRITE_TIMEOUT = 30;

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
                             .arg(WRITE_TIMEOUT));
}

}
