/*
 * Edits how the cash drawer is attached and lets the user try the connection. Two check boxes act
 * as one choice: their slots both end in chooseReceiptPrinter, which sets the pair and shows the
 * matching groups. loadSettings fills the widgets once, and saveSettings writes them back only
 * after that. The test works on what the widgets hold at that moment, so a port can be tried
 * before it is saved.
 */
#include "CashDrawerPage.h"
#include "ui_CashDrawerPage.h"

#include "CAppContext.h"
#include "CashDrawer.h"
#include "ErrorDialog.h"
#include "MainWindow.h"
#include "SerialPortCombos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QString>
#include <QVariant>
#include <QWidget>

CashDrawerPage::CashDrawerPage(QWidget* parent)
    : SettingsPage(parent)
    , ui(new Ui::CashDrawerPage)
{
    ui->setupUi(this);
    grabTouchScrolling();
    ui->line_drawer_code->setPlaceholderText(tr("Enter here comma separated decimal code. Example: ")
                                             + QLatin1Char('\t') + QStringLiteral("27,112,0,50,250"));
    // These choices are fixed and filled once here; the port names wait for loadSettings.
    SerialPortCombos::fillBitsPerSecond(ui->comboBitsPerSecond);
    SerialPortCombos::fillDataBits(ui->comboDataBits);
    SerialPortCombos::fillParity(ui->comboParity);
    SerialPortCombos::fillStopBits(ui->comboStopBits);
    SerialPortCombos::fillFlowControl(ui->comboFlowControl);
}

CashDrawerPage::~CashDrawerPage()
{
    // Null when no test was run, which delete accepts.
    delete testDrawer;
    delete ui;
}

void CashDrawerPage::loadSettings()
{
    if (loaded) {
        return;
    }
    QSettings* store = CAppContext::instance()->settings;
    // The names must be in the list before the stored port is selected below.
    SerialPortCombos::fillPortNames(ui->comboPortName);
    const bool receiptPrinter = store->value(QStringLiteral("cd_connected_to_receipt_printer"), 1).toBool();
    // Sets both boxes and the visible groups directly. The toggled slots cannot be relied on for
    // this, as setChecked emits nothing when a box already has the wanted state.
    chooseReceiptPrinter(receiptPrinter);
    SerialPortCombos::selectText(ui->comboPortName, store->value(QStringLiteral("cd_port"), "NONE").toString());
    SerialPortCombos::selectText(ui->comboBitsPerSecond,
                                 store->value(QStringLiteral("cd_port_speed"), "9600").toString());
    SerialPortCombos::selectText(ui->comboDataBits, store->value(QStringLiteral("cd_data_bits"), "8").toString());
    SerialPortCombos::selectText(ui->comboParity, store->value(QStringLiteral("cd_parity"), "NONE").toString());
    SerialPortCombos::selectText(ui->comboStopBits, store->value(QStringLiteral("cd_stop_bits"), "1").toString());
    SerialPortCombos::selectText(ui->comboFlowControl,
                                 store->value(QStringLiteral("cd_flow_control"), "NONE").toString());
    // There is no default code: without a stored one the field is empty and shows its placeholder.
    ui->line_drawer_code->setText(store->value(QStringLiteral("cd_open_code")).toString());
    loaded = true;
}

bool CashDrawerPage::saveSettings()
{
    // Before loading, the combo boxes do not show the stored choices, and saving them would
    // replace the user's port settings.
    if (!loaded) {
        return true;
    }
    QSettings* store = CAppContext::instance()->settings;
    store->setValue(QStringLiteral("cd_connected_to_receipt_printer"),
                    ui->check_connected_to_receipt_printer->isChecked());
    // The port settings are written even when the receipt printer is chosen, so a later switch
    // back to the serial port finds them again.
    store->setValue(QStringLiteral("cd_port"), ui->comboPortName->currentText());
    store->setValue(QStringLiteral("cd_port_speed"), ui->comboBitsPerSecond->currentText());
    store->setValue(QStringLiteral("cd_data_bits"), ui->comboDataBits->currentText());
    store->setValue(QStringLiteral("cd_parity"), ui->comboParity->currentText());
    store->setValue(QStringLiteral("cd_stop_bits"), ui->comboStopBits->currentText());
    store->setValue(QStringLiteral("cd_flow_control"), ui->comboFlowControl->currentText());
    store->setValue(QStringLiteral("cd_open_code"), ui->line_drawer_code->text());
    return true;
}

// Unticking the receipt printer box calls this with false, which ticks the serial box and shows
// the port and test groups. Unticking the serial box does the reverse, so the user cannot leave
// both boxes empty.
void CashDrawerPage::chooseReceiptPrinter(bool receiptPrinter)
{
    {
        // Without the blockers each setChecked that changes a box would emit toggled and re-enter
        // this method through the slots. The inner braces end the blocking before the groups are
        // shown or hidden.
        const QSignalBlocker printerBlocker(ui->check_connected_to_receipt_printer);
        const QSignalBlocker serialBlocker(ui->check_connected_to_serial_port);
        ui->check_connected_to_receipt_printer->setChecked(receiptPrinter);
        ui->check_connected_to_serial_port->setChecked(!receiptPrinter);
    }
    ui->group_cash_drawer_port_settings->setVisible(!receiptPrinter);
    ui->groupBox_test_cash_drawer->setVisible(!receiptPrinter);
    ui->group_cash_drawer_connected_to_receipt_printer->setVisible(receiptPrinter);
}

void CashDrawerPage::on_check_connected_to_serial_port_toggled(bool checked)
{
    // Inverted, because the serial box being on means the receipt printer is off.
    chooseReceiptPrinter(!checked);
}

void CashDrawerPage::on_check_connected_to_receipt_printer_toggled(bool checked)
{
    chooseReceiptPrinter(checked);
}

void CashDrawerPage::on_pushTest_clicked()
{
    // The previous test's drawer still holds its port, and opening the same serial port a second
    // time would normally fail, so it goes first.
    delete testDrawer;
    testDrawer = new CashDrawer(this);
    if (!testDrawer->openPort(ui->comboPortName->currentText(), ui->comboBitsPerSecond->currentText(),
                              ui->comboDataBits->currentText(), ui->comboParity->currentText(),
                              ui->comboStopBits->currentText(), ui->comboFlowControl->currentText(),
                              ui->line_drawer_code->text())) {
        // The drawer object is kept after a failed opening as well; the next test or the
        // destructor deletes it.
        return;
    }
    // An empty code sends nothing.
    testDrawer->openDrawer();
}

void CashDrawerPage::on_pushHelp_clicked()
{
    ErrorDialog help(
        QString(), tr("Cash Drawer Setup"),
        tr("<p>The drawer open code is needed when the cash drawer is attached to the computer by a USB or serial "
           "(RS232) port. Find it in the drawer manufacturer's manual.</p>"
           "<p>A code given in hexadecimal must be converted to decimal, and the values separated by commas: the "
           "decimal code 12 45 77 87 is entered as <b>12,45,77,87</b>.</p>"
           "<p>On the sales screen, Ctrl+E opens the drawer by hand.</p>"
           "<p>A cash drawer attached to the receipt printer is configured through the printer driver instead.</p>"),
        CAppContext::instance()->mainWindow, true, true);
    help.exec();
}
