#pragma once

#include <QString>

class QGridLayout;

// The style of product and pending-payment buttons: a fixed square edge and
// one of eight colours by grid row group, then three fixed rules.
namespace PosButtonStyle {

// " CPosButton { min-width ... max-height: <size>px; " (the brace stays open).
QString sizeRule(int size);
// The size rule closed by the colour of row group `rowGroup`; empty from
// row group 8 on, where buttons get neither.
QString rowRule(int rowGroup, int size);
// Border, pressed and hover rules, always last.
QString fixedRules();

// Takes every button off `layout`. Buttons are hidden and deleted later: the
// one that was clicked may still be sending the signal that rebuilds the page.
void clearGrid(QGridLayout* layout);

}
