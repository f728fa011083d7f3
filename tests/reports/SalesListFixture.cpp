/*
 * Fills the databases for the sales list tests and drives the list's table view: reading columns,
 * finding rows by sale ID, clicking and selecting. setUp() must come first, since it chooses
 * SQLite or MariaDB and stores that choice with the schema names or file paths in the variables
 * below. Inserts run on CDBManager's current connections. The view helpers share column(), which
 * loads all rows, and those that work with sales take column 0 as the ID.
 */
#include "SalesListFixture.h"
#include "DatabaseSupport.h"

#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "MysqlTestServer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestEnvironment.h"

#include <QAbstractItemModel>
#include <QDebug>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QModelIndex>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QScrollerProperties>
#include <QTest>

#include <algorithm>

namespace {

bool server = false;
QString inventorySchema;
QString salesSchema;
QString inventoryPathKept;
QString salesPathKept;

bool runOn(QSqlDatabase* db, const QString& sql, const QVariantList& values)
{
    QSqlQuery query(*db);
    return DatabaseSupport::execBound(query, sql, values);
}

// Counts from the current date, so a due date of -1 is overdue on whatever day the test runs.
QString dayText(int daysFromToday)
{
    return QDate::currentDate().addDays(daysFromToday).toString(QStringLiteral("yyyy-MM-dd"));
}

// A null customer pointer or null QVariant is stored as SQL NULL, which differs from an empty text
// or a 0.
struct FixtureSale
{
    qlonglong id;
    const char* customer;
    const char* time;
    double total;
    double paid;
    int invoiceMode;
    int status;
    QVariant dueDate;
    QVariant reference;
    QVariant notes;
    QVariant shipToCustomer;
};

}

