#pragma once

#include <QString>

class CPOS;

namespace Ui {
class CPOS;
}

// The customer of the open sale: the customer button (F10) with the picker
// of the customer table, and the customer boxes of the mode's details page.
class SaleCustomer
{
public:
    SaleCustomer(CPOS& screen, Ui::CPOS& form);

    // The customer button's toggle: pressed opens the picker, released drops
    // the customer. Nothing happens while the screen suppresses the picker.
    void toggled(bool checked);
    // Empties the customer record (texts and discount).
    void clearRecord();
    // Releases the button without running its toggle.
    void releaseQuietly();

private:
    void choose();
    void drop();
    // The details page's last-updated times move on for a loaded sale.
    void touchLoadedSale();

    CPOS& screen;
    Ui::CPOS& ui;
};
