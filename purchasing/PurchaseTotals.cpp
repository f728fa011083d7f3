/*
 * Adds purchase-order lines to totals the caller keeps, so that total stays the sum of subTotal
 * and tax under either tax choice, and works out a payment status.
 */
#include "PurchaseTotals.h"

#include "CAppContext.h"

void PurchaseTotals::addLine(Totals& totals, double quantity, double unitPrice, double taxRate, bool orderTaxOn)
{
    if (!orderTaxOn) {
        const double line = quantity * unitPrice;
        totals.subTotal += line;
        totals.total += line;
        return;
    }
    // At 18 % a price of 118 splits into net 100 and tax 18, so two units add 200 and 36, and the
    // total grows by 236.
    const double net = unitPrice / (1 + taxRate / 100);
    const double line = quantity * net;
    totals.subTotal += line;
    totals.tax += line * taxRate / 100;
    totals.total = totals.subTotal + totals.tax;
}

PurchaseTotals::LinePrices PurchaseTotals::switchLine(Totals& totals, double quantity, double unitPrice,
                                                      double taxRate, bool toTaxOn, int decimals)
{
    LinePrices prices;
    if (toTaxOn) {
        const double line = quantity * unitPrice;
        totals.subTotal += line;
        totals.tax += line * taxRate / 100;
        totals.total = totals.subTotal + totals.tax;
        prices.unitPrice = CAppContext::roundNearest(unitPrice * (1 + taxRate / 100), decimals);
        prices.lineTotal = CAppContext::roundNearest(line, decimals);
        return prices;
    }
    // Rounded before multiplying so that the totals agree with the price handed back: 10 at 18 %
    // becomes 8.47 with two decimals, and three units add 25.41, not 25.42.
    const double net = CAppContext::roundNearest(unitPrice / (1 + taxRate / 100), decimals);
    const double line = quantity * net;
    totals.subTotal += line;
    totals.total += line;
    prices.unitPrice = net;
    prices.lineTotal = CAppContext::roundNearest(line, decimals);
    return prices;
}

int PurchaseTotals::paymentStatus(const QString& totalText, const QString& paidText, double total, double paid)
{
    // Compared as printed first, so a total and a payment that both read "0.00" count as paid,
    // although the later test would give 0.
    if (paidText == totalText) {
        return 2;
    }
    if (total > paid && paid != 0) {
        return 1;
    }
    if (paid == 0) {
        return 0;
    }
    return 2; // paid above the total
}
