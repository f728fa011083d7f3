/*
 * Runs socat as a child process that joins two pseudo-terminals, and plays the far side of a
 * serial line through a file descriptor on the peer end. start() has to succeed before bytes can
 * flow. Incoming bytes are moved by drain() into one buffer, which read() returns and keeps while
 * take() returns and empties it. Everything runs on the calling thread, so read() pumps the event
 * loop to let a device object in the same process do its work.
 */
#include "SocatPair.h"

#include "Artifacts.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#include <QEventLoop>
#include <QIODevice>

namespace {
// Numbers the folders, so several pairs in one test process do not share link names.
int g_pairCount = 0;

void processEventsBriefly()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(2);
}
}

SocatPair::SocatPair() = default;

SocatPair::~SocatPair()
{
    // The peer is closed before socat is ended. socat gets three seconds to exit by itself and is
    // then killed, so no child outlives the test.
    if (m_peerFd >= 0) {
        ::close(m_peerFd);
    }
    if (m_process) {
        if (m_process->state() != QProcess::NotRunning) {
            m_process->terminate();
            if (!m_process->waitForFinished(3000)) {
                m_process->kill();
                m_process->waitForFinished(3000);
            }
        }
        delete m_process;
    }
}

bool SocatPair::socatInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty();
}

bool SocatPair::start(QString* error)
{
    auto fail = [error](const QString& text) {
        if (error) {
            *error = text;
        }
        return false;
    };
    // A pair starts once: m_process stays set even after a failed start, so a second call is
    // refused.
    if (m_process) {
        return fail(QStringLiteral("the socat pair was started already"));
    }
    m_folder = TestEnvironment::root() + QStringLiteral("/serial-%1").arg(++g_pairCount);
    QDir().mkpath(m_folder);
    m_devicePath = m_folder + QStringLiteral("/dev");
    m_peerPath = m_folder + QStringLiteral("/peer");

    m_process = new QProcess;
    // Its -d -d notices go to a log beside the links, read when it fails.
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(m_folder + QStringLiteral("/socat.log"));
    m_process->start(QStringLiteral("socat"),
                     {QStringLiteral("-d"), QStringLiteral("-d"),
                      QStringLiteral("pty,raw,echo=0,link=") + m_devicePath,
                      QStringLiteral("pty,raw,echo=0,link=") + m_peerPath});
    if (!m_process->waitForStarted(5000)) {
        return fail(QStringLiteral("socat did not start: ") + m_process->errorString());
    }
    const QDeadlineTimer deadline(10000);
    // A running process is not enough, since socat creates the links a little later. The loop also
    // ends early when socat exits, and the log then tells why.
    while (!(QFileInfo::exists(m_devicePath) && QFileInfo::exists(m_peerPath))) {
        if (deadline.hasExpired() || m_process->state() == QProcess::NotRunning) {
            QFile log(m_folder + QStringLiteral("/socat.log"));
            log.open(QIODevice::ReadOnly);
            return fail(QStringLiteral("socat made no pseudo-terminal pair in %1: %2")
                            .arg(m_folder, QString::fromLocal8Bit(log.readAll())));
        }
        QThread::msleep(10);
    }

    // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process;
    // O_NONBLOCK lets drain() return when nothing is waiting.
    m_peerFd = ::open(QFile::encodeName(m_peerPath).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_peerFd < 0) {
        return fail(QStringLiteral("cannot open the peer end %1: %2").arg(m_peerPath, QString::fromLocal8Bit(strerror(errno))));
    }
    termios tio{};
    // Raw mode turns off echo, line buffering and character translation, so binary bytes such as
    // 0x0D or 0x03 pass unchanged.
    if (::tcgetattr(m_peerFd, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(m_peerFd, TCSANOW, &tio);
    }
    return true;
}

void SocatPair::drain()
{
    if (m_peerFd < 0) {
        return;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_peerFd, buffer, sizeof buffer);
        // Zero or less covers end of file, an error and the usual case of no more data at the
        // moment; none is reported to the caller.
        if (n <= 0) {
            return;
        }
        m_received.append(buffer, int(n));
    }
}

QByteArray SocatPair::read(int count, int timeoutMs, int settleMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    drain();
    // count is measured against the whole buffer, not against new bytes: with 5 bytes held from an
    // earlier read(), read(3) goes straight to the settle time.
    while (m_received.size() < count && !deadline.hasExpired()) {
        processEventsBriefly();
        drain();
    }
    // The settle time runs after a timeout too, so a short answer takes up to timeoutMs plus
    // settleMs.
    const QDeadlineTimer settle(settleMs);
    while (!settle.hasExpired()) {
        processEventsBriefly();
        drain();
    }
    return m_received;
}

QByteArray SocatPair::take(int count, int timeoutMs, int settleMs)
{
    const QByteArray bytes = read(count, timeoutMs, settleMs);
    m_received.clear();
    return bytes;
}

bool SocatPair::write(const QByteArray& bytes)
{
    if (m_peerFd < 0) {
        return false;
    }
    qint64 done = 0;
    const QDeadlineTimer deadline(5000);
    while (done < bytes.size()) {
        // A write may take part of the data: if 6 of 10 bytes go, the next round starts at offset
        // 6 with 4 left.
        const ssize_t n = ::write(m_peerFd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            // A full buffer or an interrupting signal is retried until the five seconds are up;
            // other errors end the write at once, perhaps with some bytes already sent.
            return false;
        } else if (deadline.hasExpired()) {
            return false;
        } else {
            QThread::msleep(2);
        }
    }
    ::tcdrain(m_peerFd);
    return true;
}

QString SocatPair::save(const QString& name, const QByteArray& bytes)
{
    const QString file = Artifacts::path(name + QStringLiteral(".bin"));
    QFile out(file);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        out.write(bytes);
    }
    return file;
}
