/*
 * Decides whether a sale's discount and paid total are acceptable, and words the refusal for each.
 * The checks keep no state and only answer yes or no, so a caller pairs each one with its message
 * function. Amounts are compared after rounding to the given decimals, except against the discount
 * cap.
 */
#include "PaymentRules.h"

#include "CAppContext.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

bool PaymentRules::adjustmentAllowed(double adjustment, double storedAdjustment, double grandTotal,
                                     double maxDiscount, bool adjustmentEnabled, bool unlimitedDiscount, int decimals)
{
    if (unlimitedDiscount) {
        return true;
    }
    // An adjustment already stored with the sale stays valid, even if it exceeds the current cap.
    if (CAppContext::roundNearest(adjustment, decimals) == CAppContext::roundNearest(storedAdjustment, decimals)) {
        return true;
    }
    // The absolute total keeps the cap positive for returns. A total of -50.00 at 10 percent gives
    // 5.00, so 5.02 is refused; with adjustments disabled the cap is 0.
    const double cap = adjustmentEnabled ? std::fabs(grandTotal) * maxDiscount / 100.0 : 0.0;
    return !(adjustment > cap && adjustment - cap > 0.01);
}

QString PaymentRules::adjustmentMessage(const QLocale& locale, double maxDiscount)
{
    return QCoreApplication::translate("PayDialog", "You are not allowed to enter more than %1% discount")
        .arg(locale.toString(maxDiscount, 'f', 2));
}

bool PaymentRules::paidSignAllowed(double paidTotal, double storedPaid, double grandTotal, int decimals)
{
    const double paid = CAppContext::roundNearest(paidTotal, decimals);
    const double total = CAppContext::roundNearest(grandTotal, decimals);
    // With a zero total, only nothing or the amount already stored may stand as paid.
    if (total == 0.0) {
        return paid == 0.0 || paid == CAppContext::roundNearest(storedPaid, decimals);
    }
    // A paid total of zero passes for sales and returns alike.
    return !((paid < 0 && total > 0) || (paid > 0 && total < 0));
}

QString PaymentRules::paidSignMessage(const QLocale& locale, double paidTotal, double grandTotal, int decimals)
{
    if (CAppContext::roundNearest(grandTotal, decimals) == 0.0) {
        return QCoreApplication::translate("PayDialog",
                                           "The paid amount %1 is not valid: the total of this sale is %2, so "
                                           "nothing is to be paid.")
            .arg(locale.toString(paidTotal, 'f', decimals), locale.toString(0.0, 'f', decimals));
    }
    const QString text =
        grandTotal < 0
            ? QCoreApplication::translate("PayDialog",
                                          "The paid amount %1 is not valid for a return of %2: a return is paid "
                                          "out with a negative amount.")
            : QCoreApplication::translate("PayDialog",
                                          "The paid amount %1 is not valid for a sale of %2: a sale is paid with a "
                                          "positive amount.");
    return text.arg(locale.toString(paidTotal, 'f', decimals), locale.toString(grandTotal, 'f', decimals));
}
