/*
 * Drives the sales screen with simulated keys and clicks and checks where the focus lands, which
 * page or mode is on, what leaks through to the host dialog and how the status line behaves. Most
 * tests call open(), which resets the settings, applies the test's own, builds the screen inside a
 * host dialog and waits until that window is active; they then reach the controls by object name.
 * The databases are created once and shared by all tests, so a test that scans adds stock under a
 * code of its own. Logging in happens before each test and the host is destroyed after it.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CPOS.h"
#include "NumberPad.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "TimersPassed.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>

#include <memory>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLatin1Char>
#include <QLatin1String>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>
#include <QVariant>

namespace {

// These are compared with the label's styleSheet() as plain text, so they must match what the
// screen sets character for character, spaces included.
const QString RED = QStringLiteral("QLabel {background-color: red; color:white; }");
const QString GREEN = QStringLiteral("QLabel {background-color: green; color:white; }");
const QString GRAY = QStringLiteral("QLabel {background-color: gray; color:white; }");

// Stands in for the full-screen host: records every key that reaches it.
class HostDialog : public QDialog
{
public:
    // Stays empty as long as the screen or one of its children accepts the keys.
    QList<int> keys;

protected:
    // Qt hands a key that a child ignores on to its parent, so this runs only for keys nobody
    // below has taken. The call to QDialog keeps the usual effect of Escape, which rejects the
    // dialog.
    void keyPressEvent(QKeyEvent* event) override
    {
        keys << event->key();
        QDialog::keyPressEvent(event);
    }
};

// The entries of `now` that differ from `before`, for a failure message.
QString moved(const QStringList& before, const QStringList& now)
{
    // A box that went from "a 10,20 80x24" to "a 10,30 80x24" gives "now a 10,30 80x24; was a
    // 10,20 80x24". Lists that differ only in their order give an empty text.
    QStringList changes;
    for (const QString& place : now) {
        if (!before.contains(place)) {
            changes << QStringLiteral("now ") + place;
        }
    }
    for (const QString& place : before) {
        if (!now.contains(place)) {
            changes << QStringLiteral("was ") + place;
        }
    }
    return changes.join(QStringLiteral("; "));
}

// Also true when the focus is on a child of the widget, or on one that names the widget as its
// focus proxy, as can happen with the inner line edit of a combo box. It is false while no window
// of the application is active. The widget must not be null.
bool hasFocus(QWidget* widget)
{
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == widget || widget->isAncestorOf(focus) || focus->focusProxy() == widget);
}

}

// Qt Test runs the private slots in the order they are declared, with init() before and cleanup()
// after each test. A slot ending in _data supplies the rows for the test of the same name, which
// then runs once per row.
class TestSalesScreenKeys : public QObject
{
    Q_OBJECT

private:
    RecordingMainWindow mainWindow;
    // Owns the screen as well, through Qt's parent and child relation.
    std::unique_ptr<HostDialog> host;
    // Borrowed from the host; valid from open() until cleanup().
    CPOS* screen = nullptr;

    // Gives null when no child has both this name and this type. Without a type argument, a widget
    // of whatever kind matches.
    template<typename T = QWidget>
    T* w(const char* name)
    {
        return screen->findChild<T*>(QLatin1String(name));
    }

    // A screen in a host dialog, shown and active.
    bool open(const QVariantMap& settings = {})
    {
        // The reset keeps one test's settings from reaching the next, and the overrides are in
        // place before the screen is constructed.
        PosFixture::resetSettings();
        for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
            PosFixture::setSetting(it.key(), it.value());
        }
        host = std::make_unique<HostDialog>();
        auto* layout = new QGridLayout(host.get());
        screen = new CPOS(host.get());
        layout->addWidget(screen);
        host->resize(1354, 727);
        host->show();
        // Without an active window QApplication::focusWidget() is null and the focus checks fail,
        // so the window is activated and waited for.
        QApplication::setActiveWindow(host.get());
        return QTest::qWaitForWindowActive(host.get());
    }

private slots:
    void initTestCase()
    {
        CAppContext::instance()->mainWindow = &mainWindow;
        PosFixture::resetSettings();
        QVERIFY(PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data")));
    }

    void init()
    {
        // Repeated before each test because numberPadOnTheLockedPriceBox logs in with other
        // rights.
        PosFixture::loginAdministrator();
    }

    // Leaving the scanner line by a click keeps the clicked box; by the
    // keyboard the focus moves on to the product search.
    void scannerLineLeftByClickOrKey()
    {
        // This test builds its screen through PosFixture. The local variable hides the member of
        // the same name, which stays null here, so w() cannot be used.
        QVERIFY(PosFixture::addStock(PosFixture::stock("FOCUS", "Pen", 1, 1.0, 100)) > 0);
        auto screen = PosFixture::makeScreen();
        screen->resize(1354, 727);
        QVERIFY(PosFixture::showActive(screen.get()));
        // Past the screen's own start-up focus step (200 ms), which would take
        // the focus back to the scanner line.
        QVERIFY(timersPassed(300));
        auto* scanner = screen->findChild<QLineEdit*>(QStringLiteral("lineBarcodeScannerInput"));
        auto* quantity = screen->findChild<QLineEdit*>(QStringLiteral("lineEditItems"));
        auto* search = screen->findChild<QComboBox*>(QStringLiteral("comboBoxProducts"));
        QVERIFY(PosFixture::settled(screen.get()));
        scanner->setFocus();
        QTRY_VERIFY(scanner->hasFocus());

        QTest::mouseClick(quantity, Qt::LeftButton);
        QTRY_VERIFY(quantity->hasFocus());
        // A focus change that is still queued would run now; the second check shows that the
        // clicked box keeps the focus after that.
        QApplication::processEvents();
        QVERIFY(quantity->hasFocus());
        // Selected so that the 3 replaces the quantity in the box instead of being added to its
        // digits.
        quantity->selectAll();
        QTest::keyClicks(quantity, QStringLiteral("3"));
        QCOMPARE(quantity->text(), QStringLiteral("3"));
        // Scanned while the box holds 3, so the new line must be stored with that quantity.
        PosFixture::scan(screen.get(), QStringLiteral("FOCUS"));
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT QUANTITY FROM tbl_22 WHERE BAR_CODE = 'FOCUS'")).toInt(),
                 3);

        scanner->setFocus();
        QTRY_VERIFY(scanner->hasFocus());
        QTest::keyClick(scanner, Qt::Key_Tab);
        QTRY_VERIFY(search->hasFocus());
    }

    void cleanup()
    {
        // Destroying the host deletes the screen with it, so the borrowed pointer is cleared right
        // after. Where open() was not called, both are null already and nothing happens.
        host.reset();
        screen = nullptr;
    }

    void shortcutsMoveTheFocus_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("target");
        QTest::newRow("Ctrl+G") << QKeySequence(QStringLiteral("Ctrl+G")) << "comboCategory";
        QTest::newRow("Ctrl+P") << QKeySequence(QStringLiteral("Ctrl+P")) << "lineEditPaid";
        QTest::newRow("Ctrl+D") << QKeySequence(QStringLiteral("Ctrl+D")) << "lineEditDiscount";
        QTest::newRow("Ctrl+Q") << QKeySequence(QStringLiteral("Ctrl+Q")) << "lineEditItems";
        QTest::newRow("Ctrl+S") << QKeySequence(QStringLiteral("Ctrl+S")) << "lineSelectedSalePrice";
        QTest::newRow("Ctrl+F") << QKeySequence(QStringLiteral("Ctrl+F")) << "comboBoxProducts";
        QTest::newRow("Ctrl+R") << QKeySequence(QStringLiteral("Ctrl+R")) << "lineRefNumber_receipt";
    }

    void shortcutsMoveTheFocus()
    {
        QFETCH(QKeySequence, keys);
        QFETCH(QString, target);
        QVERIFY(open());
        // Each row starts from the quantity box. For Ctrl+Q that is also the target, so this row
        // shows only that the focus stays.
        w<QLineEdit>("lineEditItems")->setFocus();
        QTest::keySequence(w<QLineEdit>("lineEditItems"), keys);
        QVERIFY2(hasFocus(w(target.toLatin1().constData())),
                 qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString()));
        // Ctrl+C stays with the focused widget: it copies, it moves nothing.
        QWidget* focus = QApplication::focusWidget();
        QTest::keySequence(focus, QKeySequence(QStringLiteral("Ctrl+C")));
        QCOMPARE(QApplication::focusWidget(), focus);
    }

    // Compares the text of every line edit, the current page and the focus before and after the
    // key.
    void ctrlZeroChangesNothing()
    {
        QVERIFY(open());
        w<QLineEdit>("lineEditDiscount")->setFocus();
        auto texts = [this] {
            QStringList all;
            // The lists can be compared directly because findChildren returns the same order as
            // long as the widget tree does not change.
            for (QLineEdit* edit : screen->findChildren<QLineEdit*>()) {
                all << edit->objectName() + QLatin1Char('=') + edit->text();
            }
            return all;
        };
        const QStringList before = texts();
        const int tab = w<QTabWidget>("tabWidget")->currentIndex();
        QTest::keySequence(w<QLineEdit>("lineEditDiscount"), QKeySequence(QStringLiteral("Ctrl+0")));
        QCOMPARE(texts(), before);
        QCOMPARE(w<QTabWidget>("tabWidget")->currentIndex(), tab);
        QVERIFY(hasFocus(w("lineEditDiscount")));
    }

    void ctrlTCyclesThePages_data()
    {
        QTest::addColumn<bool>("productButtons");
        QTest::addColumn<QList<int>>("pages");
        // The pages expected after each press, starting from page 0. With the product buttons
        // there are three, so the third press wraps round to 0 and the fourth starts over; without
        // them page 2 is left out.
        QTest::newRow("with product buttons") << true << QList<int>{1, 2, 0, 1};
        QTest::newRow("without") << false << QList<int>{1, 0, 1};
    }

    void ctrlTCyclesThePages()
    {
        QFETCH(bool, productButtons);
        QFETCH(QList<int>, pages);
        QVERIFY(open({{"show_pos_buttons", productButtons ? 1 : 0}}));
        auto* tabs = w<QTabWidget>("tabWidget");
        tabs->setCurrentIndex(0);
        for (int page : pages) {
            QTest::keySequence(w<QLineEdit>("lineEditItems"), QKeySequence(QStringLiteral("Ctrl+T")));
            QCOMPARE(tabs->currentIndex(), page);
        }
    }

    // One step up makes the quantity 2 and brings the focus to its box. The three steps down then
    // give 1, 0 and 0 again: the quantity does not go below zero.
    void quantityShortcuts()
    {
        QVERIFY(open());
        QTest::keySequence(w<QLineEdit>("lineEditDiscount"), QKeySequence(Qt::CTRL + Qt::Key_Plus));
        QCOMPARE(w<QLineEdit>("lineEditItems")->text(), QStringLiteral("2"));
        QVERIFY(hasFocus(w("lineEditItems")));
        QTest::keySequence(w<QLineEdit>("lineEditItems"), QKeySequence(Qt::CTRL + Qt::Key_Minus));
        QTest::keySequence(w<QLineEdit>("lineEditItems"), QKeySequence(Qt::CTRL + Qt::Key_Minus));
        QTest::keySequence(w<QLineEdit>("lineEditItems"), QKeySequence(Qt::CTRL + Qt::Key_Minus));
        QCOMPARE(w<QLineEdit>("lineEditItems")->text(), QStringLiteral("0"));
    }

    void keysEndAtTheScreen()
    {
        // Without the customer button F10 is no button's shortcut.
        QVERIFY(open({{"pos_customers_button_enabeld", 0}}));
        w<QLineEdit>("lineEditItems")->setFocus();
        // Escape reaching the dialog would reject it, so this signal and the recorded keys
        // together show whether a key got past the screen.
        QSignalSpy rejected(host.get(), &QDialog::rejected);
        // Neither a shortcut nor the line edit takes these.
        QTest::keyClick(w<QLineEdit>("lineEditItems"), Qt::Key_Escape);
        QTest::keyClick(w<QLineEdit>("lineEditItems"), Qt::Key_F9);
        QTest::keyClick(w<QLineEdit>("lineEditItems"), Qt::Key_Pause);
        QVERIFY(host->keys.isEmpty());
        QCOMPARE(rejected.count(), 0);
        QVERIFY(host->isVisible());
        // The screen's own keys.
        QTest::keyClick(w<QLineEdit>("lineEditItems"), Qt::Key_F12);
        QVERIFY(hasFocus(w("lineEditPaid")));
        // The key is sent to the quantity box even though F12 has just moved the focus away;
        // keyClick delivers to the widget it is given.
        QTest::keyClick(w<QLineEdit>("lineEditItems"), Qt::Key_F10);
        QVERIFY(hasFocus(w("comboBoxProducts")));
        QVERIFY(host->keys.isEmpty());
    }

    void focusOnTheScanner_data()
    {
        QTest::addColumn<bool>("scanner");
        QTest::addColumn<QString>("target");
        QTest::newRow("scanner") << true << "lineBarcodeScannerInput";
        QTest::newRow("no scanner") << false << "comboBoxProducts";
    }

    void focusOnTheScanner()
    {
        QFETCH(bool, scanner);
        QFETCH(QString, target);
        // The setting decides the target: with scanner input on it is the scanner line, with it
        // off the product search.
        QVERIFY(open({{"enable_scanner_input", scanner ? 1 : 0}}));
        // The screen's own timer moves the focus there once it is built; on a
        // busy machine that may already have happened while it opened.
        QTRY_VERIFY(hasFocus(w(target.toLatin1().constData())));
        // And from wherever the focus is when it runs.
        w<QLineEdit>("lineEditItems")->setFocus();
        // Makes sure the focus has really left the target, so the next check can pass only if it
        // is brought back.
        QVERIFY(!hasFocus(w(target.toLatin1().constData())));
        screen->SetFocusOnBarCode();
        QVERIFY(hasFocus(w(target.toLatin1().constData())));
    }

    void amountBoxesSelectOnFocus()
    {
        QVERIFY(open());
        w<QLineEdit>("lineEditPaid")->setText(QStringLiteral("12.50"));
        // The focus goes elsewhere first, so that the next line is a real change of focus.
        w<QLineEdit>("lineEditItems")->setFocus();
        // QLineEdit selects its text by itself for focus by Tab or by a shortcut, but not for this
        // reason, so a selection here comes from the screen.
        w<QLineEdit>("lineEditPaid")->setFocus(Qt::OtherFocusReason);
        QCOMPARE(w<QLineEdit>("lineEditPaid")->selectedText(), QStringLiteral("12.50"));
    }

    // A blinking message: gray and red by turns for 3 s, gray for 4 s, then hidden.
    void blinkingMessage()
    {
        QVERIFY(open());
        auto* label = w<QLabel>("labelStatus");
        // The second argument marks an error, which is shown in red; the third asks for blinking.
        screen->showStatusMessage(QStringLiteral("Something went wrong"), true, true);
        QVERIFY(label->isVisible());

        struct Sample
        {
            // Milliseconds since the clock started, which is just after the message was shown.
            qint64 at;
            QString style;
            bool visible;
        };
        QList<Sample> samples;
        QElapsedTimer clock;
        clock.start();
        // Samples about every 40 ms until the label hides. The limit of 15 s turns a message that
        // never goes away into a failure of the check below instead of an endless loop.
        while (label->isVisible() && clock.elapsed() < 15000) {
            QTest::qWait(40);
            samples << Sample{clock.elapsed(), label->styleSheet(), label->isVisible()};
        }
        QVERIFY(!label->isVisible());
        // Timers fire late on a busy machine and coarse ones up to 5 % early:
        // the phases are checked for their order and their least lengths.
        qint64 lastRed = -1;
        // Counts neighbouring samples with different styles, that is, how often the colour was
        // seen to switch.
        int changes = 0;
        for (int i = 0; i < samples.size(); ++i) {
            const Sample& s = samples.at(i);
            if (s.style == RED) {
                lastRed = s.at;
            }
            if (i > 0 && samples.at(i - 1).style != s.style) {
                ++changes;
            }
        }
        // Once the last red has passed, the label must be gray in each sample until it hides;
        // samples taken after the hiding do not count.
        for (const Sample& s : samples) {
            if (s.at > lastRed && s.visible) {
                QCOMPARE(s.style, GRAY);
            }
        }
        // The loop ends on a hidden label, so the last sample is the first one that saw it hidden.
        const qint64 hiddenAt = samples.last().at;
        // The limits leave room for early timers: 5 % early, the 3 s and 4 s phases become 2850
        // and 3800 ms, 6650 ms in all, which is above 6600. The last red may come one blink before
        // the end of its phase, hence the lower 2300. If red was not seen at all, lastRed is still
        // -1 and this check fails.
        QVERIFY2(lastRed >= 2300, qPrintable(QString::number(lastRed)));
        QVERIFY2(hiddenAt - lastRed >= 3600, qPrintable(QStringLiteral("%1 %2").arg(lastRed).arg(hiddenAt)));
        QVERIFY2(hiddenAt >= 6600, qPrintable(QString::number(hiddenAt)));
        QVERIFY2(changes >= 6, qPrintable(QString::number(changes)));
    }

    void messagesThatStay()
    {
        QVERIFY(open());
        auto* label = w<QLabel>("labelStatus");
        // The product preview outlives the timers.
        screen->showStatusMessage(QStringLiteral("Selected Product: Pen"), false, true);
        // The timer slots are called directly, so the test does not have to wait out the seconds a
        // message normally stays.
        screen->OnStatusWatchDogTimeout();
        screen->OnStatusShowTimeout();
        QVERIFY(label->isVisible());
        screen->showStatusMessage(QStringLiteral("Saved successfully"), false, true);
        screen->OnStatusWatchDogTimeout();
        screen->OnStatusShowTimeout();
        // The same two calls hide an ordinary message, which shows that the preview above stayed
        // because of its text.
        QVERIFY(!label->isVisible());
        // Without blinking no timer runs: the message stays in its colour.
        screen->showStatusMessage(QStringLiteral("Ready"), false, false);
        QCOMPARE(label->styleSheet(), GREEN);
        QTest::qWait(400);
        QCOMPARE(label->styleSheet(), GREEN);
        QVERIFY(label->isVisible());
    }

    // A message, its blinking, its fading and its hiding move no other control.
    void statusLineMovesNothing()
    {
        QVERIFY(open());
        // The positions are taken as the reference only after the layout has come to rest; a late
        // layout pass would otherwise look like a move caused by the message.
        QVERIFY(PosFixture::settled(screen));
        auto* label = w<QLabel>("labelStatus");
        // The reference has to be the layout without a message, so the label must be hidden at
        // this point.
        QVERIFY(label->isHidden());
        // Where every control of the left box is: the entry boxes, their
        // buttons and the cart.
        auto places = [this] {
            QStringList all;
            for (QWidget* child : w("groupBox")->findChildren<QWidget*>()) {
                // Only controls the cashier works with are listed. Labels are left out.
                const bool control = qobject_cast<QLineEdit*>(child) || qobject_cast<QComboBox*>(child)
                                     || qobject_cast<QAbstractButton*>(child) || qobject_cast<QTableView*>(child);
                // Hidden controls give no entry, so one that appears or disappears changes the
                // list just as a move does.
                if (control && child->isVisible()) {
                    // Mapped to the screen, because a position relative to the parent would stay
                    // the same when the whole parent moves.
                    const QRect r(child->mapTo(screen, QPoint(0, 0)), child->size());
                    all << QStringLiteral("%1 %2,%3 %4x%5")
                               .arg(child->objectName())
                               .arg(r.x())
                               .arg(r.y())
                               .arg(r.width())
                               .arg(r.height());
                }
            }
            return all;
        };
        auto grab = [this] {
            // Lets pending layout and paint events run, so the picture, and the positions read
            // after it, show the new state.
            QApplication::processEvents();
            return screen->grab().toImage();
        };
        grab().save(Artifacts::path(QStringLiteral("status_before.png")), "PNG");
        const QStringList before = places();

        // A code of 120 digits makes the text far longer than usual, the case in which a label
        // that grows with its text would push its neighbours.
        screen->showStatusMessage(QStringLiteral("No product found with code [%1]").arg(QString(120, QLatin1Char('5'))),
                                  true, true);
        QVERIFY(label->isVisible());
        grab().save(Artifacts::path(QStringLiteral("status_during.png")), "PNG");
        QVERIFY2(places() == before, qPrintable(moved(before, places())));

        screen->OnStatusWatchDogTimeout();
        QVERIFY2(places() == before, qPrintable(moved(before, places())));
        screen->OnStatusShowTimeout();
        QVERIFY(label->isHidden());
        grab().save(Artifacts::path(QStringLiteral("status_after.png")), "PNG");
        QVERIFY2(places() == before, qPrintable(moved(before, places())));

        // A message that stays, and one without blinking.
        screen->showStatusMessage(QStringLiteral("Selected Product: Pen"), false, false);
        QVERIFY2(places() == before, qPrintable(moved(before, places())));
        screen->showStatusMessage(QStringLiteral("Saved successfully"), false, true);
        screen->OnStatusWatchDogTimeout();
        screen->OnStatusShowTimeout();
        QVERIFY2(places() == before, qPrintable(moved(before, places())));
    }

    // A mode key leaves the focus in the scanner line, so the next scan is
    // taken by the new mode.
    void modeKeysGiveTheScannerTheFocus_data()
    {
        // The key travels through the data table as an int and is cast back to Qt::Key when it is
        // pressed.
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("button");
        QTest::newRow("F7 return mode") << int(Qt::Key_F7) << "checkReturnMode";
        QTest::newRow("F11 price check") << int(Qt::Key_F11) << "pushPriceCheck";
    }

    void modeKeysGiveTheScannerTheFocus()
    {
        QFETCH(int, key);
        QFETCH(QString, button);
        QVERIFY(open());
        auto* scanner = w<QLineEdit>("lineBarcodeScannerInput");
        auto* mode = w<QPushButton>(button.toLatin1().constData());
        // Waits for the screen's start-up focus step, so that it cannot be mistaken for the effect
        // of the mode key.
        QTRY_VERIFY(hasFocus(scanner));
        // The same key switches the mode on and then off, and the scanner line must have the focus
        // after both.
        for (const bool on : {true, false}) {
            QTest::keyClick(scanner, Qt::Key(key));
            QTRY_COMPARE(mode->isChecked(), on);
            QTRY_VERIFY2(hasFocus(scanner), qPrintable(QApplication::focusWidget()->objectName()));
        }
        // A click on the button as well.
        QTest::mouseClick(mode, Qt::LeftButton);
        QTRY_VERIFY(mode->isChecked());
        QTRY_VERIFY(hasFocus(scanner));
        // Switches the mode off again after the mouse click has turned it on.
        mode->click();
    }

    void scanAfterF7IsAReturn()
    {
        QVERIFY(PosFixture::addStock(PosFixture::stock("RET7", "Cup", 1, 2.0, 10)) > 0);
        QVERIFY(open());
        auto* scanner = w<QLineEdit>("lineBarcodeScannerInput");
        QTRY_VERIFY(hasFocus(scanner));
        QTest::keyClick(scanner, Qt::Key_F7);
        QTRY_VERIFY(w<QPushButton>("checkReturnMode")->isChecked());
        // Both the mode and the focus are awaited before typing, since the characters go to
        // whatever widget has the focus at that moment.
        QTRY_VERIFY(hasFocus(scanner));
        // The scanner types into whatever has the focus, then Enter.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("RET7"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The item starts with a stock of 10; the return brings one back and makes it 11, where a
        // sale would have left 9.
        QTRY_COMPARE(PosFixture::stockOf(QStringLiteral("RET7")).first, qint64(11));
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT RETURNED FROM tbl_22 WHERE BAR_CODE = 'RET7'")).toInt(), 1);
        // The mode outlasts the scan, so further returns need no new key press.
        QVERIFY(w<QPushButton>("checkReturnMode")->isChecked());
    }

    // The pad's sign and quick-amount keys leave a locked price box alone.
    void numberPadOnTheLockedPriceBox()
    {
        // Replaces the administrator login of init() and has to come before open(), as the screen
        // is built with the price box locked for this user.
        PosFixture::loginWithModules({0});
        QVERIFY(open());
        auto* price = w<QLineEdit>("lineSelectedSalePrice");
        QVERIFY(price->isReadOnly());
        // Read-only stops typing, not setText, so the box can still be given a known value.
        price->setText(QStringLiteral("12"));
        screen->showNumberPad(nullptr);
        QVERIFY(screen->numberPad);
        price->setFocus();
        QVERIFY(hasFocus(price));
        for (const char* key : {"push_plus_minus", "push_quick_one", "push_quick_five"}) {
            auto* button = screen->numberPad->findChild<QPushButton*>(QLatin1String(key));
            QVERIFY2(button, key);
            // click() triggers the button without a mouse press and so does not move the focus:
            // the price box is still the focused one when the pad's key acts.
            button->click();
            QCOMPARE(price->text(), QStringLiteral("12"));
        }
    }
};

CORVALO_TEST_MAIN(TestSalesScreenKeys)
#include "tst_sales_screen_keys.moc"
