/*
 * Runs the main window against a database server. It follows the same cycle as the express window:
 * the constructor prepares the form, showLoggedOutState shows the start-up dialogs and leads to
 * the login, and a logout comes back to it. What differs is the server: each login first passes
 * the stored credentials to CDBManager or asks for them, and a change of server ends the running
 * session. The remaining slots hand the window to WindowCommands or WindowSession, with menu
 * actions, buttons and virtual calls sharing the same commands.
 */
#include "MainWindowNetwork.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "ConfigSettings.h"
#include "Constants.h"
#include "MessageSettings.h"
#include "ServerSettingsDialog.h"
#include "WelcomeDialog.h"
#include "WindowCommands.h"
#include "WindowSession.h"
#include "ui_MainWindowNetwork.h"

#include <QDebug>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QSqlError>
#include <QSettings>
#include <QTimer>
#include <QVariant>

namespace {

// Returns the context's own settings object, not a copy, so values written by a dialog to that
// object are seen by the next read here. The caller must not delete it.
QSettings* networkSettings()
{
    return CAppContext::instance()->settings;
}

}

// Takes no parent, so the window is top-level and no other widget deletes it. It returns only
// after the dialogs opened by showLoggedOutState have closed.
MainWindowNetwork::MainWindowNetwork() : MainWindow(nullptr), ui(new Ui::MainWindowNetwork)
{
    CAppContext* context = CAppContext::instance();
    busyWindows = true;
    applyStoredTheme(QStringLiteral("dark"));
    // Creates the widgets and connects the on_ slots by name; the lines below depend on it, and
    // signals can reach this class from here on.
    ui->setupUi(this);
    buildCornerWidget(ui->menuBar, QStringLiteral("NETWORK MODE"),
                      tr("Application is operating in Network Mode. You can switch to Express Mode from User menu."));
    salesDbLight->setStyleSheet(lightStyle(4, 2, "red"));
    // Chosen from the stored databaseType: 1 offers the network mode, any other value the express
    // mode.
    ui->actionSwitch_Mode->setText(context->databaseType == 1 ? tr("Switch to Network Mode")
                                                              : tr("Switch to Express Mode"));
    uiReady = true;
    MessageSettings::instance()->loadSettings();
    // Set once, as showLoggedOutState in this window has no configuration dialog that could change
    // the business suffix.
    setWindowTitle(PRODUCT_NAME + ConfigSettings::instance()->businessSuffix() + QStringLiteral(" - Network Mode"));
    setWindowIcon(QIcon(QStringLiteral(":/resources/images/logos/corvalo_desk_300.png")));
    ui->action_Quick_Pay_Settings->setVisible(false);
    WindowCommands::setUpFrame(*this);

    // Blocks until the start-up dialogs and the first login attempt are over; the timers are
    // started after that.
    showLoggedOutState();

    WindowCommands::startTimers(*this);
}

MainWindowNetwork::~MainWindowNetwork()
{
    // The dock reports its visibility while the window's children are destroyed.
    disconnect(ui->dockNavigator, nullptr, this, nullptr);
    // Only the struct of pointers goes here. The widgets themselves are deleted by the base
    // destructor afterwards, so no slot may use ui from this point on.
    delete ui;
}

void MainWindowNetwork::setInventoryDbStatus(bool connected)
{
    showInventoryLight(connected);
}

void MainWindowNetwork::setSalesDbStatus(bool connected)
{
    showSalesLight(connected, 4, 2);
}

void MainWindowNetwork::applyTheme(QString name)
{
    WindowCommands::applyTheme(*this, name);
}

void MainWindowNetwork::updateShiftButton(bool started)
{
    WindowCommands::updateShiftButton(*this, started);
}

