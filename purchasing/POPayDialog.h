#pragma once

#include "CorvaloDialog.h"

#include <QString>
#include <QWidget>

class QLocale;

namespace Ui {
class POPayDialog;
}

// Takes one payment against a purchase order. The caller hands over the
// order's total, the amount paid so far and the due as texts; OK is refused
// while the payment is not a number.
class POPayDialog : public CorvaloDialog
{
    Q_OBJECT

public:
    explicit POPayDialog(QWidget* parent);
    ~POPayDialog() override;

    void setAmounts(QString total, QString alreadyPaid, QString due);
    // Paid so far plus this payment, printed with the configured decimals.
    QString paidTotalText() const;
    // This payment, read in the application locale (0 when it is no number).
    double payment() const;

    bool okPressed = false;

private slots:
    void on_push_cancel_clicked();
    void on_line_this_payment_textChanged(QString arg1);
    void on_push_ok_clicked();

private:
    double number(const QString& text, bool* ok = nullptr) const;

    Ui::POPayDialog* ui;
    const QLocale& locale;
    int decimals;
    QString paidTotal;
};
