/*
 * Takes the payment for one sale: it turns typed amounts into payable, due and change figures,
 * charges the card when electronic payment is on, and hands the result to the sales screen through
 * pos. setPaymentData() fills the fields, whose change slots all lead to recalculate();
 * on_push_save_clicked() then checks the amounts, calls chargeCard() for card types and saves. The
 * text fields are the working state, read back through the locale, and alreadyPaid holds what was
 * paid before this dialog. Card outcomes arrive in two slots while processElectronicPayment()
 * waits in its own event loop.
 */
#include "PayDialog.h"
#include "ui_PayDialog.h"

#include "CAppContext.h"
#include "CardCharges.h"
#include "CashDrawer.h"
#include "ChargeItProPayementProcessor.h"
#include "Constants.h"
#include "ErrorDialog.h"
#include "MainWindow.h"
#include "PaymentRules.h"
#include "PaymentScreen.h"
#include "SalePayment.h"
#include "Progress.h"
#include "StatusLine.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLocale>
#include <QMessageBox>
#include <QScroller>
#include <QSettings>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLatin1String>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QWidget>
#include <QVariant>

namespace {

const int UNLIMITED_DISCOUNT_PERMISSION = 19;

// Payment types by index: 1 and 2 are cards.
const int CREDIT_CARD = 1;
const int DEBIT_CARD = 2;

// Keeps timers, network replies and repaints going while a charge runs. Clicks and keys are held
// back rather than lost, so Save cannot be pressed again in the middle of a charge.
void processEventsWithoutInput()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

}

PayDialog::PayDialog(QWidget* parent) : CorvaloDialog(parent), ui(new Ui::PayDialog)
{
    ui->setupUi(this);
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);
    enterCount = 0;
    alreadyPaid = 0.0;
    ui->check_cip_test_mode->setChecked(false);
    ui->check_cip_test_mode->hide();
    const QList<QPushButton*> keys = {ui->push0, ui->push1, ui->push2, ui->push3, ui->push4, ui->push5,
                                      ui->push6, ui->push7, ui->push8, ui->push9, ui->pushDot, ui->pushComma,
                                      ui->pushBack, ui->push_plus_minus, ui->push_quick_one, ui->push_quick_two,
                                      ui->push_quick_three, ui->push_quick_four, ui->push_quick_five};
    // Pad buttons must not take the focus: focusedLineEdit() finds the field to edit by it, and a
    // press would otherwise move it away from the amount.
    for (QPushButton* key : keys) {
        key->setFocusPolicy(Qt::NoFocus);
    }

    status = new StatusLine(ui->labelStatus);

    CAppContext* context = CAppContext::instance();
    QSettings* settings = context->settings;
    locale = context->locale;

    maxDiscount = settings->value(QStringLiteral("pos_max_discount"), QStringLiteral("100")).toDouble();
    decimalPlaces = settings->value(QStringLiteral("decimal_places"), QStringLiteral("2")).toInt();
    finalAmountPrecision = settings->value(QStringLiteral("final_amount_precision"), QStringLiteral("2")).toInt();
    taxEnabled = settings->value(QStringLiteral("enable_tax"), 1).toBool();
    ui->label_total_tax->setText(
        tr("Total %1").arg(settings->value(SALES_TAX_NAME, QStringLiteral("Sales Tax")).toString()));
    if (!taxEnabled) {
        ui->label_total_tax->hide();
        ui->line_total_tax->hide();
    }

    adjustmentEnabled = settings->value(QStringLiteral("enable_total_adjustment"), 0).toBool();
    if (!adjustmentEnabled) {
        ui->label_adjustment->hide();
        ui->line_adjustment->clear();
        ui->line_adjustment->hide();
        ui->line_adjustment_percent->hide();
    }

    // The order matters: CREDIT_CARD and DEBIT_CARD are positions in this list, and
    // isCardPayment() compares the current index with them.
    ui->comboPaymentType->addItem(tr("CASH"));
    ui->comboPaymentType->addItem(tr("CREDIT CARD"));
    ui->comboPaymentType->addItem(tr("DEBIT CARD"));
    ui->comboPaymentType->addItem(tr("CHECK"));
    ui->comboPaymentType->addItem(tr("BANK TRANSFER"));
    ui->comboPaymentType->addItem(tr("PAYPAL"));
    ui->comboPaymentType->addItem(tr("ONLINE"));
    ui->comboPaymentType->addItem(tr("OTHER"));

    const QString currency = settings->value(CURRENCY_SYMBOL, QStringLiteral("$")).toString();
    // The first entry only fills index 0, so that the buttons can use the indexes 1 to 5 directly.
    quickPayAmounts = QStringList{QStringLiteral("NO AMOUNT"),
                       settings->value(QStringLiteral("ctrl_plus_one"), QStringLiteral("1")).toString(),
                       settings->value(QStringLiteral("ctrl_plus_two"), QStringLiteral("2")).toString(),
                       settings->value(QStringLiteral("ctrl_plus_three"), QStringLiteral("5")).toString(),
                       settings->value(QStringLiteral("ctrl_plus_four"), QStringLiteral("10")).toString(),
                       settings->value(QStringLiteral("ctrl_plus_five"), QStringLiteral("20")).toString()};
    const QList<QPushButton*> quickButtons = {ui->push_quick_one, ui->push_quick_two, ui->push_quick_three,
                                              ui->push_quick_four, ui->push_quick_five};
    // Length of the longest button label in characters, at least 3. With "$20" as the longest, the
    // last button gets a minimum of 12 * 3 + 24 = 60 pixels and the dialog a width of 784 + 36 =
    // 820.
    int width = 3;
    for (int i = 0; i < quickButtons.size(); ++i) {
        const QString text = currency + quickPayAmounts.at(i + 1);
        quickButtons.at(i)->setText(text);
        width = std::max(width, int(text.length()));
    }
    ui->push_quick_five->setMinimumWidth(12 * width + 24);

    ui->frame_buttons->adjustSize();
    ui->line_paid_amount->setFocus();
    for (QLineEdit* computed : {ui->line_grand_total, ui->line_total_tax, ui->line_payable_amount, ui->line_due_amount,
                                ui->line_change_amount, ui->line_items_discouunt, ui->line_total_discount}) {
        computed->setReadOnly(true);
    }
    ui->push_print->setEnabled(false);
    ui->push_default_button->hide();

    // With this off, card types are saved like cash and no charge is made. With it on and a
    // processor other than 1, cardClient stays null and chargeCard() refuses any new charge.
    ePaymentEnabled = settings->value(QStringLiteral("pos_epayment_enabled"), 0).toBool();
    if (ePaymentEnabled) {
        paymentProcessor = settings->value(QStringLiteral("pos_payment_processor"), 0).toInt();
        if (paymentProcessor == 1) {
            cardClient = new ChargeItProPayementProcessor(this);
            connect(cardClient, &ChargeItProPayementProcessor::PaymentError_CIP, this, &PayDialog::OnPaymentError_CIP);
            connect(cardClient, &ChargeItProPayementProcessor::PaymentSuccessful_CIP, this,
                    &PayDialog::OnPaymentSuccessful_CIP);
        }
    }

    showStatus(tr("Current Logged in User : ") + context->userName(), 1);
    // Delayed so that the dialog can appear first. The timer is bound to this object, so nothing
    // runs if the dialog is destroyed before.
    QTimer::singleShot(500, this, &PayDialog::ShowGuide);

    // Hidden but still in use: recalculate() and the save read the grand total from its field, so
    // it must be filled all the same.
    ui->label_grand_total->hide();
    ui->line_grand_total->hide();
    ui->label_total_tax->hide();
    ui->line_total_tax->hide();
    ui->label_due_amount->hide();
    ui->line_due_amount->hide();

    resize(784 + 12 * width, 650);
}

