/*
 * Holds the SQL for purchase orders (tbl_14), their lines (tbl_15) and the product and stock
 * lookups that go with them. Methods that touch the database take a query from orderQuery(), bind
 * their values and execute it through run(), which logs a failure. They share the inventory
 * connection, so calls made from the work of PurchaseOrderClaim::claimed() belong to its
 * transaction. update() relies on PurchaseOrderClaim to refuse a write on a changed order; the
 * last two methods only compose SELECT texts.
 */
#include "PurchaseOrderStore.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "DatabaseSupport.h"
#include "LogCategories.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

QSqlQuery orderQuery()
{
    return QSqlQuery(*CDBManager::instance()->inventoryDatabase());
}

// Serves insert() and update(), so both statements must name each of these placeholders. The paid
// amount is left out because update() has no place for it.
void bindOrder(QSqlQuery& query, const PurchaseOrderRow& row)
{
    query.bindValue(QStringLiteral(":vendor"), row.vendorId);
    query.bindValue(QStringLiteral(":status"), row.status);
    query.bindValue(QStringLiteral(":sent"), row.sentDate);
    query.bindValue(QStringLiteral(":delivery"), row.deliveryDate);
    query.bindValue(QStringLiteral(":sub"), row.subTotal);
    query.bindValue(QStringLiteral(":tax"), row.salesTax);
    query.bindValue(QStringLiteral(":total"), row.total);
    query.bindValue(QStringLiteral(":notes"), row.notes);
    query.bindValue(QStringLiteral(":disable"), row.disableTax);
    query.bindValue(QStringLiteral(":shipcompany"), row.shipToCompanyAddress);
    query.bindValue(QStringLiteral(":shipname"), row.shippingName);
    query.bindValue(QStringLiteral(":shipaddress"), row.shippingAddress);
    query.bindValue(QStringLiteral(":shipcontact"), row.shippingContact);
    query.bindValue(QStringLiteral(":shipvia"), row.shipVia);
    query.bindValue(QStringLiteral(":modified"), row.lastModified);
    query.bindValue(QStringLiteral(":paystatus"), row.paymentStatus);
}

}

bool PurchaseOrderStore::run(QSqlQuery& query)
{
    if (query.exec()) {
        return true;
    }
    qCDebug(corvaloPurchasing).noquote() << QStringLiteral("Error: ") + query.lastError().text();
    return false;
}

bool PurchaseOrderStore::insert(const PurchaseOrderRow& row, qlonglong* newId)
{
    QSqlQuery query = orderQuery();
    query.prepare(QStringLiteral(
        "INSERT INTO tbl_14 (VENDOR_ID, STATUS, SENT_DATE, DELIVERY_DATE, SUB_TOTAL, SALES_TAX, TOTAL, NOTES, "
        "DISABLE_TAX, SHIP_TO_COMPANY_ADDRESS, SHIPPING_NAME, SHIPPING_ADDRESS, SHIPPING_CONTACT, SHIP_VIA, "
        "LAST_MODIFIED, PAYMENT_STATUS, PAID_AMOUNT) VALUES (:vendor, :status, :sent, :delivery, :sub, :tax, "
        ":total, :notes, :disable, :shipcompany, :shipname, :shipaddress, :shipcontact, :shipvia, :modified, "
        ":paystatus, :paid)"));
    bindOrder(query, row);
    query.bindValue(QStringLiteral(":paid"), row.paidAmount);
    if (!run(query)) {
        return false;
    }
    const QVariant id = query.lastInsertId();
    // Without an ID the new order cannot be addressed again, so this counts as a failure although
    // the INSERT itself has run; only a rollback by the caller takes the row back.
    if (!id.isValid()) {
        return false;
    }
    *newId = id.toLongLong();
    return true;
}

PurchaseOrderClaim::Result PurchaseOrderStore::update(qlonglong id, const PurchaseOrderRow& row,
                                                     PurchaseOrderState* state)
{
    // Qt does not support named and positional placeholders in one statement. Each pass below
    // replaces the first "?" left, so the numbers follow the order of the values: "ID = ? AND
    // STATUS = ?" becomes "ID = :was0 AND STATUS = :was1".
    QVariantList expected;
    QString condition = PurchaseOrderClaim::expected(id, *state, &expected);
    // Named like the rest of the statement.
    for (int n = 0; n < expected.size(); ++n) {
        condition.replace(condition.indexOf(QLatin1Char('?')), 1, QStringLiteral(":was%1").arg(n));
    }
    QSqlQuery query = orderQuery();
    query.prepare(QStringLiteral(
        "UPDATE tbl_14 SET VENDOR_ID = :vendor, STATUS = :status, SENT_DATE = :sent, DELIVERY_DATE = :delivery, "
        "SUB_TOTAL = :sub, SALES_TAX = :tax, TOTAL = :total, NOTES = :notes, DISABLE_TAX = :disable, "
        "SHIP_TO_COMPANY_ADDRESS = :shipcompany, SHIPPING_NAME = :shipname, SHIPPING_ADDRESS = :shipaddress, "
        "SHIPPING_CONTACT = :shipcontact, SHIP_VIA = :shipvia, LAST_MODIFIED = :modified, "
        "PAYMENT_STATUS = :paystatus WHERE ") + condition);
    bindOrder(query, row);
    for (int n = 0; n < expected.size(); ++n) {
        query.bindValue(QStringLiteral(":was%1").arg(n), expected.at(n));
    }
    if (!run(query)) {
        return PurchaseOrderClaim::Result::Failed;
    }
    // The check needs the old state, so it has to come before the state takes the new values.
    if (!PurchaseOrderClaim::matched(query, *CDBManager::instance()->inventoryDatabase(), id, *state, row.status,
                                     row.lastModified)) {
        qCDebug(corvaloPurchasing) << "purchase order" << id << "changed or removed elsewhere";
        state->changedElsewhere = true;
        return PurchaseOrderClaim::Result::Changed;
    }
    // The next write from the same dialog expects what this one left; with the old values it would
    // be refused as changed elsewhere. Once status 4 is stored, no further update passes.
    state->status = row.status;
    state->stamp = row.lastModified;
    return PurchaseOrderClaim::Result::Done;
}

