#pragma once

#include <QString>

struct ReportPeriod;

// The summary figures of the sold or returned lines of a period, as the
// financial reports show them: the total with the final-amount precision,
// discount, purchase cost and tax with the line precision, the items as a
// whole number; a sum over no lines shows 0 in the same form, sums that
// could not be read show notAvailable() rather than a number.
struct FinancialSums
{
    QString total;
    QString discount;
    QString purchaseCost;
    QString tax;
    QString items;

    // Reads the sums of the sold and of the returned lines from the sales
    // database with one statement. On failure every figure of both is
    // notAvailable() and `error` (when given) receives the driver's text.
    static void read(const ReportPeriod& period, int finalAmountPrecision, int decimalPlaces, FinancialSums* sales,
                     FinancialSums* returns, QString* error);
    // What a report shows in place of a figure it could not read.
    static QString notAvailable();
};