// Serves the first start and each logout alike, and ends in a new login. Unlike the express window
// it creates no sample databases, because the data lives on the server.
void MainWindowNetwork::showLoggedOutState()
{
    CAppContext* context = CAppContext::instance();
    // The logged-out state's button has no text colour of its own.
    WindowSession::showLoggedOutWidgets(*this, WindowSession::loginButtonStyle(false));

    showMaximized();
    applyStoredTheme(QStringLiteral("light"));

    // Independent of the first-start flag: with nothing stored both values default to 1, so the
    // welcome dialog and the first-start settings follow each other in the same pass.
    if (networkSettings()->value(QStringLiteral("SHOW_WELCOME"), 1).toInt() != 0) {
        WelcomeDialog welcome(this);
        welcome.exec();
    }
    if (networkSettings()->value(QStringLiteral("FIRST_TIME_START"), 1).toInt() != 0) {
        // Runs before the login, so settings made on a first start are in place when the login
        // reads them. A false result ends this pass without registering the window or logging in.
        if (!WindowCommands::runFirstStartSettings(*this)) {
            // A settings change started the program again: this one is ending.
            return;
        }
        // Applied a second time because the settings just shown may have changed the stored theme.
        applyStoredTheme(QStringLiteral("light"));
    }

    // Must precede the login, so that code running during it finds this window in the context.
    context->mainWindow = this;
    // Queued before the login here, so if the login runs an event loop for longer than 500 ms,
    // UpdateLayout is called while it is still in progress.
    QTimer::singleShot(500, this, &MainWindowNetwork::UpdateLayout);
    on_actionLogin_triggered();
}

// Leaves just the actions that can repair the connection: the database list and, in this mode, the
// server settings as well. The strings are object names from the form and must match it. With
// explain false a null text is passed, for a caller that has already told the user what is wrong.
void MainWindowNetwork::enterRepairState(bool explain)
{
    WindowSession::enterRepairState(
        *this,
        explain ? tr("The inventory database could not be opened or read, so nobody can log in. Use Databases... or "
                     "MySQL Server... in the Tools menu to choose a working inventory database or server.")
                : QString(),
        {"actionDatabases", "actionDatabase_Server"});
}

// Makes sure the manager has server credentials before it starts the login. They are read from the
// settings on each call, so a server changed since the last login is picked up.
void MainWindowNetwork::on_actionLogin_triggered()
{
    CDBManager* manager = CDBManager::instance();
    QSettings* settings = networkSettings();
    const QString server = settings->value(QStringLiteral("DB_SERVER")).toString();
    const QString port = settings->value(QStringLiteral("DB_PORT")).toString();
    const QString user = settings->value(QStringLiteral("DB_USER")).toString();
    // Host, port and user must all be present, while an empty password is accepted since an
    // account may have none. For example, a stored host and user without a port open the settings
    // dialog instead.
    if (!server.isEmpty() && !port.isEmpty() && !user.isEmpty()) {
        // A port that is not a number is passed on as 0, because the check above only tests that
        // the text is not empty.
        manager->setServerCredentials(user, settings->value(QStringLiteral("DB_PASSWORD")).toString(), port.toInt(),
                                      server);
    } else {
        // The result of the dialog is not evaluated: logIn follows even if the user cancels, and
        // its handlers deal with a database that is not available.
        ServerSettingsDialog dialog(this);
        dialog.setModal(true);
        dialog.exec();
    }
    // The first handler covers the case that no inventory database is open, the second passes on
    // to the repair state with its explanation. Both capture this window, so it must exist while
    // logIn runs.
    WindowSession::logIn(
        *this, loginLogDatabase,
        [this, manager] {
            // While the server cannot be reached nobody is steered to make a new database.
            QMessageBox::information(this, tr("Login/Logout"),
                                     manager->serverLost(QSqlError())
                                         ? CDBManager::unreachableText()
                                         : tr("No Inventory Database Active. Please Create a new database, or select "
                                              "already existing database from \"Databases\" option"),
                                     QMessageBox::Ok);
            // False because the message box has just given the reason; true would explain the same
            // problem a second time.
            enterRepairState(false);
        },
        [this] { enterRepairState(true); });
}

// Forms a pair with enableNavigatorButtons: both call one function and differ only in the flag.
void MainWindowNetwork::disableNavigatorButtons()
{
    WindowSession::setNavigatorButtonsEnabled(*this, false);
}

void MainWindowNetwork::enableNavigatorButtons()
{
    WindowSession::setNavigatorButtonsEnabled(*this, true);
}

void MainWindowNetwork::enableModules()
{
    WindowSession::enableModules(*this);
}

void MainWindowNetwork::updateLoginLogoutButton()
{
    WindowSession::updateLoginLogoutButton(*this);
}

// The part of a logout that comes after the POS check. Callers must have removed the POS screen
// already, as both callers here do. The session is closed first, since showLoggedOutState starts
// the next login.
void MainWindowNetwork::logOutSession()
{
    WindowSession::closeSession(*this);
    showLoggedOutState();
}

