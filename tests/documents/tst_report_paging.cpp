/*
 * Prints paging.xml with record counts chosen around the page limit and checks where rows and
 * summary land. Each test builds its own engine and owner, sets the owner's answers before
 * renderTemplate runs, then inspects the PDF through PdfTools. The amounts the owner returns feed
 * the Sum, Avg and Count line, so the last line of text shows both where the summary was placed
 * and which values were gathered.
 */
#include "Artifacts.h"
#include "PdfTools.h"
#include "ReportEngine.h"
#include "ReportOwner.h"
#include "TestMain.h"

#include <QDir>
#include <QLatin1Char>
#include <QLatin1String>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace {

const QString PAGING = QStringLiteral(":/test-templates/paging.xml");

// The owner of paging.xml: a title, and record r's amount r + 1 (times `factor`).
void answerPaging(ReportOwner& owner, int factor)
{
    // factor is captured by value because the callback runs during printing, after this function
    // has returned. recNo counts from 0, so record 4 with factor 2 answers "10". The number is
    // returned as text and still enters the aggregates.
    owner.answer = [factor](const QString& name, int recNo, int) -> QVariant {
        if (name == QLatin1String("title")) {
            return QStringLiteral("Paging test");
        }
        if (name == QLatin1String("amount")) {
            return QString::number((recNo + 1) * factor);
        }
        return QVariant();
    };
}

QStringList nonEmptyLines(const QString& text)
{
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty()) {
            lines << line.simplified();
        }
    }
    return lines;
}

}

