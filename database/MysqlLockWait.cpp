/*
 * Swaps the session's lock_wait_timeout for a shorter one on construction and puts the value it
 * read back on destruction.
 */
#include "MysqlLockWait.h"

#include "DatabaseSupport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

MysqlLockWait::MysqlLockWait(QSqlDatabase& db) : db(db)
{
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("SELECT @@SESSION.lock_wait_timeout")) && query.next()) {
        previous = query.value(0).toLongLong();
    }
    query.finish();
    if (!query.exec(QStringLiteral("SET SESSION lock_wait_timeout = %1").arg(SECONDS))) {
        DatabaseSupport::logSqlError(query.lastError());
    }
}

MysqlLockWait::~MysqlLockWait()
{
    // Still 0 when the constructor could not read the old value: there is nothing to put back.
    if (previous > 0) {
        QSqlQuery query(db);
        query.exec(QStringLiteral("SET SESSION lock_wait_timeout = %1").arg(previous));
    }
}

bool MysqlLockWait::timedOut(const QSqlError& error)
{
    return error.nativeErrorCode() == QLatin1String("1205");
}
