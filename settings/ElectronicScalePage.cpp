/*
 * Tries out a weighing scale with the values on the form, without storing any of them. The stored
 * values only fill the form, once; the Test button then opens a new ElectronicScale from the
 * fields as they stand. Each reading comes back by signal, is put together from its whole and
 * fractional parts and shown in the reading field.
 */
#include "ElectronicScalePage.h"
#include "ui_ElectronicScalePage.h"

#include "CAppContext.h"
#include "ElectronicScale.h"
#include "ErrorDialog.h"
#include "MainWindow.h"
#include "SerialPortCombos.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <QWidget>

ElectronicScalePage::ElectronicScalePage(QWidget* parent)
    : SettingsPage(parent)
    , ui(new Ui::ElectronicScalePage)
{
    ui->setupUi(this);
    grabTouchScrolling();
    SerialPortCombos::fillBitsPerSecond(ui->comboBitsPerSecond);
    SerialPortCombos::fillDataBits(ui->comboDataBits);
    SerialPortCombos::fillParity(ui->comboParity);
    SerialPortCombos::fillStopBits(ui->comboStopBits);
    SerialPortCombos::fillFlowControl(ui->comboFlowControl);
}

ElectronicScalePage::~ElectronicScalePage()
{
    // The scale goes before ui, since its readings are written into the fields of ui. Without a
    // test the pointer is null and delete does nothing.
    delete testScale;
    delete ui;
}

void ElectronicScalePage::loadSettings()
{
    if (loaded) {
        return;
    }
    QSettings* store = CAppContext::instance()->settings;
    // The port names must be in the list before the stored one can be selected; the other lists
    // were filled in the constructor.
    SerialPortCombos::fillPortNames(ui->comboPortName);
    SerialPortCombos::selectText(ui->comboPortName, store->value(QStringLiteral("es_port"), "NONE").toString());
    SerialPortCombos::selectText(ui->comboBitsPerSecond,
                                 store->value(QStringLiteral("es_port_speed"), "9600").toString());
    SerialPortCombos::selectText(ui->comboDataBits, store->value(QStringLiteral("es_data_bits"), "8").toString());
    SerialPortCombos::selectText(ui->comboParity, store->value(QStringLiteral("es_parity"), "NONE").toString());
    SerialPortCombos::selectText(ui->comboStopBits, store->value(QStringLiteral("es_stop_bits"), "1").toString());
    SerialPortCombos::selectText(ui->comboFlowControl,
                                 store->value(QStringLiteral("es_flow_control"), "NONE").toString());
    // The four numbers are kept as text here and parsed when a test starts.
    ui->lineTimeOut->setText(store->value(QStringLiteral("es_time_out"), "500").toString());
    ui->lineStartPosition->setText(store->value(QStringLiteral("es_start_pos"), "3").toString());
    ui->lineWeightDigits->setText(store->value(QStringLiteral("es_weight_digits"), "5").toString());
    ui->lineWeightDivisor->setText(store->value(QStringLiteral("es_weight_divisor"), "1000").toString());
    loaded = true;
}

bool ElectronicScalePage::saveSettings()
{
    // Nothing of the program writes the scale keys.
    return true;
}

void ElectronicScalePage::on_pushTest_clicked()
{
    // The previous scale may still hold the port, so it is destroyed before the new one tries to
    // open it.
    delete testScale;
    testScale = new ElectronicScale(this);
    // No success flag is asked for, so text that isn't a whole number becomes 0 here and in the
    // next three lines.
    const int timeout = ui->lineTimeOut->text().toInt(nullptr, 10);
    const int start = ui->lineStartPosition->text().toInt(nullptr, 10);
    const int digits = ui->lineWeightDigits->text().toInt(nullptr, 10);
    const int divisor = ui->lineWeightDivisor->text().toInt(nullptr, 10);
    if (!testScale->openPort(ui->comboPortName->currentText(), ui->comboBitsPerSecond->currentText(),
                             ui->comboDataBits->currentText(), ui->comboParity->currentText(),
                             ui->comboStopBits->currentText(), ui->comboFlowControl->currentText(), start, digits,
                             divisor, timeout)) {
        return;
    }
    // The scale is created long after setupUi(), so the slot has to be connected by hand. This
    // comes before the message box, whose own event loop can already deliver readings.
    connect(testScale, &ElectronicScale::electronicScaleReadingChanged, this,
            &ElectronicScalePage::on_electronicScaleReadingChanged);
    QMessageBox::information(this, tr("Test"),
                             tr("Reading received from electronic scale will be displayed in following yellow box. "
                                "Connect your electronic scale now."));
}

void ElectronicScalePage::on_electronicScaleReadingChanged(QString quantity, QString sub_quantity)
{
    const QString divisorText = ui->lineWeightDivisor->text();
    const double divisor = divisorText.toDouble();
    // Text that is not a number also converts to 0; the field then keeps its previous reading
    // instead of showing a division by zero.
    if (divisor == 0.0) {
        return;
    }
    // With the divisor 1000, the parts "1" and "250" give 1 + 250 / 1000 = 1.25.
    const double weight = quantity.toDouble() + sub_quantity.toDouble() / divisor;
    // The length of the divisor's text less one is the number of zeros in a power of ten: "1000"
    // gives 3 decimals, so 1.25 shows as 1.250 in a locale with a decimal point, and "100" gives
    // 2.
    const int decimals = qMax(0, divisorText.size() - 1);
    ui->lineReading->setText(CAppContext::instance()->locale->toString(weight, 'f', decimals));
}

void ElectronicScalePage::on_pushHelp_clicked()
{
    // The 500 milliseconds named in this text repeat the default in loadSettings(), so the two
    // must change together.
    ErrorDialog help(
        QString(), tr("Embedded Barcodes"),
        tr("<p>Enable and configure the electronic scale before the sales screen can interpret its readings.</p>"
           "<p><b>Reading timeout</b>: milliseconds to wait for a reading, 500 by default.</p>"
           "<p><b>Weight start position</b>: position of the first digit of the reading in the text that the scale "
           "sends.</p>"
           "<p><b>Weight digits</b>: how many characters make the value, digits and decimal separator only.</p>"
           "<p><b>Weight divisor</b>: 1000 when the weight is in kilograms, 100 when it is in pounds.</p>"
           "<p>On the sales screen, Ctrl+A switches weighing on and Ctrl+Z switches it off.</p>"),
        CAppContext::instance()->mainWindow, true, true);
    help.exec();
}
