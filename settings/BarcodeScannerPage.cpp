/*
 * Edits the settings that tell how to cut a scanned label into a look-up code and a price or
 * weight. loadSettings fills the widgets from the store once, and saveSettings checks the numbers
 * and writes them back. Choosing between price and weight rewrites the divisor and position fields
 * with that kind's defaults, which makes the order of steps in loadSettings matter. The loaded
 * flag ties the two together: a page that was not loaded is not saved.
 */
#include "BarcodeScannerPage.h"
#include "ui_BarcodeScannerPage.h"

#include "CAppContext.h"
#include "ErrorDialog.h"
#include "MainWindow.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QPair>
#include <QRadioButton>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <QWidget>

BarcodeScannerPage::BarcodeScannerPage(QWidget* parent)
    : SettingsPage(parent)
    , ui(new Ui::BarcodeScannerPage)
{
    ui->setupUi(this);
    grabTouchScrolling();
    // The instructions stay hidden until their button is pressed.
    ui->frame_instructions->hide();
}

BarcodeScannerPage::~BarcodeScannerPage()
{
    delete ui;
}

void BarcodeScannerPage::on_push_view_instructions_clicked()
{
    ui->frame_instructions->show();
}

// Connected by its name in setupUi, so it also runs when code changes the radio button, not just
// on a click. It replaces whatever the three number fields held. With the weight divisor of 1000
// the digits 01500 mean 1.5; with the price divisor of 100 the digits 0250 mean 2.50.
void BarcodeScannerPage::on_radio_weight_embedded_toggled(bool checked)
{
    if (checked) {
        ui->label_divisor->setText(tr("Weight Divisor"));
        ui->line_divisor->setText(QStringLiteral("1000"));
        ui->line_price_weigth_start_pos->setText(QStringLiteral("9"));
        ui->line_price_weight_code_length->setText(QStringLiteral("5"));
        ui->group_price_weight->setTitle(tr("Weight Code"));
    } else {
        ui->label_divisor->setText(tr("Price Divisor"));
        ui->line_divisor->setText(QStringLiteral("100"));
        ui->line_price_weigth_start_pos->setText(QStringLiteral("9"));
        ui->line_price_weight_code_length->setText(QStringLiteral("4"));
        ui->group_price_weight->setTitle(tr("Price Code"));
    }
}

void BarcodeScannerPage::on_pushHelp_clicked()
{
    ErrorDialog help(
        QString(), tr("Embedded Barcodes"),
        tr("<p>Enable price or weight embedded barcode scanning to decode EAN or UPC barcodes printed by digital "
           "scales or price labelling devices. Such a barcode carries a product look-up code, normally the stock "
           "code (or the product code when both are the same), together with a price or a weight.</p>"
           "<p>Choose <b>Price Embedded</b> when the barcode carries the price, or <b>Weight Embedded</b> when it "
           "carries the weight.</p>"
           "<p>For an EAN-13 barcode the scanner sends 13 digits; the settings below tell the sales screen how to "
           "read them. Positions count from 1, the first digit being position 1.</p>"
           "<p><b>Prefix</b>: the first two digits of the EAN, which tell an embedded barcode from a normal one.</p>"
           "<p><b>Start Position</b> and <b>Code Length</b> of the barcode: where the look-up code starts and how "
           "many digits it has.</p>"
           "<p><b>Start Position</b> and <b>Code Length</b> of the price or weight: where its digits start and how "
           "many there are.</p>"
           "<p><b>Divisor</b>: turns the digits into the amount, for example 1000 for weights in kilograms, 100 for "
           "weights in pounds, and 100 for prices in US dollars with 100 cents to the dollar.</p>"),
        CAppContext::instance()->mainWindow, true, true);
    help.exec();
}

void BarcodeScannerPage::loadSettings()
{
    // A second call returns here, so edits not yet saved are not overwritten by stored values.
    if (loaded) {
        return;
    }
    QSettings* store = CAppContext::instance()->settings;
    ui->check_enable_embedded_codes->setChecked(store->value(QStringLiteral("enable_embedded_code"), 0).toBool());
    // The radio button must be set before the number fields are filled. Its toggled slot writes
    // defaults into three of them, and the stored values below then replace those; in the opposite
    // order a stored divisor of 10 would be lost to 1000 or 100.
    if (store->value(QStringLiteral("price_embedded"), 1).toInt() == 1) {
        ui->radio_price_embedded->setChecked(true);
    } else {
        ui->radio_weight_embedded->setChecked(true);
    }
    ui->linePrefix->setText(store->value(QStringLiteral("embedded_code_prefix"), QStringLiteral("20")).toString());
    ui->line_code_start_pos->setText(store->value(QStringLiteral("embedded_code_pos"), 3).toString());
    ui->line_code_length->setText(store->value(QStringLiteral("embedded_code_length"), 5).toString());
    ui->line_price_weigth_start_pos->setText(store->value(QStringLiteral("sub_code_pos"), 9).toString());
    ui->line_price_weight_code_length->setText(store->value(QStringLiteral("sub_code_length"), 4).toString());
    ui->line_divisor->setText(store->value(QStringLiteral("sub_divisor"), 100).toString());
    loaded = true;
}

bool BarcodeScannerPage::saveSettings()
{
    // The widgets of an unloaded page do not hold the stored settings, so writing them would
    // overwrite good values. True lets the caller go on.
    if (!loaded) {
        return true;
    }
    // Pairs each key with its field so that checking and writing share one list. The prefix is not
    // in it: it is stored as text, which keeps a leading zero.
    const QList<QPair<QString, QLineEdit*>> numbers = {
        {QStringLiteral("embedded_code_pos"), ui->line_code_start_pos},
        {QStringLiteral("embedded_code_length"), ui->line_code_length},
        {QStringLiteral("sub_code_pos"), ui->line_price_weigth_start_pos},
        {QStringLiteral("sub_code_length"), ui->line_price_weight_code_length},
        {QStringLiteral("sub_divisor"), ui->line_divisor},
    };
    QList<int> values;
    for (const auto& field : numbers) {
        bool ok = false;
        // Base 10 reads 010 as 10, and spaces around the number are dropped. 0, 9.5 and 1,000 are
        // refused.
        const int value = field.second->text().trimmed().toInt(&ok, 10);
        if (!ok || value < 1) {
            // A number that does not parse would decode scanned labels wrongly.
            QMessageBox::information(this, tr("Barcode Scanner Settings"),
                                     tr("Enter whole numbers of at least 1, without separators, for the positions, "
                                        "lengths and divisor of embedded barcodes."),
                                     QMessageBox::Ok);
            // The focus goes to the first bad field in list order. Nothing has been written at
            // this point, so a refused save leaves the store as it was.
            field.second->setFocus();
            return false;
        }
        values << value;
    }
    QSettings* store = CAppContext::instance()->settings;
    store->setValue(QStringLiteral("enable_embedded_code"), ui->check_enable_embedded_codes->isChecked());
    // Written as a number because loadSettings compares it with 1; a stored word such as true
    // would convert to 0 and select weight.
    store->setValue(QStringLiteral("price_embedded"), ui->radio_price_embedded->isChecked() ? 1 : 0);
    store->setValue(QStringLiteral("embedded_code_prefix"), ui->linePrefix->text());
    // values was filled in the order of numbers, so one index serves both.
    for (int i = 0; i < numbers.size(); ++i) {
        store->setValue(numbers.at(i).first, values.at(i));
    }
    return true;
}
