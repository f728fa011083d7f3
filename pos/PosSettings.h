#pragma once

class CPOS;

namespace Ui {
class CPOS;
}

// The settings the sales screen reads once, at construction: into the
// screen's members, with the buttons and boxes they show or hide. A changed
// setting takes effect when the screen is built again.
class PosSettings
{
public:
    static void read(CPOS& screen, Ui::CPOS& form);
};
