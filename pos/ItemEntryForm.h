#pragma once

#include "ItemEntry.h"

class CPOS;

namespace Ui {
class CPOS;
}

// The entry boxes of the sales screen and ItemEntry between them: the boxes
// read as one entry, its checks with their messages and focus, and an
// entered line's effect on the form (cart, totals, pole, customer screen,
// boxes reset). An item after a save starts the next sale.
class ItemEntryForm
{
public:
    ItemEntryForm(CPOS& screen, Ui::CPOS& form);

    // The boxes as ItemEntry reads them.
    ItemEntry::Input input() const;
    // Enters the code box's item into the sale.
    void enter();
    // The checks of the boxes; false after the message, with its box focused.
    bool validate();
    // A check's outcome: true when it passed, else false after its message,
    // with its box focused.
    bool shown(const ItemEntry::Outcome& check);

private:
    CPOS& screen;
    Ui::CPOS& ui;
};
