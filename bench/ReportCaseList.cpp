// The report cases: every report through the generator or the chooser, the
// view changes inside their viewers, and the checks of what they show.
#include "ReportCases.h"

#include "AppClock.h"
#include "CAppContext.h"
#include "ReportGenerator.h"
#include "ReportPeriod.h"
#include "ReportQueries.h"
#include "ReportStatements.h"
#include "ReportViewer.h"
#include "ReportsManagement.h"
#include "ui_ReportViewer.h"

#include <QAbstractItemModel>
#include <QAbstractButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLatin1Char>
#include <QLatin1String>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTableView>
#include <QTime>
#include <QVariant>

#include <algorithm>
#include <functional>

namespace ReportCases {

namespace {

using ReportBench::Bound;
using ReportBench::RUNS;

// Puts the year first, so comparing two of these texts in SQL gives the same order as comparing
// the dates.
QString dayText(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// Loads the model to its end before counting. A Qt SQL model may hold just its first batch of
// rows, and rowCount() covers what is loaded so far, so a long report would otherwise look short.
// A null model gives -1, which cannot be taken for an empty result.
qint64 fetchedRows(QAbstractItemModel* model)
{
    if (!model) {
        return -1;
    }
    while (model->canFetchMore(QModelIndex())) {
        model->fetchMore(QModelIndex());
    }
    return model->rowCount();
}

// Binds the start and end as the period's own texts, for statements that compare TIME_STAMP.
// Columns that are compared by day take dayBindings instead.
QVariantMap periodBindings(const ReportPeriod& period)
{
    return {{QStringLiteral(":start"), period.startText()}, {QStringLiteral(":end"), period.endText()}};
}

// Binds the first and last day without a time, for DATED and LOG_DATE. The statements use BETWEEN,
// so both days are included.
QVariantMap dayBindings(const ReportPeriod& period)
{
    return {{QStringLiteral(":d1"), dayText(period.startDate)}, {QStringLiteral(":d2"), dayText(period.endDate)}};
}

// Runs `call` once untimed and RUNS times timed, each from the call until its
// viewer shows. `inFirstViewer` runs inside the first run's viewer.
std::vector<double> reportRuns(Context& bench, const QString& name, const std::function<void()>& call,
                               const std::function<void(ReportViewer*)>& inFirstViewer)
{
    std::vector<double> ms;
    // Run 0 is the warm-up and gives no time. It is also the run that does the checks and the view
    // changes, so their cost stays out of the timed runs, which get an empty callback.
    for (int run = 0; run <= RUNS; ++run) {
        bench.watcher.whileShown = run == 0 ? inFirstViewer : std::function<void(ReportViewer*)>();
        // The count is taken before the call, because one call must show exactly one viewer by the
        // time it returns. With 4 shown before, anything but 5 afterwards is a fault and ends the
        // runs, since the time read from the watcher would not belong to this call.
        const int before = bench.watcher.viewersShown;
        bench.watcher.arm();
        call();
        if (bench.watcher.viewersShown != before + 1) {
            bench.fault(QStringLiteral("%1: %2 viewers shown for one call").arg(name).arg(bench.watcher.viewersShown - before));
            break;
        }
        if (run > 0) {
            ms.push_back(bench.watcher.shownMs());
        }
    }
    // The callback captures locals of the calling case by reference, so it must not stay in the
    // watcher after the runs.
    bench.watcher.whileShown = nullptr;
    return ms;
}

// A view change, timed from the change until the table is filled; `reset`
// (untimed) puts the view back first.
std::vector<double> changeRuns(const std::function<void()>& reset, const std::function<void()>& change)
{
    std::vector<double> ms;
    // Both steps happen in each run, the untimed first one included, so on return the view stands
    // in the changed state. Callers rely on this when they count the rows afterwards. The clock
    // covers what happens before change() returns, not work left for the event loop.
    for (int run = 0; run <= RUNS; ++run) {
        reset();
        QElapsedTimer clock;
        clock.start();
        change();
        if (run > 0) {
            ms.push_back(clock.nsecsElapsed() / 1e6);
        }
    }
    return ms;
}

// Checks `radio` with its signals held, so the view it stands for does not run.
void park(QRadioButton* radio)
{
    // The blocker lasts until the function returns, so a later click on the radio signals as
    // usual. Parking on another radio is what makes the next click a real change: a radio that is
    // already checked does not toggle when clicked.
    const QSignalBlocker blocker(radio);
    radio->setChecked(true);
}

// Gives the GROUP BY terms for a grouping number. Types 4 to 7 add a second key to the day, while
// any other number, such as the 8 of the date view, groups by day alone. The numbers are the ones
// passed to ReportQueries::grouped, so a new grouping needs a case here too.
QString groupKey(int type)
{
    switch (type) {
    case 4:
        return QStringLiteral("DATE(st.TIME_STAMP), si.PRODUCT_NAME");
    case 5:
        return QStringLiteral("DATE(st.TIME_STAMP), st.CUSTOMER");
    case 6:
        return QStringLiteral("DATE(st.TIME_STAMP), si.CATEGORY");
    case 7:
        return QStringLiteral("DATE(st.TIME_STAMP), st.USER_ID");
    default:
        return QStringLiteral("DATE(st.TIME_STAMP)");
    }
}

// Compares the rows shown with the number of groups in the period. The grouped select sits inside
// a COUNT(*), because counting in the grouped select itself would give one number per group. For
// example, 30 days with sales in 4 categories on each day make 120 groups. The returned flag
// chooses between sold lines (0) and returned lines (1).
void expectGroups(Context& bench, const QString& what, qint64 shown, int type, bool returned, const ReportPeriod& period)
{
    QVariantMap bindings = periodBindings(period);
    bindings.insert(QStringLiteral(":r"), returned ? 1 : 0);
    bench.expectCount(what, shown,
                      QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 AS one FROM tbl_22 AS si INNER JOIN tbl_21 AS st "
                                     "ON st.ID = si.TRANSACTION_ID WHERE si.RETURNED = :r AND st.TIME_STAMP BETWEEN "
                                     ":start AND :end GROUP BY ")
                          + groupKey(type) + QStringLiteral(") AS g"),
                      bindings, true);
}

// What a financial report shows against the bare sums of its period.
void checkFinancial(Context& bench, const QString& name, ReportViewer* viewer, const ReportPeriod& period)
{
    const QVariantMap bindings = periodBindings(period);
    // The %1 is filled with 0 for sold lines and 1 for returned lines, so both sums share the same
    // join and period.
    const QString lines = QStringLiteral(" FROM tbl_22 AS si INNER JOIN tbl_21 AS st ON st.ID = si.TRANSACTION_ID "
                                         "WHERE si.RETURNED = %1 AND st.TIME_STAMP BETWEEN :start AND :end");
    Ui::ReportViewer* ui = viewer->ui;
    // The tolerance is a little over one hundredth, so an amount shown with two decimals passes:
    // 12.35 against a computed 12.345 differs by 0.005. The item count below allows 0.5, which
    // lets rounding to a whole number through.
    bench.expectNumber(name + QStringLiteral(" total sales"), ui->labelTotalSales->text(),
                       bench.bareNumber(QStringLiteral("SELECT SUM(si.SUB_TOTAL + si.SUB_TAX)") + lines.arg(0), bindings, true),
                       0.011);
    bench.expectNumber(name + QStringLiteral(" items sold"), ui->labelItemsSold->text(),
                       bench.bareNumber(QStringLiteral("SELECT SUM(si.QUANTITY)") + lines.arg(0), bindings, true), 0.5);
    bench.expectNumber(name + QStringLiteral(" total returns"), ui->labelTotalReturns->text(),
                       bench.bareNumber(QStringLiteral("SELECT SUM(si.SUB_TOTAL + si.SUB_TAX)") + lines.arg(1), bindings, true),
                       0.011);
    // Reads tbl_21 without its lines, since the join would repeat PAID once for each line of a
    // transaction. A negative AMOUNT_DUE is taken off what was paid: PAID 120 with AMOUNT_DUE -10
    // counts as 110.
    bench.expectNumber(name + QStringLiteral(" received amount"), ui->label_total_recieved_amount->text(),
                       bench.bareNumber(QStringLiteral("SELECT SUM(CASE WHEN AMOUNT_DUE >= 0 THEN PAID ELSE PAID + "
                                                       "AMOUNT_DUE END) FROM tbl_21 WHERE TIME_STAMP BETWEEN :start AND :end"),
                                        bindings, true),
                       0.011);
}

// Lists the statements whose bare time is set against the whole report. The expense total takes
// day bindings and is marked false for the sales connection, while the others take the full start
// and end and are marked true. Grouping 6, by category, is the one the viewer is expected to open
// with.
std::vector<Bound> financialFloor(const ReportPeriod& period, bool subItems)
{
    const QVariantMap bindings = periodBindings(period);
    return {{ReportStatements::salesSums(), bindings, true},
            {ReportQueries::expenseTotal(), dayBindings(period), false},
            {ReportQueries::receivedExact(), bindings, true},
            {ReportQueries::receivedWithChange(), bindings, true},
            {ReportQueries::grouped(6, false, subItems), bindings, true},
            {ReportQueries::adjustments(), bindings, true}};
}

// A financial report; with `groupings` its viewer also times each grouping and the Returns Summary tab.
void financialCase(Context& bench, const QString& name, const ReportPeriod& period,
                   const std::function<void(ReportGenerator&)>& operation, bool groupings)
{
    // The watcher gets the same period as the checks and the floor. It has to be set before
    // reportRuns, which makes the calls.
    bench.watcher.startDate = period.startDate;
    bench.watcher.startTime = period.startTime;
    bench.watcher.endDate = period.endDate;
    bench.watcher.endTime = period.endTime;
    qint64 rows = -1;
    bool subItems = true;
    // Holds what was measured inside the viewer until the runs are over. The report's own case can
    // then be added first, with its view changes after it.
    struct Change
    {
        QString name;
        std::vector<double> ms;
        std::vector<Bound> floor;
        qint64 rows;
    };
    std::vector<Change> changes;
    // Works inside the viewer of the untimed run and hands its findings out through the captured
    // locals. If no viewer shows, rows stays -1 and changes stays empty.
    const auto inViewer = [&](ReportViewer* viewer) {
        // The floor statements depend on this mode, so it is read from the viewer itself instead
        // of being assumed.
        subItems = viewer->subItemsMode;
        rows = fetchedRows(viewer->resultsModel);
        expectGroups(bench, name, rows, 6, false, period);
        checkFinancial(bench, name, viewer, period);
        if (!groupings) {
            return;
        }
        Ui::ReportViewer* ui = viewer->ui;
        // The order matters: category comes last so that its grouping is still current when the
        // returns tab is measured below.
        const struct
        {
            const char* name;
            QRadioButton* radio;
            int type;
        } views[] = {{"product", ui->radioProduct, 4},
                     {"customer", ui->radioCustomer, 5},
                     {"user", ui->radioUser, 7},
                     {"date", ui->radioDate, 8},
                     {"category", ui->radioSalesCategory, 6}};
        for (const auto& view : views) {
            // The parked radio must differ from the one being clicked, so the date view parks on
            // product and the others park on date.
            QRadioButton* other = view.radio == ui->radioDate ? ui->radioProduct : ui->radioDate;
            Change change;
            change.name = name + QStringLiteral("_by_") + QLatin1String(view.name);
            // The click runs with signals on and is the timed part. Parking does not count towards
            // the time.
            change.ms = changeRuns([&]() { park(other); }, [&]() { view.radio->click(); });
            change.rows = fetchedRows(viewer->resultsModel);
            expectGroups(bench, change.name, change.rows, view.type, false, period);
            change.floor = {{ReportQueries::grouped(view.type, false, subItems), periodBindings(period), true}};
            changes.push_back(change);
        }
        // The category grouping is current: its returns.
        Change returns;
        returns.name = name + QStringLiteral("_returns_summary");
        // Going back to tab 0 is done with the signals of the tab widget held, so the sales view
        // is not filled again. Without the step back, the second run would set index 1 on a widget
        // already at 1, which signals no change, and nothing would be measured.
        returns.ms = changeRuns(
            [&]() {
                const QSignalBlocker blocker(ui->tabWidget);
                ui->tabWidget->setCurrentIndex(0);
            },
            [&]() { ui->tabWidget->setCurrentIndex(1); });
        returns.rows = fetchedRows(viewer->resultsModel);
        expectGroups(bench, returns.name, returns.rows, 6, true, period);
        returns.floor = {{ReportQueries::grouped(6, true, subItems), periodBindings(period), true}};
        changes.push_back(returns);
        // This time the signals are on, so the viewer is told about its return to the first tab.
        ui->tabWidget->setCurrentIndex(0);
    };
    const std::vector<double> ms = reportRuns(
        bench, name,
        [&]() {
            // A new generator is made inside each timed call, so no state of the generator passes
            // from one run to the next, and its construction is part of the measured time.
            ReportGenerator generator(nullptr);
            operation(generator);
        },
        inViewer);
    // The floor is built after the runs because subItems is known only once the first viewer has
    // been open.
    bench.add(name, ms, financialFloor(period, subItems), rows);
    for (const Change& change : changes) {
        bench.add(change.name, change.ms, change.floor, change.rows);
    }
}

// Measures the expense report and its three views. Each view is checked against a count over the
// same days, and the first showing is also checked for its total.
void expenseCase(Context& bench)
{
    const QString name = QStringLiteral("expenses_last_30_days");
    const ReportPeriod period = ReportPeriod::last30Days(DAY);
    // The date expression comes from the application context and goes into each expenses statement
    // of the floor, for the report and for its views.
    const QString dateTerm =
        CAppContext::instance()->sqlDateFormatExpression(QStringLiteral("DATED"), QStringLiteral("DATE"));
    const QString inPeriod = QStringLiteral(" FROM tbl_17 WHERE DATED BETWEEN :d1 AND :d2");
    qint64 rows = -1;
    struct Change
    {
        QString name;
        std::vector<double> ms;
        qint64 rows;
        int view;
    };
    std::vector<Change> changes;
    const auto inViewer = [&](ReportViewer* viewer) {
        rows = fetchedRows(viewer->resultsModel);
        bench.expectCount(name, rows, QStringLiteral("SELECT COUNT(*)") + inPeriod, dayBindings(period), false);
        bench.expectNumber(name + QStringLiteral(" total"), viewer->ui->lineTotalExpensesSummary->text(),
                           bench.bareNumber(QStringLiteral("SELECT SUM(AMOUNT)") + inPeriod, dayBindings(period), false),
                           0.011);
        Ui::ReportViewer* ui = viewer->ui;
        // Each view has its own count. Five expenses on 3 dates in 2 categories should show 2 rows
        // by category, 3 by date and 5 individually.
        const struct
        {
            const char* name;
            QRadioButton* radio;
            int view;
            const char* count;
        } views[] = {{"by_category", ui->radioCategory, 1, "SELECT COUNT(DISTINCT CATEGORY_ID)"},
                     {"by_date", ui->radioDate_2, 2, "SELECT COUNT(DISTINCT DATED)"},
                     {"individual", ui->radioIndividualExpenses, 0, "SELECT COUNT(*)"}};
        for (const auto& view : views) {
            // The category view parks on the date radio and the other two park on category, so no
            // view is parked on itself.
            QRadioButton* other = view.radio == ui->radioCategory ? ui->radioDate_2 : ui->radioCategory;
            Change change;
            change.name = name + QLatin1Char('_') + QLatin1String(view.name);
            change.view = view.view;
            change.ms = changeRuns([&]() { park(other); }, [&]() { view.radio->click(); });
            change.rows = fetchedRows(viewer->resultsModel);
            bench.expectCount(change.name, change.rows, QLatin1String(view.count) + inPeriod, dayBindings(period), false);
            changes.push_back(change);
        }
    };
    const std::vector<double> ms = reportRuns(
        bench, name,
        []() {
            ReportGenerator generator(nullptr);
            generator.expenseReportLast30Days();
        },
        inViewer);
    // The first showing is set against the individual list, view 0, plus the total. The view
    // changes below are set against their list statement alone.
    bench.add(name, ms,
              {{ReportQueries::expenses(0, dateTerm), dayBindings(period), false},
               {ReportQueries::expenseTotal(), dayBindings(period), false}},
              rows);
    for (const Change& change : changes) {
        bench.add(change.name, change.ms, {{ReportQueries::expenses(change.view, dateTerm), dayBindings(period), false}},
                  change.rows);
    }
}

// The time log or the work hours of the last 30 days, then one user chosen.
void userTimesCase(Context& bench, bool workHours)
{
    const QString name = workHours ? QStringLiteral("work_hours_last_30_days") : QStringLiteral("time_log_last_30_days");
    const ReportPeriod period = ReportPeriod::last30Days(DAY);
    // Both reports take their period through the watcher, so it is filled before the generator is
    // called.
    bench.watcher.startDate = period.startDate;
    bench.watcher.startTime = period.startTime;
    bench.watcher.endDate = period.endDate;
    bench.watcher.endTime = period.endTime;
    const bool network = CAppContext::instance()->databaseType == 2;
    QVariantMap bindings;
    QString count;
    // The two reports count different things. Work hours make one row for each user, day, store
    // and terminal, so two logins of one user on the same day at the same terminal show as one
    // row. The time log shows both.
    if (workHours) {
        bindings = dayBindings(period);
        // The %1 takes either nothing or a user condition. It stands before GROUP BY, so the
        // condition limits the log rows before they are grouped.
        count = QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 AS one FROM tbl_19 WHERE LOG_DATE BETWEEN :d1 AND :d2%1 "
                               "GROUP BY USER_NAME, LOG_DATE, STORE_ID, TERMINAL_ID) AS g");
    } else {
        // The time log compares the login time itself, so it needs the start and end with their
        // times and its own binding names.
        bindings = {{QStringLiteral(":t1"), period.startText()}, {QStringLiteral(":t2"), period.endText()}};
        count = QStringLiteral("SELECT COUNT(*) FROM tbl_19 WHERE LOGGED_IN_TIME BETWEEN :t1 AND :t2%1");
    }
    const QString statement = workHours ? ReportQueries::workHours(network, false) : ReportQueries::timeLog(false);
    const QString forUser = workHours ? ReportQueries::workHours(network, true) : ReportQueries::timeLog(true);
    qint64 rows = -1;
    qint64 userRows = -1;
    QString user;
    std::vector<double> userMs;
    const auto inViewer = [&](ReportViewer* viewer) {
        rows = fetchedRows(viewer->resultsModel);
        bench.expectCount(name, rows, count.arg(QString()), bindings, false);
        QComboBox* users = viewer->ui->comboBoxVendors;
        // Index 4 is the fifth entry, so the list needs at least five for a user to be chosen.
        const int pick = 4;
        // Index -1 clears the choice with signals held. Choosing the same entry again would
        // otherwise signal no change after the first run, and the timed runs would measure
        // nothing.
        userMs = changeRuns(
            [&]() {
                const QSignalBlocker blocker(users);
                users->setCurrentIndex(-1);
            },
            [&]() { users->setCurrentIndex(pick); });
        // The name is taken from the box after the runs, so the count here and the floor statement
        // below ask for the user that was really chosen.
        user = users->currentText();
        userRows = fetchedRows(viewer->resultsModel);
        QVariantMap withUser = bindings;
        withUser.insert(QStringLiteral(":user"), user);
        bench.expectCount(name + QStringLiteral("_user"), userRows,
                          count.arg(QStringLiteral(" AND USER_NAME = :user")),
                          withUser, false);
    };
    const std::vector<double> ms = reportRuns(
        bench, name,
        [workHours]() {
            ReportGenerator generator(nullptr);
            if (workHours) {
                generator.workHoursReport();
            } else {
                generator.timeLogReport();
            }
        },
        inViewer);
    // The first showing also has a full read of tbl_12 in its floor. Choosing a user is set
    // against the filtered statement alone.
    bench.add(name, ms, {{QStringLiteral("SELECT * FROM tbl_12"), {}, false}, {statement, bindings, false}}, rows);
    QVariantMap withUser = bindings;
    withUser.insert(QStringLiteral(":user"), user);
    bench.add(name + QStringLiteral("_user"), userMs, {{forUser, withUser, false}}, userRows);
}

// Measures the stock list with its count and value, then the same list limited to one category.
// The category and the decimal places are learned during the runs, so the floor statements are put
// together afterwards.
void stockValueCase(Context& bench)
{
    const QString name = QStringLiteral("stock_count_and_value");
    const int databaseType = CAppContext::instance()->databaseType;
    const QString stock = QStringLiteral(" FROM tbl_10 AS i INNER JOIN tbl_3 AS p ON i.PRODUCT_ID = p.ID");
    qint64 rows = -1;
    qint64 categoryRows = -1;
    qlonglong category = -1;
    int decimalPlaces = 2;
    std::vector<double> categoryMs;
    const auto inViewer = [&](ReportViewer* viewer) {
        rows = fetchedRows(viewer->resultsModel);
        bench.expectCount(name, rows, QStringLiteral("SELECT COUNT(*)") + stock, {}, false);
        // The sums read tbl_10 alone, while the row count above goes through the join with tbl_3.
        // The total of quantities may be off by up to 0.5 and the value by up to 0.02.
        bench.expectNumber(name + QStringLiteral(" count"), viewer->ui->lineStockCount->text(),
                           bench.bareNumber(QStringLiteral("SELECT SUM(QUANTITY) FROM tbl_10"), {}, false), 0.5);
        bench.expectNumber(name + QStringLiteral(" value"), viewer->ui->lineTotalPurchaseValue->text(),
                           bench.bareNumber(QStringLiteral("SELECT SUM(PURCHASE_PRICE * QUANTITY) FROM tbl_10"), {}, false),
                           0.02);
        QComboBox* categories = viewer->ui->comboBoxVendors;
        const int pick = 3;
        // As with the users, the box is cleared silently before each run so that setting the same
        // index counts as a change.
        categoryMs = changeRuns(
            [&]() {
                const QSignalBlocker blocker(categories);
                categories->setCurrentIndex(-1);
            },
            [&]() { categories->setCurrentIndex(pick); });
        // The id is read from column 0 of the box's model, because the statements filter on
        // CATEGORY_ID and not on the name shown.
        category = categories->model()->index(pick, 0).data(Qt::EditRole).toLongLong();
        categoryRows = fetchedRows(viewer->resultsModel);
        const QVariantMap forCategory{{QStringLiteral(":c"), category}};
        bench.expectCount(name + QStringLiteral("_category"), categoryRows,
                          QStringLiteral("SELECT COUNT(*)") + stock + QStringLiteral(" WHERE p.CATEGORY_ID = :c"),
                          forCategory, false);
        bench.expectNumber(name + QStringLiteral("_category count"), viewer->ui->lineStockCount->text(),
                           bench.bareNumber(QStringLiteral("SELECT SUM(i.QUANTITY)") + stock
                                                + QStringLiteral(" WHERE p.CATEGORY_ID = :c"),
                                            forCategory, false),
                           0.5);
    };
    const std::vector<double> ms = reportRuns(
        bench, name,
        [&decimalPlaces]() {
            // The decimal places are copied from the generator that makes the report, so the floor
            // statement is built with the same number. The 2 above stands only until the first
            // call.
            ReportGenerator generator(nullptr);
            decimalPlaces = generator.decimalPlaces;
            generator.stockValueReport();
        },
        inViewer);
    const QString sql = ReportStatements::stockValue(databaseType, decimalPlaces);
    // The floor of the first showing has four parts: the list, its two sums and the ordered read
    // of tbl_2. The category change below leaves out the read of tbl_2.
    bench.add(name, ms,
              {{sql, {}, false},
               {ReportQueries::stockCount(false), {}, false},
               {ReportQueries::stockValue(false), {}, false},
               {QStringLiteral("SELECT * FROM tbl_2 WHERE 1=1 ORDER BY NAME COLLATE NOCASE ASC"), {}, false}},
              rows);
    const QVariantMap forCategory{{QStringLiteral(":category"), category}};
    // The filter is added as text, so the list statement has to end in a condition that AND can
    // continue. It binds :report_category, while the two sums bind the same id as :category.
    bench.add(name + QStringLiteral("_category"), categoryMs,
              {{sql + QStringLiteral(" AND p.CATEGORY_ID = :report_category"),
                {{QStringLiteral(":report_category"), category}},
                false},
               {ReportQueries::stockCount(true), forCategory, false},
               {ReportQueries::stockValue(true), forCategory, false}},
              categoryRows);
}

// The chooser's inventory lists; the low-stock list also times a product selected in it.
void chooserCases(Context& bench)
{
    const int databaseType = CAppContext::instance()->databaseType;
    // One page serves all three lists. It is shown before its button is clicked and lives until
    // the function ends.
    ReportsManagement page(nullptr);
    page.resize(1200, 800);
    page.show();
    auto* view = page.findChild<QPushButton*>(QStringLiteral("buttonInventoryView"));
    // Counts products, not stock rows: a product with two stock rows of 3 and 5 pieces is counted
    // once among those below 10. The text ends in AND, so each list has to add its own condition.
    const QString products = QStringLiteral("SELECT COUNT(DISTINCT p.ID) FROM tbl_10 AS i INNER JOIN tbl_3 AS p ON "
                                            "i.PRODUCT_ID = p.ID WHERE p.SERVICE_ITEM = 0 AND ");
    // Ties together what one list needs: the radio to check, the value for the watcher, the
    // statement for the floor, and an independent count with its bindings.
    struct List
    {
        QString name;
        const char* radio;
        QString value;
        ReportStatement statement;
        QString count;
        QVariantMap countBindings;
    };
    const QDate limit = DAY.addDays(180);
    // The value given to the watcher has to agree with the statement beside it: 10 pieces for low
    // stock, and 180 days for the limit computed above. The expiring list counts stock rows
    // instead of products, and its inner join leaves out rows without a matching entry in tbl_4.
    const List lists[] = {
        {QStringLiteral("chooser_low_stock_10"), "radioLowStock", QStringLiteral("10"),
         ReportStatements::lowStock(databaseType, QStringLiteral("10")), products + QStringLiteral("i.QUANTITY < 10"), {}},
        {QStringLiteral("chooser_out_of_stock"), "radioOutofStock", QString(), ReportStatements::outOfStock(databaseType),
         products + QStringLiteral("i.QUANTITY <= 0"), {}},
        {QStringLiteral("chooser_expiring_180_days"), "radioSixMonths", QStringLiteral("180"),
         ReportStatements::expiring(databaseType, limit),
         QStringLiteral("SELECT COUNT(*) FROM tbl_10 AS i INNER JOIN tbl_3 AS p ON i.PRODUCT_ID = p.ID INNER JOIN "
                        "tbl_4 AS v ON i.VENDOR_ID = v.ID WHERE p.SERVICE_ITEM = 0 AND i.EXPIRY_DATE IS NOT NULL AND "
                        "i.EXPIRY_DATE < :limit"),
         {{QStringLiteral(":limit"), dayText(limit)}}},
    };
    for (const List& list : lists) {
        auto* radio = page.findChild<QRadioButton*>(QLatin1String(list.radio));
        // A missing button or radio is noted as a fault and the list is skipped, so the remaining
        // lists are still tried.
        if (!radio || !view) {
            bench.fault(QStringLiteral("%1: the chooser has no %2").arg(list.name, QLatin1String(list.radio)));
            continue;
        }
        // Signals stay on here, unlike in park, so the page learns of the choice before its button
        // is clicked.
        radio->setChecked(true);
        bench.watcher.valueText = list.value;
        qint64 rows = -1;
        std::vector<double> selectMs;
        qint64 stockRows = -1;
        qlonglong productId = -1;
        const bool selecting = list.name == QLatin1String("chooser_low_stock_10");
        const auto inViewer = [&](ReportViewer* viewer) {
            rows = fetchedRows(viewer->resultsModel);
            bench.expectCount(list.name, rows, list.count, list.countBindings, false);
            if (!selecting) {
                return;
            }
            QTableView* items = viewer->ui->tableViewItems;
            QAbstractItemModel* model = items->model();
            int row = 0;
            // Moves 7 rows on and wraps at the end: with 20 rows the selection goes to 7, 14, 1
            // and so on. The max keeps the remainder from dividing by zero when the list is empty.
            selectMs = changeRuns([&]() { row = (row + 7) % std::max(1, model->rowCount()); },
                                  [&]() {
                                      items->selectionModel()->setCurrentIndex(
                                          model->index(row, 1),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                                  });
            // The row still holds the last selection, so the product id read from column 0 belongs
            // to the stock rows now shown in the second table.
            productId = model->index(row, 0).data(Qt::EditRole).toLongLong();
            stockRows = fetchedRows(viewer->ui->tableViewInventory->model());
            bench.expectCount(list.name + QStringLiteral("_product_selected"), stockRows,
                              QStringLiteral("SELECT COUNT(*) FROM tbl_10 WHERE PRODUCT_ID = :p"),
                              {{QStringLiteral(":p"), productId}}, false);
        };
        const std::vector<double> ms = reportRuns(bench, list.name, [&]() { view->click(); }, inViewer);
        bench.add(list.name, ms, {{list.statement.sql, list.statement.bindings, false}}, rows);
        if (selecting) {
            // The left join keeps stock rows that have no match in tbl_4, in line with the count
            // above, which reads tbl_10 alone.
            bench.add(list.name + QStringLiteral("_product_selected"), selectMs,
                      {{QStringLiteral("SELECT * FROM tbl_10 AS i LEFT JOIN tbl_4 AS v ON i.VENDOR_ID = v.ID WHERE "
                                       "i.PRODUCT_ID = :p"),
                        {{QStringLiteral(":p"), productId}},
                        false}},
                      stockRows);
        }
    }
    // The watcher outlives this function, so the last list's value is not left in it.
    bench.watcher.valueText.clear();
}

}

void reportCases(Context& bench)
{
    // The day is read once, so the financial cases share it even if the date changes while they
    // run.
    const QDate today = AppClock::currentDate();
    financialCase(bench, QStringLiteral("financial_last_day"), ReportPeriod::lastDay(today),
                  [](ReportGenerator& generator) { generator.financialReportLastDay(); }, false);
    financialCase(bench, QStringLiteral("financial_last_7_days"), ReportPeriod::last7Days(today),
                  [](ReportGenerator& generator) { generator.financialReportLast7Days(); }, false);
    financialCase(bench, QStringLiteral("financial_last_30_days"), ReportPeriod::last30Days(today),
                  [](ReportGenerator& generator) { generator.financialReportLast30Days(); }, true);
    // Both ends count, so 365 days back to yesterday is 365 days and today is left out. The
    // groupings are timed for this period and for the last 30 days, which gives each view a short
    // and a long period.
    financialCase(bench, QStringLiteral("financial_period_365_days"), ReportPeriod::days(today.addDays(-365), today.addDays(-1)),
                  [](ReportGenerator& generator) { generator.financialReportForPeriod(false); }, true);
    // The same call as above but with true. It goes through the same checks as the other financial
    // reports, without the groupings.
    financialCase(bench, QStringLiteral("product_sales_returns_30_days"),
                  ReportPeriod::days(today.addDays(-30), today.addDays(-1)),
                  [](ReportGenerator& generator) { generator.financialReportForPeriod(true); }, false);
    financialCase(bench, QStringLiteral("product_sales_returns_365_days"),
                  ReportPeriod::days(today.addDays(-365), today.addDays(-1)),
                  [](ReportGenerator& generator) { generator.financialReportForPeriod(true); }, false);
    expenseCase(bench);
    userTimesCase(bench, false);
    userTimesCase(bench, true);
    stockValueCase(bench);
    chooserCases(bench);
}

}
