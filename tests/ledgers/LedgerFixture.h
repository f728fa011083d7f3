#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <list>

class QSqlRecord;
class RecordingMainWindow;

// Set-up of the customer and ledger tests: fresh artifacts, databases made
// by the database manager (SQLite files or schemas on the test server), rows
// written with bound values, failing triggers and kept result tables.
namespace LedgerFixture {

// Clears the test's artifacts folder.
void freshArtifacts();
// A clean context (administrator, tips off) and new SQLite files in the
// artifacts' "data" folder; `window` becomes the main window.
bool startSqlite(RecordingMainWindow* window);
// The same on the MariaDB test server, under schemas of their own.
bool startMysql(RecordingMainWindow* window, const QString& prefix);
// Closes the databases and keeps inventory.corvalodb and sales.corvalodb.
void keepFiles();
bool network();

// Runs one statement on the inventory (or sales) database.
bool exec(const QString& sql, const QVariantList& values = {});
bool execSales(const QString& sql, const QVariantList& values = {});
QList<QVariantList> rows(const QString& sql, const QVariantList& values = {});
QVariant value(const QString& sql, const QVariantList& values = {});
// Result rows as text, columns joined by tabs.
QStringList lines(const QString& sql, const QVariantList& values = {});
// Writes lines(sql) to <artifacts>/<fileName>.
void keepTable(const QString& fileName, const QString& sql);

bool addCustomer(qlonglong id, const QString& name, double discount = 0.0);
bool addVendor(qlonglong id, const QString& name);
// A ledger of a customer (customers true) or a vendor; returns its ID.
qlonglong addLedger(bool customers, qlonglong partyId, bool active, const QString& name, double balance = 0.0,
                    const QString& lastModified = QStringLiteral("2024-03-31 14:05:09"));
// The seven columns the customer ledger pages hand to the ledger dialog.
QSqlRecord customerLedgerRow(qlonglong ledgerId);
qlonglong addEntry(bool customers, qlonglong ledgerId, double debit, double credit,
                   const QString& details = QStringLiteral("entry"),
                   const QString& time = QStringLiteral("2024-03-01 10:00:00"));

// A trigger that makes `operation` ("INSERT", "UPDATE" or "DELETE") on the
// table fail for rows meeting `condition` (on NEW or OLD; empty: every row).
bool failWhen(const QString& table, const QString& operation, const QString& condition);
bool dropFailure(const QString& table, const QString& operation);

// Logs in a user with these modules (role name "CASHIER"), or the administrator.
void loginWithModules(const std::list<int>& modules);
void loginAdministrator();

}
