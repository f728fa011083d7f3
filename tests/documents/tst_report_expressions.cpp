/*
 * Renders one template to a PDF, with script code and markup among the row values, and checks that
 * they come out as plain text while the template's own expressions are evaluated. initTestCase()
 * renders once and stores path, text lines and time, which the tests then only read. Values reach
 * the engine through the callback in ReportOwner, asked by field name and row number. Expected
 * texts depend on both ROWS and the template, so a change to either has to be carried into the
 * tests.
 */
#include "Artifacts.h"
#include "PdfTools.h"
#include "ReportEngine.h"
#include "ReportOwner.h"
#include "ScriptEvaluator.h"
#include "TestMain.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QColor>
#include <QFile>
#include <QIODevice>
#include <QLatin1Char>
#include <QLatin1String>
#include <QList>
#include <QObject>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace {

// Pasted between single quotes in a script, the first quote would end the string and the loop
// would never return. As plain data it is just a text of 38 characters.
const QString HOSTILE = QStringLiteral("x' + (function(){while(true){}})() + '");

// Numbers are kept as text, so the template's arithmetic has to convert them.
struct Row
{
    QString name;
    QString qty;
    QString price;
};

// The position in the list is the record number, from 0. The products are 3, 14, 1 and -3, and the
// quantities add up to 9.
const QList<Row> ROWS = {
    {QStringLiteral("Apple"), QStringLiteral("2"), QStringLiteral("1.5")},
    {QStringLiteral("Pear"), QStringLiteral("7"), QStringLiteral("2")},
    {HOSTILE, QStringLiteral("1"), QStringLiteral("1")},
    {QStringLiteral("<1+1>"), QStringLiteral("-1"), QStringLiteral("3")},
};

// Drops blank lines and shrinks column gaps to one blank, so the tests can compare whole lines
// without knowing the layout.
QStringList lines(const QString& text)
{
    QStringList out;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty()) {
            out << line.simplified();
        }
    }
    return out;
}

// The line of the page that begins with `start`.
QString lineStartingWith(const QStringList& all, const QString& start)
{
    // The first match wins. Without one the result is an empty string, which rows() reports
    // together with the whole text.
    for (const QString& line : all) {
        if (line.startsWith(start)) {
            return line;
        }
    }
    return QString();
}

}

class TestReportExpressions : public QObject
{
    Q_OBJECT

private:
    QString pdf;
    QStringList text;
    // Only logged; no test compares it with a bound.
    qint64 renderMs = 0;

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        // Set before rendering, and still in force when endsWithinTheTimeLimit() calls the
        // evaluator directly.
        ReportEngine::setScriptTimeLimit(200);

