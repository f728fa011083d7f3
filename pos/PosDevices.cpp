/*
 * Starts the pole display, cash drawer and scale of the sales screen, and passes prices, reading
 * switches and drawer openings on to them. The device pointers and enabled flags live in the
 * screen, not here: a start that fails leaves the pointer null and the flag false, and the later
 * calls test these before they touch a device. Each start opens its port behind a wait window,
 * which is closed before a device that failed to open is deleted. A scale that opened stays silent
 * until reading is switched on.
 */
#include "PosDevices.h"

#include "CAppContext.h"
#include "CPOS.h"
#include "CashDrawer.h"
#include "ElectronicScale.h"
#include "PoleDisplay.h"
#include "Progress.h"

#include <QAbstractButton>
#include <QLocale>
#include <QSettings>
#include <QSignalBlocker>

#include <cmath>
#include <QEventLoop>
#include <QLatin1String>
#include <QObject>
#include <QWidget>
#include <QVariant>

namespace {

// User input stays queued during these rounds, so a click cannot start another action while a
// device is half opened.
void passEvents()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

// A please-wait window over the screen while a port opens; painted before
// the port is opened, closed when it goes out of scope.
class WaitWindow
{
public:
    WaitWindow(QWidget* parent, const QString& text)
        : progress(parent, text, false)
    {
        progress.show();
        passEvents();
    }
    ~WaitWindow() { progress.close(); }

private:
    Progress progress;
};

QString textSetting(const char* key, const char* fallback)
{
    return CAppContext::instance()->settings->value(QLatin1String(key), QLatin1String(fallback)).toString();
}

// The fallback covers a missing key only: a stored text that is not a number gives 0.
int intSetting(const char* key, int fallback)
{
    return CAppContext::instance()->settings->value(QLatin1String(key), fallback).toInt();
}

}

PosDevices::PosDevices(CPOS& owner)
    : screen(owner)
{
}

void PosDevices::startPoleDisplay()
{
    bool opened = false;
    {
        WaitWindow wait(&screen, tr("Initializing pole display..."));
        screen.welcomeMessage = textSetting("welcome_msg", "WELCOME");
        const QString port = textSetting("pole_port", "NONE");
        const QString speed = textSetting("pole_port_speed", "9600");
        const QString dataBits = textSetting("pole_data_bits", "8");
        const QString parity = textSetting("pole_parity", "NONE");
        const QString stopBits = textSetting("pole_stop_bits", "1");
        const QString flowControl = textSetting("pole_flow_control", "NONE");
        const int lineCount = intSetting("pole_line_count", 2);
        const int charsPerLine = intSetting("pole_char_count", 20);
        const int commandSet = intSetting("pole_command_set", 0);
        passEvents();

        screen.poleDisplay = PoleDisplay::create(commandSet, &screen);
        // The pointer is already null here, so there is nothing to delete, and returning closes
        // the wait window through its destructor.
        if (!screen.poleDisplay) {
            screen.poleDisplayEnabled = false;
            screen.showStatusMessage(
                tr("Pole display command set %1 is not supported. Pole display is disabled.").arg(commandSet), true,
                true);
            return;
        }
        opened = screen.poleDisplay->openPort(port, speed, dataBits, parity, stopBits, flowControl, lineCount,
                                              charsPerLine);
        screen.poleDisplay->clearDisplay();
        screen.poleDisplay->showWelcome(screen.welcomeMessage);
        passEvents();
    }
    if (!opened) {
        screen.poleDisplayEnabled = false;
        delete screen.poleDisplay;
        screen.poleDisplay = nullptr;
    }
}

void PosDevices::startCashDrawer()
{
    bool opened = false;
    {
        WaitWindow wait(&screen, tr("Initializing cash drawer..."));
        screen.cashDrawer = new CashDrawer(&screen);
        opened = screen.cashDrawer->openFromSettings();
    }
    if (!opened) {
        // The drawer is treated as wired to the receipt printer from now on.
        screen.serialCashDrawer = false;
        // With the flag down and the pointer null, openSerialDrawer returns false without touching
        // a port.
        delete screen.cashDrawer;
        screen.cashDrawer = nullptr;
    }
}

