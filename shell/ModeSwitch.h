#pragma once

class MainWindow;

// Switch Mode, the same for both main windows: stores the other operating
// mode, asks whether to restart now and, on Yes, starts the program again and
// closes the window once the new process came up.
namespace ModeSwitch {

void run(MainWindow* window);

}
