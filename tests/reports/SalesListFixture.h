#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class QTableView;
class RecordingMainWindow;

// Sales for the sales-list tests, written through the program's database
// manager on new SQLite files or new MariaDB schemas:
//   1 receipt,  O'Brien,    2024-03-04 12:00:00, total 12.5, STATUS 2, due yesterday
//   2 invoice,  C:\temp\,   2024-03-05 00:00:00, STATUS 0, due yesterday, reference "REF-2"
//   3 invoice,  Nadia Brook 2024-03-05 10:00:00, STATUS 1, due yesterday, reference "50%_off",
//               notes "note three", ship to the customer; lines: 1500 x Soap and a returned Soap
//   4 receipt,  O'Brien,    2024-03-05 23:59:59, STATUS 2, due today
//   5 invoice (INVOICE_MODE 2), Lena Hart, 2024-03-06 00:00:00, STATUS 5
//   6 receipt, open (STATUS -1), no customer, no due date
//   7 invoice,  Nadia Brook 2024-03-07 11:00:00, STATUS 0, due today
//   8 receipt,  C:temp,     2024-03-07 12:00:00, STATUS 2, reference "50XXoff"
// Sales 3, 4, 5 and 7 have lines and pending payments; the inventory has
// the stock rows "SOAP" and "TEA".
namespace SalesListFixture {

// The fixture on SQLite (onServer false) or on MariaDB, with an
// administrator, English numbers and tips off; `mainWindow` is the
// context's main window.
bool setUp(bool onServer, const QString& prefix, RecordingMainWindow* mainWindow);
// The fixture's sales, lines and pending payments on the open sales database.
bool addSales();
// SQLite: keeps both files in the artifacts. MariaDB: drops the schemas.
void tearDown();
bool onServer();
// The fixture's sale IDs.
QList<qlonglong> allSales();

// A statement on the program's sales or inventory connection.
bool salesExec(const QString& sql, const QVariantList& values = {});
bool inventoryExec(const QString& sql);
// The first value of a query on the sales connection.
QVariant salesValue(const QString& sql, const QVariantList& values = {});
// SQLite: the sales file. Closing reopens nothing; reopen() does.
QString salesFile();
QString inventoryFile();
void closeDatabases();
bool reopen();

// The shown rows' model column `column` (fetching every row), in view order.
QStringList column(QTableView* view, int column);
// The IDs of the sales table, sorted.
QList<qlonglong> ids(QTableView* salesView);
// The view row showing the sale `id`; -1 when none does.
int rowOf(QTableView* salesView, qlonglong id);
// Clicks the row at its place on the viewport.
void clickRow(QTableView* view, int row);
// Selects the rows of these sales (whole rows, as a user's Ctrl+click).
void selectSales(QTableView* salesView, const QList<qlonglong>& saleIds);

}
