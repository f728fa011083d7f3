/*
 * Drives a customer pole display over a write-only serial port: it picks the subclass for a
 * command set, opens the port, lays out label lines and sends bytes. A paid amount or price is
 * padded into a line here and handed to the virtual showFirstLine, a total or due amount to
 * showSecondLine; the subclass then puts its command bytes in front and comes back through
 * writeBytes and writeText. openPort must have succeeded first, because write drops everything
 * while portOpen is false.
 */
#include "PoleDisplay.h"

#include "LogCategories.h"
#include "PoleDisplayEmax.h"
#include "PoleDisplayEpson.h"
#include "PoleDisplayIEE.h"
#include "PoleDisplayLCI.h"
#include "PoleDisplayUTC.h"
#include "SerialParameters.h"

#include <QDebug>
#include <QMessageBox>

#include <algorithm>
#include <QIODevice>
#include <QLatin1Char>

PoleDisplay::PoleDisplay(QObject* parent)
    : QObject(parent)
    , paidLabel(tr("Paid:"))
    , dueLabel(tr("Due:"))
    , priceLabel(tr("Price:"))
    , totalLabel(tr("Total:"))
{
}

PoleDisplay::~PoleDisplay()
{
    // Writes are buffered by QSerialPort, so flush pushes out what it can before close ends the
    // port.
    if (portOpen) {
        serialPort.flush();
        serialPort.close();
    }
}

PoleDisplay* PoleDisplay::create(int commandSet, QObject* parent)
{
    switch (commandSet) {
    case 0:
        return new PoleDisplayLCI(parent);
    case 1:
        return new PoleDisplayEpson(parent);
    case 2:
        return new PoleDisplayEmax(parent);
    case 3:
        return new PoleDisplayIEE(parent);
    case 4:
        return new PoleDisplayUTC(parent);
    default:
        return nullptr;
    }
}

bool PoleDisplay::openPort(QString portName, QString baudRate, QString dataBits, QString parity, QString stopBits,
                           QString flowControl, int lines, int chars)
{
    if (portOpen) {
        return true;
    }
    // Stored before the port is opened, so the width is known to labelLine even when opening
    // fails.
    lineCount = lines;
    charsPerLine = chars;
    SerialParameters::apply(serialPort, portName, baudRate, dataBits, parity, stopBits, flowControl);
    if (serialPort.open(QIODevice::WriteOnly)) {
        portOpen = true;
        serialPort.clear(QSerialPort::AllDirections);
        return true;
    }
    qCDebug(corvaloPeripherals).noquote() << "Pole display port" << portName << "did not open:" << serialPort.errorString();
    QMessageBox::information(SerialParameters::messageParent(this), tr("Test"),
                             tr("Error occurred while opening pole display serial port. Please check all parameters "
                                "and try again."),
                             QMessageBox::Ok);
    // portOpen stays false, so a later call gets past the early return above and tries again with
    // its own parameters.
    serialPort.close();
    portOpen = false;
    return false;
}

void PoleDisplay::showPaid(QString value)
{
    showFirstLine(formatPaidLine(value));
}

void PoleDisplay::showTotal(QString value)
{
    showSecondLine(formatTotalLine(value));
}

void PoleDisplay::showPrice(QString value)
{
    showFirstLine(formatPriceLine(value));
}

void PoleDisplay::showDue(QString value, QString label)
{
    showSecondLine(formatDueLine(value, label));
}

QString PoleDisplay::labelLine(const QString& label, const QString& value) const
{
    // With 20 characters per line, "Paid:" and "12.50" leave 20 - 5 - 5 = 10 blanks. A pair longer
    // than the line gives a negative count, which max turns into 0, so label and value then touch.
    const int blanks = charsPerLine - label.length() - value.length();
    return label + QString(std::max(0, blanks), QLatin1Char(' ')) + value;
}

QString PoleDisplay::formatPaidLine(QString value) const
{
    return labelLine(paidLabel, value);
}

QString PoleDisplay::formatTotalLine(QString value) const
{
    return labelLine(totalLabel, value);
}

QString PoleDisplay::formatPriceLine(QString value) const
{
    return labelLine(priceLabel, value);
}

QString PoleDisplay::formatDueLine(QString value, QString label) const
{
    return labelLine(label.isEmpty() ? dueLabel : label, value);
}

void PoleDisplay::writeBytes(const QString& tag, const QByteArray& bytes)
{
    write(tag, bytes);
}

void PoleDisplay::writeText(const QString& tag, const QString& text)
{
    QByteArray bytes = text.toUtf8();
    const int zero = bytes.indexOf('\0');
    if (zero >= 0) {
        bytes.truncate(zero);
    }
    write(tag, bytes);
}

void PoleDisplay::write(const QString& tag, const QByteArray& bytes)
{
    if (!portOpen) {
        return;
    }
    // A failed write gives -1 and so also counts as a mismatch; it is only logged, and the caller
    // is not told.
    if (serialPort.write(bytes) != bytes.size()) {
        qCDebug(corvaloPeripherals).noquote() << tag + QStringLiteral(" : Data written to serial port mismatch");
    }
}
