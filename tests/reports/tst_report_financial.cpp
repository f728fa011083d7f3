/*
 * Drives the report generator and the dashboard entry as a user would, then checks what the viewer
 * displayed. The databases, the test clock and the dialog entries are set up once, and the test
 * functions share them along with one modal answerer. A report test first queues its answers, with
 * the viewer capture last, then starts the report, waits until the answerer is done and compares
 * the captured title, labels and rows. The plan test opens no dialog and asks SQLite how it would
 * run the sums statement. The test that makes the sales unreadable restores them before it
 * compares anything.
 */
#include "AppClock.h"
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "DialogRegistry.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "ReportAnswers.h"
#include "ReportFixture.h"
#include "ReportGenerator.h"
#include "ReportStatements.h"
#include "ReportViewer.h"
#include "ReportsEntries.h"
#include "TestMain.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QMap>
#include <QMessageBox>
#include <QObject>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

// The financial reports end to end, on SQLite and (the _mysql run) on
// MariaDB with the same figures: the day's summary, the sums statement's
// plan, the product sales and returns report and a sales file that cannot be read.
class TestReportFinancial : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    // Shared by the test functions, so its records pile up from one to the next; a test that
    // counts records has to clear it first.
    ModalAnswerer answerer;
    // Set once in initTestCase. It selects the database for the fixture, the prefix of the logged
    // figures and whether sumsPlan is skipped.
    bool server = false;

