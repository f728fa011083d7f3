/*
 * Holds five companion windows to a written list of the signals and slots they declare, order
 * included. One helper reads the real methods from a static meta-object and the other builds the
 * expected strings in the same "kind signature" form, so tables can compare two plain string
 * lists. A second test closes a NumberPad through its native window and checks that a connection
 * made by name is told once.
 */
#include "CPOS.h"
#include "Calculator.h"
#include "CustomerScreen.h"
#include "ManageShift.h"
#include "MorePOSOptions.h"
#include "NumberPad.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"

#include <QMetaMethod>
#include <QSignalSpy>
#include <QWindow>
#include <QLatin1Char>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>

// Lets addColumn and QFETCH carry the pointer in a QVariant. It must stand at namespace scope,
// ahead of the first use of the type as a column.
Q_DECLARE_METATYPE(const QMetaObject*)

// The companions' own signals and slots, in meta-object order, signals first.
// Connections by name and the form's auto-connection rely on these.
class TestCompanionSlots : public QObject
{
    Q_OBJECT

public slots:
    // A public slot, because Qt Test runs private slots as tests. The connection in
    // numPadClosedByName finds it by its text signature, so renaming it breaks that test at run
    // time, not at compile time.
    void onPadClosed() { ++closedCalls; }

private:
    RecordingMainWindow mainWindow;
    int closedCalls = 0;

    // Starts at methodOffset, which leaves out everything inherited from the base classes. A slot
    // clear() comes out as "slot clear()".
    static QStringList ownMethods(const QMetaObject& meta)
    {
        QStringList methods;
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
            const QMetaMethod method = meta.method(i);
            QString kind;
            switch (method.methodType()) {
            case QMetaMethod::Signal:
                kind = QStringLiteral("signal");
                break;
            case QMetaMethod::Slot:
                kind = QStringLiteral("slot");
                break;
            // A Q_INVOKABLE method lands here. No expected list has an "other" entry, so adding
            // one to a companion fails its row.
            default:
                kind = QStringLiteral("other");
                break;
            }
            methods << kind + QLatin1Char(' ') + QString::fromLatin1(method.methodSignature());
        }
        return methods;
    }

    // Signatures must be given in Qt's normalized form, without spaces or parameter names, as in
    // closeEvent(QCloseEvent*), since they are compared as text.
    static QStringList slotsOf(const QStringList& signatures)
    {
        QStringList methods;
        for (const QString& signature : signatures) {
            methods << QStringLiteral("slot ") + signature;
        }
        return methods;
    }

private slots:
    // moc lists the slots in the order of their declaration, so adding, removing or moving one in
    // a class means changing its row here as well.
    void tables_data()
    {
        QTest::addColumn<const QMetaObject*>("meta");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("Calculator") << &Calculator::staticMetaObject
                                    << slotsOf({"digitClicked()", "unaryOperatorClicked()", "additiveOperatorClicked()",
                                                "multiplicativeOperatorClicked()", "equalClicked()", "pointClicked()",
                                                "changeSignClicked()", "backspaceClicked()", "clear()", "clearAll()",
                                                "clearMemory()", "readMemory()", "setMemory()", "addToMemory()"});
        QTest::newRow("CustomerScreen") << &CustomerScreen::staticMetaObject << slotsOf({"HideMessageBox()"});
        QTest::newRow("ManageShift") << &ManageShift::staticMetaObject
                                     << slotsOf({"on_push_close_start_shift_clicked()", "on_push_start_shif_clicked()",
                                                 "on_push_stop_shift_clicked()", "on_push_close_stop_shift_clicked()"});
        QTest::newRow("MorePOSOptions") << &MorePOSOptions::staticMetaObject
                                        << slotsOf({"on_pushClose_clicked()", "on_pushCalculator_clicked()",
                                                    "on_pushShortcutKeys_clicked()", "on_pushNumbPad_clicked()",
                                                    "on_pushSettings_clicked()"});
        // The one row with a signal. It is written out in full and put ahead of the slots because
        // moc numbers signals first.
        QTest::newRow("NumberPad") << &NumberPad::staticMetaObject
                                   << QStringList{"signal numPadClosed()"}
                                          + slotsOf({"on_push1_clicked()",
                                                     "on_push2_clicked()",
                                                     "on_push3_clicked()",
                                                     "on_push4_clicked()",
                                                     "on_push5_clicked()",
                                                     "on_push6_clicked()",
                                                     "on_push7_clicked()",
                                                     "on_push8_clicked()",
                                                     "on_push9_clicked()",
                                                     "on_pushComma_clicked()",
                                                     "on_push0_clicked()",
                                                     "on_pushDot_clicked()",
                                                     "on_pushBack_clicked()",
                                                     "on_pushEnter_clicked()",
                                                     "closeEvent(QCloseEvent*)",
                                                     "on_push_plus_minus_clicked()",
                                                     "on_push_quick_one_clicked()",
                                                     "on_push_quick_two_clicked()",
                                                     "on_push_quick_three_clicked()",
                                                     "on_push_quick_four_clicked()",
                                                     "on_push_quick_five_clicked()"});
    }

    void tables()
    {
        QFETCH(const QMetaObject*, meta);
        QFETCH(QStringList, expected);
        // The whole lists are compared, so an extra method at the end fails as surely as a changed
        // one.
        QCOMPARE(ownMethods(*meta), expected);
    }

    // The pad closed with its window's close button tells a connection made by name, once.
    void numPadClosedByName()
    {
        PosFixture::resetContext(&mainWindow);
        NumberPad pad(nullptr);
        // The leading 2 is what the SIGNAL macro puts before a signature, and the 1 below is what
        // SLOT puts. A name that does not exist leaves the spy invalid and makes connect fail,
        // hence the checks on both.
        QSignalSpy spy(&pad, "2numPadClosed()");
        QVERIFY(spy.isValid());
        closedCalls = 0;
        QVERIFY(QObject::connect(&pad, "2numPadClosed()", this, "1onPadClosed()"));
        pad.show();
        // The native window must be up before windowHandle can be used; the handle is null until
        // it has been created.
        QVERIFY(QTest::qWaitForWindowExposed(&pad));
        QVERIFY(pad.windowHandle());
        // Closing the QWindow takes the route of the title bar's button, rather than a direct call
        // of the widget's close().
        pad.windowHandle()->close();
        QTRY_VERIFY(!pad.isVisible());
        // The spy counts what the pad emits and closedCalls what the named connection delivers; 2
        // in either would mean that one closing was reported twice.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(closedCalls, 1);
    }
};

CORVALO_TEST_MAIN(TestCompanionSlots)
#include "tst_companion_slots.moc"
