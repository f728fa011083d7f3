/*
 * Runs the calculator as a user would, by clicking its keys and reading the display. Each row of
 * runs_data() is a string of key captions with the text expected at the end; runs() hands the
 * string to press() and compares the display. Results are compared as text, so the rows also fix
 * the formatting: two decimals, none for whole results, and "####" for an error.
 */
#include "Artifacts.h"
#include "Button.h"
#include "Calculator.h"
#include "PosFixture.h"
#include "TestMain.h"

#include <QLineEdit>
#include <QFile>
#include <QLatin1Char>
#include <QList>
#include <QObject>
#include <QString>

class TestCalculator : public QObject
{
    Q_OBJECT

private:
    static QString display(Calculator& calculator)
    {
        return calculator.findChild<QLineEdit*>("display")->text();
    }

    // Presses the keys written in `run`, separated by blanks ("_" for a blank inside a key).
    static bool press(Calculator& calculator, const QString& run)
    {
        // Keys are found by their caption, so a changed caption breaks the rows that use it. An
        // empty run presses nothing and counts as success.
        const QList<Button*> keys = calculator.findChildren<Button*>();
        for (QString text : run.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // Replaced only after the split; done earlier, "Clear_All" would fall apart into the
            // two keys "Clear" and "All".
            text.replace(QLatin1Char('_'), QLatin1Char(' ')); // "Clear_All"
            Button* key = nullptr;
            for (Button* b : keys) {
                if (b->text() == text) {
                    key = b;
                }
            }
            // An unknown key stops the run, and the false makes the caller's QVERIFY fail before a
            // half-typed sum is compared.
            if (!key) {
                qWarning("no key %s", qPrintable(text));
                return false;
            }
            QTest::mouseClick(key, Qt::LeftButton);
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        PosFixture::resetContext();
    }

    void runs_data()
    {
        QTest::addColumn<QString>("run");
        QTest::addColumn<QString>("expected");
        // These have to match the key captions character for character; a plain "x" or "/" would
        // find no key.
        const QString times = QString::fromUtf8("\u00D7");
        const QString divide = QString::fromUtf8("\u00F7");
        const QString sign = QString::fromUtf8("\u00B1");
        const QString square = QString::fromUtf8("x\u00B2");
        QTest::newRow("precedence") << "2 + 3 " + times + " 4 =" << "14";
        QTest::newRow("left to right") << "2 " + times + " 3 + 4 =" << "10";
        // The second operator completes 2 × 3 and shows 6 before another operand is typed.
        QTest::newRow("pending product") << "2 " + times + " 3 " + times << "6";
        QTest::newRow("pending sum") << "1 + 2 +" << "3";
        QTest::newRow("two decimals") << "1 0 " + divide + " 4 =" << "2.50";
        QTest::newRow("whole result") << "9 " + divide + " 3 =" << "3";
        // The running product keeps its full precision: working on with a shown 0.33 would give
        // 0.99, not 1.
        QTest::newRow("rounded operand") << "1 " + divide + " 3 " + times + " 3 =" << "1";
        QTest::newRow("divide by zero") << "7 " + divide + " 0 =" << "####";
        QTest::newRow("digit after error") << "7 " + divide + " 0 = 3" << "3";
        QTest::newRow("memory kept after error") << "5 MS 7 " + divide + " 0 = MR" << "5";
        // The waiting "2 +" has to go with the error; if it survived, typing 4 and equals would
        // give 6.
        QTest::newRow("partials cleared by error") << "2 + 7 " + divide + " 0 = 4 =" << "4";
        QTest::newRow("square root") << "2 Sqrt" << "1.41";
        // Unlike the running product, the square works on what is displayed: 1.41 × 1.41 = 1.9881,
        // shown as 1.99, where the exact root would give 2.
        QTest::newRow("square of shown root") << "2 Sqrt " + square << "1.99";
        QTest::newRow("square") << "1 . 5 " + square << "2.25";
        QTest::newRow("root of negative") << "4 " + sign + " Sqrt" << "####";
        QTest::newRow("reciprocal of zero") << "1/x" << "####";
        // The product is 9999999800000001, which has 16 digits and does not fit the 15 characters
        // of the display.
        QTest::newRow("too long a result") << "9 9 9 9 9 9 9 9 " + times + " 9 9 9 9 9 9 9 9 =" << "####";
        QTest::newRow("sixteenth character") << "1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6" << "123456789012345";
        // Fifteen digits fill the display and a minus would be the sixteenth character, so the key
        // changes nothing.
        QTest::newRow("sign needs room") << "1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 " + sign << "123456789012345";
        QTest::newRow("sign") << "1 2 " + sign << "-12";
        QTest::newRow("leading zero ignored") << "0" << "0";
        QTest::newRow("point first") << ". 5" << "0.5";
        QTest::newRow("second point ignored") << "1 . 5 . 2" << "1.52";
        QTest::newRow("equals does not repeat") << "5 = =" << "5";
        // A finished result cannot be edited: Backspace and Clear leave the 5 standing, while a
        // digit starts a new number.
        QTest::newRow("backspace after result") << "2 + 3 = Backspace" << "5";
        QTest::newRow("clear after result") << "2 + 3 = Clear" << "5";
        QTest::newRow("clear all") << "2 + 3 Clear_All 4 =" << "4";
        QTest::newRow("new number after result") << "2 + 3 = 7" << "7";
        QTest::newRow("memory store") << "2 + 3 MS" << "5";
        // MS completes the sum and stores 5, M+ adds the displayed 5, and MR shows 10.
        QTest::newRow("memory add") << "2 + 3 MS M+ MR" << "10";
        QTest::newRow("memory clear") << "2 + 3 MS MC MR" << "0";
        QTest::newRow("memory clear keeps display") << "8 MC" << "8";
    }

    void runs()
    {
        QFETCH(QString, run);
        QFETCH(QString, expected);
        // A new calculator for each row, so no memory or pending operation reaches the next one.
        Calculator calculator(nullptr);
        QVERIFY(press(calculator, run));
        QCOMPARE(display(calculator), expected);
    }

    void form()
    {
        Calculator calculator(nullptr);
        QCOMPARE(calculator.windowTitle(), QString("Calculator"));
        QCOMPARE(calculator.findChildren<Button*>().size(), 27);
        auto* shown = calculator.findChild<QLineEdit*>("display");
        QVERIFY(shown->isReadOnly());
        QCOMPARE(shown->maxLength(), 15);
        QVERIFY(PosFixture::showActive(&calculator));
        QVERIFY(press(calculator, QString::fromUtf8("1 0 \u00F7 4 =")));
        QVERIFY(QFile::exists(Artifacts::saveScreenshot(&calculator, QStringLiteral("calculator"))));
    }
};

CORVALO_TEST_MAIN(TestCalculator)
#include "tst_calculator.moc"