PayDialog::~PayDialog()
{
    delete ui;
}

void PayDialog::ShowGuide()
{
    ErrorDialog guide(
        QStringLiteral("err_msg_52"), tr("Payment Processing"),
        tr("<p><b>Print Function </b>Printing is initially disabled. After saving the payment, or pressing Pay Due, "
           "printing button will be enabled. </p><p><b>Enter Key </b>After entering amount in Payable Amount box, if "
           "you press Enter key first time it will Save the current payment and pressing on second time will print "
           "the receipt.</p><p><b>Pay Due </b>On pressing Pay Due button payable amount will be entered in the paid "
           "amount box, and  payment will be saved automatically.</p><p><b>Quick Pay Buttons </b>Quick pay buttons "
           "with currency amounts are shown along with the number pad. You can configure these amounts from POS "
           "settings page under quick pay settings.</p>"),
        CAppContext::instance()->mainWindow, false, true);
    guide.exec();
}

void PayDialog::showStatus(const QString& text, int kind)
{
    status->show(text, kind);
}

// Text that is no number counts as 0, which suits figures updated while the user types. Saving
// goes through readTypedAmount() instead, which refuses such text.
double PayDialog::valueOf(const QString& text) const
{
    bool ok = false;
    const double value = locale->toDouble(text, &ok);
    return ok ? value : 0.0;
}

QString PayDialog::format(double value, int decimals) const
{
    QString text = locale->toString(value, 'f', decimals);
    // A tiny negative remainder prints as zero, not as "-0.00".
    bool ok = false;
    // Example with 2 decimals: -0.001 is written "-0.00", reads back as 0 and is replaced by
    // "0.00", while -0.01 keeps its sign.
    if (text.startsWith(locale->negativeSign()) && locale->toDouble(text, &ok) == 0.0 && ok) {
        text = locale->toString(0.0, 'f', decimals);
    }
    return text;
}

