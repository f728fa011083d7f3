/*
 * Runs a pocket calculator whose display text is also its current operand. Digits and the point
 * edit that text, and waitingForOperand says whether the next digit starts a new number. Additive
 * and multiplicative operators wait in separate pending fields, with sumSoFar and factorSoFar as
 * their left sides, which gives multiplication and division precedence. An operator is applied
 * once its right operand is complete, at the next operator or at equals. Division by zero, the
 * root of a negative number and results too long for the display end in abortOperation, which
 * resets all but the memory.
 */
#include "Calculator.h"

#include "Button.h"

#include <QGridLayout>
#include <QLineEdit>

#include <cmath>
#include <QFont>
#include <QLatin1Char>
#include <QLatin1String>
#include <QLayout>

namespace {
// Limits typed input through the line edit's maximum length, which drops further digits, and
// results through showNumber.
const int DISPLAY_LENGTH = 15;

// The labels double as operator identities: the slots and calculate compare a button's text with
// these same functions, so label and comparison go through the same translation. Calling tr at
// each use lets a translator installed after program start take part.
QString timesText()
{
    return Calculator::tr("\u00D7");
}
QString divisionText()
{
    return Calculator::tr("\u00F7");
}
QString squareRootText()
{
    return Calculator::tr("Sqrt");
}
QString squareText()
{
    return Calculator::tr("x\u00B2");
}
QString reciprocalText()
{
    return Calculator::tr("1/x");
}
}

Calculator::Calculator(QWidget* parent) : CorvaloDialog(parent)
{
    display = new QLineEdit(QStringLiteral("0"));
    display->setObjectName(QStringLiteral("display"));
    display->setReadOnly(true);
    display->setAlignment(Qt::AlignRight);
    display->setMaxLength(DISPLAY_LENGTH);
    display->setStyleSheet(QStringLiteral("QLineEdit {min-height: 40px; font-size:20px;}"));
    QFont font = display->font();
    font.setPointSize(font.pointSize() + 8);
    display->setFont(font);

    for (int i = 0; i < 10; ++i) {
        // digitClicked reads the digit back from this text, so it must remain a plain number.
        digitButtons[i] = createButton(QString::number(i), &Calculator::digitClicked);
    }
    Button* pointButton = createButton(tr("."), &Calculator::pointClicked);
    Button* changeSignButton = createButton(tr("\u00B1"), &Calculator::changeSignClicked);
    Button* backspaceButton = createButton(tr("Backspace"), &Calculator::backspaceClicked);
    Button* clearButton = createButton(tr("Clear"), &Calculator::clear);
    Button* clearAllButton = createButton(tr("Clear All"), &Calculator::clearAll);
    Button* clearMemoryButton = createButton(tr("MC"), &Calculator::clearMemory);
    Button* readMemoryButton = createButton(tr("MR"), &Calculator::readMemory);
    Button* setMemoryButton = createButton(tr("MS"), &Calculator::setMemory);
    Button* addToMemoryButton = createButton(tr("M+"), &Calculator::addToMemory);
    Button* divisionButton = createButton(divisionText(), &Calculator::multiplicativeOperatorClicked);
    Button* timesButton = createButton(timesText(), &Calculator::multiplicativeOperatorClicked);
    Button* minusButton = createButton(tr("-"), &Calculator::additiveOperatorClicked);
    Button* plusButton = createButton(tr("+"), &Calculator::additiveOperatorClicked);
    Button* squareRootButton = createButton(squareRootText(), &Calculator::unaryOperatorClicked);
    Button* powerButton = createButton(squareText(), &Calculator::unaryOperatorClicked);
    Button* reciprocalButton = createButton(reciprocalText(), &Calculator::unaryOperatorClicked);
    Button* equalButton = createButton(tr("="), &Calculator::equalClicked);

    auto* mainLayout = new QGridLayout(this);
    // Ties the dialog to the size its layout asks for; the user cannot resize it.
    mainLayout->setSizeConstraint(QLayout::SetFixedSize);
    mainLayout->addWidget(display, 0, 0, 1, 6);
    mainLayout->addWidget(backspaceButton, 1, 0, 1, 2);
    mainLayout->addWidget(clearButton, 1, 2, 1, 2);
    mainLayout->addWidget(clearAllButton, 1, 4, 1, 2);

    mainLayout->addWidget(clearMemoryButton, 2, 0);
    mainLayout->addWidget(readMemoryButton, 3, 0);
    mainLayout->addWidget(setMemoryButton, 4, 0);
    mainLayout->addWidget(addToMemoryButton, 5, 0);

    for (int i = 1; i < 10; ++i) {
        // Puts the digits in keypad order with the high ones on top: 7 gets row (9 - 7) / 3 + 2 =
        // 2 and column 6 % 3 + 1 = 1, while 1 gets row 8 / 3 + 2 = 4 and column 1.
        const int row = ((9 - i) / 3) + 2;
        const int column = ((i - 1) % 3) + 1;
        mainLayout->addWidget(digitButtons[i], row, column);
    }
    // The zero is placed by hand because the formula would give it row 5, column 0, where M+ sits.
    mainLayout->addWidget(digitButtons[0], 5, 1);
    mainLayout->addWidget(pointButton, 5, 2);
    mainLayout->addWidget(changeSignButton, 5, 3);

    mainLayout->addWidget(divisionButton, 2, 4);
    mainLayout->addWidget(timesButton, 3, 4);
    mainLayout->addWidget(minusButton, 4, 4);
    mainLayout->addWidget(plusButton, 5, 4);

    mainLayout->addWidget(squareRootButton, 2, 5);
    mainLayout->addWidget(powerButton, 3, 5);
    mainLayout->addWidget(reciprocalButton, 4, 5);
    mainLayout->addWidget(equalButton, 5, 5);

    setWindowTitle(tr("Calculator"));
}

