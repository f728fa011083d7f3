#pragma once

#include <QString>
#include <QtGlobal>

class CashDrawer;

// The sales screen as the payment dialog reaches it: it stores the payment
// in the sale on screen, saves and prints that sale and opens the drawer.
class PaymentScreen
{
public:
    virtual ~PaymentScreen() = default;

    // Puts the payment into the screen's boxes; the save that follows stores it.
    virtual void setPaymentDetails(QString paymentType, QString adjustment, QString paid, QString reference) = 0;
    // 0 saved or nothing to save; 1 refused with its message, the sale kept on
    // screen (an amount is not a number, the adjustment passes the cap, the
    // paid total has the wrong sign); 2 refused for lack of module 3;
    // 4 database error.
    virtual int saveTransaction() = 0;
    // The dialog's save: as saveTransaction, where `otherTender` of the paid
    // amount was paid by `otherType` besides the card.
    virtual int savePayment(double otherTender, const QString& otherType)
    {
        Q_UNUSED(otherTender)
        Q_UNUSED(otherType)
        return saveTransaction();
    }
    // Why the last save that gave 1 was refused; empty when not known.
    virtual QString saveRefusal() const { return QString(); }
    // Whether the sale is still stored as the screen read it: 0 yes,
    // 1 changed on another terminal, 2 deleted there, 3 not readable.
    virtual int storedConflict() { return 0; }
    // The total adjustment stored with the sale on screen, 0 for a new sale.
    virtual double storedAdjustment() = 0;
    // The screen's print routine.
    virtual void on_pushPrint_clicked() = 0;
    // Whether a drawer command went out through the receipt printer.
    virtual bool openCashDrawerViaPrinter() = 0;
    // The drawer is on a serial port of its own rather than on the receipt printer.
    virtual bool usesSerialCashDrawer() const = 0;
    // The serial drawer the screen runs; null while none runs.
    virtual CashDrawer* cashDrawerDevice() const = 0;
    // Replaces the notes of the sale on screen (invoice or receipt notes by its mode).
    virtual void setPaymentNotes(const QString& notes) = 0;

    // The sale on screen (its tbl_21 ID); empty while there is none.
    virtual QString saleId() const = 0;
    // Why the last save that gave 4 was refused, besides a database error:
    // 0 no other terminal; 1 another terminal changed the sale, which is shown
    // again as stored; 2 another terminal deleted it, a new sale is on screen.
    virtual int saveConflict() const = 0;
};