// Needs pos to be set first, or approved charges are not looked up. The order of the fields
// counts: alreadyPaid and the grand total come before the adjustment, whose change slot calculates
// with both, and the given due amount comes after it because that slot overwrites it. An approved
// amount is filled in last and recalculates everything.
void PayDialog::setPaymentData(QString paymentType, QString grandTotal, QString totalTax, QString adjustment,
                               QString alreadyPaidText, QString due, QString itemsDiscount, QString reference)
{
    alreadyPaid = valueOf(alreadyPaidText);
    screenType = paymentType;
    // Card charges approved for this sale but never stored with it (a failed
    // save, a restart) count as paid: they are offered again, so that saving
    // stores them without a second charge.
    QString approvedAmount;
    const qlonglong sale = pos ? pos->saleId().toLongLong() : 0;
    double storedPaid = 0.0;
    const double unstored = sale > 0 ? CardCharges::unstored(sale, decimalPlaces, &storedPaid) : 0.0;
    // The screen's figure may or may not include the unstored charge. With 20 stored and 30
    // unstored, both 20 and 50 are recognised: alreadyPaid becomes 20 and 30 is offered as the
    // paid amount. Any other figure is left as given.
    if (unstored != 0.0 && (sameAmount(alreadyPaid, storedPaid) || sameAmount(alreadyPaid, storedPaid + unstored))) {
        alreadyPaid = storedPaid;
        approvedAmount = format(unstored, decimalPlaces);
        // Offered again under the card type it was charged on.
        const QList<CardCharges::Charge> charges = CardCharges::approved(sale);
        if (!charges.isEmpty() && CardCharges::isCardType(charges.last().paymentType)) {
            paymentType = charges.last().paymentType;
        }
    }
    ui->line_reference_number->setText(reference);
    // The match ignores case. A type that is not in the list leaves the current selection as it
    // is.
    const int index = ui->comboPaymentType->findText(paymentType, Qt::MatchFixedString);
    if (index >= 0) {
        ui->comboPaymentType->setCurrentIndex(index);
    }
    ui->line_grand_total->setText(grandTotal);
    ui->line_total_tax->setText(totalTax);
    // The figures are worked out even when the adjustment text is the one shown already.
    const bool sameAdjustment = ui->line_adjustment->text() == adjustment;
    ui->line_adjustment->setText(adjustment);
    if (sameAdjustment) {
        on_line_adjustment_textChanged(adjustment);
    }
    ui->line_due_amount->setText(due);
    ui->line_items_discouunt->setText(itemsDiscount);
    ui->line_total_discount->setText(format(valueOf(itemsDiscount) + valueOf(adjustment), decimalPlaces));
    if (!approvedAmount.isEmpty()) {
        ui->line_paid_amount->setText(approvedAmount);
    }
}

// Both sides are rounded first, because sums of doubles such as 0.1 + 0.2 differ from 0.3 in the
// last bits.
bool PayDialog::sameAmount(double a, double b) const
{
    return CAppContext::roundNearest(a, decimalPlaces) == CAppContext::roundNearest(b, decimalPlaces);
}

// Example: total 100, adjustment 10, already paid 20 and 100 typed give a payable amount of 70, a
// due amount of -30 and a change of 30. The changed field's text is passed in and the other one is
// read from its field. For a return the totals are negative, and the same sums apply.
void PayDialog::recalculate(const QString& paidText, const QString& adjustmentText, bool paidChanged)
{
    const double grandTotal = valueOf(ui->line_grand_total->text());
    const double adjustment = valueOf(adjustmentText);
    const double paid = valueOf(paidText);
    const double payable = grandTotal - adjustment;
    const double due = grandTotal - adjustment - paid - alreadyPaid;

    if (due < 0) {
        ui->line_change_amount->setText(format(std::fabs(due), finalAmountPrecision));
    } else if (due > 0) {
        ui->line_change_amount->setText(QStringLiteral("0"));
    } else {
        ui->line_change_amount->setText(paidChanged ? format(std::fabs(due), finalAmountPrecision)
                                                    : QStringLiteral("0"));
    }
    ui->line_payable_amount->setText(format(payable - alreadyPaid, finalAmountPrecision));
    ui->line_due_amount->setText(format(due, finalAmountPrecision));
    ui->line_total_discount->setText(format(valueOf(ui->line_items_discouunt->text()) + adjustment, decimalPlaces));
    // Changed after a save: save again before printing.
    ui->push_print->setEnabled(false);
}

// A refusal stays on show while the text is not a number yet, and goes once the field is empty or
// readable.
void PayDialog::on_line_paid_amount_textChanged(QString text)
{
    recalculate(text, ui->line_adjustment->text(), true);
    bool ok = text.trimmed().isEmpty();
    if (!ok) {
        locale->toDouble(text, &ok);
    }
    if (ok) {
        clearRefusal();
    }
}

