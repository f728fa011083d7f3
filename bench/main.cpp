// Measures item entry on the sales screen: a shop of 100,000 stock rows and
// 1,000,000 sale lines, made through the program's own database manager,
// then real entries typed into the scanner line of the real screen.
// Run on demand; not a test.

#include "AppClock.h"
#include "BenchData.h"
#include "BenchSupport.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "HomeScreen.h"
#include "MainWindow.h"
#include "CorvaloResources.h"
#include "CPOS.h"
#include "ItemEntry.h"
#include "ItemEntrySql.h"
#include "PendingStock.h"
#include "PreparedQueries.h"
#include "SaleRecord.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <vector>
#include <QByteArray>
#include <QCommandLineOption>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDevice>
#include <QLatin1Char>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QDate>
#include <QTime>

namespace {

using BenchData::CATEGORIES;
using BenchData::LINES_PER_SALE;
using BenchData::PRODUCTS;
using BenchData::SALES;
using BenchData::Statement;
using BenchData::code;
using BenchData::fillInventory;
using BenchData::fillSales;
using BenchData::isService;
using BenchData::itemsPerUnit;

// Entries made before timing starts, so that one-time costs such as first reads stay out of the
// figures. With 20 lines to a sale, 50 entries fill two sales and put 10 lines in a third, so the
// first timed entry on the screen is a sale's eleventh line.
const int WARM_UP = 50;
// Sets how long a cart grows. The floor reads the whole cart again after each entry, so a larger
// value makes the later entries of a sale dearer.
const int LINES_PER_BENCH_SALE = 20;
// Fixed, so that runs with the same options draw the same numbers.
const unsigned SEED = 20240611u;
const QString PROGRAM = QStringLiteral("corvalo-bench-item-entry");

const QString INVENTORY_FILE = QStringLiteral("bench_inventory.corvalodb");
const QString SALES_FILE = QStringLiteral("bench_sales.corvalodb");
// The home run has its own files because its sales lie around another day; sharing files would
// spoil the data set that --reuse keeps for item entry.
const QString HOME_INVENTORY_FILE = QStringLiteral("bench_home_inventory.corvalodb");
const QString HOME_SALES_FILE = QStringLiteral("bench_home_sales.corvalodb");
// The dashboard's today in the home run; its sales lie in the 30 days before.
const QDate HOME_DAY(2024, 3, 1);
// Odd, so that the sorted times have a true middle value.
const int HOME_RUNS = 5;
const QString INVENTORY_SCHEMA = QStringLiteral("corvalo_bench_inv");
const QString SALES_SCHEMA = QStringLiteral("corvalo_bench_sales");

// The starting values; main() replaces dir before the parser exists and fills in the rest from the
// parsed options.
struct Options
{
    QString backend = QStringLiteral("all");
    QString dir;
    int entries = 2000;
    bool reuse = false;
};

// Times in milliseconds; all zero when nothing was measured.
struct Figures
{
    double median = 0;
    double p99 = 0;
    double max = 0;
};

void say(const QString& text)
{
    BenchSupport::say(text);
}

void fail(const QString& text)
{
    BenchSupport::fail(PROGRAM, text);
}

// Sorts its own copy, so the caller's times keep the order of entry. For 2,000 times the median is
// the mean of the 1,000th and 1,001st, and p99 is the 1,980th smallest (index 1979), leaving 20
// above it. The empty case returns early because n - 1 would wrap around.
Figures figuresOf(std::vector<double> ms)
{
    Figures f;
    if (ms.empty()) {
        return f;
    }
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    f.median = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2.0;
    f.p99 = ms[std::min(n - 1, size_t(std::ceil(0.99 * double(n))) - 1)];
    f.max = ms.back();
    return f;
}

QString figureText(const Figures& f)
{
    return QStringLiteral("median_ms=%1 p99_ms=%2 max_ms=%3")
        .arg(f.median, 0, 'f', 3)
        .arg(f.p99, 0, 'f', 3)
        .arg(f.max, 0, 'f', 3);
}

// ------------------------------------------------------------------ entries

struct Run
{
    // ms and products run in step: the time at an index belongs to the product at that index. The
    // core run fills ms alone.
    std::vector<double> ms;
    std::vector<int> products;
    // Stays false until the checks at the end, so a run that returns early counts as failed.
    bool ok = false;
};

// Gives each distinct product's stock in single items, so that whole units and loose items compare
// as one number: 3 units of 12 and 5 loose items make 41. The row is found by taking the product
// number as its ID. A failed read gives -1.
std::map<int, qint64> stockSnapshot(const std::vector<int>& products)
{
    std::map<int, qint64> stock;
    for (int product : products) {
        // A product may be entered several times but needs reading once.
        if (stock.count(product)) {
            continue;
        }
        QSqlQuery* query = CDBManager::instance()->inventoryQuery();
        query->prepare(QStringLiteral("SELECT QUANTITY, SUB_ITEMS FROM tbl_10 WHERE ID = ?"));
        query->addBindValue(product);
        stock[product] = query->exec() && query->next()
                             ? query->value(0).toLongLong() * itemsPerUnit(product) + query->value(1).toLongLong()
                             : -1;
    }
    return stock;
}

// Marks where the timed lines begin. An empty table gives NULL, which reads as 0, so every later
// line counts as new; a failed query gives -1.
qlonglong lastLineId()
{
    QSqlQuery* query = CDBManager::instance()->salesQuery();
    return query->exec(QStringLiteral("SELECT MAX(ID) FROM tbl_22")) && query->next() ? query->value(0).toLongLong()
                                                                                        : -1;
}

// sendEvent() returns after the handlers have run, so a clock around this call covers the work
// they do directly. Posted events would only be queued.
void pressEnter(QLineEdit* line)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(line, &press);
    QCoreApplication::sendEvent(line, &release);
}

