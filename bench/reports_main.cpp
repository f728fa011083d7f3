// Times the reports and the sales list over 100,000 products and 1,000,000
// sale lines spread over three years, through the program's own generator,
// chooser, viewer and sales list, and checks what they show against sums
// computed bare on the same files. Run on demand; not a test.

#include "AppClock.h"
#include "BenchData.h"
#include "BenchSupport.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "CorvaloResources.h"
#include "ReportBench.h"
#include "ReportCases.h"
#include "SalesManagement.h"
#include "SalesSearch.h"
#include "ui_SalesManagement.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDateEdit>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLatin1Char>
#include <QLatin1String>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTextStream>
#include <QTime>
#include <QVariant>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

using ReportBench::Bound;
using ReportBench::RUNS;

// Both back ends seed their own std::mt19937 with this, so each starts from the same random
// sequence. It is also written into DATA_VERSION, so changing it makes a kept data set count as
// out of date.
const unsigned SEED = 20240611u;
const QString PROGRAM = QStringLiteral("corvalo-bench-reports");
const QString INVENTORY_FILE = QStringLiteral("bench_reports_inventory.corvalodb");
const QString SALES_FILE = QStringLiteral("bench_reports_sales.corvalodb");
const QString INVENTORY_SCHEMA = QStringLiteral("corvalo_bench_reports_inv");
const QString SALES_SCHEMA = QStringLiteral("corvalo_bench_reports_sales");
// What the builder makes; a kept set must carry the same text.
const QString DATA_VERSION = QStringLiteral("reports-1 day=%1 seed=%2").arg(ReportCases::DAY.toString(Qt::ISODate)).arg(SEED);
// Sales made before each round of the delete case and removed by it. With ten lines a sale, that
// is 100 sales and 1,000 lines per round.
const int DELETED = 100;
// The sales list's open, searches and Show All, on SQLite.
const double LIST_TARGET_MS = 100;
// The customer name on the sales made for deletion. Counting the sales that carry it afterwards
// shows whether a round left one behind, so the generated customers must not use this text.
const QString DELETE_MARK = QStringLiteral("BENCH DELETE");

struct Options
{
    QString backend = QStringLiteral("all");
    QString dir;
    bool reuse = false;
};

void say(const QString& text)
{
    BenchSupport::say(text);
}

void fail(const QString& text)
{
    BenchSupport::fail(PROGRAM, text);
}

// Each back end has its own version file in the data folder, so remaking one data set leaves the
// other's mark valid. The MariaDB mark lives here too, although its rows are on the server.
QString versionPath(const QString& dir, const QString& backend)
{
    return dir + QStringLiteral("/bench_reports_version_") + backend;
}

// A file that is missing or cannot be opened gives a null string, which differs from DATA_VERSION,
// so the caller makes the set anew. Trimming drops the newline that writeVersion adds.
QString readVersion(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    return QString::fromUtf8(file.readAll()).trimmed();
}

// Call this after the fill has succeeded, because the file's presence stands for a finished data
// set. A failed open or a write of no bytes returns false, and the callers then end with status 1.
bool writeVersion(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(DATA_VERSION.toUtf8() + '\n') > 0;
}

// The reports set: the shared counts exactly, plus the layout's extras.
bool reportsSetMatches()
{
    if (!BenchData::dataSetMatches(INVENTORY_SCHEMA, SALES_SCHEMA)) {
        return false;
    }
    CDBManager* manager = CDBManager::instance();
    using BenchData::countOf;
    // Sales and their lines are counted in the sales database, and the other three tables in the
    // inventory database. These are row counts alone; the day and seed the rows came from are
    // covered by the version text. The cast widens the product to the 64-bit type it is compared
    // with.
    return countOf(manager->salesQuery(), QStringLiteral("tbl_21")) == BenchData::SALES
           && countOf(manager->salesQuery(), QStringLiteral("tbl_22")) == qint64(BenchData::SALES) * BenchData::LINES_PER_SALE
           && countOf(manager->inventoryQuery(), QStringLiteral("tbl_12")) == BenchData::USERS
           && countOf(manager->inventoryQuery(), QStringLiteral("tbl_17")) == BenchData::EXPENSES
           && countOf(manager->inventoryQuery(), QStringLiteral("tbl_19")) == BenchData::LOG_ROWS;
}

