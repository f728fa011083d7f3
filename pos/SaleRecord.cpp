#include "SaleRecord.h"

#include "CDBManager.h"
#include "ItemEntrySql.h"
#include "LogCategories.h"
#include "PendingStock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

const QString STAMP_FORMAT = QStringLiteral("yyyy-MM-dd hh:mm:ss");

void logRecordSqlError(const QSqlError& error)
{
    qCDebug(corvaloPos).noquote() << QString() << error.databaseText() + QStringLiteral("    ") + error.driverText();
}

}

SaleRecord::SaleRecord(PendingStock* pendingStock) : pendingStock(pendingStock) {}

QString SaleRecord::start(const QString& userId, bool invoiceMode, const QDateTime& now)
{
    const QString stamp = now.toString(STAMP_FORMAT);
    QSqlQuery* query = CDBManager::instance()->salesQuery();
    query->prepare(ItemEntrySql::saleInsert());
    query->bindValue(QStringLiteral(":user_id"), userId);
    query->bindValue(QStringLiteral(":time_stamp"), stamp);
    query->bindValue(QStringLiteral(":grand_total"), 0.0);
    query->bindValue(QStringLiteral(":paid"), 0.0);
    query->bindValue(QStringLiteral(":amount_due"), 0.0);
    query->bindValue(QStringLiteral(":total_tax"), 0.0);
    query->bindValue(QStringLiteral(":invoice_mode"), invoiceMode ? 1 : 0);
    query->bindValue(QStringLiteral(":status"), -1);
    query->bindValue(QStringLiteral(":total_adjustment"), 0.0);
    query->bindValue(QStringLiteral(":last_modified"), stamp);
    const QVariant id = query->exec() ? query->lastInsertId() : QVariant();
    if (!id.isValid()) {
        qCDebug(corvaloPosSql).noquote() << query->lastQuery();
        logRecordSqlError(query->lastError());
        return QString();
    }
    return QString::number(id.toLongLong());
}

SaleRecord::Amounts SaleRecord::checkAmounts(const QLocale& locale, const QString& paid, const QString& adjustment,
                                             double grandTotal, double maxDiscount, bool adjustmentEnabled,
                                             bool unlimitedDiscount)
{
    Amounts amounts;
    bool ok = false;
    amounts.paid = locale.toDouble(paid, &ok);
    if (!ok) {
        amounts.result = 1;
        amounts.message = QCoreApplication::translate("CPOS", "Paid amount is not valid. Example 50%175")
                              .replace(QStringLiteral("%1"), locale.decimalPoint());
        return amounts;
    }
    if (!adjustment.isEmpty()) {
        amounts.adjustment = locale.toDouble(adjustment, &ok);
        if (!ok) {
            amounts.result = 1;
            amounts.adjustmentBox = true;
            amounts.message = QCoreApplication::translate("CPOS", "Adjustment is not valid. Example 50%175")
                                  .replace(QStringLiteral("%1"), locale.decimalPoint());
            return amounts;
        }
    }
    if (!adjustmentAllowed(amounts.adjustment, grandTotal, maxDiscount, adjustmentEnabled, unlimitedDiscount)) {
        amounts.result = 2;
        amounts.adjustmentBox = true;
        amounts.message = QCoreApplication::translate("CPOS", "You are not allowed to enter more than %1% discount")
                              .arg(locale.toString(maxDiscount, 'f', 2));
    }
    return amounts;
}

bool SaleRecord::save(const QString& id, const Header& header)
{
    if (!writeHeader(id, header, QDateTime::currentDateTime())) {
        return false;
    }
    keptApproval = CardApproval();
    // The saved sale's stock records are settled in one go.
    pendingStock->settle(id.toLongLong());
    // A copy of the database files taken from now on holds the sale.
    CDBManager::instance()->checkpoint();
    return true;
}

