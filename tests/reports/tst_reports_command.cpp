/*
 * Runs the real main window through logins and checks when the Reports command is available, which
 * page it opens and how two other places reach the report viewer. Setup creates a shop with two
 * users, registers the report entries and fixes the clock. A test queues its answer to the login
 * before it constructs the window, because construction raises that dialog, and then sets the
 * module permissions directly on the shared CAppContext. Viewer contents are copied into a
 * ShownReport while the dialog is open and compared after waitUntilDone.
 */
#include "AppClock.h"
#include "Artifacts.h"
#include "CAppContext.h"
#include "HomeScreen.h"
#include "MainWindowExpress.h"
#include "ModalAnswerer.h"
#include "ReportAnswers.h"
#include "ReportsEntries.h"
#include "ReportsManagement.h"
#include "SalesManagement.h"
#include "ShellFixture.h"
#include "TestMain.h"
#include "ui_ReportsManagement.h"
#include "ui_SalesManagement.h"

#include <QAction>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QString>
#include <QTime>
#include <QWidget>

// The Reports command on a logged-in single-user window, and the two callers
// that reach the report generator: the dashboard's sales links and the sales
// list's Sales Report button.
class TestReportsCommand : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        ShellFixture::prepareSettings();
        // Keeps help messages from appearing as extra dialogs for which no answer is queued.
        CAppContext::instance()->settings->setValue("do_not_show_help_messages", true);
        // An empty result means that the shop was not created, and then none of the logins below
        // could work.
        QVERIFY(!ShellFixture::createShopWithTwoUsers().isEmpty());
        // As main does at start-up: the dashboard's links follow the registered entry.
        registerReportsEntries();
        // Fixes what "current day" means: dashboardLink expects a period on 2024-03-10 whatever
        // the real date is.
        AppClock::setFixed(QDateTime(QDate(2024, 3, 10), QTime(15, 30)));
    }

    void cleanup() { QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; "))); }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        // The clock is shared by the whole process, so the fixed time is replaced by a null one at
        // the end.
        AppClock::setFixed(QDateTime());
    }

    // Logged out the command is disabled; a login enables the action and the navigator button.
    void enabledWithSession()
    {
        // Cancels the login raised by the constructor, which leaves a window without a session.
        answerer.clickChild("buttonCancel");
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(!child<QAction>(&window, "actionReports_Management")->isEnabled());
        QVERIFY(!child<QPushButton>(&window, "pushReportManagement")->isEnabled());
        // The same window is logged in through resetSession, so the checks below see its own
        // action and button change from disabled to enabled. The answers are queued first because
        // resetSession raises the login dialog.
        ShellFixture::queueLogin(answerer, "Admin", "secret");
        window.resetSession();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(CAppContext::instance()->loginName, QStringLiteral("Admin"));
        QVERIFY(child<QAction>(&window, "actionReports_Management")->isEnabled());
        QVERIFY(child<QPushButton>(&window, "pushReportManagement")->isEnabled());
        window.close();
    }

    // Module 8 gates the command; with it the chooser becomes the central screen, without a busy window.
    void reportsPage()
    {
        ShellFixture::queueLogin(answerer, "Nia", "nia");
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        window.resize(1280, 800);
        window.show();
        // Remembered so that a refused command can be shown to leave the central screen alone.
        QWidget* home = window.centralWidget();
        // The command is enabled for any logged-in user; the permission is tested only when it
        // runs. This first click comes before module 8 is granted and so ends in a message box.
        answerer.answerMessageBox(QMessageBox::Ok);
        child<QPushButton>(&window, "pushReportManagement")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Module Permission"));
        QCOMPARE(window.centralWidget(), home);

        // Granted after the login has finished, directly on the context and without a change to
        // the stored user.
        CAppContext::instance()->setModulePermissions({8});
        // Created just before the trigger, so it covers opening the page and not the login before
        // it.
        BusyWindowCounter busy;
        child<QAction>(&window, "actionReports_Management")->trigger();
        auto* page = qobject_cast<ReportsManagement*>(window.centralWidget());
        QVERIFY(page);
        QCOMPARE(busy.shown, 0);
        child<QPushButton>(&window, "pushReportManagement")->click();
        // A second use of the command builds a fresh page. The old pointer is only compared here,
        // never dereferenced, since QMainWindow disposes of a central widget that is replaced.
        QVERIFY(window.centralWidget() != page);
        page = qobject_cast<ReportsManagement*>(window.centralWidget());
        QVERIFY(page);
        // Retries while events are processed, because the new page may not be visible immediately
        // after the click.
        QTRY_VERIFY(page->isVisible());
        QVERIFY(page->ui->groupBox->isVisible());
        QVERIFY(page->ui->groupBox_2->isVisible());
        QVERIFY(page->ui->groupBox_sales_time_reports->isVisible());
        QCOMPARE(page->ui->groupBox_sales_time_reports->title(), QStringLiteral("Sales Reports"));
        QVERIFY(page->ui->radioProductSaleAndReturn->isVisible());
        // With module 8 alone this user gets the sales reports, while the time-log, work-hour and
        // expense choices stay out of sight. isVisible is usable here because the window has been
        // shown.
        QVERIFY(!page->ui->radioTimeLogReport->isVisible());
        QVERIFY(!page->ui->radioWorkHoursReport->isVisible());
        QVERIFY(!page->ui->groupExpenseReports->isVisible());
        QVERIFY(page->ui->radioLastSevenDays->isChecked());
        // Gives the page time to settle for the picture; the checks are already done.
        QTest::qWait(600);
        Artifacts::saveScreenshot(&window, "reports_page");
        window.close();
    }

    // The dashboard's "CURRENT_DAY_SALES" link runs the day's financial report.
    void dashboardLink()
    {
        ShellFixture::queueLogin(answerer, "Nia", "nia");
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        CAppContext::instance()->setModulePermissions({8});
        auto* home = qobject_cast<HomeScreen*>(window.centralWidget());
        QVERIFY(home);
        ShownReport shown;
        // Queued before the link is followed, because the viewer blocks the call. The answerer
        // fills shown through the pointer, so it has to stay alive until waitUntilDone returns.
        ReportAnswers::captureViewer(answerer, &shown, QStringLiteral("dashboard_current_day"));
        home->on_HyperLink_clicked(QStringLiteral("CURRENT_DAY_SALES"));
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(shown.title, QStringLiteral("FINANCIAL REPORT (CURRENT DAY)"));
        // The clock stands at 15:30, yet the period runs to the end of the day and not to the
        // present moment.
        QCOMPARE(shown.period, QStringLiteral("2024-03-10 00:00:00 to 2024-03-10 23:59:59"));
        window.close();
    }

    // The sales list's button, for a role with the sales list and the reports.
    void salesReportButton()
    {
        ShellFixture::queueLogin(answerer, "Nia", "nia");
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        // Both modules are needed: 3 opens the sales list and 8 lets its report button through.
        CAppContext::instance()->setModulePermissions({3, 8});
        child<QPushButton>(&window, "pushSalesManagement")->click();
        auto* page = qobject_cast<SalesManagement*>(window.centralWidget());
        QVERIFY(page);
        QVERIFY(page->ui->push_sales_report->isEnabled());
        ShownReport shown;
        // Answers are queued in the order in which the dialogs appear: first the period, then the
        // viewer. The period entered here is the one expected back in shown.period.
        ReportAnswers::answerPeriod(answerer, QDate(2024, 3, 1), QTime(0, 0), QDate(2024, 3, 9), QTime(23, 59, 59));
        ReportAnswers::captureViewer(answerer, &shown, QStringLiteral("sales_list_report"));
        page->ui->push_sales_report->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(shown.title, QStringLiteral("PRODUCT SALES & RETURNS REPORT"));
        QCOMPARE(shown.period, QStringLiteral("2024-03-01 00:00:00 to 2024-03-09 23:59:59"));
        // This product report comes without the summary section.
        QVERIFY(!shown.summaryVisible);
        window.close();
    }
};

CORVALO_TEST_MAIN(TestReportsCommand)
#include "tst_reports_command.moc"
