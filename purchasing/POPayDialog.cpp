/*
 * Shows how one payment changes an order's paid total and due. setAmounts fills the fields and
 * sets the payment to 0; from then on each edit of the payment recomputes both figures. Amounts
 * are read and printed in the application locale, and okPressed tells how the dialog was left.
 */
#include "POPayDialog.h"
#include "ui_POPayDialog.h"

#include "CAppContext.h"

#include <QLatin1String>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QSettings>
#include <QVariant>

POPayDialog::POPayDialog(QWidget* parent)
    : CorvaloDialog(parent), ui(new Ui::POPayDialog), locale(*CAppContext::instance()->locale),
      decimals(appSettings()->value(QStringLiteral("decimal_places"), QStringLiteral("2")).toInt())
{
    ui->setupUi(this);
}

POPayDialog::~POPayDialog()
{
    delete ui;
}

double POPayDialog::number(const QString& text, bool* ok) const
{
    bool parsed = false;
    const double value = locale.toDouble(text.trimmed(), &parsed);
    if (ok) {
        *ok = parsed;
    }
    // Unreadable text counts as 0, so a half-typed payment leaves the due at total minus paid.
    return parsed ? value : 0.0;
}

void POPayDialog::setAmounts(QString total, QString alreadyPaid, QString due)
{
    // Total and paid go in first because the recomputation below reads these fields; it also
    // overwrites the due text.
    ui->line_total_amount->setText(total);
    ui->line_already_paid->setText(alreadyPaid);
    ui->line_due->setText(due);
    // Setting the same text again would not recompute.
    if (ui->line_this_payment->text() == QLatin1String("0")) {
        on_line_this_payment_textChanged(QStringLiteral("0"));
    } else {
        ui->line_this_payment->setText(QStringLiteral("0"));
    }
    ui->line_this_payment->setFocus();
    ui->line_this_payment->selectAll();
}

QString POPayDialog::paidTotalText() const
{
    return paidTotal;
}

double POPayDialog::payment() const
{
    return number(ui->line_this_payment->text());
}

void POPayDialog::on_push_cancel_clicked()
{
    okPressed = false;
    close();
}

void POPayDialog::on_line_this_payment_textChanged(QString arg1)
{
    const double total = number(ui->line_total_amount->text());
    // With total 100, paid 30 and a payment of 25, paidTotal becomes 55 and the due 45.
    const double paid = number(ui->line_already_paid->text()) + number(arg1);
    paidTotal = locale.toString(paid, 'f', decimals);
    ui->line_due->setText(locale.toString(total - paid, 'f', decimals));
}

void POPayDialog::on_push_ok_clicked()
{
    bool ok = false;
    // Only the parse result matters here; an empty field fails to parse and keeps the dialog open.
    number(ui->line_this_payment->text(), &ok);
    if (!ok) {
        QMessageBox::warning(this, tr("PO Payment"), tr("Please enter a valid payment amount."));
        ui->line_this_payment->setFocus();
        ui->line_this_payment->selectAll();
        return;
    }
    okPressed = true;
    close();
}
