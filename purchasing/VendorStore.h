#pragma once

#include <QString>
#include <QVariant>

class QSqlQueryModel;

// The vendors table `tbl_4`: the list with its bound filter and the vendor's
// writes, every value bound. A vendor and its ledgers are written together.
namespace VendorStore {

struct Vendor
{
    QVariant id; // null: the database gives one
    QString name;
    QString address;
    QString email;
    QString contact;
};

// Loads the list into the model: every vendor, or those whose name, address,
// e-mail or contact contains `filter`.
void load(QSqlQueryModel* model, const QString& filter);

// Inserts the vendor; with `withLedger` its active ledger "<name> Ledger"
// goes in the same transaction.
bool add(const Vendor& vendor, bool withLedger);
// Missing: the vendor was removed elsewhere; nothing is written.
enum class Write { Done, Missing, Failed };
Write update(const Vendor& vendor);
// Deletes the entries and ledgers of the vendor, then its row, all or nothing.
Write remove(qlonglong vendorId);

// Rows of a table referring to the vendor: -1 when not counted.
qlonglong stockCount(qlonglong vendorId);
qlonglong orderCount(qlonglong vendorId);
// Vendors in the table; -1 when not counted.
qlonglong count();
// Whether a vendor with this ID exists.
enum class Lookup { None, Found, Failed };
Lookup exists(qlonglong id);
// The ID of the system vendor "NONE"; an invalid value when there is none.
QVariant systemVendorId();

}