bool fill(std::mt19937& random)
{
    QElapsedTimer clock;
    clock.start();
    // Keep the order of these three calls. They are handed the same generator, so another order
    // could give different rows for the same seed while DATA_VERSION stayed the same. The first
    // failure skips the rest.
    if (!BenchData::fillInventory(random, ReportCases::DAY) || !BenchData::fillReportsExtras(random, ReportCases::DAY)
        || !BenchData::fillReportsSales(random, ReportCases::DAY)) {
        return false;
    }
    say(QStringLiteral("filled %1 products and %2 sale lines in %3 s")
            .arg(BenchData::PRODUCTS)
            .arg(BenchData::SALES * BenchData::LINES_PER_SALE)
            .arg(clock.elapsed() / 1000.0, 0, 'f', 1));
    return true;
}

// ------------------------------------------------------------------ the sales list

void pressEnter(QWidget* widget)
{
    // sendEvent delivers straight to the widget and returns when the handlers are done, so the
    // work started by the key falls inside the caller's timing. It does not take ownership, which
    // is why the events can live on the stack.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
}

// The point is in the widget's own coordinates. The press lists the left button as held down, and
// the release lists no button, because that argument is the state after the event.
void clickAt(QWidget* widget, const QPoint& at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
}

// A model that loads its rows in batches reports only those fetched so far, so a bare rowCount
// could fall short of the table's count. The callers run this outside the timed work, which keeps
// the extra fetching out of the figures.
qint64 allRows(QAbstractItemModel* model)
{
    while (model->canFetchMore(QModelIndex())) {
        model->fetchMore(QModelIndex());
    }
    return model->rowCount();
}

// Builds the plain statement that goes to bench.add beside a case's timings. Terms that give an
// empty filter leave out the WHERE altogether, so the statement reads the whole table.
QString listSelect(const SalesSearchTerms& terms)
{
    const QString filter = SalesSearch::filter(terms, CDBManager::instance()->salesDatabase()->driver());
    return QStringLiteral("SELECT * FROM tbl_21") + (filter.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filter);
}

