#pragma once

#include <QByteArray>
#include <QString>

class QProcess;

// Two linked pseudo-terminals made by `socat` in the test's temporary folder:
// the device end is the port name a device class opens, the peer end is kept
// open raw by the pair for its whole life, so the device end may be opened
// and closed many times. What the device writes is read from the peer; what
// the test writes into the peer reaches the device.
class SocatPair
{
public:
    SocatPair();
    ~SocatPair();

    // Whether the `socat` program is installed.
    static bool socatInstalled();
    // Starts socat and waits (bounded) for both ends; false with `error` set
    // when they do not come.
    bool start(QString* error = nullptr);

    // Path of the device end, usable as a QSerialPort port name.
    QString devicePath() const { return m_devicePath; }
    QString peerPath() const { return m_peerPath; }

    // Reads what has reached the peer so far, processing events while it
    // waits until at least `count` bytes came in all (or the time is up), and
    // then for `settleMs` more so that unexpected extra bytes are seen too.
    // Returns everything received since the last take().
    QByteArray read(int count, int timeoutMs = 5000, int settleMs = 100);
    // Everything received since the last take(), and forgets it.
    QByteArray take(int count = 0, int timeoutMs = 5000, int settleMs = 100);
    // Writes bytes into the peer, towards the device end.
    bool write(const QByteArray& bytes);
    // Saves `bytes` as <name>.bin in the test's artifacts folder; returns the path.
    static QString save(const QString& name, const QByteArray& bytes);

private:
    SocatPair(const SocatPair&) = delete;
    SocatPair& operator=(const SocatPair&) = delete;

    void drain();

    QProcess* m_process = nullptr;
    QString m_folder;
    QString m_devicePath;
    QString m_peerPath;
    int m_peerFd = -1;
    QByteArray m_received;
};

// In a test function: skip with a message when socat is missing, fail instead
// under CI (CI=true); then start `pair`, failing the test when it does not come up.
#define CORVALO_START_SOCAT(pair)                                                   \
    do {                                                                            \
        if (!SocatPair::socatInstalled()) {                                         \
            if (qgetenv("CI") == "true") {                                          \
                QFAIL("socat is required under CI (package socat)");                \
            }                                                                       \
            QSKIP("No socat: the serial device cases need the package socat");      \
        }                                                                           \
        QString socatError_;                                                        \
        if (!(pair).start(&socatError_)) {                                          \
            QFAIL(qPrintable(socatError_));                                         \
        }                                                                           \
    } while (false)
