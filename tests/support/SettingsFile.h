#pragma once

#include <QByteArray>
#include <QString>

// The settings file of the test environment as the program has written it:
// the application's settings are synced first. Empty when it cannot be read.
QByteArray settingsFileBytes();
QString settingsFileText();
// One value read back from the file.
QString storedSetting(const QString& key);
