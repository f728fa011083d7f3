/*
 * Prepares the databases that the benchmarks run on and fills them with generated rows. openServer
 * or useFiles comes first, as they set the database type and names that the rest relies on;
 * dataSetMatches then tells whether an earlier fill can be reused, and remakeSchemas or
 * remakeFiles make new databases for the fill functions. These write in bulk through Filler and
 * compute codes, pack sizes and user names from plain numbers, so that rows of different tables
 * agree without lookups. Statement is separate: it wraps a prepared statement of the SQLite
 * library itself.
 */
#include "BenchData.h"

#include "BenchSupport.h"
#include "CAppContext.h"
#include "CDBManager.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLatin1Char>
#include <QLatin1String>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace BenchData {

namespace {

void failed(const QString& text)
{
    BenchSupport::fail(QCoreApplication::applicationName(), text);
}

// repeated("?", 3) gives "?,?,?". insertRows uses it twice: for the placeholders of one row and
// for the rows of one statement.
QString repeated(const QString& item, int count)
{
    QStringList items;
    for (int i = 0; i < count; ++i) {
        items << item;
    }
    return items.join(QLatin1Char(','));
}

QString stampText(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// The order is binding: fillSales and fillReportsSales list their 20 values by position, so a
// column added or moved here must be added or moved in both.
const QStringList SALE_COLUMNS{"ID", "USER_ID", "CUSTOMER", "TIME_STAMP", "GRAND_TOTAL", "PAID", "AMOUNT_DUE",
                               "TOTAL_TAX", "INVOICE_MODE", "STATUS", "SENT_DATE", "DUE_DATE", "CUSTOMER_ID",
                               "SHIP_TO_CUSTOMER_ADDR", "PAYMENT_TYPE", "STORE_ID", "TERMINAL_ID",
                               "TOTAL_ADJUSTMENT", "TOTAL_DISCOUNT", "LAST_MODIFIED"};

// lineRow supplies the 25 values in exactly this order.
const QStringList LINE_COLUMNS{"TRANSACTION_ID", "ITEM_INDEX", "PRODUCT_NAME", "QUANTITY", "PURCHASE_PRICE",
                               "SALE_PRICE", "SUB_ITEMS", "DISCOUNT", "SUB_TOTAL", "PURCHASE_SUB_TOTAL", "SUB_TAX",
                               "BAR_CODE", "ITEMS_PER_UNIT", "UNIT_NAME", "SUB_UNIT_NAME", "PRINT_UNIT_NAME",
                               "CATEGORY", "TAX_RATE", "RETURNED", "SUB_CAT", "ATTRIB_1", "ATTRIB_2", "ATTRIB_3",
                               "BATCH_NUMBER", "P_ORIG_NAME"};

// Makes a line of one unit. For a returned one the quantity, subtotals and tax turn negative while
// the unit prices stay positive: a price of 20.00 gives quantity -1, subtotal -20.00, purchase
// subtotal -12.00 and tax -2.00.
QVariantList lineRow(int sale, int index, int product, double price, bool returned)
{
    const double sign = returned ? -1.0 : 1.0;
    // Ten per cent of the price, rounded to cents: 12.34 becomes 123.4, then 123, then 1.23.
    // fillReportsSales repeats this sum for its totals, so the two must change together.
    const double tax = std::round(price * 10.0) / 100.0;
    return QVariantList{sale,
                        index,
                        QStringLiteral("Product %1   ").arg(product),
                        returned ? -1 : 1,
                        price * 0.6,
                        price,
                        0,
                        0.0,
                        sign * price,
                        sign * price * 0.6,
                        sign * tax,
                        code(product),
                        itemsPerUnit(product),
                        QStringLiteral("Piece"),
                        QString(),
                        0,
                        QStringLiteral("Category %1").arg(product % CATEGORIES + 1),
                        10.0,
                        returned ? 1 : 0,
                        QString(),
                        QString(),
                        QString(),
                        QString(),
                        QStringLiteral("BATCH1"),
                        QStringLiteral("Product %1").arg(product)};
}

}

// Product 42 gives "B000042". Stock rows and sale lines both take their bar code from here, so
// each generated line refers to a code that the catalogue uses.
QString code(int product)
{
    return QStringLiteral("B%1").arg(product, 6, 10, QLatin1Char('0'));
}

// Products 3, 6, 9 and so on are packs of 12. The catalogue and the sale lines both ask here,
// which keeps their pack sizes equal.
int itemsPerUnit(int product)
{
    return product % 3 == 0 ? 12 : 1;
}

bool isService(int product)
{
    return product % 50 == 0;
}

// User 7 gives "user07". Logins, sales and log rows share this form, so a report can join them by
// name.
QString userName(int user)
{
    return QStringLiteral("user%1").arg(user, 2, 10, QLatin1Char('0'));
}

// ------------------------------------------------------------------ Filler

bool Filler::insertRows(const QString& table, const QStringList& columns, int rows,
                        const std::function<QVariantList(int)>& row)
{
    // Two columns and three rows end in "VALUES (?,?),(?,?),(?,?)", so that a single execution
    // writes a whole batch.
    const QString one = QStringLiteral("(") + repeated(QStringLiteral("?"), columns.size()) + QStringLiteral(")");
    const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns.join(','));
    QSqlQuery query(*database);
    QString preparedFor;
    int done = 0;
    while (done < rows) {
        // A transaction covers up to 50 statements. A failed statement rolls back the current
        // transaction, while those committed before it stay, so a false result can leave a partly
        // filled table.
        if (!database->transaction()) {
            return report(database->lastError());
        }
        for (int batch = 0; batch < 50 && done < rows; ++batch) {
            const int count = std::min(BATCH_ROWS, rows - done);
            const QString sql = head + repeated(one, count);
            // The text changes just when the row count does, which happens at a shorter last
            // batch. Were BATCH_ROWS 100, 250 rows would run as 100, 100 and 50 with two prepares.
            if (sql != preparedFor) {
                if (!query.prepare(sql)) {
                    database->rollback();
                    return report(query.lastError());
                }
                preparedFor = sql;
            }
            for (int i = 0; i < count; ++i) {
                // The callback gets the zero-based index over the whole table, in rising order, so
                // its random draws come in the same sequence for the same seed. Binding is by
                // position: the values must match the column list in number and order.
                for (const QVariant& value : row(done + i)) {
                    query.addBindValue(value);
                }
            }
            if (!query.exec()) {
                database->rollback();
                return report(query.lastError());
            }
            done += count;
        }
        if (!database->commit()) {
            return report(database->lastError());
        }
    }
    return true;
}

