/*
 * Reads and writes the vendors in tbl_4 and the ledgers that belong to them. Work that touches
 * several tables, as in add and remove, runs as a lambda in LedgerStore::inTransaction, and
 * returning false from it gives the work up. The counting functions share vendorCount, whose -1
 * keeps a failed query apart from a true zero. A caller who cares about a vendor's stock or orders
 * has to ask stockCount and orderCount before remove, which looks at neither.
 */
#include "VendorStore.h"

#include "CDBManager.h"
#include "DatabaseSupport.h"
#include "LedgerStore.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QString>
#include <QVariant>

namespace {

qlonglong vendorCount(const QString& sql, const QVariantList& values)
{
    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    if (!DatabaseSupport::execBound(query, sql, values) || !query.next()) {
        return -1;
    }
    return query.value(0).toLongLong();
}

}

void VendorStore::load(QSqlQueryModel* model, const QString& filter)
{
    DatabaseSupport::loadContaining(model, QStringLiteral("SELECT ID, NAME, ADDRESS, EMAIL, CONTACT_NUMBER FROM tbl_4"),
                                    {QStringLiteral("NAME"), QStringLiteral("ADDRESS"), QStringLiteral("EMAIL"),
                                     QStringLiteral("CONTACT_NUMBER")},
                                    filter);
}

bool VendorStore::add(const Vendor& vendor, bool withLedger)
{
    return LedgerStore::inTransaction([&](QSqlQuery& query) {
        bool written;
        // A null ID leaves the column out so that the database numbers the row; a given one is
        // stored as it is.
        if (vendor.id.isNull()) {
            written = DatabaseSupport::execBound(query,
                                 QStringLiteral("INSERT INTO tbl_4 (NAME, ADDRESS, EMAIL, CONTACT_NUMBER) VALUES (?, ?, ?, ?)"),
                                 {vendor.name, vendor.address, vendor.email, vendor.contact});
        } else {
            written = DatabaseSupport::execBound(
                query, QStringLiteral("INSERT INTO tbl_4 (ID, NAME, ADDRESS, EMAIL, CONTACT_NUMBER) VALUES (?, ?, ?, ?, ?)"),
                {vendor.id, vendor.name, vendor.address, vendor.email, vendor.contact});
        }
        if (!written) {
            return false;
        }
        if (!withLedger) {
            return true;
        }
        // Read before the next statement, since the ledger insert runs on the same query and would
        // replace it. A ledger without a real vendor ID would belong to nobody, so the work fails
        // instead.
        const QVariant vendorId = query.lastInsertId();
        if (!vendorId.isValid() || vendorId.toLongLong() <= 0) {
            return false;
        }
        return DatabaseSupport::execBound(query,
                          QStringLiteral("INSERT INTO tbl_5 (VENDOR_ID, ACTIVE, NAME, LAST_MODIFIED, BALANCE) "
                                         "VALUES (?, ?, ?, ?, ?)"),
                          {vendorId.toLongLong(), 1, vendor.name + QStringLiteral(" Ledger"),
                           QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), 0.0});
    });
}

VendorStore::Write VendorStore::update(const Vendor& vendor)
{
    QSqlDatabase& db = *CDBManager::instance()->inventoryDatabase();
    QSqlQuery query(db);
    if (!DatabaseSupport::execBound(
            query, QStringLiteral("UPDATE tbl_4 SET NAME = ?, ADDRESS = ?, EMAIL = ?, CONTACT_NUMBER = ? WHERE ID = ?"),
            {vendor.name, vendor.address, vendor.email, vendor.contact, vendor.id})) {
        return Write::Failed;
    }
    // A missing row is no SQL error; this check tells a vendor removed meanwhile from one that was
    // updated.
    return DatabaseSupport::reachedRow(query, db, QStringLiteral("tbl_4"), QStringLiteral("ID = ?"), {vendor.id})
               ? Write::Done
               : Write::Missing;
}

VendorStore::Write VendorStore::remove(qlonglong vendorId)
{
    bool missing = false;
    const bool removed = LedgerStore::inTransaction([&](QSqlQuery& query) {
        missing = false;
        // Entries go first because they are found through the vendor's ledgers; once those are
        // gone from tbl_5, the subselect would find none.
        if (!DatabaseSupport::execBound(
                query, QStringLiteral("DELETE FROM tbl_6 WHERE LEDGER_ID IN (SELECT ID FROM tbl_5 WHERE VENDOR_ID = ?)"),
                {vendorId})
            || !DatabaseSupport::execBound(query, QStringLiteral("DELETE FROM tbl_5 WHERE VENDOR_ID = ?"), {vendorId})
            || !DatabaseSupport::execBound(query, QStringLiteral("DELETE FROM tbl_4 WHERE ID = ?"), {vendorId})) {
            return false;
        }
        // Refers to the last statement, the one on tbl_4. Returning false for a missing vendor
        // also takes back the ledger deletions.
        missing = query.numRowsAffected() < 1;
        return !missing;
    });
    // The transaction reports only true or false, so `missing` lives outside the lambda to tell an
    // absent vendor from a failed statement or transaction.
    return removed ? Write::Done : missing ? Write::Missing : Write::Failed;
}

qlonglong VendorStore::stockCount(qlonglong vendorId)
{
    return vendorCount(QStringLiteral("SELECT COUNT(*) FROM tbl_10 WHERE VENDOR_ID = ?"), {vendorId});
}

qlonglong VendorStore::orderCount(qlonglong vendorId)
{
    return vendorCount(QStringLiteral("SELECT COUNT(*) FROM tbl_14 WHERE VENDOR_ID = ?"), {vendorId});
}

qlonglong VendorStore::count()
{
    return vendorCount(QStringLiteral("SELECT COUNT(*) FROM tbl_4"), {});
}

VendorStore::Lookup VendorStore::exists(qlonglong id)
{
    const qlonglong found = vendorCount(QStringLiteral("SELECT COUNT(*) FROM tbl_4 WHERE ID = ?"), {id});
    // A failed count must not pass for an unknown ID, or the import would add the vendor a second
    // time.
    if (found < 0) {
        return Lookup::Failed;
    }
    return found > 0 ? Lookup::Found : Lookup::None;
}

QVariant VendorStore::systemVendorId()
{
    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    // Failure and absence look the same to the caller: both give an invalid value.
    if (!DatabaseSupport::execBound(query, QStringLiteral("SELECT ID FROM tbl_4 WHERE NAME = ?"), {QStringLiteral("NONE")})
        || !query.next()) {
        return QVariant();
    }
    return query.value(0);
}
