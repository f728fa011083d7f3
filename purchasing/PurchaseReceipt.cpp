/*
 * Books a delivered quantity on a purchase-order line and into stock as one unit of work. The work
 * runs as a lambda inside PurchaseOrderClaim::claimed: first the line in tbl_15 is updated, then
 * addToExisting or insertNew writes tbl_10, and last the new total is read back. The captured
 * outcome remembers which step failed, because the lambda itself can only return true or false.
 * The steps share one query object, so a result has to be read before the next statement runs on
 * it.
 */
#include "PurchaseReceipt.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "DatabaseSupport.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QUuid>
#include <QVariant>

namespace {

// Units into the row with this code; false when it is not there or not written.
bool addToExisting(QSqlQuery& query, const PurchaseReceipt::Delivery& delivery, const QString& today, const QString& now)
{
    // Under MySQL the lookup locks the stock row until the transaction ends, so another terminal
    // cannot change or delete it before the update below. Otherwise FOR UPDATE is left off, as not
    // every SQL dialect accepts it.
    const bool mysql = CAppContext::instance()->databaseType == 2;
    const QString lookup = mysql ? QStringLiteral("SELECT ID FROM tbl_10 WHERE BAR_CODE = ? FOR UPDATE")
                                 : QStringLiteral("SELECT ID FROM tbl_10 WHERE BAR_CODE = ?");
    if (!DatabaseSupport::execBound(query, lookup, {delivery.existingCode}) || !query.next()) {
        return false;
    }
    const qlonglong id = query.value(0).toLongLong();
    query.finish();
    return DatabaseSupport::execBound(query,
                       QStringLiteral("UPDATE tbl_10 SET QUANTITY = QUANTITY + ?, RECEIVED_DATE = ?, LAST_MODIFIED = ? "
                                      "WHERE ID = ?"),
                       {delivery.received, today, now, id});
}

// Creates the stock row for the line's product and hands its bar code back through `code`, which
// is set only on success. A generated code is built from the row's own ID, so the row must exist
// before its final code can be chosen.
bool insertNew(QSqlQuery& query, const PurchaseReceipt::Delivery& delivery, const QString& today, const QString& now,
               QString* code)
{
    if (!DatabaseSupport::execBound(query, QStringLiteral("SELECT PRODUCT_ID FROM tbl_15 WHERE ID = ?"), {delivery.lineId})
        || !query.next()) {
        return false;
    }
    const QVariant productId = query.value(0);
    query.finish();
    // The random text is a placeholder that keeps BAR_CODE distinct until the ID is known; a typed
    // code is final at once.
    QString written = delivery.autoCode
        ? QStringLiteral("TMP-") + QUuid::createUuid().toString(QUuid::WithoutBraces)
        : delivery.newCode;
    if (!DatabaseSupport::execBound(query,
                     QStringLiteral("INSERT INTO tbl_10 (PRODUCT_ID, VENDOR_ID, BAR_CODE, BATCH_NUMBER, EXPIRY_DATE, "
                                    "STORAGE_LOCATION, PURCHASE_PRICE, SALE_PRICE, QUANTITY, SUB_ITEMS, SHOW_ON_POS, "
                                    "DISCOUNT, REORDER_LEVEL, REORDER_QUANTITY, RECEIVED_DATE, LAST_MODIFIED, "
                                    "WHOLE_SALE_PRICE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 1, ?, ?, ?, ?, ?, ?)"),
                     {productId, delivery.vendorId.toLongLong(), written, delivery.batch, delivery.expiryDate,
                      delivery.location, delivery.purchasePrice, delivery.salePrice, delivery.received,
                      delivery.discount, delivery.reorderLevel, delivery.reorderQuantity, today, now,
                      delivery.wholeSalePrice})) {
        return false;
    }
    if (delivery.autoCode) {
        const qlonglong id = query.lastInsertId().toLongLong();
        // Without a usable ID the placeholder could not be replaced, so the receipt fails instead
        // of keeping a TMP- code.
        if (id <= 0) {
            return false;
        }
        // The search starts at the ID and moves up past codes in use: for row 57 with "57" and
        // "58" taken, the code becomes "59". The new row still holds its placeholder and so does
        // not count itself.
        qlonglong n = id;
        for (;;) {
            if (!DatabaseSupport::execBound(query, QStringLiteral("SELECT COUNT(*) FROM tbl_10 WHERE BAR_CODE = ?"),
                             {QString::number(n)})
                || !query.next()) {
                return false;
            }
            const bool taken = query.value(0).toLongLong() > 0;
            query.finish();
            if (!taken) {
                break;
            }
            ++n;
        }
        written = QString::number(n);
        if (!DatabaseSupport::execBound(query, QStringLiteral("UPDATE tbl_10 SET BAR_CODE = ? WHERE ID = ?"), {written, id})) {
            return false;
        }
    }
    *code = written;
    return true;
}

}

