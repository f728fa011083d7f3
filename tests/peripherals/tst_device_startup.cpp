/*
 * Runs a whole sales screen and checks how it brings up a pole display and a serial cash drawer,
 * and what they send during a sale. A test makes a screen from a map of settings, polls until the
 * delayed start has succeeded or failed, then rings up the one stock item at 12.50 and reads the
 * bytes at the far end of a pseudo-terminal pair. Wait windows are noted by an application-wide
 * event filter, and message boxes are answered and recorded by a ModalAnswerer. The databases are
 * set up once, shared by the tests and dropped at the end.
 */
#include "Artifacts.h"
#include "CPOS.h"
#include "CashDrawer.h"
#include "CustomerScreen.h"
#include "ModalAnswerer.h"
#include "PayDialog.h"
#include "PayingFixture.h"
#include "PoleDisplay.h"
#include "PosFixture.h"
#include "Progress.h"
#include "RecordingMainWindow.h"
#include "SocatPair.h"
#include "TestMain.h"
#include "TimersPassed.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QByteArray>
#include <QEvent>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Records the text of every wait window shown while it lives.
class WaitWindowWatch : public QObject
{
public:
    // A filter on the application object sees the events of widgets the test has no pointer to.
    // The watch has to be made before the screen, or an early wait window would be missed.
    WaitWindowWatch() { qApp->installEventFilter(this); }
    ~WaitWindowWatch() override { qApp->removeEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* progress = qobject_cast<Progress*>(watched)) {
                // A wait window without a label still adds an empty text, so it is counted and
                // breaks the comparison with the expected list.
                const auto* label = progress->findChild<QLabel*>();
                texts << (label ? label->text() : QString());
            }
        }
        // False lets the event go on to its receiver; the watch only listens.
        return false;
    }
};

// The sales screen starts its pole display and serial cash drawer shortly
// after it opens; one that does not open is reported once and stays off.
class TestDeviceStartup : public QObject
{
    Q_OBJECT

private:
    // The fixture gets this window by address, so it is a member and lives through the whole run.
    RecordingMainWindow mainWindow;

    // Mode 0 selects the pole display, where mode 1 selects the customer screen. Tax is off so
    // that the total equals the price, 12.50.
    static QVariantMap poleSettings(const QString& port, int commandSet = 0)
    {
        return {{"enable_customer_display", 1}, {"customer_screen_mode", 0}, {"pole_port", port},
                {"pole_command_set", commandSet}, {"enable_tax", 0}};
    }

    // With cd_connected_to_receipt_printer at 0 the screen uses the serial drawer on cd_port; at 1
    // it leaves that port alone.
    static QVariantMap drawerSettings(const QString& port)
    {
        return {{"cd_connected_to_receipt_printer", 0}, {"cd_port", port}, {"cd_open_code", "27,112,0,50,250"},
                {"enable_tax", 0}};
    }

    static QString missingPort() { return TestEnvironment::root() + "/no-such-port"; }

private slots:
    void initTestCase()
    {
        // A check that fails in initTestCase makes Qt Test skip the tests of the class, so none
        // runs without its databases and stock.
        QVERIFY(PayingFixture::setUp(&mainWindow));
        PosFixture::Stock stock;
        stock.code = "TWELVE";
        stock.name = "twelve fifty";
        stock.price = 12.5;
        stock.quantity = 1000;
        QVERIFY(PosFixture::addStock(stock) > 0);
    }

    void cleanupTestCase() { PayingFixture::dropDatabases(); }