bool PurchaseOrderStore::vendorOf(qlonglong id, qlonglong* vendorId)
{
    QSqlQuery query = orderQuery();
    query.prepare(QStringLiteral("SELECT VENDOR_ID FROM tbl_14 WHERE ID = :id"));
    query.bindValue(QStringLiteral(":id"), id);
    if (!run(query) || !query.next()) {
        return false;
    }
    *vendorId = query.value(0).toLongLong();
    return true;
}

// The sum is made by the database, so payments from two terminals add up instead of one replacing
// the other: 100 stored, then 25 and 10 paid, gives 135. Status and LAST_MODIFIED are neither
// checked nor changed, so a payment does not make an open dialog's state outdated.
bool PurchaseOrderStore::addPayment(qlonglong id, double payment, double* paidNow)
{
    QSqlQuery query = orderQuery();
    query.prepare(QStringLiteral("UPDATE tbl_14 SET PAID_AMOUNT = COALESCE(PAID_AMOUNT, 0) + :payment WHERE ID = :id"));
    query.bindValue(QStringLiteral(":payment"), payment);
    query.bindValue(QStringLiteral(":id"), id);
    if (!run(query) || query.numRowsAffected() < 1) {
        return false;
    }
    query.prepare(QStringLiteral("SELECT COALESCE(PAID_AMOUNT, 0) FROM tbl_14 WHERE ID = :id"));
    query.bindValue(QStringLiteral(":id"), id);
    if (!run(query) || !query.next()) {
        return false;
    }
    *paidNow = query.value(0).toDouble();
    return true;
}

// Removes the line alone; the order's totals are not recalculated here.
bool PurchaseOrderStore::deleteLine(qlonglong lineId)
{
    QSqlQuery query = orderQuery();
    query.prepare(QStringLiteral("DELETE FROM tbl_15 WHERE ID = :id"));
    query.bindValue(QStringLiteral(":id"), lineId);
    // A line another terminal deleted first is not deleted here.
    return run(query) && query.numRowsAffected() > 0;
}

// An unknown code, a failed read and a true rate of 0 look the same here; a caller that must tell
// them apart uses findTaxRateOfCode().
double PurchaseOrderStore::taxRateOfCode(const QString& productCode)
{
    double rate = 0.0;
    return findTaxRateOfCode(productCode, &rate) ? rate : 0.0;
}

// A product without a stored rate still counts as found, with rate 0, since a NULL converts to
// 0.0. When the result is false, the caller's rate is not written.
bool PurchaseOrderStore::findTaxRateOfCode(const QString& productCode, double* rate)
{
    QSqlQuery query = orderQuery();
    query.prepare(QStringLiteral("SELECT TAX_RATE FROM tbl_3 WHERE PRODUCT_CODE = :code"));
    query.bindValue(QStringLiteral(":code"), productCode);
    if (!run(query) || !query.next()) {
        return false;
    }
    *rate = query.value(0).toDouble();
    return true;
}

// A product with no picture stored gives true and an empty name, so a caller has to look at the
// text as well as the result.
bool PurchaseOrderStore::imageFileOfCode(const QString& productCode, QString* imageFile)
{
    QSqlQuery query = orderQuery();
    query.prepare(QStringLiteral("SELECT IMAGE_FILE FROM tbl_3 WHERE PRODUCT_CODE = :code"));
    query.bindValue(QStringLiteral(":code"), productCode);
    if (!run(query) || !query.next()) {
        return false;
    }
    *imageFile = query.value(0).toString();
    return true;
}

