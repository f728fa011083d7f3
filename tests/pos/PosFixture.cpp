/*
 * Prepares the databases, settings and login the sales-screen tests start from, and drives the
 * screen's widgets by object name. The helpers share two singletons: CAppContext, whose
 * databaseType (1 for SQLite files, 2 for the MySQL server) and settings steer them, and
 * CDBManager, whose queries carry the fixture rows. A test makes databases first, adds rows next
 * and then builds the screen with makeScreen, which puts settings and login in place before the
 * constructor runs. A failed fixture statement is logged as a warning and handed back as false, -1
 * or an empty result, so the caller has to check.
 */
#include "PosFixture.h"

#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "CPOS.h"
#include "DialogRegistry.h"
#include "MessageSettings.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "RecordingMainWindow.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QLocale>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTextEdit>
#include <QWidget>
#include <QVariant>
#include <QSqlRecord>
#include <QIODevice>
#include <QLatin1Char>
#include <QLatin1String>
#include <QMap>

namespace {

// The settings that locate the active databases. resetSettings carries these over its clear; a key
// missing from this list would be lost there, and inventoryPath or salesPath would then build a
// path with an empty part.
const char* const DATABASE_KEYS[] = {"INVENTORY_DATA_FOLDER_PATH", "ACTIVE_INVENTORY_LITE_DB",
                                     "SALES_DATA_FOLDER_PATH",     "ACTIVE_SALES_LITE_DB",
                                     "ACTIVE_INVENTORY_MYSQL_DB",  "ACTIVE_SALES_MYSQL_DB"};

// Values are bound by position, and each row comes back as a list in the SELECT's column order. A
// failed query and a query without matches both give an empty list; only the warning tells them
// apart.
QList<QVariantList> rowsOf(QSqlDatabase* database, const QString& sql, const QVariantList& values)
{
    QList<QVariantList> rows;
    QSqlQuery query(*database);
    query.prepare(sql);
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    if (!query.exec()) {
        qWarning().noquote() << "fixture query failed:" << sql << query.lastError().text();
        return rows;
    }
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < query.record().count(); ++i) {
            row << query.value(i);
        }
        rows << row;
    }
    return rows;
}

// Works on the caller's query object, so after true the caller can still fetch rows or read
// lastInsertId() from it, as namedRowId and addStock do.
bool run(QSqlQuery* query, const QString& sql, const QVariantList& values)
{
    query->prepare(sql);
    for (const QVariant& value : values) {
        query->addBindValue(value);
    }
    if (!query->exec()) {
        qWarning().noquote() << "fixture statement failed:" << sql << query->lastError().text();
        return false;
    }
    return true;
}

}

bool PosFixture::createSqliteDatabases(const QString& folder, const QString& firstNumber)
{
    // The type is set before the manager is used, since the same manager serves both back ends.
    CAppContext::instance()->databaseType = 1;
    CDBManager* manager = CDBManager::instance();
    // Connections go before the files: an open SQLite file cannot be deleted on Windows, and
    // elsewhere the old connection would keep working on the deleted file.
    manager->removeInventory();
    manager->removeSales();
    QDir().mkpath(folder);
    setSetting(QStringLiteral("INVENTORY_DATA_FOLDER_PATH"), folder);
    setSetting(QStringLiteral("SALES_DATA_FOLDER_PATH"), folder);
    // These names match the ones given to the create calls below, so a repeated call in the same
    // folder starts without the rows and sale numbers of the one before.
    QFile::remove(folder + QStringLiteral("/inventory.corvalodb"));
    QFile::remove(folder + QStringLiteral("/sales.corvalodb"));
    QString error;
    if (!manager->createInventoryDatabase(QStringLiteral("inventory"), error)) {
        qWarning() << "inventory database not made:" << error;
        return false;
    }
    if (!manager->createSalesDatabase(QStringLiteral("sales"), error, firstNumber)) {
        qWarning() << "sales database not made:" << error;
        return false;
    }
    // Both databases are requested here and the pointers dropped; the result rests on what the
    // manager then reports as open, and one closed database is enough for false.
    manager->inventoryDatabase();
    manager->salesDatabase();
    return manager->isInventoryOpen() && manager->isSalesOpen();
}

