/*
 * Reads the settings back from disk, not from the application's QSettings object, after a sync()
 * that writes its pending changes out.
 */
#include "SettingsFile.h"

#include "CAppContext.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QSettings>
#include <QIODevice>
#include <QVariant>

QByteArray settingsFileBytes()
{
    CAppContext::instance()->settings->sync();
    QFile file(TestEnvironment::settingsFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString settingsFileText()
{
    return QString::fromUtf8(settingsFileBytes());
}

QString storedSetting(const QString& key)
{
    CAppContext::instance()->settings->sync();
    // A missing key gives an invalid QVariant, hence an empty string.
    return QSettings(TestEnvironment::settingsFile(), QSettings::IniFormat).value(key).toString();
}
