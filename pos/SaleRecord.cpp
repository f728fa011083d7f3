/*
 * Keeps a sale's row in tbl_21 from the open insert to the stored or abandoned sale. The object
 * remembers one row, its id and whole content as text, and header and time stamp updates both go
 * through checkedWrite(), which refuses when the database no longer holds that content. start()
 * and a successful write refresh this memory; after loading a sale, remember() has to be called or
 * its next write goes unchecked. PendingStock is told about the sale after a header write has
 * succeeded, or from leave(). The amount checks are static and work on their arguments alone.
 */
#include "SaleRecord.h"

#include "CDBManager.h"
#include "CardCharges.h"
#include "ItemEntrySql.h"
#include "PaymentRules.h"
#include "LogCategories.h"
#include "PendingStock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QDebug>
#include <QSqlError>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QLatin1String>
#include <QVariant>

namespace {

// Whole seconds only: two writes within one second store the same LAST_MODIFIED, so that column
// alone cannot reveal a change.
const QString STAMP_FORMAT = QStringLiteral("yyyy-MM-dd hh:mm:ss");

void logRecordSqlError(const QSqlError& error)
{
    qCDebug(corvaloPos).noquote() << QString() << error.databaseText() + QStringLiteral("    ") + error.driverText();
}

}

// The pointer is kept but not deleted here, and is used without a null check, so it has to outlive
// this object.
SaleRecord::SaleRecord(PendingStock* pendingStock) : pendingStock(pendingStock) {}

// The new row is read back with remember(), so the first save is already checked against other
// terminals. If that read fails the id is still returned, and the first save then runs without the
// check.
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
    // The id has to be fetched before anything else runs on this query. A failed exec() gives an
    // invalid QVariant, which the next test treats as a failed insert.
    const QVariant id = query->exec() ? query->lastInsertId() : QVariant();
    if (!id.isValid()) {
        qCDebug(corvaloPosSql).noquote() << query->lastQuery();
        logRecordSqlError(query->lastError());
        return QString();
    }
    const QString saleId = QString::number(id.toLongLong());
    remember(saleId);
    return saleId;
}

// An empty paid text does not parse and is refused, while an empty adjustment counts as 0.
SaleRecord::Amounts SaleRecord::checkAmounts(const QLocale& locale, const QString& paid, const QString& adjustment,
                                             const Limits& limits)
{
    bool paidOk = false;
    const double paidValue = locale.toDouble(paid, &paidOk);
    bool adjustmentOk = true;
    const double adjustmentValue = adjustment.isEmpty() ? 0.0 : locale.toDouble(adjustment, &adjustmentOk);
    return checkAmounts(locale, paidValue, paidOk, adjustmentValue, adjustmentOk, limits);
}

// The first failing check decides the message: paid text, adjustment text, adjustment cap, then
// sign of the paid amount. After a refused paid text the returned adjustment is still 0, whatever
// was passed in, so the amounts are meant for use only when result is 0.
SaleRecord::Amounts SaleRecord::checkAmounts(const QLocale& locale, double paid, bool paidOk, double adjustment,
                                             bool adjustmentOk, const Limits& limits)
{
    Amounts amounts;
    amounts.paid = paidOk ? paid : 0.0;
    if (!paidOk) {
        amounts.result = 1;
        // With a decimal point of "." the text becomes "50.75". arg() would not do here: it takes
        // up to two digits after the percent sign and would read %17.
        amounts.message = QCoreApplication::translate("CPOS", "Paid amount is not valid. Example 50%175")
                              .replace(QStringLiteral("%1"), locale.decimalPoint());
        return amounts;
    }
    amounts.adjustment = adjustmentOk ? adjustment : 0.0;
    if (!adjustmentOk) {
        amounts.result = 1;
        amounts.adjustmentBox = true;
        amounts.message = QCoreApplication::translate("CPOS", "Adjustment is not valid. Example 50%175")
                              .replace(QStringLiteral("%1"), locale.decimalPoint());
        return amounts;
    }
    if (!PaymentRules::adjustmentAllowed(amounts.adjustment, limits.storedAdjustment, limits.grandTotal,
                                         limits.maxDiscount, limits.adjustmentEnabled, limits.unlimitedDiscount,
                                         limits.decimals)) {
        amounts.result = 1;
        amounts.adjustmentBox = true;
        amounts.message = PaymentRules::adjustmentMessage(locale, limits.maxDiscount);
        return amounts;
    }
    if (!PaymentRules::paidSignAllowed(amounts.paid, limits.storedPaid, limits.grandTotal, limits.decimals)) {
        amounts.result = 1;
        amounts.message = PaymentRules::paidSignMessage(locale, amounts.paid, limits.grandTotal, limits.decimals);
    }
    return amounts;
}

