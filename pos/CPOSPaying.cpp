// The sales screen's paying slots: the paid and adjustment boxes, quick-pay
// amounts, the payment dialog and what it reads and writes on the screen.
#include "CPOS.h"

#include "TextLengthLimit.h"
#include "ui_CPOS.h"

#include "CAppContext.h"
#include "CardCharges.h"
#include "MainWindow.h"
#include "PayDialog.h"
#include "SaleRecord.h"
#include "SaleTotals.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTextEdit>

namespace {

// Changing a paid or saved sale.
const int PAYING_SALES_MANAGEMENT = 3;

}

// The held amount is picked by comparing pointers: the adjustment box has its own, and every other
// edit passed in uses the paid box's. A further amount box would therefore need a HeldAmount of
// its own here.
double CPOS::typedAmount(const QLineEdit* edit, bool* ok) const
{
    HeldAmount& held = edit == ui->lineEditAdjustment ? heldAdjustment : heldPaid;
    return held.value(edit->text(), *locale, ok);
}

// Returns 1, the save's refused result, so that a caller can show the message, keep it for
// saveRefusal() and leave in one statement.
int CPOS::refuseSave(const QString& message)
{
    lastRefusal = message;
    showStatusMessage(message, true, true);
    return 1;
}

QString CPOS::saveRefusal() const
{
    return lastRefusal;
}

// Works in three steps: read what is stored, turn away a payment on an empty sale, then let
// SalePayment::plan decide. `store` is filled only when the plan is reached, so a caller may use
// it only after a result of 0.
int CPOS::planPayment(double paid, double adjustment, SalePayment::State* before, SalePayment::Store* store)
{
    *before = SalePayment::read(transactionId.toLongLong(), decimalPlaces);
    if (!before->ok) {
        showStatusMessage(tr("Error occurred while saving. Please check sales database."), true, true);
        return 4;
    }
    // A sale without lines and with nothing paid takes no payment.
    if (itemIndexes.empty() && CAppContext::roundNearest(grandTotal, finalAmountPrecision) == 0.0
        && before->storedPaid == 0.0 && CAppContext::roundNearest(paid, decimalPlaces) != 0.0) {
        // On the way out there is nothing to store; elsewhere the save is refused.
        if (paymentRoad == SalePayment::Road::Leaving) {
            showStatusMessage(tr("Empty invoice and nothing to pay."), true, true);
            return -1;
        }
        return refuseSave(tr("Empty invoice and nothing to pay."));
    }
    // The amount due after the adjustment, rounded before the plan sees it: a total of 10.00 with
    // an adjustment of 1.50 gives 8.50.
    const double payable = CAppContext::roundNearest(grandTotal - adjustment, finalAmountPrecision);
    *store = SalePayment::plan(*before, ui->comboPaymentType->currentText(), paid, payable, paymentRoad,
                               decimalPlaces, dialogOtherTender, dialogOtherType);
    if (!store->allowed) {
        ui->lineEditPaid->setFocus();
        return refuseSave(store->message);
    }
    // The plan may settle on another amount than the one typed, and the box then shows what will
    // be stored. The typed amount is rounded first, so with two decimals 10.004 counts as 10.00
    // and leaves the box alone.
    if (store->paid != CAppContext::roundNearest(paid, decimalPlaces)) {
        ui->lineEditPaid->setText(locale->toString(store->paid, 'f', finalAmountPrecision));
    }
    return 0;
}

// Only the Dialog and Screen roads count as payments here; a save made for another reason is never
// reported as an empty sale's payment. The stored amount is read last, once the cheaper conditions
// hold.
bool CPOS::emptySalePayment()
{
    const bool payment = paymentRoad == SalePayment::Road::Dialog || paymentRoad == SalePayment::Road::Screen;
    return payment && itemIndexes.empty() && CAppContext::roundNearest(grandTotal, finalAmountPrecision) == 0.0
           && saleRecord->storedPaid(transactionId) == 0.0;
}

