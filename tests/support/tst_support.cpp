/*
 * Checks the helpers that other Qt tests lean on: a private environment, automatic answers to
 * modal dialogs, URL capture, a loopback HTTP server, a serial line pair, a recording main window
 * and kept artifacts. Each case builds its helper on the stack, drives it through the ordinary Qt
 * or POSIX call that application code would use, then compares what the helper recorded. Dialog
 * answers have to be queued before the dialog opens, because exec() and the static message box
 * functions block until it closes. The two static functions stand in for a program at the device
 * end of the serial pair.
 */
#include "Artifacts.h"
#include "LoopbackHttpServer.h"
#include "ModalAnswerer.h"
#include "RecordingMainWindow.h"
#include "SocatPair.h"
#include "TestMain.h"
#include "UrlRecorder.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

class TestSupport : public QObject
{
    Q_OBJECT

    // The device end as a program opens it: raw, read and write.
    static int openDeviceEnd(const QString& path)
    {
        // O_NOCTTY keeps the terminal from becoming this process's controlling terminal.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY);
        if (fd >= 0) {
            // Without raw mode the line discipline could echo input back to the peer, turn CR into
            // NL and hold bytes until a line ends, so the byte-exact comparisons would fail.
            termios tio{};
            ::tcgetattr(fd, &tio);
            ::cfmakeraw(&tio);
            ::tcsetattr(fd, TCSANOW, &tio);
        }
        return fd;
    }

    // Reads `count` bytes from the device end, waiting at most 5 s.
    static QByteArray readDeviceEnd(int fd, int count)
    {
        QByteArray bytes;
        QElapsedTimer clock;
        clock.start();
        // Polling in 50 ms slices lets the 5 s limit be rechecked while the line is silent. On
        // timeout the bytes so far are returned, so the caller's comparison fails instead of
        // hanging. One read may also deliver more than count bytes; the surplus is kept and shows
        // up in that comparison.
        while (bytes.size() < count && clock.elapsed() < 5000) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0 && (p.revents & POLLIN)) {
                char buffer[256];
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                if (n > 0) {
                    bytes.append(buffer, int(n));
                }
            }
        }
        return bytes;
    }

