#pragma once

// Registers the runner "unlock" (parent the main window, argument the user
// name): the login dialog of the current mode as the unlock prompt of that
// user, run modally. It returns 1 when the prompt was accepted (the right
// password or a verified recovery), 0 when it ended otherwise, -1 when no
// prompt could be made.
void registerUnlockPrompt();
