#pragma once

class CPOS;

namespace Ui {
class CPOS;
}

// The mode toggles of the sales screen: invoice or receipt mode, return
// mode, stock and price check mode and the custom tax rate.
class SaleModes
{
public:
    SaleModes(CPOS& screen, Ui::CPOS& form);

    // The mode button's toggle. A changed sale that cannot be saved stops
    // the switch: the button goes back and the mode stays.
    void switchMode(bool invoice);
    // The mode button's caption and colours.
    void showModeButton();
    // Return mode on: only with the returns permission.
    void enterReturnMode();
    // The custom tax rate on (asks for the rate) or off.
    void customTaxRate(bool on);
    // Stock and price check mode on (codes are looked up, not sold) or off.
    void priceCheck(bool on);
    // The stock and price details of the code box.
    void showPriceCheck();

private:
    CPOS& screen;
    Ui::CPOS& ui;
};
