/*
 * Serialises schema upgrades with the server's GET_LOCK and RELEASE_LOCK, under a name derived
 * from the schema. climbAhead tells beforehand whether an upgrade would run at all; acquire then
 * polls for the lock, and release or the destructor gives it back. The lock belongs to the server
 * connection, so both calls go through the same stored db, and held records whether there is
 * anything to return.
 */
#include "MysqlUpgradeLock.h"

#include "CAppContext.h"
#include "LogCategories.h"
#include "MainWindow.h"
#include "Progress.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>
#include <QEventLoop>
#include <QVariant>

MysqlUpgradeLock::MysqlUpgradeLock(QSqlDatabase probe, const QString& schema)
    : db(std::move(probe)), name(lockName(schema))
{
}

MysqlUpgradeLock::~MysqlUpgradeLock()
{
    release();
}

QString MysqlUpgradeLock::lockName(const QString& schema)
{
    const QString prefix = QStringLiteral("corvalo_upgrade:");
    // The prefix has 16 characters, so a schema name of up to 48 is used as it is. A longer one is
    // replaced by its 40 hex digits of SHA-1, which makes 56 in all.
    if (prefix.size() + schema.size() <= 64) {
        return prefix + schema;
    }
    return prefix + QString::fromLatin1(QCryptographicHash::hash(schema.toUtf8(), QCryptographicHash::Sha1).toHex());
}

bool MysqlUpgradeLock::climbAhead(QSqlDatabase& probe, int kind, const UpgradeLadder& ladder)
{
    QSqlQuery q(probe);
    // The table that carries the version depends on how far the database has climbed, so the newer
    // name is tried first and tblCorvalo after it.
    const bool read = q.exec(kind == 1 ? QStringLiteral("SELECT DB_VERSION FROM tbl_1")
                                       : QStringLiteral("SELECT DB_VERSION FROM tbl_20"))
                      || q.exec(QStringLiteral("SELECT DB_VERSION FROM tblCorvalo"));
    if (!read || !q.next()) {
        return false;
    }
    const QString version = q.value(0).toString();
    for (const UpgradeRung& rung : ladder) {
        // A rung of kind 0 fits either kind of database.
        if (rung.version == version && (rung.kind == 0 || rung.kind == kind)) {
            return true;
        }
    }
    return false;
}

bool MysqlUpgradeLock::acquire(int timeoutSeconds)
{
    QElapsedTimer waited;
    waited.start();
    std::unique_ptr<Progress> busy;
    for (;;) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT GET_LOCK(?, 1)"));
        q.addBindValue(name);
        // GET_LOCK gives 1 for success, 0 when its one second ran out and NULL on an error; only 0
        // leads to another try.
        if (!q.exec() || !q.next() || q.value(0).isNull()) {
            qCDebug(corvaloDatabase).noquote() << "upgrade lock refused:" << q.lastError().databaseText();
            return false;
        }
        if (q.value(0).toInt() == 1) {
            held = true;
            return true;
        }
        // Another terminal is upgrading this schema.
        if (waited.elapsed() > qint64(timeoutSeconds) * 1000) {
            qCDebug(corvaloDatabase).noquote() << "no upgrade lock after" << timeoutSeconds << "seconds";
            return false;
        }
        // Created after the first failed try, so a lock that is free at once shows no window.
        if (!busy) {
            busy.reset(new Progress(CAppContext::instance()->mainWindow, QString(), false));
            busy->show();
        }
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
}

void MysqlUpgradeLock::release()
{
    if (!held) {
        return;
    }
    // Cleared before the statement, so a second call, such as the destructor's, does nothing even
    // if this one fails.
    held = false;
    if (!db.isOpen()) {
        return; // the server gives it back with the connection
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT RELEASE_LOCK(?)"));
    q.addBindValue(name);
    if (!q.exec()) {
        qCDebug(corvaloDatabase).noquote() << "upgrade lock not released:" << q.lastError().databaseText();
    }
}