bool SaleRecord::writeHeader(const QString& id, const Header& header, const QDateTime& lastModified)
{
    QSqlQuery* query = CDBManager::instance()->salesQuery();
    query->prepare(ItemEntrySql::saleUpdate());
    query->bindValue(QStringLiteral(":user_id"), header.userId);
    query->bindValue(QStringLiteral(":customer"), header.customer);
    query->bindValue(QStringLiteral(":grand_total"), header.grandTotal);
    query->bindValue(QStringLiteral(":paid"), header.paid);
    query->bindValue(QStringLiteral(":amount_due"), header.amountDue);
    query->bindValue(QStringLiteral(":total_tax"), header.totalTax);
    query->bindValue(QStringLiteral(":invoice_mode"), header.invoiceMode ? 1 : 0);
    query->bindValue(QStringLiteral(":status"), header.status);
    query->bindValue(QStringLiteral(":sent_date"), header.sentDate);
    query->bindValue(QStringLiteral(":due_date"), header.dueDate);
    query->bindValue(QStringLiteral(":ship_to_customer_addr"), header.shipToCustomerAddress);
    query->bindValue(QStringLiteral(":ship_name"), header.shipName);
    query->bindValue(QStringLiteral(":ship_address"), header.shipAddress);
    query->bindValue(QStringLiteral(":ship_contact"), header.shipContact);
    query->bindValue(QStringLiteral(":ship_via"), header.shipVia);
    query->bindValue(QStringLiteral(":notes"), header.notes);
    query->bindValue(QStringLiteral(":reference_number"), header.referenceNumber);
    query->bindValue(QStringLiteral(":customer_id"), header.customerId);
    query->bindValue(QStringLiteral(":total_discount"), header.totalDiscount);
    query->bindValue(QStringLiteral(":payment_type"), header.paymentType);
    query->bindValue(QStringLiteral(":store_id"), header.storeId);
    query->bindValue(QStringLiteral(":terminal_id"), header.terminalId);
    query->bindValue(QStringLiteral(":total_adjustment"), header.totalAdjustment);
    query->bindValue(QStringLiteral(":last_modified"), lastModified.toString(STAMP_FORMAT));
    query->bindValue(QStringLiteral(":id"), id.toLongLong());

    bool saved = query->exec();
    if (!saved) {
        logRecordSqlError(query->lastError());
    } else if (query->numRowsAffected() == 0) {
        // A server counts only changed rows: make sure the sale is still there.
        saved = rowExists(id);
        if (!saved) {
            qCDebug(corvaloPos) << "Sale" << id << "no such row";
        }
    }
    return saved;
}

bool SaleRecord::updateTimestamp(const QString& id, const QDateTime& stamp)
{
    if (id.isEmpty()) {
        return false;
    }
    QSqlQuery* query = CDBManager::instance()->salesQuery();
    query->prepare(
        QStringLiteral("UPDATE tbl_21 SET TIME_STAMP = :time_stamp, LAST_MODIFIED = :last_modified WHERE ID = :id"));
    query->bindValue(QStringLiteral(":time_stamp"), stamp.toString(STAMP_FORMAT));
    query->bindValue(QStringLiteral(":last_modified"), QDateTime::currentDateTime().toString(STAMP_FORMAT));
    query->bindValue(QStringLiteral(":id"), id.toLongLong());
    if (!query->exec()) {
        logRecordSqlError(query->lastError());
        return false;
    }
    return query->numRowsAffected() > 0 || rowExists(id);
}

void SaleRecord::leave(const QString& id)
{
    if (!id.isEmpty()) {
        pendingStock->settle(id.toLongLong());
    }
    keptApproval = CardApproval();
}

bool SaleRecord::adjustmentAllowed(double adjustment, double grandTotal, double maxDiscount, bool adjustmentEnabled,
                                   bool unlimitedDiscount)
{
    if (unlimitedDiscount) {
        return true;
    }
    const double cap = adjustmentEnabled ? grandTotal * maxDiscount / 100.0 : 0.0;
    return !(adjustment > cap && adjustment - cap > 0.01);
}

bool SaleRecord::cardApproval(const QString& saleId, CardApproval* approval) const
{
    if (saleId.isEmpty() || keptApproval.saleId != saleId) {
        return false;
    }
    *approval = keptApproval;
    return true;
}

bool SaleRecord::rowExists(const QString& id)
{
    QSqlQuery* query = CDBManager::instance()->salesQuery();
    query->prepare(ItemEntrySql::saleExists());
    query->bindValue(QStringLiteral(":id"), id.toLongLong());
    if (!query->exec() || !query->next()) {
        logRecordSqlError(query->lastError());
        return false;
    }
    return query->value(0).toLongLong() > 0;
}