// report returns false, so the result is true exactly when the statement ran, and a failure is
// logged on the way.
bool Filler::exec(const QString& sql)
{
    QSqlQuery query(*database);
    return query.exec(sql) || report(query.lastError());
}

// Draws whole cents, both ends included: money(1, 100) lies between 1.00 and 100.00. low and high
// are whole currency units, and low must not exceed high.
double Filler::money(int low, int high)
{
    return std::uniform_int_distribution<int>(low * 100, high * 100)(random) / 100.0;
}

// Both ends can be drawn, so pick(1, 20) has twenty outcomes.
int Filler::pick(int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(random);
}

// The fixed false lets a caller log the error and give up in one return statement.
bool Filler::report(const QSqlError& error)
{
    failed(QStringLiteral("filling failed: ") + error.text());
    return false;
}

// ------------------------------------------------------------------ the catalogue

bool fillInventory(std::mt19937& random, const QDate& reportsDay)
{
    Filler filler(CDBManager::instance()->inventoryDatabase(), random);
    const QString stamp = QStringLiteral("2024-01-01 08:00:00");
    // Indexed by product % 4, so the four entries are all needed: product 5 gets 5.0 and product 8
    // gets 0.0.
    const double rates[] = {0.0, 5.0, 10.0, 20.0};
    // An invalid day selects the plain layout: 1000000 of each product and no expiry dates.
    const bool reports = reportsDay.isValid();
    // The reports layout: every 100th product low, every 100th out of stock,
    // every 50th expiring within 200 days of the day (some already expired).
    auto quantityOf = [&](int product) {
        if (!reports) {
            return 1000000;
        }
        // Products 7, 107, 207 have 3 left, and products 13, 113, 213 have none.
        switch (product % 100) {
        case 7:
            return 3;
        case 13:
            return 0;
        default:
            return 1000000;
        }
    };
    auto expiryOf = [&](int product) {
        if (!reports || product % 50 != 21) {
            return QVariant();
        }
        // Product 21 expired 179 days before the day and product 221 expires 21 days after it; the
        // offsets repeat every 400 products.
        return QVariant(reportsDay.addDays(product % 400 - 200).toString(QStringLiteral("yyyy-MM-dd")));
    };
    // Categories are written before the products that name them, and products before their stock
    // rows. The && chain stops at the first table that fails.
    return filler.insertRows(QStringLiteral("tbl_2"), {"ID", "NAME"}, CATEGORIES,
                             [](int i) { return QVariantList{i + 1, QStringLiteral("Category %1").arg(i + 1)}; })
           && filler.insertRows(QStringLiteral("tbl_3"),
                                {"ID", "CATEGORY_ID", "PRODUCT_CODE", "NAME", "ITEMS_PER_UNIT", "DESCRIPTION",
                                 "IMAGE_FILE", "TAX_RATE", "UNIT_NAME", "SUB_UNIT_NAME", "PRINT_UNIT_NAME",
                                 "SERVICE_ITEM", "ATTRIB_1_ID", "ATTRIB_2_ID", "ATTRIB_3_ID", "SUB_CAT_ID"},
                                PRODUCTS,
                                [&](int i) {
                                    const int product = i + 1;
                                    const bool pack = itemsPerUnit(product) > 1;
                                    // Product and category numbers start at 1. The remainder plus
                                    // one keeps the category between 1 and CATEGORIES, the IDs
                                    // written just before.
                                    return QVariantList{product,
                                                        product % CATEGORIES + 1,
                                                        QStringLiteral("P%1").arg(product, 6, 10, QLatin1Char('0')),
                                                        QStringLiteral("Product %1").arg(product),
                                                        itemsPerUnit(product),
                                                        QString(),
                                                        QString(),
                                                        rates[product % 4],
                                                        pack ? QStringLiteral("Pack") : QStringLiteral("Piece"),
                                                        pack ? QStringLiteral("Item") : QString(),
                                                        0,
                                                        isService(product) ? 1 : 0,
                                                        1,
                                                        1,
                                                        1,
                                                        1};
                                })
           && filler.insertRows(QStringLiteral("tbl_10"),
                                {"ID", "PRODUCT_ID", "VENDOR_ID", "BAR_CODE", "BATCH_NUMBER", "PURCHASE_PRICE",
                                 "SALE_PRICE", "QUANTITY", "SUB_ITEMS", "SHOW_ON_POS", "DISCOUNT", "WHOLE_SALE_PRICE",
                                 "LAST_MODIFIED", "EXPIRY_DATE"},
                                PRODUCTS, [&](int i) {
                                    const int product = i + 1;
                                    // Drawn once per product, since the purchase price (60 %) and
                                    // the wholesale price (90 %) derive from it. Sale lines draw
                                    // prices of their own and do not look this one up.
                                    const double price = filler.money(1, 100);
                                    return QVariantList{product, product, 1, code(product),
                                                        QStringLiteral("BATCH1"), price * 0.6, price,
                                                        quantityOf(product), 0, 1, 0.0, price * 0.9, stamp,
                                                        expiryOf(product)};
                                });
}

