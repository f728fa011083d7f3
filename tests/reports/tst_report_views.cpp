/*
 * Opens ReportViewer's expense, time-log, work-hour and stock views on a prepared shop and
 * compares table rows, totals, labels and hidden columns with fixed figures. A test builds a
 * viewer, gives it a period or a statement, calls the view and reads the result back through its
 * widgets. The tests share one database, one recording window and one dialog answerer, so a test
 * that alters a setting, the SQL mode or a table name sets it again before it ends. Dialog answers
 * are queued before the call that raises the dialog, because a modal dialog blocks its caller.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "ReportFixture.h"
#include "ReportType.h"
#include "ReportViewer.h"
#include "TestMain.h"
#include "ui_ReportViewer.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTextStream>
#include <QTime>

#include <memory>

// Read once during static initialisation, before main runs, and constant afterwards, so the setup
// and the tests that branch on it agree on the database.
static const bool onServer = MysqlTestServer::selected();

// The viewer's expense, time-log, work-hour and stock views, the same on
// SQLite and on MariaDB (the expense views with ONLY_FULL_GROUP_BY), and a
// view whose statement fails.
class TestReportViews : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    // Shared by the tests of this class. Problems it notes are reported by cleanup, and its record
    // list is counted in failingView.
    ModalAnswerer answerer;

    // Covers whole days, from 00:00:00 on the first to 23:59:59 on the last, so passing the same
    // date twice gives exactly one day. The period is set before any view is opened, and the
    // caller owns the viewer.
    std::unique_ptr<ReportViewer> viewerFor(const QDate& from, const QDate& to)
    {
        auto viewer = std::make_unique<ReportViewer>(&mainWindow);
        viewer->setPeriod(QTime(0, 0), QTime(23, 59, 59), from, to);
        return viewer;
    }

    // Waits until the window is exposed, so the picture is taken from a window that is on screen.
    // The viewer stays shown afterwards, which failingView relies on for its second warning.
    void grab(ReportViewer* viewer, const QString& name)
    {
        viewer->show();
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        Artifacts::saveScreenshot(viewer, name);
    }

    // Collects one column in row order, so comparing the result also checks the sorting.
    // QStringList::value yields an empty string for a column that does not exist, so a missing
    // column shows up as a failed comparison instead of an assertion.
    static QStringList columnOf(QTableView* view, int column)
    {
        QStringList values;
        for (const QStringList& row : ReportFixture::rows(view)) {
            values << row.value(column);
        }
        return values;
    }

private slots:
    void initTestCase()
    {
        // Emptied first, so the directory holds only pictures and transcripts of this run.
        QDir(Artifacts::artifactsDir()).removeRecursively();
        if (onServer) {
            CORVALO_REQUIRE_MYSQL();
        }
        QVERIFY(ReportFixture::setUp(onServer, QStringLiteral("report_views"), &mainWindow));
    }

    // QtTest calls this after each test. It fails a test whose own comparisons passed if the
    // answerer noted a problem while handling a dialog.
    void cleanup() { QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; "))); }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        ReportFixture::tearDown();
    }

    // Checks an empty day first, then the same two days listed singly, by category and by date.
    // The groupings have to agree with the total of 90.50: 50.00 + 25.50 + 15.00 by category and
    // 85.50 + 5.00 by date.
    void expenses()
    {
        QString previousMode;
        if (onServer) {
            // As a MySQL server in its default mode: every selected column grouped or aggregated.
            QSqlQuery strict(*CDBManager::instance()->inventoryDatabase());
            // The current mode is kept so that it can be bound back at the end. The mode belongs
            // to the session of the shared connection and would otherwise stay in force for the
            // later tests.
            QVERIFY(strict.exec(QStringLiteral("SELECT @@SESSION.sql_mode")) && strict.next());
            previousMode = strict.value(0).toString();
            // CONCAT adds to the modes already set; assigning the one name alone would drop the
            // others.
            QVERIFY2(strict.exec(QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',ONLY_FULL_GROUP_BY')")),
                     qPrintable(strict.lastError().text()));
        }
        {
            auto viewer = viewerFor(QDate(2024, 3, 8), QDate(2024, 3, 8));
            // With an empty reportSql the view has to come up with its own statement.
            viewer->reportSql.clear();
            viewer->showExpenses();
            // reportType is not a member of the viewer but shared state, so it is compared right
            // after the view is opened, before another viewer can change it.
            QCOMPARE(reportType, 3);
            QVERIFY(viewer->ui->radioIndividualExpenses->isChecked());
            QCOMPARE(ReportFixture::rows(viewer->ui->tableViewItems).size(), 0);
            // In SQL a SUM over no rows is NULL, so a day without expenses is a case of its own:
            // the field has to read 0.00 and not stay blank.
            QCOMPARE(viewer->ui->lineTotalExpensesSummary->text(), QStringLiteral("0.00"));
            QVERIFY(viewer->expensesShown);
            grab(viewer.get(), "expenses_empty_day");
        }
        // The format is stored first and then loaded into the context, and the next viewer is
        // built only after that.
        PosFixture::setSetting("DATE_FORMAT", "DD/MM/YYYY");
        CAppContext::instance()->loadDateFormat();
        auto viewer = viewerFor(QDate(2024, 3, 5), QDate(2024, 3, 6));
        viewer->showExpenses();
        QCOMPARE(viewer->ui->lineTotalExpensesSummary->text(), QStringLiteral("90.50"));
        QCOMPARE(ReportFixture::rows(viewer->ui->tableViewItems).size(), 4);
        grab(viewer.get(), "expenses_individual");

        // setChecked emits toggled but not clicked, so the regrouping checked below has to hang on
        // the toggle. The four single expenses fold into three categories.
        viewer->ui->radioCategory->setChecked(true);
        QCOMPARE(columnOf(viewer->ui->tableViewItems, 0), QStringList({"Wages", "Utility Bills", "Transport"}));
        QCOMPARE(columnOf(viewer->ui->tableViewItems, 1), QStringList({"50.00", "25.50", "15.00"}));
        grab(viewer.get(), "expenses_by_category");

        viewer->ui->radioDate_2->setChecked(true);
        // The day-first order follows the DATE_FORMAT setting, but the separator does not: with
        // DD/MM/YYYY, 5 March is expected as 05-03-2024.
        QCOMPARE(columnOf(viewer->ui->tableViewItems, 0), QStringList({"05-03-2024", "06-03-2024"}));
        QCOMPARE(columnOf(viewer->ui->tableViewItems, 1), QStringList({"85.50", "5.00"}));
        grab(viewer.get(), "expenses_by_date");
        PosFixture::setSetting("DATE_FORMAT", "YYYY/MM/DD");
        CAppContext::instance()->loadDateFormat();
        if (onServer) {
            QSqlQuery restore(*CDBManager::instance()->inventoryDatabase());
            restore.prepare(QStringLiteral("SET SESSION sql_mode = :mode"));
            restore.bindValue(QStringLiteral(":mode"), previousMode);
            QVERIFY2(restore.exec(), qPrintable(restore.lastError().text()));
        }
    }

    void timeLogAndWorkHours()
    {
        auto log = viewerFor(QDate(2024, 3, 5), QDate(2024, 3, 5));
        log->showTimeLog();
        QCOMPARE(reportType, 9);
        // isHidden reports an explicit hide even while the viewer itself is not on screen;
        // isVisible would be false for any child of an unshown window.
        QVERIFY(!log->ui->push_delete_user_log->isHidden());
        QCOMPARE(ReportFixture::rows(log->ui->tableViewItems).size(), 4);
        // comboBoxVendors lists user names in this view. The apostrophe matters, since it would
        // end an unescaped SQL string literal.
        const int oneil = log->ui->comboBoxVendors->findText("O'Neil");
        QVERIFY(oneil >= 0);
        log->ui->comboBoxVendors->setCurrentIndex(oneil);
        // The log keeps sessions apart, so this user has three rows here, while the work-hour view
        // below has a single row of 3.5 hours.
        QCOMPARE(columnOf(log->ui->tableViewItems, 0), QStringList({"O'Neil", "O'Neil", "O'Neil"}));
        QCOMPARE(log->ui->label_first_name->text(), QStringLiteral("Owen"));
        QCOMPARE(log->ui->label_second_name->text(), QStringLiteral("O'Neil"));
        grab(log.get(), "time_log_oneil");

        auto hours = viewerFor(QDate(2024, 3, 5), QDate(2024, 3, 5));
        hours->showWorkHours();
        QCOMPARE(reportType, 10);
        QVERIFY(hours->ui->push_delete_user_log->isHidden());
        QCOMPARE(hours->ui->labelStarDate->text(), QStringLiteral("START DATE : 2024-03-05"));
        // Keyed by user name from column 0, with the hours from column 4. insert overwrites, so if
        // O'Neil's sessions were listed as two rows the map would keep 2 or 1.5 and the comparison
        // with 3.5 would fail.
        QMap<QString, double> worked;
        for (const QStringList& row : ReportFixture::rows(hours->ui->tableViewItems)) {
            worked.insert(row.at(0), row.at(4).toDouble());
        }
        // 09:00:00 to 17:30:00 is 8.5; 2 h and 1.5 h of one day are one row; the open login adds nothing.
        QCOMPARE(worked.value("clerk"), 8.5);
        QCOMPARE(worked.value("O'Neil"), 3.5);
        QCOMPARE(worked.size(), 2);
        hours->ui->comboBoxVendors->setCurrentIndex(hours->ui->comboBoxVendors->findText("clerk"));
        QCOMPARE(columnOf(hours->ui->tableViewItems, 0), QStringList({"clerk"}));
        QCOMPARE(hours->ui->label_first_name->text(), QStringLiteral("Carla"));
        grab(hours.get(), "work_hours_clerk");
    }

    void stockTotals()
    {
        auto viewer = std::make_unique<ReportViewer>(&mainWindow);
        viewer->reportTitle = QStringLiteral("Stock Count and Value Report");
        // Title and statement are supplied from outside for the stock views and have to be in
        // place before loadReport. The arguments true, false lead to report type 2; stockDetails
        // passes false, true and gets type 1.
        viewer->reportSql = ReportFixture::stockValueSql();
        viewer->loadReport(true, false);
        QCOMPARE(reportType, 2);
        const QVariant count = ReportFixture::inventoryValue("SELECT SUM(QUANTITY) FROM tbl_10");
        const QVariant value = ReportFixture::inventoryValue("SELECT SUM(PURCHASE_PRICE*QUANTITY) FROM tbl_10");
        qInfo().noquote() << "stock" << count.toString() << value.toString();
        // The count is checked twice: the literal 150 pins the prepared stock, and the sum read
        // straight from the table shows that the viewer agrees with the database.
        QCOMPARE(viewer->ui->lineStockCount->text(), QStringLiteral("150"));
        QCOMPARE(viewer->ui->lineStockCount->text(), QString::number(count.toLongLong()));
        QCOMPARE(viewer->ui->lineTotalPurchaseValue->text(), QString::number(value.toDouble(), 'f', 2));
        QCOMPARE(ReportFixture::rows(viewer->ui->tableViewItems).size(), 6);
        grab(viewer.get(), "stock_value");

        // In this view comboBoxVendors offers "Drinks". Choosing it narrows the totals as well as
        // the rows: 40 pieces worth 20.00, which is 0.50 apiece, all from the one product Cola.
        viewer->ui->comboBoxVendors->setCurrentIndex(viewer->ui->comboBoxVendors->findText("Drinks"));
        QCOMPARE(viewer->ui->lineStockCount->text(), QStringLiteral("40"));
        QCOMPARE(viewer->ui->lineTotalPurchaseValue->text(), QStringLiteral("20.00"));
        QCOMPARE(columnOf(viewer->ui->tableViewItems, 1), QStringList({"Cola"}));
        grab(viewer.get(), "stock_value_drinks");
    }

    void stockDetails()
    {
        // Set before the viewer is built, because the visibility of column 17 in the details table
        // depends on it.
        PosFixture::setSetting("whole_sale_pricing_enabled", false);
        auto viewer = std::make_unique<ReportViewer>(&mainWindow);
        viewer->reportSql = ReportFixture::lowStockSql(10);
        viewer->loadReport(false, true);
        QCOMPARE(reportType, 1);
        viewer->show();
        QVERIFY(QTest::qWaitForWindowExposed(viewer.get()));
        const int row = columnOf(viewer->ui->tableViewItems, 1).indexOf("P-OUT");
        QVERIFY(row >= 0);
        // Making the row current is what fills the second table with the details of that product;
        // no button is pressed.
        viewer->ui->tableViewItems->setCurrentIndex(viewer->ui->tableViewItems->model()->index(row, 0));
        QTableView* details = viewer->ui->tableViewInventory;
        const auto rows = ReportFixture::rows(details);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(columnOf(details, 2), QStringList({"Acme Supplies", "Acme Supplies"}));
        QStringList codes = columnOf(details, 3);
        // Sorted here because the order of the two detail rows is not part of the check.
        codes.sort();
        QCOMPARE(codes, QStringList({"OUT-A", "OUT-B"}));
        // Hidden columns stay in the model, so the indexes of the other columns do not shift and
        // "Vendor" remains column 2.
        QVERIFY(details->isColumnHidden(17));
        QVERIFY(details->isColumnHidden(0));
        QCOMPARE(details->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Vendor"));
        Artifacts::saveScreenshot(viewer.get(), "stock_details");

        PosFixture::setSetting("whole_sale_pricing_enabled", true);
        // A second viewer is built after the setting is switched on, and the same column now has
        // to show.
        ReportViewer wholesale(&mainWindow);
        wholesale.reportSql = ReportFixture::lowStockSql(10);
        wholesale.loadReport(false, true);
        QVERIFY(!wholesale.ui->tableViewInventory->isColumnHidden(17));
        PosFixture::setSetting("whole_sale_pricing_enabled", false);
    }

    void failingView()
    {
        if (onServer) {
            QSKIP("single-user case");
        }
        // Renaming the table makes the expense statements fail with a real database error.
        QVERIFY(ReportFixture::inventoryExec("ALTER TABLE tbl_17 RENAME TO tbl_17_moved"));
        // Queued before showExpenses, since the warning would otherwise block that call with
        // nobody to close it.
        answerer.answerMessageBox(QMessageBox::Ok);
        {
            // The inner block destroys the viewer before the table gets its name back.
            auto viewer = viewerFor(QDate(2024, 3, 5), QDate(2024, 3, 6));
            viewer->showExpenses();
            QVERIFY(answerer.waitUntilDone());
            // One warning for the whole report, though both the list and the total failed.
            QCOMPARE(answerer.records().size(), 1);
            QCOMPARE(answerer.last().title, QStringLiteral("Report"));
            QVERIFY(answerer.last().text.contains("could not be read completely"));
            // A view change over the shown viewer warns again.
            grab(viewer.get(), "expenses_failed");
            // An answer serves one dialog, so the second warning needs its own.
            answerer.answerMessageBox(QMessageBox::Ok);
            viewer->ui->radioCategory->setChecked(true);
            QVERIFY(answerer.waitUntilDone());
            QCOMPARE(answerer.records().size(), 2);
        }
        QVERIFY(ReportFixture::inventoryExec("ALTER TABLE tbl_17_moved RENAME TO tbl_17"));
        // writeTranscript returns the path of the file it wrote, which is read back to see that
        // the warning's title got there.
        QFile transcript(answerer.writeTranscript());
        QVERIFY(transcript.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(transcript.readAll()).contains("Report"));
    }
};

// The class with Q_OBJECT is declared in a source file, so its moc output is included after it;
// without that include its meta-object code would be missing at link time.
CORVALO_TEST_MAIN(TestReportViews)
#include "tst_report_views.moc"
