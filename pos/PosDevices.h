#pragma once

#include <QCoreApplication>
#include <QString>

class CPOS;
class QAbstractButton;

// The serial devices of the sales screen: the pole display, the cash drawer
// and the scale. It starts each one behind a wait window, switches off one
// that does not open for the rest of the screen's life, and runs the device
// steps of a sale. The device pointers and their flags stay on the screen;
// every step does nothing while its device is absent.
class PosDevices
{
    Q_DECLARE_TR_FUNCTIONS(PosDevices)

public:
    explicit PosDevices(CPOS& screen);

    void startPoleDisplay();
    void startCashDrawer();
    void startScale();

    // The E. SCALE toggle after it changed to `checked`.
    void switchScaleReading(bool checked, QAbstractButton* button);
    // Stops readings reaching the quantity boxes during an entry while the
    // cashier has reading on; true when this call stopped them.
    bool pauseScaleReading(bool readingSwitchedOn);
    void resumeScaleReading();

    void showPrice(const QString& price, const QString& total);
    // The paid amount, then "Change:" with the change, or "Due:" with the due amount.
    void showPayment(const QString& paid, const QString& due);
    void showWelcome();

    // Writes the open code of the serial drawer the screen runs; true when it went out.
    bool openSerialDrawer();

private:
    bool poleInUse() const;

    CPOS& screen;
};