// ------------------------------------------------------------------ the sales

bool fillSales(std::mt19937& random, const QDate& beforeDay, int days)
{
    Filler filler(CDBManager::instance()->salesDatabase(), random);
    const QString fixedStamp = QStringLiteral("2024-02-01 09:00:00");
    auto stampOf = [&](int i) {
        // Without a valid day all sales share one stamp and days is not used.
        if (!beforeDay.isValid()) {
            return fixedStamp;
        }
        // Sales go round the days before beforeDay, one second further for each sale. With days =
        // 30, sale 0 falls on the day before at 08:00:00 and sale 31 two days before at 08:00:31.
        // The remainder by 36000 keeps times before 18:00. days must not be 0 here.
        return stampText(QDateTime(beforeDay.addDays(-(i % days) - 1), QTime(8, 0).addSecs(i % 36000)));
    };
    return filler.insertRows(QStringLiteral("tbl_21"), SALE_COLUMNS, SALES,
                             [&](int i) {
                                 // The amounts are constants and not the sum of the lines written
                                 // below; fillReportsSales is the one that adds lines up.
                                 const QString stamp = stampOf(i);
                                 return QVariantList{i + 1, QStringLiteral("bench"), QStringLiteral("NOT SELECTED"),
                                                     stamp, 100.0, 100.0, 0.0, 5.0, 0, 2, QStringLiteral("2024-02-01"),
                                                     QStringLiteral("2024-02-01"), QVariant(), 1,
                                                     QStringLiteral("CASH"), QString(), QString(), 0.0, 0.0, stamp};
                             })
           && filler.insertRows(QStringLiteral("tbl_22"), LINE_COLUMNS, SALES * LINES_PER_SALE, [&](int i) {
                  const int product = filler.pick(1, PRODUCTS);
                  const double price = filler.money(1, 100);
                  return lineRow(i / LINES_PER_SALE + 1, i % LINES_PER_SALE + 1, product, price, false);
              });
}

