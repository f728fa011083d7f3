#pragma once

#include <QList>
#include <QObject>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class QWidget;
class RecordingMainWindow;

// Databases and rows for the purchase-order tests, made by the program's
// database manager. Products by code:
//   "P15"  Fifteen, rate 15      stock row "X1"
//   "P10"  Ten, rate 10
//   "KG"   Flour, rate 15, unit "Kg" printed after the quantity
// Vendors: 1 "NONE", 7 and 8 both "Acme Supplies".
namespace PurchaseFixture {

// Empties the test's artifacts folder (a run starts from nothing).
void clearArtifacts();

// Whether this run is the MariaDB variant (CTest's "_mysql" run).
bool mysqlRun();

// A clean context (administrator, English numbers, tips off) and new
// databases with the fixture rows: SQLite files in <root>/data/<name>, or
// schemas on the test server.
bool setUp(RecordingMainWindow* mainWindow, const QString& name);

struct Order
{
    qlonglong vendorId = 1;
    int status = 0;
    QString sentDate = QStringLiteral("2024-03-01");
    QString deliveryDate = QStringLiteral("2024-03-10");
    double subTotal = 0.0;
    double salesTax = 0.0;
    double total = 0.0;
    int disableTax = 0;
    QString lastModified = QStringLiteral("2024-03-01 09:00:00");
    int paymentStatus = 0;
    QVariant paidAmount = 0.0; // null: no amount stored
};
qlonglong addOrder(const Order& order);
// A line of an order for the product with this code; returns its ID.
qlonglong addLine(qlonglong orderId, const QString& productCode, qlonglong quantity, double unitPrice,
                  double lineTotal, const QString& stockId = QStringLiteral("-1"));

// The order as a row of the orders list: ID, vendor name, status, the two
// dates in the display format, LAST_MODIFIED, totals, notes, tax choice,
// shipping, payment status and paid amount.
QSqlRecord orderRecord(qlonglong id);

// Makes updates of `table` fail with a trigger, or work again.
bool failUpdates(const QString& table, bool fail);
// The same for inserts.
bool failInserts(const QString& table, bool fail);

// Rows of a query on the program's inventory connection, columns joined by "|".
QStringList rows(const QString& sql, const QVariantList& values = {});
QVariant value(const QString& sql, const QVariantList& values = {});

// Keeps a copy of the settings file; then closes the databases and keeps the
// inventory file (SQLite) under this name.
void keepInventory(const QString& fileName = QStringLiteral("inventory.corvalodb"));
// Writes rows as a tab-separated file among the artifacts.
void keepRows(const QString& fileName, const QString& sql);

// Shows a dialog at a size that fits the whole form (the offscreen screen is
// smaller than a maximised order dialog needs) and waits until it is exposed.
bool showWhole(QWidget* dialog, int width = 1100, int height = 880);

template <typename T>
T* poChild(QObject* parent, const char* name)
{
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    if (!found) {
        qFatal("no child %s", name);
    }
    return found;
}

}