Button* Calculator::createButton(const QString& text, void (Calculator::*member)())
{
    // The button gets no parent here; adding it to the grid layout hands it to the dialog, which
    // then deletes it. A button that is never added would leak.
    auto* button = new Button(text);
    connect(button, &Button::clicked, this, member);
    return button;
}

double Calculator::operand() const
{
    // Text that is no number, such as the error marks, reads as 0.
    return display->text().toDouble();
}

QString Calculator::formatNumber(double value) const
{
    // Rounds to two decimals and drops them when both are zero: 3 shows as "3", 2.5 as "2.50", 1/3
    // as "0.33". Since operand reads the display, later steps work with the rounded number: the
    // root of 2 shows 1.41, and squaring that gives 1.99.
    QString text = QString::number(value, 'f', 2);
    if (text.endsWith(QLatin1String(".00"))) {
        text.chop(3);
    }
    return text;
}

bool Calculator::showNumber(double value)
{
    const QString text = formatNumber(value);
    // 1234567890123.45 takes 16 characters and is refused; the line edit would silently cut its
    // last digit. By the time false is returned, the calculation has been reset.
    if (text.size() > DISPLAY_LENGTH) {
        abortOperation();
        return false;
    }
    display->setText(text);
    return true;
}

void Calculator::digitClicked()
{
    // sender() is null when the slot is called directly and not by a button's signal.
    auto* clickedButton = qobject_cast<Button*>(sender());
    if (!clickedButton) {
        return;
    }
    const int digitValue = clickedButton->text().toInt();
    // Keeps zeros from piling up in front of a number. waitingForOperand stays as it is, so a
    // following digit still replaces the 0.
    if (display->text() == QLatin1String("0") && digitValue == 0) {
        return;
    }
    if (waitingForOperand) {
        display->clear();
        waitingForOperand = false;
    }
    display->setText(display->text() + QString::number(digitValue));
}

// Works on the displayed number at once and leaves the pending operators alone: 9 + 16 Sqrt =
// takes the root first and gives 9 + 4 = 13.
void Calculator::unaryOperatorClicked()
{
    auto* clickedButton = qobject_cast<Button*>(sender());
    if (!clickedButton) {
        return;
    }
    const QString clickedOperator = clickedButton->text();
    const double value = operand();
    double result = 0.0;

    if (clickedOperator == squareRootText()) {
        if (value < 0.0) {
            abortOperation();
            return;
        }
        result = std::sqrt(value);
    } else if (clickedOperator == squareText()) {
        result = value * value;
    } else if (clickedOperator == reciprocalText()) {
        if (value == 0.0) {
            abortOperation();
            return;
        }
        result = 1.0 / value;
    }
    // On failure there is nothing left to do, because the abort has already set waitingForOperand.
    if (showNumber(result)) {
        waitingForOperand = true;
    }
}

void Calculator::additiveOperatorClicked()
{
    auto* clickedButton = qobject_cast<Button*>(sender());
    if (!clickedButton) {
        return;
    }
    const QString clickedOperator = clickedButton->text();
    double value = operand();

    // The waiting product is finished before the sum, which gives it precedence. In 2 + 3 × 4 -,
    // the 2 is in sumSoFar and the 3 in factorSoFar; the minus first makes 12 of the factor, then
    // adds it to get 14.
    if (!pendingMultiplicativeOperator.isEmpty()) {
        // calculate must run first, since it updates the factor that showNumber then displays.
        if (!calculate(value, pendingMultiplicativeOperator) || !showNumber(factorSoFar)) {
            abortOperation();
            return;
        }
        value = factorSoFar;
        factorSoFar = 0.0;
        pendingMultiplicativeOperator.clear();
    }

    if (!pendingAdditiveOperator.isEmpty()) {
        if (!calculate(value, pendingAdditiveOperator) || !showNumber(sumSoFar)) {
            abortOperation();
            return;
        }
    } else {
        // With no addition or subtraction waiting, this number opens a new sum.
        sumSoFar = value;
    }

    // Stored, not applied: its right operand has yet to be typed.
    pendingAdditiveOperator = clickedOperator;
    waitingForOperand = true;
}

