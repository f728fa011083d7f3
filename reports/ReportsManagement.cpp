/*
 * Turns the checked radio button of a group into one report when that group's view button is
 * clicked. For the inventory lists, the click handler asks for a value where one is needed, shows
 * the busy window, gets a statement from ReportStatements and hands it to runList, which loads and
 * runs the viewer. The stock value report and the sales, time and expense reports go to a
 * ReportGenerator that lives for the one click. Dialogs run modally, so a handler returns only
 * after its dialogs have closed.
 */
#include "ReportsManagement.h"

#include "LogCategories.h"
#include "ui_ReportsManagement.h"

#include "AppClock.h"
#include "CAppContext.h"
#include "ErrorDialog.h"
#include "MainWindow.h"
#include "Progress.h"
#include "ReportGenerator.h"
#include "ReportParameterDialog.h"
#include "ReportStatements.h"
#include "ReportViewer.h"
#include "ui_ReportViewer.h"

#include <QCoreApplication>
#include <QDate>
#include <QDebug>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScroller>
#include <QShowEvent>
#include <QTimer>

namespace {

QWidget* chooserMainWindow()
{
    return CAppContext::instance()->mainWindow;
}

// Handles pending events, paints included, without returning to the main loop. Several rounds are
// run because handling one event can post another. User input is held back, so a click made
// meanwhile cannot start a second report from inside the first.
void chooserLetPaint()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

}

ReportsManagement::ReportsManagement(QWidget* parent)
    : QScrollArea(parent)
    , ui(new Ui::ReportsManagement)
{
    // Creates the widgets and connects the on_<object>_<signal> slots by name. Renaming a widget
    // or such a slot alone still compiles but loses the connection.
    ui->setupUi(this);
    QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);
    // One default for the inventory button and one for the sales button, so a click without a
    // prior choice still matches a branch.
    ui->radioSixMonths->setChecked(true);
    ui->radioLastSevenDays->setChecked(true);
    ui->groupExpenseReports->hide();
    ui->groupBox_sales_time_reports->setTitle(tr("Sales Reports"));
    ui->radioWorkHoursReport->hide();
    ui->radioTimeLogReport->hide();
}

ReportsManagement::~ReportsManagement()
{
    // Frees only the struct of pointers; the widgets themselves are children of the page and go
    // with it.
    delete ui;
}

void ReportsManagement::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // The widths are read half a second later, once the layout has had time to apply the new size.
    // Each resize event queues its own call, and calls still pending are dropped if the page is
    // destroyed.
    QTimer::singleShot(500, this, &ReportsManagement::AdjustPosition);
}

void ReportsManagement::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
}

// Aligns the columns of separate groups by copying current widths as minimum widths, so it needs
// widgets that are already laid out. With radioDateRange 180 pixels wide, radioStockCountAndValue
// gets a minimum of 180 and label_dummy one of 230.
void ReportsManagement::AdjustPosition()
{
    const int firstColumn = ui->radioSixMonths->width();
    ui->radioExpenseCurrentDay->setMinimumWidth(firstColumn);
    ui->radioFinancialReportForCurrentDay->setMinimumWidth(firstColumn);
    const int secondColumn = ui->radioDateRange->width();
    ui->radioStockCountAndValue->setMinimumWidth(secondColumn);
    ui->label_dummy->setMinimumWidth(secondColumn + 50);
    ui->push_view_sales_reports->setMinimumHeight(ui->buttonInventoryView->height());
}

QString ReportsManagement::askValue(const QString& prompt)
{
    ReportParameterDialog dialog(chooserMainWindow(), false);
    dialog.ui->label->setText(prompt);
    // This is only a hint for on-screen keyboards and does not validate, so callers can still
    // receive text that is not a number.
    dialog.ui->lineEditValue->setInputMethodHints(Qt::ImhDigitsOnly);
    dialog.setModal(true);
    dialog.exec();
    return dialog.text();
}

// Call this after any prompt and before runList. Showing the window only schedules its painting,
// so the events are handled here, before loading occupies the thread.
void ReportsManagement::showBusy(Progress& busy)
{
    busy.show();
    chooserLetPaint();
}

// The viewer's fields are filled before loadReport, and the busy window stays up during loading.
// It has to be hidden before exec, which blocks until the user closes the viewer; otherwise it
// would remain over the finished list.
void ReportsManagement::runList(ReportViewer& viewer, Progress& busy, const QString& title,
                                const ReportStatement& statement, bool withStockDetails)
{
    viewer.reportTitle = title;
    viewer.ui->labelHeading->setText(title);
    viewer.reportSql = statement.sql;
    viewer.reportBindings = statement.bindings;
    viewer.financialReport = false;
    viewer.setModal(true);
    viewer.loadReport(false, withStockDetails);
    chooserLetPaint();
    busy.hide();
    viewer.exec();
}