void PayDialog::on_line_adjustment_textChanged(QString text)
{
    recalculate(ui->line_paid_amount->text(), text, false);
}

// Works one way only: 10 percent of 250 writes 25.00 into the adjustment field, whose own slot
// then recalculates. Typing an adjustment does not update the percentage.
void PayDialog::on_line_adjustment_percent_textChanged(QString text)
{
    const double adjustment = valueOf(text) / 100.0 * valueOf(ui->line_grand_total->text());
    ui->line_adjustment->setText(format(adjustment, decimalPlaces));
}

void PayDialog::on_line_adjustment_returnPressed()
{
    on_push_save_clicked();
}

void PayDialog::on_line_adjustment_percent_returnPressed()
{
    on_push_save_clicked();
}

// When the focus is in another window or nowhere, the dialog's own remembered focus widget is
// used. The result is null when that is not a line edit, and callers then do nothing.
QLineEdit* PayDialog::focusedLineEdit() const
{
    QWidget* focused = QApplication::focusWidget();
    if (!focused || !isAncestorOf(focused)) {
        focused = focusWidget();
    }
    return qobject_cast<QLineEdit*>(focused);
}

void PayDialog::sendKey(int key)
{
    QLineEdit* edit = focusedLineEdit();
    if (!edit) {
        return;
    }
    QString text = edit->text();
    text.remove(locale->groupSeparator());
    const double value = valueOf(text);
    // A lone "0" is replaced instead of extended, so that pressing 5 gives "5" and not "05".
    if ((value == 0.0 && key == Qt::Key_0) || edit->text() == QLatin1String("0")) {
        edit->clear();
    }
    // A real key event lets the field apply its own cursor, selection and validator rules, as for
    // a keyboard. sendEvent() delivers at once, so the events may live on the stack.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QKeySequence(key).toString(QKeySequence::PortableText));
    QCoreApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString());
    QCoreApplication::sendEvent(edit, &release);
}

void PayDialog::on_push0_clicked() { sendKey(Qt::Key_0); }
void PayDialog::on_push1_clicked() { sendKey(Qt::Key_1); }
void PayDialog::on_push2_clicked() { sendKey(Qt::Key_2); }
void PayDialog::on_push3_clicked() { sendKey(Qt::Key_3); }
void PayDialog::on_push4_clicked() { sendKey(Qt::Key_4); }
void PayDialog::on_push5_clicked() { sendKey(Qt::Key_5); }
void PayDialog::on_push6_clicked() { sendKey(Qt::Key_6); }
void PayDialog::on_push7_clicked() { sendKey(Qt::Key_7); }
void PayDialog::on_push8_clicked() { sendKey(Qt::Key_8); }
void PayDialog::on_push9_clicked() { sendKey(Qt::Key_9); }
void PayDialog::on_pushDot_clicked() { sendKey(Qt::Key_Period); }
void PayDialog::on_pushComma_clicked() { sendKey(Qt::Key_Comma); }
void PayDialog::on_pushBack_clicked() { sendKey(Qt::Key_Backspace); }

// Switches the sign by editing the text, so the typed digits and separators stay as they are. Zero
// and unreadable text get no sign.
void PayDialog::on_push_plus_minus_clicked()
{
    QLineEdit* edit = focusedLineEdit();
    if (!edit) {
        return;
    }
    QString text = edit->text();
    const double value = valueOf(text);
    if (value < 0) {
        text.remove(locale->negativeSign());
    } else if (value > 0) {
        text.prepend(locale->negativeSign());
    }
    edit->setText(text);
}

void PayDialog::payQuickAmount(int index)
{
    const QString amount = quickPayAmounts.at(index);
    if (ui->line_paid_amount->text() == amount) {
        // The same text changes nothing, but it is a new amount all the same.
        on_line_paid_amount_textChanged(amount);
    } else {
        ui->line_paid_amount->setText(amount);
    }
}

void PayDialog::on_push_quick_one_clicked() { payQuickAmount(1); }
void PayDialog::on_push_quick_two_clicked() { payQuickAmount(2); }
void PayDialog::on_push_quick_three_clicked() { payQuickAmount(3); }
void PayDialog::on_push_quick_four_clicked() { payQuickAmount(4); }
void PayDialog::on_push_quick_five_clicked() { payQuickAmount(5); }

// An empty field is a valid 0. Unreadable text returns false with the message shown and the focus
// in the field, so the caller only has to stop.
bool PayDialog::readTypedAmount(QLineEdit* field, const QString& message, double* value)
{
    *value = 0.0;
    if (field->text().trimmed().isEmpty()) {
        return true;
    }
    bool ok = false;
    *value = locale->toDouble(field->text(), &ok);
    if (ok) {
        return true;
    }
    QString text = message;
    // Replaced by hand, because arg() would read "%17" in "Example 50%175" as placeholder 17. With
    // a point as the decimal sign the text becomes "50.75".
    showStatus(text.replace(QStringLiteral("%1"), locale->decimalPoint()), 0);
    field->setFocus();
    return false;
}

