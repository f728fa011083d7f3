#pragma once

#include <QString>

// Backups of the single-user database files, shared by the backup dialog and
// the backup thread. Usable on any thread: each copy makes and removes a
// connection of its own on the calling thread.
namespace SqliteBackup {

// Consistent copy of a live database file into `destination`, made by SQLite
// itself (VACUUM INTO) so that a transaction being written meanwhile is either
// wholly in the copy or not at all. Never writes over an existing file.
// On failure `error` says why and no partial file is left behind.
bool copyDatabase(const QString& source, const QString& destination, QString& error);

// Makes the folder `name` inside `parent`. `createdHere` tells whether this
// call made it (an existing folder is left as it is and gives true too).
bool makeFolder(const QString& parent, const QString& name, QString& path, bool& createdHere,
                QString& error);

}
