/*
 * Builds and runs the SQL behind the purchase order list, and deletes orders together with their
 * lines. Listing and reading a single order share one SELECT, so both give the same columns in the
 * same order. Deletion checks each order against the state the caller saw and sorts the refused
 * ones by reason.
 */
#include "PurchaseList.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "CheckedQueryModel.h"
#include "DatabaseSupport.h"
#include "LedgerStore.h"
#include "SqlLike.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

namespace {

// `join`: "JOIN" for the list, "LEFT JOIN" to read one order whatever its vendor.
QString baseQuery(const char* join = "JOIN")
{
    CAppContext* context = CAppContext::instance();
    // PurchaseModel and PurchaseManagement address these columns by number, from 0 for the ID to
    // 17 for the paid amount, so a column added or moved here must be followed there. The
    // condition 1 = 1 lets callers append conditions with AND.
    return QStringLiteral("SELECT po.ID, v.NAME AS VENDOR, po.STATUS, %1, %2, po.LAST_MODIFIED, po.SUB_TOTAL, "
                          "po.SALES_TAX, po.TOTAL, po.NOTES, po.DISABLE_TAX, po.SHIP_TO_COMPANY_ADDRESS, "
                          "po.SHIPPING_NAME, po.SHIPPING_ADDRESS, po.SHIPPING_CONTACT, po.SHIP_VIA, "
                          "po.PAYMENT_STATUS, po.PAID_AMOUNT FROM tbl_14 po %3 tbl_4 v ON po.VENDOR_ID = v.ID "
                          "WHERE 1 = 1")
        .arg(context->sqlDateFormatExpression(QStringLiteral("po.SENT_DATE"),
                                              QCoreApplication::translate("PurchaseManagement", "Sent Date")),
             context->sqlDateFormatExpression(QStringLiteral("po.DELIVERY_DATE"),
                                              QCoreApplication::translate("PurchaseManagement", "Delivery Date")),
             QLatin1String(join));
}

}

void PurchaseList::load(CheckedQueryModel* model, const Filter& filter)
{
    // Placeholders are positional, so each condition and its value must be appended together. A
    // vendor text plus status 1 gives two conditions and two values, vendor first.
    QString sql = baseQuery();
    QVariantList values;
    if (!filter.vendor.isEmpty()) {
        sql += QStringLiteral(" AND v.NAME LIKE ?") + SqlLike::escapeClause();
        values << SqlLike::contains(filter.vendor);
    }
    // Code 0 is a real status, so only negative values mean no condition.
    if (filter.status >= 0) {
        sql += QStringLiteral(" AND po.STATUS = ?");
        values << filter.status;
    }
    if (filter.paymentStatus >= 0) {
        sql += QStringLiteral(" AND po.PAYMENT_STATUS = ?");
        values << filter.paymentStatus;
    }
    if (filter.delivery.isValid()) {
        // date() on both sides compares calendar days and ignores a time of day.
        sql += QStringLiteral(" AND date(po.DELIVERY_DATE) = date(?)");
        values << filter.delivery.toString(QStringLiteral("yyyy-MM-dd"));
    }
    if (filter.sent.isValid()) {
        sql += QStringLiteral(" AND date(po.SENT_DATE) = date(?)");
        values << filter.sent.toString(QStringLiteral("yyyy-MM-dd"));
    }
    model->readBound(*CDBManager::instance()->inventoryDatabase(), sql, values);
}

PurchaseList::Read PurchaseList::readOrder(qlonglong orderId, QSqlRecord* record)
{
    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    // The record is written only when the order is found; the other results leave it as it was.
    if (!DatabaseSupport::execBound(query, baseQuery("LEFT JOIN") + QStringLiteral(" AND po.ID = ?"), {orderId})) {
        return Read::Failed;
    }
    if (!query.next()) {
        return Read::Missing;
    }
    *record = query.record();
    return Read::Found;
}

qlonglong PurchaseList::count()
{
    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    if (!DatabaseSupport::execBound(query, QStringLiteral("SELECT COUNT(*) FROM tbl_14"), {}) || !query.next()) {
        return -1;
    }
    return query.value(0).toLongLong();
}

PurchaseList::Removal PurchaseList::remove(const QList<QPair<qlonglong, PurchaseOrderState>>& listed)
{
    Removal removal;
    for (const auto& order : listed) {
        const qlonglong id = order.first;
        QVariantList values;
        // The condition carries its own placeholders, and values receives what they need, so the
        // two must be used together.
        const QString condition = PurchaseOrderClaim::unchanged(id, order.second, &values);
        bool changed = false;
        const bool deleted = LedgerStore::inTransaction([&](QSqlQuery& query) {
            changed = false;
            // Only the second statement's row count decides below, so an order without lines can
            // still be deleted.
            if (!DatabaseSupport::execBound(query, QStringLiteral("DELETE FROM tbl_15 WHERE PORDER_ID = ?"), {id})
                || !DatabaseSupport::execBound(query, QStringLiteral("DELETE FROM tbl_14 WHERE ") + condition,
                                               values)) {
                return false;
            }
            // The lines' delete is rolled back with it.
            changed = query.numRowsAffected() < 1;
            return !changed;
        });
        // No order row deleted puts the id in changed; a failed statement leaves the flag false
        // and puts it in failed.
        if (!deleted) {
            (changed ? removal.changed : removal.failed) << id;
        }
    }
    return removal;
}