bool PayDialog::isCardPayment() const
{
    const int index = ui->comboPaymentType->currentIndex();
    return index == CREDIT_CARD || index == DEBIT_CARD;
}

// Returns true only when the payment is stored; the Enter handling relies on that. All checks on
// typed amounts come before the card is charged, and the charge comes before the save, so a
// refused amount costs the customer nothing. The method does nothing without a sales screen or
// once the payment has ended.
bool PayDialog::on_push_save_clicked()
{
    if (!pos || ended) {
        return false;
    }
    double adjustment = 0.0;
    if (!readTypedAmount(ui->line_adjustment, tr("Adjustment is not valid. Example 50%175"), &adjustment)) {
        return false;
    }
    const double grandTotal = valueOf(ui->line_grand_total->text());
    // isVisibleTo(this) tells whether the field itself is hidden in the dialog, whatever the
    // visibility of the dialog as a whole.
    if (!PaymentRules::adjustmentAllowed(adjustment, pos->storedAdjustment(), grandTotal, maxDiscount,
                                         ui->line_adjustment->isVisibleTo(this),
                                         CAppContext::instance()->hasPermission(UNLIMITED_DISCOUNT_PERMISSION),
                                         decimalPlaces)) {
        showStatus(PaymentRules::adjustmentMessage(*locale, maxDiscount), 0);
        // Clearing the percentage runs its change slot, which writes a zero adjustment. The typed
        // text is kept here and put back so that the user can correct it.
        const QString typed = ui->line_adjustment->text();
        ui->line_adjustment_percent->clear();
        ui->line_adjustment->setText(typed);
        ui->line_adjustment->setFocus();
        return false;
    }
    double paid = 0.0;
    if (!readTypedAmount(ui->line_paid_amount, tr("Paid amount is not valid. Example 50%175"), &paid)) {
        return false;
    }
    showStatus(QString(), 2);

    const double paidTotal = paid + alreadyPaid;
    if (!PaymentRules::paidSignAllowed(paidTotal, alreadyPaid, grandTotal, decimalPlaces)) {
        showStatus(PaymentRules::paidSignMessage(*locale, paidTotal, grandTotal, decimalPlaces), 0);
        ui->line_paid_amount->setFocus();
        return false;
    }
    // For a payment without a card charge these defaults go to the save unchanged: the whole paid
    // total and no other tender.
    double storedTotal = paidTotal;
    double otherTender = 0.0;
    QString otherType;
    QString note;
    if (isCardPayment() && ePaymentEnabled
        && !chargeCard(paid, paidTotal, &storedTotal, &otherTender, &otherType, &note)) {
        return false;
    }

    pos->setPaymentDetails(ui->comboPaymentType->currentText(), ui->line_adjustment->text(),
                           format(storedTotal, decimalPlaces), ui->line_reference_number->text());
    // 0 means stored. 4 together with a conflict ends the payment, since the sale is no longer the
    // one shown; 1 may bring a reason for the user. After the other failures the dialog stays open
    // for another try, and chargeCard() then counts a charge already approved.
    const int saved = pos->savePayment(otherTender, otherType);
    if (saved != 0) {
        if (saved == 4 && pos->saveConflict() != 0) {
            endPayment(pos->saveConflict() == 2);
            return false;
        }
        const QString reason = saved == 1 ? pos->saveRefusal() : QString();
        showStatus(reason.isEmpty() ? tr("Error occurred while saving.") : reason, 0);
        return false;
    }
    // The charges are stored with the sale now, so endPayment() must not report them as unsaved or
    // mark them for refund.
    unsavedCharges.clear();
    approvedHere.clear();

    ui->push_print->setEnabled(true);
    showStatus(note.isEmpty() ? tr("Payment saved successfully.") : tr("Payment saved successfully.") + ' ' + note, 1);
    ui->push_save->setEnabled(false);
    ui->push_pay_due->setEnabled(false);
    return true;
}

