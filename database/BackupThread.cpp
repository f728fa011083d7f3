/*
 * Copies the inventory and sales databases into two time-stamped folders under the configured
 * backup folder, on a worker thread. run() opens its own settings store and collects failures in a
 * list, so a failed inventory copy does not keep the sales copy from being tried. The list goes to
 * the log and, joined by line breaks, to the receivers of resultReady.
 */
#include "BackupThread.h"

#include "Constants.h"
#include "LogCategories.h"
#include "SettingsStore.h"
#include "SqliteBackup.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QLatin1Char>
#include <QLatin1String>
#include <QStringList>
#include <QVariant>

namespace {

// Copies one database into its own time-stamped folder; adds what failed to `errors`.
void backupDatabase(QSettings& store, const QString& backupFolder, const QString& folderName,
                    const QString& folderKey, const QString& fileKey, QStringList& errors)
{
    QString folderPath;
    bool createdHere = false;
    QString error;
    if (!SqliteBackup::makeFolder(backupFolder, folderName, folderPath, createdHere, error)) {
        errors << error;
        return;
    }
    if (!store.contains(folderKey)) {
        return;
    }
    const QString fileName = store.value(fileKey, QString()).toString();
    const QString source =
        QFileInfo(store.value(folderKey).toString()).absoluteFilePath() + QLatin1Char('/') + fileName;
    if (!SqliteBackup::copyDatabase(source, folderPath + QLatin1Char('/') + fileName, error)) {
        errors << error;
    }
}

}

BackupThread::BackupThread(QObject* parent) : QThread(parent)
{
    // deleteLater() hands the deletion to the event loop of the thread this object lives in, so a
    // pointer kept elsewhere dangles after the thread has finished.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void BackupThread::run()
{
    // Worker threads never use the shared settings object of the GUI thread.
    const auto store = openSettingsStore();
    const QString backupFolder = store->value(QStringLiteral("path_to_backup_folder"), QString()).toString();
    // One stamp serves both folders, for example BACKUP_INVENTORY_DB_2024_03_05_141530 and
    // BACKUP_SALES_DB_2024_03_05_141530.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_HHmmss"));

    QStringList errors;
    if (backupFolder.isEmpty()) {
        errors << tr("No backup folder is set.");
    } else {
        backupDatabase(*store, backupFolder, QStringLiteral("BACKUP_INVENTORY_DB_") + stamp,
                       INVENTORY_DATA_FOLDER_PATH, QStringLiteral("ACTIVE_INVENTORY_LITE_DB"), errors);
        backupDatabase(*store, backupFolder, QStringLiteral("BACKUP_SALES_DB_") + stamp, SALES_DATA_FOLDER_PATH,
                       QStringLiteral("ACTIVE_SALES_LITE_DB"), errors);
    }
    if (!errors.isEmpty()) {
        qCDebug(corvaloDatabase).noquote() << "automatic backup failed:" << errors.join(QLatin1String("; "));
    }
    // Emitted from the worker thread; with the default connection type, a receiver in the GUI
    // thread gets it through its event loop.
    emit resultReady(errors.join(QLatin1Char('\n')));
}