bool PosFixture::createMysqlDatabases(const QString& inventorySchema, const QString& salesSchema,
                                      const QString& firstNumber)
{
    CAppContext::instance()->databaseType = 2;
    CDBManager* manager = CDBManager::instance();
    // The manager needs the server login before it can create a schema, so this precedes the
    // create calls.
    manager->setServerCredentials(MysqlTestServer::user(), MysqlTestServer::password(), MysqlTestServer::port(),
                                  MysqlTestServer::host());
    manager->removeInventory();
    manager->removeSales();
    // Leftover schemas of the same names are dropped after the manager has let go of its
    // connections. If the drop fails, nothing is created.
    if (!MysqlTestServer::dropSchemas({inventorySchema, salesSchema})) {
        return false;
    }
    QString error;
    manager->createInventoryDatabase(inventorySchema, error);
    // On this back end the error text alone decides, and the create call's return value is not
    // used. The same string serves the second call, which is reached only while it is still empty.
    if (!error.isEmpty()) {
        qWarning() << "inventory schema not made:" << error;
        return false;
    }
    manager->createSalesDatabase(salesSchema, error, firstNumber);
    if (!error.isEmpty()) {
        qWarning() << "sales schema not made:" << error;
        return false;
    }
    manager->inventoryDatabase();
    manager->salesDatabase();
    return manager->isInventoryOpen() && manager->isSalesOpen();
}

// The two schema names are written only on the server path, so with onServer false the pointers
// are not touched and may be null. A prefix "pos" gives names built from "pos_inv" and
// "pos_sales", which the caller needs later to drop the schemas. Sales are numbered from the
// default "1" on both back ends.
bool PosFixture::createDatabases(bool onServer, const QString& prefix, QString* inventorySchema,
                                 QString* salesSchema)
{
    if (!onServer) {
        return createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data"));
    }
    *inventorySchema = MysqlTestServer::uniqueSchemaName(prefix + QStringLiteral("_inv"));
    *salesSchema = MysqlTestServer::uniqueSchemaName(prefix + QStringLiteral("_sales"));
    if (!createMysqlDatabases(*inventorySchema, *salesSchema)) {
        return false;
    }
    CAppContext::instance()->databaseType = 2;
    return true;
}

void PosFixture::closeDatabases()
{
    CDBManager::instance()->removeInventory();
    CDBManager::instance()->removeSales();
}

// Read from the settings at each call, so it follows whichever SQLite file is active. After
// resetContext has emptied the settings it yields just "/".
QString PosFixture::inventoryPath()
{
    return settings()->value(QStringLiteral("INVENTORY_DATA_FOLDER_PATH")).toString() + QLatin1Char('/')
           + settings()->value(QStringLiteral("ACTIVE_INVENTORY_LITE_DB")).toString();
}

QString PosFixture::salesPath()
{
    return settings()->value(QStringLiteral("SALES_DATA_FOLDER_PATH")).toString() + QLatin1Char('/')
           + settings()->value(QStringLiteral("ACTIVE_SALES_LITE_DB")).toString();
}

void PosFixture::keepSqliteFiles()
{
    const QString inventory = inventoryPath();
    const QString sales = salesPath();
    // Closed before the copying, so that no connection is writing to the files meanwhile. The
    // copies get fixed names, whatever the active files are called.
    closeDatabases();
    Artifacts::keep(inventory, QStringLiteral("inventory.corvalodb"));
    Artifacts::keep(sales, QStringLiteral("sales.corvalodb"));
}

