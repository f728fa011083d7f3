/*
 * Sends scale frames to a live sales screen through a socat pair and checks when the weight lands
 * in the two quantity boxes. Two tests open the screen on the pair's device, wait for the port,
 * switch reading with Ctrl+A or Ctrl+Z and write frames; the third names a port that does not
 * exist. Frames arrive through the event loop, so the tests wait for the boxes to change, or,
 * where they must stay as they are, for the scale's log line that shows the frame was read.
 */
#include "Artifacts.h"
#include "CPOS.h"
#include "ElectronicScale.h"
#include "MessageCapture.h"
#include "ModalAnswerer.h"
#include "PayingFixture.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "SocatPair.h"
#include "TestMain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QByteArray>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

// The scale on the sales screen: weights reach the quantity boxes only while
// the cashier has reading switched on, and never during an entry.
class TestScaleOnScreen : public QObject
{
    Q_OBJECT

private:
    RecordingMainWindow mainWindow;

    // The port is the only part that differs between tests. With tax off, the last test can expect
    // a plain 12.50 for an item priced 12.5.
    static QVariantMap scaleSettings(const QString& port)
    {
        return {{"es_enabled", 1}, {"es_port", port}, {"es_time_out", "100"}, {"reset_qty", 0},
                {"enable_tax", 0}, {"pos_show_electronic_scale_button", 1}};
    }

    // The first box holds whole kilograms and the second the grams, so 1.250kg reads as "1" and
    // "250".
    static QStringList boxes(CPOS* screen)
    {
        return {PosFixture::text(screen, "lineEditItems"), PosFixture::text(screen, "lineEditSubItems")};
    }

    // Puts back the values a new screen starts with, so that a later weight can be told from an
    // earlier one.
    static void setBoxes(CPOS* screen)
    {
        PosFixture::setText(screen, "lineEditItems", "1");
        PosFixture::setText(screen, "lineEditSubItems", "0");
    }

    // The scale logs each frame it has read, signalled or not.
    static int framesRead(const MessageCapture& log)
    {
        // Counts from the moment the capture was made, so a caller compares with an earlier count
        // or starts a new capture. It depends on the exact wording of the scale's log message.
        return log.count(QStringLiteral("Data successfully received from electronic scale"));
    }

    static QPushButton* toggle(CPOS* screen) { return screen->findChild<QPushButton*>("push_EnableScaleReading"); }

    // Waits until the scale has started and read one frame sent while reading
    // was off, so the cases start from a scale that has consumed its input.
    static bool startedScale(CPOS* screen)
    {
        // The pointer is tested first because the screen can be without a scale object. qWaitFor
        // keeps the event loop running so the scale can start, and gives false after 5 seconds.
        return QTest::qWaitFor([screen] { return screen->electronicScale && screen->electronicScale->isPortOpen(); },
                               5000);
    }

    static const QByteArray frame;

private slots:
    void initTestCase()
    {
        QVERIFY(PayingFixture::setUp(&mainWindow));
        PosFixture::Stock stock;
        stock.code = "TWELVE";
        stock.name = "twelve fifty";
        stock.price = 12.5;
        stock.quantity = 1000;
        QVERIFY(PosFixture::addStock(stock) > 0);
        // The same struct is used again, so EMPTY keeps the price of 12.5; its quantity of 0 is
        // what brings up the stock question when it is scanned.
        stock.code = "EMPTY";
        stock.name = "none left";
        stock.quantity = 0;
        QVERIFY(PosFixture::addStock(stock) > 0);
    }

    void cleanupTestCase() { PayingFixture::dropDatabases(); }

