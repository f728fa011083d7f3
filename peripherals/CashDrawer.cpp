/*
 * Opens a cash drawer by writing a configured byte sequence to a serial port. openFromSettings or
 * openPort must succeed first; they parse the code and open the port, which then stays open for
 * repeated openDrawer calls until the object is destroyed.
 */
#include "CashDrawer.h"

#include "CAppContext.h"
#include "LogCategories.h"
#include "SerialParameters.h"

#include <QDebug>
#include <QMessageBox>
#include <QSettings>
#include <QStringList>
#include <QIODevice>
#include <QLatin1Char>
#include <QLatin1String>
#include <QVariant>

CashDrawer::CashDrawer(QObject* parent)
    : QObject(parent)
{
}

CashDrawer::~CashDrawer()
{
    if (isOpen) {
        // Pushes out bytes still buffered before the port closes.
        serialPort.flush();
        serialPort.close();
    }
    openCodeBytes.clear();
}

// Turns decimal numbers separated by commas into one byte each. Only the low eight bits are kept
// and an unreadable or empty part becomes 0, so 27,300,,x gives 27, 44, 0, 0.
QByteArray CashDrawer::parseOpenCode(const QString& code)
{
    QByteArray bytes;
    const QString trimmed = code.trimmed();
    // Splitting an empty text would yield one empty part and so a single 0 byte; returning here
    // lets openDrawer see that there is no code.
    if (trimmed.isEmpty()) {
        return bytes;
    }
    const QStringList parts = trimmed.split(QLatin1Char(','), Qt::KeepEmptyParts);
    for (const QString& part : parts) {
        bool ok = false;
        const int value = part.trimmed().toInt(&ok, 10);
        bytes.append(char(ok ? (value & 0xFF) : 0));
    }
    return bytes;
}

bool CashDrawer::openFromSettings()
{
    if (isOpen) {
        return true;
    }
    QSettings* settings = CAppContext::instance()->settings;
    auto text = [settings](const char* key, const char* fallback) {
        return settings->value(QLatin1String(key), QLatin1String(fallback)).toString();
    };
    return openPort(text("cd_port", "NONE"), text("cd_port_speed", "9600"), text("cd_data_bits", "8"),
                    text("cd_parity", "NONE"), text("cd_stop_bits", "1"), text("cd_flow_control", "NONE"),
                    text("cd_open_code", ""));
}

bool CashDrawer::openPort(QString portName, QString speed, QString dataBits, QString parity, QString stopBits,
                          QString flowControl, QString openCode)
{
    // An open port is kept as it is, so new parameters or a new open code passed now are ignored.
    if (isOpen) {
        return true;
    }
    openCodeText = openCode.trimmed();
    openCodeBytes = parseOpenCode(openCodeText);

    SerialParameters::apply(serialPort, portName, speed, dataBits, parity, stopBits, flowControl);
    if (serialPort.open(QIODevice::WriteOnly)) {
        isOpen = true;
        // Drops whatever the buffers hold; clearing works only on an open port, hence after open.
        serialPort.clear(QSerialPort::AllDirections);
        return true;
    }
    qCDebug(corvaloPeripherals).noquote() << "Cash drawer port" << portName << "did not open:" << serialPort.errorString();
    QMessageBox::information(SerialParameters::messageParent(this), tr("Test"),
                             tr("Error occurred while opening cash drawer serial port. Please check all parameters "
                                "and try again."),
                             QMessageBox::Ok);
    serialPort.close();
    isOpen = false;
    return false;
}

bool CashDrawer::openDrawer()
{
    // No code configured counts as failure, even with the port open.
    if (!isOpen || openCodeBytes.isEmpty()) {
        return false;
    }
    // True means that the port accepted all the bytes, not that the drawer moved, as nothing is
    // read back.
    const qint64 written = serialPort.write(openCodeBytes);
    serialPort.flush();
    if (written != openCodeBytes.size()) {
        qCDebug(corvaloPeripherals).noquote() << QStringLiteral("CashDrawer : Data written to serial port mismatch");
        return false;
    }
    return true;
}