void PosFixture::resetContext(RecordingMainWindow* mainWindow)
{
    CAppContext* context = CAppContext::instance();
    // Unlike resetSettings, this also drops the database keys. Databases therefore have to be
    // created after resetContext, or their path settings are gone.
    context->settings->clear();
    // Writes the emptied settings to disk at once, so that a reader of the file does not find the
    // previous case's values.
    context->settings->sync();
    context->roleName = QStringLiteral("ADMINISTRATOR");
    context->modulePermissions.clear();
    context->themeName = QStringLiteral("light");
    context->mainWindow = mainWindow;
    if (mainWindow) {
        mainWindow->calls.clear();
    }
    *context->locale = QLocale(QLocale::English, QLocale::UnitedStates);
    // The registry outlives a case, so a runner left by an earlier one has to be taken out here.
    DialogRegistry::instance().unregisterRunner(QStringLiteral("settings"));
    // The screen's start-up tip ("err_msg_13") would wait for an answer in every case.
    MessageSettings::instance()->messageFlags[QStringLiteral("err_msg_13")].show = false;
}

QSettings* PosFixture::settings()
{
    return CAppContext::instance()->settings;
}

// QSettings holds changes back for a while, hence the sync before reading. A file that cannot be
// opened gives the same empty result as an empty file.
QByteArray PosFixture::settingsFileText()
{
    settings()->sync();
    QFile file(TestEnvironment::settingsFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void PosFixture::resetSettings()
{
    // Saved aside because QSettings::clear() removes every key, the database ones included.
    QMap<QString, QVariant> kept;
    for (const char* key : DATABASE_KEYS) {
        // Without this check a key that was never set would be written back with an invalid value
        // and then count as present.
        if (settings()->contains(QLatin1String(key))) {
            kept.insert(QLatin1String(key), settings()->value(QLatin1String(key)));
        }
    }
    settings()->clear();
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        settings()->setValue(it.key(), it.value());
    }
    // Has to follow the clear, which would remove it again. makeScreen applies the test's own
    // settings later still, so a case can turn the tips back on.
    settings()->setValue(QStringLiteral("do_not_show_help_messages"), true);
    *CAppContext::instance()->locale = QLocale(QLocale::English, QLocale::UnitedStates);
}

void PosFixture::setSetting(const QString& key, const QVariant& value)
{
    settings()->setValue(key, value);
}

void PosFixture::loginAdministrator()
{
    CAppContext* context = CAppContext::instance();
    context->loginName = QStringLiteral("admin");
    context->roleName = QStringLiteral("ADMINISTRATOR");
    // The context is shared between cases, so a module list left by loginWithModules would
    // otherwise stay with the administrator.
    context->modulePermissions.clear();
}

void PosFixture::loginWithModules(const std::list<int>& modules)
{
    CAppContext* context = CAppContext::instance();
    context->loginName = QStringLiteral("cashier");
    context->roleName = QStringLiteral("CASHIER");
    context->setModulePermissions(modules);
}

// Only fills the struct; nothing is stored until addStock gets it. A price of 10.0 gives a
// wholesale price of 9.0 and a purchase price of 5.0. Fields not set here keep their defaults,
// such as category "General", batch "B1" and no discount.
PosFixture::Stock PosFixture::stock(const QString& code, const QString& name, int itemsPerUnit, double price,
                                    qint64 quantity, qint64 subItems, double taxRate)
{
    Stock row;
    row.code = code;
    row.name = name;
    row.itemsPerUnit = itemsPerUnit;
    row.price = price;
    row.wholesalePrice = price * 0.9;
    row.purchasePrice = price / 2;
    row.quantity = quantity;
    row.subItems = subItems;
    row.taxRate = taxRate;
    return row;
}

// The product code is derived from the bar code, "APPLE" giving "P-APPLE". A second call with the
// same code therefore finds the existing product and goes on to insert another stock row for it.
qlonglong PosFixture::addStock(const Stock& stock)
{
    return addStock(stock, QStringLiteral("P-") + stock.code);
}

namespace {
// Text columns that take no NULL get an empty text.
QString notNull(const QString& text)
{
    // Qt binds a null QString as SQL NULL but an empty, non-null one as empty text, so the two are
    // not interchangeable here.
    return text.isNull() ? QString(QLatin1String("")) : text;
}

// The ID of the row named `name` in a name list (tbl_2, tbl_2_1 ...), made when missing.
QVariant namedRowId(const QString& table, const QString& given)
{
    // An empty name is the list's empty row, never NULL.
    const QString name = notNull(given);
    QSqlQuery* query = CDBManager::instance()->inventoryQuery();
    // Looking the name up first lets several products share one row. The table name is pasted into
    // the SQL because a placeholder cannot stand for one, so it must be a fixed name from the code
    // and not test data.
    if (run(query, QStringLiteral("SELECT ID FROM %1 WHERE NAME = ?").arg(table), {name}) && query->next()) {
        return query->value(0);
    }
    query = CDBManager::instance()->inventoryQuery();
    if (!run(query, QStringLiteral("INSERT INTO %1 (NAME) VALUES (?)").arg(table), {name})) {
        // An invalid QVariant marks the failure; addStock tests for it with isValid().
        return QVariant();
    }
    return query->lastInsertId();
}
}

// Resolves the five name lists first, then the product, then writes the stock row, because each
// step needs the IDs of the one before. The result is the tbl_10 ID, or -1 when a step fails; rows
// written by earlier steps stay in the database.
qlonglong PosFixture::addStock(const Stock& stock, const QString& productCode)
{
    const QVariant categoryId = namedRowId(QStringLiteral("tbl_2"), stock.category);
    const QVariant a1 = namedRowId(QStringLiteral("tbl_2_1"), stock.attribute1);
    const QVariant a2 = namedRowId(QStringLiteral("tbl_2_2"), stock.attribute2);
    const QVariant a3 = namedRowId(QStringLiteral("tbl_2_3"), stock.attribute3);
    const QVariant subCategory = namedRowId(QStringLiteral("tbl_2_4"), stock.subCategory);
    if (!categoryId.isValid() || !a1.isValid() || !a2.isValid() || !a3.isValid() || !subCategory.isValid()) {
        return -1;
    }

    // Stays -1 while no product has this code, and that value decides below whether one is
    // inserted.
    qlonglong productId = -1;
    QSqlQuery* query = CDBManager::instance()->inventoryQuery();
    if (run(query, QStringLiteral("SELECT ID FROM tbl_3 WHERE PRODUCT_CODE = ?"), {productCode}) && query->next()) {
        productId = query->value(0).toLongLong();
    }
    query = CDBManager::instance()->inventoryQuery();
    // For a product that was found the left side is false, so the INSERT is skipped. The product
    // then keeps its stored name, tax rate and units, and the ones in `stock` are ignored.
    if (productId < 0 && !run(query,
             QStringLiteral("INSERT INTO tbl_3 (CATEGORY_ID, PRODUCT_CODE, NAME, ITEMS_PER_UNIT, DESCRIPTION, "
                            "IMAGE_FILE, TAX_RATE, UNIT_NAME, SUB_UNIT_NAME, PRINT_UNIT_NAME, SERVICE_ITEM, "
                            "ATTRIB_1_ID, ATTRIB_2_ID, ATTRIB_3_ID, SUB_CAT_ID) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?)"),
             {categoryId, productCode, stock.name, stock.itemsPerUnit, notNull(stock.description), notNull(stock.imageFile),
              stock.taxRate, stock.unitName, stock.subUnitName, stock.service ? 1 : 0, a1, a2, a3,
              subCategory})) {
        return -1;
    }
    // lastInsertId() belongs to the product only when the INSERT above has just run; a product
    // that was found already has its ID.
    if (productId < 0) {
        productId = query->lastInsertId().toLongLong();
    }

    query = CDBManager::instance()->inventoryQuery();
    // Values are bound by position, so their order must match the column list, where the purchase
    // price comes before the sale price. VENDOR_ID is the literal 1 and takes no placeholder. The
    // storage location does not pass through notNull, so its null default is stored as NULL.
    if (!run(query,
             QStringLiteral("INSERT INTO tbl_10 (PRODUCT_ID, VENDOR_ID, BAR_CODE, BATCH_NUMBER, EXPIRY_DATE, "
                            "STORAGE_LOCATION, PURCHASE_PRICE, SALE_PRICE, QUANTITY, SUB_ITEMS, SHOW_ON_POS, "
                            "DISCOUNT, WHOLE_SALE_PRICE, LAST_MODIFIED) "
                            "VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {productId, stock.code, notNull(stock.batchNumber),
              stock.expiryDate.isEmpty() ? QVariant(QVariant::String) : QVariant(stock.expiryDate),
              stock.storageLocation, stock.purchasePrice, stock.price, stock.quantity, stock.subItems,
              stock.showOnPos ? 1 : 0, stock.discount, stock.wholesalePrice,
              QStringLiteral("2024-01-01 00:00:00")})) {
        return -1;
    }
    return query->lastInsertId().toLongLong();
}

// The caller picks the ID and can refer to the customer without reading it back. The discount is
// the third parameter but the last value bound, as the column list wants it. Texts left out are
// null strings and are stored as NULL.
bool PosFixture::addCustomer(qlonglong id, const QString& name, double discount, const QString& email,
                             const QString& address, const QString& contact)
{
    return run(CDBManager::instance()->inventoryQuery(),
               QStringLiteral("INSERT INTO tbl_7 (ID, NAME, ADDRESS, EMAIL, CONTACT_NUMBER, DISCOUNT) "
                              "VALUES (?, ?, ?, ?, ?, ?)"),
               {id, name, address, email, contact, discount});
}

qlonglong PosFixture::addSaleRow(bool invoiceMode)
{
    QSqlQuery* query = CDBManager::instance()->salesQuery();
    // The amounts and STATUS are literal zeros and the time is fixed, so a test can compare the
    // row exactly. The user 'other' differs from the "admin" and "cashier" names the login helpers
    // set.
    if (!run(query,
             QStringLiteral("INSERT INTO tbl_21 (USER_ID, TIME_STAMP, GRAND_TOTAL, PAID, AMOUNT_DUE, TOTAL_TAX, "
                            "INVOICE_MODE, STATUS, TOTAL_ADJUSTMENT, LAST_MODIFIED, CUSTOMER) "
                            "VALUES ('other', ?, 0, 0, 0, 0, ?, 0, 0, ?, 'NOT SELECTED')"),
             {QStringLiteral("2024-05-01 10:00:00"), invoiceMode ? 1 : 0, QStringLiteral("2024-05-01 10:00:00")})) {
        return -1;
    }
    return query->lastInsertId().toLongLong();
}

// Meant to follow addSaleRow, whose ID it takes. The ID is bound unchecked, so the caller should
// rule out -1 first.
bool PosFixture::addPendingRow(qlonglong saleId, int buttonIndex, const QString& name)
{
    return run(CDBManager::instance()->salesQuery(),
               QStringLiteral("INSERT INTO tbl_23 (TRANSACTION_ID, BUTTON_INDEX, PAYMENT_NAME) VALUES (?, ?, ?)"),
               {saleId, buttonIndex, name});
}

namespace {
// The member pointer picks the inventory or the sales database, and the table name gives the
// trigger its own name: tbl_21 leads to corvalo_test_fail_tbl_21_update. The trigger lives in the
// database, so it hits updates from every connection, salesElsewhere included, until it is
// dropped. Inserts still work, and an UPDATE that matches no row does not fail.
bool failUpdates(QSqlQuery* (CDBManager::*queryOf)(), const QString& table, bool fail)
{
    const QString name = QStringLiteral("corvalo_test_fail_%1_update").arg(table);
    QSqlQuery* query = (CDBManager::instance()->*queryOf)();
    // Dropping first serves both directions: switching on twice does not collide with the existing
    // trigger, and switching off is harmless when there is none.
    if (!query->exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + name)) {
        qWarning() << query->lastError().text();
        return false;
    }
    if (!fail) {
        return true;
    }
    // The back ends raise errors differently: MySQL signals SQLSTATE 45000 for a user-defined
    // error, while SQLite has RAISE(ABORT), which undoes the failing statement but leaves a
    // surrounding transaction open.
    const bool server = CAppContext::instance()->databaseType == 2;
    const QString trigger =
        server ? QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE ON %2 FOR EACH ROW "
                                "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'updates of %2 fail in this test'")
               : QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE ON %2 "
                                "BEGIN SELECT RAISE(ABORT, 'updates of %2 fail in this test'); END");
    query = (CDBManager::instance()->*queryOf)();
    // The two-argument arg() fills both places of %2, the table and the message, in one pass.
    const bool made = query->exec(trigger.arg(name, table));
    if (!made) {
        qWarning() << query->lastError().text();
    }
    return made;
}
}

