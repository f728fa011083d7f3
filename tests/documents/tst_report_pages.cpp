/*
 * Prints two reports into one PDF through ReportEngine and reads it back as text, page by page.
 * The owner supplies record values through its answer callback and records what it was asked, so a
 * test can check the printed lines and the questions behind them. With 3 and 1 records the first
 * report fills pages 1 and 2 and the second takes page 3; without counts each report shrinks to
 * one page.
 */
#include "Artifacts.h"
#include "PdfTools.h"
#include "ReportEngine.h"
#include "ReportOwner.h"
#include "TestMain.h"

#include <QDir>
#include <QLatin1Char>
#include <QLatin1String>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace {

// Blank lines are dropped and runs of whitespace become one space, so the comparisons depend on
// the words and their order, not on how the text was spaced in the PDF.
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

}

// Two reports in one output: page numbers run on, and the second report's
// first page has one page header, above its title.
class TestReportPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
    }

    void pageNumbersAcrossReports()
    {
        ReportEngine engine(nullptr);
        ReportOwner owner(&engine);
        // reportPage is the zero-based index of the report, not of the printed page: the third
        // record lands on page 2 and still reads "Item 1.3", while the second report's record
        // reads "Item 2.1".
        owner.answer = [](const QString& name, int recNo, int reportPage) -> QVariant {
            return name == QLatin1String("item") ? QVariant(QStringLiteral("Item %1.%2").arg(reportPage + 1).arg(recNo + 1))
                                                 : QVariant();
        };
        const QString pdf = renderTemplate(&engine, QStringLiteral(":/test-templates/pages.xml"), {3, 1},
                                           QStringLiteral("pages.pdf"));
        QVERIFY(!pdf.isEmpty());
        Artifacts::keep(pdf);
        QCOMPARE(PdfTools::pageCount(pdf), 3);

        const QStringList page1 = lines(PdfTools::text(pdf, 1, 1));
        const QStringList page2 = lines(PdfTools::text(pdf, 2, 2));
        const QStringList page3 = lines(PdfTools::text(pdf, 3, 3));
        QCOMPARE(page1.mid(0, 4), (QStringList{"First report", "Page 1 of 3", "Item 1.1", "Item 1.2"}));
        QCOMPARE(page2.mid(0, 2), (QStringList{"Page 2 of 3", "Item 1.3"}));
        QCOMPARE(page3.mid(0, 3), (QStringList{"Page 3 of 3", "Second report", "Item 2.1"}));
        // The mid() check sees just the top lines; counting over the joined page also catches a
        // second header further down.
        QCOMPARE(page3.join('\n').count(QLatin1String("Page 3 of 3")), 1);
        QCOMPARE(page1.last(), QString("Footer 1"));
        QCOMPARE(page2.last(), QString("Footer 2"));
        QCOMPARE(page3.last(), QString("Footer 3"));
        QCOMPARE(page3.join('\n').count(QLatin1String("Footer")), 1);

        // The owner learns which report a value is for.
        QVERIFY(owner.asked.contains(QStringLiteral("item@0")));
    }

    // Without record counts the record band is never laid out and no record
    // value is asked; the other bands still print.
    void noRecordCounts()
    {
        ReportEngine engine(nullptr);
        ReportOwner owner(&engine);
        const QString pdf = renderTemplate(&engine, QStringLiteral(":/test-templates/pages.xml"), {},
                                           QStringLiteral("no_counts.pdf"));
        QVERIFY(!pdf.isEmpty());
        QCOMPARE(PdfTools::pageCount(pdf), 2);
        QVERIFY(owner.asked.isEmpty());
        QCOMPARE(lines(PdfTools::text(pdf, 2, 2)), (QStringList{"Page 2 of 2", "Second report", "Footer 2"}));
    }
};

CORVALO_TEST_MAIN(TestReportPages)
#include "tst_report_pages.moc"