        ReportEngine engine(nullptr);
        ReportOwner owner(&engine);
        owner.answer = [](const QString& name, int recNo, int) -> QVariant {
            // Answered before the range check because this value belongs to no row and must not
            // depend on the record number.
            if (name == QLatin1String("TotalPrice")) {
                return QStringLiteral("99.90");
            }
            // QList::at() must not be called outside the list; such a record gets an invalid
            // QVariant instead.
            if (recNo < 0 || recNo >= ROWS.size()) {
                return QVariant();
            }
            const Row& row = ROWS.at(recNo);
            if (name == QLatin1String("name")) {
                return row.name;
            }
            if (name == QLatin1String("qty")) {
                return row.qty;
            }
            if (name == QLatin1String("price")) {
                return row.price;
            }
            return QVariant();
        };
        QElapsedTimer timer;
        timer.start();
        pdf = renderTemplate(&engine, QStringLiteral(":/test-templates/expressions.xml"), {ROWS.size()},
                             QStringLiteral("expressions.pdf"));
        renderMs = timer.elapsed();
        // When a check fails in initTestCase(), Qt Test runs none of the test functions, so they
        // can rely on a rendered file.
        QVERIFY(!pdf.isEmpty());
        Artifacts::keep(pdf);
        // With -singlefile only the first page is drawn and no page number is added, which gives
        // the expressions.png that highlighting() loads.
        PdfTools::run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                                                   QStringLiteral("-singlefile"), pdf,
                                                   Artifacts::path(QStringLiteral("expressions"))});
        text = lines(PdfTools::text(pdf));
        QFile::remove(Artifacts::path(QStringLiteral("expressions.txt")));
        QFile out(Artifacts::path(QStringLiteral("expressions.txt")));
        // No test reads this copy of the text, so a file that cannot be opened is passed over.
        if (out.open(QIODevice::WriteOnly)) {
            out.write(text.join('\n').toUtf8());
        }
    }

    // The hanging conditions (two per drawn row: counting and drawing pass)
    // were stopped: the render ended, and a hanging script is stopped at the
    // limit set for the engine, not at the default.
    void endsWithinTheTimeLimit()
    {
        qInfo("render took %lld ms", renderMs);
        QVERIFY(!pdf.isEmpty());
        const ScriptEvaluator::Result hang =
            ScriptEvaluator::evaluate(QStringLiteral("(function(){for(;;){}})()"), ScriptEvaluator::Aggregate());
        QVERIFY(hang.failed);
        QCOMPARE(hang.text, QStringLiteral("Error: the script ran longer than 200 ms and was stopped"));
    }

    void title()
    {
        // The title is the first line that is not blank; 99.90 is the callback's answer for
        // TotalPrice.
        QCOMPARE(text.first(), QStringLiteral("Due %1 / 99.90").arg(QDate::currentDate().toString("dd.MM.yyyy")));
    }

    // Per row: name, product, the name's length, the conditions, the quantity
    // and the failing expression.
    void rows_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("length");
        QTest::addColumn<bool>("big");
        QTest::addColumn<QString>("qty");

        QTest::newRow("Apple") << "Apple" << "3" << "len 5" << false << "2";
        // Product 7 * 2 = 14, and the only row expected to be marked as big.
        QTest::newRow("Pear") << "Pear" << "14" << "len 4" << true << "7";
        QTest::newRow("hostile") << HOSTILE << "1" << "len 38" << false << "1";
        QTest::newRow("<1+1>") << "<1+1>" << "-3" << "len 5" << false << "-1";
    }

    void rows()
    {
        QFETCH(QString, start);
        QFETCH(QString, product);
        QFETCH(QString, length);
        QFETCH(bool, big);
        QFETCH(QString, qty);

        const QString line = lineStartingWith(text, start);
        QVERIFY2(!line.isEmpty(), qPrintable(text.join('\n')));
        // For Pear this gives "Pear 14 len 4 BIG NAMED 7", for Apple "Apple 3 len 5 NAMED 2". Only
        // the beginning is compared, since the error text of the failing expression follows.
        QString expected = start + " " + product + " " + length + (big ? " BIG" : "") + " NAMED " + qty;
        QVERIFY2(line.startsWith(expected), qPrintable(line + " / expected " + expected));
        // A failing expression prints its error in its own place and leaves the rest of the row
        // intact.
        QVERIFY(line.contains(QLatin1String("ReferenceError")));
        QVERIFY(!line.contains(QLatin1String("HANG")));
    }

    void hostileValuesPrintLiterally()
    {
        const QString all = text.join('\n');
        QCOMPARE(all.count(QLatin1String("BIG")), 1);
        QCOMPARE(all.count(QLatin1String("NAMED")), 4);
        QVERIFY(!all.contains(QLatin1String("HANG")));
        QVERIFY(all.contains(HOSTILE));
        QVERIFY(all.contains(QLatin1String("<1+1>")));
        // 2 is what 1+1 would give if it were evaluated. The blank after it keeps a date such as
        // 25.12. from matching.
        QVERIFY(!all.contains(QLatin1String("Due 2 ")));
        // 2 + 7 + 1 - 1 = 9, so the negative quantity is subtracted.
        QCOMPARE(text.last(), QStringLiteral("Total qty: 9"));
    }

    // The negative quantity is drawn in bold red, the rest in black.
    void highlighting()
    {
        const QString fonts = PdfTools::run(QStringLiteral("pdffonts"), {pdf});
        QVERIFY2(fonts.contains(QLatin1String("Bold")), qPrintable(fonts));

        const QImage page(Artifacts::path(QStringLiteral("expressions.png")));
        QVERIFY(!page.isNull());
        QRect red;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                // Takes strong red only. White, black and the pale pixels at the edges of the
                // letters fail at least one of the limits.
                if (c.red() > 180 && c.green() < 90 && c.blue() < 90) {
                    // Uniting one-pixel rectangles grows the smallest rectangle around all red
                    // pixels; it stays null if there are none.
                    red |= QRect(x, y, 1, 1);
                }
            }
        }
        // Only "-1" is red: in the quantity column (570 to 620 units from the
        // left margin), on the fourth row.
        QVERIFY(!red.isNull());
        // The page is taken as 840 template units wide, with 80 for the left margin. On an image
        // 827 pixels wide the column then runs from pixel 639 to 689.
        const double pixelsPerUnit = page.width() / 840.0;
        QVERIFY2(red.left() >= int((80 + 570) * pixelsPerUnit) && red.right() <= int((80 + 620) * pixelsPerUnit),
                 qPrintable(QStringLiteral("%1..%2").arg(red.left()).arg(red.right())));
        const QList<QRectF> minus = PdfTools::wordBoxes(pdf, 1, QStringLiteral("-1"));
        // With a second "-1" on the page it would be unclear which box the red pixels belong to.
        QCOMPARE(minus.size(), 1);
        // Word boxes are in points, and 595 is the width of an A4 page. The two pixels allowed
        // below absorb rounding and smoothed edges.
        const double pixelsPerPoint = page.width() / 595.0;
        QVERIFY(red.top() >= int(minus.first().top() * pixelsPerPoint) - 2);
        QVERIFY(red.bottom() <= int(minus.first().bottom() * pixelsPerPoint) + 2);
    }
};

CORVALO_TEST_MAIN(TestReportExpressions)
#include "tst_report_expressions.moc"
