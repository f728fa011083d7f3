#pragma once

#include <QString>

#include <vector>

class QLocale;

// The money of the sale on screen as plain values: the sums over its lines,
// the amount due and the payment status from the amounts the boxes hold.
// No widgets and no database.
class SaleTotals
{
public:
    // The amounts of one stored line (tbl_22), signed as stored.
    struct Line
    {
        double subTotal = 0.0;
        double subTax = 0.0;
        double discount = 0.0;
    };

    // Σ (SUB_TOTAL + SUB_TAX), Σ SUB_TAX and Σ DISCOUNT; returned lines count
    // with their negative amounts.
    static SaleTotals ofLines(const std::vector<Line>& lines);

    // Grand total minus paid minus adjustment, as the due box shows it: in
    // the locale with `precision` decimals (negative when change is given).
    static QString dueText(const QLocale& locale, double grandTotal, double paid, double adjustment, int precision);

    // The payment status rule over the texts of the total, adjustment, paid
    // and due boxes: 0 not paid, 1 partially paid, 2 paid, or -1 when the
    // status stays as it is.
    static int paymentStatus(const QLocale& locale, const QString& total, const QString& adjustment,
                             const QString& paid, const QString& due, int precision);
    // The same rule over the amounts as numbers, each rounded as its box
    // shows it (the total and the due amount to `precision` decimals, the
    // adjustment to `decimals`), whatever locale the boxes were written in.
    static int paymentStatus(double grandTotal, double adjustment, double paid, int precision, int decimals);
    // Grand total minus paid minus adjustment, rounded as the due box shows it.
    static double due(double grandTotal, double paid, double adjustment, int precision);

    double grandTotal = 0.0;
    double totalTax = 0.0;
    double totalDiscount = 0.0;
};