// Draws all lines into memory first, because the sale rows are written before the line rows yet
// need the totals of their lines. Both inserts then read the same vectors, so totals and lines
// agree.
bool fillReportsSales(std::mt19937& random, const QDate& day)
{
    Filler filler(CDBManager::instance()->salesDatabase(), random);
    struct Line
    {
        int product;
        double price;
        bool returned;
    };
    std::vector<Line> lines(size_t(SALES) * LINES_PER_SALE);
    std::vector<double> totals(SALES, 0.0);
    for (size_t i = 0; i < lines.size(); ++i) {
        Line& line = lines[i];
        line.product = filler.pick(1, PRODUCTS);
        line.price = filler.money(1, 100);
        // One line in twenty, on average, is a return and lowers its sale's total.
        line.returned = filler.pick(1, 20) == 1;
        // Price plus the tax that lineRow will write for it: 12.34 and 1.23 add 13.57 to the
        // total, or take it off for a return.
        const double amount = line.price + std::round(line.price * 10.0) / 100.0;
        totals[i / LINES_PER_SALE] += line.returned ? -amount : amount;
    }
    // Sale i falls on day −1 − (i mod REPORT_DAYS), the day's sales 6 minutes apart from 08:00.
    auto stampOf = [&](int i) {
        // QTime wraps at midnight, and 16 hours hold 160 steps of 6 minutes, so a 161st sale of a
        // day would be stamped 00:00 of that same day.
        return stampText(QDateTime(day.addDays(-(i % REPORT_DAYS) - 1), QTime(8, 0).addSecs((i / REPORT_DAYS) * 360)));
    };
    return filler.insertRows(QStringLiteral("tbl_21"), SALE_COLUMNS, SALES,
                             [&](int i) {
                                 const QString stamp = stampOf(i);
                                 // Adding doubles leaves small errors, so the sum is brought back
                                 // to whole cents before paid and due amounts derive from it.
                                 const double total = std::round(totals[size_t(i)] * 100.0) / 100.0;
                                 // 0 leaves the whole total due, 1 has half of it paid and 2 has
                                 // it paid in full, each equally likely.
                                 const int status = filler.pick(0, 2);
                                 double paid = total;
                                 double due = 0.0;
                                 if (status == 0) {
                                     paid = 0.0;
                                     due = total;
                                 } else if (status == 1) {
                                     // Half the total in whole cents: 40.10 gives 2005, so 20.05
                                     // is paid and the other 20.05 stays due. Taking due as the
                                     // difference keeps the two adding up to the total.
                                     paid = std::round(total * 50.0) / 100.0;
                                     due = total - paid;
                                 } else if (i % 4 == 0) {
                                     // Paid with change: the change is a negative amount due.
                                     paid = std::ceil(total / 10.0) * 10.0;
                                     // A total of 93.40 is paid with 100.00, which leaves -6.60.
                                     due = total - paid;
                                 }
                                 // Every tenth sale has an adjustment from 1.00 to 5.00; it is
                                 // stored beside the total and not worked into it.
                                 const double adjustment = i % 10 == 0 ? filler.money(1, 5) : 0.0;
                                 // Values in braces are evaluated from left to right, so the user
                                 // is drawn before the customer. Moving a draw changes all rows
                                 // after it for the same seed.
                                 return QVariantList{i + 1,
                                                     userName(filler.pick(1, USERS)),
                                                     QStringLiteral("Customer %1").arg(filler.pick(1, CUSTOMERS)),
                                                     stamp,
                                                     total,
                                                     paid,
                                                     due,
                                                     0.0,
                                                     status == 2 ? 0 : 1,
                                                     status,
                                                     stamp.left(10),
                                                     stamp.left(10),
                                                     QVariant(),
                                                     1,
                                                     QStringLiteral("CASH"),
                                                     QString(),
                                                     QString(),
                                                     adjustment,
                                                     0.0,
                                                     stamp};
                             })
           && filler.insertRows(QStringLiteral("tbl_22"), LINE_COLUMNS, SALES * LINES_PER_SALE, [&](int i) {
                  // Reads the line drawn above instead of drawing again; a new draw would break
                  // the match with the stored totals.
                  const Line& line = lines[size_t(i)];
                  return lineRow(i / LINES_PER_SALE + 1, i % LINES_PER_SALE + 1, line.product, line.price,
                                 line.returned);
              });
}

