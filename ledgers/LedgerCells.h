#pragma once

#include <QString>
#include <QVariant>

// How the ledger grids show and sort their cells: stored times (text, or a
// server's date-time) in the display formats, amounts in the locale.
namespace LedgerCells {

// The stored time as "yyyy-MM-dd hh:mm:ss"; empty when it is no time.
QString storedTime(const QVariant& value);
// The stored time in the display date and time formats; empty when it is no time.
QString shownTime(const QVariant& value);
// The amount in the application locale, fixed, with `decimals` decimals.
QString money(double value, int decimals);
// The setting "decimal_places" (default 2).
int decimalPlaces();

}