private slots:
    void environmentIsPrivate()
    {
        // Both paths must lie under the test root, so that settings written by a test stay out of
        // the user's real home.
        QVERIFY(qgetenv("HOME").startsWith(TestEnvironment::root().toUtf8()));
        QVERIFY(TestEnvironment::settingsFile().startsWith(TestEnvironment::root()));
        QCOMPARE(qgetenv("QT_QPA_PLATFORM"), QByteArray("offscreen"));
        QVERIFY(QFile::exists(":/resources/images/search.png"));
    }

    void answersMessageBoxes_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<int>("expected");
        QTest::newRow("by role") << 0 << int(QMessageBox::No);
        QTest::newRow("by text") << 1 << int(QMessageBox::Yes);
    }

    void answersMessageBoxes()
    {
        QFETCH(int, how);
        QFETCH(int, expected);
        ModalAnswerer answerer;
        // The role row must press No and the text row Yes, so a helper that pressed the same
        // button each time would fail one of them. The text is given with its mnemonic ampersand.
        if (how == 0) {
            answerer.answerMessageBox(QMessageBox::NoRole);
        } else {
            answerer.answerMessageBoxText("&Yes");
        }
        const int result = QMessageBox::question(nullptr, "Close POS?", "Do you really want to close POS?",
                                                 QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(result, expected);
        QVERIFY(answerer.failures().isEmpty());
        QCOMPARE(answerer.records().size(), 1);
        QCOMPARE(answerer.last().title, QString("Close POS?"));
        QCOMPARE(answerer.last().text, QString("Do you really want to close POS?"));
        QCOMPARE(answerer.last().className, QString("QMessageBox"));
        QVERIFY(QFile::exists(answerer.writeTranscript()));
    }

    void missingDialogIsReportedNotHung()
    {
        ModalAnswerer answerer;
        answerer.acceptDialog(300);
        QElapsedTimer t;
        t.start();
        // The first wait is as long as the dialog's own limit, so either may expire first; both
        // outcomes are accepted. The second wait leaves time for the failure to be recorded, and
        // 300 + 2000 ms still fits under the 3000 ms bound.
        QVERIFY(!answerer.waitUntilDone(300) || !answerer.failures().isEmpty());
        answerer.waitUntilDone(2000);
        QVERIFY(t.elapsed() < 3000);
        QCOMPARE(answerer.failures().size(), 1);
        QVERIFY(answerer.failures().first().contains("did not appear"));
    }

    void unexpectedModalIsClosedAndReported()
    {
        ModalAnswerer answerer;
        QDialog dialog;
        dialog.setWindowTitle("Surprise");
        QElapsedTimer t;
        t.start();
        // No answer is queued here, so exec() returns only because the live answerer closes the
        // dialog.
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QVERIFY(t.elapsed() < 3000);
        QCOMPARE(answerer.failures().size(), 1);
        QVERIFY(answerer.failures().first().contains("Surprise"));
    }

    void clicksChildByObjectName()
    {
        ModalAnswerer answerer;
        // The button does not exist yet, so the name can only be looked up later, once the dialog
        // is running.
        answerer.clickChild("pushOk");
        QDialog dialog;
        auto* ok = new QPushButton("OK", &dialog);
        ok->setObjectName("pushOk");
        connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(answerer.failures().isEmpty());
    }

    void recordsUrls()
    {
        UrlRecorder recorder;
        const QList<QUrl> urls = {QUrl::fromLocalFile("/tmp/x.pdf"), QUrl("https://example.invalid/a"),
                                  QUrl("mailto:shop@example.invalid")};
        for (const QUrl& u : urls) {
            QVERIFY(QDesktopServices::openUrl(u));
        }
        // Comparing whole lists also checks order and catches a missing or doubled entry.
        QCOMPARE(recorder.urls(), urls);
    }

    void loopbackServerAnswersGet()
    {
        LoopbackHttpServer server;
        server.setJsonReply("/service/x/", R"({"HasNewerVersion":"NO"})");
        QNetworkAccessManager nam;
        QNetworkReply* reply = nam.get(QNetworkRequest(server.url("/service/x/?version=1.0&product=p")));
        // The reply finishes through the event loop, which wait() runs, so the spy can still be
        // attached after get().
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(5000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QCOMPARE(reply->readAll(), QByteArray(R"({"HasNewerVersion":"NO"})"));
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().method, QByteArray("GET"));
        // The reply was registered under the bare path, so the query string must not hinder the
        // match and is recorded apart from the path.
        QCOMPARE(server.requests().first().path, QString("/service/x/"));
        QCOMPARE(server.requests().first().query, QString("version=1.0&product=p"));
        reply->deleteLater();
    }

    // Bytes cross both ways, zero bytes included, and the device end may be
    // closed and opened again while the pair runs.
    void socatPairCrossesBothWays()
    {
        SocatPair pair;
        CORVALO_START_SOCAT(pair);
        QVERIFY(pair.devicePath().startsWith(TestEnvironment::root()));
        // The explicit length 6 is needed because the constructor would otherwise stop at the zero
        // byte and keep only "ab".
        const QByteArray toPeer("ab\0\xff\r\n", 6);
        const QByteArray toDevice("S 1.250kg\r\n");
        // The second round reopens the same device path after the first descriptor was closed,
        // with the pair still running.
        for (int round = 0; round < 2; ++round) {
            const int fd = openDeviceEnd(pair.devicePath());
            QVERIFY2(fd >= 0, qPrintable(pair.devicePath()));
            QCOMPARE(::write(fd, toPeer.constData(), size_t(toPeer.size())), ssize_t(toPeer.size()));
            const QByteArray received = pair.take(toPeer.size());
            QCOMPARE(received, toPeer);
            QVERIFY(QFile::exists(SocatPair::save(QStringLiteral("socat_round%1").arg(round), received)));
            QVERIFY(pair.write(toDevice));
            QCOMPARE(readDeviceEnd(fd, toDevice.size()), toDevice);
            ::close(fd);
        }
        QCOMPARE(pair.take(0, 0, 50), QByteArray());
    }

    void mainWindowDoubleRecords()
    {
        RecordingMainWindow window;
        // Calling through the base pointer shows that code knowing only MainWindow reaches the
        // recording overrides.
        MainWindow* base = &window;
        base->setSalesDbStatus(true);
        base->setPosRestartState("12", false);
        QCOMPARE(window.calls, QStringList({"setSalesDbStatus(true)", "setPosRestartState(12,false)"}));
        QVERIFY(QFile::exists(Artifacts::saveScreenshot(&window, "mainwindow-double")));
    }

    // A kept settings file never holds the server password.
    void keptSettingsLoseThePassword()
    {
        const QByteArray conf = "[General]\nDB_SERVER=127.0.0.1\nDB_PASSWORD=Secret-9\nDB_USER=shop\n";
        for (const char* name : {"keep.conf", "keep.ini"}) {
            const QString source = QDir::temp().filePath(QLatin1String(name));
            QFile file(source);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(conf);
            // Closing flushes the buffered text to disk before keep() is given the file by name.
            file.close();
            QFile kept(Artifacts::keep(source));
            QVERIFY(kept.open(QIODevice::ReadOnly));
            // The password line is gone entirely, key included, while the other three lines keep
            // their order and content. The same holds for both file extensions.
            QCOMPARE(kept.readAll(), QByteArray("[General]\nDB_SERVER=127.0.0.1\nDB_USER=shop\n"));
        }
    }
};

// The class is declared in a .cpp file, so its moc output has to be included after the definition.
CORVALO_TEST_MAIN(TestSupport)
#include "tst_support.moc"
