#pragma once

#include <QString>

class QLocale;

// The checks a payment passes before the sale stores it, shared by the
// payment dialog and the sales screen so both refuse the same payments.
class PaymentRules
{
public:
    // The total adjustment against the cap: without module 19 an adjustment
    // changed from the one stored with the sale may exceed |grand total| x
    // `maxDiscount` / 100 (0 while the adjustment feature is off) by no more
    // than 0.01. The stored adjustment itself always passes, as does any
    // adjustment at or below the cap (negative ones included).
    static bool adjustmentAllowed(double adjustment, double storedAdjustment, double grandTotal, double maxDiscount,
                                  bool adjustmentEnabled, bool unlimitedDiscount, int decimals);
    static QString adjustmentMessage(const QLocale& locale, double maxDiscount);

    // A paid total may not have the opposite sign to the grand total: a sale
    // is paid with a positive amount, a return paid out with a negative one.
    // With a grand total of 0 nothing is to be paid: only 0 or the paid
    // amount already stored passes.
    static bool paidSignAllowed(double paidTotal, double storedPaid, double grandTotal, int decimals);
    static QString paidSignMessage(const QLocale& locale, double paidTotal, double grandTotal, int decimals);
};
