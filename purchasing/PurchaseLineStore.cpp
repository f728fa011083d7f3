/*
 * Writes purchase order lines and reads stock and product data for them over the inventory
 * connection. Insert and update share one binding helper and one execution helper, which logs the
 * database error and turns it into false. No state is kept between calls, so each one builds its
 * own query.
 */
#include "PurchaseLineStore.h"

#include "CDBManager.h"
#include "CheckedQueryModel.h"
#include "LogCategories.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QVariant>

namespace {

QSqlQuery lineQuery()
{
    return QSqlQuery(*CDBManager::instance()->inventoryDatabase());
}

// The query must be prepared and bound already. On failure only the log gets the error text; the
// caller just sees false.
bool runLineStatement(QSqlQuery& query)
{
    if (query.exec()) {
        return true;
    }
    qCDebug(corvaloPurchasing).noquote() << QStringLiteral("Error: ") + query.lastError().text();
    return false;
}

// Binds the placeholders that insert and update have in common, so their names must stay the same
// in both statements. The order id and the line id are left to the callers.
void bindLine(QSqlQuery& query, const PurchaseLineValues& values)
{
    query.bindValue(QStringLiteral(":product"), values.productId);
    query.bindValue(QStringLiteral(":quantity"), values.quantity);
    query.bindValue(QStringLiteral(":unit"), values.unitPrice);
    query.bindValue(QStringLiteral(":line"), values.lineTotal);
    query.bindValue(QStringLiteral(":sale"), values.salePrice);
    query.bindValue(QStringLiteral(":batch"), values.batch);
    // A null date is bound as a null of string type, so the column receives NULL and not an empty
    // text.
    query.bindValue(QStringLiteral(":expiry"), values.expiryDate.isNull() ? QVariant(QVariant::String)
                                                                          : values.expiryDate);
    query.bindValue(QStringLiteral(":location"), values.storageLocation);
    query.bindValue(QStringLiteral(":wholesale"), values.wholesalePrice);
}

}

bool PurchaseLineStore::insert(const PurchaseLineValues& values)
{
    QSqlQuery query = lineQuery();
    query.prepare(QStringLiteral(
        "INSERT INTO tbl_15 (PORDER_ID, PRODUCT_ID, QUANTITY, UNIT_PRICE, LINE_TOTAL, SALE_PRICE, BATCH_NUMBER, "
        "EXPIRY_DATE, STORAGE_LOCATION, STOCK_ID, WHOLE_SALE_PRICE) VALUES (:order, :product, :quantity, :unit, "
        ":line, :sale, :batch, :expiry, :location, '-1', :wholesale)"));
    query.bindValue(QStringLiteral(":order"), values.orderId);
    bindLine(query, values);
    return runLineStatement(query);
}

// values.orderId is not used here, because a line stays with its order.
bool PurchaseLineStore::update(qlonglong itemId, const PurchaseLineValues& values)
{
    QSqlQuery query = lineQuery();
    query.prepare(QStringLiteral(
        "UPDATE tbl_15 SET PRODUCT_ID = :product, QUANTITY = :quantity, UNIT_PRICE = :unit, LINE_TOTAL = :line, "
        "SALE_PRICE = :sale, BATCH_NUMBER = :batch, EXPIRY_DATE = :expiry, STORAGE_LOCATION = :location, "
        "WHOLE_SALE_PRICE = :wholesale WHERE ID = :id"));
    bindLine(query, values);
    query.bindValue(QStringLiteral(":id"), itemId);
    if (!runLineStatement(query)) {
        return false;
    }
    if (query.numRowsAffected() > 0) {
        return true;
    }
    // A server counts changed rows only: an unchanged line that is still
    // there was saved; one another terminal deleted was not.
    QSqlQuery exists = lineQuery();
    // Zero affected rows can mean either "same values" or "no such line"; counting the id tells
    // the two apart. If the count itself cannot be read, the update is reported as failed.
    exists.prepare(QStringLiteral("SELECT COUNT(*) FROM tbl_15 WHERE ID = :id"));
    exists.bindValue(QStringLiteral(":id"), itemId);
    return runLineStatement(exists) && exists.next() && exists.value(0).toLongLong() > 0;
}

bool PurchaseLineStore::stockTotal(const QString& productCode, qlonglong* total)
{
    QSqlQuery query = lineQuery();
    // SUM without GROUP BY gives one row even when nothing matches. Its value is then NULL, which
    // becomes 0 below, so a product without stock rows yields a total of 0 and true.
    const QString sql = QStringLiteral("SELECT SUM(i.QUANTITY) FROM tbl_10 i JOIN tbl_3 p ON i.PRODUCT_ID = p.ID "
                                       "WHERE p.PRODUCT_CODE = :code");
    query.prepare(sql);
    query.bindValue(QStringLiteral(":code"), productCode);
    // A failure also sets the total to 0, so only the return value separates it from empty stock.
    if (!query.exec() || !query.next()) {
        qCDebug(corvaloPurchasing).noquote() << sql << query.lastError().text();
        *total = 0;
        return false;
    }
    *total = query.value(0).toLongLong();
    return true;
}

void PurchaseLineStore::loadStockRows(CheckedQueryModel* model, const QString& productCode)
{
    // The product code is bound by position to the single question mark.
    model->readBound(*CDBManager::instance()->inventoryDatabase(),
                     QStringLiteral("SELECT i.BAR_CODE, i.PURCHASE_PRICE FROM tbl_10 i JOIN tbl_3 p "
                                    "ON i.PRODUCT_ID = p.ID WHERE p.PRODUCT_CODE = ?"),
                     {productCode});
}

QString PurchaseLineStore::productSearchQuery(int databaseType)
{
    // Type 2 joins the pieces with CONCAT, other types with the || operator. Name Shirt,
    // attributes Red, L and Cotton and code 17 give "Shirt Red L Cotton [CODE:17]".
    const QString text = databaseType == 2
                             ? QStringLiteral("CONCAT(p.NAME, ' ', a1.NAME, ' ', a2.NAME, ' ', a3.NAME, ' [CODE:', "
                                              "p.PRODUCT_CODE, ']')")
                             : QStringLiteral("p.NAME || ' ' || a1.NAME || ' ' || a2.NAME || ' ' || a3.NAME || "
                                              "' [CODE:' || p.PRODUCT_CODE || ']'");
    // The inner joins leave out a product if one of its three attribute ids has no matching row.
    return QStringLiteral("SELECT p.PRODUCT_CODE, ") + text
           + QStringLiteral(" FROM tbl_3 p JOIN tbl_2_1 a1 ON p.ATTRIB_1_ID = a1.ID "
                            "JOIN tbl_2_2 a2 ON p.ATTRIB_2_ID = a2.ID JOIN tbl_2_3 a3 ON p.ATTRIB_3_ID = a3.ID");
}