// Works out how much of the paid total is not covered yet and charges only that. Example: total
// 100, 40 paid in cash before, 60 typed: covered is 40, so 60 is charged and 100 stored. If the
// save then fails, the next try finds 60 approved, covers 100 and charges nothing. Returns true
// when the save may go on, also without a charge; the output values count only then.
bool PayDialog::chargeCard(double paid, double paidTotal, double* storedTotal, double* otherTender,
                           QString* otherType, QString* note)
{
    const qlonglong sale = pos->saleId().toLongLong();
    const SalePayment::State state = SalePayment::read(sale, decimalPlaces);
    // Without the earlier charges it cannot be told what is covered, and the card might be charged
    // twice.
    if (!state.ok) {
        showStatus(tr("The card charges of this sale could not be read, so the card was not charged. Please check "
                      "the sales database."),
                   0);
        return false;
    }
    const double grandTotal = valueOf(ui->line_grand_total->text());
    // Tells whether an amount goes the way of the sale: positive for a sale, negative for a
    // return. A total of 0 accepts both directions.
    auto forwardOf = [grandTotal](double amount) {
        return grandTotal > 0 ? amount > 0 : (grandTotal < 0 ? amount < 0 : true);
    };
    // Other tenders paid what was paid before this dialog and is no card
    // charge; an amount typed on the screen and not stored was paid by the
    // screen's type. What this dialog stored before is this tender.
    double other = forwardOf(state.otherPaid) && std::fabs(state.otherPaid) > std::fabs(alreadyPaid)
                       ? alreadyPaid
                       : state.otherPaid;
    *otherType = state.otherType;
    // Example: 15 typed as cash on the sales screen with nothing stored gives 15, which is added
    // to the other tender and not charged. If the screen's type was a card, it is left out here
    // because no approved charge stands behind it.
    const double typedOnScreen = CAppContext::roundNearest(alreadyPaid - state.storedPaid, decimalPlaces);
    if (typedOnScreen != 0.0 && forwardOf(typedOnScreen) && !CardCharges::isCardType(screenType)) {
        other += typedOnScreen;
        *otherType = screenType;
    }
    *otherTender = CAppContext::roundNearest(other, decimalPlaces);
    const double covered = CAppContext::roundNearest(state.approved + *otherTender, decimalPlaces);
    double toCharge = CAppContext::roundNearest(paidTotal - covered, decimalPlaces);
    if (toCharge != 0.0 && forwardOf(toCharge)) {
        // The card is charged for this tender, never more than the payable
        // amount shown; nothing when none is shown.
        const double payable = valueOf(ui->line_payable_amount->text());
        const double shown = payable != 0.0 && forwardOf(payable) ? payable : 0.0;
        // With 40 of 100 paid before and 80 typed, 80 would be left to charge; the payable amount
        // of 60 caps it.
        if (std::fabs(shown) < std::fabs(toCharge)) {
            toCharge = CAppContext::roundNearest(shown, decimalPlaces);
        }
        // An earlier amount that is not covered must not slip into this charge: with 20 typed and
        // 15 uncovered from before, the difference is 35, but only 20 is charged.
        if (forwardOf(paid) && std::fabs(paid) < std::fabs(toCharge)) {
            toCharge = CAppContext::roundNearest(paid, decimalPlaces);
        }
    }
    // A charge goes the way of the sale: up for a sale, down for a return.
    if (toCharge == 0.0 || !forwardOf(toCharge)) {
        // Everything typed is stored or approved already: nothing is charged.
        showApprovals(sale);
        const double typed = CAppContext::roundNearest(paidTotal, decimalPlaces);
        if (typed != covered) {
            *storedTotal = covered;
            *note = tr("%1 is paid or charged to the card for this sale already: that amount is stored and nothing "
                       "more was charged.")
                        .arg(format(covered, decimalPlaces));
        }
        return true;
    }
    // Checked only once there is something to charge, so a sale that is fully covered can be saved
    // without a working processor.
    if (paymentProcessor != 1 || !cardClient) {
        ui->line_reference_number->clear();
        showStatus(tr("Card payment is not available: the chosen payment processor is not supported. Choose "
                      "another payment type."),
                   0);
        return false;
    }
    // Only a clear Yes goes on, and No is the preset button. This comes before
    // processElectronicPayment(), which records a new charge of its own.
    if (CardCharges::outcomeUnknown(sale)) {
        const QMessageBox::StandardButton answer = QMessageBox::question(
            this, tr("Payment"),
            tr("An earlier card payment of this sale got no final answer from the card service, so the card may "
               "have been charged. Please check the card terminal before charging again.\n\nCharge %1 to the "
               "card now?")
                .arg(format(toCharge, decimalPlaces)),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) {
            showStatus(tr("Check the card terminal before charging the card again."), 0);
            return false;
        }
        CardCharges::markChecked(sale);
    }
    // A sale changed on another terminal is not charged.
    const int conflict = pos->storedConflict();
    if (conflict == 3) {
        showStatus(tr("The sale could not be read from the sales database, so the card was not charged. Please "
                      "check the sales database."),
                   0);
        return false;
    }
    if (conflict != 0) {
        endPayment(conflict == 2);
        return false;
    }
    // Kept in a member because the outcome slots need the amount for the charge they note down.
    cardAmount = toCharge;
    // Returns only when the charge has its outcome. On -1 the user has been told already.
    if (processElectronicPayment() == -1) {
        return false;
    }
    *storedTotal = CAppContext::roundNearest(covered + toCharge, decimalPlaces);
    // The payment run emptied the reference field and filled it with the new transaction. This
    // adds the notes for all approved charges of the sale.
    showApprovals(sale);
    return true;
}

