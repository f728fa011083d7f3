#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

// A cash drawer on a serial port of its own. It opens when its open code, a
// comma list of decimal byte values, is written to its port.
class CashDrawer : public QObject
{
    Q_OBJECT

public:
    explicit CashDrawer(QObject* parent);
    ~CashDrawer() override;

    // Opens the port from the "cd_" settings. Once open, further calls return
    // true and keep the first values, the open code included.
    bool openFromSettings();
    // The same with the values given, as texts as the settings page shows them.
    bool openPort(QString portName, QString speed, QString dataBits, QString parity, QString stopBits,
                  QString flowControl, QString openCode);

    // Writes the whole open code and flushes the port. True only when the port
    // is open and a non-empty code was accepted whole.
    bool openDrawer();

    // The open code's bytes: one per listed number, its low 8 bits; an empty
    // or non-numeric part gives 0. An empty text gives no bytes.
    static QByteArray parseOpenCode(const QString& code);

    QSerialPort serialPort;
    bool isOpen = false;
    QString openCodeText;
    QByteArray openCodeBytes;
};