bool PosFixture::failSaleUpdates(bool fail)
{
    return failUpdates(&CDBManager::salesQuery, QStringLiteral("tbl_21"), fail);
}

bool PosFixture::failStockUpdates(bool fail)
{
    return failUpdates(&CDBManager::inventoryQuery, QStringLiteral("tbl_10"), fail);
}

QList<QVariantList> PosFixture::inventoryRows(const QString& sql, const QVariantList& values)
{
    return rowsOf(CDBManager::instance()->inventoryDatabase(), sql, values);
}

bool PosFixture::salesElsewhere(const QString& sql, const QVariantList& values)
{
    const bool server = CAppContext::instance()->databaseType == 2;
    // Declared outside the block below because the connection's objects must be destroyed before
    // removeDatabase; Qt warns about a connection still in use and leaves its queries unusable
    // otherwise.
    bool done = false;
    {
        QSqlDatabase other;
        if (server) {
            other = MysqlTestServer::connect(QStringLiteral("elsewhere"),
                                             settings()->value(QStringLiteral("ACTIVE_SALES_MYSQL_DB")).toString());
        } else {
            other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("elsewhere"));
            other.setDatabaseName(salesPath());
            other.open();
        }
        QSqlQuery query(other);
        // Both statements act on this session only, so the program's own connections keep their
        // foreign key checks. This lets a test write rows whose parents do not exist.
        query.exec(server ? QStringLiteral("SET FOREIGN_KEY_CHECKS = 0") : QStringLiteral("PRAGMA foreign_keys = OFF"));
        query.prepare(sql);
        for (const QVariant& value : values) {
            query.addBindValue(value);
        }
        // A statement that runs but touches no row counts as failure, so a WHERE clause that
        // misses shows up in the test. A connection that did not open also ends here with false.
        done = query.exec() && query.numRowsAffected() > 0;
        other.close();
    }
    // Frees the fixed name, so the next call can register "elsewhere" again.
    QSqlDatabase::removeDatabase(QStringLiteral("elsewhere"));
    return done;
}