// The reference field holds one transaction, so it gets the last charge, while the notes are built
// from all of them. Without approved charges, typed text stays as it is.
void PayDialog::showApprovals(qlonglong saleId)
{
    const QList<CardCharges::Charge> charges = CardCharges::approved(saleId);
    if (charges.isEmpty()) {
        return;
    }
    ui->line_reference_number->setText(charges.last().transactionId);
    pos->setPaymentNotes(SalePayment::approvalNotes(charges));
}

// Final for this dialog: the ended flag makes later saves and Enter presses do nothing, even if a
// button is enabled again. Charges made here are either marked for refund, when the sale has been
// paid elsewhere, or listed as kept with the sale.
void PayDialog::endPayment(bool deleted)
{
    ended = true;
    ui->push_save->setEnabled(false);
    ui->push_pay_due->setEnabled(false);
    QString text = deleted ? tr("This sale was deleted on another terminal, and this payment has not been saved. "
                                "A new sale has been started.")
                           : tr("This sale was changed on another terminal, and this payment has not been saved. "
                                "The sale is shown again as stored: pay it again from there.");
    // A deleted sale's charges are named by the sales screen as it starts the new sale.
    if (!deleted && !approvedHere.isEmpty() && paidElsewhere()) {
        text += QStringLiteral("\n\n") + refundApprovals();
    } else if (!deleted && !unsavedCharges.isEmpty()) {
        text += QStringLiteral("\n\n") + unsavedCharges.join(QLatin1Char('\n'));
    }
    showStatus(text, 0);
    QMessageBox::warning(this, tr("Payment"), text);
    close();
}

// Compares the payable amount of this dialog with what is stored now. For 100, a stored 100 leaves
// 0 and counts as paid, while a stored 40 leaves 60 and does not. For a return of -50 the test is
// turned round. A sale with nothing stored is never paid elsewhere.
bool PayDialog::paidElsewhere() const
{
    const SalePayment::State state = SalePayment::read(pos->saleId().toLongLong(), decimalPlaces);
    const double payable = CAppContext::roundNearest(
        valueOf(ui->line_grand_total->text()) - valueOf(ui->line_adjustment->text()), decimalPlaces);
    const double rest = CAppContext::roundNearest(payable - state.storedPaid, decimalPlaces);
    return state.ok && state.storedPaid != 0.0 && (payable >= 0 ? rest <= 0 : rest >= 0);
}

// Records a refund for each charge made in this dialog and returns the text for the cashier. A
// refund that could not be recorded is still named, with a request to note it, because the message
// is then its only trace. Both lists are emptied at the end so that no charge is reported twice.
QString PayDialog::refundApprovals()
{
    const qlonglong sale = pos->saleId().toLongLong();
    QStringList lines;
    for (const CardCharges::Charge& charge : approvedHere) {
        const QString amount = format(charge.amount, decimalPlaces);
        const bool recorded = SalePayment::recordRefund(
            sale, charge.id,
            tr("To refund: card charge %1, transaction %2 (paid on another terminal)").arg(amount, charge.transactionId));
        lines << tr("The card was charged %1 (transaction %2) for this sale, which was paid on another terminal "
                    "meanwhile: refund %1 to the customer's card.")
                     .arg(amount, charge.transactionId);
        if (!recorded) {
            lines << tr("This refund could not be recorded in the sales database: note it.");
        }
    }
    approvedHere.clear();
    unsavedCharges.clear();
    return lines.join(QLatin1Char('\n'));
}

// Removes errors only, so that a success or user message is not wiped by typing.
void PayDialog::clearRefusal()
{
    if (status->kind() == StatusLine::Error && !status->text().isEmpty()) {
        showStatus(QString(), 2);
    }
}

// The payable amount already leaves out what was paid before, so it can be copied as it stands.
// Setting the text recalculates before the save reads the fields.
void PayDialog::on_push_pay_due_clicked()
{
    ui->line_paid_amount->setText(ui->line_payable_amount->text());
    on_push_save_clicked();
}

// enterCount is 0 before a save and 1 after a save made with Enter. The first press saves, the
// second prints and sets it back to 0; a third finds Save disabled and only shows the message.
// After a save by button the count is still 0, so Enter shows the message without printing.
void PayDialog::on_line_paid_amount_returnPressed()
{
    if (ended) {
        return;
    }
    if (!ui->push_save->isEnabled() && enterCount == 0) {
        showStatus(tr("Payment already saved and printed."), 0);
        return;
    }
    if (enterCount == 0) {
        if (on_push_save_clicked()) {
            enterCount = 1;
        }
        return;
    }
    if (pos) {
        pos->on_pushPrint_clicked();
    }
    enterCount = 0;
}

void PayDialog::on_push_print_clicked()
{
    if (pos) {
        pos->on_pushPrint_clicked();
    }
}

