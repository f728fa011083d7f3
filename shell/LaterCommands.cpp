/*
 * Answers questions about the main window's commands from one constant table that ties each
 * command name to its widgets. Callers go from a widget to its command with commandOf(), from a
 * command to its widgets with widgetsOf(), and ask isLater() whether it is still held back. Names
 * are compared exactly, including case.
 */
#include "LaterCommands.h"

#include "DialogRegistry.h"

#include <QLatin1String>
#include <QLatin1Char>

namespace {

struct Command
{
    // The key of the table; find() returns the first row that has it, so names must be unique.
    const char* name;
    const char* widgets; // object names separated by blanks
    bool later;
};

// Widget names must match the object names in the form letter for letter, as in
// "actionLanuch_POS". A new widget for a command is added to the same string after a blank.
const Command commands[] = {
    {"Home", "actionHome pushHomeScreen", false},
    {"Point of sale", "actionLanuch_POS pushPointOfSale", false},
    {"Support", "action_Support", false},
    {"User Manual", "actionUser_Manual", false},
    {"Tutorials", "actionTutorials", false},
    {"Products", "actionManageProducts pushProductManagement", false},
    {"Add product", "actionAdd_New_Product", false},
    {"Inventory", "actionManage_Inventory pushInventoryManagement", false},
    {"Add stock row", "actionAdd_New_Batch", false},
    {"Import inventory", "actionImport_Inventory", false},
    {"Export inventory", "actionExport_Inventory", false},
    {"Categories", "actionManage_Categories", false},
    {"Users", "actionManage_Users", false},
    {"Roles", "actionManage_Roles", false},
    {"Switch Mode", "actionSwitch_Mode", false},
    {"Customers", "actionManager_Customers", false},
    {"Vendors", "actionManage_Vendors", false},
    {"Purchases", "actionManage_Purchase pushPurchaseManagement", false},
    {"New purchase order", "actionAdd_New_Purchase_Order", false},
    {"Sales", "actionManage_Sales pushSalesManagement", false},
    {"Reports", "actionReports_Management pushReportManagement", false},
    {"Settings", "actionSettings", true},
    {"Barcode generator", "actionBarcode_Generator", false},
};

const Command* find(const QString& name)
{
    for (const Command& command : commands) {
        if (name == QLatin1String(command.name)) {
            return &command;
        }
    }
    return nullptr;
}

}

// An unknown name counts as not later. The Settings row's own flag is never consulted, because the
// registry decides first.
bool LaterCommands::isLater(const QString& command)
{
    // Settings follows its runner: available exactly while one is registered.
    if (command == QLatin1String("Settings")) {
        return !DialogRegistry::instance().isRegistered(QStringLiteral("settings"));
    }
    const Command* found = find(command);
    return found && found->later;
}

QString LaterCommands::commandOf(const QString& objectName)
{
    for (const Command& command : commands) {
        // Splitting first makes this a match on whole names: "actionHome" finds "Home", while
        // "action" finds nothing.
        if (QString::fromLatin1(command.widgets).split(QLatin1Char(' ')).contains(objectName)) {
            return QString::fromLatin1(command.name);
        }
    }
    return QString();
}

QStringList LaterCommands::widgetsOf(const QString& command)
{
    const Command* found = find(command);
    // For "Home" this gives two names, actionHome and pushHomeScreen; an unknown command gives an
    // empty list.
    return found ? QString::fromLatin1(found->widgets).split(QLatin1Char(' ')) : QStringList();
}

QStringList LaterCommands::allCommands()
{
    QStringList names;
    for (const Command& command : commands) {
        names << QString::fromLatin1(command.name);
    }
    return names;
}
