#pragma once

#include <QString>

class QLocale;

// The price rules of a stock row: prices are typed with or without tax and
// the other field follows. Pure functions of their arguments.
namespace StockPrices {

// From "tax_rounding_off": 1 "round_down", 2 "round_up", 0 anything else (nearest).
int roundingModeOf(const QString& setting);

// 1 + rate / 100.
double taxFactor(double taxRate);

// The price rounded to `decimals` places by the rounding mode.
double rounded(double value, int decimals, int roundingMode);

// A price typed in a field: its value in the locale; 0 when it does not read.
double valueOf(const QString& text, const QLocale& locale);

// The price with tax of a price without tax, rounded by the mode.
double withTax(double exclTax, double taxRate, int decimals, int roundingMode);

// The price without tax of a price with tax, kept to three more decimals.
double withoutTax(double inclTax, double taxRate, int decimals);

// A price as a field shows it: fixed notation with `decimals` places.
QString text(double value, int decimals, const QLocale& locale);

}
