/*
 * Runs the SQL for stock rows and for the product details around them, on the one inventory
 * connection that CDBManager holds. The functions keep no state of their own; failures are logged
 * here and reach the caller as a result value, an empty string or an empty list. An edit starts
 * with readRow, whose LAST_MODIFIED value is the stamp that update compares before it writes.
 * Insert and update share one set of bindings and differ in how they treat the two quantities.
 * Only removeRows opens a transaction itself.
 */
#include "StockStore.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "LogCategories.h"

#include <QDateTime>
#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace {

// Dereferences the manager's pointer directly, so the inventory database must be set up before any
// function here is called.
QSqlDatabase& stockInventory()
{
    return *CDBManager::instance()->inventoryDatabase();
}

// Reads the error and the statement from the query itself, so call it before that query is
// prepared or run again.
void logStockFailure(const char* what, const QSqlQuery& query)
{
    qCDebug(corvaloInventory).noquote() << what << query.lastError().databaseText() << query.lastError().driverText()
                       << "statement:" << query.lastQuery();
}

// A time stamp as the text it is stored as (a server gives a date and time).
QVariant stampText(const QVariant& stamp)
{
    // The stamp is compared as text in the same form as StockRowValues::lastModified, so a
    // date-time value has to be brought into that form first. Other types, such as text from
    // SQLite, go through unchanged.
    if (stamp.type() == QVariant::DateTime) {
        return stamp.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    return stamp;
}

// LAST_MODIFIED as `stamp`, bound to ":was" unless null.
QString stampCondition(const QVariant& stamp)
{
    // In SQL a comparison with = NULL never holds, so a row without a stamp needs IS NULL. That
    // form has no ":was" placeholder, which is why callers bind the stamp only when it is not
    // null.
    return stamp.isNull() ? QStringLiteral("LAST_MODIFIED IS NULL") : QStringLiteral("LAST_MODIFIED = :was");
}

void enableStockForeignKeys()
{
    if (CAppContext::instance()->databaseType == 1) {
        QSqlQuery(stockInventory()).exec(QStringLiteral("PRAGMA foreign_keys = ON;"));
    }
}

// Binds the columns that insert and update write alike. Quantity and sub-items are left to the
// callers, because insert stores absolute amounts and update adds differences. Both statements
// must name every placeholder bound here.
void bindRow(QSqlQuery& query, const StockRowValues& v)
{
    query.bindValue(QStringLiteral(":product_id"), v.productId);
    query.bindValue(QStringLiteral(":vendor_id"), v.vendorId);
    query.bindValue(QStringLiteral(":bar_code"), v.barCode);
    query.bindValue(QStringLiteral(":batch"), v.batch);
    // Any null variant is replaced by a null of string type, so the column is written as NULL and
    // not as an empty text.
    query.bindValue(QStringLiteral(":expiry_date"), v.expiryDate.isNull() ? QVariant(QVariant::String) : v.expiryDate);
    query.bindValue(QStringLiteral(":storage_location"),
                    v.storageLocation.isNull() ? QVariant(QVariant::String) : v.storageLocation);
    query.bindValue(QStringLiteral(":purchase_price"), v.purchasePrice);
    query.bindValue(QStringLiteral(":sale_price"), v.salePrice);
    query.bindValue(QStringLiteral(":show"), v.showOnPos ? 1 : 0);
    query.bindValue(QStringLiteral(":discount"), v.discount);
    query.bindValue(QStringLiteral(":rol"), v.reorderLevel);
    query.bindValue(QStringLiteral(":roq"), v.reorderQuantity);
    query.bindValue(QStringLiteral(":rd"), v.receivedDate);
    query.bindValue(QStringLiteral(":lm"), v.lastModified);
    query.bindValue(QStringLiteral(":whole_sale_price"), v.wholesalePrice);
}

// False means either free or not known; only `failed` tells the two apart, and it is set on every
// call. The comparison is left to the database's collation, unlike codeExists, which compares
// again in C++.
bool barCodeTaken(const QString& code, bool* failed)
{
    QSqlQuery query(stockInventory());
    query.prepare(QStringLiteral("SELECT BAR_CODE FROM tbl_10 WHERE BAR_CODE = :code"));
    query.bindValue(QStringLiteral(":code"), code);
    *failed = !query.exec();
    if (*failed) {
        logStockFailure("stock code lookup failed:", query);
        return false;
    }
    return query.next();
}

}

