#pragma once

#include <QString>

class QLocale;

// The customer discount rule: a number from 0 to 100 per cent, and not above
// "pos_max_discount" (default 100) unless the user holds module 19.
namespace CustomerDiscount {

enum class Verdict { Valid, NotANumber, OutOfRange, AboveMaximum };

Verdict check(double value, bool isNumber);
// The maximum of "pos_max_discount".
double maximum();

}
