#pragma once

#include <QString>

// The arithmetic of a purchase order's money, without widgets or database.
namespace PurchaseTotals {

struct Totals
{
    double subTotal = 0.0;
    double tax = 0.0;
    double total = 0.0;
};

// Adds one line to the running totals. With the order's tax on, the stored
// unit price carries the product's tax and is split into net and tax; with
// it off the price is net and the line carries no tax.
void addLine(Totals& totals, double quantity, double unitPrice, double taxRate, bool orderTaxOn);

struct LinePrices
{
    double unitPrice = 0.0;
    double lineTotal = 0.0;
};

// A stored line moved to the other tax choice: the new unit price and line
// total, both rounded to `decimals`; the line's share goes into `totals`.
LinePrices switchLine(Totals& totals, double quantity, double unitPrice, double taxRate, bool toTaxOn, int decimals);

// Payment status code (0 NOT PAID, 1 PARTIALLY PAID, 2 PAID) from the
// printed total and paid amount and their values read back.
int paymentStatus(const QString& totalText, const QString& paidText, double total, double paid);

}
