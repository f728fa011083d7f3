#pragma once

#include <QString>

class QObject;
class QTime;

class MainWindow;

// The bodies of the main windows' commands, written once for both windows:
// the same gates, openers and rebuild rules. A window's slots and hooks only
// call these.
class WindowCommands
{
public:
    // The frame steps of both constructors: touch scrolling on the
    // navigator, the window as the database manager's listener, the dock's
    // width and corners.
    static void setUpFrame(MainWindow& window);
    // The first start's settings step: "FIRST_TIME_START" written 0 under the busy
    // window, then the settings dialog. Returns false when it started the program again.
    static bool runFirstStartSettings(MainWindow& window);
    // The last constructor steps: settings page 0, the layout pass and the
    // version check on timers, the backup timer while automatic backups are
    // on, and the shift button from "shift_started".
    static void startTimers(MainWindow& window);
    // The layout pass: Hide Toolbars at the right end of the View toolbar,
    // the stored toolbar state, then once per process the mode tip stored
    // under tipKey.
    static void updateLayout(MainWindow& window, const QString& tipKey, const QString& tipText);
    // Databases: the dialog of the operating mode; a changed inventory
    // database ends the session (resetSession), else the screen is rebuilt.
    static void openDatabases(MainWindow& window);
    // The shift command and the button's text and icon for a running shift.
    static void toggleShift(MainWindow& window);
    static void updateShiftButton(MainWindow& window, bool started);
    // Home: a new dashboard as the central screen, no gate; the busy window
    // when asked for or when the window shows it for every build.
    static void showHome(MainWindow& window, bool withProgress = false);
    // The sales-screen launch: full screen in the host or as the central
    // screen (behind the busy window where the window shows it).
    static void launchPos(MainWindow& window);
    // The settings runner on the page of setSettingsPage, then the stored
    // theme again and the current screen rebuilt.
    static void openSettings(MainWindow& window);
    static void openProductManagement(MainWindow& window);
    static void openInventoryManagement(MainWindow& window);
    // The sales list as the central screen (module 3).
    static void openSalesManagement(MainWindow& window);
    // The report chooser as the central screen (module 8), without the busy window.
    static void openReportsManagement(MainWindow& window);
    static void openAddNewProduct(MainWindow& window);
    static void openAddNewBatch(MainWindow& window);
    // A new purchase order, module 4.
    static void openAddNewPurchaseOrder(MainWindow& window);
    static void openManageCategories(MainWindow& window);
    // Users: gate of module 11, the busy window in network mode, then rebuild.
    static void openManageUsers(MainWindow& window);
    // Roles: the roles dialog's own gated opener, then rebuild.
    static void openManageRoles(MainWindow& window);
    // The expenses page as the central screen and the expense dialog
    // (then the current screen rebuilt), both behind module 5.
    static void openExpenseManagement(MainWindow& window);
    static void openAddExpense(MainWindow& window);
    static void importInventory(MainWindow& window);
    static void exportInventory(MainWindow& window);
    // Normal or scanner export: gate, the tip, then the CSV of every stock
    // row's product name and code into a chosen folder.
    static void exportInventoryCsv(MainWindow& window, bool forScanner);
    static void openBarcodeGenerator(MainWindow& window);
    // The quick-pay buttons of the sales screen.
    static void openQuickPaySettings(MainWindow& window);
    // Customers (module 9), then the current screen rebuilt.
    static void openManageCustomers(MainWindow& window);
    // The purchase-orders page as the central screen (module 4), behind the busy window where the window shows one.
    static void openPurchaseManagement(MainWindow& window);
    // Vendors (module 10), then the current screen rebuilt.
    static void openManageVendors(MainWindow& window);
    // The ledger pages as the central screen: customers behind module 9,
    // vendors behind module 4.
    static void openCustomerLedgers(MainWindow& window);
    static void openVendorLedgers(MainWindow& window);
    // The ledger chooser (no gate); returns its choice: 1 customers, 2 vendors.
    static int chooseLedger(MainWindow& window);
    // Backup, with the dialog of the operating mode.
    static void openBackup(MainWindow& window);
    // The shift dialog; returns whether a shift runs afterwards, or -1 when refused.
    static int runShift(MainWindow& window);
    static void about(MainWindow& window);
    // Dark, light or no theme: the View menu's actions and the style sheets.
    static void applyTheme(MainWindow& window, const QString& name);
    static void switchMode(MainWindow& window);
    // The check of the backup timer: stops the timer while automatic backups
    // are off; when a backup is due, stops it, starts the backup thread of
    // the operating mode (deleting itself) and records the day. The thread's
    // end shows a failure and restarts the timer.
    static void runScheduledBackup(MainWindow& window);
    // View menu: the toolbars (Show leaves the purchase and expense bars
    // hidden) with "tool_bars_hidden", and the navigator dock.
    static void hideToolbars(MainWindow& window);
    static void showToolbars(MainWindow& window);
    static void setNavigatorVisible(MainWindow& window, bool visible);
    // The dock's own visibility keeps the two navigator actions right.
    static void navigatorVisibilityChanged(MainWindow& window, bool visible);
    // Enables or disables a widget of a command (action or button).
    static void setCommandEnabled(QObject* command, bool enabled);
    // "backup_schedule_time", stored as HH:mm:ss (older values in the
    // application's time format); invalid when readable in neither, the
    // current time when missing.
    static QTime storedScheduleTime();
    // Help pages; one that cannot be opened is ignored.
    static void openSupport();
    static void openUserManual();
    static void openTutorials();
};