private slots:
    void initTestCase()
    {
        // Emptied before anything is written, so what lies there afterwards comes from this run.
        QDir(Artifacts::artifactsDir()).removeRecursively();
        server = MysqlTestServer::selected();
        if (server) {
            CORVALO_REQUIRE_MYSQL();
        }
        QVERIFY(ReportFixture::setUp(server, QStringLiteral("report_financial"), &mainWindow));
        QVERIFY(ReportFixture::addGeneratorData());
        // "Today" becomes 2024-03-10 for the generator, which makes the current-day figures
        // repeatable whatever the real date is.
        AppClock::setFixed(QDateTime(QDate(2024, 3, 10), QTime(15, 30)));
        // financialDay starts its report by name through DialogRegistry, so the entries have to be
        // registered before it runs.
        registerReportsEntries();
    }

    // Qt Test calls this after each test function, so a failure the answerer collected counts
    // against the function that caused it, with the messages joined into one text.
    void cleanup() { QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; "))); }

    // Runs once after the last test. The null QDateTime replaces the set time, so 2024-03-10 does
    // not outlive this class.
    void cleanupTestCase()
    {
        answerer.writeTranscript();
        AppClock::setFixed(QDateTime());
        ReportFixture::tearDown();
    }

    // The home dashboard's entry runs the day's report over the main window.
    void financialDay()
    {
        ShownReport shown;
        // Queued before the report starts. The answerer gets a pointer to shown, so shown has to
        // stay alive until waitUntilDone returns.
        ReportAnswers::captureViewer(answerer, &shown, QStringLiteral("financial_day"));
        // run() returns 1 here because the operation is known; the same entry with an unknown
        // operation gives 0 at the end of this test.
        QCOMPARE(DialogRegistry::instance().run(QStringLiteral("financial_report"), &mainWindow,
                                                QStringLiteral("financialReportToday")),
                 1);
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(shown.seen);
        QCOMPARE(shown.title, QStringLiteral("FINANCIAL REPORT (CURRENT DAY)"));
        QStringList figures;
        for (const QString& name : ReportAnswers::summaryLabels()) {
            // The two period labels are left out of the comparison; this report keeps them hidden,
            // which is checked separately below.
            if (!name.startsWith("labelStarDate") && !name.startsWith("labelEndDate")) {
                figures << name + "=" + shown.labels.value(name);
            }
        }
        qInfo().noquote() << (server ? "mysql:" : "sqlite:") << figures.join(' ');
        // The order is that of summaryLabels(), as whole lists are compared. Returns are shown as
        // negative amounts, so net sales are a plain sum: 10,000.00 + (-1,000.00) = 9,000.00.
        const QStringList expected{"labelTotalSales=10,000.00",     "labelDiscount=1.50",
                                   "labelPurchaseCost=5,000.00",    "labelEditSalesTax=0.00",
                                   "labelItemsSold=1",              "labelTotalReturns=-1,000.00",
                                   "labelPurchaseCost_return=-500.00", "labelDiscount_return=1.50",
                                   "labelItemsReturned=-1",         "labelNetSales=9,000.00",
                                   "label_total_recieved_amount=10,000.00", "labelEditAdjustments=0.00"};
        QCOMPARE(figures, expected);
        QVERIFY(shown.summaryVisible);
        QVERIFY(!shown.periodLabelsVisible);
        // An unknown operation runs nothing.
        QCOMPARE(DialogRegistry::instance().run(QStringLiteral("financial_report"), &mainWindow,
                                                QStringLiteral("noSuchReport")),
                 0);
    }

    // The sums find the period's sales through the time index and their lines through the sale index.
    void sumsPlan()
    {
        if (server) {
            QSKIP("The plan is SQLite's");
        }
        QSqlQuery plan(*CDBManager::instance()->salesDatabase());
        // With this prefix SQLite returns the steps it would take as rows and does not run the
        // statement itself. The two bound times are those of the last-7-days period.
        QVERIFY(plan.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + ReportStatements::salesSums()));
        plan.bindValue(QStringLiteral(":start"), QStringLiteral("2024-03-02 00:00:00"));
        plan.bindValue(QStringLiteral(":end"), QStringLiteral("2024-03-09 23:59:59"));
        QVERIFY2(plan.exec(), qPrintable(plan.lastError().text()));
        QStringList details;
        while (plan.next()) {
            // Column 3 of a plan row holds the readable text of the step, after its id, its parent
            // and an unused column.
            details << plan.value(3).toString();
        }
        qInfo().noquote() << "sums plan:" << details.join(" | ");
        // An empty plan would pass the loop below without a single check.
        QVERIFY(!details.isEmpty());
        for (const QString& detail : details) {
            // SCAN means reading a whole table, SEARCH means going through an index or key. The \b
            // ends the name, so "SCAN si" fails while a scan of a longer name starting with "si"
            // does not match.
            QVERIFY2(!detail.contains(QRegularExpression(QStringLiteral("^SCAN (si|tbl_22)\\b"))),
                     qPrintable(detail));
        }
    }

    // No summary box, but the grouped table and both period labels.
    void productSalesAndReturns()
    {
        ShownReport shown;
        // The answers are queued in the order the dialogs appear: the period first, then the
        // viewer.
        ReportAnswers::answerPeriod(answerer, QDate(2024, 3, 2), QTime(0, 0), QDate(2024, 3, 9), QTime(23, 59, 59));
        ReportAnswers::captureViewer(answerer, &shown, QStringLiteral("product_sales_returns"));
        ReportGenerator generator(&mainWindow);
        // The argument true picks the product sales and returns form, which has its own title and
        // no summary box.
        generator.financialReportForPeriod(true);
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(shown.title, QStringLiteral("PRODUCT SALES & RETURNS REPORT"));
        QVERIFY(!shown.summaryVisible);
        QVERIFY(shown.periodLabelsVisible);
        QCOMPARE(shown.labels.value("labelStarDate"), QStringLiteral("START DATE : 2024-03-02 00:00:00"));
        QCOMPARE(shown.labels.value("labelEndDate"), QStringLiteral("END DATE : 2024-03-09 23:59:59"));
        // Sales by day and category, largest first.
        QCOMPARE(shown.reportType, 6);
        QCOMPARE(shown.rows.size(), 6);
        // Only the first three cells are compared: day, category and amount, the amount already
        // formatted with a thousands separator.
        QCOMPARE(shown.rows.at(0).mid(0, 3), (QStringList{"2024-03-09", "General", "1,000.00"}));
    }

    // Sums that could not be read: one "Report" warning before the viewer, and
    // no figure shown as a number that was not read (nor one made from it).
    void unreadableSales()
    {
        QVERIFY(ReportFixture::breakSales());
        // Drops the records of earlier tests, because the dialogs are counted below and have to be
        // exactly two.
        answerer.clear();
        // The warning comes before the viewer, so its answer is queued ahead of the capture.
        answerer.answerMessageBox(QMessageBox::Ok);
        ShownReport shown;
        QMap<QString, QString> derived;
        ReportAnswers::captureViewer(answerer, &shown, QStringLiteral("financial_unreadable"),
                                     [&derived](ReportViewer* viewer) {
                                         // These two labels are not among summaryLabels(), so they
                                         // are read here, while the viewer still exists. The map
                                         // is captured by reference and has to outlive the wait.
                                         for (const char* name : {"label_total_pending_amount", "label_gross_profit"}) {
                                             derived.insert(QLatin1String(name),
                                                            ReportFixture::labelText(viewer, QLatin1String(name)));
                                         }
                                     });
        ReportGenerator generator(&mainWindow);
        generator.financialReportToday();
        QVERIFY(answerer.waitUntilDone());
        // Restored before the comparisons: a failing QCOMPARE returns from the function at once
        // and would otherwise leave the sales broken.
        QVERIFY(ReportFixture::restoreSales());
        answerer.writeTranscript(QStringLiteral("messages.txt"));
        QStringList seen;
        // Each record becomes "class:title" in order of appearance, so the list proves both that
        // there was just one warning and that it came first.
        for (const ModalRecord& record : answerer.records()) {
            seen << record.className + ":" + record.title;
        }
        qInfo().noquote() << seen.join(" -> ");
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen.at(0), QStringLiteral("QMessageBox:Report"));
        QVERIFY(seen.at(1).startsWith("ReportViewer:"));
        QVERIFY(shown.seen);
        const QString notAvailable = QStringLiteral("NOT AVAILABLE");
        // A figure such as 0.00 would look like a real result, so each of these has to show the
        // text instead of a number.
        for (const char* name : {"labelTotalSales", "labelDiscount", "labelPurchaseCost", "labelEditSalesTax",
                                 "labelItemsSold", "labelTotalReturns", "labelPurchaseCost_return",
                                 "labelDiscount_return", "labelItemsReturned", "labelNetSales"}) {
            QCOMPARE(shown.labels.value(QLatin1String(name)), notAvailable);
        }
        QCOMPARE(derived.value("label_total_pending_amount"), notAvailable);
        QCOMPARE(derived.value("label_gross_profit"), notAvailable);
        // The sales rows themselves could be read: their figures are shown.
        QVERIFY(shown.labels.value("label_total_recieved_amount") != notAvailable);
        QVERIFY(shown.labels.value("labelEditAdjustments") != notAvailable);
    }
};

// The class is declared in a .cpp file with Q_OBJECT, so the generated .moc has to be included
// here, after the class, for its slots to be found.
CORVALO_TEST_MAIN(TestReportFinancial)
#include "tst_report_financial.moc"
