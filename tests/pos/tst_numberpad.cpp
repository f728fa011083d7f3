/*
 * Clicks the buttons of the sales screen's number pad and checks what reaches the line edit that
 * has the focus. Most tests build a Fixture, let setUp show the screen, open the pad and focus a
 * named box, then send clicks through press. The pad works on whichever widget has the focus, so
 * the screen must be active first and the clicks must not move the focus. The last two tests look
 * at the pad's window: its flags, its parent, its position when it is shown again, and what
 * closing does.
 */
#include "Artifacts.h"
#include "CPOS.h"
#include "NumberPad.h"
#include "PosFixture.h"
#include "TestMain.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QApplication>
#include <QChar>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QLatin1String>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QSettings>

namespace {

// Records the key codes a line edit receives.
class KeyRecorder : public QObject
{
public:
    // Key codes in order of arrival, one entry for each key press event.
    QList<int> keys;

protected:
    // Returns false so the event still reaches the line edit. Returning true would swallow the
    // key, and returnPressed would not be emitted.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            keys << static_cast<QKeyEvent*>(event)->key();
        }
        return false;
    }
};

// Maps one character of a test row to the object name of a pad button. Digits take the default
// branch, so '5' gives "push5". The characters B, E and ~ stand for backspace, enter and the sign
// key.
QString padButton(QChar key)
{
    switch (key.unicode()) {
    case '.':
        return QStringLiteral("pushDot");
    case ',':
        return QStringLiteral("pushComma");
    case 'B':
        return QStringLiteral("pushBack");
    case 'E':
        return QStringLiteral("pushEnter");
    case '~':
        return QStringLiteral("push_plus_minus");
    default:
        return QStringLiteral("push") + key;
    }
}

}

class TestNumberPad : public QObject
{
    Q_OBJECT

private:
    // A shown, active sales screen with a pad and the focus in `box`.
    struct Fixture
    {
        // Owns the widgets that the two pointers below refer to, so neither pointer may be used
        // after the fixture is gone.
        CPOS screen{nullptr};
        QLineEdit* box = nullptr;
        // Taken once in setUp. A further showNumberPad call replaces the pad and would leave this
        // pointer dangling.
        NumberPad* pad = nullptr;
    };

    // Reports failure by its return value because QVERIFY can only return from a void function.
    // Callers wrap the call in QVERIFY to stop the test.
    bool setUp(Fixture& f, const char* boxName, const QString& text)
    {
        f.screen.resize(1354, 727);
        if (!PosFixture::showActive(&f.screen)) {
            return false;
        }
        f.screen.showNumberPad(nullptr);
        f.pad = f.screen.numberPad.data();
        f.box = f.screen.findChild<QLineEdit*>(QLatin1String(boxName));
        if (!f.pad || !f.box) {
            return false;
        }
        f.box->setText(text);
        f.box->setFocus();
        // A widget gets the application focus only in an active window, which is why showActive
        // comes first. Without this check a later click could type into nothing and the failure
        // would be hard to place.
        return QApplication::focusWidget() == f.box;
    }

    // Presses a pad key with the mouse, as a cashier would.
    void press(NumberPad* pad, const QString& buttonName)
    {
        auto* button = pad->findChild<QPushButton*>(buttonName);
        // On failure this returns from press only. The test is marked as failed, but its caller
        // carries on with the next statement.
        QVERIFY2(button, qPrintable(buttonName));
        QTest::mouseClick(button, Qt::LeftButton);
    }

private slots:
    void init()
    {
        PosFixture::resetContext();
    }