// Types entries into the real screen, then compares the stored lines and the stock with what was
// entered. Only the key press is timed; starting sales, painting and checking are not.
Run ringUp(int entries, std::mt19937& random)
{
    Run run;
    CPOS screen(nullptr);
    screen.resize(1354, 727);
    screen.show();
    QCoreApplication::processEvents();
    // Looked up by object name, so these two names must stay equal to those in the screen's form.
    auto* scanner = screen.findChild<QLineEdit*>(QStringLiteral("lineBarcodeScannerInput"));
    auto* newSale = screen.findChild<QPushButton*>(QStringLiteral("pushNew"));
    std::uniform_int_distribution<int> anyProduct(1, PRODUCTS);

    int inSale = 0;
    // Enters one product and tells whether the screen added it. After 20 entries it first starts a
    // new sale, before the clock, so no timed entry pays for that.
    auto enter = [&](int product, bool timed) {
        if (inSale == LINES_PER_BENCH_SALE) {
            newSale->click();
            QCoreApplication::processEvents();
            inSale = 0;
        }
        scanner->setText(code(product));
        // Cleared first, so that an entry that does nothing cannot pass on the success of the one
        // before.
        screen.lastEntryAdded = false;
        QElapsedTimer clock;
        clock.start();
        pressEnter(scanner);
        const qint64 ns = clock.nsecsElapsed();
        if (timed) {
            run.ms.push_back(ns / 1e6);
            run.products.push_back(product);
        }
        ++inSale;
        // Lets pending events such as repaints run after the time is taken, so they neither count
        // here nor pile up for the next entry.
        QCoreApplication::processEvents();
        return screen.lastEntryAdded;
    };

    for (int i = 0; i < WARM_UP; ++i) {
        // A screen that cannot take the first entries makes the timing pointless, so the run ends
        // with ok still false.
        if (!enter(anyProduct(random), false)) {
            fail(QStringLiteral("a warm-up entry failed"));
            return run;
        }
    }

    // All products are drawn before the first timed entry, because the stock snapshot has to cover
    // them beforehand.
    std::vector<int> planned(entries);
    for (int& product : planned) {
        product = anyProduct(random);
    }
    const std::map<int, qint64> before = stockSnapshot(planned);
    // Read after the warm-up, so that the query below leaves the warm-up's lines out.
    const qlonglong firstLine = lastLineId();
    int refused = 0;
    for (int product : planned) {
        if (!enter(product, true)) {
            ++refused;
        }
    }
    // Ends the last sale, which may be only partly filled, before the tables are checked.
    newSale->click();
    QCoreApplication::processEvents();

    // Each timed entry: exactly one line, in order, and its stock moved by its quantity.
    bool ok = refused == 0;
    if (!ok) {
        fail(QStringLiteral("%1 timed entries were not added").arg(refused));
    }
    QSqlQuery* lines = CDBManager::instance()->salesQuery();
    // Ordered by ID, so the lines come back in the order they were entered and can be compared by
    // index with planned.
    lines->prepare(QStringLiteral("SELECT BAR_CODE, QUANTITY, SUB_ITEMS FROM tbl_22 WHERE ID > ? ORDER BY ID"));
    lines->addBindValue(firstLine);
    std::vector<QString> stored;
    if (lines->exec()) {
        while (lines->next()) {
            stored.push_back(lines->value(0).toString());
            // The scanner was given a bare code, so each line must hold one whole unit and no
            // loose items.
            if (lines->value(1).toInt() != 1 || lines->value(2).toInt() != 0) {
                ok = false;
            }
        }
    }
    // The sizes are compared first, because the loop below uses one index for both lists.
    if (stored.size() != planned.size()) {
        fail(QStringLiteral("%1 lines stored for %2 entries").arg(stored.size()).arg(planned.size()));
        ok = false;
    } else {
        for (size_t i = 0; i < planned.size(); ++i) {
            if (stored[i] != code(planned[i])) {
                fail(QStringLiteral("line %1 holds %2, entered %3").arg(i).arg(stored[i], code(planned[i])));
                ok = false;
                // One missing or extra line shifts all that follow, so only the first difference
                // is reported.
                break;
            }
        }
    }
    // Each entry takes one whole unit: a product with 12 items to the unit that was drawn twice
    // must end 24 lower. Services are left unchanged.
    std::map<int, qint64> expected = before;
    for (int product : planned) {
        if (!isService(product)) {
            expected[product] -= itemsPerUnit(product);
        }
    }
    const std::map<int, qint64> after = stockSnapshot(planned);
    // after was read for the same products as before, so at() finds each key. Every product that
    // differs is reported, not just the first.
    for (const auto& entry : expected) {
        if (after.at(entry.first) != entry.second) {
            fail(QStringLiteral("stock of %1 is %2, expected %3")
                     .arg(code(entry.first))
                     .arg(after.at(entry.first))
                     .arg(entry.second));
            ok = false;
        }
    }
    run.ok = ok;
    return run;
}

