/*
 * Takes the place of the sales screen by counting calls, keeping the texts it is given and
 * answering from fields a test sets beforehand; nothing here saves, prints or opens a drawer.
 */
#include "FakePaymentScreen.h"
#include <QLatin1Char>

void FakePaymentScreen::setPaymentDetails(QString paymentType, QString adjustment, QString paid, QString reference)
{
    // One joined entry per call keeps order and repeats: "CASH", "0", "100" and an empty reference
    // become "CASH|0|100|".
    details << QStringList{paymentType, adjustment, paid, reference}.join(QLatin1Char('|'));
}

int FakePaymentScreen::saveTransaction()
{
    ++saves;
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

QString FakePaymentScreen::saleId() const
{
    return sale;
}

int FakePaymentScreen::saveConflict() const
{
    return conflict;
}
