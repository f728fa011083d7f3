/*
 * Translates the serial settings, kept as texts, into QSerialPort values, and finds the widget
 * that a device's message boxes belong to. PoleDisplay::openPort calls apply before it opens the
 * port and messageParent when opening fails.
 */
#include "SerialParameters.h"

#include <QObject>
#include <QSerialPort>
#include <QWidget>
#include <QLatin1String>

namespace SerialParameters {

void apply(QSerialPort& port, const QString& portName, const QString& speed, const QString& dataBits,
           const QString& parity, const QString& stopBits, const QString& flowControl)
{
    port.setPortName(portName);
    // A text that is not a whole number reads as 0, here and for the data bits below, where 0
    // matches no case and leaves the port's value alone.
    port.setBaudRate(speed.toInt(), QSerialPort::AllDirections);

    switch (dataBits.toInt()) {
    case 5:
        port.setDataBits(QSerialPort::Data5);
        break;
    case 6:
        port.setDataBits(QSerialPort::Data6);
        break;
    case 7:
        port.setDataBits(QSerialPort::Data7);
        break;
    case 8:
        port.setDataBits(QSerialPort::Data8);
        break;
    default:
        break;
    }

    // The comparisons respect case, here and for the flow control: "NONE" is matched while "none"
    // falls through all branches and changes nothing.
    if (parity == QLatin1String("NONE")) {
        port.setParity(QSerialPort::NoParity);
    } else if (parity == QLatin1String("ODD")) {
        port.setParity(QSerialPort::OddParity);
    } else if (parity == QLatin1String("EVEN")) {
        port.setParity(QSerialPort::EvenParity);
    } else if (parity == QLatin1String("MARK")) {
        port.setParity(QSerialPort::MarkParity);
    } else if (parity == QLatin1String("SPACE")) {
        port.setParity(QSerialPort::SpaceParity);
    }

    if (stopBits == QLatin1String("1")) {
        port.setStopBits(QSerialPort::OneStop);
    } else if (stopBits == QLatin1String("1.5")) {
        port.setStopBits(QSerialPort::OneAndHalfStop);
    } else if (stopBits == QLatin1String("2")) {
        port.setStopBits(QSerialPort::TwoStop);
    }

    if (flowControl == QLatin1String("NONE")) {
        port.setFlowControl(QSerialPort::NoFlowControl);
    } else if (flowControl == QLatin1String("Hardware")) {
        port.setFlowControl(QSerialPort::HardwareControl);
    } else if (flowControl == QLatin1String("Software")) {
        port.setFlowControl(QSerialPort::SoftwareControl);
    }
}

QWidget* messageParent(const QObject* device)
{
    // A null device, or one whose parent is not a widget, gives null, and the message box then has
    // no parent.
    return device ? qobject_cast<QWidget*>(device->parent()) : nullptr;
}

}
