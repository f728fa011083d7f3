#pragma once

#include <QString>
#include <QStringList>

// Commands of the main windows whose screens or dialogs come later. Both main
// windows and the home dashboard read this one table: a listed command stays
// disabled and its hook does nothing.
namespace LaterCommands {

// Names of the commands: "Home", "Point of sale", "Products", "Add product",
// "Inventory", "Add stock row", "Import inventory", "Export inventory",
// "Categories", "Users", "Roles", "Switch Mode", "Customers", "Vendors",
// "Purchases", "New purchase order", "Sales", "Reports", "Settings",
// "Barcode generator", "Support", "User Manual", "Tutorials".
bool isLater(const QString& command);
// The command a widget of the main window (action or navigator button) runs;
// empty for widgets outside the table.
QString commandOf(const QString& objectName);
// Object names of the main window's widgets of a command.
QStringList widgetsOf(const QString& command);
// Every command of the table, in its order.
QStringList allCommands();

}
