#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

// A customer pole display on a serial port, written to only. The base opens
// the port and pads the label lines to the display's width; each command set
// is a subclass that sends its own command bytes. Every device operation does
// nothing while the port is not open.
class PoleDisplay : public QObject
{
    Q_OBJECT

public:
    explicit PoleDisplay(QObject* parent);
    ~PoleDisplay() override;

    // The display of command set 0 (LCI), 1 (Epson), 2 (Emax), 3 (IEE) or
    // 4 (UTC) with `parent`; null for any other value.
    static PoleDisplay* create(int commandSet, QObject* parent);

    // Opens the port write-only from the settings' texts. Once open, further
    // calls return true and keep the first call's values.
    bool openPort(QString portName, QString baudRate, QString dataBits, QString parity, QString stopBits,
                  QString flowControl, int lineCount, int charsPerLine);
    bool isPortOpen() const { return portOpen; }

    virtual void clearDisplay() = 0;
    virtual void showWelcome(QString text) = 0;
    virtual void showFirstLine(QString text) = 0;
    virtual void showSecondLine(QString text) = 0;
    virtual void showLastLine(QString text) = 0;
    virtual void showPaid(QString value);
    virtual void showTotal(QString value);
    virtual void showPrice(QString value);
    // `label` replaces "Due:" when it is not empty (for example "Change:").
    virtual void showDue(QString value, QString label);

    // Label, blanks up to the display's width, value; never cut.
    QString formatPaidLine(QString value) const;
    QString formatTotalLine(QString value) const;
    QString formatPriceLine(QString value) const;
    QString formatDueLine(QString value, QString label) const;

    // Write paths of the command sets; `tag` names the write in the debug output.
    void writeBytes(const QString& tag, const QByteArray& bytes);
    // UTF-8, up to its first zero byte.
    void writeText(const QString& tag, const QString& text);

protected:
    QSerialPort serialPort;
    bool portOpen = false;
    int lineCount = 0; // stored, not used
    int charsPerLine = 0;
    QString paidLabel;
    QString dueLabel;
    QString priceLabel;
    QString totalLabel;

private:
    QString labelLine(const QString& label, const QString& value) const;
    void write(const QString& tag, const QByteArray& bytes);
};