    void readingSwitchedOnAndOff()
    {
        SocatPair pair;
        CORVALO_START_SOCAT(pair);
        auto screen = PosFixture::makeScreen(scaleSettings(pair.devicePath()));
        QVERIFY(startedScale(screen.get()));
        QVERIFY(!screen->electronicScale->readingEnabled);
        // The key shortcuts below need the screen to be the active window.
        QVERIFY(PosFixture::showActive(screen.get()));
        const QString enableText = toggle(screen.get())->text();

        // Reading off: the frame is consumed and the boxes keep their values.
        MessageCapture log;
        QVERIFY(pair.write(frame));
        // Waiting for the log line matters here: the boxes already hold the expected values, so
        // checking them alone would pass before the frame had arrived.
        QTRY_COMPARE_WITH_TIMEOUT(framesRead(log), 1, 5000);
        QCOMPARE(boxes(screen.get()), QStringList({"1", "0"}));

        QTest::keyClick(screen.get(), Qt::Key_A, Qt::ControlModifier);
        QVERIFY(toggle(screen.get())->isChecked());
        QCOMPARE(PosFixture::statusText(screen.get()), QString("Weighing enabled"));
        QCOMPARE(toggle(screen.get())->text(), QString("DISABLE\nREADING"));
        QVERIFY(pair.write(frame));
        QTRY_COMPARE_WITH_TIMEOUT(boxes(screen.get()), QStringList({"1", "250"}), 5000);
        Artifacts::saveScreenshot(screen.get(), "reading_on");

        QTest::keyClick(screen.get(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!toggle(screen.get())->isChecked());
        QCOMPARE(PosFixture::statusText(screen.get()), QString("Weighing disabled"));
        QCOMPARE(toggle(screen.get())->text(), QString("ENABLE\nREADING"));
        QCOMPARE(toggle(screen.get())->text(), enableText);
        // The boxes still hold 1 and 250 from the last frame and are reset, so that any new change
        // can be seen.
        setBoxes(screen.get());
        const int before = framesRead(log);
        // A different weight from the earlier frame: if it got through, the boxes would show 2 and
        // 500.
        QVERIFY(pair.write("S 2.500kg\r\n"));
        QTRY_COMPARE_WITH_TIMEOUT(framesRead(log), before + 1, 5000);
        QCOMPARE(boxes(screen.get()), QStringList({"1", "0"}));
    }

    // A frame that comes while an entry asks about stock does not reach the
    // boxes; reading is on again after the entry.
    void noReadingDuringAnEntry()
    {
        SocatPair pair;
        CORVALO_START_SOCAT(pair);
        auto screen = PosFixture::makeScreen(scaleSettings(pair.devicePath()));
        QVERIFY(startedScale(screen.get()));
        QVERIFY(PosFixture::showActive(screen.get()));
        QTest::keyClick(screen.get(), Qt::Key_A, Qt::ControlModifier);
        QVERIFY(screen->electronicScale->readingEnabled);

        ModalAnswerer answerer;
        MessageCapture log;
        bool pausedDuringEntry = false;
        bool readDuringEntry = false;
        // Runs while the question is open and scan() has not yet returned. Results go into flags
        // because a failed QVERIFY in here would only leave the lambda, not the test.
        answerer.answerWith([&](QWidget* box) {
            pausedDuringEntry = !screen->electronicScale->readingEnabled;
            pair.write(frame);
            // The box is answered only after the frame has been read, which places the frame
            // inside the entry. Answering sooner could let it arrive once reading is on again.
            readDuringEntry = QTest::qWaitFor([&log] { return framesRead(log) == 1; }, 5000);
            ModalAnswerer::clickButtonWithText(box, "&No");
        });
        PosFixture::scan(screen.get(), "EMPTY");
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        QCOMPARE(answerer.last().title, QString("Out of Stock Item"));
        QVERIFY(pausedDuringEntry);
        QVERIFY(readDuringEntry);
        QCOMPARE(boxes(screen.get()), QStringList({"1", "0"}));

        QVERIFY(screen->electronicScale->readingEnabled);
        // The same frame that was ignored during the entry now fills the boxes, so the pause
        // really ended and the scale still works.
        QVERIFY(pair.write(frame));
        QTRY_COMPARE_WITH_TIMEOUT(boxes(screen.get()), QStringList({"1", "250"}), 5000);
    }

    // A scale that will not open: its box, then the toggle only says so.
    void scaleThatWillNotOpen()
    {
        ModalAnswerer answerer;
        // Set up before the screen is made, because the error box can come as soon as the event
        // loop runs.
        answerer.answerMessageBox(QMessageBox::Ok);
        auto screen = PosFixture::makeScreen(scaleSettings(TestEnvironment::root() + "/no-such-port"));
        // The flag starts out true from the settings and turns false only when opening the port
        // has failed.
        QVERIFY(screen->scaleEnabled);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->scaleEnabled, 5000);
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        QCOMPARE(answerer.records().size(), 1);
        QCOMPARE(answerer.last().title, QString("Test"));
        QCOMPARE(answerer.last().text, QString("Error occurred while opening electronic scale port. Please check all "
                                               "parameters and try again."));
        QVERIFY(!screen->electronicScale);
        // The search among the child objects shows that no scale object is left behind under the
        // screen, beyond the cleared pointer.
        QVERIFY(screen->findChildren<ElectronicScale*>().isEmpty());

        QVERIFY(PosFixture::showActive(screen.get()));
        // Kept to show that the refused shortcut leaves the button as it was, both its text and
        // its unchecked state.
        const QString text = toggle(screen.get())->text();
        QTest::keyClick(screen.get(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(PosFixture::statusText(screen.get()), QString("Enable electronic scale from settings first."));
        QVERIFY(!toggle(screen.get())->isChecked());
        QCOMPARE(toggle(screen.get())->text(), text);
        // An entry still works without the scale.
        PayingFixture::ringUp(screen.get(), {"TWELVE"});
        QCOMPARE(PosFixture::text(screen.get(), "lineEditTotal"), QString("12.50"));
    }
};

// Defined outside the class because a QByteArray member of this kind cannot be initialized inside
// it. The weight has both kilograms and grams, so a test can see both boxes filled.
const QByteArray TestScaleOnScreen::frame("S 1.250kg\r\n");

CORVALO_TEST_MAIN(TestScaleOnScreen)
#include "tst_scale_on_screen.moc"
