/*
 * Declares the single-user window as one set of commands with two ways in. Other code uses the
 * public overrides through a MainWindow pointer, while the form's actions and buttons reach the
 * private slots that Qt connects by name. The overrides call those slots or the same helper
 * functions, so both ways give the same behaviour. Login and logout share loginLogDatabase, and
 * the public ui pointer lets helpers that receive the window work on its form.
 */
#pragma once

#include "MainWindow.h"
#include "WindowSession.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>

namespace Ui {
class MainWindowExpress;
}

// The main window of the single-user mode. Its constructor builds the window,
// runs the logged-out state with the first-run steps and the login, and starts
// the layout pass, the version check and the automatic backups.
class MainWindowExpress : public MainWindow
{
    Q_OBJECT

public:
    // The parent is accepted but not used; the window is created without one.
    explicit MainWindowExpress(QWidget* parent = nullptr);
    ~MainWindowExpress() override;

    void setInventoryDbStatus(bool connected) override;
    void setSalesDbStatus(bool connected) override;
    void openDatabases() override;
    // Logs out and offers a new login, unless the POS screen cannot be removed.
    void resetSession() override;
    void openBackupDialog() override;
    void openAddNewProduct() override;
    void openAddNewBatch() override;
    void openAddNewPurchaseOrder() override;
    void openBarcodeGenerator() override;
    void openManageCategories() override;
    void openManageCustomers() override;
    void openManageVendors() override;
    void openPurchaseManagement() override;
    void openManageUsers() override;
    void openProductManagement() override;
    void openInventoryManagement() override;
    void showHomeScreen() override;
    void launchPos() override;
    void openSettings() override;
    void applyTheme(QString name) override;
    void toggleShift() override;

    // Not just a change of appearance: it can open modal dialogs and start a login, so it returns
    // only when those are finished. Close the running session before calling it.
    void showLoggedOutState();
    // Call it again whenever the business suffix may have changed, as the title is not updated by
    // itself.
    void updateTitleAndIcon();
    void updateShiftButton(bool started);
    void enableModules();
    void updateLoginLogoutButton();

    // Created in the constructor and deleted in the destructor. It is valid between the two, but
    // its widgets exist only after setupUi.
    Ui::MainWindowExpress* ui;

    // Slots in the order both main windows declare them.
public slots:
    // Called by a single-shot timer 500 ms after the login attempt has returned.
    void UpdateLayout();
    void onRestartPOS() override;
    void onPOSClosed() override;
private slots:
    // Private access does not keep Qt from calling these slots: the connection is made through the
    // meta-object by name, so a misspelt name compiles but is never connected.
    void on_pushProductManagement_clicked();
    void on_pushInventoryManagement_clicked();
    void on_actionAdd_New_Batch_triggered();
    void on_actionManageProducts_triggered();
    void on_pushPointOfSale_clicked();
    void on_pushReportManagement_clicked();
    void on_actionManage_Users_triggered();
    void on_actionLogin_triggered();
    void on_actionExit_triggered();
    void on_actionAdd_New_Product_triggered();
    void on_actionManage_Inventory_triggered();
    void on_actionSettings_triggered();
    void on_actionManage_Vendors_triggered();
    void on_actionManage_Categories_triggered();
    void on_actionAbout_Corvalo_Express_triggered();
    void on_actionLogout_triggered();
    void on_actionLanuch_POS_triggered();
    void on_pushSettings_clicked();
    void on_actionHome_triggered();
    void on_pushPurchaseManagement_clicked();
    void on_action_Backup_triggered();
    void on_actionDatabases_triggered();
    void on_actionAdd_New_Purchase_Order_triggered();
    void on_action_Dark_Theme_triggered();
    void on_action_Light_Theme_triggered();
    void on_actionManager_Customers_triggered();
    void on_actionBarcode_Generator_triggered();
public slots:
    void on_CheckVersion();
    void BackupDatabases();
    void OnBackupThreadFinished() override;
private slots:
    void on_action_Hide_Navigator_triggered();
    void on_action_Show_Navigator_triggered();
    void on_dockNavigator_visibilityChanged(bool visible);
    void on_actionManage_Purchase_triggered();
    void on_actionReports_Management_triggered();
    void on_actionManage_Sales_triggered();
    void on_pushSalesManagement_clicked();
    void on_actionExport_for_Scanner_triggered();
    void on_actionNormal_Export_triggered();
    void on_pushExpenseManagement_clicked();
    void on_actionManage_Expenses_triggered();
    void on_action_Add_Expense_triggered();
    void on_actionImport_Inventory_triggered();
    void on_actionManage_Roles_triggered();
    void on_actionExport_Inventory_triggered();
    void on_action_No_Theme_triggered();
    void on_action_Quick_Pay_Settings_triggered();
    void on_actionUser_Manual_triggered();
    void on_actionTutorials_triggered();
    void on_action_Support_triggered();
    void on_actionHide_Toolbars_triggered();
    void on_actionShow_Tool_bars_triggered();
    void on_pushLoginLogout_clicked();
    void on_pushHomeScreen_clicked();
    void on_actionSwitch_Mode_triggered();
    void on_actionCustomer_Ledgers_triggered();
    void on_actionVendors_Ledgers_triggered();
    void on_pushLedgers_clicked();
    void on_push_start_shift_clicked();
    void on_action_Start_Shift_triggered();

protected:
    // Works on loginLogDatabase, so it depends on a preceding login having gone through logIn.
    void recordLogoutTime() override;

private:
    // Has no return value; the caller has to ask StartUp::restartStarted() before it goes on.
    void runFirstStart();
    // A session that cannot be checked against the database: nobody is logged
    // in and only the database and settings commands remain.
    void enterRepairState();

    // The inventory file that holds the open login-log row.
    LoginLogTarget loginLogDatabase;
};
