/*
 * Runs the generator's operations one by one on SQLite and compares what reaches the viewer with
 * known figures. The data rows name an operation and a key for the period; run() turns the key
 * into queued dialog answers, starts the operation and returns what the viewer showed. The
 * database and the set clock are shared by all rows, and the reports only read the sales. The last
 * test changes a precision setting, which cleanup() puts back.
 */
#include "AppClock.h"
#include "Artifacts.h"
#include "CAppContext.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "ReportAnswers.h"
#include "ReportFixture.h"
#include "ReportGenerator.h"
#include "TestMain.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>

// Every operation of the report generator with today fixed at 2024-03-10:
// its period, its title and the figures it hands to the viewer.
class TestReportPeriods : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    // Shared by all rows; each run() queues its own answers and waits for them before the next one
    // starts.
    ModalAnswerer answerer;

    // Runs one operation and returns what the viewer showed. A range that matches no key, such as
    // the empty one, queues no period answer, which suits operations that work out their own
    // dates.
    ShownReport run(const QString& operation, const QString& range)
    {
        ShownReport shown;
        if (range == "2024-03-05") {
            ReportAnswers::answerPeriod(answerer, QDate(2024, 3, 5), QTime(0, 0), QDate(2024, 3, 5),
                                        QTime(23, 59, 59));
        } else if (range == "rounding") {
            // A day apart from the other rows' periods, used by precisions() for an amount that
            // needs rounding.
            ReportAnswers::answerPeriod(answerer, QDate(2024, 1, 20), QTime(0, 0), QDate(2024, 1, 20),
                                        QTime(23, 59, 59));
        } else if (range == "empty") {
            // A day without sales, for the report that has to show zeros.
            ReportAnswers::answerPeriod(answerer, QDate(2024, 1, 1), QTime(0, 0), QDate(2024, 1, 1),
                                        QTime(23, 59, 59));
        } else if (range == "cancelled") {
            // The editors keep their start: today, 00:00:00 to 23:59:59.
            ReportAnswers::answerPeriod(answerer, QDate(2024, 3, 10), QTime(0, 0), QDate(2024, 3, 10),
                                        QTime(23, 59, 59), false);
        }
        // Queued after the period answer because the viewer opens after the period dialog.
        ReportAnswers::captureViewer(answerer, &shown);
        ReportGenerator generator(&mainWindow);
        // These two names carry an argument and are called directly; the other names go through
        // runOperation as they are.
        if (operation == "financialReportForPeriod(false)") {
            generator.financialReportForPeriod(false);
        } else if (operation == "financialReportForPeriod(true)") {
            generator.financialReportForPeriod(true);
        } else {
            generator.runOperation(operation);
        }
        // Has to come before the return: the capture holds a pointer to the local shown.
        answerer.waitUntilDone();
        return shown;
    }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        QVERIFY(ReportFixture::setUp(false, QStringLiteral("report_periods"), &mainWindow));
        QVERIFY(ReportFixture::addGeneratorData());
        // Set after the data is in place. The ranges count back from this day, so the expected
        // dates below depend on it.
        AppClock::setFixed(QDateTime(QDate(2024, 3, 10), QTime(15, 30)));
    }

    void cleanup()
    {
        // precisions() sets this to 0. Putting it back here and not in the test means that it also
        // happens when a check there fails and returns early.
        PosFixture::setSetting("final_amount_precision", 2);
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }

    // Runs once at the end; the transcript covers the dialogs of all rows, and the null QDateTime
    // replaces the set time.
    void cleanupTestCase()
    {
        answerer.writeTranscript();
        AppClock::setFixed(QDateTime());
        ReportFixture::tearDown();
    }

    // One row for each operation and period. The figures are compared as shown, with separators
    // and decimals, in the order operations() reads the labels.
    void operations_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("period");
        // Total sales, total returns and items sold, or the expense total.
        QTest::addColumn<QStringList>("figures");
        // For reports without checked totals; operations() then collects nothing, and the two
        // empty lists match.
        const QStringList none;
        QTest::newRow("financialReportToday")
            << "financialReportToday" << "" << "FINANCIAL REPORT (CURRENT DAY)"
            << "2024-03-10 00:00:00 to 2024-03-10 23:59:59" << QStringList{"10,000.00", "-1,000.00", "1"};
        // "Last day" is the whole of yesterday, up to 23:59:59, and takes in nothing of today.
        QTest::newRow("financialReportLastDay")
            << "financialReportLastDay" << "" << "FINANCIAL REPORT (LAST DAY)"
            << "2024-03-09 00:00:00 to 2024-03-09 23:59:59" << QStringList{"1,000.00", "-100.00", "1"};
        // Eight calendar days; today's sale of 00:00:00 is not in them.
        QTest::newRow("financialReportLast7Days")
            << "financialReportLast7Days" << "" << "FINANCIAL REPORT (LAST 7 DAYS)"
            << "2024-03-02 00:00:00 to 2024-03-09 23:59:59" << QStringList{"1,218.00", "-130.00", "14"};
        // 31 days: the sale of 2024-02-08 00:00:00 counts, the one a second earlier does not.
        QTest::newRow("financialReportLast30Days")
            << "financialReportLast30Days" << "" << "FINANCIAL REPORT (LAST 30 DAYS)"
            << "2024-02-08 00:00:00 to 2024-03-09 23:59:59" << QStringList{"1,228.00", "-131.00", "15"};
        // The five-day-old sales: 100.00 sold and 20.00 returned on 2024-03-05, both also part of
        // the last-7-days totals above.
        QTest::newRow("financialReportForPeriod(false)")
            << "financialReportForPeriod(false)" << "2024-03-05" << "FINANCIAL REPORT"
            << "2024-03-05 00:00:00 to 2024-03-05 23:59:59" << QStringList{"100.00", "-20.00", "10"};
        // The same day as the row before, so the same figures: the labels are filled in even
        // though this form hides its summary.
        QTest::newRow("financialReportForPeriod(true)")
            << "financialReportForPeriod(true)" << "2024-03-05" << "PRODUCT SALES & RETURNS REPORT"
            << "2024-03-05 00:00:00 to 2024-03-05 23:59:59" << QStringList{"100.00", "-20.00", "10"};
        // An empty period gives formatted zeros, not empty labels.
        QTest::newRow("no sales") << "financialReportForPeriod(false)" << "empty" << "FINANCIAL REPORT"
                                  << "2024-01-01 00:00:00 to 2024-01-01 23:59:59"
                                  << QStringList{"0.00", "0.00", "0"};
        QTest::newRow("expenseReportToday") << "expenseReportToday" << "" << "EXPENSE REPORT (CURRENT DAY)"
                                            << "2024-03-10 00:00:00 to 2024-03-10 23:59:59" << QStringList{"0.00"};
        QTest::newRow("expenseReportLastDay") << "expenseReportLastDay" << "" << "EXPENSE REPORT (LAST DAY)"
                                              << "2024-03-09 00:00:00 to 2024-03-09 23:59:59" << QStringList{"0.00"};
        // 85.50 of this falls on 2024-03-05, as the period row below shows, which leaves 5.00 for
        // the other days.
        QTest::newRow("expenseReportLast7Days")
            << "expenseReportLast7Days" << "" << "EXPENSE REPORT (LAST 7 DAYS)"
            << "2024-03-02 00:00:00 to 2024-03-09 23:59:59" << QStringList{"90.50"};
        // The same total as for the last 7 days, so the earlier part of the period adds nothing.
        QTest::newRow("expenseReportLast30Days")
            << "expenseReportLast30Days" << "" << "EXPENSE REPORT (LAST 30 DAYS)"
            << "2024-02-08 00:00:00 to 2024-03-09 23:59:59" << QStringList{"90.50"};
        QTest::newRow("expenseReportForPeriod") << "expenseReportForPeriod" << "2024-03-05" << "EXPENSE REPORT"
                                                << "2024-03-05 00:00:00 to 2024-03-05 23:59:59"
                                                << QStringList{"85.50"};
        QTest::newRow("timeLogReport") << "timeLogReport" << "2024-03-05" << "TIME LOG REPORT"
                                       << "2024-03-05 00:00:00 to 2024-03-05 23:59:59" << none;
        // Cancelled: the log still runs for what the editors hold.
        QTest::newRow("timeLogReport cancelled") << "timeLogReport" << "cancelled" << "TIME LOG REPORT"
                                                 << "2024-03-10 00:00:00 to 2024-03-10 23:59:59" << none;
        QTest::newRow("workHoursReport") << "workHoursReport" << "2024-03-05" << "WORK HOURS REPORT"
                                         << "2024-03-05 00:00:00 to 2024-03-05 23:59:59" << none;
        // Takes no period; the empty column turns off the period check in operations().
        QTest::newRow("stockValueReport") << "stockValueReport" << "" << "Stock Count and Value Report" << "" << none;
    }

    void operations()
    {
        QFETCH(QString, operation);
        QFETCH(QString, range);
        QFETCH(QString, title);
        QFETCH(QString, period);
        QFETCH(QStringList, figures);
        const ShownReport shown = run(operation, range);
        QVERIFY(shown.seen);
        // The kind of report is read from the start of the operation's name, which decides the
        // labels to collect.
        const bool financial = operation.startsWith("financial");
        const bool expenses = operation.startsWith("expense");
        QStringList seen;
        if (financial) {
            // The same order as in the figures column: sales, returns, items sold.
            seen = QStringList{shown.labels.value("labelTotalSales"), shown.labels.value("labelTotalReturns"),
                               shown.labels.value("labelItemsSold")};
        } else if (expenses) {
            seen = QStringList{shown.labels.value("lineTotalExpensesSummary")};
        }
        // Only for the log line; a row without an expected period is logged as "no period".
        const QString shownPeriod = period.isEmpty() ? QStringLiteral("no period") : shown.period;
        qInfo().noquote() << QStringLiteral("%1: %2 | %3 | %4")
                                 .arg(QString::fromLatin1(QTest::currentDataTag()), shownPeriod, shown.title,
                                      seen.join(QStringLiteral(" ")));
        QCOMPARE(shown.title, title);
        if (!period.isEmpty()) {
            QCOMPARE(shown.period, period);
        }
        QCOMPARE(seen, figures);
        // The visibility rules: the product form shows the period and no summary, the ready-made
        // ranges show the summary and no period. For financialReportForPeriod(false) neither is
        // checked here.
        if (operation == "financialReportForPeriod(true)") {
            QVERIFY(!shown.summaryVisible);
            QVERIFY(shown.periodLabelsVisible);
        } else if (financial && range.isEmpty()) {
            QVERIFY(shown.summaryVisible);
            QVERIFY(!shown.periodLabelsVisible);
        }
    }

    // The total with the final-amount precision, the other money with the line precision.
    void precisions()
    {
        // Only the total follows this setting: it is shown as "1,235" without decimals, while
        // discount and purchase cost keep their two, "1.50" and "600.00".
        PosFixture::setSetting("final_amount_precision", 0);
        const ShownReport shown = run("financialReportForPeriod(false)", "rounding");
        QVERIFY(shown.seen);
        qInfo().noquote() << "final_amount_precision 0: total" << shown.labels.value("labelTotalSales")
                          << "discount" << shown.labels.value("labelDiscount");
        QCOMPARE(shown.labels.value("labelTotalSales"), QStringLiteral("1,235"));
        QCOMPARE(shown.labels.value("labelDiscount"), QStringLiteral("1.50"));
        QCOMPARE(shown.labels.value("labelPurchaseCost"), QStringLiteral("600.00"));
    }
};

CORVALO_TEST_MAIN(TestReportPeriods)
#include "tst_report_periods.moc"
