#pragma once

#include <QByteArray>
#include <QObject>
#include <QPair>
#include <QSerialPort>
#include <QString>
#include <QTimer>

// A weighing scale on a serial port, read only. The bytes that arrive within
// the time-out after the first byte of a burst form one reading; the weight
// is the text at a fixed character window, counted in sub-units.
class ElectronicScale : public QObject
{
    Q_OBJECT

public:
    explicit ElectronicScale(QObject* parent);
    ~ElectronicScale() override;

    // Opens the port from the "es_" settings; true once open.
    bool openFromSettings();
    // The same with the values given. A divisor of 0 or less is refused like a
    // port that does not open.
    bool openPort(QString portName, QString baudRate, QString dataBits, QString parity, QString stopBits,
                  QString flowControl, int startPosition, int weightDigits, int divisor, int timeoutMs);
    bool isPortOpen() const { return isOpen; }

    // Whole units and sub-units of a received text, as decimal integer texts.
    static QPair<QString, QString> weightOf(const QString& text, int startPosition, int weightDigits, int divisor);

    // Readings are signalled only while this is set.
    bool readingEnabled = true;

signals:
    void electronicScaleReadingChanged(QString quantity, QString sub_quantity);

public slots:
    void handleReadyRead();
    void handleTimeout();
    void handleError(QSerialPort::SerialPortError error);

private:
    QSerialPort serialPort;
    bool isOpen = false;
    QByteArray receiveBuffer;
    QTimer readTimer;
    int startPosition = 3;
    int weightDigits = 5;
    int weightDivisor = 1000;
    int timeoutMs = 500;
};
