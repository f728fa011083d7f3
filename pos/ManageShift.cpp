/*
 * Shows one of two pages, start or stop, depending on the shift state in the settings store, and
 * writes that state back when the user starts or stops a shift. The constructor reads the store
 * once and fills the page; the start and stop slots update both the store and the public
 * shiftStarted, which the caller reads after the dialog closes. The shown balances are therefore
 * those from the moment the dialog opened.
 */
#include "ManageShift.h"

#include "ui_ManageShift.h"

#include "CAppContext.h"

#include <QLocale>
#include <QMessageBox>
#include <QScroller>
#include <QSettings>
#include <QWidget>
#include <QVariant>

ManageShift::ManageShift(QWidget* parent) : CorvaloDialog(parent), ui(new Ui::ManageShift)
{
    ui->setupUi(this);
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);

    QSettings* settings = CAppContext::instance()->settings;
    shiftStarted = settings->value(QStringLiteral("shift_started"), false).toBool();
    const double initialBalance = settings->value(QStringLiteral("shift_initial_balance"), 0.0).toDouble();
    const double currentBalance = settings->value(QStringLiteral("shift_current_balance"), 0.0).toDouble();
    decimalPlaces = settings->value(QStringLiteral("decimal_places"), QStringLiteral("2")).toInt();

    // Balances are filled in only for a running shift; without one, the cursor waits in the box
    // for the opening cash.
    if (shiftStarted) {
        const QLocale& locale = *CAppContext::instance()->locale;
        ui->stackedWidget->setCurrentWidget(ui->stop_page);
        ui->line_current_cash_balance->setText(locale.toString(currentBalance, 'f', decimalPlaces));
        ui->line_initial_balance_2->setText(locale.toString(initialBalance, 'f', decimalPlaces));
    } else {
        ui->line_initial_balance->setFocus();
    }
}

ManageShift::~ManageShift()
{
    delete ui;
}

void ManageShift::on_push_close_start_shift_clicked()
{
    close();
}

void ManageShift::on_push_start_shif_clicked()
{
    bool ok = false;
    // Parsed with the application's locale, so the decimal sign must be the local one. A failed
    // parse also yields 0, and only ok tells it from a real opening balance of 0.
    const double balance = CAppContext::instance()->locale->toDouble(ui->line_initial_balance->text(), &ok);
    if (!ok) {
        QMessageBox::information(this, tr("Error"),
                                 tr("Please enter valid initial balance. This could be a value of the cash in your "
                                    "cash drawer"),
                                 QMessageBox::Ok);
        ui->line_initial_balance->setFocus();
        return;
    }

    shiftStarted = true;
    QSettings* settings = CAppContext::instance()->settings;
    settings->setValue(QStringLiteral("shift_started"), true);
    // Both balances begin equal: with 100 in the drawer, initial and current are both 100.
    settings->setValue(QStringLiteral("shift_initial_balance"), balance);
    settings->setValue(QStringLiteral("shift_current_balance"), balance);
    QMessageBox::information(this, tr("Shift Management"),
                             tr("Shift has been started. Now you can close this screen and stop the shift when "
                                "required."));
    // A second click would write the opening balance over the current one again.
    ui->push_start_shif->setEnabled(false);
}

void ManageShift::on_push_stop_shift_clicked()
{
    shiftStarted = false;
    QSettings* settings = CAppContext::instance()->settings;
    settings->setValue(QStringLiteral("shift_started"), false);
    settings->setValue(QStringLiteral("shift_initial_balance"), 0);
    settings->setValue(QStringLiteral("shift_current_balance"), 0);
    QMessageBox::information(this, tr("Shift Management"),
                             tr("Shift has been stopped. Now you can close this screen and start the shift again."));
    // The closing balance is taken from the text on the page, because the stored one has just been
    // set to 0.
    ui->label_closing_balance->setText(ui->line_current_cash_balance->text());
    ui->push_stop_shift->setEnabled(false);
}

void ManageShift::on_push_close_stop_shift_clicked()
{
    close();
}
