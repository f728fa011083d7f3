#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class QLabel;
class QTableView;
class RecordingMainWindow;
class ReportViewer;

// Data of the report viewer's tests, written through the program's database
// manager on new SQLite files or new MariaDB schemas:
//  - vendor "Acme Supplies" (2); product "P-LOW" with stock rows of 5 and 100
//    units, "P-OUT" with 0 and 3 units, "P-TWO" with 2 units (category
//    "General"), "P-DRINK" with 40 units (category "Drinks");
//  - 2024-03-05 (the summary example): sale 1 at 11:00 of Soap 60 and Tea 40
//    (purchase 30 + 20) with a returned Soap of -20 (purchase -10), total 80,
//    paid 60, adjustment 5;
//  - 2024-03-06: sale 3 of 30 paid with 50, sale 4 of 30 paid with 10; sale 5
//    at 23:59:59 (a line of 7, nothing paid), sale 6 at 2024-03-07 00:00:00
//    (a line of 11);
//  - 2024-03-07: adjustments of 2 at 09:00 and 3 at 11:00;
//  - expenses: 2024-03-05 Transport 10, Wages 50, Utility Bills 25.5;
//    2024-03-06 Transport 5; none on 2024-03-08;
//  - users "clerk" (Carla Clerk) and "O'Neil" (Owen O'Neil); logins of
//    2024-03-05: clerk 09:00:00-17:30:00 at S1/T1, O'Neil 08:00-10:00 and
//    11:00-12:30 at S1/T2 and a login still open at 13:00 there;
//  - purchase order 12.
namespace ReportFixture {

// With `fixedSchemas` the MariaDB schemas are named "<prefix>_inv" and
// "<prefix>_sales" and stay on the server for a reviewer.
bool setUp(bool onServer, const QString& prefix, RecordingMainWindow* mainWindow, bool fixedSchemas = false);
// SQLite: keeps both files in the artifacts (unless `keepFiles` is false).
// MariaDB: drops the schemas.
void tearDown(bool keepFiles = true);
// SQLite: closes the databases, copies the inventory file into the
// artifacts as `fileName` and opens them again.
bool keepInventory(const QString& fileName);
bool onServer();
QString inventoryFile();
QString salesFile();

// The generator's and the chooser's data, on top of setUp's:
//  - products "P-ZERO" (items per unit 0: 2 units and 7 sub-items), "P-ONE"
//    (1 per unit: 4 units), "P-DOZEN" (12 per unit: 1 unit and 30 sub-items),
//    the service item "P-SERVICE" (0 units) and `A<B & "C"` ("P-MARKUP", 6 units);
//  - stock rows of "P-EXPIRY" expiring 1999-06-01 ("EXP-1999"), 2024-02-13
//    ("EXP-0213"), 2024-02-14 ("EXP-0214") and one without a date ("EXP-NONE");
//  - sales of one line each, with a returned line of a tenth, negative:
//    2024-02-07 23:59:59 (1), 2024-02-08 00:00:00 (10), 2024-03-02 00:00:00
//    (100), 2024-03-09 23:59:59 (1000, of `A<B & "C"`), 2024-03-10 00:00:00
//    (10000); and 2024-01-20 12:00:00 with 1234.567.
bool addGeneratorData();
// A sales database whose tbl_22 is gone (SQLite: a renamed copy of the file;
// MariaDB: the table renamed), active until restoreSales().
bool breakSales();
bool restoreSales();

bool inventoryExec(const QString& sql, const QVariantList& values = {});
bool salesExec(const QString& sql, const QVariantList& values = {});
QVariant inventoryValue(const QString& sql, const QVariantList& values = {});

// The low-stock product list (ID, PRODUCT CODE, PRODUCT, QUANTITY, Purchase
// Cost) of stock rows below `limit`, in the current dialect.
QString lowStockSql(int limit);
// The stock count and value list (STOCK CODE, PRODUCT, QUANTITY, PURCHASE
// COST, SALE VALUE, STOCK VALUE) that category filters append to.
QString stockValueSql();

// The shown rows of the results table (every row fetched), each a list of display texts.
QList<QStringList> rows(QTableView* view);
QStringList headers(QTableView* view);
QString labelText(ReportViewer* viewer, const QString& objectName);

}
