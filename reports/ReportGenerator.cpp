/*
 * Each public operation fixes a period or asks for one, builds a ReportViewer on the stack, fills
 * it, titles it and blocks in exec() until it is closed. Financial reports share fillFinancial(),
 * which reads the sums here and passes them to the viewer; expense, time log and work hours
 * reports hand over a period and let the viewer load its view. The stock value report has no
 * period and passes a statement instead. Slow work runs on the calling thread behind a Progress
 * window, which is hidden before exec(). runOperation() reaches the parameterless operations by
 * name.
 */
#include "ReportGenerator.h"

#include "AppClock.h"
#include "CAppContext.h"
#include "FinancialSums.h"
#include "MainWindow.h"
#include "Progress.h"
#include "ReportParameterDialog.h"
#include "ReportPeriod.h"
#include "ReportStatements.h"
#include "ReportViewer.h"
#include "ui_ReportViewer.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QSettings>
#include <QTimeEdit>
#include <QVariant>

#include <map>

namespace {

QWidget* generatorMainWindow()
{
    return CAppContext::instance()->mainWindow;
}

}

ReportGenerator::ReportGenerator(QWidget* parent)
    : QWidget(parent)
{
    // Both settings are read once, so a later change reaches only generators built after it. A
    // missing value gives 2; text that is no whole number gives 0, the result of a failed toInt().
    QSettings* settings = CAppContext::instance()->settings;
    decimalPlaces = settings->value(QStringLiteral("decimal_places"), QStringLiteral("2")).toInt();
    finalAmountPrecision = settings->value(QStringLiteral("final_amount_precision"), QStringLiteral("2")).toInt();
}

