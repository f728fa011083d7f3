/*
 * Turns the byte stream of a serial scale into weight signals. openPort() stores the window,
 * divisor and time-out, opens the port and connects it; from then on handleReadyRead() collects
 * bytes in receiveBuffer and starts readTimer, and handleTimeout() converts what has gathered
 * through weightOf() and emits it. The buffer is shared with handleError(), which drops a
 * half-received reading. Once the port is open, further open calls keep the first parameters.
 */
#include "ElectronicScale.h"

#include "CAppContext.h"
#include "LogCategories.h"
#include "SerialParameters.h"

#include <QDebug>
#include <QLocale>
#include <QMessageBox>
#include <QPair>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <QIODevice>
#include <QLatin1Char>
#include <QLatin1String>
#include <QVariant>

ElectronicScale::ElectronicScale(QObject* parent)
    : QObject(parent)
{
    readTimer.setSingleShot(true);
    connect(&readTimer, &QTimer::timeout, this, &ElectronicScale::handleTimeout);
}

ElectronicScale::~ElectronicScale()
{
    if (isOpen) {
        serialPort.close();
    }
}

bool ElectronicScale::openFromSettings()
{
    if (isOpen) {
        return true;
    }
    QSettings* settings = CAppContext::instance()->settings;
    auto text = [settings](const char* key, const char* fallback) {
        return settings->value(QLatin1String(key), QLatin1String(fallback)).toString();
    };
    return openPort(text("es_port", "NONE"), text("es_port_speed", "9600"), text("es_data_bits", "8"),
                    text("es_parity", "NONE"), text("es_stop_bits", "1"), text("es_flow_control", "NONE"),
                    text("es_start_pos", "3").toInt(), text("es_weight_digits", "5").toInt(),
                    text("es_weight_divisor", "1000").toInt(), text("es_time_out", "500").toInt());
}

bool ElectronicScale::openPort(QString portName, QString baudRate, QString dataBits, QString parity, QString stopBits,
                               QString flowControl, int start, int digits, int divisor, int timeout)
{
    if (isOpen) {
        return true;
    }
    startPosition = start;
    weightDigits = digits;
    weightDivisor = divisor;
    timeoutMs = timeout;

    bool opened = false;
    if (divisor > 0) {
        SerialParameters::apply(serialPort, portName, baudRate, dataBits, parity, stopBits, flowControl);
        opened = serialPort.open(QIODevice::ReadOnly);
        if (!opened) {
            qCDebug(corvaloPeripherals).noquote() << "Electronic scale port" << portName << "did not open:" << serialPort.errorString();
        }
    } else {
        // Sub-units per unit must be positive: a weight is divided by it.
        qCDebug(corvaloPeripherals).noquote() << "Electronic scale weight divisor" << divisor << "refused";
    }
    if (!opened) {
        QMessageBox::information(SerialParameters::messageParent(this), tr("Test"),
                                 tr("Error occurred while opening electronic scale port. Please check all "
                                    "parameters and try again."),
                                 QMessageBox::Ok);
        serialPort.close();
        isOpen = false;
        return false;
    }
    isOpen = true;
    // Discards what the scale sent before the slots are connected, so that the first reading does
    // not begin with old bytes.
    serialPort.clear(QSerialPort::AllDirections);
    connect(&serialPort, &QSerialPort::readyRead, this, &ElectronicScale::handleReadyRead, Qt::UniqueConnection);
    connect(&serialPort, &QSerialPort::errorOccurred, this, &ElectronicScale::handleError, Qt::UniqueConnection);
    return true;
}

QPair<QString, QString> ElectronicScale::weightOf(const QString& text, int start, int digits, int divisor)
{
    // Start counts from 1. A start beyond the text gives an empty window, and a start below 1 is
    // taken as the first character.
    QString window = start - 1 < text.size() ? text.mid(std::max(0, start - 1), std::max(0, digits)) : QString();
    // Separators go because the digits are counted in sub-units: "1.234" and "01234" in the window
    // mean the same weight.
    window.remove(QLatin1Char('.'));
    window.remove(QLatin1Char(','));
    bool ok = false;
    double number = QLocale::c().toDouble(window.trimmed(), &ok);
    if (!ok || !std::isfinite(number)) {
        number = 0.0;
    }
    const double weight = divisor > 0 ? number / divisor : 0.0;
    double whole = 0.0;
    const double fraction = std::modf(weight, &whole);
    // Adding 0.0 turns a negative zero into zero.
    const QString quantity = QString::number(whole + 0.0, 'f', 0);
    // Rounded, because a binary fraction is seldom exact and cutting it off could lose one
    // sub-unit.
    const QString subQuantity = QString::number(std::round(divisor * fraction) + 0.0, 'f', 0);
    return {quantity, subQuantity};
}

void ElectronicScale::handleReadyRead()
{
    if (!isOpen) {
        return;
    }
    receiveBuffer.append(serialPort.readAll());
    // Not restarted by later bytes: the window is fixed from the first byte on, so a scale that
    // sends without pause still gives readings.
    if (!readTimer.isActive()) {
        readTimer.start(timeoutMs);
    }
}

void ElectronicScale::handleTimeout()
{
    // Happens when an error emptied the buffer while the timer was running.
    if (receiveBuffer.isEmpty()) {
        qCDebug(corvaloPeripherals).noquote() << QStringLiteral("No data was currently available for reading from electronic scale %1")
                                  .arg(serialPort.portName());
        return;
    }
    const QString text = QString::fromUtf8(receiveBuffer);
    // Emptied even when readings are disabled, so that old bytes never join the next burst.
    receiveBuffer.clear();
    qCDebug(corvaloPeripherals).noquote() << QStringLiteral("Data successfully received from electronic scale %1").arg(serialPort.portName());
    const QPair<QString, QString> reading = weightOf(text, startPosition, weightDigits, weightDivisor);
    if (readingEnabled) {
        emit electronicScaleReadingChanged(reading.first, reading.second);
    }
}

void ElectronicScale::handleError(QSerialPort::SerialPortError error)
{
    if (error == QSerialPort::NoError) {
        return;
    }
    if (error == QSerialPort::ReadError) {
        qCDebug(corvaloPeripherals).noquote() << QStringLiteral("An I/O error occurred while reading the data from port %1, error: %2")
                                  .arg(serialPort.portName(), serialPort.errorString());
    }
    // The bytes so far may have a gap, which would shift the fixed character window.
    receiveBuffer.clear();
}
