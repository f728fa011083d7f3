/*
 * Copies settings key by key between the store and an INI file, with a filter in each direction.
 * Export skips the secret keys; import first sorts the file's keys into imported and leftOut and
 * then copies the first group.
 */
#include "SettingsTransfer.h"

#include "SettingsKeys.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

bool SettingsTransfer::isSecretKey(const QString& key)
{
    return key == QLatin1String("DB_PASSWORD") || key == QLatin1String("pos_device_id_cip")
           || key == QLatin1String("pos_location_id_cip");
}

bool SettingsTransfer::isProtectedKey(const QString& key)
{
    static const char* const protectedKeys[] = {
        "INVENTORY_DATA_FOLDER_PATH", "SALES_DATA_FOLDER_PATH", "pos_base_url_cip", "pos_test_base_url_cip",
        "version_service_url", "CORVALO_MODE", "path_to_mysqldump", "FIRST_TIME_START", "config_applied",
    };
    // The prefixes cover whole families, so DB_PASSWORD is refused here without being in the list.
    if (key.startsWith(QLatin1String("DB_")) || key.startsWith(QLatin1String("ACTIVE_"))) {
        return true;
    }
    for (const char* name : protectedKeys) {
        if (key == QLatin1String(name)) {
            return true;
        }
    }
    return false;
}

bool SettingsTransfer::exportTo(QSettings& store, const QString& path)
{
    QSettings file(path, QSettings::IniFormat);
    const QStringList keys = store.allKeys();
    for (const QString& key : keys) {
        if (!isSecretKey(key)) {
            file.setValue(key, store.value(key));
        }
    }
    file.sync();
    // The second test catches a sync that reports no error but leaves no file.
    return file.status() == QSettings::NoError && QFileInfo::exists(path);
}

SettingsTransfer::ImportResult SettingsTransfer::importFrom(QSettings& store, const QString& path)
{
    ImportResult result;
    // QSettings takes a missing file for an empty one without an error, so this test is what keeps
    // `readable` false for it.
    if (!QFileInfo(path).isFile()) {
        return result;
    }
    QSettings file(path, QSettings::IniFormat);
    const QStringList keys = file.allKeys();
    if (file.status() != QSettings::NoError) {
        return result;
    }
    result.readable = true;
    // A key has to be known and not protected; failing either test puts it in leftOut, so each key
    // of the file is reported once.
    for (const QString& key : keys) {
        if (isKnownSettingsKey(key) && !isProtectedKey(key)) {
            result.imported << key;
        } else {
            result.leftOut << key;
        }
    }
    for (const QString& key : qAsConst(result.imported)) {
        store.setValue(key, file.value(key));
    }
    if (!result.imported.isEmpty()) {
        store.sync();
    }
    return result;
}
