#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <random>

class QByteArray;
class QSqlDatabase;
class QSqlError;
class QSqlQuery;
struct sqlite3;
struct sqlite3_stmt;

// The data set the benchmark programs share: a shop of 100,000 products with
// a stock row each and 100,000 saved sales of ten lines, made through the
// program's own database manager, which must be open on the target files or
// schemas.
namespace BenchData {

const int PRODUCTS = 100000;
const int SALES = 100000;
const int LINES_PER_SALE = 10;
const int CATEGORIES = 20;
const int BATCH_ROWS = 400;

// The reports layout's extras.
const int REPORT_DAYS = 1096;
const int USERS = 20;
const int CUSTOMERS = 2000;
const int EXPENSES = 20000;
const int EXPENSE_CATEGORIES = 10;
const int LOG_ROWS = 20000;

QString code(int product);
// Products are made by a fixed rule, so entries and their checks need no lookup.
int itemsPerUnit(int product);
bool isService(int product);
QString userName(int user);

class Filler
{
public:
    Filler(QSqlDatabase* database, std::mt19937& random) : database(database), random(random) {}

    // Rows go in as multi-row inserts of BATCH_ROWS, many batches to a transaction.
    bool insertRows(const QString& table, const QStringList& columns, int rows,
                    const std::function<QVariantList(int)>& row);
    bool exec(const QString& sql);
    double money(int low, int high);
    int pick(int low, int high);

private:
    static bool report(const QSqlError& error);

    QSqlDatabase* database;
    std::mt19937& random;
};

// The catalogue. With `reportsDay` valid (the reports layout) some stock rows
// are low, out of stock or expire near that day.
bool fillInventory(std::mt19937& random, const QDate& reportsDay = QDate());

// The sales, all at one time stamp; with a valid `beforeDay`, spread over the
// `days` days before it.
bool fillSales(std::mt19937& random, const QDate& beforeDay = QDate(), int days = 30);

// The reports layout: sales spread evenly over the REPORT_DAYS days before
// `day`, with returned lines, users, customers and payment states, plus the
// users, expenses and login log of the inventory side.
bool fillReportsSales(std::mt19937& random, const QDate& day);
bool fillReportsExtras(std::mt19937& random, const QDate& day);

// Row count of `table` on `query`'s connection; -1 on failure.
qint64 countOf(QSqlQuery* query, const QString& table);

// A data set of the right size on the open manager: the catalogue exactly,
// the sales at least. On a server the two schemas must exist first.
bool dataSetMatches(const QString& inventorySchema, const QString& salesSchema);

// The benchmark's session: an administrator, help tips off.
void prepareSession();

// Single-user mode on the two files in `dir` (made if missing), the session prepared.
void useFiles(const QString& dir, const QString& inventoryFile, const QString& salesFile);

// Closes and removes the two files (with their journals) and makes them again,
// the databases named `inventoryName` and `salesName`.
bool remakeFiles(const QString& program, const QString& dir, const QString& inventoryFile, const QString& salesFile,
                 const QString& inventoryName, const QString& salesName);

// Network mode on the server named by the CORVALO_TEST_MYSQL_* variables,
// with the two schemas as the active ones and the session prepared; false
// (after saying why, as `program`) when the server cannot be reached.
bool openServer(const QString& program, const QString& inventorySchema, const QString& salesSchema);

// Drops and makes again the two schemas on the open server.
bool remakeSchemas(const QString& program, const QString& inventorySchema, const QString& salesSchema);

// A statement on the SQLite C library, prepared once: the floor.
class Statement
{
public:
    Statement(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int index(const char* name) const;
    void bind(const char* name, qint64 value);
    void bind(const char* name, double value);
    void bind(const char* name, const QByteArray& value);
    sqlite3_stmt* stmt = nullptr;
};

}