// Makes DELETED sales of ten lines on the run's today, which holds no other sale; their IDs.
QList<qlonglong> makeSalesToDelete(ReportCases::Context& bench)
{
    // Copies of a QSqlDatabase share one connection, so the transaction begun here covers both
    // queries below. It makes the batch all or nothing and spares a commit for every one of the
    // 1,100 inserts.
    QSqlDatabase db = *CDBManager::instance()->salesDatabase();
    QList<qlonglong> ids;
    if (!db.transaction()) {
        bench.fault(QStringLiteral("cannot make the sales to delete: ") + db.lastError().text());
        return ids;
    }
    QSqlQuery sale(db);
    QSqlQuery line(db);
    // The amounts agree with the lines: ten lines of 10.0 make 100.0, ten taxes of 1.0 make 10.0,
    // and the sale's total and paid sum are 110.0 with nothing due. Change the line values or the
    // line count and these must follow. The ID is left out so that the database assigns it.
    bool ok = sale.prepare(QStringLiteral(
                  "INSERT INTO tbl_21 (USER_ID, CUSTOMER, TIME_STAMP, GRAND_TOTAL, PAID, AMOUNT_DUE, TOTAL_TAX, "
                  "INVOICE_MODE, STATUS, TOTAL_ADJUSTMENT, TOTAL_DISCOUNT, LAST_MODIFIED) "
                  "VALUES (:u, :c, :t, 110.0, 110.0, 0.0, 10.0, 0, 2, 0.0, 0.0, :t)"))
              && line.prepare(QStringLiteral(
                  "INSERT INTO tbl_22 (TRANSACTION_ID, ITEM_INDEX, PRODUCT_NAME, QUANTITY, PURCHASE_PRICE, SALE_PRICE, "
                  "SUB_ITEMS, DISCOUNT, SUB_TOTAL, PURCHASE_SUB_TOTAL, SUB_TAX, BAR_CODE, ITEMS_PER_UNIT, UNIT_NAME, "
                  "PRINT_UNIT_NAME, CATEGORY, TAX_RATE, RETURNED, BATCH_NUMBER, P_ORIG_NAME) VALUES (:s, :i, "
                  "'Product 1', 1, 6.0, 10.0, 0, 0.0, 10.0, 6.0, 1.0, 'B000001', 1, 'Piece', 0, 'Category 2', 10.0, 0, "
                  "'BATCH1', 'Product 1')"));
    for (int i = 0; ok && i < DELETED; ++i) {
        // One second apart from 09:00:00, so the hundredth sale is stamped 09:01:39. That stays on
        // the run's day and before the noon at which runCases fixes the clock.
        const QString stamp = QDateTime(ReportCases::DAY, QTime(9, 0).addSecs(i)).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        sale.bindValue(QStringLiteral(":u"), BenchData::userName(1));
        sale.bindValue(QStringLiteral(":c"), DELETE_MARK);
        sale.bindValue(QStringLiteral(":t"), stamp);
        ok = sale.exec();
        // Read before the lines are inserted: SQLite keeps the last insert ID per connection, so
        // after them it would be a line's ID and the next line would be tied to the wrong sale.
        const qlonglong id = sale.lastInsertId().toLongLong();
        for (int index = 1; ok && index <= BenchData::LINES_PER_SALE; ++index) {
            line.bindValue(QStringLiteral(":s"), id);
            line.bindValue(QStringLiteral(":i"), index);
            ok = line.exec();
        }
        ids << id;
    }
    // A failed prepare, insert or commit ends here. The rollback removes the partial batch, and
    // the caller gets an empty list, which it must test before using first or last.
    if (!ok || !db.commit()) {
        bench.fault(QStringLiteral("cannot make the sales to delete: ") + sale.lastError().text() + line.lastError().text());
        db.rollback();
        ids.clear();
    }
    return ids;
}

