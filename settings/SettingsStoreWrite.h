#pragma once

#include <QVariantMap>

class QSettings;

// Writing the settings store to its file and telling whether it landed.
namespace SettingsStoreWrite {

// The keys of the store's own file with the values the store holds for them;
// the system-wide files it falls back on are left out.
QVariantMap ownValues(QSettings* store);

// Makes the store's own keys and values `values` again: other keys go.
void restore(QSettings* store, const QVariantMap& values);

// Syncs the store; true when its own file now holds every key as the store
// does. A read-only or full disk, or a path that is not a file, gives false;
// the store keeps the unwritten values and tries again at the next sync.
bool write(QSettings* store);

}