int CPOS::savePayment(double otherTender, const QString& otherType)
{
    // Marks the save as the dialog's before saveTransaction() runs, because planPayment() and
    // emptySalePayment() decide by the road.
    const SalePayment::RoadScope road(&paymentRoad, SalePayment::Road::Dialog);
    dialogOtherTender = otherTender;
    dialogOtherType = otherType;
    const int saved = saveTransaction();
    // The other tender belongs to this one save. Left in place, it would enter the plan of the
    // next save as well.
    dialogOtherTender = 0.0;
    dialogOtherType.clear();
    return saved;
}

// Compares the sale with its stored row and tells the cashier about a difference. Returns 0 for
// none, 1 for changed, 2 for deleted and 3 when the row could not be read; in that last case no
// conflict is shown.
int CPOS::storedConflict()
{
    bool readOk = true;
    const SaleRecord::Conflict conflict = saleRecord->compare(transactionId, &readOk);
    if (!readOk) {
        return 3;
    }
    if (conflict == SaleRecord::Conflict::None) {
        return 0;
    }
    savedSales->showConflict(conflict == SaleRecord::Conflict::Deleted);
    return conflict == SaleRecord::Conflict::Deleted ? 2 : 1;
}

// Ignores its argument and reads both boxes again, which is why the adjustment slot can call it
// with an empty string.
void CPOS::on_lineEditPaid_textChanged(QString)
{
    ui->lineEditChange->setText(SaleTotals::dueText(*locale, grandTotal, typedAmount(ui->lineEditPaid),
                                                    typedAmount(ui->lineEditAdjustment), finalAmountPrecision));
    if (invoiceMode) {
        updateInvoiceStatus();
    } else {
        updateReceiptStatus();
    }
}

void CPOS::on_lineEditAdjustment_textChanged(QString)
{
    on_lineEditPaid_textChanged(QString());
}

void CPOS::on_lineEditPaid_returnPressed()
{
    // One counter for the whole process: the first Enter saves, the next prints.
    static int enterCount = 0;
    // A refused or failed save leaves the count at 0, so the next Enter tries to save again
    // instead of printing.
    if (enterCount == 0) {
        // Only a stored sale may be printed by the next Enter.
        if (on_pushButtonPay_clicked() == 0) {
            enterCount = 1;
        }
        return;
    }
    on_pushPrint_clicked();
    enterCount = 0;
    ui->comboBoxProducts->setFocus();
}

void CPOS::payQuickAmount(int index)
{
    // value() gives an empty text when the list has no such entry, so a key without a configured
    // amount clears the box instead of reading past the end.
    ui->lineEditPaid->setText(quickPayAmounts.value(index));
    // QLineEdit emits no textChanged when the same text is set again, so the status is refreshed
    // here and does not depend on that signal.
    if (invoiceMode) {
        updateInvoiceStatus();
    } else {
        updateReceiptStatus();
    }
    const SalePayment::RoadScope road(&paymentRoad, SalePayment::Road::Screen);
    saveTransaction();
}

// The digit is the list index itself: Ctrl+1 takes entry 1, and entry 0 is not reached by these
// keys.
void CPOS::on_CtrlOne() { payQuickAmount(1); }
void CPOS::on_CtrlTwo() { payQuickAmount(2); }
void CPOS::on_CtrlThree() { payQuickAmount(3); }
void CPOS::on_CtrlFour() { payQuickAmount(4); }
void CPOS::on_CtrlFive() { payQuickAmount(5); }
void CPOS::on_CtrlSix() { payQuickAmount(6); }
void CPOS::on_CtrlSeven() { payQuickAmount(7); }
void CPOS::on_CtrlEight() { payQuickAmount(8); }
void CPOS::on_CtrlNine() { payQuickAmount(9); }

// Only fills the form; nothing is stored until a save such as savePayment() follows.
void CPOS::setPaymentDetails(QString paymentType, QString adjustment, QString paid, QString reference)
{
    // Types are matched without regard to case: the dialog spells some of them differently.
    const int index = ui->comboPaymentType->findText(paymentType, Qt::MatchFixedString);
    // An unknown payment type gives -1, and the type already chosen stays.
    if (index >= 0) {
        ui->comboPaymentType->setCurrentIndex(index);
    }
    ui->lineEditAdjustment->setText(adjustment);
    ui->lineEditPaid->setText(paid);
    if (invoiceMode) {
        TextLengthLimit::setText(ui->lineRefNumber_invoice, reference);
    } else {
        TextLengthLimit::setText(ui->lineRefNumber_receipt, reference);
    }
}