// The category and the three attributes are inner joins, so a product that lacks one of those rows
// is reported as Missing. `product` is written only when the result is Found.
StockStore::Lookup StockStore::findProduct(const QString& productCode, StockProduct* product)
{
    QSqlQuery query(stockInventory());
    query.prepare(QStringLiteral(
        "SELECT p.ID, p.NAME, p.TAX_RATE, p.UNIT_NAME, p.SUB_UNIT_NAME, p.SERVICE_ITEM, p.IMAGE_FILE, "
        "a1.NAME AS A1_NAME, a2.NAME AS A2_NAME, a3.NAME AS A3_NAME FROM tbl_3 p "
        "JOIN tbl_2 c ON c.ID = p.CATEGORY_ID JOIN tbl_2_1 a1 ON a1.ID = p.ATTRIB_1_ID "
        "JOIN tbl_2_2 a2 ON a2.ID = p.ATTRIB_2_ID JOIN tbl_2_3 a3 ON a3.ID = p.ATTRIB_3_ID "
        "WHERE p.PRODUCT_CODE = :product_code"));
    query.bindValue(QStringLiteral(":product_code"), productCode);
    if (!query.exec()) {
        logStockFailure("product lookup failed:", query);
        return Lookup::Failed;
    }
    if (!query.next()) {
        return Lookup::Missing;
    }
    // Values are read by position and must stay in the order of the SELECT list above.
    product->id = query.value(0).toLongLong();
    product->name = query.value(1).toString();
    product->taxRate = query.value(2).toDouble();
    product->unitName = query.value(3).toString();
    product->subUnitName = query.value(4).toString();
    product->serviceItem = query.value(5).toBool();
    product->imageFile = query.value(6).toString();
    product->attribute1 = query.value(7).toString();
    product->attribute2 = query.value(8).toString();
    product->attribute3 = query.value(9).toString();
    return Lookup::Found;
}

// An empty list can mean a product without stock, an unknown product code or a failed query; only
// the failure is logged.
QStringList StockStore::stockCodes(const QString& productCode)
{
    QStringList codes;
    QSqlQuery query(stockInventory());
    // Filters as readRow does (its vendor join keeps every row), so every listed code can be read.
    query.prepare(QStringLiteral("SELECT t.BAR_CODE FROM tbl_10 t JOIN tbl_3 p ON p.ID = t.PRODUCT_ID "
                                 "WHERE p.PRODUCT_CODE = :product_code"));
    query.bindValue(QStringLiteral(":product_code"), productCode);
    if (!query.exec()) {
        logStockFailure("stock codes not read:", query);
        return codes;
    }
    while (query.next()) {
        codes << query.value(0).toString();
    }
    return codes;
}

StockStore::Lookup StockStore::readRow(const QString& stockCode, QSqlRecord* row)
{
    CAppContext* context = CAppContext::instance();
    QSqlQuery query(stockInventory());
    // The two date expressions are filled in by a single arg call, which replaces both markers in
    // one pass. Chained calls would also search the first inserted expression for markers.
    query.prepare(QStringLiteral(
        "SELECT t.ID, t.PRODUCT_ID, t.VENDOR_ID, t.BAR_CODE, t.BATCH_NUMBER, p.NAME AS P_NAME, "
        "COALESCE(v.NAME, 'NONE') AS V_NAME, %1, "
        "%2, t.STORAGE_LOCATION, t.QUANTITY, t.SUB_ITEMS, t.PURCHASE_PRICE, t.SALE_PRICE, p.PRODUCT_CODE, "
        "t.SHOW_ON_POS, t.DISCOUNT, t.REORDER_LEVEL, t.REORDER_QUANTITY, p.IMAGE_FILE, t.LAST_MODIFIED, "
        "t.WHOLE_SALE_PRICE FROM tbl_10 t JOIN tbl_3 p ON p.ID = t.PRODUCT_ID LEFT JOIN tbl_4 v ON v.ID = t.VENDOR_ID "
        "WHERE t.BAR_CODE = :code")
                      .arg(context->sqlDateFormatExpression(QStringLiteral("t.EXPIRY_DATE"), QStringLiteral("EXPIRY_DATE")),
                           context->sqlDateFormatExpression(QStringLiteral("t.RECEIVED_DATE"),
                                                            QStringLiteral("RECEIVED_DATE"))));
    query.bindValue(QStringLiteral(":code"), stockCode);
    if (!query.exec()) {
        logStockFailure("stock row not read:", query);
        return Lookup::Failed;
    }
    // Only the first match is used. A stock row whose product is gone counts as Missing because of
    // the inner join, whereas a missing vendor does not hide the row.
    if (!query.next()) {
        return Lookup::Missing;
    }
    *row = query.record();
    return Lookup::Found;
}

