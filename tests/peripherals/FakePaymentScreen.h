/*
 * Keeps in public fields both the answers a test sets before a payment and the traces it reads
 * afterwards. The overrides read the first kind and write the second, and the base class part is
 * left to PaymentScreen.
 */
#pragma once

#include "PaymentScreen.h"

#include <QList>
#include <QStringList>
#include <QString>

// A sales screen that records what the payment dialog hands it.
class FakePaymentScreen : public PaymentScreen
{
public:
    void setPaymentDetails(QString paymentType, QString adjustment, QString paid, QString reference) override;
    int saveTransaction() override;
    void on_pushPrint_clicked() override;
    bool openCashDrawerViaPrinter() override;
    bool usesSerialCashDrawer() const override;
    CashDrawer* cashDrawerDevice() const override;
    void setPaymentNotes(const QString& notes) override;
    double storedAdjustment() override;
    QString saleId() const override;
    int saveConflict() const override;

    // "type|adjustment|paid|reference" per call.
    QStringList details;
    int saves = 0;
    int saveResult = 0;
    int prints = 0;
    int printerDrawerCalls = 0;
    bool printerDrawerResult = false;
    bool serialDrawer = false;
    // Handed out as it is and not deleted here, so whoever sets it keeps it alive.
    CashDrawer* drawer = nullptr;
    QString notes;
    QString sale;
    int conflict = 0;
    double adjustmentStored = 0.0;
};
