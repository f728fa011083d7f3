#pragma once

#include <QDialog>
#include <QCloseEvent>
#include <QString>
#include <QWidget>

class QLineEdit;

namespace Ui {
class NumberPad;
}

// On-screen number pad for touch screens. Its keys type into the line edit
// that has the keyboard focus; the pad itself never takes the focus.
class NumberPad : public QDialog
{
    Q_OBJECT

public:
    explicit NumberPad(QWidget* parent);
    ~NumberPad() override;

signals:
    void numPadClosed();

public slots:
    void on_push1_clicked();
    void on_push2_clicked();
    void on_push3_clicked();
    void on_push4_clicked();
    void on_push5_clicked();
    void on_push6_clicked();
    void on_push7_clicked();
    void on_push8_clicked();
    void on_push9_clicked();
    void on_pushComma_clicked();
    void on_push0_clicked();
    void on_pushDot_clicked();
    void on_pushBack_clicked();
    void on_pushEnter_clicked();
    void closeEvent(QCloseEvent* event) override;
    void on_push_plus_minus_clicked();
    void on_push_quick_one_clicked();
    void on_push_quick_two_clicked();
    void on_push_quick_three_clicked();
    void on_push_quick_four_clicked();
    void on_push_quick_five_clicked();

private:
    // The line edit that has the focus, or null.
    static QLineEdit* focusedLineEdit();
    // A line edit the pad may write into (the pad must not get round a lock).
    static bool isWritable(const QLineEdit* edit);
    // Types one key into the focused line edit.
    void sendKey(int key);
    void putQuickAmount(int index);

    Ui::NumberPad* ui;
    QString quickAmounts[5];
};
