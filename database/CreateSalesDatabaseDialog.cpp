/*
 * Checks the typed database name and first number when OK is pressed, and closes only if both
 * pass. `accepted` tells the caller how the dialog ended; the two getters read the boxes directly,
 * so they are only known to be valid once it is true.
 */
#include "CreateSalesDatabaseDialog.h"
#include "ui_CreateSalesDatabaseDialog.h"

#include <QMessageBox>
#include <QRegularExpression>
#include <QScroller>
#include <QString>
#include <QWidget>

namespace {
// Largest first number both back ends can store in the sale key.
constexpr qlonglong MAX_FIRST_NUMBER = 2147483647;
}

CreateSalesDatabaseDialog::CreateSalesDatabaseDialog(QWidget* parent)
    : CorvaloDialog(parent), ui(new Ui::CreateSalesDatabaseDialog)
{
    showMaximized = false;
    ui->setupUi(this);
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);
    accepted = false;
}

CreateSalesDatabaseDialog::~CreateSalesDatabaseDialog()
{
    delete ui;
}

QString CreateSalesDatabaseDialog::databaseName() const
{
    return ui->lineSalesDBName->text();
}

QString CreateSalesDatabaseDialog::startSerial() const
{
    return ui->lineInvoiceSerial->text();
}

void CreateSalesDatabaseDialog::on_pushOk_clicked()
{
    if (ui->lineSalesDBName->text().trimmed().isEmpty()) {
        QMessageBox::information(this, tr("Database Name"),
                                 tr("Database name is empty. Please enter name for sales database."));
        return;
    }

    // The pattern is needed beside toLongLong(), which would also take a sign, as in "+5".
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
    const QString serial = ui->lineInvoiceSerial->text();
    bool ok = false;
    const qlonglong value = serial.toLongLong(&ok);
    // Ten digits can still be too large: 3000000000 matches the pattern but exceeds
    // MAX_FIRST_NUMBER.
    if (!digits.match(serial).hasMatch() || !ok || value > MAX_FIRST_NUMBER) {
        QMessageBox::information(this, tr("Serial"),
                                 tr("Please enter valid numeric value greater than zero for the serial number."));
        return;
    }
    // Reached by "0" and also by "000"; the box is reset to 1 and the dialog stays open.
    if (value == 0) {
        QMessageBox::information(this, tr("Serial"),
                                 tr("Please enter numeric value greater than zero for the serial number."));
        ui->lineInvoiceSerial->setText(QStringLiteral("1"));
        return;
    }

    accepted = true;
    close();
}

void CreateSalesDatabaseDialog::on_pushCancel_clicked()
{
    accepted = false;
    close();
}