double SaleRecord::storedAdjustment(const QString& id)
{
    return storedAmount(id, QStringLiteral("SELECT TOTAL_ADJUSTMENT FROM tbl_21 WHERE ID = :id"));
}

double SaleRecord::storedPaid(const QString& id)
{
    return storedAmount(id, QStringLiteral("SELECT PAID FROM tbl_21 WHERE ID = :id"));
}

int SaleRecord::storedStatus(const QString& id)
{
    return int(storedAmount(id, QStringLiteral("SELECT STATUS FROM tbl_21 WHERE ID = :id")));
}

// 0 is also the answer for an empty id, a NULL column and a failed query, so callers cannot tell
// these from a stored 0. For storedStatus() this means that only -1 proves the sale is open.
double SaleRecord::storedAmount(const QString& id, const QString& select)
{
    if (id.isEmpty()) {
        return 0.0;
    }
    QSqlQuery* query = CDBManager::instance()->salesQuery();
    query->prepare(select);
    query->bindValue(QStringLiteral(":id"), id.toLongLong());
    if (!query->exec()) {
        logRecordSqlError(query->lastError());
        return 0.0;
    }
    const double value = query->next() ? query->value(0).toDouble() : 0.0;
    query->finish();
    return value;
}

// Stock is settled only once the header is written; on false nothing has been settled. conflict()
// then tells another terminal's change from other failures, for which it is None.
bool SaleRecord::save(const QString& id, const Header& header, const std::function<bool()>& alongside)
{
    if (!writeHeader(id, header, QDateTime::currentDateTime(), alongside)) {
        return false;
    }
    // The saved sale's stock records are settled in one go.
    pendingStock->settle(id.toLongLong());
    // A copy of the database files taken from now on holds the sale.
    CDBManager::instance()->checkpoint();
    return true;
}

// The lambda captures by reference, which is fine because checkedWrite() runs it before returning.
// PendingStock hears of the sale only afterwards, so a refused or rolled back write leaves the
// started sale as it was.
bool SaleRecord::writeHeader(const QString& id, const Header& header, const QDateTime& lastModified,
                             const std::function<bool()>& alongside)
{
    const bool written = checkedWrite(id, alongside, [&]() {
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
        return execUpdate(query, id);
    });
    // A stored or held sale is no longer this terminal's sale in progress,
    // unless it is being handed over to the next screen.
    if (written && !handingOver) {
        pendingStock->endStartedSale(id.toLongLong());
    } else if (written) {
        pendingStock->handOverStartedSale(id.toLongLong());
    }
    return written;
}

// Only an affected count of exactly 0 leads to the extra lookup; a driver that cannot tell reports
// -1, which passes as saved.
bool SaleRecord::execUpdate(QSqlQuery* query, const QString& id)
{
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
    query->finish();
    return saved;
}

