#pragma once

// The permission gate for commands inside the inventory screens: the main
// window's gate ("Module Permission" on a refusal). Without a main window
// the session's modules decide, with the same message.
namespace ModuleGate {

bool allowed(int moduleId);

}