// The item-entry class alone on the same data, without the form: what the
// screen adds shows as the difference to the screen's figures.
Run ringUpCore(int entries, std::mt19937& random)
{
    Run run;
    CAppContext* context = CAppContext::instance();
    QSettings* settings = context->settings;
    ItemEntry::Settings entrySettings;
    entrySettings.currencySymbol = settings->value(QStringLiteral("CURRENCY_SYMBOL"), QStringLiteral("$")).toString();
    // The statements are declared before the objects that hold a pointer to them, and so outlive
    // them.
    PreparedQueries statements;
    PendingStock pendingStock(&statements);
    SaleRecord sale(&pendingStock);
    ItemEntry entry(entrySettings, *context->locale, &statements, &pendingStock);
    std::uniform_int_distribution<int> anyProduct(1, PRODUCTS);
    QString saleId;
    int index = 0;
    int refused = 0;
    // Warm-up and timed entries share one loop; i tells them apart when the time is stored.
    for (int i = 0; i < WARM_UP + entries; ++i) {
        // The empty saleId sends the first pass through here too, so the first sale is started by
        // the same code as the later ones, outside the clock.
        if (index == LINES_PER_BENCH_SALE || saleId.isEmpty()) {
            sale.leave(saleId);
            saleId = sale.start(QStringLiteral("bench"), false, QDateTime::currentDateTime());
            index = 0;
            if (saleId.isEmpty()) {
                fail(QStringLiteral("the core run cannot start a sale"));
                return run;
            }
        }
        ItemEntry::Input input;
        input.code = code(anyProduct(random));
        QElapsedTimer clock;
        clock.start();
        // enter() runs only if validate() accepted the code, and ++index is evaluated only then,
        // so a refused code uses up no line number.
        const bool added = entry.validate(input).added && entry.enter(input, saleId.toLongLong(), ++index, {}).added;
        const qint64 ns = clock.nsecsElapsed();
        // The first 50 entries are neither timed nor counted as refused.
        if (i >= WARM_UP) {
            run.ms.push_back(ns / 1e6);
            refused += added ? 0 : 1;
        }
    }
    // The last sale was not followed by another one, so it is left here.
    sale.leave(saleId);
    run.ok = refused == 0;
    if (!run.ok) {
        fail(QStringLiteral("%1 core entries were not added").arg(refused));
    }
    return run;
}