// Order matters: open the transaction, compare the row, write, run `alongside`, read the row back,
// commit, and only then replace the remembered text. lastConflict is reset first, so it describes
// this write alone. A sale that is not the remembered one is written without comparison, and
// without a transaction unless `alongside` needs one to be undone together with the write.
bool SaleRecord::checkedWrite(const QString& id, const std::function<bool()>& alongside,
                              const std::function<bool()>& write)
{
    lastConflict = Conflict::None;
    QSqlDatabase* sales = CDBManager::instance()->salesDatabase();
    // The row is compared with what this screen read or wrote last, and
    // written in the same transaction: a change by another terminal, also
    // within the same second, is not overwritten.
    const bool check = !rememberedId.isEmpty() && rememberedId == id;
    const bool inTransaction = check || alongside;
    if (inTransaction && !sales->transaction()) {
        logRecordSqlError(sales->lastError());
        return false;
    }
    if (check) {
        QString row;
        bool found = false;
        // Other databases lock the row until the transaction ends, so no terminal can change it
        // between the comparison and the write. SQLite has no FOR UPDATE and would reject the
        // statement.
        if (!readRow(id, sales->driverName() != QLatin1String("QSQLITE"), &row, &found)) {
            sales->rollback();
            return false;
        }
        // The remembered text is left alone on a conflict, so trying again is refused too, until
        // remember() takes in the current row.
        if (!found || row != rememberedRow) {
            sales->rollback();
            lastConflict = found ? Conflict::Changed : Conflict::Deleted;
            qCDebug(corvaloPos) << "Sale" << id << (found ? "changed" : "deleted") << "on another terminal";
            return false;
        }
    }
    // `alongside` runs only after the write succeeded, and its false undoes the write through the
    // rollback below.
    bool saved = write() && (!alongside || alongside());
    QString row;
    bool found = false;
    if (inTransaction) {
        if (saved) {
            // Read before the commit, so that the text is what this write stored. Read afterwards,
            // it could already hold another terminal's change, which the next save would then
            // overwrite unnoticed.
            saved = readRow(id, false, &row, &found) && found;
        }
        if (saved && !sales->commit()) {
            logRecordSqlError(sales->lastError());
            saved = false;
        }
        // Nothing of a failed write stays: the row is still the one remembered.
        if (!saved) {
            sales->rollback();
        }
    } else if (saved && !readRow(id, false, &row, &found)) {
        // Without a transaction the write already stands, so a failed read back does not turn it
        // into a failure; the sale is just not remembered.
        found = false;
    }
    if (saved && found) {
        rememberedId = id;
        rememberedRow = row;
    }
    return saved;
}

// Only looks: no lock is taken, and neither the remembered row nor conflict() changes. The answer
// can be outdated by the time of a save, which is why checkedWrite() compares again.
SaleRecord::Conflict SaleRecord::compare(const QString& id, bool* readOk)
{
    if (readOk) {
        *readOk = true;
    }
    if (id.isEmpty() || rememberedId != id) {
        return Conflict::None;
    }
    QString row;
    bool found = false;
    if (!readRow(id, false, &row, &found)) {
        if (readOk) {
            *readOk = false;
        }
        return Conflict::None;
    }
    if (!found) {
        return Conflict::Deleted;
    }
    return row == rememberedRow ? Conflict::None : Conflict::Changed;
}

// The record needs all columns of tbl_21 in table order, since the comparison is on the joined
// text. A record with fewer or reordered columns would make the next write look like a conflict.
void SaleRecord::remember(const QString& id, const QSqlRecord& row)
{
    rememberedId = id;
    rememberedRow = rowText(row);
}

// When the row is missing or unreadable the old memory is cleared, rather than left pointing at
// the previous sale.
void SaleRecord::remember(const QString& id)
{
    QString row;
    bool found = false;
    if (!id.isEmpty() && readRow(id, false, &row, &found) && found) {
        rememberedId = id;
        rememberedRow = row;
    } else {
        rememberedId.clear();
        rememberedRow.clear();
    }
}