QList<QVariantList> PosFixture::salesRows(const QString& sql, const QVariantList& values)
{
    return rowsOf(CDBManager::instance()->salesDatabase(), sql, values);
}

// The first column of the first row. No match and a failed query both give an invalid QVariant,
// which turns into 0 or an empty string when converted, so a test that cares should check
// isValid().
QVariant PosFixture::salesValue(const QString& sql, const QVariantList& values)
{
    const QList<QVariantList> rows = salesRows(sql, values);
    return rows.isEmpty() || rows.first().isEmpty() ? QVariant() : rows.first().first();
}

QVariant PosFixture::inventoryValue(const QString& sql, const QVariantList& values)
{
    const QList<QVariantList> rows = inventoryRows(sql, values);
    return rows.isEmpty() || rows.first().isEmpty() ? QVariant() : rows.first().first();
}

// Returns the two columns as stored, without combining them: 3 units and 2 loose items give {3,
// 2}. If several stock rows share the bar code, the first one the database returns is used, and no
// order is asked for.
QPair<qint64, qint64> PosFixture::stockOf(const QString& code)
{
    const QList<QVariantList> rows =
        inventoryRows(QStringLiteral("SELECT QUANTITY, SUB_ITEMS FROM tbl_10 WHERE BAR_CODE = ?"), {code});
    if (rows.isEmpty()) {
        // A value no test would stock, so that an unknown code is not mistaken for one that has
        // sold out at {0, 0}.
        return {-999999, -999999};
    }
    return {rows.first().at(0).toLongLong(), rows.first().at(1).toLongLong()};
}