    void keysTypeIntoTheFocusedBox_data()
    {
        // The keys column is split into characters and pressed from left to right. A lone "0"
        // swallows further zeros but is not replaced by other digits, so "0" and "5" give "05".
        // Zeros are kept after "0." or "10", which turns "10" into "1000".
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        QTest::newRow("decimal after zero") << "0" << "0.05" << "0.05";
        QTest::newRow("five after zero") << "0" << "5" << "05";
        QTest::newRow("zero on zero") << "0" << "0" << "0";
        QTest::newRow("zeros on empty") << "" << "00" << "0";
        QTest::newRow("zero ends a decimal") << "1.5" << "0" << "1.50";
        QTest::newRow("zero extends a number") << "10" << "00" << "1000";
        QTest::newRow("decimal started") << "0." << "05" << "0.05";
        QTest::newRow("comma") << "" << "1,5" << "1,5";
        QTest::newRow("backspace") << "123" << "B" << "12";
        QTest::newRow("sign toggle") << "12" << "~" << "-12";
        QTest::newRow("sign toggle back") << "-12" << "~" << "12";
        // The sign key changes nothing when the text is zero, empty or not a number.
        QTest::newRow("sign of zero") << "0" << "~" << "0";
        QTest::newRow("sign of empty") << "" << "~" << "";
        QTest::newRow("sign of text") << "abc" << "~" << "abc";
    }

    void keysTypeIntoTheFocusedBox()
    {
        QFETCH(QString, start);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        Fixture f;
        QVERIFY(setUp(f, "lineEditDiscount", start));
        for (const QChar key : keys) {
            press(f.pad, padButton(key));
            // Checked after every press, since a click that took the focus would send the next key
            // elsewhere.
            QCOMPARE(QApplication::focusWidget(), f.box);
        }
        QCOMPARE(f.box->text(), expected);
    }

    void enterIsTheKeypadEnter()
    {
        Fixture f;
        QVERIFY(setUp(f, "lineEditItems", "3"));
        KeyRecorder recorder;
        f.box->installEventFilter(&recorder);
        QSignalSpy entered(f.box, &QLineEdit::returnPressed);
        press(f.pad, QStringLiteral("pushEnter"));
        QCOMPARE(entered.count(), 1);
        // returnPressed fires for both Key_Return and Key_Enter, so the signal alone cannot tell
        // them apart. The recorded code shows that the pad sends the keypad one, and sends it
        // once.
        QCOMPARE(recorder.keys, QList<int>{Qt::Key_Enter});
        QCOMPARE(QApplication::focusWidget(), f.box);
    }