// False means a database error, and `found` and `row` are then untouched; a missing row returns
// true with `found` false. Its own QSqlQuery keeps this read apart from the query a caller may
// still be using.
bool SaleRecord::readRow(const QString& id, bool lock, QString* row, bool* found)
{
    QSqlQuery query(*CDBManager::instance()->salesDatabase());
    query.prepare(lock ? QStringLiteral("SELECT * FROM tbl_21 WHERE ID = :id FOR UPDATE")
                       : QStringLiteral("SELECT * FROM tbl_21 WHERE ID = :id"));
    query.bindValue(QStringLiteral(":id"), id.toLongLong());
    if (!query.exec()) {
        logRecordSqlError(query.lastError());
        return false;
    }
    *found = query.next();
    row->clear();
    if (*found) {
        *row = rowText(query.record());
    }
    return true;
}

// NULL gets its own mark, so a change from NULL to an empty text is noticed. The control character
// between values keeps "ab", "c" distinct from "a", "bc", which would be equal if simply joined.
QString SaleRecord::rowText(const QSqlRecord& record)
{
    QStringList values;
    for (int column = 0; column < record.count(); ++column) {
        const QVariant value = record.value(column);
        values << (value.isNull() ? QStringLiteral("\\N") : value.toString());
    }
    return values.join(QChar(0x1f));
}

// No `alongside` is passed, so a transaction is opened only if this sale is the remembered one.
// PendingStock is not involved.
bool SaleRecord::updateTimestamp(const QString& id, const QDateTime& stamp)
{
    if (id.isEmpty()) {
        return false;
    }
    return checkedWrite(id, {}, [&]() {
        QSqlQuery* query = CDBManager::instance()->salesQuery();
        query->prepare(QStringLiteral(
            "UPDATE tbl_21 SET TIME_STAMP = :time_stamp, LAST_MODIFIED = :last_modified WHERE ID = :id"));
        query->bindValue(QStringLiteral(":time_stamp"), stamp.toString(STAMP_FORMAT));
        query->bindValue(QStringLiteral(":last_modified"), QDateTime::currentDateTime().toString(STAMP_FORMAT));
        query->bindValue(QStringLiteral(":id"), id.toLongLong());
        return execUpdate(query, id);
    });
}

void SaleRecord::leave(const QString& id)
{
    if (id.isEmpty()) {
        return;
    }
    pendingStock->settle(id.toLongLong());
    // A sale still OPEN with a line or an approved charge stays this
    // terminal's started sale, so that it is offered again.
    QSqlQuery query(*CDBManager::instance()->salesDatabase());
    query.prepare(QStringLiteral(
        "SELECT STATUS, EXISTS (SELECT 1 FROM tbl_22 WHERE TRANSACTION_ID = :line_sale_id), "
        "EXISTS (SELECT 1 FROM tbl_card_charge WHERE TRANSACTION_ID = :charge_sale_id AND STATUS = :approved) "
        "FROM tbl_21 WHERE ID = :id"));
    query.bindValue(QStringLiteral(":line_sale_id"), id.toLongLong());
    query.bindValue(QStringLiteral(":charge_sale_id"), id.toLongLong());
    query.bindValue(QStringLiteral(":approved"), int(CardCharges::Outcome::Approved));
    query.bindValue(QStringLiteral(":id"), id.toLongLong());
    if (!query.exec()) {
        logRecordSqlError(query.lastError());
        return;
    }
    // With status -1 and one line, or no line but an approved charge, the sale is kept. Status -1
    // with neither, another status or a missing row ends it. A failed query returned above and so
    // leaves the started sale in place.
    const bool keep = query.next() && query.value(0).toInt() == -1 && (query.value(1).toBool() || query.value(2).toBool());
    query.finish();
    if (!keep) {
        pendingStock->endStartedSale(id.toLongLong());
    }
}

// A lookup that fails also answers false, so execUpdate() then reports the update as failed.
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
