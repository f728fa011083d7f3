/*
 * Runs the inventory report SQL directly and then drives the chooser page and the viewer it opens,
 * comparing both with one set of known rows. The direct tests prepare and bind a statement
 * themselves and reduce the result to sorted "code=quantity" texts. The page tests queue answers
 * for the coming dialogs, click a view button, and compare what was captured from the viewer while
 * it was open. The tests share one main window, one answerer, the fixture's database and a clock
 * fixed at 2024-01-15 09:00, from which the expected dates follow. Answers must be queued before
 * the click, in the order the dialogs appear.
 */
#include "AppClock.h"
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "RecordingMainWindow.h"
#include "MessageSettings.h"
#include "PosFixture.h"
#include "ReportAnswers.h"
#include "ReportFixture.h"
#include "ReportStatements.h"
#include "ReportViewer.h"
#include "ReportsManagement.h"
#include "TestMain.h"
#include "ui_ReportViewer.h"
#include "ui_ReportsManagement.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QGroupBox>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTime>
#include <QVariant>

// The report chooser: its inventory statements run bare on SQLite and (the
// _mysql run) on MariaDB with the same rows, and the page driving the viewer.
class TestReportChooser : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    // Shared by the page tests; cleanup() checks its failures after each test, so a dialog problem
    // is reported against the test that caused it.
    ModalAnswerer answerer;
    // Chosen in initTestCase() and fixed for the run: true adds the MariaDB requirement and the
    // stricter grouping mode, and labels the logged rows "mysql".
    bool server = false;

    // "code=quantity" per row: product code and summed whole units, or a stock row's code.
    static QStringList listed(const ReportStatement& statement, bool products)
    {
        // A failed prepare or exec comes back as a one-element list holding the error text, so the
        // caller needs no second error path. Such a list lacks the expected rows, and in the "*"
        // cases it is not empty, so both kinds of check fail on it.
        QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
        if (!query.prepare(statement.sql)) {
            return {"prepare failed: " + query.lastError().text()};
        }
        // The bindings are keyed by placeholder, so they can be bound in whatever order the
        // container yields them.
        for (auto it = statement.bindings.cbegin(); it != statement.bindings.cend(); ++it) {
            query.bindValue(it.key(), it.value());
        }
        if (!query.exec()) {
            return {"failed: " + query.lastError().text()};
        }
        QStringList rows;
        while (query.next()) {
            // Products take the code from column 1 and the quantity from column 3; stock rows take
            // their code from column 0. Converting the sum to an integer gives the same text, such
            // as "P-LOW=5", whichever numeric type the driver returns.
            rows << (products ? query.value(1).toString() + "=" + QString::number(query.value(3).toLongLong())
                              : query.value(0).toString());
        }
        // Sorting removes the statement's own order, so neither the checks nor the logged line
        // depend on how the database returns the rows.
        rows.sort();
        return rows;
    }

    static int rowOf(const ShownReport& shown, int column, const QString& value)
    {
        // Gives the first matching row, or -1, which callers must test before using it with at().
        // A row with too few columns yields an empty string from value() and simply does not
        // match.
        for (int row = 0; row < shown.rows.size(); ++row) {
            if (shown.rows.at(row).value(column) == value) {
                return row;
            }
        }
        return -1;
    }

