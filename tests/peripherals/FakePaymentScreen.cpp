#include "FakePaymentScreen.h"
#include <QLatin1Char>

void FakePaymentScreen::setPaymentDetails(QString paymentType, QString adjustment, QString paid, QString reference)
{
    details << QStringList{paymentType, adjustment, paid, reference}.join(QLatin1Char('|'));
}

int FakePaymentScreen::saveTransaction()
{
    ++saves;
    if (saveResult == 0) {
        approvals.clear();
    }
    return saveResult;
}

void FakePaymentScreen::on_pushPrint_clicked()
{
    ++prints;
}

bool FakePaymentScreen::openCashDrawerViaPrinter()
{
    ++printerDrawerCalls;
    return printerDrawerResult;
}

bool FakePaymentScreen::usesSerialCashDrawer() const
{
    return serialDrawer;
}

CashDrawer* FakePaymentScreen::cashDrawerDevice() const
{
    return drawer;
}

void FakePaymentScreen::setPaymentNotes(const QString& text)
{
    notes = text;
}

double FakePaymentScreen::storedAdjustment()
{
    return adjustmentStored;
}

QList<CardApproval> FakePaymentScreen::cardApprovals() const
{
    return approvals;
}

void FakePaymentScreen::keepCardApproval(double paidBefore, double amount, const QString& transactionId,
                                         const QString& maskedAccount)
{
    CardApproval approval;
    approval.paidBefore = paidBefore;
    approval.amount = amount;
    approval.transactionId = transactionId;
    approval.maskedAccount = maskedAccount;
    approvals.append(approval);
}

bool FakePaymentScreen::cardOutcomeUnknown() const
{
    return outcomeUnknown;
}

void FakePaymentScreen::setCardOutcomeUnknown(bool unknown)
{
    outcomeUnknown = unknown;
}