bool StockStore::codeExists(const QString& stockCode)
{
    QSqlQuery query(stockInventory());
    query.prepare(QStringLiteral("SELECT BAR_CODE FROM tbl_10 WHERE BAR_CODE = :code"));
    query.bindValue(QStringLiteral(":code"), stockCode);
    if (!query.exec()) {
        logStockFailure("stock code lookup failed:", query);
        return false;
    }
    // The database may match without regard to case, so a search for "ab1" can return "AB1". Each
    // returned code is therefore compared exactly, and all matches are looked at because the exact
    // one need not come first.
    while (query.next()) {
        if (query.value(0).toString() == stockCode) {
            return true;
        }
    }
    return false;
}

// With "1001" taken, the loop tries 1001 again, finds it taken and goes on to 1002. A taken "AB1"
// is no number, so counting starts at 0. Leading zeros are lost: a taken "007" continues at 7. The
// code is not reserved, so another terminal can still take it before the insert.
QString StockStore::generateCode(const QString& productCode)
{
    bool failed = false;
    if (!barCodeTaken(productCode, &failed) && !failed) {
        return productCode;
    }
    bool isNumber = false;
    qlonglong number = productCode.toLongLong(&isNumber, 10);
    if (!isNumber) {
        number = 0;
    }
    // A failed lookup also ends the loop, since barCodeTaken then returns false.
    while (barCodeTaken(QString::number(number), &failed) && !failed) {
        ++number;
    }
    return QString::number(number);
}

bool StockStore::insert(const StockRowValues& values)
{
    enableStockForeignKeys();
    QSqlQuery query(stockInventory());
    query.prepare(QStringLiteral(
        "INSERT INTO tbl_10 (PRODUCT_ID, VENDOR_ID, BAR_CODE, BATCH_NUMBER, EXPIRY_DATE, STORAGE_LOCATION, "
        "PURCHASE_PRICE, SALE_PRICE, QUANTITY, SUB_ITEMS, SHOW_ON_POS, DISCOUNT, REORDER_LEVEL, REORDER_QUANTITY, "
        "RECEIVED_DATE, LAST_MODIFIED, WHOLE_SALE_PRICE) VALUES (:product_id, :vendor_id, :bar_code, :batch, "
        ":expiry_date, :storage_location, :purchase_price, :sale_price, :quantity, :sub_items, :show, :discount, "
        ":rol, :roq, :rd, :lm, :whole_sale_price)"));
    bindRow(query, values);
    // A new row has nothing to add to, so the amounts are stored as given.
    query.bindValue(QStringLiteral(":quantity"), values.quantity);
    query.bindValue(QStringLiteral(":sub_items"), values.subItems);
    if (!query.exec()) {
        logStockFailure("stock row not added:", query);
        return false;
    }
    qCDebug(corvaloInventorySql).noquote() << "stock row added:" << query.lastQuery();
    return true;
}

// The stamp test sits in the UPDATE's own WHERE clause, so no other write can slip in between
// check and change. Quantities are added in SQL: if 10 was read and 12 typed, the change is 2, and
// a row that holds 7 by then with the same stamp ends at 9. `values.quantity` and
// `values.subItems` are not used here.
StockStore::UpdateResult StockStore::update(qlonglong id, const QVariant& stamp, const StockRowValues& values,
                                            qlonglong quantityChange, qlonglong subItemsChange)
{
    enableStockForeignKeys();
    QSqlQuery query(stockInventory());
    query.prepare(QStringLiteral(
        "UPDATE tbl_10 SET PRODUCT_ID = :product_id, VENDOR_ID = :vendor_id, BAR_CODE = :bar_code, "
        "BATCH_NUMBER = :batch, EXPIRY_DATE = :expiry_date, STORAGE_LOCATION = :storage_location, "
        "PURCHASE_PRICE = :purchase_price, SALE_PRICE = :sale_price, QUANTITY = QUANTITY + :quantity_change, "
        "SUB_ITEMS = SUB_ITEMS + :sub_items_change, SHOW_ON_POS = :show, DISCOUNT = :discount, "
        "REORDER_LEVEL = :rol, REORDER_QUANTITY = :roq, RECEIVED_DATE = :rd, LAST_MODIFIED = :lm, "
        "WHOLE_SALE_PRICE = :whole_sale_price WHERE ID = :id AND ")
                  + stampCondition(stamp));
    bindRow(query, values);
    query.bindValue(QStringLiteral(":quantity_change"), quantityChange);
    query.bindValue(QStringLiteral(":sub_items_change"), subItemsChange);
    query.bindValue(QStringLiteral(":id"), id);
    // Has to follow the same null test as stampCondition, or the bound values would not fit the
    // placeholders.
    if (!stamp.isNull()) {
        query.bindValue(QStringLiteral(":was"), stampText(stamp));
    }
    if (!query.exec()) {
        logStockFailure("stock row not updated:", query);
        return UpdateResult::Failed;
    }
    if (query.numRowsAffected() > 0) {
        return UpdateResult::Updated;
    }
    // A server counts changed rows only: a row still stamped as read was
    // matched and left as it was.
    const auto count = [id, &stamp](bool stamped, qlonglong* found) {
        // Counts the row by ID, with `stamped` also requiring the old stamp. The return value
        // tells whether the count could be read; the count itself goes to `found`.
        QSqlQuery check(stockInventory());
        QString sql = QStringLiteral("SELECT COUNT(*) FROM tbl_10 WHERE ID = :id");
        if (stamped) {
            sql += QStringLiteral(" AND ") + stampCondition(stamp);
        }
        check.prepare(sql);
        check.bindValue(QStringLiteral(":id"), id);
        if (stamped && !stamp.isNull()) {
            check.bindValue(QStringLiteral(":was"), stampText(stamp));
        }
        if (!check.exec() || !check.next()) {
            logStockFailure("stock row not read back:", check);
            return false;
        }
        *found = check.value(0).toLongLong();
        return true;
    };
    qlonglong asRead = 0;
    qlonglong any = 0;
    // The second count runs only when no row with the old stamp was found, and it then tells a
    // changed row from a deleted one. If either count fails, the outcome is unknown and reported
    // as Failed.
    if (!count(true, &asRead) || (asRead == 0 && !count(false, &any))) {
        return UpdateResult::Failed;
    }
    if (asRead > 0) {
        return UpdateResult::Updated;
    }
    // The row exists but no longer carries the stamp that was read, so nothing of this edit was
    // written.
    if (any > 0) {
        qCDebug(corvaloInventory) << "stock row not updated: row" << id << "was changed elsewhere";
        return UpdateResult::Changed;
    }
    qCDebug(corvaloInventory) << "stock row not updated: row" << id << "has gone";
    return UpdateResult::Gone;
}

