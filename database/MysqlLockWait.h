#pragma once

#include <QSqlDatabase>

class QSqlError;

// While it lives, the session's statements wait at most a few seconds for a
// table's metadata lock (a long report holds one), so a schema change never
// queues every till's writes behind it; the session's own bound comes back
// at the end.
class MysqlLockWait
{
public:
    static const int SECONDS = 3;

    explicit MysqlLockWait(QSqlDatabase& db);
    ~MysqlLockWait();

    // Whether `error` is the server giving up such a wait.
    static bool timedOut(const QSqlError& error);

private:
    MysqlLockWait(const MysqlLockWait&) = delete;
    MysqlLockWait& operator=(const MysqlLockWait&) = delete;

    QSqlDatabase db;
    qlonglong previous = 0;
};