// Counts the lines of all sales together, so a case with earlier sales should compare before and
// after. A failed query also reads as 0.
qint64 PosFixture::lineCount()
{
    return salesValue(QStringLiteral("SELECT COUNT(*) FROM tbl_22")).toLongLong();
}

std::unique_ptr<CPOS> PosFixture::makeScreen(const QVariantMap& settings, const QList<int>& modules)
{
    resetSettings();
    // Applied after the reset, so these values win over its defaults.
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        setSetting(it.key(), it.value());
    }
    // An empty list means the administrator, so a cashier without any modules cannot be requested
    // through this method.
    if (modules.isEmpty()) {
        loginAdministrator();
    } else {
        loginWithModules(std::list<int>(modules.cbegin(), modules.cend()));
    }
    // Built without a parent, which leaves the returned pointer as the only owner.
    return std::make_unique<CPOS>(nullptr);
}

bool PosFixture::showActive(QWidget* widget)
{
    widget->show();
    QApplication::setActiveWindow(widget);
    // The window system activates windows asynchronously, so the request above is not enough by
    // itself; false means the wait timed out.
    return QTest::qWaitForWindowActive(widget);
}

bool PosFixture::settled(CPOS* screen)
{
    QWidget* unitCost = child(screen, QStringLiteral("lineEdit_unit_cost"));
    // isHidden() reports an explicit hide, whereas isVisible() would be false for any child of a
    // screen not yet shown and end the wait too early. With settings that switch the unit cost box
    // on, the wait would run to its timeout and return false.
    return QTest::qWaitFor([unitCost] { return unitCost->isHidden(); });
}

