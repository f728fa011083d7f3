/*
 * Serves two prompts with one form: the constructor hides the group that the chosen mode does not
 * need and makes the matching button the default. The first button stores the typed text before
 * closing, the second closes without touching it, and the dates stay in the editors for the
 * caller.
 */
#include "ReportParameterDialog.h"

#include "AppClock.h"
#include "CAppContext.h"

#include <QDate>
#include <QTime>
#include <QWidget>

ReportParameterDialog::ReportParameterDialog(QWidget* parent, bool dateRange)
    : CorvaloDialog(parent), ui(new Ui::ReportParameterDialog)
{
    ui->setupUi(this);

    if (dateRange) {
        ui->groupBox->hide();
        CAppContext* context = CAppContext::instance();
        ui->dateEditStart->setDisplayFormat(context->dateFormat());
        ui->dateEditEnd->setDisplayFormat(context->dateFormat());
        ui->timeEditStart->setDisplayFormat(context->timeFormat());
        ui->timeEditEnd->setDisplayFormat(context->timeFormat());
        // The preset range covers the whole current day, from 00:00:00 to 23:59:59.
        ui->timeEditStart->setTime(QTime(0, 0, 0));
        ui->timeEditEnd->setTime(QTime(23, 59, 59));
        ui->dateEditStart->setDate(AppClock::currentDate());
        ui->dateEditEnd->setDate(AppClock::currentDate());
        ui->pushButton_2->setDefault(true);
        ui->pushButton->setDefault(false);
    } else {
        ui->groupBox_Dates->hide();
        ui->pushButton->setDefault(true);
        ui->pushButton_2->setDefault(false);
    }

    resize(350, 200);
    updateGeometry();
    ui->lineEditValue->setFocus();
}

ReportParameterDialog::~ReportParameterDialog()
{
    delete ui;
}

QString ReportParameterDialog::text() const
{
    return value;
}

void ReportParameterDialog::on_pushButton_clicked()
{
    // An empty line leaves value as it was, which is empty until a first text has been accepted.
    if (!ui->lineEditValue->text().isEmpty()) {
        value = ui->lineEditValue->text();
    }
    close();
}

void ReportParameterDialog::on_pushButton_2_clicked()
{
    close();
}
