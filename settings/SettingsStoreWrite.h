#pragma once

class QSettings;

// Writing the settings store to its file and telling whether it landed.
namespace SettingsStoreWrite {

// Syncs the store; true when its file now holds every key as the store
// does. A read-only or full disk, or a path that is not a file, gives false;
// the store keeps the unwritten values and tries again at the next sync.
bool write(QSettings* store);

}