// A POS screen that cannot be removed cancels the logout before anything has been changed, so the
// user stays logged in.
void MainWindowNetwork::on_actionLogout_triggered()
{
    if (!removePosScreen()) {
        return;
    }
    logOutSession();
}

// May leave the session open, because it goes through the logout slot with its POS check.
void MainWindowNetwork::resetSession()
{
    on_actionLogout_triggered();
}

// The state at the time of the click decides, so the button works as a toggle between logout and
// login.
void MainWindowNetwork::on_pushLoginLogout_clicked()
{
    if (loggedIn) {
        on_actionLogout_triggered();
    } else {
        on_actionLogin_triggered();
    }
}

// Relies on loginLogDatabase, the same object that on_actionLogin_triggered gives to logIn.
void MainWindowNetwork::recordLogoutTime()
{
    WindowSession::recordLogoutTime(loginLogDatabase);
}

void MainWindowNetwork::on_actionDatabases_triggered()
{
    WindowCommands::openDatabases(*this);
}

void MainWindowNetwork::openDatabases()
{
    on_actionDatabases_triggered();
}

// Lets the user change the server and logs out if that affects a running session. The permission
// is checked first, so a refused user does not lose the open POS screen.
void MainWindowNetwork::on_actionDatabase_Server_triggered()
{
    if (!checkPermission(12)) {
        return;
    }
    // Done before the dialog opens, so the POS screen is gone before the server can change. It
    // also meets the condition that logOutSession sets.
    if (!removePosScreen()) {
        return;
    }
    ServerSettingsDialog dialog(this);
    dialog.setModal(true);
    dialog.exec();
    // The session's roles came from the old server: a new login decides.
    if (dialog.settingsChanged && loggedIn) {
        // Calls logOutSession directly, as the POS check has been passed already. If nothing was
        // changed, or nobody is logged in, the window stays as it is.
        logOutSession();
    }
}

void MainWindowNetwork::on_actionSwitch_Mode_triggered()
{
    WindowCommands::switchMode(*this);
}

void MainWindowNetwork::on_actionHome_triggered()
{
    WindowCommands::showHome(*this);
}

void MainWindowNetwork::on_pushHomeScreen_clicked()
{
    on_actionHome_triggered();
}

void MainWindowNetwork::showHomeScreen()
{
    on_actionHome_triggered();
}

void MainWindowNetwork::on_pushPointOfSale_clicked()
{
    WindowCommands::launchPos(*this);
}

void MainWindowNetwork::on_actionLanuch_POS_triggered()
{
    on_pushPointOfSale_clicked();
}

void MainWindowNetwork::launchPos()
{
    on_pushPointOfSale_clicked();
}

// Hands the restart to the base class, as the express window does.
void MainWindowNetwork::onRestartPOS()
{
    restartPosHost();
}

void MainWindowNetwork::onPOSClosed()
{
    MainWindow::onPOSClosed();
}

void MainWindowNetwork::on_actionSettings_triggered()
{
    WindowCommands::openSettings(*this);
}

void MainWindowNetwork::on_pushSettings_clicked()
{
    on_actionSettings_triggered();
}

void MainWindowNetwork::openSettings()
{
    on_actionSettings_triggered();
}

void MainWindowNetwork::on_pushProductManagement_clicked()
{
    WindowCommands::openProductManagement(*this);
}

void MainWindowNetwork::on_actionManageProducts_triggered()
{
    on_pushProductManagement_clicked();
}

void MainWindowNetwork::openProductManagement()
{
    on_pushProductManagement_clicked();
}

void MainWindowNetwork::on_pushInventoryManagement_clicked()
{
    WindowCommands::openInventoryManagement(*this);
}

void MainWindowNetwork::on_actionManage_Inventory_triggered()
{
    on_pushInventoryManagement_clicked();
}

void MainWindowNetwork::openInventoryManagement()
{
    on_pushInventoryManagement_clicked();
}

void MainWindowNetwork::on_actionAdd_New_Batch_triggered()
{
    WindowCommands::openAddNewBatch(*this);
}

void MainWindowNetwork::openAddNewBatch()
{
    on_actionAdd_New_Batch_triggered();
}

void MainWindowNetwork::on_actionAdd_New_Product_triggered()
{
    WindowCommands::openAddNewProduct(*this);
}

void MainWindowNetwork::openAddNewProduct()
{
    on_actionAdd_New_Product_triggered();
}

void MainWindowNetwork::on_actionManage_Categories_triggered()
{
    WindowCommands::openManageCategories(*this);
}