// The cases share one page and depend on their order. The customer search fills the field that the
// Show All case presses Enter in, Show All leaves the list the click case picks from, and deletion
// comes last because it sets its own search terms and changes the tables.
void salesListCases(ReportCases::Context& bench)
{
    SalesSearchTerms noTerms;
    // Opening it.
    std::unique_ptr<SalesManagement> page;
    {
        std::vector<double> ms;
        // Makes RUNS + 1 rounds and keeps the times of all but round 0, which serves as a warm-up.
        for (int run = 0; run <= RUNS; ++run) {
            // Destroys the last round's page before the clock starts; otherwise the reset below
            // would do it inside the timed part.
            page.reset();
            QElapsedTimer clock;
            clock.start();
            page.reset(new SalesManagement(nullptr, false, false, 0));
            page->resize(1354, 900);
            page->show();
            // Handles the events that show() has queued, such as layout and painting, so that they
            // count as part of opening the page.
            QCoreApplication::processEvents();
            if (run > 0) {
                ms.push_back(clock.nsecsElapsed() / 1e6);
            }
        }
        const qint64 rows = allRows(page->ui->tableViewSales->model());
        bench.expectCount(QStringLiteral("sales_list_open"), rows, QStringLiteral("SELECT COUNT(*) FROM tbl_21"), {},
                          true);
        bench.add(QStringLiteral("sales_list_open"), ms, {{listSelect(noTerms), {}, true}}, rows, LIST_TARGET_MS);
    }
    Ui::SalesManagement* ui = page->ui;
    // Runs before, when given, off the clock and then work on it, in RUNS + 1 rounds with the
    // first time dropped. Times are in milliseconds with fractions: 2,500,000 ns gives 2.5.
    auto timedRuns = [](const std::function<void()>& before, const std::function<void()>& work) {
        std::vector<double> ms;
        for (int run = 0; run <= RUNS; ++run) {
            if (before) {
                before();
            }
            QElapsedTimer clock;
            clock.start();
            work();
            if (run > 0) {
                ms.push_back(clock.nsecsElapsed() / 1e6);
            }
        }
        return ms;
    };

    // A date search.
    {
        const QDate day = ReportCases::DAY.addDays(-10);
        ui->checkBoxEnableDate->setChecked(true);
        ui->dateEdit->setDate(day);
        const std::vector<double> ms = timedRuns(nullptr, [&]() { ui->buttonSearch->click(); });
        const qint64 rows = allRows(ui->tableViewSales->model());
        // The range is half open and covers one whole day. As text, '2024-05-01 09:00:00' sorts
        // after '2024-05-01' and before '2024-05-02', so a bare date serves as either bound.
        const QString first = day.toString(QStringLiteral("yyyy-MM-dd"));
        const QString next = day.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
        bench.expectCount(QStringLiteral("sales_list_date_search"), rows,
                          QStringLiteral("SELECT COUNT(*) FROM tbl_21 WHERE TIME_STAMP >= :a AND TIME_STAMP < :b"),
                          {{QStringLiteral(":a"), first}, {QStringLiteral(":b"), next}}, true);
        // These terms repeat by hand what was set in the widgets. Change both together, or the
        // statement given to bench.add will no longer describe the search that was timed.
        SalesSearchTerms terms;
        terms.byDate = true;
        terms.date = day;
        bench.add(QStringLiteral("sales_list_date_search"), ms, {{listSelect(terms), {}, true}}, rows, LIST_TARGET_MS);
        // The next case expects a count by customer alone, so the date must not narrow its search.
        ui->checkBoxEnableDate->setChecked(false);
    }

    // A customer-name search.
    const QString customer = QStringLiteral("Customer 1234");
    {
        ui->lineEditCustomerName->setText(customer);
        const std::vector<double> ms = timedRuns(nullptr, [&]() { pressEnter(ui->lineEditCustomerName); });
        const qint64 rows = allRows(ui->tableViewSales->model());
        // The expected count takes the exact name: a sale to 'Customer 12340' is not part of it.
        bench.expectCount(QStringLiteral("sales_list_customer_search"), rows,
                          QStringLiteral("SELECT COUNT(*) FROM tbl_21 WHERE CUSTOMER = :c"),
                          {{QStringLiteral(":c"), customer}}, true);
        SalesSearchTerms terms;
        terms.customer = customer;
        bench.add(QStringLiteral("sales_list_customer_search"), ms, {{listSelect(terms), {}, true}}, rows,
                  LIST_TARGET_MS);
    }

    // Show All after the search: every sale again.
    {
        // Enter is pressed off the clock before every round, so the figure holds the Show All
        // click alone. The name in the field comes from the case above.
        const std::vector<double> ms = timedRuns([&]() { pressEnter(ui->lineEditCustomerName); },
                                                 [&]() { ui->buttonShowAll->click(); });
        const qint64 rows = allRows(ui->tableViewSales->model());
        bench.expectCount(QStringLiteral("sales_list_show_all"), rows, QStringLiteral("SELECT COUNT(*) FROM tbl_21"), {},
                          true);
        bench.add(QStringLiteral("sales_list_show_all"), ms, {{listSelect(noTerms), {}, true}}, rows, LIST_TARGET_MS);
    }

    // A click on a sale until its lines are shown.
    {
        QTableView* sales = ui->tableViewSales;
        QAbstractItemModel* model = sales->model();
        QAbstractItemModel* lines = ui->tableViewDetails->model();
        int row = 0;
        qlonglong saleId = -1;
        const std::vector<double> ms = timedRuns(
            [&]() {
                // Moves to another sale each round, so that a click does not land on the row
                // already chosen. With three rows the sequence is 1, 2, 0, 1. The max keeps an
                // empty list from causing a division by zero.
                row = (row + 1) % std::max(1, model->rowCount());
                // The row must be in view for visualRect to give a point that can be clicked.
                // Scrolling and its repaint are finished here, before the clock starts.
                sales->scrollTo(model->index(row, 0));
                QCoreApplication::processEvents();
            },
            [&]() {
                // Takes the column that stands second on screen, whichever model column that is.
                // visualRect answers in viewport coordinates, so the click goes to the viewport
                // and not to the table view.
                const int column = sales->horizontalHeader()->logicalIndex(1);
                clickAt(sales->viewport(), sales->visualRect(model->index(row, column)).center());
            });
        // row still holds the last one clicked, since the lambdas capture it by reference. Column
        // 0 is the sale's ID, and EditRole asks for the value rather than its display text.
        saleId = model->index(row, 0).data(Qt::EditRole).toLongLong();
        const qint64 shown = allRows(lines);
        // The lines shown are the clicked sale's (the details table's column 1 is the sale's ID).
        if (shown > 0 && lines->index(0, 1).data(Qt::EditRole).toLongLong() != saleId) {
            bench.fault(QStringLiteral("sales_list_click: the lines shown are not those of sale %1").arg(saleId));
        }
        // Also covers an empty details table, which the ID check above passes over.
        bench.expectCount(QStringLiteral("sales_list_click"), shown,
                          QStringLiteral("SELECT COUNT(*) FROM tbl_22 WHERE TRANSACTION_ID = :id"),
                          {{QStringLiteral(":id"), saleId}}, true);
        bench.add(QStringLiteral("sales_list_click"), ms,
                  {{QStringLiteral("SELECT * FROM tbl_22 WHERE TRANSACTION_ID = :id"), {{QStringLiteral(":id"), saleId}}, true}},
                  shown, 50);
    }

    // Deleting 100 sales made first, so the set keeps its counts.
    {
        // With no name and the run's day as the date, the search should list exactly the sales
        // just made. This matters because the round selects everything listed and deletes it.
        ui->lineEditCustomerName->clear();
        ui->checkBoxEnableDate->setChecked(true);
        ui->dateEdit->setDate(ReportCases::DAY);
        QList<qlonglong> ids;
        qint64 selected = 0;
        const std::vector<double> ms = timedRuns(
            [&]() {
                // Made anew for every round, because the timed click deletes them. ids and
                // selected therefore describe the last round once the runs are over.
                ids = makeSalesToDelete(bench);
                ui->buttonSearch->click();
                // selectAll reaches only the rows the model has loaded, so the rest are fetched
                // first.
                allRows(ui->tableViewSales->model());
                ui->tableViewSales->selectAll();
                selected = ui->tableViewSales->selectionModel()->selectedRows().size();
                if (selected != DELETED) {
                    bench.fault(QStringLiteral("sales_list_delete: %1 sales selected, %2 made").arg(selected).arg(DELETED));
                }
            },
            [&]() { ui->buttonDelete->click(); });
        bench.expectCount(QStringLiteral("sales_list_delete"), 0,
                          QStringLiteral("SELECT COUNT(*) FROM tbl_21 WHERE CUSTOMER = :c"),
                          {{QStringLiteral(":c"), DELETE_MARK}}, true);
        // An empty list means the sales could not be made, which is already recorded as a fault,
        // and first and last need an element. The range check relies on the batch's IDs rising
        // from first to last.
        if (!ids.isEmpty()) {
            bench.expectCount(QStringLiteral("sales_list_delete lines"), 0,
                              QStringLiteral("SELECT COUNT(*) FROM tbl_22 WHERE TRANSACTION_ID BETWEEN :a AND :b"),
                              {{QStringLiteral(":a"), ids.first()}, {QStringLiteral(":b"), ids.last()}}, true);
        }
        // Shows that deletion took nothing but the added sales. reportsSetMatches compares the
        // same two counts, so a stray row would also keep the set from being reused.
        bench.expectCount(QStringLiteral("sales_list_delete sales kept"), BenchData::SALES,
                          QStringLiteral("SELECT COUNT(*) FROM tbl_21"), {}, true);
        bench.expectCount(QStringLiteral("sales_list_delete lines kept"), qint64(BenchData::SALES) * BenchData::LINES_PER_SALE,
                          QStringLiteral("SELECT COUNT(*) FROM tbl_22"), {}, true);
        // This case passes no statements to bench.add; the mark, count and day describe its floor
        // instead.
        ReportCases::DeleteFloor floor;
        floor.mark = DELETE_MARK;
        floor.count = DELETED;
        floor.day = ReportCases::DAY;
        bench.add(QStringLiteral("sales_list_delete"), ms, {}, selected, 1000, floor);
    }
    // The page must go before runCases removes the databases that its models read from.
    page.reset();
}