// ------------------------------------------------------------------ the floor

bool floorRun(const QString& inventoryPath, const QString& salesPath, const std::vector<int>& products,
              Figures* figures, QString* modes)
{
    // Replays the screen run's products with the SQLite C library, using SQL taken from the
    // program's own classes, to show how much of an entry's time the database itself needs.
    sqlite3* inventory = nullptr;
    sqlite3* sales = nullptr;
    if (sqlite3_open_v2(inventoryPath.toUtf8().constData(), &inventory, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || sqlite3_open_v2(salesPath.toUtf8().constData(), &sales, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        fail(QStringLiteral("the floor cannot open the files"));
        // SQLite can hand out a handle even when opening fails, and closing a null one does
        // nothing, so both are closed whichever call failed.
        sqlite3_close(inventory);
        sqlite3_close(sales);
        return false;
    }
    // SQLite sets foreign key checks per connection, and they are normally off; without these
    // lines the floor would skip work that the checks cost.
    sqlite3_exec(inventory, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    sqlite3_exec(sales, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    auto pragma = [](sqlite3* db, const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        QString value;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        }
        sqlite3_finalize(stmt);
        return value;
    };
    *modes = QStringLiteral("journal_mode=%1 synchronous=%2")
                 .arg(pragma(sales, "PRAGMA journal_mode"), pragma(sales, "PRAGMA synchronous"));

    bool ok = true;
    {
        // The block ends the statements' lives before the connections are closed, because
        // sqlite3_close() refuses a connection that still has prepared statements.
        Statement lookup(inventory, ItemEntrySql::stockLookup(false));
        Statement insertLine(sales, ItemEntrySql::lineInsert());
        Statement update(inventory, PendingStock::stockUpdateSql(false));
        Statement cart(sales, ItemEntrySql::cartSelect());
        Statement newSale(sales, ItemEntrySql::saleInsert());
        // A text that does not prepare leaves a null statement; ok then keeps the loop from
        // starting.
        if (!lookup.stmt || !insertLine.stmt || !update.stmt || !cart.stmt || !newSale.stmt) {
            ok = false;
        }
        std::vector<double> ms;
        qint64 sale = 0;
        int index = 0;
        // One time stamp for the whole run, so that formatting it is not part of the figures.
        const QByteArray stamp = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss").toUtf8();
        for (size_t i = 0; ok && i < products.size(); ++i) {
            // Starts a sale at entries 0, 20, 40 and so on, before the clock, as on the screen.
            if (i % LINES_PER_BENCH_SALE == 0) {
                // A statement that has been stepped must be reset before new values can be bound
                // to it.
                sqlite3_reset(newSale.stmt);
                newSale.bind(":user_id", QByteArray("bench"));
                newSale.bind(":time_stamp", stamp);
                for (const char* name : {":grand_total", ":paid", ":amount_due", ":total_tax", ":total_adjustment"}) {
                    newSale.bind(name, 0.0);
                }
                newSale.bind(":invoice_mode", qint64(0));
                newSale.bind(":status", qint64(-1));
                newSale.bind(":last_modified", stamp);
                if (sqlite3_step(newSale.stmt) != SQLITE_DONE) {
                    ok = false;
                    break;
                }
                // Read at once, because the line inserts on this connection change the last row
                // id.
                sale = sqlite3_last_insert_rowid(sales);
                index = 0;
            }
            const QByteArray barCode = code(products[i]).toUtf8();
            QElapsedTimer clock;
            // The clock covers four steps: finding the stock row, adding the line, reducing the
            // stock and reading the cart. No transaction is opened around them here.
            clock.start();

            sqlite3_reset(lookup.stmt);
            lookup.bind(":bar_code", barCode);
            if (sqlite3_step(lookup.stmt) != SQLITE_ROW) {
                ok = false;
                break;
            }
            // The column numbers follow the select list of stockLookup(); a column added or moved
            // there has to be followed here.
            const qint64 stockId = sqlite3_column_int64(lookup.stmt, 0);
            // Copied, because SQLite's text pointer is valid only until the statement is stepped
            // or reset.
            const QByteArray name(reinterpret_cast<const char*>(sqlite3_column_text(lookup.stmt, 1)));
            // A stored 0 or NULL reads as 0 and is raised to 1, so that one entry always moves at
            // least one item.
            const qint64 ipu = std::max<qint64>(1, sqlite3_column_int64(lookup.stmt, 2));
            const double price = sqlite3_column_double(lookup.stmt, 3);
            const double purchase = sqlite3_column_double(lookup.stmt, 4);
            const double rate = sqlite3_column_double(lookup.stmt, 8);
            const bool service = sqlite3_column_int(lookup.stmt, 13) == 1;
            // The rate is a percentage, so price times rate is the tax in hundredths. 12.50 at 5
            // gives 62.5, rounded to 63, which is 0.63.
            const double tax = std::round(price * rate) / 100.0;

            sqlite3_reset(insertLine.stmt);
            insertLine.bind(":transaction_id", sale);
            insertLine.bind(":item_index", qint64(++index));
            insertLine.bind(":product_name", name);
            insertLine.bind(":quantity", qint64(1));
            insertLine.bind(":purchase_price", purchase);
            insertLine.bind(":sale_price", price);
            insertLine.bind(":sub_items", qint64(0));
            insertLine.bind(":discount", 0.0);
            insertLine.bind(":sub_total", price);
            insertLine.bind(":purchase_sub_total", purchase);
            insertLine.bind(":sub_tax", tax);
            insertLine.bind(":bar_code", barCode);
            insertLine.bind(":items_per_unit", ipu);
            insertLine.bind(":tax_rate", rate);
            insertLine.bind(":returned", qint64(0));
            insertLine.bind(":p_orig_name", name);
            if (sqlite3_step(insertLine.stmt) != SQLITE_DONE) {
                ok = false;
                break;
            }
            // Services have no stock to reduce; the check in ringUp() expects the same.
            if (!service) {
                sqlite3_reset(update.stmt);
                // The SQL has a separate placeholder for each use of these values, so the same
                // number is bound several times.
                for (const char* p : {":ipu_1", ":ipu_2", ":ipu_3", ":ipu_4"}) {
                    update.bind(p, ipu);
                }
                // One unit expressed in single items and negative, because the stock goes down.
                update.bind(":change_1", -ipu);
                update.bind(":change_2", -ipu);
                update.bind(":last_modified", stamp);
                update.bind(":id", stockId);
                if (sqlite3_step(update.stmt) != SQLITE_DONE) {
                    ok = false;
                    break;
                }
            }
            sqlite3_reset(cart.stmt);
            cart.bind(":transaction_id", sale);
            double total = 0;
            double taxes = 0;
            // Steps through every line of the sale and adds up its amounts, so that the rows are
            // really fetched; the sums themselves are not used.
            while (sqlite3_step(cart.stmt) == SQLITE_ROW) {
                total += sqlite3_column_double(cart.stmt, 9) + sqlite3_column_double(cart.stmt, 11);
                taxes += sqlite3_column_double(cart.stmt, 11);
            }
            ms.push_back(clock.nsecsElapsed() / 1e6);
            (void)taxes;
            (void)total;
        }
        // The failing statement may belong to either database, so the last message of both is
        // shown.
        if (!ok) {
            fail(QStringLiteral("the floor failed: ") + QString::fromUtf8(sqlite3_errmsg(sales)) + QStringLiteral(" / ")
                 + QString::fromUtf8(sqlite3_errmsg(inventory)));
        }
        *figures = figuresOf(ms);
    }
    sqlite3_close(inventory);
    sqlite3_close(sales);
    return ok;
}

// ------------------------------------------------------------------ the two back ends

int runSqlite(const Options& options)
{
    const QString dir = QFileInfo(options.dir).absoluteFilePath();
    BenchData::useFiles(dir, INVENTORY_FILE, SALES_FILE);
    const QStorageInfo storage(dir);
    say(QStringLiteral("data folder: %1 (file system %2)").arg(dir, QString::fromLatin1(storage.fileSystemType())));

    CDBManager* manager = CDBManager::instance();
    std::mt19937 random(SEED);
    // Existing data is kept only if --reuse was given, both files exist and the row counts match.
    // The file tests come first, so the data set is not examined when a file is missing.
    const bool keep = options.reuse && QFile::exists(dir + QLatin1Char('/') + INVENTORY_FILE)
                      && QFile::exists(dir + QLatin1Char('/') + SALES_FILE)
                      && BenchData::dataSetMatches(INVENTORY_SCHEMA, SALES_SCHEMA);
    if (keep) {
        say(QStringLiteral("reusing the data set"));
    } else {
        if (!BenchData::remakeFiles(PROGRAM, dir, INVENTORY_FILE, SALES_FILE, QStringLiteral("bench_inventory"),
                                    QStringLiteral("bench_sales"))) {
            return 1;
        }
        QElapsedTimer clock;
        clock.start();
        if (!fillInventory(random) || !fillSales(random)) {
            return 1;
        }
        say(QStringLiteral("filled %1 products and %2 sale lines in %3 s")
                .arg(PRODUCTS)
                .arg(SALES * LINES_PER_SALE)
                .arg(clock.elapsed() / 1000.0, 0, 'f', 1));
    }
    // Open as the program does: the screen's first use opens and checks them.
    manager->removeInventory();
    // Drops the connections used for filling, so that the timed runs do not go on with them.
    manager->removeSales();

    // Both runs draw from one generator, the core run continuing where the screen run stopped, so
    // the two enter different products.
    const Run run = ringUp(options.entries, random);
    const Figures app = figuresOf(run.ms);
    say(QStringLiteral("backend=sqlite entries=%1 %2").arg(run.ms.size()).arg(figureText(app)));
    const Run core = ringUpCore(options.entries, random);
    say(QStringLiteral("backend=sqlite-core entries=%1 %2").arg(core.ms.size()).arg(figureText(figuresOf(core.ms))));

    // The program lets go of both files before the C library opens them for the floor.
    manager->removeInventory();
    manager->removeSales();
    Figures bare;
    QString modes;
    // Gets the products of the timed screen entries, in the same order, so that the two medians
    // can be divided below.
    const bool floorOk = floorRun(dir + QLatin1Char('/') + INVENTORY_FILE, dir + QLatin1Char('/') + SALES_FILE,
                                  run.products, &bare, &modes);
    say(QStringLiteral("floor=sqlite-c entries=%1 %2 %3").arg(run.products.size()).arg(figureText(bare), modes));

    // Only the screen run is held to the target; the core and floor figures are printed for
    // comparison.
    const bool met = app.median < 2.0 && app.p99 < 10.0;
    // A median of 1.2 ms over a floor of 0.4 ms prints as 3.00x; without a floor figure the ratio
    // is given as 0.
    say(QStringLiteral("target sqlite median<2ms p99<10ms: %1 (median %2x the floor's)")
            .arg(met ? QStringLiteral("met") : QStringLiteral("missed"))
            .arg(bare.median > 0 ? app.median / bare.median : 0.0, 0, 'f', 2));
    // The size test also catches a run that stopped early. Wrong entries give 1 even when the
    // times were good.
    if (!run.ok || !core.ok || !floorOk || int(run.ms.size()) != options.entries) {
        fail(QStringLiteral("the entries did not check out"));
        return 1;
    }
    return met ? 0 : 2;
}

// The home dashboard's refresh on a data set of its own.
int runHome(const Options& options)
{
    // Fills its files with sales before HOME_DAY, sets the program's clock to that day and times
    // the dashboard's refresh. The result is the time alone: 0 below one second, 2 otherwise, 1 if
    // the data set cannot be made.
    const QString dir = QFileInfo(options.dir).absoluteFilePath();
    BenchData::useFiles(dir, HOME_INVENTORY_FILE, HOME_SALES_FILE);
    say(QStringLiteral("data folder: %1").arg(dir));

    CDBManager* manager = CDBManager::instance();
    std::mt19937 random(SEED);
    const bool keep = options.reuse && QFile::exists(dir + QLatin1Char('/') + HOME_INVENTORY_FILE)
                      && QFile::exists(dir + QLatin1Char('/') + HOME_SALES_FILE)
                      && BenchData::dataSetMatches(INVENTORY_SCHEMA, SALES_SCHEMA);
    if (keep) {
        say(QStringLiteral("reusing the data set"));
    } else {
        if (!BenchData::remakeFiles(PROGRAM, dir, HOME_INVENTORY_FILE, HOME_SALES_FILE, QStringLiteral("bench_home_inventory"),
                                    QStringLiteral("bench_home_sales"))) {
            return 1;
        }
        QElapsedTimer clock;
        clock.start();
        if (!fillInventory(random) || !fillSales(random, HOME_DAY)) {
            return 1;
        }
        say(QStringLiteral("filled %1 products and %2 sale lines in %3 s")
                .arg(PRODUCTS)
                .arg(SALES * LINES_PER_SALE)
                .arg(clock.elapsed() / 1000.0, 0, 'f', 1));
    }
    // Open as the program does, which also makes the indexes.
    manager->removeInventory();
    manager->removeSales();
    // Opened here, so that the first timed refresh does not include opening the databases.
    manager->inventoryDatabase();
    manager->salesDatabase();

    // Set before the window and the dashboard are made. With the real date, the fixed sales would
    // fall outside the days the dashboard looks at.
    AppClock::setFixed(QDateTime(HOME_DAY, QTime(12, 0)));
    MainWindow window;
    // Declared after the window and so destroyed before it; a Qt parent that went first would try
    // to delete this child, which lives on the stack.
    HomeScreen home(&window, &window);
    std::vector<double> ms;
    for (int i = 0; i < HOME_RUNS; ++i) {
        QElapsedTimer clock;
        clock.start();
        home.refreshOverview();
        ms.push_back(clock.nsecsElapsed() / 1e6);
    }
    AppClock::setFixed(QDateTime());
    std::sort(ms.begin(), ms.end());
    // The third of the five sorted times, so one slow refresh, such as the first, does not decide
    // the result.
    const double median = ms[ms.size() / 2];
    say(QStringLiteral("home_refresh_ms=%1").arg(median, 0, 'f', 1));
    // Prints some of the shown texts, so that a reader can see that the refresh found data. A
    // label that is not found is skipped, and the texts do not affect the exit status.
    for (const char* name : {"labelLastCurrentDay", "labelYesterdaySales", "labelLast7Days", "labelProduct"}) {
        if (auto* label = home.findChild<QLabel*>(QLatin1String(name))) {
            say(QStringLiteral("%1=%2").arg(QLatin1String(name), label->text()));
        }
    }
    const bool met = median < 1000.0;
    say(QStringLiteral("target home refresh < 1000 ms: %1").arg(met ? QStringLiteral("met") : QStringLiteral("missed")));
    return met ? 0 : 2;
}

int runMysql(const Options& options)
{
    // Comes first, because the reuse test and the filling both need the server. This run has
    // neither the core run nor the floor, so its result rests on the screen entries.
    if (!BenchData::openServer(PROGRAM, INVENTORY_SCHEMA, SALES_SCHEMA)) {
        return 1;
    }
    CDBManager* manager = CDBManager::instance();

    std::mt19937 random(SEED);
    // There are no files to look for on a server, so the row counts alone decide whether the data
    // set is kept.
    const bool keep = options.reuse && BenchData::dataSetMatches(INVENTORY_SCHEMA, SALES_SCHEMA);
    if (keep) {
        say(QStringLiteral("reusing the data set"));
    } else {
        if (!BenchData::remakeSchemas(PROGRAM, INVENTORY_SCHEMA, SALES_SCHEMA)) {
            return 1;
        }
        QElapsedTimer clock;
        clock.start();
        if (!fillInventory(random) || !fillSales(random)) {
            return 1;
        }
        say(QStringLiteral("filled %1 products and %2 sale lines in %3 s")
                .arg(PRODUCTS)
                .arg(SALES * LINES_PER_SALE)
                .arg(clock.elapsed() / 1000.0, 0, 'f', 1));
    }
    manager->removeInventory();
    manager->removeSales();

    const Run run = ringUp(options.entries, random);
    const Figures figures = figuresOf(run.ms);
    say(QStringLiteral("backend=mariadb entries=%1 %2").arg(run.ms.size()).arg(figureText(figures)));
    // The server has its own limits: a higher median than SQLite's is accepted, but a lower p99.
    const bool met = figures.median < 3.0 && figures.p99 < 6.0;
    say(QStringLiteral("target mariadb median<3ms p99<6ms: %1").arg(met ? QStringLiteral("met") : QStringLiteral("missed")));
    if (!run.ok || int(run.ms.size()) != options.entries) {
        fail(QStringLiteral("the entries did not check out"));
        return 1;
    }
    return met ? 0 : 2;
}

}

int main(int argc, char** argv)
{
    // Defaults that need no application object: the data folder beside build/bench.
    const QString programDir = QFileInfo(QFile::decodeName(argv[0])).absolutePath();
    Options options;
    options.dir = programDir + QStringLiteral("/../bench-data");
    // The default folder depends on --home, and the folder is needed before the QApplication, so
    // the raw arguments are searched before the parser exists.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--home") == 0) {
            options.dir = programDir + QStringLiteral("/../bench-data-home");
        }
    }
    // A folder given with --dir replaces either default.
    options.dir = BenchSupport::dirArgument(argc, argv, options.dir);
    BenchSupport::prepareProcess(options.dir);

    QApplication app(argc, argv);
    initCorvaloResources();
    QCoreApplication::setApplicationName(PROGRAM);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times item entry on the sales screen over 100,000 stock rows and 1,000,000 sale lines.\n"
                       "Exit status: 0 the work checked out and the targets asked for were met, 2 a target was\n"
                       "missed (SQLite median < 2 ms, p99 < 10 ms; MariaDB median < 3 ms, p99 < 6 ms), 1 any error.\n"
                       "MariaDB: the server named by CORVALO_TEST_MYSQL_HOST, _PORT, _USER and _PASSWORD."));
    parser.addHelpOption();
    const QCommandLineOption backend(QStringLiteral("backend"), QStringLiteral("sqlite, mysql or all (default)."),
                                     QStringLiteral("name"), QStringLiteral("all"));
    // Has the folder settled above as its default, so that parser.value(dir) still gives the right
    // one when --dir is absent.
    const QCommandLineOption dir(QStringLiteral("dir"), QStringLiteral("Folder of the SQLite files and the private "
                                                                       "settings (default build/bench-data, "
                                                                       "build/bench-data-home with --home)."),
                                 QStringLiteral("folder"), options.dir);
    const QCommandLineOption entries(QStringLiteral("entries"),
                                     QStringLiteral("Timed entries, at least 1000 (default 2000)."),
                                     QStringLiteral("n"), QStringLiteral("2000"));
    const QCommandLineOption home(QStringLiteral("home"),
                                  QStringLiteral("Time the home dashboard's refresh instead (with --backend sqlite; "
                                                 "its own data set, by default in build/bench-data-home)."));
    const QCommandLineOption reuse(QStringLiteral("reuse"),
                                   QStringLiteral("Keep a data set whose row counts match instead of making a new one."));
    parser.addOptions({backend, dir, entries, reuse, home});
    parser.process(app);

    options.backend = parser.value(backend);
    options.dir = parser.value(dir);
    // Text that is not a number becomes 0 and is refused by the check below.
    options.entries = parser.value(entries).toInt();
    options.reuse = parser.isSet(reuse);
    // With 1,000 entries, ten times lie above the p99 value; with far fewer, it would rest on one
    // or two slow entries. The check applies to --home as well, where the default of 2,000 passes.
    if (options.entries < 1000) {
        fail(QStringLiteral("--entries must be at least 1000"));
        return 1;
    }
    // The entry path's debug lines would only measure the terminal.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false\n"
                                     "corvalo.*.debug=false"));

    if (parser.isSet(home)) {
        // The default "all" is refused too, so --home needs --backend sqlite written out.
        if (options.backend != QLatin1String("sqlite")) {
            fail(QStringLiteral("--home runs with --backend sqlite"));
            return 1;
        }
        return runHome(options);
    }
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
    // mid(1) drops the program's own name and hands on the options as they were typed.
    return BenchSupport::runEachBackend(QCoreApplication::arguments().mid(1));
}