void ReportsManagement::on_buttonInventoryView_clicked()
{
    const int databaseType = CAppContext::instance()->databaseType;
    ReportViewer viewer(chooserMainWindow());
    Progress busy(this, tr("Please wait..."), false);

    if (ui->radioLowStock->isChecked()) {
        const QString limit = askValue(tr("Enter low stock value"));
        showBusy(busy);
        // The typed limit goes into the heading as text: entering 5 gives "TOTAL STOCK LEVEL LESS
        // THAN (5)". The last argument asks for stock details, as the out of stock list does and
        // the expiry lists do not.
        runList(viewer, busy, tr("TOTAL STOCK LEVEL LESS THAN (") + limit + QStringLiteral(")"),
                ReportStatements::lowStock(databaseType, limit), true);
    } else if (ui->radioStockExpiringInNextSixMonths->isChecked()) {
        showBusy(busy);
        // Calendar months are added, not a fixed number of days, and a day that does not exist is
        // moved back to the month's end: 31 August gives the last day of February.
        const ReportStatement statement =
            ReportStatements::expiring(databaseType, AppClock::currentDate().addMonths(6));
        qCDebug(corvaloReportsSql).noquote() << QStringLiteral("Expiry Statement: ") + statement.sql;
        runList(viewer, busy, tr("EXPIRING ITEMS IN SIX MONTHS"), statement, false);
    } else if (ui->radioSixMonths->isChecked()) {
        const QString typed = askValue(tr("Expiration Value in Days"));
        showBusy(busy);
        // Text that is not a number counts as 0: the limit is today.
        const int days = typed.trimmed().toInt();
        const ReportStatement statement =
            ReportStatements::expiring(databaseType, AppClock::currentDate().addDays(days));
        qCDebug(corvaloReportsSql).noquote() << QStringLiteral("Expiry Statement: ") + statement.sql;
        // The heading repeats the typed text, not the parsed number, so an empty entry shows empty
        // brackets while the limit is today.
        runList(viewer, busy, tr("EXPIRING ITEMS IN (%1) DAYS").arg(typed), statement, false);
    } else if (ui->radioOutofStock->isChecked()) {
        showBusy(busy);
        const ReportStatement statement = ReportStatements::outOfStock(databaseType);
        qCDebug(corvaloReportsSql).noquote() << QStringLiteral("OutofStock Statement: ") + statement.sql;
        runList(viewer, busy, tr("OUT OF STOCK PRODUCT ITEMS"), statement, true);
    } else if (ui->radioStockCountAndValue->isChecked()) {
        ReportGenerator generator(this);
        generator.stockValueReport();
    }
}

void ReportsManagement::on_buttonSaleView_clicked()
{
    {
        ErrorDialog tip(QStringLiteral("err_msg_28"), tr("Sales Report"),
                        tr("The totals in this report are rounded to the number of decimal places set in the "
                           "settings dialog. For example, with 0 decimal places 1.65 becomes 2 and 1.20 becomes 1."),
                        chooserMainWindow(), false, false);
        // The rounding note is modal and comes before whichever report is chosen; the report
        // starts once it is closed.
        tip.exec();
    }
    ReportGenerator generator(this);
    if (ui->radioFinancialReportForCurrentDay->isChecked()) {
        generator.financialReportToday();
    } else if (ui->radioFinancialReportForLastDay->isChecked()) {
        generator.financialReportLastDay();
    } else if (ui->radioLastSevenDays->isChecked()) {
        generator.financialReportLast7Days();
    } else if (ui->radioLastThirtyDays->isChecked()) {
        generator.financialReportLast30Days();
    } else if (ui->radioDateRange->isChecked()) {
        // The same generator method serves two reports: false here for the sales report of a
        // period, true in the handler below for product sales and returns.
        generator.financialReportForPeriod(false);
    }
}

void ReportsManagement::on_push_view_sales_reports_clicked()
{
    ReportGenerator generator(this);
    if (ui->radioProductSaleAndReturn->isChecked()) {
        generator.financialReportForPeriod(true);
    } else if (ui->radioTimeLogReport->isChecked()) {
        generator.timeLogReport();
    } else {
        // This branch does not test its radio button; it runs whenever neither of the other two is
        // checked.
        generator.workHoursReport();
    }
}

// The constructor checks no expense button, and with none checked the click does nothing.
void ReportsManagement::on_pushViewExpenseReport_clicked()
{
    ReportGenerator generator(this);
    if (ui->radioExpenseCurrentDay->isChecked()) {
        generator.expenseReportToday();
    } else if (ui->radioExpenseLastDay->isChecked()) {
        generator.expenseReportLastDay();
    } else if (ui->radioExpenseLast7Days->isChecked()) {
        generator.expenseReportLast7Days();
    } else if (ui->radioExpenseLast30Days->isChecked()) {
        generator.expenseReportLast30Days();
    } else if (ui->radioExpenseSpecificDate->isChecked()) {
        generator.expenseReportForPeriod();
    }
}

// The signal also fires on the button that loses the check. Testing the flag here and in the two
// slots below lets only the newly checked one set the caption.
void ReportsManagement::on_radioProductSaleAndReturn_toggled(bool checked)
{
    if (checked) {
        ui->push_view_sales_reports->setText(tr("View Sales Report"));
    }
}

void ReportsManagement::on_radioTimeLogReport_toggled(bool checked)
{
    if (checked) {
        ui->push_view_sales_reports->setText(tr("View Time Log Report"));
    }
}

void ReportsManagement::on_radioWorkHoursReport_toggled(bool checked)
{
    if (checked) {
        ui->push_view_sales_reports->setText(tr("View Work Hours Report"));
    }
}