QWidget* PosFixture::child(CPOS* screen, const QString& objectName)
{
    return screen->findChild<QWidget*>(objectName);
}

// Tries the widget classes in turn, because each one exposes its text through a different call. A
// missing widget gives an empty string just like an empty one; child() returns null for it and can
// tell them apart.
QString PosFixture::text(CPOS* screen, const QString& objectName)
{
    if (auto* edit = screen->findChild<QLineEdit*>(objectName)) {
        return edit->text();
    }
    if (auto* label = screen->findChild<QLabel*>(objectName)) {
        return label->text();
    }
    if (auto* box = screen->findChild<QTextEdit*>(objectName)) {
        return box->toPlainText();
    }
    return QString();
}

// Writes line edits and text boxes only; for a label or an unknown name nothing happens.
// QLineEdit::setText emits textChanged but not textEdited, so code that listens for typing does
// not react.
void PosFixture::setText(CPOS* screen, const QString& objectName, const QString& text)
{
    if (auto* edit = screen->findChild<QLineEdit*>(objectName)) {
        edit->setText(text);
    } else if (auto* box = screen->findChild<QTextEdit*>(objectName)) {
        box->setPlainText(text);
    }
}

bool PosFixture::holdAcceptingName(CPOS* screen)
{
    ModalAnswerer answerer;
    // Presses the prompt's button without touching its text, which is how the offered name gets
    // accepted.
    answerer.answerWith([](QWidget* prompt) {
        prompt->findChild<QPushButton*>(QStringLiteral("pushButton"))->click();
    });
    // Queued, because a direct click would block inside the modal prompt; this way the call
    // returns and waitUntilDone is already running when the prompt opens.
    QMetaObject::invokeMethod(screen->findChild<QPushButton*>(QStringLiteral("pushPayLater")), "click",
                              Qt::QueuedConnection);
    return answerer.waitUntilDone() && answerer.failures().isEmpty();
}

// The text is set in one go, replacing whatever the line held, and only Return is sent as a key
// event, which is what makes a QLineEdit report the entry as finished.
void PosFixture::scan(CPOS* screen, const QString& code)
{
    auto* scanner = screen->findChild<QLineEdit*>(QStringLiteral("lineBarcodeScannerInput"));
    scanner->setText(code);
    QTest::keyClick(scanner, Qt::Key_Return);
}

QString PosFixture::statusText(CPOS* screen)
{
    return text(screen, QStringLiteral("labelStatus"));
}
