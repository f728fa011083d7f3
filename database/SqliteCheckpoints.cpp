#include "SqliteCheckpoints.h"

#include "LogCategories.h"

#include <QDebug>
#include <QMetaObject>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

namespace {

// SQLite's own automatic checkpoint threshold, kept when the hook replaces it.
const int AUTO_CHECKPOINT_PAGES = 1000;

int onCommit(void* context, sqlite3* handle, const char* database, int pages)
{
    if (pages >= AUTO_CHECKPOINT_PAGES) {
        sqlite3_wal_checkpoint_v2(handle, database, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    auto* owner = static_cast<QObject*>(context);
    QMetaObject::invokeMethod(owner, "committed", Qt::AutoConnection);
    return SQLITE_OK;
}

// The whole log copied: the pragma answers (busy, log frames, frames copied).
// Otherwise `why` says what stopped it.
bool checkpointFile(QSqlDatabase& db, QString* why)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"))) {
        *why = query.lastError().databaseText() + QStringLiteral("    ") + query.lastError().driverText();
        return false;
    }
    if (!query.next()) {
        *why = QStringLiteral("no answer");
        return false;
    }
    const int busy = query.value(0).toInt();
    const int logFrames = query.value(1).toInt();
    const int copied = query.value(2).toInt();
    if (busy != 0 || copied < logFrames) {
        *why = QStringLiteral("%1 of %2 log frames copied").arg(copied).arg(logFrames);
        return false;
    }
    return true;
}

}

SqliteCheckpoints::SqliteCheckpoints(std::function<QList<QSqlDatabase*>()> connections)
    : connections(std::move(connections))
{
    timer.setSingleShot(true);
    timer.setInterval(DELAY_MS);
    connect(&timer, &QTimer::timeout, this, &SqliteCheckpoints::run);
}

void SqliteCheckpoints::watch(QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) {
        return;
    }
    if (auto* connection = *static_cast<sqlite3* const*>(handle.constData())) {
        sqlite3_wal_hook(connection, &onCommit, this);
    }
}

bool SqliteCheckpoints::run()
{
    timer.stop();
    bool complete = true;
    for (QSqlDatabase* db : connections()) {
        QString why;
        if (db && db->isOpen() && !checkpointFile(*db, &why)) {
            complete = false;
            // Said once, not at every try.
            if (!retrying) {
                qCDebug(corvaloDatabase).noquote() << "checkpoint of" << db->databaseName() << "incomplete, tried again:" << why;
            }
        }
    }
    retrying = !complete;
    if (!complete) {
        timer.start();
    }
    return complete;
}

bool SqliteCheckpoints::pending() const
{
    return timer.isActive();
}

void SqliteCheckpoints::committed()
{
    // The first commit since the last checkpoint sets the time; later ones
    // ride along, so steady item entry never postpones it.
    if (!timer.isActive()) {
        timer.start();
    }
}