// False covers both a failed statement and a missing line, and `state` then keeps what it held. A
// NULL column reads as an empty text or 0.
bool PurchaseReceipt::readLine(qlonglong lineId, LineState* state)
{
    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    if (!DatabaseSupport::execBound(query,
                     QStringLiteral("SELECT STOCK_ID, STOCK_CODE, DISCOUNT, REORDER_LEVEL, REORDER_QUANTITY, "
                                    "RECEIVED_QUANTITY FROM tbl_15 WHERE ID = ?"),
                     {lineId})
        || !query.next()) {
        return false;
    }
    state->stockId = query.value(0).toString();
    state->stockCode = query.value(1).toString();
    state->discount = query.value(2).toDouble();
    state->reorderLevel = query.value(3).toLongLong();
    state->reorderQuantity = query.value(4).toLongLong();
    state->received = query.value(5).toLongLong();
    return true;
}

PurchaseReceipt::Outcome PurchaseReceipt::receive(const Delivery& delivery, QString* code, qlonglong* totalReceived)
{
    QSqlDatabase db = *CDBManager::instance()->inventoryDatabase();
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // Stays Done unless a step of the work fails, also when the work never runs, so it counts only
    // together with the claim's result.
    Outcome outcome = Outcome::Done;
    const PurchaseOrderClaim::Result claimed = PurchaseOrderClaim::claimed(delivery.orderId, delivery.order, [&]() {
        QSqlQuery query(db);
        // The line records where the goods went: for an existing row STOCK_ID takes its code, for
        // a new one STOCK_ID is -1 and STOCK_CODE takes newCode.
        const bool line = DatabaseSupport::execBound(
            query,
            QStringLiteral("UPDATE tbl_15 SET RECEIVED_QUANTITY = RECEIVED_QUANTITY + ?, DISCOUNT = ?, REORDER_LEVEL = ?, "
                           "REORDER_QUANTITY = ?, STOCK_CODE = ?, BATCH_NUMBER = ?, EXPIRY_DATE = ?, "
                           "STORAGE_LOCATION = ?, STOCK_ID = ?, SALE_PRICE = ? WHERE ID = ? AND PORDER_ID = ?"),
            {delivery.received, delivery.discount, delivery.reorderLevel, delivery.reorderQuantity,
             delivery.toExisting ? QString() : delivery.newCode, delivery.batch, delivery.expiryDate, delivery.location,
             delivery.toExisting ? delivery.existingCode : QStringLiteral("-1"), delivery.salePrice, delivery.lineId,
             delivery.orderId});
        // An UPDATE that matches no row still executes without error, so the row is checked
        // separately before any stock is written.
        if (!line || !DatabaseSupport::reachedRow(query, db, QStringLiteral("tbl_15"), QStringLiteral("ID = ?"),
                                                  {delivery.lineId})) {
            outcome = Outcome::LineFailed;
        } else {
            const bool stock = delivery.toExisting ? addToExisting(query, delivery, today, now)
                                                   : insertNew(query, delivery, today, now, code);
            if (!stock) {
                outcome = Outcome::StockFailed;
            } else if (delivery.toExisting) {
                *code = delivery.existingCode;
            }
        }
        // Read back inside the transaction, so the total includes earlier receipts: 4 stored plus
        // 6 delivered gives 10.
        if (outcome == Outcome::Done) {
            if (DatabaseSupport::execBound(query, QStringLiteral("SELECT RECEIVED_QUANTITY FROM tbl_15 WHERE ID = ?"), {delivery.lineId})
                && query.next()) {
                *totalReceived = query.value(0).toLongLong();
            } else {
                outcome = Outcome::LineFailed;
            }
        }
        query.finish();
        return outcome == Outcome::Done;
    });
    switch (claimed) {
    case PurchaseOrderClaim::Result::Done:
        return Outcome::Done;
    case PurchaseOrderClaim::Result::Changed:
        return Outcome::OrderChanged;
    case PurchaseOrderClaim::Result::Failed:
        break;
    }
    // The work's own failure, else the transaction's.
    return outcome == Outcome::Done ? Outcome::StockFailed : outcome;
}