void PosDevices::startScale()
{
    bool opened = false;
    {
        WaitWindow wait(&screen, tr("Initializing electronic scale..."));
        screen.electronicScale = new ElectronicScale(&screen);
        opened = screen.electronicScale->openFromSettings();
    }
    if (!opened) {
        screen.scaleEnabled = false;
        delete screen.electronicScale;
        screen.electronicScale = nullptr;
        // Leaving here keeps the lines below from using the null pointer.
        return;
    }
    // No weight reaches the screen until the cashier switches reading on.
    screen.electronicScale->readingEnabled = false;
    QObject::connect(screen.electronicScale, &ElectronicScale::electronicScaleReadingChanged, &screen,
                     &CPOS::on_electronicScaleReadingChanged);
}

void PosDevices::switchScaleReading(bool checked, QAbstractButton* button)
{
    if (!screen.scaleEnabled) {
        screen.showStatusMessage(tr("Enable electronic scale from settings first."), true, true);
        // The button keeps the state and text it had.
        const QSignalBlocker blocker(button);
        // The button has already flipped when this runs, so its old state is the opposite of
        // checked. With signals blocked, setting it back does not report another toggle.
        button->setChecked(!checked);
        return;
    }
    if (screen.electronicScale) {
        screen.electronicScale->readingEnabled = checked;
    }
    if (checked) {
        screen.showStatusMessage(tr("Weighing enabled"), false, true);
        button->setText(tr("DISABLE\nREADING"));
    } else {
        screen.showStatusMessage(tr("Weighing disabled"), false, true);
        button->setText(tr("ENABLE\nREADING"));
    }
}

// True only when reading was on and has been stopped here, which tells the caller whether
// resumeScaleReading is due; that method switches reading on without asking what it was before.
bool PosDevices::pauseScaleReading(bool readingSwitchedOn)
{
    if (!screen.scaleEnabled || !readingSwitchedOn || !screen.electronicScale) {
        return false;
    }
    screen.electronicScale->readingEnabled = false;
    return true;
}

void PosDevices::resumeScaleReading()
{
    if (screen.electronicScale) {
        screen.electronicScale->readingEnabled = true;
    }
}

bool PosDevices::poleInUse() const
{
    return screen.poleDisplayEnabled && screen.poleDisplay;
}

void PosDevices::showPrice(const QString& price, const QString& total)
{
    if (!poleInUse()) {
        return;
    }
    screen.poleDisplay->showPrice(price);
    screen.poleDisplay->showTotal(total);
}

void PosDevices::showPayment(const QString& paid, const QString& due)
{
    if (!poleInUse()) {
        return;
    }
    screen.poleDisplay->showPaid(paid);
    bool ok = false;
    const double dueAmount = screen.locale->toDouble(due, &ok);
    // Nothing left to pay means change: with two decimals, a due of -2.50 is shown as 2.50 under
    // "Change:", and exactly 0 as 0.00. Text the locale cannot parse leaves ok false and goes out
    // unchanged under "Due:", instead of passing for 0.
    if (ok && dueAmount <= 0.0) {
        screen.poleDisplay->showDue(screen.locale->toString(std::abs(dueAmount), 'f', screen.finalAmountPrecision),
                                    tr("Change:"));
    } else {
        screen.poleDisplay->showDue(due, tr("Due:"));
    }
}

void PosDevices::showWelcome()
{
    if (poleInUse()) {
        screen.poleDisplay->showWelcome(screen.welcomeMessage);
    }
}

// False means either that there is no opened serial drawer or that openDrawer itself returned
// false; the result does not tell the two apart.
bool PosDevices::openSerialDrawer()
{
    if (!screen.serialCashDrawer || !screen.cashDrawer) {
        return false;
    }
    return screen.cashDrawer->openDrawer();
}
