#pragma once

#include <memory>

class QSettings;

// Opens the program's settings store (organisation and application from the
// shared constants, native format). The file behind it is made readable and
// writable by its owner only (0600) before anything is written to it.
// Safe to call from any thread; each caller gets an object of its own.
std::unique_ptr<QSettings> openSettingsStore();
