// The sales screen's device slots and steps: wiring to PosDevices, which
// starts the pole display, the cash drawer and the scale and drives them.
#include "CPOS.h"

#include "ui_CPOS.h"

#include "PosDevices.h"

#include <QPushButton>
#include <QString>

void CPOS::on_CtrlA()
{
    ui->push_EnableScaleReading->setChecked(true);
}

void CPOS::on_CtrlZ()
{
    ui->push_EnableScaleReading->setChecked(false);
}

void CPOS::OnInitializePoleDisplay()
{
    devices->startPoleDisplay();
}

void CPOS::OnInitializeCashDrawer()
{
    devices->startCashDrawer();
}

void CPOS::OnInitializeElecScale()
{
    devices->startScale();
}

void CPOS::on_push_EnableScaleReading_toggled(bool checked)
{
    devices->switchScaleReading(checked, ui->push_EnableScaleReading);
}

// Stops scale readings reaching the quantity boxes during an entry; true
// when this call stopped them.
bool CPOS::pauseScaleReading()
{
    return devices->pauseScaleReading(ui->push_EnableScaleReading->isChecked());
}

void CPOS::resumeScaleReading()
{
    devices->resumeScaleReading();
}

// The line's amount and the total on the pole display.
void CPOS::showPriceOnPole(const QString& price, const QString& total)
{
    devices->showPrice(price, total);
}

// What was paid and what is due, or the change, on the pole display.
void CPOS::showPaymentOnPole(const QString& paid, const QString& due)
{
    devices->showPayment(paid, due);
}

void CPOS::showWelcomeOnPole()
{
    devices->showWelcome();
}

// Opens the serial drawer when one is running; printing and Ctrl+E call it.
void CPOS::openDrawerAfterPrinting()
{
    devices->openSerialDrawer();
}

CashDrawer* CPOS::cashDrawerDevice() const
{
    return cashDrawer;
}
