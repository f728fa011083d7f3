/*
 * Copies the database file into the test folder, runs one statement on the copy over a temporary
 * connection, and returns the first column of the first row.
 */
#include "SqliteFileCopy.h"

#include "TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace SqliteFileCopy {

QVariant value(const QString& path, const QString& sql)
{
    const QString copy = TestEnvironment::root() + QStringLiteral("/copy_") + QFileInfo(path).fileName();
    for (const char* suffix : {"", "-wal", "-shm"}) {
        // QFile::copy() does not overwrite, and a leftover -wal beside a new copy could be read as
        // part of it.
        QFile::remove(copy + QLatin1String(suffix));
    }
    if (!QFile::copy(path, copy)) {
        return QVariant();
    }
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copy"));
        db.setDatabaseName(copy);
        QSqlQuery query(db);
        if (db.open() && query.exec(sql) && query.next()) {
            value = query.value(0);
        }
        query.finish();
        db.close();
    }
    // The inner block has destroyed db and query by now; removing a connection still in use makes
    // Qt warn and breaks its queries.
    QSqlDatabase::removeDatabase(QStringLiteral("copy"));
    return value;
}

}