bool fillReportsExtras(std::mt19937& random, const QDate& day)
{
    Filler filler(CDBManager::instance()->inventoryDatabase(), random);
    const QDateTime start(day.addDays(-REPORT_DAYS), QTime(0, 0));
    // Expenses are deleted before the categories they refer to, and both before the inserts, which
    // number their rows from 1 again.
    return filler.exec(QStringLiteral("DELETE FROM tbl_17")) && filler.exec(QStringLiteral("DELETE FROM tbl_16"))
           && filler.insertRows(QStringLiteral("tbl_12"),
                                {"ID", "FIRST_NAME", "LAST_NAME", "LOGIN_NAME", "PASSWORD", "ROLE_ID"}, USERS,
                                [](int i) {
                                    return QVariantList{i + 1, QStringLiteral("First %1").arg(i + 1),
                                                        QStringLiteral("Last %1").arg(i + 1), userName(i + 1),
                                                        QStringLiteral("-"), 2};
                                })
           && filler.insertRows(QStringLiteral("tbl_16"), {"ID", "NAME"}, EXPENSE_CATEGORIES,
                                [](int i) {
                                    return QVariantList{i + 1, QStringLiteral("Expense category %1").arg(i + 1)};
                                })
           && filler.insertRows(QStringLiteral("tbl_17"), {"ID", "CATEGORY_ID", "DATED", "AMOUNT", "DESCRIPTION"},
                                EXPENSES,
                                [&](int i) {
                                    return QVariantList{i + 1, filler.pick(1, EXPENSE_CATEGORIES),
                                                        day.addDays(-(i % REPORT_DAYS) - 1)
                                                            .toString(QStringLiteral("yyyy-MM-dd")),
                                                        filler.money(1, 500), QStringLiteral("Expense %1").arg(i + 1)};
                                })
           && filler.insertRows(QStringLiteral("tbl_19"),
                                {"ID", "USER_NAME", "STORE_ID", "TERMINAL_ID", "LOG_DATE", "LOGGED_IN_TIME",
                                 "LOGGED_OUT_TIME"},
                                LOG_ROWS, [&](int i) {
                                    // Spreads the log-ins evenly over the period and shifts them
                                    // by 8 hours: the middle row lies half the period plus 8 hours
                                    // after the start, and the last rows reach into the morning of
                                    // the day itself. The product is formed in qint64 because it
                                    // can exceed the range of int.
                                    const QDateTime in = start.addSecs(qint64(i) * REPORT_DAYS * 86400 / LOG_ROWS
                                                                       + 8 * 3600);
                                    // One in a thousand is still open.
                                    const QVariant out = i % 1000 == 999
                                                             ? QVariant()
                                                             : QVariant(stampText(in.addSecs(filler.pick(1, 9) * 3600)));
                                    return QVariantList{i + 1,
                                                        userName(i % USERS + 1),
                                                        QStringLiteral("1"),
                                                        QStringLiteral("1"),
                                                        in.date().toString(QStringLiteral("yyyy-MM-dd")),
                                                        stampText(in),
                                                        out};
                                });
}

// ------------------------------------------------------------------ checks

qint64 countOf(QSqlQuery* query, const QString& table)
{
    // The name is joined into the text because a table cannot be a bound value. A failure gives
    // -1, which no expected count equals, so a missing table makes dataSetMatches return false.
    if (!query->exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) || !query->next()) {
        return -1;
    }
    return query->value(0).toLongLong();
}

