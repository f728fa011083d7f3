#pragma once

#include <QString>
#include <QStringList>

// The keys of the settings store that the program itself reads or writes.
// A settings import copies only these.
const QStringList& knownSettingsKeys();
bool isKnownSettingsKey(const QString& key);
