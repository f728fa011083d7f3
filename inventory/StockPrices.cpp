/*
 * Converts prices between with-tax and without-tax and between number and text, leaving the
 * rounding itself to CAppContext.
 */
#include "StockPrices.h"

#include "CAppContext.h"

#include <QLocale>
#include <QLatin1String>

namespace StockPrices {

// The match is case-sensitive; an empty setting gives 0.
int roundingModeOf(const QString& setting)
{
    if (setting == QLatin1String("round_down")) {
        return 1;
    }
    if (setting == QLatin1String("round_up")) {
        return 2;
    }
    return 0;
}

double taxFactor(double taxRate)
{
    return 1.0 + taxRate / 100.0;
}

double rounded(double value, int decimals, int roundingMode)
{
    switch (roundingMode) {
    case 2:
        return CAppContext::roundUp(value, decimals);
    case 1:
        return CAppContext::roundDown(value, decimals);
    default:
        return CAppContext::roundNearest(value, decimals);
    }
}

double valueOf(const QString& text, const QLocale& locale)
{
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    return ok ? value : 0.0;
}

double withTax(double exclTax, double taxRate, int decimals, int roundingMode)
{
    return rounded(taxFactor(taxRate) * exclTax, decimals, roundingMode);
}

double withoutTax(double inclTax, double taxRate, int decimals)
{
    return CAppContext::roundNearest(inclTax / taxFactor(taxRate), decimals + 3);
}

QString text(double value, int decimals, const QLocale& locale)
{
    return locale.toString(value, 'f', decimals);
}

}