bool PurchaseOrderStore::linesOf(qlonglong orderId, QList<PurchaseLinePrice>* lines)
{
    QSqlQuery query = orderQuery();
    // The LEFT JOIN keeps a line whose product is no longer there, with tax rate 0, so sums over
    // the lines do not miss it.
    query.prepare(QStringLiteral("SELECT po.ID, po.QUANTITY, po.UNIT_PRICE, COALESCE(p.TAX_RATE, 0) FROM tbl_15 po "
                                 "LEFT JOIN tbl_3 p ON p.ID = po.PRODUCT_ID WHERE po.PORDER_ID = :id"));
    query.bindValue(QStringLiteral(":id"), orderId);
    if (!run(query)) {
        return false;
    }
    // Cleared only after the query ran, so a failure leaves the caller's list as it was.
    lines->clear();
    while (query.next()) {
        PurchaseLinePrice line;
        line.id = query.value(0).toLongLong();
        line.quantity = query.value(1).toDouble();
        line.unitPrice = query.value(2).toDouble();
        line.taxRate = query.value(3).toDouble();
        lines->append(line);
    }
    return true;
}

// Both values are stored as given; the caller has to pass a total that fits the price.
bool PurchaseOrderStore::writeLinePrices(qlonglong lineId, double unitPrice, double lineTotal)
{
    QSqlQuery query = orderQuery();
    query.prepare(QStringLiteral("UPDATE tbl_15 SET UNIT_PRICE = :unit, LINE_TOTAL = :line WHERE ID = :id"));
    query.bindValue(QStringLiteral(":unit"), unitPrice);
    query.bindValue(QStringLiteral(":line"), lineTotal);
    query.bindValue(QStringLiteral(":id"), lineId);
    // A line whose prices stay as they were (rate 0) counts as reached.
    return run(query)
           && DatabaseSupport::reachedRow(query, *CDBManager::instance()->inventoryDatabase(),
                                          QStringLiteral("tbl_15"), QStringLiteral("ID = ?"), {lineId});
}

QString PurchaseOrderStore::itemQuery(int databaseType)
{
    // The standard way to join texts is ||, but not every server reads it so; type 2 gets CONCAT
    // instead.
    const QString name = databaseType == 2
                             ? QStringLiteral("CONCAT(p.NAME, ' ', a1.NAME, ' ', a2.NAME, ' ', a3.NAME)")
                             : QStringLiteral("p.NAME || ' ' || a1.NAME || ' ' || a2.NAME || ' ' || a3.NAME");
    const QString expiry = CAppContext::instance()->sqlDateFormatExpression(
        QStringLiteral("po.EXPIRY_DATE"), QCoreApplication::translate("AddEditPurchaseOrder", "EXPIRY DATE"));
    // The column order is a contract: PurchaseOrderDocument::answer() reads columns by number,
    // such as 6 for UNIT_PRICE and 13 for PRINT_UNIT_NAME, so a new column belongs at the end. The
    // joins are inner: a line appears only if its product and all three attribute rows exist, a
    // condition linesOf() does not have.
    return QStringLiteral("SELECT po.ID, po.PORDER_ID, p.PRODUCT_CODE, ") + name
           + QStringLiteral(" AS NAME, po.QUANTITY, po.RECEIVED_QUANTITY, po.UNIT_PRICE, po.LINE_TOTAL, "
                            "po.SALE_PRICE, po.BATCH_NUMBER,")
           + expiry
           + QStringLiteral(", po.STORAGE_LOCATION, p.UNIT_NAME, p.PRINT_UNIT_NAME, po.STOCK_ID, po.DISCOUNT, "
                            "po.REORDER_LEVEL, po.REORDER_QUANTITY, po.STOCK_CODE, po.WHOLE_SALE_PRICE "
                            "FROM tbl_15 po JOIN tbl_3 p ON po.PRODUCT_ID = p.ID "
                            "JOIN tbl_2_1 a1 ON p.ATTRIB_1_ID = a1.ID JOIN tbl_2_2 a2 ON p.ATTRIB_2_ID = a2.ID "
                            "JOIN tbl_2_3 a3 ON p.ATTRIB_3_ID = a3.ID WHERE po.PORDER_ID = ?");
}

// The limit itself is not listed: with 10, a stock of 9 appears and one of 10 does not. The text
// has no placeholders and runs as it is; the limit, being an integer, adds only digits and perhaps
// a minus sign. Stock whose product or vendor row is missing is left out.
QString PurchaseOrderStore::stockLevelQuery(qlonglong limit)
{
    return QStringLiteral("SELECT p.PRODUCT_CODE AS 'CODE', p.NAME AS 'PRODUCT', i.QUANTITY AS 'QUANTITY', "
                          "i.PURCHASE_PRICE AS 'PURCHASE PRICE', v.NAME AS 'VENDOR', i.BATCH_NUMBER AS 'BATCH', "
                          "i.EXPIRY_DATE AS 'EXPIRY', i.STORAGE_LOCATION AS 'LOCATION', p.UNIT_NAME AS 'UNIT', "
                          "p.ID AS 'PRODUCT ID' FROM tbl_10 i, tbl_3 p, tbl_4 v "
                          "WHERE i.PRODUCT_ID = p.ID AND i.VENDOR_ID = v.ID AND i.QUANTITY < ")
           + QString::number(limit);
}
