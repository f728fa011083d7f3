/*
 * Builds the databases behind the report tests, on SQLite files or MariaDB schemas, and reads back
 * what a report's widgets show. setUp() picks the backend and notes it in the variables below,
 * which the later calls branch on, so it has to run first and one fixture can be active at a time.
 * Rows are written through CDBManager's current connections, inventory before sales.
 * addGeneratorData() and the breakSales()/restoreSales() pair work on top of that data, and
 * tearDown() ends the run.
 */
#include "ReportFixture.h"
#include "DatabaseSupport.h"

#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "MysqlTestServer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "ReportViewer.h"
#include "TestEnvironment.h"

#include <QAbstractItemModel>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QLatin1Char>
#include <QSettings>
#include <QHeaderView>
#include <QLabel>
#include <QModelIndex>
#include <QScrollerProperties>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>

namespace {

bool serverMode = false;
bool keepSchemas = false;
QString inventorySchemaName;
QString salesSchemaName;
// File paths noted while the SQLite databases are created, because they are still needed after the
// databases are closed. A server run doesn't set them.
QString inventoryKept;
QString salesKept;

bool runStatement(QSqlDatabase* db, const QString& sql, const QVariantList& values)
{
    QSqlQuery query(*db);
    return DatabaseSupport::execBound(query, sql, values);
}

// The amount due is total minus paid, so an overpaid sale gets a negative one: 30 paid with 50
// gives -20. `time` fills both TIME_STAMP and LAST_MODIFIED.
bool addSale(qlonglong id, const QString& time, const QString& customer, double total, double paid,
             double adjustment)
{
    return ReportFixture::salesExec(
        QStringLiteral("INSERT INTO tbl_21 (ID, USER_ID, CUSTOMER, TIME_STAMP, GRAND_TOTAL, PAID, AMOUNT_DUE, TOTAL_TAX, "
                       "INVOICE_MODE, STATUS, TOTAL_DISCOUNT, TOTAL_ADJUSTMENT, LAST_MODIFIED) "
                       "VALUES (?, 'admin', ?, ?, ?, ?, ?, 0, 0, 2, 0, ?, ?)"),
        {id, customer, time, total, paid, total - paid, adjustment, time});
}

// `total` and `purchase` are amounts for the whole line, not per unit; the unit prices are stored
// as 0. A returned line needs negative quantity and amounts from the caller as well as `returned`
// = 1, since nothing is negated here. The bar code is the name in capitals, so "Soap" becomes
// "SOAP".
bool addLine(qlonglong sale, int index, const QString& name, const QString& category, qlonglong quantity,
             double total, double purchase, int returned)
{
    return ReportFixture::salesExec(
        QStringLiteral("INSERT INTO tbl_22 (TRANSACTION_ID, ITEM_INDEX, PRODUCT_NAME, QUANTITY, PURCHASE_PRICE, "
                       "SALE_PRICE, SUB_ITEMS, DISCOUNT, SUB_TOTAL, PURCHASE_SUB_TOTAL, SUB_TAX, BAR_CODE, "
                       "ITEMS_PER_UNIT, UNIT_NAME, SUB_UNIT_NAME, PRINT_UNIT_NAME, CATEGORY, TAX_RATE, RETURNED) "
                       "VALUES (?, ?, ?, ?, 0, 0, 1, 1.5, ?, ?, 0, ?, 1, 'pcs', '', 0, ?, 0, ?)"),
        {sale, index, name, quantity, total, purchase, name.toUpper(), category, returned});
}

// The chain stops at the first insert that fails. Sale 1's lines add up to its total: 60 + 40 - 20
// = 80, with 60 paid and 20 due. Sales 3 and 4 have dues of -20 and 20, which cancel out in a
// plain sum. Sales 5 and 6 lie one second apart across midnight, so a period ending on 2024-03-06
// must take in the 7 and leave out the 11.
bool addSales()
{
    return addSale(1, QStringLiteral("2024-03-05 11:00:00"), QStringLiteral("Ann"), 80, 60, 5)
           && addLine(1, 1, QStringLiteral("Soap"), QStringLiteral("General"), 6, 60, 30, 0)
           && addLine(1, 2, QStringLiteral("Tea"), QStringLiteral("Drinks"), 4, 40, 20, 0)
           && addLine(1, 3, QStringLiteral("Soap"), QStringLiteral("General"), -2, -20, -10, 1)
           && addSale(3, QStringLiteral("2024-03-06 10:00:00"), QStringLiteral("Bob"), 30, 50, 0)
           && addSale(4, QStringLiteral("2024-03-06 11:00:00"), QStringLiteral("Cid"), 30, 10, 0)
           && addSale(5, QStringLiteral("2024-03-06 23:59:59"), QStringLiteral("Dee"), 7, 0, 0)
           && addLine(5, 1, QStringLiteral("Late"), QStringLiteral("General"), 1, 7, 3, 0)
           && addSale(6, QStringLiteral("2024-03-07 00:00:00"), QStringLiteral("Eve"), 11, 0, 0)
           && addLine(6, 1, QStringLiteral("Early"), QStringLiteral("General"), 1, 11, 5, 0)
           && addSale(7, QStringLiteral("2024-03-07 09:00:00"), QStringLiteral("Fay"), 0, 0, 2)
           && addSale(8, QStringLiteral("2024-03-07 11:00:00"), QStringLiteral("Gus"), 0, 0, 3);
}

// The category's ID is looked up by name inside the insert, which is why `category` is bound last.
// A name that tbl_16 doesn't hold selects nothing, so no row is added, and SQL doesn't count that
// as an error.
bool addExpense(const QString& category, const QString& day, double amount, const QString& description)
{
    return ReportFixture::inventoryExec(
        QStringLiteral("INSERT INTO tbl_17 (CATEGORY_ID, DATED, AMOUNT, DESCRIPTION) "
                       "SELECT ID, ?, ?, ? FROM tbl_16 WHERE NAME = ?"),
        {day, amount, description, category});
}

bool addInventory()
{
    using ReportFixture::inventoryExec;
    // The vendor comes first with a fixed ID, because the stock rows and the purchase order below
    // refer to vendor 2.
    if (!inventoryExec(QStringLiteral("INSERT INTO tbl_4 (ID, NAME) VALUES (2, 'Acme Supplies')"))) {
        return false;
    }
    struct Row
    {
        const char* code;
        const char* product;
        const char* name;
        qint64 quantity;
        double purchase;
    };
    // Rows with the same product code are separate stocks of one product. P-LOW and P-OUT each
    // have two quantities, so a limit of 10 takes only the 5 of P-LOW but both rows, 0 and 3, of
    // P-OUT.
    const Row stockRows[] = {{"LOW-A", "P-LOW", "Low Soap", 5, 2.0},     {"LOW-B", "P-LOW", "Low Soap", 100, 2.5},
                             {"OUT-A", "P-OUT", "Out Tea", 0, 3.0},      {"OUT-B", "P-OUT", "Out Tea", 3, 3.5},
                             {"TWO-A", "P-TWO", "Two Brush", 2, 4.0},   {"DRINK-A", "P-DRINK", "Cola", 40, 0.5}};
    for (const Row& row : stockRows) {
        PosFixture::Stock stock = PosFixture::stock(QString::fromLatin1(row.code), QString::fromLatin1(row.name), 1,
                                                    row.purchase * 2, row.quantity);
        // The purchase price isn't among the arguments of the call above, so it is set afterwards;
        // the price passed there is twice as high, 4.0 for a purchase price of 2.0.
        stock.purchasePrice = row.purchase;
        if (PosFixture::addStock(stock, QString::fromLatin1(row.product)) <= 0) {
            return false;
        }
    }
    // The vendor update has no WHERE and covers every stock row present, so it must follow the
    // loop. 'Drinks' has to exist before P-DRINK is moved to it, as the subselect would otherwise
    // yield NULL. The doubled quotes store the name O'Neil with a single one, which puts a quote
    // into any query built on that user. His closed logins last 2 and 1.5 hours; the third has a
    // NULL logout time and so no length.
    return inventoryExec(QStringLiteral("UPDATE tbl_10 SET VENDOR_ID = 2"))
           && inventoryExec(QStringLiteral("INSERT INTO tbl_2 (NAME) VALUES ('Drinks')"))
           && inventoryExec(QStringLiteral("UPDATE tbl_3 SET CATEGORY_ID = (SELECT ID FROM tbl_2 WHERE NAME = "
                                           "'Drinks') WHERE PRODUCT_CODE = 'P-DRINK'"))
           && addExpense(QStringLiteral("Transport"), QStringLiteral("2024-03-05"), 10, QStringLiteral("taxi"))
           && addExpense(QStringLiteral("Wages"), QStringLiteral("2024-03-05"), 50, QStringLiteral("helper"))
           && addExpense(QStringLiteral("Utility Bills"), QStringLiteral("2024-03-05"), 25.5, QStringLiteral("power"))
           && addExpense(QStringLiteral("Transport"), QStringLiteral("2024-03-06"), 5, QStringLiteral("bus"))
           && inventoryExec(QStringLiteral("INSERT INTO tbl_12 (FIRST_NAME, LAST_NAME, LOGIN_NAME, PASSWORD, ROLE_ID) "
                                           "VALUES ('Carla', 'Clerk', 'clerk', 'x', 2), "
                                           "('Owen', 'O''Neil', 'O''Neil', 'x', 2)"))
           && inventoryExec(QStringLiteral(
               "INSERT INTO tbl_19 (USER_NAME, STORE_ID, TERMINAL_ID, LOG_DATE, LOGGED_IN_TIME, LOGGED_OUT_TIME) VALUES "
               "('clerk', 'S1', 'T1', '2024-03-05', '2024-03-05 09:00:00', '2024-03-05 17:30:00'), "
               "('O''Neil', 'S1', 'T2', '2024-03-05', '2024-03-05 08:00:00', '2024-03-05 10:00:00'), "
               "('O''Neil', 'S1', 'T2', '2024-03-05', '2024-03-05 11:00:00', '2024-03-05 12:30:00'), "
               "('O''Neil', 'S1', 'T2', '2024-03-05', '2024-03-05 13:00:00', NULL)"))
           && inventoryExec(QStringLiteral(
               "INSERT INTO tbl_14 (ID, VENDOR_ID, STATUS, SUB_TOTAL, SALES_TAX, TOTAL, NOTES, DISABLE_TAX, "
               "SHIP_TO_COMPANY_ADDRESS, PAYMENT_STATUS, PAID_AMOUNT) VALUES (12, 2, 0, 0, 0, 0, 'fixture order', 0, 0, 0, 0)"));
}

// The price is the same 4.0 for each item, so rows differ only in what the caller passes. The
// service flag and expiry date are set on the struct before it is stored.
bool addGeneratorStock(const char* code, const char* product, const char* name, int itemsPerUnit, qint64 quantity,
                       qint64 subItems, bool service, const char* expiry)
{
    PosFixture::Stock stock = PosFixture::stock(QString::fromLatin1(code), QString::fromUtf8(name), itemsPerUnit, 4.0,
                                                quantity, subItems);
    stock.service = service;
    stock.expiryDate = QString::fromLatin1(expiry);
    return PosFixture::addStock(stock, QString::fromLatin1(product)) > 0;
}

// A sale of one line and its returned tenth.
bool addPeriodSale(qlonglong id, const QString& time, const QString& product, double amount)
{
    // The lines net nine tenths of the sale while GRAND_TOTAL keeps the full amount. For 100 the
    // lines are 100 and -10, with purchases of 50 and -5, so a report that sums lines gets 90.
    return addSale(id, time, QStringLiteral("Period"), amount, amount, 0)
           && addLine(id, 1, product, QStringLiteral("General"), 1, amount, amount / 2, 0)
           && addLine(id, 2, product, QStringLiteral("General"), -1, -amount / 10, -amount / 20, 1);
}

// Both are set by breakSales() on SQLite: the file name of the altered copy, and the setting's
// earlier value that restoreSales() puts back.
QString brokenSalesName;
QString keptSalesName;

}