namespace SalesListFixture {

bool addSales()
{
    const QVariant none;
    const QVariant yesterday = dayText(-1);
    const QVariant today = dayText(0);
    // Sales 2 to 4 span the whole of 2024-03-05, with 5 at the next midnight. The names hold a
    // quote and backslashes, and "C:temp" is what remains of "C:\\temp\\" if the backslashes get
    // lost. As an unescaped LIKE pattern, "50%_off" also matches "50XXoff", since % and _ each
    // take an X, so a correct search for it finds sale 3 without sale 8.
    const FixtureSale sales[] = {
        {1, "O'Brien", "2024-03-04 12:00:00", 12.5, 12.5, 0, 2, yesterday, none, QStringLiteral("first"), none},
        {2, "C:\\temp\\", "2024-03-05 00:00:00", 20.0, 0.0, 1, 0, yesterday, QStringLiteral("REF-2"), none, 0},
        {3, "Nadia Brook", "2024-03-05 10:00:00", 30.0, 10.0, 1, 1, yesterday, QStringLiteral("50%_off"),
         QStringLiteral("note three"), 1},
        {4, "O'Brien", "2024-03-05 23:59:59", 40.0, 40.0, 0, 2, today, none, none, none},
        {5, "Lena Hart", "2024-03-06 00:00:00", 9.0, 9.0, 2, 5, none, none, none, none},
        {6, nullptr, "2024-03-07 09:00:00", 0.0, 0.0, 0, -1, none, none, none, none},
        {7, "Nadia Brook", "2024-03-07 11:00:00", 100.0, 0.0, 1, 0, today, QStringLiteral("INV-7"), none, none},
        {8, "C:temp", "2024-03-07 12:00:00", 5.0, 5.0, 0, 2, none, QStringLiteral("50XXoff"), none, none},
    };
    for (const FixtureSale& sale : sales) {
        // The order follows the column list of the insert, not the struct: ship-to, notes,
        // reference here, against reference, notes, ship-to there. Due and tax are derived, so
        // sale 3 with 30 and 10 paid has 20 due and a tax of 3. The sent date is set only along
        // with a due date.
        const QVariantList values = {sale.id,
                                     QStringLiteral("admin"),
                                     sale.customer ? QVariant(QString::fromUtf8(sale.customer)) : QVariant(),
                                     QString::fromLatin1(sale.time),
                                     sale.total,
                                     sale.paid,
                                     sale.total - sale.paid,
                                     sale.total / 10,
                                     sale.invoiceMode,
                                     sale.status,
                                     sale.dueDate.isNull() ? QVariant() : QVariant(QStringLiteral("2024-03-05")),
                                     sale.dueDate,
                                     sale.shipToCustomer,
                                     sale.notes,
                                     sale.reference,
                                     QString::fromLatin1(sale.time)};
        if (!SalesListFixture::salesExec(
                QStringLiteral("INSERT INTO tbl_21 (ID, USER_ID, CUSTOMER, TIME_STAMP, GRAND_TOTAL, PAID, AMOUNT_DUE, "
                               "TOTAL_TAX, INVOICE_MODE, STATUS, SENT_DATE, DUE_DATE, SHIP_TO_CUSTOMER_ADDR, NOTES, "
                               "REFERENCE_NUMBER, TOTAL_DISCOUNT, TOTAL_ADJUSTMENT, LAST_MODIFIED) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?)"),
                values)) {
            return false;
        }
    }
    struct Line
    {
        qlonglong sale;
        int index;
        const char* name;
        qlonglong quantity;
        double price;
        int returned;
        const char* code;
    };
    // Line totals are independent of the sale's GRAND_TOTAL: sale 3 has 3750 - 2.5 + 9 = 3756.5 in
    // lines against a total of 30. Sales 1, 2, 6 and 8 have no lines.
    const Line lines[] = {
        {3, 1, "Soap", 1500, 2.5, 0, "SOAP"}, {3, 2, "Soap", -1, 2.5, 1, "SOAP"}, {3, 3, "Tea", 2, 4.5, 0, "TEA"},
        {4, 1, "Tea", 10, 4.0, 0, "TEA"},     {5, 1, "Soap", 1, 9.0, 0, "SOAP"},  {7, 1, "Soap", 2, 9.0, 0, "SOAP"},
        {7, 2, "Tea", 1, 10.0, 0, "TEA"},
    };
    for (const Line& line : lines) {
        // The sign comes from the quantity, so the returned soap of sale 3 gets -2.5 and a
        // purchase total of -1.25.
        const double total = line.quantity * line.price;
        if (!SalesListFixture::salesExec(
                QStringLiteral("INSERT INTO tbl_22 (TRANSACTION_ID, ITEM_INDEX, PRODUCT_NAME, QUANTITY, PURCHASE_PRICE, "
                               "SALE_PRICE, SUB_ITEMS, DISCOUNT, SUB_TOTAL, PURCHASE_SUB_TOTAL, SUB_TAX, BAR_CODE, "
                               "ITEMS_PER_UNIT, UNIT_NAME, SUB_UNIT_NAME, PRINT_UNIT_NAME, CATEGORY, TAX_RATE, RETURNED) "
                               "VALUES (?, ?, ?, ?, ?, ?, 0, 0, ?, ?, 0, ?, 1, 'pcs', '', 0, 'General', 0, ?)"),
                {line.sale, line.index, QString::fromLatin1(line.name), line.quantity, line.price / 2, line.price,
                 total, total / 2, QString::fromLatin1(line.code), line.returned})) {
            return false;
        }
    }
    // Only these sales get a payment row, so a join on tbl_23 that isn't an outer join drops the
    // other four.
    for (const qlonglong sale : {3, 4, 5, 7}) {
        if (!SalesListFixture::salesExec(
                QStringLiteral("INSERT INTO tbl_23 (TRANSACTION_ID, BUTTON_INDEX, PAYMENT_NAME) VALUES (?, 1, 'CARD')"),
                {sale})) {
            return false;
        }
    }
    return true;
}

// Creates the databases, then stock, then sales, and returns false at the first step that fails.
// The context, settings and login are reset beforehand.
bool setUp(bool onServer, const QString& prefix, RecordingMainWindow* mainWindow)
{
    server = onServer;
    // As the main window sets them: touch scrolling passes presses on at once.
    QScrollerProperties touch;
    touch.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0);
    QScrollerProperties::setDefaultScrollerProperties(touch);
    PosFixture::resetContext(mainWindow);
    PosFixture::resetSettings();
    PosFixture::loginAdministrator();
    bool made = false;
    if (onServer) {
        inventorySchema = MysqlTestServer::uniqueSchemaName(prefix + QStringLiteral("_inv"));
        salesSchema = MysqlTestServer::uniqueSchemaName(prefix + QStringLiteral("_sales"));
        made = PosFixture::createMysqlDatabases(inventorySchema, salesSchema);
    } else {
        made = PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data"));
        inventoryPathKept = PosFixture::inventoryPath();
        salesPathKept = PosFixture::salesPath();
    }
    if (!made) {
        return false;
    }
    // The codes match the bar codes on the sale lines. Tea has 10 items per unit, with 50 units
    // and 5 loose items in stock.
    if (PosFixture::addStock(PosFixture::stock(QStringLiteral("SOAP"), QStringLiteral("Soap"), 1, 9.0, 400)) <= 0
        || PosFixture::addStock(PosFixture::stock(QStringLiteral("TEA"), QStringLiteral("Tea"), 10, 10.0, 50, 5)) <= 0) {
        return false;
    }
    return addSales();
}

