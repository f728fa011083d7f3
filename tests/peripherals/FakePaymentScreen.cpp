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
        hasApproval = false;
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

bool FakePaymentScreen::cardApproval(CardApproval* out) const
{
    if (hasApproval) {
        *out = approval;
    }
    return hasApproval;
}

void FakePaymentScreen::keepCardApproval(double paidBefore, double amount, const QString& transactionId,
                                         const QString& maskedAccount)
{
    hasApproval = true;
    approval.paidBefore = paidBefore;
    approval.amount = amount;
    approval.transactionId = transactionId;
    approval.maskedAccount = maskedAccount;
}