bool dataSetMatches(const QString& inventorySchema, const QString& salesSchema)
{
    CDBManager* manager = CDBManager::instance();
    // On a server, schemas that are not there would stop the manager at its
    // "Can not connect" box: look for them first.
    if (CAppContext::instance()->databaseType != 1) {
        QSqlQuery query(*manager->serverConnection());
        query.prepare(QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME IN (?, ?)"));
        query.addBindValue(inventorySchema);
        query.addBindValue(salesSchema);
        // Both schemas must be found, and IN counts a name once, so the two names must differ.
        if (!query.exec() || !query.next() || query.value(0).toInt() != 2) {
            return false;
        }
    }
    // The results are dropped: the calls are there to have the manager open both databases before
    // it is asked about them.
    manager->inventoryDatabase();
    manager->salesDatabase();
    if (!manager->isInventoryOpen() || !manager->isSalesOpen()) {
        return false;
    }
    // The catalogue must match exactly, while the sales may have grown since the fill. Counts are
    // all that is compared: a change to the generated values alone, or the other layout of the
    // catalogue, still matches an old data set, which then has to be remade by hand.
    return countOf(manager->inventoryQuery(), QStringLiteral("tbl_3")) == PRODUCTS
           && countOf(manager->inventoryQuery(), QStringLiteral("tbl_10")) == PRODUCTS
           && countOf(manager->salesQuery(), QStringLiteral("tbl_21")) >= SALES
           && countOf(manager->salesQuery(), QStringLiteral("tbl_22")) >= qint64(SALES) * LINES_PER_SALE;
}

// ------------------------------------------------------------------ the floor

Statement::Statement(sqlite3* db, const QString& sql)
{
    // The temporary UTF-8 text lives until the call returns, which is enough because SQLite keeps
    // what it needs. The length -1 means up to the terminating zero.
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        failed(QStringLiteral("prepare: ") + QString::fromUtf8(sqlite3_errmsg(db)));
        stmt = nullptr;
    }
}

Statement::~Statement()
{
    // Finalizing null does nothing, so a failed prepare needs no special case. The statement must
    // go before its connection is closed, as sqlite3_close refuses while one is left.
    sqlite3_finalize(stmt);
}

// The name includes its prefix, as in ":id". An unknown name gives 0, which is no parameter's
// number, as they count from 1.
int Statement::index(const char* name) const
{
    return sqlite3_bind_parameter_index(stmt, name);
}

// A plain int argument is ambiguous between this overload and the one for double, so callers must
// pass a qint64.
void Statement::bind(const char* name, qint64 value)
{
    sqlite3_bind_int64(stmt, index(name), value);
}

void Statement::bind(const char* name, double value)
{
    sqlite3_bind_double(stmt, index(name), value);
}

void Statement::bind(const char* name, const QByteArray& value)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the array may be changed or
    // freed afterwards. The size is in bytes, and the text has to be UTF-8.
    sqlite3_bind_text(stmt, index(name), value.constData(), value.size(), SQLITE_TRANSIENT);
}

// Called for both kinds of store, so that a run has the same login and role on either. The name is
// the "bench" that fillSales writes as the sales' user.
void prepareSession()
{
    CAppContext* context = CAppContext::instance();
    context->loginName = QStringLiteral("bench");
    context->roleName = QStringLiteral("ADMINISTRATOR");
    context->settings->setValue(QStringLiteral("do_not_show_help_messages"), true);
}