    // The start-up clear and welcome, an item's price and total, then the payment.
    void poleDisplayFollowsTheSale()
    {
        SocatPair pair;
        CORVALO_START_SOCAT(pair);
        WaitWindowWatch waits;
        auto screen = PosFixture::makeScreen(poleSettings(pair.devicePath()));
        QVERIFY(screen->poleDisplayEnabled);
        // The display does not exist yet when the screen has just been made; it comes with a later
        // start-up step, hence the polling below.
        QVERIFY(!screen->poleDisplay);
        QTRY_VERIFY_WITH_TIMEOUT(screen->poleDisplay && screen->poleDisplay->isPortOpen(), 5000);
        QCOMPARE(screen->welcomeMessage, QString("WELCOME"));
        QCOMPARE(waits.texts, QStringList({"Initializing pole display..."}));

        const QByteArray startUp = QByteArray("\x1f\x14\x11\x1f\x14\x05", 6) + "WELCOME";
        // read leaves the bytes in the pair. The take after the sale therefore returns these 13
        // again, followed by the 45 of the item: 58 in all.
        QCOMPARE(pair.read(startUp.size()), startUp);
        PayingFixture::ringUp(screen.get(), {"TWELVE"});
        // Both lines are 20 characters wide, with the label at the left and the amount at the
        // right: 6 for "Price:", 9 blanks and 5 for 12.50.
        const QByteArray item = QByteArray("\x1f\x14\x11", 3) + "Price:         12.50\r\nTotal:         12.50";
        const QByteArray sale = pair.take(startUp.size() + item.size());
        SocatPair::save("pole", sale);
        QCOMPARE(sale.toHex(), QByteArray("1f14111f140557454c434f4d451f141150726963653a20202020202020202031322e35300d"
                                          "0a546f74616c3a20202020202020202031322e3530"));

        // The screen must be the active window before F6 is sent, since shortcuts work only there.
        QVERIFY(PosFixture::showActive(screen.get()));
        PosFixture::setText(screen.get(), "lineEditPaid", "20");
        QTest::keyClick(screen.get(), Qt::Key_F6);
        // The paid amount appears as typed, 20 and not 20.00, while the change is worked out: 20 -
        // 12.50 = 7.50.
        const QByteArray payment = QByteArray("\x1f\x14\x11", 3) + "Paid:             20\r\nChange:         7.50";
        const QByteArray paid = pair.take(payment.size());
        SocatPair::save("pole_payment", paid);
        QCOMPARE(paid, payment);
    }

    void poleDisplayThatFails_data()
    {
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("status");
        // In each row either box or status is empty. A port that does not open is told in a
        // message box, an unsupported command set in the status line alone.
        QTest::newRow("missing port") << poleSettings(missingPort())
                                      << "Error occurred while opening pole display serial port. Please check all "
                                         "parameters and try again."
                                      << "";
        QTest::newRow("command set 7")
            << poleSettings("NONE", 7) << ""
            << "Pole display command set 7 is not supported. Pole display is disabled.";
    }

    // One message, no display for the rest of the screen's life.
    void poleDisplayThatFails()
    {
        QFETCH(QVariantMap, settings);
        QFETCH(QString, box);
        QFETCH(QString, status);
        ModalAnswerer answerer;
        // An answer is arranged only where a box is due, as waitUntilDone below waits for the
        // arranged answers.
        if (!box.isEmpty()) {
            answerer.answerMessageBox(QMessageBox::Ok);
        }
        auto screen = PosFixture::makeScreen(settings);
        QVERIFY(screen->poleDisplayEnabled);
        // The flag starts true and is turned off by the failure, so its change marks the moment
        // when the failure has been handled.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->poleDisplayEnabled, 5000);
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        if (box.isEmpty()) {
            QVERIFY(answerer.records().isEmpty());
            QCOMPARE(PosFixture::statusText(screen.get()), status);
        } else {
            QCOMPARE(answerer.records().size(), 1);
            QCOMPARE(answerer.last().title, QString("Test"));
            QCOMPARE(answerer.last().text, box);
            answerer.writeTranscript();
        }
        QVERIFY(!screen->poleDisplay);
        // The pointer alone could be null while the object lived on as a child of the screen; no
        // child may be left either.
        QVERIFY(screen->findChildren<PoleDisplay*>().isEmpty());
        // The sale goes on without the display and without more messages.
        PayingFixture::ringUp(screen.get(), {"TWELVE"});
        QCOMPARE(PosFixture::text(screen.get(), "lineEditTotal"), QString("12.50"));
        QCOMPARE(answerer.records().size(), box.isEmpty() ? 0 : 1);
    }

    void customerScreenModeStartsNoPoleDisplay()
    {
        WaitWindowWatch waits;
        auto screen = PosFixture::makeScreen({{"enable_customer_display", 1}, {"customer_screen_mode", 1}});
        QVERIFY(!screen->poleDisplayEnabled);
        // The checks that no pole display came follow only after the customer screen is visible;
        // made at once, they would pass before the start-up steps had run.
        QTRY_VERIFY_WITH_TIMEOUT(screen->customerScreen && screen->customerScreen->isVisible(), 5000);
        QVERIFY(screen->findChildren<PoleDisplay*>().isEmpty());
        QVERIFY(waits.texts.isEmpty());
    }