void Calculator::multiplicativeOperatorClicked()
{
    auto* clickedButton = qobject_cast<Button*>(sender());
    if (!clickedButton) {
        return;
    }
    const QString clickedOperator = clickedButton->text();
    const double value = operand();

    // Equal precedence works from left to right: 8 ÷ 2 × 3 turns the factor into 4 at the times
    // sign and into 12 at equals. sumSoFar is not touched, so a waiting plus or minus keeps its
    // left side.
    if (!pendingMultiplicativeOperator.isEmpty()) {
        if (!calculate(value, pendingMultiplicativeOperator) || !showNumber(factorSoFar)) {
            abortOperation();
            return;
        }
    } else {
        factorSoFar = value;
    }

    pendingMultiplicativeOperator = clickedOperator;
    waitingForOperand = true;
}

// Applies what is pending, product before sum, and leaves the result on the display. Equals, MS
// and M+ all go through here; the memory slots read the result from the display and need the
// return value to tell it from the error marks.
bool Calculator::finishCalculation()
{
    double value = operand();

    if (!pendingMultiplicativeOperator.isEmpty()) {
        if (!calculate(value, pendingMultiplicativeOperator)) {
            abortOperation();
            return false;
        }
        value = factorSoFar;
        factorSoFar = 0.0;
        pendingMultiplicativeOperator.clear();
    }
    if (!pendingAdditiveOperator.isEmpty()) {
        if (!calculate(value, pendingAdditiveOperator)) {
            abortOperation();
            return false;
        }
        pendingAdditiveOperator.clear();
    } else {
        sumSoFar = value;
    }

    if (!showNumber(sumSoFar)) {
        return false;
    }
    // The next calculation starts from an empty sum, yet the result stays usable: an operator
    // pressed now reads it from the display as its left operand.
    sumSoFar = 0.0;
    waitingForOperand = true;
    return true;
}

void Calculator::equalClicked()
{
    finishCalculation();
}

void Calculator::pointClicked()
{
    // After an operator or a result the point starts a new number as "0.".
    if (waitingForOperand) {
        display->setText(QStringLiteral("0"));
    }
    // A second point in the same number is ignored.
    if (!display->text().contains(QLatin1Char('.'))) {
        display->setText(display->text() + tr("."));
    }
    waitingForOperand = false;
}

void Calculator::changeSignClicked()
{
    // Edits the text and not the value, so digits typed so far keep their form. Zero and the error
    // marks match neither branch and stay unchanged.
    QString text = display->text();
    const double value = text.toDouble();

    if (value > 0.0) {
        // A minus that does not fit would cut the last digit off.
        if (text.size() >= DISPLAY_LENGTH) {
            return;
        }
        text.prepend(tr("-"));
    } else if (value < 0.0) {
        text.remove(0, 1);
    }
    display->setText(text);
}

void Calculator::backspaceClicked()
{
    // Results cannot be shortened, just a number being typed.
    if (waitingForOperand) {
        return;
    }
    QString text = display->text();
    text.chop(1);
    if (text.isEmpty()) {
        text = QStringLiteral("0");
        // Once the last character is gone, the 0 stands as a placeholder that the next digit
        // replaces.
        waitingForOperand = true;
    }
    display->setText(text);
}

// Drops the number being typed but keeps the pending operators and their left sides: 5 + 7 Clear 3
// = gives 8.
void Calculator::clear()
{
    if (waitingForOperand) {
        return;
    }
    display->setText(QStringLiteral("0"));
    waitingForOperand = true;
}

// Forgets the whole calculation; the memory stays, as clearMemory alone empties it.
void Calculator::clearAll()
{
    sumSoFar = 0.0;
    factorSoFar = 0.0;
    pendingAdditiveOperator.clear();
    pendingMultiplicativeOperator.clear();
    display->setText(QStringLiteral("0"));
    waitingForOperand = true;
}

void Calculator::clearMemory()
{
    sumInMemory = 0.0;
}

void Calculator::readMemory()
{
    if (showNumber(sumInMemory)) {
        waitingForOperand = true;
    }
}

void Calculator::setMemory()
{
    // A pending calculation is completed first, so 2 + 3 MS stores 5. If it aborts, the memory
    // keeps its old value. What is stored is the displayed number, rounded to two decimals.
    if (finishCalculation()) {
        sumInMemory = operand();
    }
}

void Calculator::addToMemory()
{
    if (finishCalculation()) {
        sumInMemory += operand();
    }
}

// Applies the operator to its own accumulator, sumSoFar for plus and minus and factorSoFar for
// times and division. False means division by zero and leaves the factor unchanged; the callers
// then abort.
bool Calculator::calculate(double rightOperand, const QString& pendingOperator)
{
    if (pendingOperator == tr("+")) {
        sumSoFar += rightOperand;
    } else if (pendingOperator == tr("-")) {
        sumSoFar -= rightOperand;
    } else if (pendingOperator == timesText()) {
        factorSoFar *= rightOperand;
    } else if (pendingOperator == divisionText()) {
        if (rightOperand == 0.0) {
            return false;
        }
        factorSoFar /= rightOperand;
    }
    return true;
}

void Calculator::abortOperation()
{
    // clearAll writes a 0 to the display, so the error marks must come after it. It also sets
    // waitingForOperand, which makes the next digit replace them.
    clearAll();
    display->setText(tr("####"));
}
