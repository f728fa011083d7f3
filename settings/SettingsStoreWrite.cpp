#include "SettingsStoreWrite.h"

#include <QFile>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

namespace {

// The file read on its own: a second QSettings on the same path would share
// the store's in-memory copy, so a copy of the file is read instead.
bool fileHolds(QSettings* store)
{
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("check.conf"));
    if (!folder.isValid() || !QFile::copy(store->fileName(), copy)) {
        return false;
    }
    const QSettings onDisk(copy, store->format());
    if (onDisk.status() != QSettings::NoError) {
        return false;
    }
    const QStringList keys = store->allKeys();
    for (const QString& key : keys) {
        if (!onDisk.contains(key) || onDisk.value(key).toString() != store->value(key).toString()) {
            return false;
        }
    }
    return true;
}

}

bool SettingsStoreWrite::write(QSettings* store)
{
    store->sync();
    if (!store->isWritable()) {
        return false;
    }
    if (store->status() == QSettings::NoError) {
        return true;
    }
    // The store keeps its first error for good; after one, the file itself tells.
    return fileHolds(store);
}
