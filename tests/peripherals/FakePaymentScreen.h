#pragma once

#include "CardApproval.h"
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
    QList<CardApproval> cardApprovals() const override;
    void keepCardApproval(double paidBefore, double amount, const QString& transactionId,
                          const QString& maskedAccount) override;
    bool cardOutcomeUnknown() const override;
    void setCardOutcomeUnknown(bool unknown) override;

    // "type|adjustment|paid|reference" per call.
    QStringList details;
    int saves = 0;
    int saveResult = 0;
    int prints = 0;
    int printerDrawerCalls = 0;
    bool printerDrawerResult = false;
    bool serialDrawer = false;
    CashDrawer* drawer = nullptr;
    QString notes;
    QList<CardApproval> approvals;
    bool outcomeUnknown = false;
    double adjustmentStored = 0.0;
};