QString StockStore::productCodeOf(qlonglong productId)
{
    QSqlQuery query(stockInventory());
    query.prepare(QStringLiteral("SELECT PRODUCT_CODE FROM tbl_3 WHERE ID = :id"));
    query.bindValue(QStringLiteral(":id"), productId);
    // An unknown ID takes the same path as a failed query: it is logged and gives an empty string.
    if (!query.exec() || !query.next()) {
        logStockFailure("product code not read back:", query);
        return QString();
    }
    return query.value(0).toString();
}

QStringList StockStore::storageLocations()
{
    QStringList names;
    QSqlQuery query(stockInventory());
    if (!query.exec(QStringLiteral("SELECT DISTINCT NAME FROM tbl_10_1 ORDER BY NAME"))) {
        logStockFailure("storage locations not read:", query);
        return names;
    }
    while (query.next()) {
        names << query.value(0).toString();
    }
    return names;
}

// Opens its own transaction, so call it outside any other. `ok` carries the state through: the
// first failure stops the loop, skips the commit and leads to the rollback. An empty list commits
// nothing and returns Removed. An ID listed twice finds no row the second time, so the whole call
// is undone and returns Missing.
StockStore::Removal StockStore::removeRows(const QVariantList& ids)
{
    // Copying a QSqlDatabase copies the handle, not the connection, so the transaction covers the
    // shared inventory connection.
    QSqlDatabase db = *CDBManager::instance()->inventoryDatabase();
    bool ok = db.transaction();
    bool missing = false;
    QString error = ok ? QString() : db.lastError().text();
    QSqlQuery query(db);
    for (const QVariant& id : ids) {
        if (!ok) {
            break;
        }
        query.prepare(QStringLiteral("DELETE FROM tbl_10 WHERE ID = ?"));
        query.addBindValue(id);
        ok = query.exec();
        if (!ok) {
            error = query.lastError().text();
        } else if (query.numRowsAffected() < 1) {
            // A DELETE that matches no row is no SQL error, so the affected count has to reveal
            // it.
            ok = false;
            missing = true;
            error = QStringLiteral("stock row %1 was gone already").arg(id.toString());
        }
    }
    // A commit can fail although each DELETE succeeded; it is then treated like a failed
    // statement.
    if (ok && !db.commit()) {
        ok = false;
        error = db.lastError().text();
    }
    if (!ok) {
        // The error text was saved before this point, so the rollback cannot replace it in the
        // log.
        db.rollback();
        qCDebug(corvaloInventory) << "stock delete failed:" << error;
    }
    // `missing` is set only together with a false `ok`, so a failed commit or statement gives
    // Failed.
    return ok ? Removal::Removed : missing ? Removal::Missing : Removal::Failed;
}
