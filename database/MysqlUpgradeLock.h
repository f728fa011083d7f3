#pragma once

#include "UpgradeLadder.h"

#include <QSqlDatabase>
#include <QString>

// Keeps two terminals from upgrading the same schema at once: a named lock of
// the server, taken on the probe connection before the first step and given
// back when the check ends (or the connection closes).
class MysqlUpgradeLock
{
public:
    MysqlUpgradeLock(QSqlDatabase probe, const QString& schema);
    ~MysqlUpgradeLock();

    // Whether the probed database of `kind` carries a version from which
    // `ladder` climbs (so the check would run steps).
    static bool climbAhead(QSqlDatabase& probe, int kind, const UpgradeLadder& ladder);

    // Waits for the lock in short tries, keeping a busy window painted in
    // between; false when it did not come within `timeoutSeconds` or the
    // server refused it.
    bool acquire(int timeoutSeconds = 900);
    void release();

    // The lock's name for a schema: at most 64 characters.
    static QString lockName(const QString& schema);

private:
    QSqlDatabase db;
    QString name;
    bool held = false;
};