namespace ReportFixture {

// Needs the tables and vendor 2 from setUp().
bool addGeneratorData()
{
    // The two updates come after the inserts they apply to. The first makes sure P-ZERO really has
    // 0 items per unit, whatever the insert stored; the second repeats setUp()'s vendor update for
    // the new rows. P-DOZEN's 30 sub-items at 12 per unit are two whole units and 6 over.
    const bool stock =
        addGeneratorStock("ZERO-A", "P-ZERO", "Zero Pack", 0, 2, 7, false, "")
        && addGeneratorStock("ONE-A", "P-ONE", "One Pack", 1, 4, 0, false, "")
        && addGeneratorStock("DOZEN-A", "P-DOZEN", "Dozen Pack", 12, 1, 30, false, "")
        && addGeneratorStock("SERVICE-A", "P-SERVICE", "Repair Service", 1, 0, 0, true, "")
        && addGeneratorStock("MARKUP-A", "P-MARKUP", "A<B & \"C\"", 1, 6, 0, false, "")
        && addGeneratorStock("EXP-1999", "P-EXPIRY", "Milk", 1, 20, 0, false, "1999-06-01")
        && addGeneratorStock("EXP-0213", "P-EXPIRY", "Milk", 1, 20, 0, false, "2024-02-13")
        && addGeneratorStock("EXP-0214", "P-EXPIRY", "Milk", 1, 20, 0, false, "2024-02-14")
        && addGeneratorStock("EXP-NONE", "P-EXPIRY", "Milk", 1, 20, 0, false, "")
        && inventoryExec(QStringLiteral("UPDATE tbl_3 SET ITEMS_PER_UNIT = 0 WHERE PRODUCT_CODE = 'P-ZERO'"))
        && inventoryExec(QStringLiteral("UPDATE tbl_10 SET VENDOR_ID = 2"));
    const QString markup = QStringLiteral("A<B & \"C\"");
    // Sales are added only if the stock went in. The amounts of sales 20 to 24 are powers of ten,
    // so the digits of a sum tell which sales a period took in: 1100 before returns, or 990 after
    // them, means sales 22 and 23 alone. Sale 25 has three decimals and thus shows how a report
    // rounds.
    return stock && addPeriodSale(20, QStringLiteral("2024-02-07 23:59:59"), QStringLiteral("Before"), 1)
           && addPeriodSale(21, QStringLiteral("2024-02-08 00:00:00"), QStringLiteral("First"), 10)
           && addPeriodSale(22, QStringLiteral("2024-03-02 00:00:00"), QStringLiteral("Week"), 100)
           && addPeriodSale(23, QStringLiteral("2024-03-09 23:59:59"), markup, 1000)
           && addPeriodSale(24, QStringLiteral("2024-03-10 00:00:00"), QStringLiteral("Today"), 10000)
           && addSale(25, QStringLiteral("2024-01-20 12:00:00"), QStringLiteral("Rounding"), 1234.567, 0, 0)
           && addLine(25, 1, QStringLiteral("Rounding"), QStringLiteral("General"), 1, 1234.567, 600, 0);
}

// On a server the table itself is renamed. On SQLite the original file stays as it is: a copy gets
// the renamed table and the setting is pointed at that copy. True means the altered database is
// open, while statements on tbl_22 then fail until restoreSales().
bool breakSales()
{
    if (serverMode) {
        return salesExec(QStringLiteral("RENAME TABLE tbl_22 TO tbl_22_gone"));
    }
    CDBManager* manager = CDBManager::instance();
    QSettings* settings = CAppContext::instance()->settings;
    // Saved before anything can fail, so restoreSales() has the right name even after an early
    // return.
    keptSalesName = settings->value(QStringLiteral("ACTIVE_SALES_LITE_DB")).toString();
    manager->removeSales();
    const QString folder = QFileInfo(salesKept).absolutePath();
    brokenSalesName = QStringLiteral("broken_sales.corvalodb");
    const QString broken = folder + QLatin1Char('/') + brokenSalesName;
    // QFile::copy() doesn't overwrite, so a copy left by an earlier call has to go first. The
    // result is ignored because there may be none.
    QFile::remove(broken);
    if (!QFile::copy(salesKept, broken)) {
        return false;
    }
    {
        // The inner block ends the life of `rename` and `db` before removeDatabase(), which warns
        // about a connection still in use if either object exists.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("report_fixture_break"));
        db.setDatabaseName(broken);
        QSqlQuery rename(db);
        const bool renamed = db.open() && rename.exec(QStringLiteral("ALTER TABLE tbl_22 RENAME TO tbl_22_gone"));
        // Releases the statement, so that close() isn't held up by an active query.
        rename.finish();
        db.close();
        if (!renamed) {
            return false;
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("report_fixture_break"));
    Artifacts::keep(broken, brokenSalesName);
    // The setting takes a bare file name, which is why the copy was made in the folder of the
    // original sales file.
    settings->setValue(QStringLiteral("ACTIVE_SALES_LITE_DB"), brokenSalesName);
    manager->salesDatabase();
    return manager->isSalesOpen();
}

// Call it only after breakSales(), which supplies the name or the renamed table used here. The
// altered SQLite copy stays on disk until the next breakSales() replaces it.
bool restoreSales()
{
    if (serverMode) {
        return salesExec(QStringLiteral("RENAME TABLE tbl_22_gone TO tbl_22"));
    }
    CDBManager* manager = CDBManager::instance();
    manager->removeSales();
    CAppContext::instance()->settings->setValue(QStringLiteral("ACTIVE_SALES_LITE_DB"), keptSalesName);
    manager->salesDatabase();
    return manager->isSalesOpen();
}

// Context, settings and login are reset before the databases are made, and the database type is
// set before the first insert. The result is true only if creation and both fills succeeded; a
// failed step skips the ones after it.
bool setUp(bool onServer, const QString& prefix, RecordingMainWindow* mainWindow, bool fixedSchemas)
{
    keepSchemas = fixedSchemas;
    serverMode = onServer;
    QScrollerProperties touch;
    // Without a delay of 0, a touch scroller may hold a mouse press back before the widget below
    // receives it, which upsets simulated clicks.
    touch.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0);
    QScrollerProperties::setDefaultScrollerProperties(touch);
    PosFixture::resetContext(mainWindow);
    PosFixture::resetSettings();
    PosFixture::loginAdministrator();
    bool made = false;
    if (onServer) {
        // Fixed names are predictable, "rep" giving "rep_inv", but two runs with the same prefix
        // would share them. Unique names avoid that.
        inventorySchemaName = fixedSchemas ? prefix + QStringLiteral("_inv")
                                           : MysqlTestServer::uniqueSchemaName(prefix + QStringLiteral("_inv"));
        salesSchemaName = fixedSchemas ? prefix + QStringLiteral("_sales")
                                       : MysqlTestServer::uniqueSchemaName(prefix + QStringLiteral("_sales"));
        made = PosFixture::createMysqlDatabases(inventorySchemaName, salesSchemaName);
    } else {
        made = PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data"));
        inventoryKept = PosFixture::inventoryPath();
        salesKept = PosFixture::salesPath();
    }
    CAppContext::instance()->databaseType = onServer ? 2 : 1;
    return made && addInventory() && addSales();
}

// The databases are closed first, so the schemas are no longer in use when dropped and the files
// are complete when copied. On a server `keepFiles` has no effect and only `fixedSchemas` from
// setUp() decides what stays.
void tearDown(bool keepFiles)
{
    PosFixture::closeDatabases();
    if (serverMode) {
        if (!keepSchemas) {
            MysqlTestServer::dropSchemas({inventorySchemaName, salesSchemaName});
        }
        return;
    }
    if (!keepFiles) {
        return;
    }
    Artifacts::keep(inventoryKept, QStringLiteral("inventory.corvalodb"));
    Artifacts::keep(salesKept, QStringLiteral("sales.corvalodb"));
}

// The databases are reopened even if the copy failed, so that later tests still have a connection.
// True needs the copy to exist and both databases to be open again.
bool keepInventory(const QString& fileName)
{
    PosFixture::closeDatabases();
    const bool kept = QFileInfo::exists(Artifacts::keep(inventoryKept, fileName));
    CDBManager* manager = CDBManager::instance();
    manager->inventoryDatabase();
    manager->salesDatabase();
    return kept && manager->isInventoryOpen() && manager->isSalesOpen();
}

bool onServer()
{
    return serverMode;
}

QString inventoryFile()
{
    return inventoryKept;
}

QString salesFile()
{
    return salesKept;
}

bool inventoryExec(const QString& sql, const QVariantList& values)
{
    return runStatement(CDBManager::instance()->inventoryDatabase(), sql, values);
}

// The connection is fetched anew for each call, so after breakSales() statements go to the altered
// database.
bool salesExec(const QString& sql, const QVariantList& values)
{
    return runStatement(CDBManager::instance()->salesDatabase(), sql, values);
}

QVariant inventoryValue(const QString& sql, const QVariantList& values)
{
    return PosFixture::inventoryValue(sql, values);
}

// The two backends join strings differently: MariaDB by default reads || as a logical OR. The
// limit filters single stock rows before SUM, so with 10 the P-LOW quantity is built from the row
// of 5 and ignores the 100. Dividing by 0 items per unit gives NULL, so P-ZERO has no quantity.
// The text ends in GROUP BY, so no condition can be appended.
QString lowStockSql(int limit)
{
    const QString name = serverMode ? QStringLiteral("CONCAT(p.NAME, ' ', a1.NAME, ' ', a2.NAME, ' ', a3.NAME)")
                                    : QStringLiteral("p.NAME || ' ' || a1.NAME || ' ' || a2.NAME || ' ' || a3.NAME");
    return QStringLiteral("SELECT p.ID AS 'ID', p.PRODUCT_CODE AS 'PRODUCT CODE', ") + name
           + QStringLiteral(" AS 'PRODUCT', SUM(i.QUANTITY + i.SUB_ITEMS / p.ITEMS_PER_UNIT) AS 'QUANTITY', "
                            "i.PURCHASE_PRICE AS 'Purchase Cost' FROM tbl_10 as i, tbl_3 as p, tbl_2_1 as a1, "
                            "tbl_2_2 as a2, tbl_2_3 as a3 WHERE p.ATTRIB_1_ID = a1.ID AND p.ATTRIB_2_ID = a2.ID AND "
                            "p.ATTRIB_3_ID = a3.ID AND i.PRODUCT_ID = p.ID AND i.QUANTITY < ")
           + QString::number(limit) + QStringLiteral(" AND p.SERVICE_ITEM = 0 GROUP BY p.PRODUCT_CODE");
}

// Ends inside the WHERE clause, so a filter can be appended as " AND ...". It must not gain a
// GROUP BY or ORDER BY here. Stock value is per row: LOW-A has 5 at 2.0, thus 10.
QString stockValueSql()
{
    return QStringLiteral("SELECT i.BAR_CODE AS 'STOCK CODE', p.NAME AS 'PRODUCT', i.QUANTITY AS 'QUANTITY', "
                          "i.PURCHASE_PRICE AS 'PURCHASE COST', i.SALE_PRICE * i.QUANTITY AS 'SALE VALUE', "
                          "i.PURCHASE_PRICE * i.QUANTITY AS 'STOCK VALUE' FROM tbl_10 as i, tbl_3 as p "
                          "WHERE i.PRODUCT_ID = p.ID");
}

QList<QStringList> rows(QTableView* view)
{
    QList<QStringList> result;
    QAbstractItemModel* model = view->model();
    // SQL models may load rows in batches, and rowCount() covers just the loaded ones, so
    // everything is fetched before counting.
    while (model->canFetchMore(QModelIndex())) {
        model->fetchMore(QModelIndex());
    }
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column) {
            cells << model->index(row, column).data().toString();
        }
        result << cells;
    }
    return result;
}

// Reads the model and not the header view, so hidden columns are included and the order is the
// model's.
QStringList headers(QTableView* view)
{
    QStringList result;
    for (int column = 0; column < view->model()->columnCount(); ++column) {
        result << view->model()->headerData(column, Qt::Horizontal).toString();
    }
    return result;
}

// A missing label gives "<no name>" instead of a null access, so a failed comparison names the
// widget.
QString labelText(ReportViewer* viewer, const QString& objectName)
{
    auto* label = viewer->findChild<QLabel*>(objectName);
    return label ? label->text() : QStringLiteral("<no %1>").arg(objectName);
}

}