// ------------------------------------------------------------------ the back ends

int runCases(const QString& backend, const QString& inventoryPath, const QString& salesPath)
{
    CDBManager* manager = CDBManager::instance();
    // Open as the program does, which also makes the indexes.
    manager->removeInventory();
    manager->removeSales();
    manager->inventoryDatabase();
    manager->salesDatabase();
    if (!manager->isInventoryOpen() || !manager->isSalesOpen()) {
        fail(QStringLiteral("cannot open the databases"));
        return 1;
    }
    // Makes the run's day today for the program whatever the real date is, so that periods
    // reckoned from today fall on the generated data.
    AppClock::setFixed(QDateTime(ReportCases::DAY, QTime(12, 0)));
    ReportCases::Context bench(backend);
    ReportCases::reportCases(bench);
    salesListCases(bench);
    AppClock::setFixed(QDateTime());

    // The floor, on the files alone once the program has let them go.
    manager->removeInventory();
    manager->removeSales();
    QString modes;
    // The floor is run for SQLite alone, since it works on file paths. For the other back end
    // modes stays empty.
    if (backend == QLatin1String("sqlite") && !bench.runFloor(inventoryPath, salesPath, &modes)) {
        fail(QStringLiteral("the floor failed"));
    }
    const bool met = bench.print(modes);
    for (const QString& fault : bench.faults()) {
        fail(fault);
    }
    // Wrong results outrank slow ones: any fault gives status 1 even if all the targets were met.
    // The timings have been printed by then, so they can still be read beside the faults.
    if (!bench.faults().isEmpty()) {
        fail(QStringLiteral("the work did not check out"));
        return 1;
    }
    if (backend == QLatin1String("sqlite")) {
        say(QStringLiteral("target sqlite each<1000ms (sales list click<50ms, open, searches and show all<100ms): %1")
                .arg(met ? QStringLiteral("met") : QStringLiteral("missed")));
    } else {
        say(QStringLiteral("target %1 each<1000ms: %2").arg(backend, met ? QStringLiteral("met") : QStringLiteral("missed")));
    }
    return met ? 0 : 2;
}

