/*
 * Judges a discount in a fixed order: number, range, then the user's limit.
 */
#include "CustomerDiscount.h"

#include "CAppContext.h"

#include <QSettings>
#include <QVariant>

double CustomerDiscount::maximum()
{
    return appSettings()->value(QStringLiteral("pos_max_discount"), QStringLiteral("100")).toDouble();
}

CustomerDiscount::Verdict CustomerDiscount::check(double value, bool isNumber)
{
    if (!isNumber) {
        return Verdict::NotANumber;
    }
    if (value < 0.0 || value > 100.0) {
        return Verdict::OutOfRange;
    }
    // Module 19 lifts only the configured maximum, not the 0 to 100 range. With a maximum of 10, a
    // discount of 15 is AboveMaximum without it and Valid with it.
    if (CAppContext::instance()->hasPermission(19)) {
        return Verdict::Valid;
    }
    return value > maximum() ? Verdict::AboveMaximum : Verdict::Valid;
}