private slots:
    void initTestCase()
    {
        // Files of an earlier run go first, before the fixture and the tests write new ones.
        QDir(Artifacts::artifactsDir()).removeRecursively();
        server = MysqlTestServer::selected();
        if (server) {
            CORVALO_REQUIRE_MYSQL();
        }
        // The order matters: the databases must be open before the generator rows can be added to
        // them.
        QVERIFY(ReportFixture::setUp(server, QStringLiteral("report_chooser"), &mainWindow));
        QVERIFY(ReportFixture::addGeneratorData());
        if (server) {
            // As a MySQL server in its default mode: every selected column grouped or aggregated.
            QSqlQuery strict(*CDBManager::instance()->inventoryDatabase());
            // Appending to @@sql_mode keeps the modes already in force. The setting lasts for this
            // session, so it must be made on the same inventory connection that listed() uses
            // later.
            QVERIFY2(strict.exec(QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',ONLY_FULL_GROUP_BY')")),
                     qPrintable(strict.lastError().text()));
        }
        // Everything relative to today depends on this moment: 30 days ahead is 2024-02-14, and
        // the last day is 2024-01-14. Changing it means changing the expected codes and periods
        // below.
        AppClock::setFixed(QDateTime(QDate(2024, 1, 15), QTime(9, 0)));
    }

    // QtTest calls this after each test function and each data row, so a dialog that went wrong
    // fails that row even when its own checks passed.
    void cleanup() { QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; "))); }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        // An invalid date-time replaces the fixed one before the fixture is taken down.
        AppClock::setFixed(QDateTime());
        ReportFixture::tearDown();
    }

    void statements_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // Only the rows below N are summed; items per unit 0 count as 1, sub-items become whole units.
        QTest::newRow("low 10") << "low" << "10" << QStringList{"P-LOW=5", "P-ZERO=9", "P-DOZEN=3", "P-OUT=3"}
                                << QStringList{"P-SERVICE", "P-EXPIRY", "P-DRINK"};
        // The limit itself is excluded: P-LOW has stock rows of 5 and 100, so it counts 5 below 10
        // but has nothing below 5 and drops out here.
        QTest::newRow("low 5") << "low" << "5" << QStringList{"P-ONE=4", "P-DOZEN=3", "P-TWO=2"}
                               << QStringList{"P-LOW", "P-DRINK"};
        // A lone "*" among the absent codes means that no row at all may come back; a text that is
        // not a number, or an empty one, gives an empty list.
        QTest::newRow("low abc") << "low" << "abc" << QStringList{} << QStringList{"*"};
        QTest::newRow("low empty") << "low" << "" << QStringList{} << QStringList{"*"};
        // Out of stock means a total of 0, so P-LOW and P-ONE, which have units left, must be
        // missing.
        QTest::newRow("out of stock") << "out" << "" << QStringList{"P-OUT=0"}
                                      << QStringList{"P-SERVICE", "P-LOW", "P-ONE"};
        // Before 2024-02-14: expired rows too, not the limit's own day, not rows without a date.
        QTest::newRow("expiring 30 days") << "expiring" << "30" << QStringList{"EXP-0213", "EXP-1999"}
                                          << QStringList{"EXP-0214", "EXP-NONE", "LOW-A"};
    }

    void statements()
    {
        QFETCH(QString, kind);
        QFETCH(QString, argument);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        // The statement builders take the database type, so the same data rows check the SQL meant
        // for whichever database this run opened.
        const int type = CAppContext::instance()->databaseType;
        QStringList rows;
        if (kind == "low") {
            rows = listed(ReportStatements::lowStock(type, argument), true);
        } else if (kind == "out") {
            rows = listed(ReportStatements::outOfStock(type), true);
        } else {
            // The limit is worked out here and not in the SQL: 2024-01-15 plus 30 days is
            // 2024-02-14, and the rows dated before that day are expected.
            rows = listed(ReportStatements::expiring(type, AppClock::currentDate().addDays(argument.toInt())), false);
        }
        // Logged before the checks, so the complete result can still be read when one of them
        // fails, and the two database runs can be compared.
        qInfo().noquote() << (server ? "mysql" : "sqlite") << QTest::currentDataTag() << ":" << rows.join(' ');
        for (const QString& row : present) {
            QVERIFY2(rows.contains(row), qPrintable(row));
        }
        for (const QString& code : absent) {
            if (code == "*") {
                QVERIFY2(rows.isEmpty(), qPrintable(rows.join(' ')));
                continue;
            }
            for (const QString& row : rows) {
                // The first test catches stock rows, which are a bare code, and the second catches
                // product rows. The "=" ends the code, so a longer code that merely begins with it
                // is not mistaken for it.
                QVERIFY2(row != code && !row.startsWith(code + "="), qPrintable(row));
            }
        }
    }

    // The page as the user sees it: defaults, hidden groups, the alignment after a resize.
    void page()
    {
        ReportsManagement page(nullptr);
        page.resize(1100, 700);
        page.show();
        // The visibility and width checks below need a window that is really on screen:
        // isVisible() is false for a child whose window has not been shown.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(page.windowTitle(), QStringLiteral("ScrollArea"));
        QVERIFY(page.ui->radioSixMonths->isChecked());
        QVERIFY(page.ui->radioLastSevenDays->isChecked());
        QVERIFY(page.ui->radioProductSaleAndReturn->isChecked());
        QVERIFY(!page.ui->groupExpenseReports->isVisible());
        QVERIFY(!page.ui->radioTimeLogReport->isVisible());
        QVERIFY(!page.ui->radioWorkHoursReport->isVisible());
        QCOMPARE(page.ui->groupBox_sales_time_reports->title(), QStringLiteral("Sales Reports"));
        // QTRY_COMPARE keeps processing events until the widths agree or it times out, because the
        // alignment may come after the window is first exposed.
        QTRY_COMPARE(page.ui->radioFinancialReportForCurrentDay->minimumWidth(), page.ui->radioSixMonths->width());
        QCOMPARE(page.ui->label_dummy->minimumWidth(), page.ui->radioDateRange->width() + 50);
        Artifacts::saveScreenshot(&page, QStringLiteral("chooser"));
    }

    // Low stock through the page: N = 10 with the product's stock rows, then a text that is not a number.
    void lowStock()
    {
        ReportsManagement page(&mainWindow);
        page.show();
        page.ui->radioLowStock->setChecked(true);
        ShownReport shown;
        QList<QStringList> details;
        // Queued in the order the dialogs open: first the question for N, then the viewer. Both
        // are answered inside the click() below.
        ReportAnswers::answerValue(answerer, QStringLiteral("10"));
        // The callback works on the live viewer: making the P-LOW row current fills the stock
        // table, and its rows are copied to `details` for use after the viewer has gone.
        ReportAnswers::captureViewer(answerer, &shown, QStringLiteral("low_stock_10"), [&details](ReportViewer* viewer) {
            QAbstractItemModel* model = viewer->ui->tableViewItems->model();
            for (int row = 0; row < model->rowCount(); ++row) {
                if (model->index(row, 1).data().toString() == "P-LOW") {
                    viewer->ui->tableViewItems->setCurrentIndex(model->index(row, 1));
                }
            }
            details = ReportFixture::rows(viewer->ui->tableViewInventory);
        });
        page.ui->buttonInventoryView->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(shown.title, QStringLiteral("TOTAL STOCK LEVEL LESS THAN (10)"));
        // The two results differ on purpose: the total is 5, as only the stock row below 10 is
        // summed, while the details list both LOW-A and LOW-B.
        const int low = rowOf(shown, 1, "P-LOW");
        QVERIFY(low >= 0);
        QCOMPARE(shown.rows.at(low).at(3), QStringLiteral("5"));
        const int zero = rowOf(shown, 1, "P-ZERO");
        QVERIFY(zero >= 0);
        QCOMPARE(shown.rows.at(zero).at(3), QStringLiteral("9"));
        // The selected product's two stock rows with their vendor.
        QCOMPARE(details.size(), 2);
        QStringList codes;
        for (const QStringList& row : details) {
            QVERIFY2(row.contains("Acme Supplies"), qPrintable(row.join('|')));
            codes << row.at(3);
        }
        // The order of the stock rows is not part of the check.
        codes.sort();
        QCOMPARE(codes, (QStringList{"LOW-A", "LOW-B"}));

        // The same page is used again, which also shows that a second report can be opened from it
        // with the radio button unchanged.
        ShownReport notANumber;
        ReportAnswers::answerValue(answerer, QStringLiteral("abc"));
        ReportAnswers::captureViewer(answerer, &notANumber);
        page.ui->buttonInventoryView->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(notANumber.title, QStringLiteral("TOTAL STOCK LEVEL LESS THAN (abc)"));
        QVERIFY(notANumber.rows.isEmpty());
    }

    void otherInventoryReports_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("firstColumnValues");
        // A value of "-" marks a report that asks nothing, so no answer is queued for it. The
        // expected list holds the sorted key column.
        QTest::newRow("out of stock") << "radioOutofStock" << "" << "OUT OF STOCK PRODUCT ITEMS"
                                      << QStringList{"P-OUT"};
        // radioSixMonths is the choice that asks for a number of days; the fixed six-month report
        // is radioStockExpiringInNextSixMonths.
        QTest::newRow("expiring in 30 days") << "radioSixMonths" << "30" << "EXPIRING ITEMS IN (30) DAYS"
                                             << QStringList{"EXP-0213", "EXP-1999"};
        // Not a number: 0 days, the limit is today.
        QTest::newRow("expiring in abc days") << "radioSixMonths" << "abc" << "EXPIRING ITEMS IN (abc) DAYS"
                                              << QStringList{"EXP-1999"};
        // Six months reach past the 30-day limit, so EXP-0214 joins the list, while EXP-NONE,
        // which has no date, stays out.
        QTest::newRow("expiring in six months") << "radioStockExpiringInNextSixMonths" << "-"
                                                << "EXPIRING ITEMS IN SIX MONTHS"
                                                << QStringList{"EXP-0213", "EXP-0214", "EXP-1999"};
        // The empty list is not compared for this report; the test checks its report type and that
        // it has rows.
        QTest::newRow("stock count and value") << "radioStockCountAndValue" << "-" << "Stock Count and Value Report"
                                               << QStringList{};
    }

    void otherInventoryReports()
    {
        QFETCH(QString, radio);
        QFETCH(QString, value);
        QFETCH(QString, title);
        QFETCH(QStringList, firstColumnValues);
        ReportsManagement page(&mainWindow);
        page.show();
        // The name in the data row must equal the button's object name, because the result of
        // findChild() is used without a check.
        page.findChild<QRadioButton*>(radio)->setChecked(true);
        if (value != "-" && radio != "radioOutofStock") {
            ReportAnswers::answerValue(answerer, value);
        }
        ShownReport shown;
        // The data tag names the capture, with spaces replaced: "out of stock" becomes
        // "out_of_stock".
        ReportAnswers::captureViewer(answerer, &shown,
                                     QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
        page.ui->buttonInventoryView->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(shown.title, title);
        // The out-of-stock list has one row per product with the code in column 1; the other lists
        // have the stock code in column 0.
        const int keyColumn = radio == "radioOutofStock" ? 1 : 0;
        QStringList keys;
        for (const QStringList& row : shown.rows) {
            keys << row.value(keyColumn);
        }
        keys.sort();
        if (radio == "radioOutofStock") {
            QCOMPARE(keys, firstColumnValues);
            QCOMPARE(shown.rows.at(0).at(3), QStringLiteral("0"));
        } else if (radio == "radioStockCountAndValue") {
            QCOMPARE(shown.reportType, 2);
            QVERIFY(!shown.rows.isEmpty());
        } else {
            QCOMPARE(keys, firstColumnValues);
        }
    }

    // The sales and financial groups: the rounding tip first (financial only), then the chosen report.
    void salesAndFinancialReports_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("period");
        // With today at 2024-01-15 the longer periods end on 2024-01-14 at 23:59:59. Their start
        // dates lie 7 and 30 days before that date: 2024-01-07 and 2023-12-15.
        QTest::newRow("current day") << "radioFinancialReportForCurrentDay" << "buttonSaleView"
                                     << "FINANCIAL REPORT (CURRENT DAY)" << "2024-01-15 00:00:00 to 2024-01-15 23:59:59";
        QTest::newRow("last day") << "radioFinancialReportForLastDay" << "buttonSaleView"
                                  << "FINANCIAL REPORT (LAST DAY)" << "2024-01-14 00:00:00 to 2024-01-14 23:59:59";
        QTest::newRow("last 7 days") << "radioLastSevenDays" << "buttonSaleView" << "FINANCIAL REPORT (LAST 7 DAYS)"
                                     << "2024-01-07 00:00:00 to 2024-01-14 23:59:59";
        QTest::newRow("last 30 days") << "radioLastThirtyDays" << "buttonSaleView" << "FINANCIAL REPORT (LAST 30 DAYS)"
                                      << "2023-12-15 00:00:00 to 2024-01-14 23:59:59";
        QTest::newRow("date range") << "radioDateRange" << "buttonSaleView" << "FINANCIAL REPORT"
                                    << "2024-01-02 08:00:00 to 2024-01-03 18:00:00";
        QTest::newRow("product sales and returns") << "radioProductSaleAndReturn" << "push_view_sales_reports"
                                                   << "PRODUCT SALES & RETURNS REPORT"
                                                   << "2024-01-02 08:00:00 to 2024-01-03 18:00:00";
    }

    void salesAndFinancialReports()
    {
        QFETCH(QString, radio);
        QFETCH(QString, button);
        QFETCH(QString, title);
        QFETCH(QString, period);
        // Tips are switched on for this test, since the rounding tip is part of what is checked.
        // Flag 45 stays off so that no further tip takes an answer queued for another dialog.
        PosFixture::setSetting("do_not_show_help_messages", false);
        MessageSettings::instance()->messageFlags["err_msg_28"].show = true;
        MessageSettings::instance()->messageFlags["err_msg_45"].show = false;
        ReportsManagement page(&mainWindow);
        page.findChild<QRadioButton*>(radio)->setChecked(true);
        const bool financial = button == "buttonSaleView";
        if (financial) {
            // The tip appears before the other dialogs, so its answer has to be first in the
            // queue.
            answerer.answerWith([](QWidget* tip) { tip->close(); });
        }
        if (radio == "radioDateRange" || radio == "radioProductSaleAndReturn") {
            // These two choices ask for a period; the others work theirs out from the clock.
            ReportAnswers::answerPeriod(answerer, QDate(2024, 1, 2), QTime(8, 0), QDate(2024, 1, 3), QTime(18, 0));
        }
        ShownReport shown;
        ReportAnswers::captureViewer(answerer, &shown);
        // Drops the records of earlier rows, so that records().value(0) below is the first dialog
        // of this click.
        answerer.clear();
        page.findChild<QPushButton*>(button)->click();
        QVERIFY(answerer.waitUntilDone());
        // Reset before the comparisons, because a failing QCOMPARE returns at once and would leave
        // tips on for the next row.
        PosFixture::setSetting("do_not_show_help_messages", true);
        QCOMPARE(shown.title, title);
        QCOMPARE(shown.period, period);
        const ModalRecord first = answerer.records().value(0);
        if (financial) {
            QCOMPARE(first.className, QStringLiteral("ErrorDialog"));
            QCOMPARE(first.title, QStringLiteral("Sales Report"));
        } else {
            // Product sales and returns must start without the rounding tip, although tips are on.
            QVERIFY(first.className != QStringLiteral("ErrorDialog"));
        }
    }
};

CORVALO_TEST_MAIN(TestReportChooser)
#include "tst_report_chooser.moc"
