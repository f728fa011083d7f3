#pragma once

#include "CorvaloDialog.h"

#include "CardCharges.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class ChargeItProPayementProcessor;
class PaymentScreen;
class QLineEdit;
class QLocale;
class StatusLine;

namespace Ui {
class PayDialog;
}

// "Process Payment": the cashier settles the sale of the sales screen here.
// The payment goes back to the screen, which stores it in the sale; card
// payments wait for the card-payment service first.
class PayDialog : public CorvaloDialog
{
    Q_OBJECT

public:
    explicit PayDialog(QWidget* parent);
    ~PayDialog() override;

    // The screen's current texts of the sale.
    void setPaymentData(QString paymentType, QString grandTotal, QString totalTax, QString adjustment,
                        QString alreadyPaid, QString due, QString itemsDiscount, QString reference);

    // Types one key into the focused field, as the keypad does.
    void sendKey(int key);
    // 1 approved, -1 not approved or not possible.
    int processElectronicPayment();

    // The card client, when e-payments go through the card-payment service.
    ChargeItProPayementProcessor* cardPaymentClient() const { return cardClient; }

    // The sales screen that opened the dialog; set before setPaymentData.
    PaymentScreen* pos = nullptr;

public slots:
    bool on_push_save_clicked();
    void on_push_pay_due_clicked();
    void on_push_print_clicked();
    void on_push_open_cash_drawer_clicked();
    void on_push_close_clicked();
    void on_line_paid_amount_returnPressed();
    void on_line_paid_amount_textChanged(QString text);
    void on_line_adjustment_textChanged(QString text);
    void on_line_adjustment_returnPressed();
    void on_line_adjustment_percent_textChanged(QString text);
    void on_line_adjustment_percent_returnPressed();
    void on_push_plus_minus_clicked();
    void on_push_quick_one_clicked();
    void on_push_quick_two_clicked();
    void on_push_quick_three_clicked();
    void on_push_quick_four_clicked();
    void on_push_quick_five_clicked();
    void on_push0_clicked();
    void on_push1_clicked();
    void on_push2_clicked();
    void on_push3_clicked();
    void on_push4_clicked();
    void on_push5_clicked();
    void on_push6_clicked();
    void on_push7_clicked();
    void on_push8_clicked();
    void on_push9_clicked();
    void on_pushDot_clicked();
    void on_pushComma_clicked();
    void on_pushBack_clicked();

    void ShowGuide();
    void OnPaymentError_CIP(QString message);
    void OnPaymentSuccessful_CIP(QString unique_transaction_id, QString masked_account);

private:
    // Status line: 0 error, 1 success, 2 neutral.
    void showStatus(const QString& text, int kind);
    // Field value in the application locale; text that does not parse counts as 0.
    double valueOf(const QString& text) const;
    QString format(double value, int decimals) const;
    void recalculate(const QString& paidText, const QString& adjustmentText, bool paidChanged);
    // A typed amount at save time: empty is 0; false (with the message) when it does not parse.
    bool readTypedAmount(QLineEdit* field, const QString& message, double* value);
    bool isCardPayment() const;
    QLineEdit* focusedLineEdit() const;
    bool sendDrawerOpenCode();
    bool sameAmount(double a, double b) const;
    // The card side of a card save for `paidTotal`: charges what the card
    // does not hold for this sale yet. False when nothing may be stored; else
    // `storedTotal` is the paid total to store and `note` what the status
    // line adds after the save.
    // `paid` is the amount typed for this tender; `otherTender` gets what
    // other tenders paid besides the card, of `otherType`.
    bool chargeCard(double paid, double paidTotal, double* storedTotal, double* otherTender, QString* otherType,
                    QString* note);
    // Reference and notes of the sale from every approved charge of it.
    void showApprovals(qlonglong saleId);
    // Another terminal changed or deleted the sale: this payment ends unsaved.
    void endPayment(bool deleted);
    // The sale is stored as paid in full, by another terminal.
    bool paidElsewhere() const;
    // The charges approved here are recorded as to refund and noted with the
    // sale; the text that tells the cashier.
    QString refundApprovals();
    // The error on the status line goes once a new amount is typed.
    void clearRefusal();
    void payQuickAmount(int index);

    Ui::PayDialog* ui;
    bool adjustmentEnabled = false;
    int decimalPlaces = 2;
    int finalAmountPrecision = 2;
    bool taxEnabled = true;
    double maxDiscount = 100.0;
    QLocale* locale = nullptr;
    QStringList quickPayAmounts;
    bool ePaymentEnabled = false;
    int paymentProcessor = 0;
    ChargeItProPayementProcessor* cardClient = nullptr;
    bool cardDone = false;
    bool cardApproved = false;
    QString cardErrorText;
    double alreadyPaid = 0.0;
    int enterCount = 0;
    // The sales screen's payment type when the dialog opened.
    QString screenType;
    // The amount of the running card attempt, and its row of the card charges.
    double cardAmount = 0.0;
    qlonglong chargeRow = 0;
    bool chargeRecorded = false;
    // Charges approved in this dialog and not stored with the sale yet.
    QStringList unsavedCharges;
    QList<CardCharges::Charge> approvedHere;
    // The sale was changed or deleted elsewhere: nothing more is saved here.
    bool ended = false;
    StatusLine* status = nullptr;
};
