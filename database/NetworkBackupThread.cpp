/*
 * Dumps the inventory and sales schemas into two time-stamped .sql files on a thread of its own.
 * It takes the program path and the folder from a settings store opened on this thread, and stops
 * with a message when the program is no file or the folder is empty. Otherwise one MysqlDump gets
 * both jobs, the thread waits until it is done, and the joined errors go out through resultReady.
 */
#include "NetworkBackupThread.h"

#include "LogCategories.h"
#include "MysqlDump.h"
#include "SettingsStore.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QSettings>
#include <QLatin1Char>
#include <QLatin1String>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace {

QString dumpStamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss-"));
}

}

NetworkBackupThread::NetworkBackupThread(QObject* parent) : QThread(parent)
{
    // After a run the owner must neither delete this object nor keep using its pointer.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void NetworkBackupThread::run()
{
    // Worker threads never use the shared settings object of the GUI thread.
    const auto store = openSettingsStore();
    const QString program = store->value(QStringLiteral("path_to_mysqldump"), QString()).toString();
    const QString folder = store->value(QStringLiteral("path_to_backup_folder"), QString()).toString();

    if (program.isEmpty() || !QFileInfo(program).isFile()) {
        emit resultReady(tr("Path to mysqldump.exe is not correct."));
        return;
    }
    if (folder.isEmpty()) {
        emit resultReady(tr("No backup folder is set."));
        return;
    }

    // The inner block ends the dump object before the result goes out, so its errors are copied
    // first.
    QStringList errors;
    {
        MysqlDump dump(program, *store);
        const QString inventoryFile =
            folder + QLatin1Char('/') + dumpStamp() + QStringLiteral("corvalo_inventory_backup.sql");
        const QString salesFile = folder + QLatin1Char('/') + dumpStamp() + QStringLiteral("corvalo_sales_backup.sql");
        dump.start({{store->value(QStringLiteral("ACTIVE_INVENTORY_MYSQL_DB"), QString()).toString(), inventoryFile},
                    {store->value(QStringLiteral("ACTIVE_SALES_MYSQL_DB"), QString()).toString(), salesFile}});
        while (!dump.waitStep(1000)) {
        }
        errors = dump.errors();
    }
    if (!errors.isEmpty()) {
        qCDebug(corvaloDatabase).noquote() << "automatic network backup failed:" << errors.join(QLatin1String("; "));
    }
    emit resultReady(errors.join(QLatin1Char('\n')));
}
