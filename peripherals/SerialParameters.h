#pragma once

#include <QString>

class QObject;
class QSerialPort;
class QWidget;

// The serial parameters of the devices as the settings store them, as texts.
namespace SerialParameters {
// Sets the port name and speed, and the data bits ("5" to "8"), parity
// ("NONE", "ODD", "EVEN", "MARK", "SPACE"), stop bits ("1", "1.5", "2") and
// flow control ("NONE", "Hardware", "Software"); a text outside these lists
// leaves the port's default for that parameter.
void apply(QSerialPort& port, const QString& portName, const QString& speed, const QString& dataBits,
           const QString& parity, const QString& stopBits, const QString& flowControl);

// The widget a device's message boxes belong to: its parent when that is a widget.
QWidget* messageParent(const QObject* device);
}
