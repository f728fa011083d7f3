/*
 * Turns button clicks into key events or text for whichever line edit has the focus in the
 * application. Digit, sign and control keys go through sendKey, which lets the line edit handle
 * them like real typing, while the quick amounts and the plus/minus key set the text directly and
 * so check for a writable box themselves. With no line edit in focus, a click does nothing.
 */
#include "NumberPad.h"

#include "ui_NumberPad.h"

#include "CAppContext.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QScroller>
#include <QSettings>
#include <QCoreApplication>
#include <QEvent>
#include <QLatin1Char>
#include <QLatin1String>
#include <QPushButton>
#include <QVariant>

namespace {
// A text the 0 key replaces instead of extending: empty, or a whole number
// that is zero ("0", "00", "-0"). "0." and "0,0" are decimals being typed.
bool isZeroWithoutDecimals(const QString& text, const QLocale& locale)
{
    QString t = text.trimmed();
    if (t.isEmpty()) {
        return true;
    }
    // The comma and the dot count as decimal signs in any locale, so "0," and "0." are both left
    // to grow.
    if (t.contains(QLatin1Char('.')) || t.contains(QLatin1Char(',')) || t.contains(locale.decimalPoint())) {
        return false;
    }
    t.remove(locale.groupSeparator());
    bool ok = false;
    const double value = locale.toDouble(t, &ok);
    // Text that is not a number fails the parse and is not treated as zero, so it is kept.
    return ok && value == 0.0;
}
}

NumberPad::NumberPad(QWidget* parent) : QDialog(parent), ui(new Ui::NumberPad)
{
    ui->setupUi(this);
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);

    // A button that took the focus on a click would pull it from the line edit, and the key would
    // have no target.
    for (QPushButton* button : ui->scrollAreaWidgetContents->findChildren<QPushButton*>()) {
        button->setFocusPolicy(Qt::NoFocus);
    }

    QSettings* settings = CAppContext::instance()->settings;
    const char* keys[5] = {"ctrl_plus_one", "ctrl_plus_two", "ctrl_plus_three", "ctrl_plus_four", "ctrl_plus_five"};
    const char* defaults[5] = {"1", "2", "5", "10", "20"};
    for (int i = 0; i < 5; ++i) {
        quickAmounts[i] = settings->value(QLatin1String(keys[i]), QLatin1String(defaults[i])).toString();
    }
    const QString symbol = settings->value(QStringLiteral("CURRENCY_SYMBOL"), QStringLiteral("$")).toString();
    QPushButton* quick[5] = {ui->push_quick_one, ui->push_quick_two, ui->push_quick_three, ui->push_quick_four,
                             ui->push_quick_five};
    for (int i = 0; i < 5; ++i) {
        // The symbol is only on the button. quickAmounts keeps the bare text, so a button reading
        // "$5" puts "5" in the box.
        quick[i]->setText(symbol + quickAmounts[i]);
    }
}

NumberPad::~NumberPad()
{
    delete ui;
}

QLineEdit* NumberPad::focusedLineEdit()
{
    return qobject_cast<QLineEdit*>(QGuiApplication::focusObject());
}

bool NumberPad::isWritable(const QLineEdit* edit)
{
    // setText and clear work even on a read-only line edit, so code that uses them has to ask here
    // first.
    return edit->isEnabled() && !edit->isReadOnly();
}

void NumberPad::sendKey(int key)
{
    QLineEdit* edit = focusedLineEdit();
    if (!edit) {
        return;
    }
    // Pressing 0 on "0" gives "0" again, not "00", while "0." becomes "0.0".
    if (key == Qt::Key_0 && isWritable(edit) && isZeroWithoutDecimals(edit->text(), *CAppContext::instance()->locale)) {
        edit->clear();
    }

    const QString text = QKeySequence(key).toString(QKeySequence::PortableText);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text, false, 1);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), false, 1);
    // Turns null if the line edit is destroyed while it handles the press.
    const QPointer<QLineEdit> target(edit);
    QCoreApplication::sendEvent(edit, &press);
    // Enter may close the dialog that holds the box.
    if (target) {
        QCoreApplication::sendEvent(target.data(), &release);
    }
}

void NumberPad::putQuickAmount(int index)
{
    QLineEdit* edit = focusedLineEdit();
    if (!edit || !isWritable(edit)) {
        return;
    }
    edit->clear();
    edit->setText(quickAmounts[index]);
}

// setupUi connects these slots by name, so renaming a button or its slot still compiles but leaves
// the button dead.
void NumberPad::on_push1_clicked() { sendKey(Qt::Key_1); }
void NumberPad::on_push2_clicked() { sendKey(Qt::Key_2); }
void NumberPad::on_push3_clicked() { sendKey(Qt::Key_3); }
void NumberPad::on_push4_clicked() { sendKey(Qt::Key_4); }
void NumberPad::on_push5_clicked() { sendKey(Qt::Key_5); }
void NumberPad::on_push6_clicked() { sendKey(Qt::Key_6); }
void NumberPad::on_push7_clicked() { sendKey(Qt::Key_7); }
void NumberPad::on_push8_clicked() { sendKey(Qt::Key_8); }
void NumberPad::on_push9_clicked() { sendKey(Qt::Key_9); }
void NumberPad::on_pushComma_clicked() { sendKey(Qt::Key_Comma); }
void NumberPad::on_push0_clicked() { sendKey(Qt::Key_0); }
void NumberPad::on_pushDot_clicked() { sendKey(Qt::Key_Period); }
void NumberPad::on_pushBack_clicked() { sendKey(Qt::Key_Backspace); }
void NumberPad::on_pushEnter_clicked() { sendKey(Qt::Key_Enter); }

// The event arrives accepted, so the pad closes without a call to the base class; the signal tells
// listeners about it.
void NumberPad::closeEvent(QCloseEvent* event)
{
    Q_UNUSED(event)
    emit numPadClosed();
}

void NumberPad::on_push_plus_minus_clicked()
{
    QLineEdit* edit = focusedLineEdit();
    if (!edit || !isWritable(edit)) {
        return;
    }
    QString text = edit->text();
    // Text that is not a number reads as 0, and 0 falls through both branches, so the text stays.
    // Otherwise "5" becomes "-5" and "-5" becomes "5".
    const double value = CAppContext::instance()->locale->toDouble(text);
    if (value < 0) {
        text.remove(QLatin1Char('-'));
    } else if (value > 0) {
        text.prepend(QLatin1Char('-'));
    }
    edit->setText(text);
}

// The index follows the order of the settings keys in the constructor, 0 for ctrl_plus_one up to 4
// for ctrl_plus_five.
void NumberPad::on_push_quick_one_clicked() { putQuickAmount(0); }
void NumberPad::on_push_quick_two_clicked() { putQuickAmount(1); }
void NumberPad::on_push_quick_three_clicked() { putQuickAmount(2); }
void NumberPad::on_push_quick_four_clicked() { putQuickAmount(3); }
void NumberPad::on_push_quick_five_clicked() { putQuickAmount(4); }
