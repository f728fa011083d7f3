/*
 * Writes frames into one end of a pseudo-terminal pair and checks the quantity and sub-quantity
 * that the scale signals from the other. Each test fills the shared application settings, opens
 * the scale from them and, where readings matter, puts a signal spy on it before the first frame
 * is written. The scale gathers bytes for the length of its time-out and then gives one reading,
 * so the tests poll for the signal count. Opens that must fail go through one helper that answers
 * the error box and checks its text.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "ElectronicScale.h"
#include "MessageCapture.h"
#include "ModalAnswerer.h"
#include "SocatPair.h"
#include "TestMain.h"

#include <QDir>
#include <QSettings>
#include <QSignalSpy>
#include <QByteArray>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVariant>

// The weighing scale against a pseudo-terminal pair: frames written into the
// peer and the readings the scale signals.
class TestElectronicScale : public QObject
{
    Q_OBJECT

private:
    static QSettings* settings() { return CAppContext::instance()->settings; }

    // Clearing first keeps a divisor of an earlier row out of the next one. The entries of `more`
    // are written last and so replace the defaults: timing passes an es_time_out of 1000 over the
    // 100 set here.
    static void scaleSettings(const QString& port, const QVariantMap& more = {})
    {
        settings()->clear();
        settings()->setValue(QStringLiteral("es_port"), port);
        settings()->setValue(QStringLiteral("es_time_out"), QStringLiteral("100"));
        for (auto it = more.cbegin(); it != more.cend(); ++it) {
            settings()->setValue(it.key(), it.value());
        }
    }

    // The signal carries the weight as two values, whole units and the rest, here turned into
    // texts for comparing.
    static QStringList reading(const QSignalSpy& spy, int index)
    {
        return {spy.at(index).at(0).toString(), spy.at(index).at(1).toString()};
    }

    // The checks return from this helper only and not from the test that called it, so callers
    // have nothing after the call that relies on its success.
    static void expectFailedOpen(ElectronicScale& scale)
    {
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok);
        QVERIFY(!scale.openFromSettings());
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(answerer.failures().isEmpty());
        QCOMPARE(answerer.records().size(), 1);
        QCOMPARE(answerer.last().title, QString("Test"));
        QCOMPARE(answerer.last().text, QString("Error occurred while opening electronic scale port. Please check all "
                                               "parameters and try again."));
        answerer.writeTranscript();
        QVERIFY(!scale.isPortOpen());
    }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        Artifacts::artifactsDir();
    }

    void frames_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QString>("divisor");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("subQuantity");
        QTest::newRow("status and unit") << QByteArray("S 1.250kg\r\n") << "" << "1" << "250";
        QTest::newRow("leading blanks") << QByteArray("  0.750") << "" << "0" << "750";
        // The weight is the five characters after the first two: 34567, divided by 1000 when no
        // divisor is set, gives 34 and a rest of 567.
        QTest::newRow("digits only") << QByteArray("12345678") << "" << "34" << "567";
        QTest::newRow("too short") << QByteArray("ab") << "" << "0" << "0";
        QTest::newRow("no number") << QByteArray("S abcde") << "" << "0" << "0";
        // A decimal comma or dot does not count as a digit: 2,500 is read as 2500, which gives 2
        // and 500.
        QTest::newRow("comma") << QByteArray("S 2,500kg") << "" << "2" << "500";
        // The division cuts towards zero and the rest keeps the sign: -1250 gives -1 and -250.
        QTest::newRow("sign") << QByteArray("  -1250") << "" << "-1" << "-250";
        // 01.25 is read as 125; divided by 100 it gives 1 and 25.
        QTest::newRow("divisor 100") << QByteArray("  01.25") << "100" << "1" << "25";
    }

    void frames()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QString, divisor);
        QFETCH(QString, quantity);
        QFETCH(QString, subQuantity);
        SocatPair pair;
        CORVALO_START_SOCAT(pair);
        QVariantMap more;
        // An empty divisor leaves the setting out altogether, which tests the scale's own default
        // rather than an empty value.
        if (!divisor.isEmpty()) {
            more.insert(QStringLiteral("es_weight_divisor"), divisor);
        }
        scaleSettings(pair.devicePath(), more);
        ElectronicScale scale(nullptr);
        QVERIFY(scale.openFromSettings());
        QSignalSpy spy(&scale, &ElectronicScale::electronicScaleReadingChanged);
        QVERIFY(pair.write(frame));
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 5000);
        QCOMPARE(reading(spy, 0), QStringList({quantity, subQuantity}));
    }

    // Bytes within one time-out form one reading, taken from the first
    // frame's window; a frame after it starts the next reading.
    void timing()
    {
        SocatPair pair;
        CORVALO_START_SOCAT(pair);
        // A long time-out, so that both frames surely come within it.
        scaleSettings(pair.devicePath(), {{"es_time_out", "1000"}});
        ElectronicScale scale(nullptr);
        QVERIFY(scale.openFromSettings());
        QSignalSpy spy(&scale, &ElectronicScale::electronicScaleReadingChanged);
        QVERIFY(pair.write("S 1.250kg\r\n"));
        QVERIFY(pair.write("S 2.500kg\r\n"));
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 5000);
        // Both frames came within the one second, yet only 1.250 of the first is signalled; 2.500
        // is dropped together with the rest of the bytes.
        QCOMPARE(reading(spy, 0), QStringList({"1", "250"}));
        QVERIFY(pair.write("S 3.125kg\r\n"));
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 5000);
        QCOMPARE(reading(spy, 1), QStringList({"3", "125"}));
        // Nothing more came of the first two windows: the next reading is the next frame's.
        QVERIFY(pair.write("S 4.500kg\r\n"));
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 3, 5000);
        QCOMPARE(reading(spy, 2), QStringList({"4", "500"}));
    }

    // With reading off a reading is consumed without a signal.
    void readingOff()
    {
        SocatPair pair;
        CORVALO_START_SOCAT(pair);
        scaleSettings(pair.devicePath());
        ElectronicScale scale(nullptr);
        QVERIFY(scale.openFromSettings());
        QVERIFY(scale.readingEnabled);
        QSignalSpy spy(&scale, &ElectronicScale::electronicScaleReadingChanged);
        scale.readingEnabled = false;
        // The capture has to be in place before the frame is written, or the log line could be
        // missed.
        MessageCapture log;
        QVERIFY(pair.write("S 1.250kg\r\n"));
        // The scale logs the frame it has read.
        QTRY_COMPARE_WITH_TIMEOUT(log.count(QStringLiteral("Data successfully received from electronic scale")), 1, 5000);
        // The zero is checked only after the log shows that the frame was read; earlier it would
        // hold merely because nothing had arrived.
        QCOMPARE(spy.count(), 0);
        scale.readingEnabled = true;
        QVERIFY(pair.write("S 0.500kg\r\n"));
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 5000);
        // The first signal carries the new frame, 0.500, so the reading made while signals were
        // off is not delivered late.
        QCOMPARE(reading(spy, 0), QStringList({"0", "500"}));
    }

    void divisorNotPositive_data()
    {
        QTest::addColumn<QString>("divisor");
        QTest::newRow("zero") << "0";
        QTest::newRow("negative") << "-10";
        // Text that is no number is refused just as 0 is.
        QTest::newRow("not a number") << "x";
    }

    // A divisor of 0 or less would divide the weight by zero: the open fails.
    void divisorNotPositive()
    {
        QFETCH(QString, divisor);
        SocatPair pair;
        CORVALO_START_SOCAT(pair);
        // The port here is a working one, so the failure can only come from the divisor.
        scaleSettings(pair.devicePath(), {{"es_weight_divisor", divisor}});
        ElectronicScale scale(nullptr);
        expectFailedOpen(scale);
    }

    void portThatWillNotOpen()
    {
        // No divisor is set, so here the port alone makes the open fail.
        scaleSettings(QStringLiteral("NONE"));
        ElectronicScale scale(nullptr);
        expectFailedOpen(scale);
    }

    // A second open returns true without touching the port.
    void secondOpen()
    {
        SocatPair pair;
        CORVALO_START_SOCAT(pair);
        scaleSettings(pair.devicePath());
        ElectronicScale scale(nullptr);
        QVERIFY(scale.openFromSettings());
        // Either value would fail a first open. The true result, the lack of a box and a later
        // reading of 1 and 250 show that the old port and the divisor 1000 are still in use.
        scaleSettings(QStringLiteral("NONE"), {{"es_weight_divisor", "0"}});
        ModalAnswerer answerer;
        QVERIFY(scale.openFromSettings());
        QVERIFY(answerer.records().isEmpty());
        QSignalSpy spy(&scale, &ElectronicScale::electronicScaleReadingChanged);
        QVERIFY(pair.write("S 1.250kg\r\n"));
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 5000);
        QCOMPARE(reading(spy, 0), QStringList({"1", "250"}));
    }
};

CORVALO_TEST_MAIN(TestElectronicScale)
#include "tst_electronic_scale.moc"
