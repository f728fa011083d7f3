#pragma once

#include <QString>
#include <QStringList>

class QTableView;
class QWidget;

// The inventory and product screens' rows, added through the program's
// database manager on a new single-user inventory file:
//   "ab X1" name "Cabin", location "BOX-X"       "ab-only" name "Slab", location "SHELF"
//   "X-only" name "Pear", location "X-RACK"       "J50" name "50% Juice", price 999
//   "G500" name "500 g", price 1234.5            "OB" name "O'Brien", price 1500
//   "MILK" name "Milk", "SOY" name "Soy Milk"     "NOATTR" its product lacks its attribute row
//   "ZERO" 0+0, "SUB1" 0+1, "SRV" a service item with nothing in stock
namespace InventoryScreenFixture {

// Databases in a fresh folder, settings reset (tips off), the fixture's rows.
bool setUp();
// Adds a product with one stock row; returns the stock row's ID (-1 on failure).
qlonglong add(const QString& code, const QString& name, double price, qint64 quantity = 5, qint64 subItems = 0,
              bool service = false);
// Runs a statement on the program's inventory connection.
bool exec(const QString& sql);
// The view's column `column` (by model column), in the order shown.
QStringList column(QTableView* view, int column);
// Selects the rows whose model column `column` holds one of `values`.
void selectRows(QTableView* view, int column, const QStringList& values);
// Opens the view's context menu and chooses its one entry.
void chooseColumnsMenu(QTableView* view);

}