// False without a sales screen, without a serial drawer, or when openDrawer() could not write the
// whole code.
bool PayDialog::sendDrawerOpenCode()
{
    // The open code goes out through the serial drawer the sales screen runs.
    CashDrawer* drawer = pos ? pos->cashDrawerDevice() : nullptr;
    return drawer && drawer->openDrawer();
}

void PayDialog::on_push_open_cash_drawer_clicked()
{
    if (!pos) {
        return;
    }
    const bool opened = pos->usesSerialCashDrawer() ? sendDrawerOpenCode() : pos->openCashDrawerViaPrinter();
    if (opened) {
        showStatus(tr("Cash drawer opened"), 1);
    } else {
        showStatus(tr("Cash drawer is not available."), 0);
    }
}

void PayDialog::on_push_close_clicked()
{
    close();
}

// Returns 1 for an approved and recorded charge and -1 otherwise. It looks synchronous to the
// caller, but the outcome is set by the two slots while the loop below runs.
int PayDialog::processElectronicPayment()
{
    // Reset before the launch, because the client may report a failure from inside
    // launchTransaction(); a later reset would wipe it and the loop would never end.
    cardDone = false;
    cardApproved = false;
    cardErrorText.clear();
    ui->line_reference_number->clear();
    if (paymentProcessor != 1 || !cardClient) {
        return -1;
    }
    cardClient->testMode = ui->check_cip_test_mode->isChecked();

    // The charge is on disk before the request goes out.
    const int index = ui->comboPaymentType->currentIndex();
    const QString type = index == CREDIT_CARD ? QStringLiteral("CREDIT CARD") : QStringLiteral("DEBIT CARD");
    chargeRow = CardCharges::launch(pos ? pos->saleId().toLongLong() : 0, type, cardAmount);
    chargeRecorded = false;
    // Without a row there would be nothing to attach the outcome to, so no request is sent.
    if (chargeRow == 0) {
        showStatus(tr("The card charge could not be recorded in the sales database, so the card was not charged."),
                   0);
        return -1;
    }

    Progress progress(this, tr("Processing your payment, please wait..."), true);
    progress.show();
    processEventsWithoutInput();

    cardClient->launchTransaction(type, cardAmount);
    // The network replies and timers of the client run in this thread and need these event rounds
    // to get on. The loop has no limit of its own: it relies on the client ending every attempt
    // with one signal. The sleep keeps the processor idle and delays the answer by about 100 ms at
    // most.
    while (!cardDone) {
        QThread::msleep(100);
        processEventsWithoutInput();
    }
    progress.close();

    // Tested before the plain approval, because cardApproved is set in both cases and this one
    // must not lead to a save.
    if (cardApproved && !chargeRecorded) {
        // Charged, but not on disk: the charge stays open, so the next one asks for the terminal to be checked.
        QMessageBox::warning(this, tr("Payment"),
                             tr("The card was charged %1 (transaction %2), but the charge could not be recorded in "
                                "the sales database and the payment is not stored. Note the transaction and do not "
                                "charge the card for it again.")
                                 .arg(format(cardAmount, decimalPlaces), ui->line_reference_number->text()));
        showStatus(tr("Payment processing failed."), 0);
        return -1;
    }
    if (cardApproved) {
        QMessageBox::information(this, tr("Payment"), tr("Payment processed successfully!"));
        return 1;
    }
    QMessageBox::warning(this, tr("Payment"), cardErrorText);
    showStatus(tr("Payment processing failed."), 0);
    return -1;
}

void PayDialog::OnPaymentSuccessful_CIP(QString unique_transaction_id, QString masked_account)
{
    cardDone = true;
    cardApproved = true;
    // Shown even if recording fails, since the warning after the loop reads the transaction number
    // from this field.
    ui->line_reference_number->setText(unique_transaction_id);
    // On disk at once: whatever happens to the sale, the card holds it.
    chargeRecorded =
        CardCharges::answer(chargeRow, CardCharges::Outcome::Approved, unique_transaction_id, masked_account);
    // Only recorded charges are listed, as a refund refers to the row of its charge.
    if (chargeRecorded) {
        CardCharges::Charge charge;
        charge.id = chargeRow;
        charge.amount = cardAmount;
        charge.transactionId = unique_transaction_id;
        approvedHere << charge;
        unsavedCharges << tr("The card was charged %1 for this sale (transaction %2): the charge is kept with the "
                             "sale.")
                              .arg(format(cardAmount, decimalPlaces), unique_transaction_id);
    }
}

void PayDialog::OnPaymentError_CIP(QString message)
{
    cardDone = true;
    cardApproved = false;
    // Only kept here. processElectronicPayment() shows it after the progress window has closed.
    cardErrorText = message;
    // Unknown is kept apart from Declined, because after a lost answer the card may have been
    // charged. The client's flag must be read now, as its next launch resets it.
    const bool unknown = cardClient && cardClient->outcomeUnknown();
    CardCharges::answer(chargeRow, unknown ? CardCharges::Outcome::Unknown : CardCharges::Outcome::Declined);
}
