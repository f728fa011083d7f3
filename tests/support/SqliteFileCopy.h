#pragma once

#include <QString>
#include <QVariant>

// What another device would read from a copy of a database file taken
// while the program runs: the file alone (no -wal, no -shm), copied into
// the test's folder, and the first value `sql` gives on the copy (invalid
// when the copy or the statement fails).
namespace SqliteFileCopy {

QVariant value(const QString& path, const QString& sql);

}