    void quickAmounts()
    {
        Fixture f;
        QVERIFY(setUp(f, "lineEditDiscount", "7"));
        const QStringList names = {"push_quick_one", "push_quick_two", "push_quick_three", "push_quick_four",
                                   "push_quick_five"};
        const QStringList captions = {"$1", "$2", "$5", "$10", "$20"};
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(f.pad->findChild<QPushButton*>(names[i])->text(), captions[i]);
        }
        // Selects the "7". The later press turns "20" into "5" and not "205", so a quick amount
        // replaces the text instead of adding to it.
        f.box->setSelection(0, 1);
        press(f.pad, QStringLiteral("push_quick_five"));
        QCOMPARE(f.box->text(), QString("20"));
        press(f.pad, QStringLiteral("push_quick_three"));
        QCOMPARE(f.box->text(), QString("5"));
        QCOMPARE(QApplication::focusWidget(), f.box);
    }

    void quickAmountsFollowTheSettings()
    {
        PosFixture::settings()->setValue("CURRENCY_SYMBOL", "Rs ");
        PosFixture::settings()->setValue("ctrl_plus_four", "1,000");
        // Built after the settings are stored, so that its captions can reflect them. The amount
        // is shown as the stored text, with its comma, right after the symbol.
        NumberPad pad(nullptr);
        QCOMPARE(pad.findChild<QPushButton*>("push_quick_four")->text(), QString("Rs 1,000"));
        QCOMPARE(pad.findChild<QPushButton*>("push_quick_one")->text(), QString("Rs 1"));
    }

    void lockedBoxesStayUnchanged_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("sign") << "push_plus_minus";
        QTest::newRow("quick amount") << "push_quick_five";
        QTest::newRow("zero") << "push0";
        QTest::newRow("digit") << "push4";
    }

    void lockedBoxesStayUnchanged()
    {
        QFETCH(QString, key);
        Fixture f;
        // The paid box is read-only until the sales logic unlocks it.
        QVERIFY(setUp(f, "lineEditPaid", "0"));
        QVERIFY(f.box->isReadOnly());
        press(f.pad, key);
        QCOMPARE(f.box->text(), QString("0"));
        // setText works on a read-only box because the lock stops user input only. The second
        // round matters: zero and sign would leave "0" alone even in an open box, but would turn
        // "12" into "120" or "-12".
        f.box->setText("12");
        press(f.pad, key);
        QCOMPARE(f.box->text(), QString("12"));
    }

    void nothingWithoutAFocusedLineEdit()
    {
        Fixture f;
        QVERIFY(setUp(f, "lineEditDiscount", "4"));
        // Moves the focus to a widget that is not the box. The "4" must survive a digit and a
        // quick amount, which shows that the pad does not remember the last box it typed into.
        f.screen.findChild<QWidget*>("comboBoxProducts")->setFocus();
        press(f.pad, "push9");
        press(f.pad, "push_quick_five");
        QCOMPARE(f.box->text(), QString("4"));
    }

    void padWindowAndPosition()
    {
        CPOS screen(nullptr);
        QVERIFY(PosFixture::showActive(&screen));
        screen.showNumberPad(nullptr);
        // A QPointer turns null when its object is deleted, which lets the test see that the
        // second call destroys this pad.
        QPointer<NumberPad> first = screen.numberPad;
        QVERIFY(first);
        QCOMPARE(first->parentWidget(), &screen);
        const Qt::WindowFlags flags = first->windowFlags();
        QVERIFY(flags.testFlag(Qt::Tool));
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        // The pad must not become the active window, or the box would lose the focus and the keys
        // their target.
        QVERIFY(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(first->testAttribute(Qt::WA_ShowWithoutActivating));
        QVERIFY(!first->isModal());
        QVERIFY(first->isVisible());
        QVERIFY(screen.numberPadShown);
        QCOMPARE(QApplication::activeWindow(), &screen);
        // A button with a focus policy would take the focus from the box on the click itself.
        for (QPushButton* button : first->findChildren<QPushButton*>()) {
            QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        }
        QVERIFY(QTest::qWaitForWindowExposed(first.data()));
        QVERIFY(QFile::exists(Artifacts::saveScreenshot(first, QStringLiteral("number_pad"))));

        first->move(123, 77);
        // Read back instead of assuming 123, 77, because the window system may place the window
        // elsewhere. The replacement pad must open at this position.
        const QPoint moved = first->pos();
        screen.showNumberPad(nullptr);
        QVERIFY(first.isNull());
        QVERIFY(screen.numberPad);
        QCOMPARE(screen.numberPad->pos(), moved);

        // A prompt's dialog may host the pad while it runs.
        QDialog prompt(&screen);
        // The new pad becomes a child of the prompt. The prompt is declared after the screen, so
        // it is destroyed first and takes the pad with it.
        screen.showNumberPad(&prompt);
        QCOMPARE(screen.numberPad->parentWidget(), &prompt);
        QCOMPARE(screen.numberPad->pos(), moved);
    }

    void closingOnlyHides()
    {
        CPOS screen(nullptr);
        QVERIFY(PosFixture::showActive(&screen));
        screen.showNumberPad(nullptr);
        NumberPad* pad = screen.numberPad.data();
        QSignalSpy closed(pad, &NumberPad::numPadClosed);
        QVERIFY(pad->close());
        QCOMPARE(closed.count(), 1);
        QVERIFY(!screen.numberPadShown);
        // The same pointer as before the close: the pad object stays alive and is merely hidden,
        // while numberPadShown records that it was closed.
        QCOMPARE(screen.numberPad.data(), pad);
        QVERIFY(!pad->isVisible());
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the generated moc code has to be included below
// it to supply its meta-object.
CORVALO_TEST_MAIN(TestNumberPad)
#include "tst_numberpad.moc"
