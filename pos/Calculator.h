#pragma once

#include "CorvaloDialog.h"
#include <QString>
#include <QWidget>

class Button;
class QLineEdit;

// The pocket calculator of the sales screen: digits, the four operators with
// multiplication and division before addition and subtraction, square root,
// square, reciprocal and a memory. Results show with two decimals.
class Calculator : public CorvaloDialog
{
    Q_OBJECT

public:
    explicit Calculator(QWidget* parent);

private slots:
    void digitClicked();
    void unaryOperatorClicked();
    void additiveOperatorClicked();
    void multiplicativeOperatorClicked();
    void equalClicked();
    void pointClicked();
    void changeSignClicked();
    void backspaceClicked();
    void clear();
    void clearAll();
    void clearMemory();
    void readMemory();
    void setMemory();
    void addToMemory();

private:
    Button* createButton(const QString& text, void (Calculator::*member)());
    void abortOperation();
    bool calculate(double rightOperand, const QString& pendingOperator);
    QString formatNumber(double value) const;
    // Shows a result; one too long for the display aborts instead of being cut.
    bool showNumber(double value);
    // Equals; false when the calculation was aborted.
    bool finishCalculation();
    double operand() const;

    double sumInMemory = 0;
    double sumSoFar = 0;
    double factorSoFar = 0;
    QString pendingAdditiveOperator;
    QString pendingMultiplicativeOperator;
    bool waitingForOperand = true;

    QLineEdit* display;
    Button* digitButtons[10];
};
