#pragma once

// Registers what the users, roles and security-questions dialogs offer to
// callers that cannot reach this library: the runner "manage_roles" (the
// argument is unused, the result is the dialog's exec() code, -1 when the
// session lacks module 6) and the verify step of password recovery.
// main calls it once before the main window is built.
void registerUserDialogs();