void ReportGenerator::letBusyWindowPaint()
{
    // Handling one event can queue another, such as a paint after a show, so several passes are
    // made. The work that follows keeps this thread busy, and without them the window could stay
    // blank. User input stays queued until later, so a click cannot start a second report from
    // inside this one.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void ReportGenerator::setTitle(ReportViewer& viewer, const QString& title)
{
    // The title is kept twice: the label shows it, while the CSV export takes it from reportTitle.
    // Setting only one would let the screen and the exported file disagree.
    viewer.reportTitle = title;
    viewer.ui->labelHeading->setText(title);
}

void ReportGenerator::showPeriodLabels(ReportViewer& viewer)
{
    // Called only for reports whose period came from the dialog; the fixed periods are named in
    // their titles instead.
    viewer.ui->labelStarDate->show();
    viewer.ui->labelEndDate->show();
}

ReportPeriod ReportGenerator::askPeriod(bool withTimes)
{
    ReportParameterDialog dialog(generatorMainWindow(), true);
    // Hiding the time editors does not clear them: the returned period still carries the times
    // they hold, so a caller passing false should rely on the dates alone.
    if (!withTimes) {
        dialog.ui->timeEditStart->hide();
        dialog.ui->timeEditEnd->hide();
        dialog.ui->label_start_time->hide();
        dialog.ui->label_end_time->hide();
    }
    // Cancel as well as OK: the report runs for what the editors hold.
    dialog.exec();
    // The editors are read after exec() has returned, which works because the dialog lives on the
    // stack until the end of this method.
    return ReportPeriod{dialog.ui->dateEditStart->date(), dialog.ui->timeEditStart->time(),
                        dialog.ui->dateEditEnd->date(), dialog.ui->timeEditEnd->time()};
}

void ReportGenerator::fillFinancial(ReportViewer& viewer, const ReportPeriod& period)
{
    FinancialSums sales;
    FinancialSums returns;
    QString error;
    // One read fills both halves, sales and returns, for the same period. Its outcome comes back
    // only through the error text: empty means success, and on failure the viewer is still filled
    // so that the report opens.
    FinancialSums::read(period, finalAmountPrecision, decimalPlaces, &sales, &returns, &error);
    // Sums that could not be read show as not available; the viewer warns once.
    if (!error.isEmpty()) {
        viewer.noteReadFailure(error);
    }
    // showSales() takes no arguments, so the viewer gets the period first.
    viewer.setPeriod(period.startTime, period.endTime, period.startDate, period.endDate);
    viewer.setReturnsSummary(returns.total, returns.purchaseCost, returns.discount, returns.tax, returns.items);
    viewer.showSales();
    // The count of returned items goes into the sales summary too, next to the count of sold ones,
    // so the returns must have been read by now.
    viewer.setSalesSummary(sales.total, sales.purchaseCost, sales.discount, sales.tax, sales.items, returns.items);
}

void ReportGenerator::runFinancial(const ReportPeriod& period, const QString& title)
{
    // The viewer has the main window as parent but lives on the stack: it is destroyed on return,
    // which also removes it from its parent, so nothing may keep a pointer to it.
    ReportViewer viewer(generatorMainWindow());
    Progress busy(this, tr("Please wait..."), false);
    busy.show();
    letBusyWindowPaint();
    fillFinancial(viewer, period);
    setTitle(viewer, title);
    viewer.financialReport = true;
    viewer.setModal(true);
    letBusyWindowPaint();
    // Hidden before exec(), which does not return until the viewer is closed; otherwise the busy
    // window would stay up all that time.
    busy.hide();
    viewer.exec();
}

void ReportGenerator::financialReportToday()
{
    runFinancial(ReportPeriod::today(AppClock::currentDate()), tr("FINANCIAL REPORT (CURRENT DAY)"));
}

void ReportGenerator::financialReportLastDay()
{
    runFinancial(ReportPeriod::lastDay(AppClock::currentDate()), tr("FINANCIAL REPORT (LAST DAY)"));
}

void ReportGenerator::financialReportLast7Days()
{
    runFinancial(ReportPeriod::last7Days(AppClock::currentDate()), tr("FINANCIAL REPORT (LAST 7 DAYS)"));
}

void ReportGenerator::financialReportLast30Days()
{
    runFinancial(ReportPeriod::last30Days(AppClock::currentDate()), tr("FINANCIAL REPORT (LAST 30 DAYS)"));
}

void ReportGenerator::financialReportForPeriod(bool productSalesAndReturns)
{
    ReportViewer viewer(generatorMainWindow());
    // The period is asked for before the busy window appears, so the two are never up together.
    const ReportPeriod period = askPeriod(true);
    Progress busy(this, tr("Please wait..."), false);
    busy.show();
    letBusyWindowPaint();
    fillFinancial(viewer, period);
    showPeriodLabels(viewer);
    if (productSalesAndReturns) {
        setTitle(viewer, tr("PRODUCT SALES & RETURNS REPORT"));
        // The product variant differs from the financial report only in its title and this hidden
        // summary; the sums are read and set in both cases.
        viewer.ui->group_summary->hide();
    } else {
        setTitle(viewer, tr("FINANCIAL REPORT"));
    }
    viewer.financialReport = true;
    viewer.setModal(true);
    letBusyWindowPaint();
    busy.hide();
    viewer.exec();
}

void ReportGenerator::runExpenses(const ReportPeriod& period, const QString& title)
{
    ReportViewer viewer(generatorMainWindow());
    Progress busy(this, tr("Please wait..."), false);
    busy.show();
    letBusyWindowPaint();
    viewer.setPeriod(period.startTime, period.endTime, period.startDate, period.endDate);
    setTitle(viewer, title);
    // The expense view is loaded by showExpenses(), not from a statement given here, so any
    // statement text is emptied before that call.
    viewer.reportSql.clear();
    viewer.financialReport = false;
    viewer.showExpenses();
    viewer.setModal(true);
    letBusyWindowPaint();
    busy.hide();
    viewer.exec();
}

void ReportGenerator::expenseReportToday()
{
    runExpenses(ReportPeriod::today(AppClock::currentDate()), tr("EXPENSE REPORT (CURRENT DAY)"));
}

void ReportGenerator::expenseReportLastDay()
{
    runExpenses(ReportPeriod::lastDay(AppClock::currentDate()), tr("EXPENSE REPORT (LAST DAY)"));
}

void ReportGenerator::expenseReportLast7Days()
{
    runExpenses(ReportPeriod::last7Days(AppClock::currentDate()), tr("EXPENSE REPORT (LAST 7 DAYS)"));
}

void ReportGenerator::expenseReportLast30Days()
{
    runExpenses(ReportPeriod::last30Days(AppClock::currentDate()), tr("EXPENSE REPORT (LAST 30 DAYS)"));
}

void ReportGenerator::expenseReportForPeriod()
{
    // Expenses are compared by day, as the ":d1" and ":d2" bounds of their statements show, so the
    // dialog offers no times.
    const ReportPeriod period = askPeriod(false);
    Progress busy(this, tr("Please wait..."), false);
    busy.show();
    letBusyWindowPaint();
    ReportViewer viewer(generatorMainWindow());
    viewer.setPeriod(period.startTime, period.endTime, period.startDate, period.endDate);
    showPeriodLabels(viewer);
    setTitle(viewer, tr("EXPENSE REPORT"));
    viewer.reportSql.clear();
    viewer.financialReport = false;
    viewer.setModal(true);
    viewer.showExpenses();
    letBusyWindowPaint();
    busy.hide();
    viewer.exec();
}

void ReportGenerator::runUserTimes(bool workHours)
{
    ReportViewer viewer(generatorMainWindow());
    // Work hours are selected by log date and need days only, while the time log compares login
    // times and needs the time editors as well. Hence the flag is negated.
    const ReportPeriod period = askPeriod(!workHours);
    viewer.setPeriod(period.startTime, period.endTime, period.startDate, period.endDate);
    if (workHours) {
        viewer.showWorkHours();
    } else {
        viewer.showTimeLog();
    }
    showPeriodLabels(viewer);
    setTitle(viewer, workHours ? tr("WORK HOURS REPORT") : tr("TIME LOG REPORT"));
    viewer.exec();
}

void ReportGenerator::timeLogReport()
{
    runUserTimes(false);
}

void ReportGenerator::workHoursReport()
{
    runUserTimes(true);
}

void ReportGenerator::stockValueReport()
{
    Progress busy(this, tr("Please wait..."), false);
    busy.show();
    letBusyWindowPaint();
    // The statement depends on the database type for its text functions and on decimalPlaces for
    // rounding the sale value; it covers the current stock, so no period is set.
    const QString sql = ReportStatements::stockValue(CAppContext::instance()->databaseType, decimalPlaces);
    ReportViewer viewer(generatorMainWindow());
    setTitle(viewer, tr("Stock Count and Value Report"));
    viewer.reportSql = sql;
    viewer.financialReport = false;
    viewer.setModal(true);
    viewer.loadReport(true, false);
    letBusyWindowPaint();
    busy.hide();
    viewer.exec();
}

bool ReportGenerator::runOperation(const QString& name)
{
    // Built on the first call and kept for later ones. Names match exactly, including case, so a
    // key must stay as its callers spell it even if the method is renamed.
    // financialReportForPeriod() is absent because its bool parameter does not fit the pointer
    // type.
    static const std::map<QString, void (ReportGenerator::*)()> operations = {
        {QStringLiteral("financialReportToday"), &ReportGenerator::financialReportToday},
        {QStringLiteral("financialReportLastDay"), &ReportGenerator::financialReportLastDay},
        {QStringLiteral("financialReportLast7Days"), &ReportGenerator::financialReportLast7Days},
        {QStringLiteral("financialReportLast30Days"), &ReportGenerator::financialReportLast30Days},
        {QStringLiteral("expenseReportToday"), &ReportGenerator::expenseReportToday},
        {QStringLiteral("expenseReportLastDay"), &ReportGenerator::expenseReportLastDay},
        {QStringLiteral("expenseReportLast7Days"), &ReportGenerator::expenseReportLast7Days},
        {QStringLiteral("expenseReportLast30Days"), &ReportGenerator::expenseReportLast30Days},
        {QStringLiteral("expenseReportForPeriod"), &ReportGenerator::expenseReportForPeriod},
        {QStringLiteral("timeLogReport"), &ReportGenerator::timeLogReport},
        {QStringLiteral("workHoursReport"), &ReportGenerator::workHoursReport},
        {QStringLiteral("stockValueReport"), &ReportGenerator::stockValueReport},
    };
    const auto found = operations.find(name);
    if (found == operations.end()) {
        return false;
    }
    (this->*(found->second))();
    // Reached only after the viewer has been closed, since the operation blocks; true says that
    // the name was found, not that the report's data could be read.
    return true;
}