// Closing comes first in both cases, before the schemas are dropped or the files copied.
void tearDown()
{
    if (server) {
        PosFixture::closeDatabases();
        MysqlTestServer::dropSchemas({inventorySchema, salesSchema});
        return;
    }
    closeDatabases();
    Artifacts::keep(inventoryPathKept, QStringLiteral("inventory.corvalodb"));
    Artifacts::keep(salesPathKept, QStringLiteral("sales.corvalodb"));
}

bool onServer()
{
    return server;
}

// Must list the IDs that addSales() inserts, in ascending order, to compare equal with the result
// of ids().
QList<qlonglong> allSales()
{
    return {1, 2, 3, 4, 5, 6, 7, 8};
}

bool salesExec(const QString& sql, const QVariantList& values)
{
    return runOn(CDBManager::instance()->salesDatabase(), sql, values);
}

bool inventoryExec(const QString& sql)
{
    return runOn(CDBManager::instance()->inventoryDatabase(), sql, {});
}

QVariant salesValue(const QString& sql, const QVariantList& values)
{
    return PosFixture::salesValue(sql, values);
}

QString salesFile()
{
    return salesPathKept;
}

QString inventoryFile()
{
    return inventoryPathKept;
}

void closeDatabases()
{
    PosFixture::closeDatabases();
}

// Counterpart of closeDatabases(). Asking the manager for each database is what opens it again;
// success is then checked separately.
bool reopen()
{
    CDBManager* manager = CDBManager::instance();
    manager->inventoryDatabase();
    manager->salesDatabase();
    return manager->isInventoryOpen() && manager->isSalesOpen();
}

QStringList column(QTableView* view, int column)
{
    QStringList values;
    QAbstractItemModel* model = view->model();
    // Without this, rows that the model hasn't loaded yet would be missing from the result, and
    // from ids() and rowOf() too.
    while (model->canFetchMore(QModelIndex())) {
        model->fetchMore(QModelIndex());
    }
    for (int row = 0; row < model->rowCount(); ++row) {
        values << model->index(row, column).data().toString();
    }
    return values;
}

// Sorted by number, so the result doesn't depend on the view's sort order. A text that isn't a
// number becomes 0.
QList<qlonglong> ids(QTableView* salesView)
{
    QList<qlonglong> found;
    for (const QString& id : column(salesView, 0)) {
        found << id.toLongLong();
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Compares whole texts, so 1 doesn't match 10. Gives -1 if the list doesn't show the sale.
int rowOf(QTableView* salesView, qlonglong id)
{
    return column(salesView, 0).indexOf(QString::number(id));
}

void clickRow(QTableView* view, int row)
{
    // Takes the column drawn 5 pixels from the left edge, which copes with hidden or moved
    // columns. The result is -1 if no column is there, and column 0 is used instead.
    const int shown = view->horizontalHeader()->logicalIndexAt(5);
    const QModelIndex index = view->model()->index(row, shown < 0 ? 0 : shown);
    // Scrolling must come before visualRect(), because a row outside the viewport has a position
    // that a click can't reach.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
}

// Replaces the current selection with whole rows, without using the mouse. Sales that the list
// doesn't show are skipped, so a filtered list may end with fewer rows selected than IDs given.
void selectSales(QTableView* salesView, const QList<qlonglong>& saleIds)
{
    QAbstractItemModel* model = salesView->model();
    salesView->selectionModel()->clearSelection();
    for (const qlonglong id : saleIds) {
        const int row = rowOf(salesView, id);
        if (row >= 0) {
            salesView->selectionModel()->select(model->index(row, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
}

}