void MainWindowNetwork::on_actionManage_Users_triggered()
{
    WindowCommands::openManageUsers(*this);
}

void MainWindowNetwork::openManageUsers()
{
    on_actionManage_Users_triggered();
}

void MainWindowNetwork::on_actionManage_Roles_triggered()
{
    WindowCommands::openManageRoles(*this);
}

void MainWindowNetwork::openManageCategories()
{
    on_actionManage_Categories_triggered();
}

void MainWindowNetwork::on_actionBarcode_Generator_triggered()
{
    WindowCommands::openBarcodeGenerator(*this);
}

void MainWindowNetwork::openBarcodeGenerator()
{
    on_actionBarcode_Generator_triggered();
}

void MainWindowNetwork::on_actionImport_Inventory_triggered()
{
    WindowCommands::importInventory(*this);
}

void MainWindowNetwork::on_actionExport_Inventory_triggered()
{
    WindowCommands::exportInventory(*this);
}

void MainWindowNetwork::on_action_Backup_triggered()
{
    WindowCommands::openBackup(*this);
}

void MainWindowNetwork::openBackupDialog()
{
    on_action_Backup_triggered();
}

void MainWindowNetwork::on_push_start_shift_clicked()
{
    WindowCommands::toggleShift(*this);
}

void MainWindowNetwork::on_action_Start_Shift_triggered()
{
    on_push_start_shift_clicked();
}

// Passes through the menu action's slot and from there to the button's slot, so all three end in
// the same toggleShift command.
void MainWindowNetwork::toggleShift()
{
    on_action_Start_Shift_triggered();
}

void MainWindowNetwork::on_actionAbout_Corvalo_Network_triggered()
{
    WindowCommands::about(*this);
}

void MainWindowNetwork::on_action_Support_triggered()
{
    WindowCommands::openSupport();
}

void MainWindowNetwork::on_actionUser_Manual_triggered()
{
    WindowCommands::openUserManual();
}

void MainWindowNetwork::on_actionTutorials_triggered()
{
    WindowCommands::openTutorials();
}

// close sends a close event, so the window's own close handling can still run or refuse.
void MainWindowNetwork::on_actionExit_triggered()
{
    close();
}

void MainWindowNetwork::on_pushExpenseManagement_clicked()
{
    WindowCommands::openExpenseManagement(*this);
}

void MainWindowNetwork::on_actionManage_Expenses_triggered()
{
    WindowCommands::openExpenseManagement(*this);
}

void MainWindowNetwork::on_action_Add_Expense_triggered()
{
    WindowCommands::openAddExpense(*this);
}

void MainWindowNetwork::on_pushReportManagement_clicked()
{
    WindowCommands::openReportsManagement(*this);
}

void MainWindowNetwork::on_actionManage_Vendors_triggered()
{
    WindowCommands::openManageVendors(*this);
}

void MainWindowNetwork::openManageVendors()
{
    on_actionManage_Vendors_triggered();
}
void MainWindowNetwork::on_pushPurchaseManagement_clicked()
{
    WindowCommands::openPurchaseManagement(*this);
}

// Reaches the command through the menu action's slot; the navigator button calls it directly with
// the same effect.
void MainWindowNetwork::openPurchaseManagement()
{
    on_actionManage_Purchase_triggered();
}
void MainWindowNetwork::on_actionAdd_New_Purchase_Order_triggered()
{
    WindowCommands::openAddNewPurchaseOrder(*this);
}

void MainWindowNetwork::on_actionManager_Customers_triggered()
{
    WindowCommands::openManageCustomers(*this);
}

void MainWindowNetwork::on_actionManage_Purchase_triggered()
{
    WindowCommands::openPurchaseManagement(*this);
}
void MainWindowNetwork::on_actionReports_Management_triggered()
{
    on_pushReportManagement_clicked();
}

void MainWindowNetwork::on_actionManage_Sales_triggered()
{
    on_pushSalesManagement_clicked();
}

void MainWindowNetwork::on_pushSalesManagement_clicked()
{
    WindowCommands::openSalesManagement(*this);
}

void MainWindowNetwork::on_actionCustomer_Ledgers_triggered()
{
    WindowCommands::openCustomerLedgers(*this);
}

void MainWindowNetwork::on_actionVendors_Ledgers_triggered()
{
    WindowCommands::openVendorLedgers(*this);
}

