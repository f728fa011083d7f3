#pragma once

#include <QString>
#include <QWidget>

class ReportViewer;
class ReportParameterDialog;
struct ReportPeriod;

// Runs the canned reports: works out each period, computes what the viewer
// cannot compute itself, fills a ReportViewer and runs it modally. Every
// operation returns when the user has closed the viewer. It checks no
// permission: its callers do. Never shown; created on the stack.
class ReportGenerator : public QWidget
{
    Q_OBJECT

public:
    explicit ReportGenerator(QWidget* parent);

    void financialReportToday();
    void financialReportLastDay();
    void financialReportLast7Days();
    void financialReportLast30Days();
    // The financial report, or the product sales and returns report, of a
    // period chosen in the date-range dialog.
    void financialReportForPeriod(bool productSalesAndReturns);
    void expenseReportToday();
    void expenseReportLastDay();
    void expenseReportLast7Days();
    void expenseReportLast30Days();
    void expenseReportForPeriod();
    void timeLogReport();
    void workHoursReport();
    void stockValueReport();

    // Runs the parameterless operation of this name ("financialReportToday",
    // ...); false when there is none.
    bool runOperation(const QString& name);

    int decimalPlaces = 2;
    int finalAmountPrecision = 2;

private:
    void runFinancial(const ReportPeriod& period, const QString& title);
    // The sums, the period and the sales view of a financial report.
    void fillFinancial(ReportViewer& viewer, const ReportPeriod& period);
    void runExpenses(const ReportPeriod& period, const QString& title);
    void runUserTimes(bool workHours);
    // The date-range dialog over the main window, times hidden unless `withTimes`;
    // the period its editors hold however it was closed.
    static ReportPeriod askPeriod(bool withTimes);
    static void setTitle(ReportViewer& viewer, const QString& title);
    static void showPeriodLabels(ReportViewer& viewer);
    // Lets the busy window (and nothing the user does) paint.
    static void letBusyWindowPaint();
};
