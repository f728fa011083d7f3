/*
 * Sums a sale's lines and derives its due amount and payment status. Rounding is done by writing
 * an amount as text with fixed decimals and reading it back, so results agree with what the boxes
 * show. The overloads that take plain numbers write them in the C locale and pass them through the
 * text versions, which keeps one rule for both.
 */
#include "SaleTotals.h"

#include <QLocale>

SaleTotals SaleTotals::ofLines(const std::vector<Line>& lines)
{
    SaleTotals totals;
    for (const Line& line : lines) {
        totals.grandTotal += line.subTotal + line.subTax;
        totals.totalTax += line.subTax;
        totals.totalDiscount += line.discount;
    }
    return totals;
}

QString SaleTotals::dueText(const QLocale& locale, double grandTotal, double paid, double adjustment, int precision)
{
    const QString text = locale.toString(grandTotal - paid - adjustment, 'f', precision);
    // Read back and written again, so a rounded zero shows without its sign.
    return locale.toString(locale.toDouble(text), 'f', precision);
}

double SaleTotals::due(double grandTotal, double paid, double adjustment, int precision)
{
    return dueText(QLocale::c(), grandTotal, paid, adjustment, precision).toDouble();
}

int SaleTotals::paymentStatus(double grandTotal, double adjustment, double paid, int precision, int decimals)
{
    const QLocale c = QLocale::c();
    // Paid goes over with 17 digits, enough to restore the same double; it is rounded once, inside
    // the text rule.
    return paymentStatus(c, c.toString(grandTotal, 'f', precision), c.toString(adjustment, 'f', decimals),
                         c.toString(paid, 'g', 17), dueText(c, grandTotal, paid, adjustment, precision), precision);
}

int SaleTotals::paymentStatus(const QLocale& locale, const QString& total, const QString& adjustment,
                              const QString& paid, const QString& due, int precision)
{
    const double payable = locale.toDouble(total) - locale.toDouble(adjustment);
    const QString payableText = locale.toString(payable, 'f', precision);
    const QString paidText = locale.toString(locale.toDouble(paid), 'f', precision);
    const double p = locale.toDouble(payableText);
    const double a = locale.toDouble(paidText);
    const double d = locale.toDouble(due);

    // Equality is settled on the rounded texts, not on doubles: total 10.00 less adjustment 0.50
    // and paid 9.5 both read "9.50", so the result is 2. A zero total with nothing paid ends here
    // as well.
    if (payableText == paidText) {
        return 2;
    }
    if (p > 0) {
        if (a == 0) {
            return 0;
        }
        if (a < p) {
            return 1;
        }
        if (a > p) {
            return 2;
        }
        return -1;
    }
    // Reached when the payable amount is zero or negative, where the signs turn round. Total -20
    // with -5 paid leaves -15 due and gives 1; with -25 paid the due amount is 5 and gives 2.
    if (a == 0) {
        return 0;
    }
    if (d < 0) {
        return 1;
    }
    if (d > 0) {
        return 2;
    }
    return -1;
}
