/*
 * Checks the parsing and script functions directly, with no report or printer involved.
 * Table-driven tests pass texts through the colour parser, the two token splitters and
 * scriptValue, and the literals that scriptValue makes are then run through ScriptEvaluator to
 * prove that they mean the original value. The last tests cover script results, failures and the
 * time limit, which is set through a static call and so applies beyond a single evaluation.
 */
#include "ReportSyntax.h"
#include "ScriptEvaluator.h"
#include "TestMain.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QChar>
#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

using namespace ReportSyntax;

// The template syntax without an engine: colours, box-text tokens, how data
// enters a script, and the time limit of a script.
class TestReportSyntax : public QObject
{
    Q_OBJECT

private slots:
    void colours_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("none");

        // The parser reads the first pair of parentheses and ignores the word before it. A part
        // that is absent, empty or not a number becomes 0 without shifting the others:
        // "rgba(x,12,,255)" gives 0, 12, 0, 255. Text without parentheses gives transparent black,
        // so a script's error message used as a colour paints nothing.
        QTest::newRow("opaque red") << "rgba(255,0,0,255)" << QColor(255, 0, 0, 255) << false;
        // Just transparent white counts as "no colour" here; the transparent black of the next row
        // has the same alpha and does not.
        QTest::newRow("no fill") << "rgba(255,255,255,0)" << QColor(255, 255, 255, 0) << true;
        QTest::newRow("other transparent") << "rgba(0,0,0,0)" << QColor(0, 0, 0, 0) << false;
        QTest::newRow("missing") << "" << QColor(0, 0, 0, 0) << false;
        QTest::newRow("word ignored, spaces") << "colour( 10, 20 ,30,40)" << QColor(10, 20, 30, 40) << false;
        QTest::newRow("short") << "rgba(255,255)" << QColor(255, 255, 0, 0) << false;
        QTest::newRow("not numbers") << "rgba(x,12,,255)" << QColor(0, 12, 0, 255) << false;
        QTest::newRow("text after") << "rgba(1,2,3,4) (9,9,9,9)" << QColor(1, 2, 3, 4) << false;
        QTest::newRow("error text") << "ReferenceError: Can't find variable: x" << QColor(0, 0, 0, 0) << false;
    }

    void colours()
    {
        QFETCH(QString, text);
        QFETCH(QColor, color);
        QFETCH(bool, none);
        const QColor parsed = parseRgbaColor(text);
        // Compares the packed channel values, so the way the two QColor objects were built does
        // not matter.
        QCOMPARE(parsed.rgba(), color.rgba());
        QCOMPARE(isNoColor(parsed), none);
    }

    void boxTextTokens_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("scriptMode");
        QTest::addColumn<QStringList>("tokens");

        // An opening bracket starts a new token and a closing one ends the current token, even
        // when the two do not pair up. Inside <...> square brackets do not split, so an expression
        // stays whole for splitFieldTokens to take apart.
        QTest::newRow("parameters around literal") << "[Sent_D_H] : [date]" << false
                                                   << QStringList{"[Sent_D_H]", " : ", "[date]"};
        QTest::newRow("built-ins") << "Page <Page> of <TotalPages>" << false
                                   << QStringList{"Page ", "<Page>", " of ", "<TotalPages>"};
        QTest::newRow("brackets inside an expression") << "len <'[name]'.length>" << false
                                                       << QStringList{"len ", "<'[name]'.length>"};
        QTest::newRow("lone closers") << "a > b ] c" << false << QStringList{"a >", " b ]", " c"};
        QTest::newRow("second opener") << "<a <b>" << false << QStringList{"<a ", "<b>"};
        QTest::newRow("unclosed") << "x [y" << false << QStringList{"x ", "[y"};
        // In script mode < and > are comparison operators, so just the square brackets split the
        // text.
        QTest::newRow("script mode") << "[qty] > 5 && [qty] < 9" << true
                                     << QStringList{"[qty]", " > 5 && ", "[qty]", " < 9"};
    }

    void boxTextTokens()
    {
        QFETCH(QString, text);
        QFETCH(bool, scriptMode);
        QFETCH(QStringList, tokens);
        QCOMPARE(splitBoxText(text, scriptMode), tokens);
        // Joining the tokens must rebuild the input: no character may be lost or added, even with
        // unbalanced brackets.
        QCOMPARE(splitBoxText(text, scriptMode).join(QString()), text);
    }

    void fieldTokens()
    {
        // The angle brackets stay in the text around the parameters, so the first token is "<Sum("
        // and the last "*2>". When a parameter follows directly, as in the next check, "<" is a
        // token of its own.
        QCOMPARE(splitFieldTokens("<Sum([Total]) + [a]*2>"),
                 (QStringList{"<Sum(", "[Total]", ") + ", "[a]", "*2>"}));
        QCOMPARE(splitFieldTokens("<[qty] * [price]>"), (QStringList{"<", "[qty]", " * ", "[price]", ">"}));
    }

    // A value reaches a script as a number or a string literal, never as code.
    void scriptValues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("authorQuoted");
        QTest::addColumn<QString>("literal");

        QTest::newRow("integer") << "7" << false << "7";
        QTest::newRow("decimal") << "1.5" << false << "1.5";
        // The parentheses keep the sign apart from an operator before it: 5-[x] with -3 becomes
        // 5-(-3), where 5--3 would be a syntax error.
        QTest::newRow("negative") << "-3" << false << "(-3)";
        QTest::newRow("group separators are text") << "1,234.50" << false << "'1,234.50'";
        QTest::newRow("empty") << "" << false << "''";
        // Unquoted, nan would be read as the name of a variable and fail.
        QTest::newRow("not a number") << "nan" << false << "'nan'";
        QTest::newRow("quotes") << "O'Brien \"Bob\"" << false << "'O\\'Brien \\\"Bob\\\"'";
        // The last two characters are Unicode line and paragraph separators, which older
        // JavaScript treats as line ends that break a string literal, so they are escaped like \r
        // and \n.
        QTest::newRow("backslash and lines") << QString("a\\b\r\nc") + QChar(0x2028) + QChar(0x2029) << false
                                             << "'a\\\\b\\r\\nc\\u2028\\u2029'";
        // Here the template already has quotes around the parameter, so the value is escaped but
        // gets none of its own. Unescaped, its first quote would end the string and f() would run
        // as code.
        QTest::newRow("author's quotes") << "x' + f() + '" << true << "x\\' + f() + \\'";
        QTest::newRow("number in author's quotes") << "5" << true << "5";
    }

    void scriptValues()
    {
        QFETCH(QString, value);
        QFETCH(bool, authorQuoted);
        QFETCH(QString, literal);
        QCOMPARE(scriptValue(value, authorQuoted), literal);

        // Evaluated, the literal gives back the value itself.
        const QString script = authorQuoted ? "'" + literal + "'" : "String(" + literal + ")";
        const ScriptEvaluator::Result result = ScriptEvaluator::evaluate(script);
        QVERIFY(!result.failed);
        double number = 0;
        // Numbers are compared by value because a script may spell them differently: "1.50" would
        // come back as "1.5".
        if (!authorQuoted && readNumber(value, &number)) {
            QCOMPARE(result.text.toDouble(), number);
        } else {
            QCOMPARE(result.text, value);
        }
    }

    void evaluation()
    {
        ScriptEvaluator::Result ok = ScriptEvaluator::evaluate("2 * 3");
        QVERIFY(!ok.failed);
        QCOMPARE(ok.text, QString("6"));
        QCOMPARE(ok.integer, 6);

        ScriptEvaluator::Result error = ScriptEvaluator::evaluate("nosuchfunction()");
        QVERIFY(error.failed);
        QVERIFY(error.text.startsWith("ReferenceError"));
        QCOMPARE(error.integer, 0);

        // "Sum" exists only where the caller gives the aggregate.
        QVERIFY(ScriptEvaluator::evaluate("Sum(0,'[a]')").failed);
        const auto aggregate = [](int mode, const QString& token) { return mode * 10.0 + token.size(); };
        // The callback gets the mode and the token with its brackets: 2 * 10 + 3 characters gives
        // 23.
        QCOMPARE(ScriptEvaluator::evaluate("Sum(2,'[a]')", aggregate).text, QString("23"));
    }

    // Endless scripts stop at the limit, and the caller's events wait until
    // the script is over (no click runs in the middle of a print).
    void timeLimit_data()
    {
        QTest::addColumn<QString>("script");
        QTest::newRow("while") << "while(true){}";
        QTest::newRow("for") << "for(;;){}";
        QTest::newRow("do") << "do {} while (true)";
        QTest::newRow("in a condition") << "1 > 0 && (function(){for(;;){}})()";
        // The string starts again after 1000 characters, so the script runs into the time limit
        // and not out of memory.
        QTest::newRow("growing string") << "var s = 'a'; while (true) { s = s + 'a'; if (s.length > 1000) s = 'a'; }";
    }

    void timeLimit()
    {
        QFETCH(QString, script);
        ScriptEvaluator::setTimeLimit(200);
        bool timerRan = false;
        // A zero timer is due at once, so it would fire during evaluate() if the caller's events
        // were handled there.
        QTimer::singleShot(0, this, [&timerRan]() { timerRan = true; });
        QElapsedTimer clock;
        clock.start();
        const ScriptEvaluator::Result result = ScriptEvaluator::evaluate(script);
        const qint64 elapsed = clock.elapsed();
        QVERIFY(result.failed);
        QCOMPARE(result.integer, 0);
        QVERIFY2(result.text.startsWith("Error"), qPrintable(result.text));
        // The lower bound shows that the script really ran up to the limit, with 10 ms of slack
        // for timer precision; the upper one leaves room for a slow machine.
        QVERIFY2(elapsed >= 190 && elapsed < 1500, qPrintable(QString::number(elapsed)));
        QVERIFY(!timerRan);
        // Runs the event loop until the timer fires, which shows that the event was held back and
        // not lost.
        QTRY_VERIFY(timerRan);
        ScriptEvaluator::setTimeLimit(1000);
    }
};

CORVALO_TEST_MAIN(TestReportSyntax)
#include "tst_report_syntax.moc"