void CPOS::on_pushButtonPAID_clicked()
{
    if (transactionId.isEmpty()) {
        showStatusMessage(tr("Empty invoice and nothing to pay."), true, true);
        return;
    }
    // State 2 is a sale saved and unchanged since; one still being worked on is in state 1 and
    // needs no permission here.
    if (saleState == 2 && !CAppContext::instance()->hasPermission(PAYING_SALES_MANAGEMENT)) {
        QMessageBox::information(this, tr("Permission"),
                                 tr("You are not allowed to make any changes to already paid or saved invoices and "
                                    "receipts. Please contact ADMINISTRATOR user of Corvalo and request Sales "
                                    "Management permissions."));
        return;
    }
    // No card is charged for a sale another terminal has taken over.
    if (leaveIfClaimLost()) {
        return;
    }
    const QString discount = locale->toString(totalDiscount, 'f', decimalPlaces);
    const QString reference = invoiceMode ? ui->lineRefNumber_invoice->text() : ui->lineRefNumber_receipt->text();

    // The dialog's texts come from the numbers held, in the locale of now.
    const double paid = typedAmount(ui->lineEditPaid);
    const double adjustment = typedAmount(ui->lineEditAdjustment);
    PayDialog dialog(CAppContext::instance()->mainWindow);
    // The dialog reaches the sale through this pointer, so it has to be set before exec() starts.
    dialog.pos = this;
    // Total, paid and due use the final amount precision; tax, adjustment and discount use the
    // general decimal places. A box that holds no number reaches the dialog as 0.
    dialog.setPaymentData(ui->comboPaymentType->currentText(), locale->toString(grandTotal, 'f', finalAmountPrecision),
                          locale->toString(totalTax, 'f', decimalPlaces),
                          locale->toString(adjustment, 'f', decimalPlaces),
                          locale->toString(paid, 'f', finalAmountPrecision),
                          SaleTotals::dueText(*locale, grandTotal, paid, adjustment, finalAmountPrecision), discount,
                          reference);
    dialog.setModal(true);
    dialog.exec();
}

// Reports the setting, not whether a drawer is running; cashDrawerDevice() gives the device
// itself.
bool CPOS::usesSerialCashDrawer() const
{
    return serialCashDrawer;
}

void CPOS::setPaymentNotes(const QString& notes)
{
    if (invoiceMode) {
        TextLengthLimit::setText(ui->textNotes, notes);
    } else {
        TextLengthLimit::setText(ui->textReceiptNotes, notes);
    }
}

double CPOS::storedAdjustment()
{
    return saleRecord->storedAdjustment(transactionId);
}

QString CPOS::saleId() const
{
    return transactionId;
}

// Reports the conflict already known, without a message. A sale taken over by another terminal
// counts as changed, with the same codes 1 and 2 as storedConflict().
int CPOS::saveConflict() const
{
    if (claimTaken) {
        return 1;
    }
    switch (saleRecord->conflict()) {
    case SaleRecord::Conflict::Changed:
        return 1;
    case SaleRecord::Conflict::Deleted:
        return 2;
    default:
        return 0;
    }
}

void CPOS::tellUnstoredCardCharges(const QString& saleId)
{
    const qlonglong sale = saleId.toLongLong();
    // An empty or non-numeric ID converts to 0, so a screen without a sale ends here.
    if (sale <= 0) {
        return;
    }
    const double unstored = CardCharges::unstored(sale, decimalPlaces);
    if (unstored == 0.0) {
        return;
    }
    QStringList transactions;
    // Lists every approved charge of the sale, not just those making up the unstored amount, so
    // the cashier can match them all.
    for (const CardCharges::Charge& charge : CardCharges::approved(sale)) {
        transactions << charge.transactionId;
    }
    QMessageBox::warning(this, tr("Card payment"),
                         tr("The card holds %1 for sale %2 that is not stored with the sale (card transactions of "
                            "the sale: %3). The charge is kept: do not charge the card for it again.")
                             .arg(locale->toString(unstored, 'f', decimalPlaces), saleId,
                                  transactions.join(QStringLiteral(", "))));
}