    // F7 in the payment dialog, F3 after printing and Ctrl+E each send the code.
    void serialDrawerOpens()
    {
        SocatPair pair;
        CORVALO_START_SOCAT(pair);
        WaitWindowWatch waits;
        auto screen = PosFixture::makeScreen(drawerSettings(pair.devicePath()));
        QTRY_VERIFY_WITH_TIMEOUT(screen->cashDrawer && screen->cashDrawer->isOpen, 5000);
        QCOMPARE(waits.texts, QStringList({"Initializing cash drawer..."}));
        QCOMPARE(screen->cashDrawerDevice(), screen->cashDrawer);
        QVERIFY(screen->usesSerialCashDrawer());
        QCOMPARE(pair.read(0, 0, 50), QByteArray());

        PayingFixture::ringUp(screen.get(), {"TWELVE"});
        ModalAnswerer answerer;
        QStringList afterF7;
        QByteArray afterF3;
        // The lambda works on the dialog while pay is still running. A check that fails in it
        // leaves only the lambda, though the test is still marked as failed.
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            dialog->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            afterF7 = PayingFixture::statusesDuring(dialog, [dialog] { QTest::keyClick(dialog, Qt::Key_F7); });
            // These 5 bytes stay in the pair, so the read after F3 asks for 10 and gets the code
            // of F7 and that of F3.
            QCOMPARE(pair.read(5).toHex(), QByteArray("1b700032fa"));
            PayingFixture::type(PayingFixture::field(dialog, "line_paid_amount"), "20");
            // The payment is saved first, because the dialog prints only a saved payment.
            PayingFixture::click(dialog, "push_save");
            QTest::keyClick(dialog, Qt::Key_F3);
            afterF3 = pair.read(10);
        }));
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        QVERIFY2(afterF7.contains("Cash drawer opened"), qPrintable(afterF7.join("; ")));
        QVERIFY(!afterF7.contains("Cash drawer is not available."));
        QCOMPARE(afterF3.toHex(), QByteArray("1b700032fa1b700032fa"));

        QVERIFY(PosFixture::showActive(screen.get()));
        QTest::keyClick(screen.get(), Qt::Key_E, Qt::ControlModifier);
        // Three codes of 5 bytes: F7, F3 and now Ctrl+E.
        const QByteArray sent = pair.take(15);
        SocatPair::save("drawer", sent);
        QCOMPARE(sent.toHex(), QByteArray("1b700032fa1b700032fa1b700032fa"));
    }

    // A drawer port that will not open: one box, then the receipt-printer road.
    void serialDrawerThatFails()
    {
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok);
        auto screen = PosFixture::makeScreen(drawerSettings(missingPort()));
        QVERIFY(screen->usesSerialCashDrawer());
        // The screen counts as using the serial drawer until the open fails; then it changes over
        // to the receipt printer by itself.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->usesSerialCashDrawer(), 5000);
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        QCOMPARE(answerer.records().size(), 1);
        QCOMPARE(answerer.last().title, QString("Test"));
        QCOMPARE(answerer.last().text, QString("Error occurred while opening cash drawer serial port. Please check all "
                                               "parameters and try again."));
        QVERIFY(!screen->cashDrawer);
        QVERIFY(!screen->cashDrawerDevice());
        QVERIFY(screen->findChildren<CashDrawer*>().isEmpty());

        PayingFixture::ringUp(screen.get(), {"TWELVE"});
        QStringList afterF7;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            dialog->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            afterF7 = PayingFixture::statusesDuring(dialog, [dialog] { QTest::keyClick(dialog, Qt::Key_F7); });
        }));
        // The printer road: the drawer page is written to the PDF stand-in.
        QVERIFY2(afterF7.contains("Cash drawer opened"), qPrintable(afterF7.join("; ")));
        QVERIFY(!afterF7.contains("Cash drawer is not available."));
        // The same answerer served the payment dialog, so the second record is that dialog and not
        // another error box.
        QCOMPARE(answerer.records().size(), 2);
    }

    void drawerOnTheReceiptPrinter()
    {
        WaitWindowWatch waits;
        // Port NONE would raise an error box if it were tried. As nothing is expected to happen,
        // there is nothing to poll for and the test has to let the start-up time pass.
        auto screen = PosFixture::makeScreen({{"cd_connected_to_receipt_printer", 1}, {"cd_port", "NONE"}});
        QVERIFY(!screen->usesSerialCashDrawer());
        // Past the screen's start-up steps for the drawer (200 ms) and the scale (400 ms).
        QVERIFY(timersPassed(700));
        QVERIFY(!screen->cashDrawer);
        QVERIFY(screen->findChildren<CashDrawer*>().isEmpty());
        QVERIFY(waits.texts.isEmpty());
    }
};

CORVALO_TEST_MAIN(TestDeviceStartup)
#include "tst_device_startup.moc"