class TestReportPaging : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
    }

    // A printable height of 948 after a 23-unit title: 37 rows of 25 fit, the
    // 37th ending exactly at 948; the summary (61) needs twice its height.
    void pageBreaks_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("summaryPage");
        QTest::addColumn<QString>("summary");

        // Room is kept for twice the summary's height, 122 units. With 32 rows, 23 + 32 * 25 = 823
        // and 823 + 122 = 945, which fits in 948. With 33 rows, 848 + 122 = 970 is too much and
        // the summary moves to page 2, although its own 61 units would still have fitted.
        QTest::newRow("32") << 32 << 1 << 1 << "Sum: 528 Avg: 16.5 Count: 32";
        QTest::newRow("33") << 33 << 2 << 2 << "Sum: 561 Avg: 17 Count: 33";
        QTest::newRow("37") << 37 << 2 << 2 << "Sum: 703 Avg: 19 Count: 37";
        QTest::newRow("38") << 38 << 2 << 2 << "Sum: 741 Avg: 19.5 Count: 38";
    }

    void pageBreaks()
    {
        QFETCH(int, records);
        QFETCH(int, pages);
        QFETCH(int, summaryPage);
        QFETCH(QString, summary);

        ReportEngine engine(nullptr);
        ReportOwner owner(&engine);
        answerPaging(owner, 1);
        const QString file = QStringLiteral("paging_%1.pdf").arg(records);
        const QString pdf = renderTemplate(&engine, PAGING, {records}, file);
        QVERIFY(!pdf.isEmpty());
        Artifacts::keep(pdf);

        QCOMPARE(PdfTools::pageCount(pdf), pages);
        QVERIFY2(PdfTools::pageSize(pdf).endsWith(QLatin1String("(A4)")), qPrintable(PdfTools::pageSize(pdf)));

        // Each record's amount is asked once per pass; the title only when drawn.
        QCOMPARE(owner.timesAsked("amount"), 2 * records);
        QCOMPARE(owner.timesAsked("title"), 1);

        const QStringList page1 = nonEmptyLines(PdfTools::text(pdf, 1, 1));
        QCOMPARE(page1.first(), QString("Paging test"));
        QVERIFY(page1.contains(QStringLiteral("Row 1 1")));
        // Page 1 takes at most 37 rows, so 38 records leave row 38 as the sole row on page 2.
        const int lastOnPage1 = qMin(records, 37);
        QVERIFY2(page1.contains(QStringLiteral("Row %1 %1").arg(lastOnPage1)), qPrintable(page1.join('\n')));
        // The space after the number ends it, so the search cannot match the beginning of a longer
        // row number.
        QVERIFY(!page1.join('\n').contains(QStringLiteral("Row %1 ").arg(lastOnPage1 + 1)));

        // Every page stands inside the template's margins (20 mm left, 10 mm top), the first one too.
        for (int page = 1; page <= pages; ++page) {
            const QList<QRectF> rows = PdfTools::wordBoxes(pdf, page, QStringLiteral("Row"));
            if (!rows.isEmpty()) {
                // Boxes are compared in PDF points: 20 mm is about 56.7, and the word starts a
                // little inside its box, hence 57.6 with a tolerance of one point.
                QVERIFY2(qAbs(rows.first().left() - 57.6) < 1.0, qPrintable(QString::number(rows.first().left())));
            }
            // The word looked up is the first one printed on that page: the title on page 1, the
            // summary when page 2 has no rows, otherwise a row.
            const QString top = page == 1 ? "Paging" : rows.isEmpty() ? "Sum:" : "Row";
            const QList<QRectF> firstWords = PdfTools::wordBoxes(pdf, page, top);
            QVERIFY(!firstWords.isEmpty());
            // 10 mm is about 28.3 points; the bound of 26 leaves a little slack for the height of
            // the word box.
            QVERIFY2(firstWords.first().top() > 26.0, qPrintable(QString::number(firstWords.first().top())));
        }

        const QStringList summaryLines = nonEmptyLines(PdfTools::text(pdf, summaryPage, summaryPage));
        QCOMPARE(summaryLines.last(), summary);
        if (summaryPage == 2) {
            QVERIFY(!page1.join('\n').contains(QLatin1String("Sum:")));
            const QStringList page2 = summaryLines;
            if (records <= 37) {
                QCOMPARE(page2, QStringList{summary}); // the summary alone
            } else {
                QCOMPARE(page2.first(), QStringLiteral("Row 38 38"));
                QCOMPARE(page2.size(), 2);
            }
        }
    }

    // The same template printed twice in one process: each output sums its own values.
    void aggregatesBelongToOneOutput()
    {
        // The second output has the same 32 records with doubled amounts, so its sum is 1056. Had
        // the values of the first output been carried over, the sum would be 528 + 1056 and the
        // count 64.
        for (int factor : {1, 2}) {
            ReportEngine engine(nullptr);
            ReportOwner owner(&engine);
            answerPaging(owner, factor);
            const QString pdf = renderTemplate(&engine, PAGING, {32}, QStringLiteral("aggregates_%1.pdf").arg(factor));
            QVERIFY(!pdf.isEmpty());
            Artifacts::keep(pdf);
            const QString expected = factor == 1 ? QStringLiteral("Sum: 528 Avg: 16.5 Count: 32")
                                                 : QStringLiteral("Sum: 1056 Avg: 33 Count: 32");
            QCOMPARE(nonEmptyLines(PdfTools::text(pdf)).last(), expected);
        }
    }

    // Unanswered values print empty.
    void unansweredValues()
    {
        ReportEngine engine(nullptr);
        ReportOwner owner(&engine);
        // The row number still prints as 1 although this callback answers "x" to everything but
        // the title, so that number does not come from the owner.
        owner.answer = [](const QString& name, int, int) -> QVariant {
            return name == QLatin1String("title") ? QVariant() : QVariant(QStringLiteral("x"));
        };
        const QString pdf = renderTemplate(&engine, PAGING, {3}, QStringLiteral("no_title.pdf"));
        QVERIFY(!pdf.isEmpty());
        const QStringList lines = nonEmptyLines(PdfTools::text(pdf));
        QCOMPARE(lines.first(), QString("Row 1 x"));
        // Text values are not gathered: the aggregates are 0.
        QCOMPARE(lines.last(), QString("Sum: 0 Avg: 0 Count: 0"));
    }
};

CORVALO_TEST_MAIN(TestReportPaging)
#include "tst_report_paging.moc"
