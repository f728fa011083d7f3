#pragma once

#include <QString>

// One held sale shown as a button on the pending-payments page.
struct PendingPaymentEntry
{
    int buttonIndex = 0;
    QString transactionId;
    QString paymentName;
};
