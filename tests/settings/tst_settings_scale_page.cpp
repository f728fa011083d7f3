/*
 * Drives the electronic scale settings page on its own, without a settings dialog around it, and
 * checks its fields, its message boxes and the settings store. Frames travel through a SocatPair:
 * the page is given the pair's device path as its port, and the test writes into the pair. The
 * answer to a modal box is queued in the answerer before the click that opens the box, because a
 * box running its own event loop would keep that click from returning. After the click,
 * waitUntilDone() must succeed before the records are read.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "ElectronicScale.h"
#include "ElectronicScalePage.h"
#include "ModalAnswerer.h"
#include "RecordingMainWindow.h"
#include "SettingsFixture.h"
#include "SocatPair.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QByteArray>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QSettings>
#include <QString>
#include <QTest>
#include <QVariant>

namespace {

// The page alone, shown and loaded, with the port added to its list.
void prepareScalePage(ElectronicScalePage& page, const QString& port, const QString& start, const QString& digits,
                      const QString& divisor)
{
    page.resize(700, 520);
    page.show();
    // Loading must come before the edits below, because it fills the same fields with their
    // defaults and would overwrite them.
    page.loadSettings();
    auto* combo = settingsChild<QComboBox>(&page, "comboPortName");
    combo->addItem(port);
    // Adding an item to a list that already has a selection does not select it. The new item is
    // last, so its index is count() - 1.
    combo->setCurrentIndex(combo->count() - 1);
    settingsChild<QLineEdit>(&page, "lineStartPosition")->setText(start);
    settingsChild<QLineEdit>(&page, "lineWeightDigits")->setText(digits);
    settingsChild<QLineEdit>(&page, "lineWeightDivisor")->setText(divisor);
}

}

class TestSettingsScalePage : public QObject
{
    Q_OBJECT

    RecordingMainWindow window;
    // One answerer serves the whole class. init() clears it for each data row, so that
    // refusedOpen() can expect exactly one record.
    ModalAnswerer answerer;

private slots:
    void initTestCase() { QDir(Artifacts::artifactsDir()).removeRecursively(); }

    void init()
    {
        SettingsFixture::reset(&window);
        answerer.clear();
    }

    // Runs after each data row, so a box that was handled wrongly fails the row that caused it.
    void cleanup() { QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; "))); }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        // In a full run the store seen here is the one left by helpAndNoKeys(), since init()
        // resets it before each test.
        SettingsFixture::keepStore();
    }

    // The fields load the scale's defaults.
    void defaults()
    {
        ElectronicScalePage page(nullptr);
        page.loadSettings();
        QCOMPARE(settingsChild<QLineEdit>(&page, "lineTimeOut")->text(), QStringLiteral("500"));
        QCOMPARE(settingsChild<QLineEdit>(&page, "lineStartPosition")->text(), QStringLiteral("3"));
        QCOMPARE(settingsChild<QLineEdit>(&page, "lineWeightDigits")->text(), QStringLiteral("5"));
        QCOMPARE(settingsChild<QLineEdit>(&page, "lineWeightDivisor")->text(), QStringLiteral("1000"));
        QCOMPARE(settingsChild<QComboBox>(&page, "comboPortName")->currentText(), QStringLiteral("NONE"));
        // Untouched defaults, with the port still at NONE, must pass the page's own save.
        QVERIFY(page.saveSettings());
    }

    // Frames written by the scale show in the yellow box; a second test reopens the port.
    void readings_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("divisor");
        QTest::addColumn<QString>("shown");
        // Start position 3 counts from 1: in "ST01250" the five digits from there are 01250, and
        // 1250 / 1000 shows as 1.250. In the next row 00205 / 100 shows as 2.05, so the decimals
        // follow the divisor.
        QTest::newRow("kilograms") << QByteArray("ST01250\r\n") << "3" << "5" << "1000" << "1.250";
        QTest::newRow("pounds") << QByteArray("ST00205\r\n") << "3" << "5" << "100" << "2.05";
    }

    void readings()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QString, start);
        QFETCH(QString, digits);
        QFETCH(QString, divisor);
        QFETCH(QString, shown);
        SocatPair pair;
        CORVALO_START_SOCAT(pair);
        ElectronicScalePage page(nullptr);
        prepareScalePage(page, pair.devicePath(), start, digits, divisor);
        auto* reading = settingsChild<QLineEdit>(&page, "lineReading");
        for (int round = 0; round < 2; ++round) {
            // Without clearing, the text of the first round would satisfy the comparison of the
            // second before a new frame arrived.
            reading->clear();
            answerer.answerMessageBox(QMessageBox::Ok);
            QTest::mouseClick(settingsChild<QPushButton>(&page, "pushTest"), Qt::LeftButton);
            QVERIFY(answerer.waitUntilDone());
            QCOMPARE(answerer.last().title, QStringLiteral("Test"));
            QVERIFY(answerer.last().text.startsWith("Reading received from electronic scale"));
            // The frame is written only after the box has reported a reading and been answered.
            QVERIFY(pair.write(frame));
            // The frame arrives asynchronously, so the field is polled for up to 5000 ms while
            // events are processed.
            QTRY_COMPARE_WITH_TIMEOUT(reading->text(), shown, 5000);
        }
        // The row's tag is part of both names, which keeps the files of the two rows apart.
        SocatPair::save(QStringLiteral("frame_%1").arg(QTest::currentDataTag()), frame);
        Artifacts::saveScreenshot(&page, QStringLiteral("scale_%1").arg(QTest::currentDataTag()));
    }

    // A divisor of 0 and a port that will not open give the scale's "Test" box and no reading.
    void refusedOpen_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("divisor");
        // "pair" is a marker: the device path exists only once the test has started its own pair,
        // after this table was built.
        QTest::newRow("divisor 0") << "pair" << "0";
        QTest::newRow("missing port") << Artifacts::artifactsDir() + QStringLiteral("/no-such-port") << "1000";
    }

    void refusedOpen()
    {
        QFETCH(QString, port);
        QFETCH(QString, divisor);
        SocatPair pair;
        CORVALO_START_SOCAT(pair);
        ElectronicScalePage page(nullptr);
        // Start 3 and five digits are values that work in readings(), so the refusal comes from
        // the port or the divisor alone.
        prepareScalePage(page, port == QStringLiteral("pair") ? pair.devicePath() : port, "3", "5", divisor);
        answerer.answerMessageBox(QMessageBox::Ok);
        QTest::mouseClick(settingsChild<QPushButton>(&page, "pushTest"), Qt::LeftButton);
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.records().size(), 1);
        QCOMPARE(answerer.last().title, QStringLiteral("Test"));
        QCOMPARE(answerer.last().text, QStringLiteral("Error occurred while opening electronic scale port. Please "
                                                      "check all parameters and try again."));
        // No scale of the page holds its port open, so the frame cannot reach the page.
        for (const ElectronicScale* scale : page.findChildren<ElectronicScale*>()) {
            QVERIFY(!scale->isPortOpen());
        }
        pair.write("ST01250\r\n");
        QVERIFY(settingsChild<QLineEdit>(&page, "lineReading")->text().isEmpty());
    }

    // The help box has its title; the page writes no scale key.
    void helpAndNoKeys()
    {
        ElectronicScalePage page(nullptr);
        page.show();
        page.loadSettings();
        answerer.rejectDialog();
        QTest::mouseClick(settingsChild<QPushButton>(&page, "pushHelp"), Qt::LeftButton);
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Embedded Barcodes"));
        QVERIFY(page.saveSettings());
        // QSettings delays its writes, so the store is synced before its text is read.
        SettingsFixture::store()->sync();
        // A key begins a line, so the newline keeps "es_" inside another name from matching. The
        // next check covers the very first line, which has no newline before it.
        QVERIFY(!SettingsFixture::storeText().contains(QStringLiteral("\nes_")));
        QVERIFY(!SettingsFixture::storeText().startsWith(QStringLiteral("es_")));
    }
};

CORVALO_TEST_MAIN(TestSettingsScalePage)
#include "tst_settings_scale_page.moc"