// Points the program at the two files, keeps or remakes the data set, then runs the cases. Without
// --reuse the set is remade on every run.
int runSqlite(const Options& options)
{
    const QString dir = QFileInfo(options.dir).absoluteFilePath();
    BenchData::useFiles(dir, INVENTORY_FILE, SALES_FILE);
    say(QStringLiteral("data folder: %1").arg(dir));

    const QString version = versionPath(dir, QStringLiteral("sqlite"));
    // The cheap tests come first, and the files must exist before the counts are taken, because
    // SQLite creates an empty database when it opens a path that is not there.
    const bool keep = options.reuse && readVersion(version) == DATA_VERSION
                      && QFile::exists(dir + QLatin1Char('/') + INVENTORY_FILE)
                      && QFile::exists(dir + QLatin1Char('/') + SALES_FILE) && reportsSetMatches();
    if (keep) {
        say(QStringLiteral("reusing the data set"));
    } else {
        // The mark goes first and returns only after a full fill. A run stopped in between leaves
        // no version, so a half-filled set is not taken for a good one later.
        QFile::remove(version);
        if (!BenchData::remakeFiles(PROGRAM, dir, INVENTORY_FILE, SALES_FILE, QStringLiteral("bench_reports_inventory"),
                                    QStringLiteral("bench_reports_sales"))) {
            return 1;
        }
        std::mt19937 random(SEED);
        if (!fill(random) || !writeVersion(version)) {
            fail(QStringLiteral("the data set was not made"));
            return 1;
        }
    }
    return runCases(QStringLiteral("sqlite"), dir + QLatin1Char('/') + INVENTORY_FILE,
                    dir + QLatin1Char('/') + SALES_FILE);
}

