/*
 * Sets up inventory databases with a fixed set of products and stock rows, and lets tests compare
 * or change them. setUp() and dumpStockRows() use the program's own inventory connection, whereas
 * exec() changes the same file through a short-lived second one, as another program would. setUp()
 * has to succeed before the other two have a table to work on.
 */
#include "StockFixture.h"

#include "CDBManager.h"
#include "PosFixture.h"
#include "TestEnvironment.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTest>
#include <QVariant>
#include <QLatin1Char>
#include <QList>

namespace StockFixture {

namespace {

bool run(const QString& sql, const QVariantList& values = {})
{
    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    query.prepare(sql);
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    if (!query.exec()) {
        qWarning().noquote() << "fixture statement failed:" << sql << query.lastError().text();
        return false;
    }
    return true;
}

}

bool setUp()
{
    PosFixture::resetContext();
    PosFixture::resetSettings();
    PosFixture::loginAdministrator();
    if (!PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data"))) {
        return false;
    }
    // Products below use category 1, so it goes in first; products in turn precede the stock rows
    // that refer to them by ID.
    bool ok = run(QStringLiteral("INSERT INTO tbl_2 (ID, NAME) VALUES (1, 'Food')"))
              && run(QStringLiteral("INSERT INTO tbl_10_1 (NAME) VALUES ('Shelf 1'), ('Back Room')"));
    const QString product = QStringLiteral(
        "INSERT INTO tbl_3 (ID, CATEGORY_ID, PRODUCT_CODE, NAME, ITEMS_PER_UNIT, DESCRIPTION, IMAGE_FILE, TAX_RATE, "
        "UNIT_NAME, SUB_UNIT_NAME, PRINT_UNIT_NAME, SERVICE_ITEM) VALUES (?, 1, ?, ?, 6, '', ?, ?, 'Box', 'Piece', 0, ?)");
    // Values are ID, code, name, picture, rate and service flag; category 1 and 6 items per unit
    // are fixed in the statement. Products 4 and 8 get no stock row below.
    const QList<QVariantList> products = {
        {1, "1001", "Thousand", "", 10.0, 0},      {2, "ABC", "Letters", "", 15.0, 0},
        {3, "SRV", "Repair", "", 15.0, 1},         {4, "APL", "Apple", "", 15.0, 0},
        {5, "W", "Wholesale Item", "", 10.0, 0},   {6, "ND", "No Date", "", 10.0, 0},
        {7, "V", "Vanishing", "", 10.0, 0},        {8, "TEN", "Ten Percent", "", 10.0, 0},
        {9, "PIC", "Missing Picture", "C:\\pics\\gone.jpg", 10.0, 0},
    };
    for (const QVariantList& row : products) {
        ok = ok && run(product, row);
    }
    const QString stock = QStringLiteral(
        "INSERT INTO tbl_10 (PRODUCT_ID, VENDOR_ID, BAR_CODE, BATCH_NUMBER, EXPIRY_DATE, STORAGE_LOCATION, "
        "PURCHASE_PRICE, SALE_PRICE, QUANTITY, SUB_ITEMS, SHOW_ON_POS, DISCOUNT, REORDER_LEVEL, REORDER_QUANTITY, "
        "RECEIVED_DATE, LAST_MODIFIED, WHOLE_SALE_PRICE) VALUES (?, 1, ?, '', ?, 'Shelf 1', 5.0, ?, ?, 0, 1, 0, 0, 0, "
        "?, '2024-01-02 10:20:30', ?)");
    // A null string variant is bound as SQL NULL, not as empty text. It stands for a missing
    // expiry date, and in row "ND1" for a missing received date too.
    const QVariant none(QVariant::String);
    // Values are product ID, stock code, expiry, sale price, quantity, received date and wholesale
    // price. "W1" thus sells at 10.0 with a wholesale price of 7.5 and 10 in stock.
    const QList<QVariantList> rows = {
        {1, "1001", none, 10.0, 5, "2024-01-02", 0.0},  {1, "1002", none, 10.0, 5, "2024-01-02", 0.0},
        {2, "ABC", none, 10.0, 5, "2024-01-02", 0.0},   {3, "SRV1", none, 20.0, 0, "2024-01-02", 0.0},
        {5, "W1", none, 10.0, 10, "2024-01-02", 7.5},   {6, "ND0", "2026-03-15", 10.0, 1, "2024-01-02", 0.0},
        {6, "ND1", none, 10.0, 1, none, 0.0},           {7, "V1", none, 10.0, 1, "2024-01-02", 0.0},
        {7, "V2", none, 10.0, 1, "2024-01-02", 0.0},    {9, "PIC1", none, 10.0, 1, "2024-01-02", 0.0},
    };
    for (const QVariantList& row : rows) {
        ok = ok && run(stock, row);
    }
    return ok;
}

// Gives one line per stock row, cells joined by "|", sorted by ID so that dumps taken before and
// after an action can be compared as text. A failed query gives an empty string, an empty table a
// single line end. NULL and empty text look the same here.
QString dumpStockRows()
{
    QStringList lines;
    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    if (!query.exec(QStringLiteral("SELECT * FROM tbl_10 ORDER BY ID"))) {
        return QString();
    }
    while (query.next()) {
        QStringList cells;
        for (int i = 0; i < query.record().count(); ++i) {
            cells << query.value(i).toString();
        }
        lines << cells.join(QLatin1Char('|'));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool exec(const QString& sql, const QVariantList& values)
{
    const QString name = QStringLiteral("stock_fixture_second");
    bool ok = false;
    {
        // `db` and `query` live in this inner block so that both are gone before removeDatabase()
        // drops the connection. When the file can't be opened, `ok` stays false.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(PosFixture::inventoryPath());
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(sql);
            for (const QVariant& v : values) {
                query.addBindValue(v);
            }
            ok = query.exec();
            if (!ok) {
                qWarning().noquote() << "second connection statement failed:" << sql << query.lastError().text();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

}
