#pragma once

class QScrollArea;
class QWidget;

namespace Ui {
class CPOS;
}

// Sizes of the sales screen's entry and total boxes, and the product-button
// page that the cashier may take out of the side panel and put back.
class PosLayout
{
public:
    // Aligns the total boxes and the entry boxes with each other. `screen`
    // holds the form; visibility is judged against it. The adjustment box
    // takes part only when `totalAdjustment` is on, the unit-cost box only
    // when `purchaseCost` is on; otherwise they are hidden.
    static void adjustSizes(QScrollArea& screen, Ui::CPOS& form, bool totalAdjustment, bool purchaseCost);

    // Narrows the button panel to the square that the product grid fills;
    // `contents` is the screen's scrolled widget.
    static void fitButtonPanel(Ui::CPOS& form, QWidget* contents);

    // Takes the product-button page out of the side panel; returns the page,
    // or null when it was already out.
    static QWidget* takeButtonPage(Ui::CPOS& form);
    // Puts the page back first and makes it current; nothing when it is in.
    static void restoreButtonPage(Ui::CPOS& form, QWidget* page);
};
