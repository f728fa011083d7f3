/*
 * Copies a database file through SQLite on a temporary connection and creates backup folders. A
 * copy first checks both paths, then opens the source, lets SQLite write the destination, drops
 * the connection and finally cleans up after a failure. Both operations clear the error text at
 * their start and fill it when they return false.
 */
#include "SqliteBackup.h"

#include "DatabaseSupport.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QLatin1Char>
#include <QVariant>

namespace SqliteBackup {

namespace {
// Connection names are global to the program, so an atomic number keeps copies on different
// threads from sharing one.
QAtomicInt connectionCounter;

QString tr(const char* text)
{
    return QCoreApplication::translate("SqliteBackup", text);
}
}

bool copyDatabase(const QString& source, const QString& destination, QString& error)
{
    error.clear();
    // SQLite would make an empty database for a missing source.
    if (!QFileInfo(source).isFile()) {
        error = tr("The database file %1 does not exist.").arg(QDir::toNativeSeparators(source));
        return false;
    }
    if (QFileInfo::exists(destination)) {
        error = tr("The file %1 already exists.").arg(QDir::toNativeSeparators(destination));
        return false;
    }

    const QString connection =
        QStringLiteral("BACKUP_COPY_%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(source);
        // Waits for a writer that holds the file exclusively (a commit in progress).
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
        if (!db.open()) {
            error = db.lastError().text();
            DatabaseSupport::logSqlError(db.lastError());
        } else {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("VACUUM INTO ?"));
            // Bound as a value, so quotes in the path need no escaping.
            query.addBindValue(destination);
            ok = query.exec();
            if (!ok) {
                error = query.lastError().text();
                DatabaseSupport::logSqlError(query.lastError());
            }
            query.finish();
        }
        db.close();
    }
    // Removed only after db and query have left their scope, since Qt warns about a connection
    // still in use.
    QSqlDatabase::removeDatabase(connection);

    if (!ok) {
        // The destination did not exist before, so whatever is there now is ours.
        QFile::remove(destination);
        if (error.trimmed().isEmpty()) {
            error = tr("The database %1 could not be copied.").arg(QDir::toNativeSeparators(source));
        }
    }
    return ok;
}

bool makeFolder(const QString& parent, const QString& name, QString& path, bool& createdHere,
                QString& error)
{
    error.clear();
    createdHere = false;
    path = parent + QLatin1Char('/') + name;
    if (QFileInfo(path).isDir()) {
        return true;
    }
    // mkdir creates a single level, so the parent must exist, and it fails when a file already has
    // that name. path is set even then.
    if (QDir(parent).mkdir(name) && QFileInfo(path).isDir()) {
        createdHere = true;
        return true;
    }
    error = tr("The folder %1 could not be created.").arg(QDir::toNativeSeparators(path));
    return false;
}

}