// Follows the same course as runSqlite, but the connection comes first, because both counting and
// remaking the set need the server.
int runMysql(const Options& options)
{
    if (!BenchData::openServer(PROGRAM, INVENTORY_SCHEMA, SALES_SCHEMA)) {
        return 1;
    }
    const QString dir = QFileInfo(options.dir).absoluteFilePath();
    // Nothing else here makes this folder, and writeVersion cannot create its file without it.
    QDir().mkpath(dir);
    const QString version = versionPath(dir, QStringLiteral("mysql"));
    const bool keep = options.reuse && readVersion(version) == DATA_VERSION && reportsSetMatches();
    if (keep) {
        say(QStringLiteral("reusing the data set"));
    } else {
        QFile::remove(version);
        if (!BenchData::remakeSchemas(PROGRAM, INVENTORY_SCHEMA, SALES_SCHEMA)) {
            return 1;
        }
        std::mt19937 random(SEED);
        if (!fill(random) || !writeVersion(version)) {
            fail(QStringLiteral("the data set was not made"));
            return 1;
        }
    }
    // The paths are empty because runCases uses them only for the SQLite floor.
    return runCases(QStringLiteral("mysql"), QString(), QString());
}

}

int main(int argc, char** argv)
{
    // Defaults that need no application object: the data folder beside build/bench.
    const QString programDir = QFileInfo(QFile::decodeName(argv[0])).absolutePath();
    Options options;
    // The folder is needed before the application object and its parser exist, so it is read from
    // the raw arguments. For a program in build/bench the default comes out as
    // build/bench-data-reports.
    options.dir = BenchSupport::dirArgument(argc, argv, programDir + QStringLiteral("/../bench-data-reports"));
    BenchSupport::prepareProcess(options.dir);

    QApplication app(argc, argv);
    initCorvaloResources();
    QCoreApplication::setApplicationName(PROGRAM);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times every report, and the sales list, over 100,000 products and 1,000,000 sale lines\n"
                       "spread over the three years before %1 (the run's today), and checks the figures shown\n"
                       "against sums computed bare on the same data.\n"
                       "Exit status: 0 the work checked out and the targets were met, 2 a target was missed\n"
                       "(each case < 1000 ms; on SQLite the sales list click < 50 ms, its open, searches and\n"
                       "Show All < 100 ms), 1 any error.\n"
                       "MariaDB: the server named by CORVALO_TEST_MYSQL_HOST, _PORT, _USER and _PASSWORD.")
            .arg(ReportCases::DAY.toString(Qt::ISODate)));
    parser.addHelpOption();
    const QCommandLineOption backend(QStringLiteral("backend"), QStringLiteral("sqlite, mysql or all (default)."),
                                     QStringLiteral("name"), QStringLiteral("all"));
    // The default is the folder already settled above, so without --dir the parser returns the
    // same one that prepareProcess was given.
    const QCommandLineOption dir(QStringLiteral("dir"),
                                 QStringLiteral("Folder of the SQLite files, the data-set versions and the private "
                                                "settings (default build/bench-data-reports)."),
                                 QStringLiteral("folder"), options.dir);
    const QCommandLineOption reuse(QStringLiteral("reuse"),
                                   QStringLiteral("Keep a data set whose counts and version match instead of making a "
                                                  "new one."));
    parser.addOptions({backend, dir, reuse});
    // Ends the program itself on --help or an unknown option, so the lines below see arguments
    // that parsed.
    parser.process(app);

    options.backend = parser.value(backend);
    options.dir = parser.value(dir);
    options.reuse = parser.isSet(reuse);
    // Debug lines would only measure the terminal.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false\n"
                                     "corvalo.*.debug=false"));

    if (options.backend == QLatin1String("sqlite")) {
        return runSqlite(options);
    }
    if (options.backend == QLatin1String("mysql")) {
        return runMysql(options);
    }
    if (options.backend != QLatin1String("all")) {
        fail(QStringLiteral("unknown back end: ") + options.backend);
        return 1;
    }
    // Reached for "all" alone. The arguments are passed on without the program's name, so --dir
    // and --reuse go along with them.
    return BenchSupport::runEachBackend(QCoreApplication::arguments().mid(1));
}
