#pragma once

#include <QString>

// A card payment the service approved for a sale that is not stored yet.
struct CardApproval
{
    QString saleId;
    // The sale's paid amount before this payment, and the amount charged.
    double paidBefore = 0.0;
    double amount = 0.0;
    QString transactionId;
    QString maskedAccount;
};
