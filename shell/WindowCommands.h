#pragma once

#include <QString>

class MainWindow;

// The bodies of the main windows' commands, written once for both windows:
// the same gates, openers and rebuild rules. A window's slots and hooks only
// call these. A command still in LaterCommands does nothing.
class WindowCommands
{
public:
    // Home: a new dashboard as the central screen, no gate, no progress window.
    static void showHome(MainWindow& window);
    // The sales-screen launch: full screen in the host or as the central screen.
    static void launchPos(MainWindow& window);
    // The settings runner on the page of setSettingsPage, then the stored
    // theme again and the current screen rebuilt.
    static void openSettings(MainWindow& window);
    static void openProductManagement(MainWindow& window);
    static void openInventoryManagement(MainWindow& window);
    // The sales list as the central screen (module 3).
    static void openSalesManagement(MainWindow& window);
    static void openAddNewProduct(MainWindow& window);
    static void openAddNewBatch(MainWindow& window);
    static void openManageCategories(MainWindow& window);
    static void importInventory(MainWindow& window);
    static void exportInventory(MainWindow& window);
    static void openBarcodeGenerator(MainWindow& window);
    // Backup, with the dialog of the operating mode.
    static void openBackup(MainWindow& window);
    // The shift dialog; returns whether a shift runs afterwards, or -1 when refused.
    static int runShift(MainWindow& window);
    static void about(MainWindow& window);
    // Dark, light or no theme: the View menu's actions and the style sheets.
    static void applyTheme(MainWindow& window, const QString& name);
    static void switchMode(MainWindow& window);
    // Help pages; one that cannot be opened is ignored.
    static void openSupport();
    static void openUserManual();
    static void openTutorials();
};