// A result of 1 leads to the customer ledgers and any other result to the vendor ledgers.
void MainWindowNetwork::on_pushLedgers_clicked()
{
    if (WindowCommands::chooseLedger(*this) == 1) {
        on_actionCustomer_Ledgers_triggered();
    } else {
        on_actionVendors_Ledgers_triggered();
    }
}


// The names given by the three theme slots are identifiers shared with the express window, not
// text for the user, so they stay untranslated.
void MainWindowNetwork::on_action_Dark_Theme_triggered()
{
    WindowCommands::applyTheme(*this, QStringLiteral("dark"));
}

void MainWindowNetwork::on_action_Light_Theme_triggered()
{
    WindowCommands::applyTheme(*this, QStringLiteral("light"));
}

void MainWindowNetwork::on_action_No_Theme_triggered()
{
    WindowCommands::applyTheme(*this, QStringLiteral("no_theme"));
}

void MainWindowNetwork::on_actionHide_Toolbars_triggered()
{
    WindowCommands::hideToolbars(*this);
}

void MainWindowNetwork::on_actionShow_Tool_bars_triggered()
{
    WindowCommands::showToolbars(*this);
}

void MainWindowNetwork::on_action_Hide_Navigator_triggered()
{
    WindowCommands::setNavigatorVisible(*this, false);
}

void MainWindowNetwork::on_action_Show_Navigator_triggered()
{
    WindowCommands::setNavigatorVisible(*this, true);
}

// Also called when the dock is closed by its own button, not only through the hide and show
// actions. The destructor disconnects it before ui is deleted.
void MainWindowNetwork::on_dockNavigator_visibilityChanged(bool visible)
{
    WindowCommands::navigatorVisibilityChanged(*this, visible);
}

void MainWindowNetwork::on_CheckVersion()
{
    MainWindow::on_CheckVersion();
}

// Called by the timer set in showLoggedOutState. The settings key belongs to this mode alone, so
// the express tip has its own separate setting.
void MainWindowNetwork::UpdateLayout()
{
    WindowCommands::updateLayout(
        *this, QStringLiteral("show_mode_switch_tip_network"),
        tr("<p><b>Network Mode</b><br><br>Corvalo is currently running in <b>Network Mode</b>. In this mode you "
           "require MySQL database server installed and  configured on this or some other computer on your network. "
           "You will be able to connect multiple computers or devices to one central database server. Please consult "
           "online help, user manual, or support team for further details on how you can install a database server "
           "and use it with Corvalo. However, if you want to switch to <b>Express Mode</b>, you can do that from "
           "<b>User Menu</b> or by pressing the <b>Switch Mode</b><img src=':/resources/images/switch_mode.png' "
           "height = '20'> button on the tool bar.</p><p><b>What is Express Mode?</b><br><br>In <b>Express Mode</b> "
           "you do not require any extra database server, and Corvalo runs as standalone application.  This is a "
           "single-terminal or single-station solution. In <b>Express Mode</b> all of your data resides on your "
           "computer. You can even transfer it to USB drive. You will not be able to connect multiple computers to "
           "one central database. You can always switch to <b>Network Mode</b> from User menu, or by pressing the "
           "<b>Switch Mode</b> <img src=':/resources/images/switch_mode.png' height = '20'> button available on the "
           "above tool bar."));
}

void MainWindowNetwork::OnBackupThreadFinished()
{
    MainWindow::OnBackupThreadFinished();
}

// The scheduled counterpart of on_action_Backup_triggered; it runs the backup instead of opening
// it for the user.
void MainWindowNetwork::BackupDatabases()
{
    WindowCommands::runScheduledBackup(*this);
}

// Shares one export with on_actionNormal_Export_triggered; true asks for the scanner variant,
// false for the normal one.
void MainWindowNetwork::on_actionExport_for_Scanner_triggered()
{
    WindowCommands::exportInventoryCsv(*this, true);
}

void MainWindowNetwork::on_actionNormal_Export_triggered()
{
    WindowCommands::exportInventoryCsv(*this, false);
}

void MainWindowNetwork::on_action_Quick_Pay_Settings_triggered()
{
    WindowCommands::openQuickPaySettings(*this);
}

void MainWindowNetwork::openManageCustomers()
{
    on_actionManager_Customers_triggered();
}

// Like the other open methods, it forwards to the action's slot, so a change made in that slot
// applies to callers from outside as well.
void MainWindowNetwork::openAddNewPurchaseOrder()
{
    on_actionAdd_New_Purchase_Order_triggered();
}
