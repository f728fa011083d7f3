#pragma once

// Registers the runner "settings" of the dialog registry: it runs the
// settings dialog over the caller's parent on the row asked for and returns
// 1 when the user saved and closed, else 0. main calls it before it builds
// the main window.
void registerSettingsRunner();
