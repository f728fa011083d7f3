#pragma once

#include <QString>
#include <QStringList>

class QSettings;

// Copies the settings store to and from an INI file. The export leaves out
// the secrets; the import takes only keys the program knows and never those
// that redirect the terminal, open other databases or run programs.
namespace SettingsTransfer {

// The keys an export leaves out.
bool isSecretKey(const QString& key);
// Keys that an import never copies even though the program knows them.
bool isProtectedKey(const QString& key);

// Writes every key of `store` but the secrets into the INI file `path` and
// syncs it; false when the file could not be written.
bool exportTo(QSettings& store, const QString& path);

struct ImportResult
{
    bool readable = false;  // the file parsed
    QStringList imported;   // keys copied
    QStringList leftOut;    // keys of the file not copied
};
// Copies the importable keys of the INI file `path` into `store` and syncs
// the store. Nothing is copied when the file does not parse.
ImportResult importFrom(QSettings& store, const QString& path);

}