bool openServer(const QString& program, const QString& inventorySchema, const QString& salesSchema)
{
    const QString host = QString::fromLocal8Bit(qgetenv("CORVALO_TEST_MYSQL_HOST"));
    const QString port = QString::fromLocal8Bit(qgetenv("CORVALO_TEST_MYSQL_PORT"));
    const QString user = QString::fromLocal8Bit(qgetenv("CORVALO_TEST_MYSQL_USER"));
    const QString password = QString::fromLocal8Bit(qgetenv("CORVALO_TEST_MYSQL_PASSWORD"));
    // An empty variable counts as a missing one. The test comes before any change to the context,
    // so a refusal leaves mode and settings as they were.
    if (host.isEmpty() || port.isEmpty() || user.isEmpty() || password.isEmpty()) {
        BenchSupport::fail(program, QStringLiteral("no MariaDB server: CORVALO_TEST_MYSQL_HOST, _PORT, _USER and "
                                                   "_PASSWORD are needed (eval \"$(tests/mariadb-test-server.sh start)\")"));
        return false;
    }
    // The password is left out of this line on purpose of keeping it off the output.
    BenchSupport::say(QStringLiteral("server: %1:%2 as %3, schemas %4 and %5")
                          .arg(host, port, user, inventorySchema, salesSchema));

    CAppContext* context = CAppContext::instance();
    context->databaseType = 2;
    context->settings->setValue(QStringLiteral("ACTIVE_INVENTORY_MYSQL_DB"), inventorySchema);
    context->settings->setValue(QStringLiteral("ACTIVE_SALES_MYSQL_DB"), salesSchema);
    prepareSession();
    CDBManager* manager = CDBManager::instance();
    manager->setServerCredentials(user, password, port.toInt(), host);
    // Called for its attempt to connect; the next line asks the manager how it went.
    manager->serverConnection();
    if (!manager->isServerConnected()) {
        BenchSupport::fail(program, QStringLiteral("cannot reach the MariaDB server"));
        return false;
    }
    return true;
}

// Drops both schemas with all they hold and makes them anew. openServer must have succeeded
// before, since the drop runs on the server connection it set up.
bool remakeSchemas(const QString& program, const QString& inventorySchema, const QString& salesSchema)
{
    CDBManager* manager = CDBManager::instance();
    // The manager may still hold both databases open from dataSetMatches, so this comes before the
    // drop.
    manager->removeInventory();
    manager->removeSales();
    QSqlQuery drop(*manager->serverConnection());
    for (const QString& schema : {inventorySchema, salesSchema}) {
        // A schema name cannot be bound as a value, so it is placed between backquotes and must
        // not contain one. IF EXISTS lets the first run pass, when there is nothing to drop.
        if (!drop.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(schema))) {
            BenchSupport::fail(program, QStringLiteral("cannot drop %1: %2").arg(schema, drop.lastError().text()));
            return false;
        }
    }
    QString error;
    manager->createInventoryDatabase(inventorySchema, error);
    // Failure shows as a text in error. The sales schema is tried just when the inventory one left
    // it empty, so the first cause is the one reported.
    if (error.isEmpty()) {
        manager->createSalesDatabase(salesSchema, error, QStringLiteral("1"));
    }
    if (!error.isEmpty()) {
        BenchSupport::fail(program, QStringLiteral("cannot make the schemas: ") + error);
        return false;
    }
    return true;
}

// Selects the file store and names the files without creating them; mkpath makes the folder with
// its parents and accepts one that exists.
void useFiles(const QString& dir, const QString& inventoryFile, const QString& salesFile)
{
    CAppContext* context = CAppContext::instance();
    context->databaseType = 1;
    QDir().mkpath(dir);
    QSettings* settings = context->settings;
    settings->setValue(QStringLiteral("INVENTORY_DATA_FOLDER_PATH"), dir);
    settings->setValue(QStringLiteral("SALES_DATA_FOLDER_PATH"), dir);
    settings->setValue(QStringLiteral("ACTIVE_INVENTORY_LITE_DB"), inventoryFile);
    settings->setValue(QStringLiteral("ACTIVE_SALES_LITE_DB"), salesFile);
    prepareSession();
}

// Deletes by file name but creates by database name, so the caller must keep each pair in step.
// Whatever the old files held is lost.
bool remakeFiles(const QString& program, const QString& dir, const QString& inventoryFile, const QString& salesFile,
                 const QString& inventoryName, const QString& salesName)
{
    CDBManager* manager = CDBManager::instance();
    manager->removeInventory();
    manager->removeSales();
    for (const QString& file : {inventoryFile, salesFile}) {
        // SQLite keeps a write-ahead log and its index beside the database. Left behind, they
        // would belong to the old content but lie next to a new file of the same name. Removing a
        // file that is not there just returns false, which is ignored.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            QFile::remove(dir + QLatin1Char('/') + file + QLatin1String(suffix));
        }
    }
    QString error;
    // The || skips the sales database once the inventory one has failed, so error still holds the
    // first cause.
    if (!manager->createInventoryDatabase(inventoryName, error)
        || !manager->createSalesDatabase(salesName, error, QStringLiteral("1"))) {
        BenchSupport::fail(program, QStringLiteral("cannot make the databases: ") + error);
        return false;
    }
    return true;
}

}
