/*
 * Runs the single-user main window from construction to logout. The constructor prepares the form,
 * then showLoggedOutState shows the start-up dialogs, creates sample databases on a first start
 * and goes on to the login. Logging out returns to that same method, so it serves both the start
 * and the end of a session. Menu actions, buttons and the virtual calls of MainWindow funnel into
 * slots that pass the window to WindowCommands or WindowSession. setupUi connects the slots called
 * on_object_signal by name, so a form object and its slot must be renamed together.
 */
#include "MainWindowExpress.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "ConfigDialog.h"
#include "ConfigSettings.h"
#include "Constants.h"
#include "DialogRegistry.h"
#include "ErrorDialog.h"
#include "LogCategories.h"
#include "LoginDialog.h"
#include "LoginDialogFactory.h"
#include "LoginResult.h"
#include "ManageDatabasesLite.h"
#include "StartUp.h"
#include "MessageSettings.h"
#include "Progress.h"
#include "WelcomeDialog.h"
#include "WindowCommands.h"
#include "WindowSession.h"
#include "ui_MainWindowExpress.h"

#include <QDebug>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QIcon>
#include <QStringList>
#include <QVariant>

namespace {

// Lets waiting paint and timer events through while a long step holds up the event loop. Keyboard
// and mouse input stays queued, so no click can start another command between two steps of
// runFirstStart.
void letEventsRun()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}

// The widget argument is unnamed and ignored: MainWindow receives nullptr, so no parent deletes
// this window. The dialogs opened from showLoggedOutState run their own event loops, so the
// constructor returns only after they have closed.
MainWindowExpress::MainWindowExpress(QWidget*) : MainWindow(nullptr), ui(new Ui::MainWindowExpress)
{
    CAppContext* context = CAppContext::instance();
    applyStoredTheme(QStringLiteral("dark"));
    // Must come before any use of a form widget. It also connects the on_ slots, so from here on a
    // widget's signal can already call into this class.
    ui->setupUi(this);
    buildCornerWidget(ui->menuBar, QStringLiteral("EXPRESS MODE"),
                      tr("Application is operating in Express Mode. You can switch to Network Mode from User menu."));
    salesDbLight->setStyleSheet(lightStyle(4, 4, "red"));
    // The text follows the stored mode, not the class: databaseType 1 offers the network mode, any
    // other value the express mode.
    ui->actionSwitch_Mode->setText(context->databaseType == 1 ? tr("Switch to Network Mode") : tr("Switch to Express Mode"));
    // Raised once the form and the corner widget exist, and before showLoggedOutState opens
    // dialogs that let events run.
    uiReady = true;
    MessageSettings::instance()->loadSettings();
    updateTitleAndIcon();
    ui->action_Quick_Pay_Settings->setVisible(false);
    WindowCommands::setUpFrame(*this);

    showLoggedOutState();

    // Comes last, so the start-up dialogs and the first login attempt are over before the timers
    // are started.
    WindowCommands::startTimers(*this);
}

MainWindowExpress::~MainWindowExpress()
{
    // The dock reports its visibility while the window's children are destroyed.
    disconnect(ui->dockNavigator, nullptr, this, nullptr);
    // Frees only the generated struct of pointers. The widgets are children of the window and are
    // deleted later by the base destructor, when ui is no longer valid; a slot called at that
    // point would use a dangling pointer.
    delete ui;
}

void MainWindowExpress::setInventoryDbStatus(bool connected)
{
    showInventoryLight(connected);
}

void MainWindowExpress::setSalesDbStatus(bool connected)
{
    showSalesLight(connected, 5, 3);
}

void MainWindowExpress::openDatabases()
{
    on_actionDatabases_triggered();
}

// Takes the same path as the logout action, so when removePosScreen returns false the reset is
// dropped too and the session stays open.
void MainWindowExpress::resetSession()
{
    on_actionLogout_triggered();
}

void MainWindowExpress::openBackupDialog()
{
    on_action_Backup_triggered();
}

void MainWindowExpress::openBarcodeGenerator()
{
    on_actionBarcode_Generator_triggered();
}

void MainWindowExpress::applyTheme(QString name)
{
    WindowCommands::applyTheme(*this, name);
}

void MainWindowExpress::toggleShift()
{
    on_push_start_shift_clicked();
}

void MainWindowExpress::onRestartPOS()
{
    restartPosHost();
}

void MainWindowExpress::onPOSClosed()
{
    MainWindow::onPOSClosed();
}

// Reads the business suffix afresh on each call, which is why showLoggedOutState calls it again
// after ConfigDialog. The suffix is joined directly to the product name, so any space between them
// has to be part of one of the two.
void MainWindowExpress::updateTitleAndIcon()
{
    setWindowTitle(PRODUCT_NAME + ConfigSettings::instance()->businessSuffix() + QStringLiteral(" - Express Mode"));
    setWindowIcon(QIcon(QStringLiteral(":/resources/images/logos/corvalo_desk_300.png")));
}

void MainWindowExpress::updateShiftButton(bool started)
{
    WindowCommands::updateShiftButton(*this, started);
}

// Entered from the constructor and again after a logout, so the welcome dialog can come back at
// each logout while SHOW_WELCOME is not 0. It ends by starting a new login, unless the program is
// restarting.
void MainWindowExpress::showLoggedOutState()
{
    CAppContext* context = CAppContext::instance();
    WindowSession::showLoggedOutWidgets(*this, WindowSession::loginButtonStyle());

    showMaximized();
    applyStoredTheme(QStringLiteral("light"));

    // Both values are read before any dialog opens, so a setting changed in a dialog does not
    // alter this pass. With nothing stored both are 1: the welcome is skipped and runFirstStart
    // runs. With SHOW_WELCOME 1 and FIRST_TIME_START 0 the welcome appears and runFirstStart does
    // not.
    const int showWelcome = appSettings()->value(QStringLiteral("SHOW_WELCOME"), 1).toInt();
    const int firstStart = appSettings()->value(QStringLiteral("FIRST_TIME_START"), 1).toInt();
    if (showWelcome != 0 && firstStart == 0) {
        WelcomeDialog welcome(this);
        welcome.exec();
    }

    // The result of exec is not looked at: config_applied is stored however the dialog is closed,
    // so it is offered once. The title is rebuilt because the business suffix may have changed.
    if (!appSettings()->value(QStringLiteral("config_applied"), false).toBool()) {
        ConfigDialog config(this);
        config.exec();
        updateTitleAndIcon();
        appSettings()->setValue(QStringLiteral("config_applied"), true);
    }

    if (firstStart != 0) {
        // runFirstStart returns nothing, so whether it led to a restart has to be asked from
        // StartUp afterwards.
        runFirstStart();
        // A settings change started the program again: this one is ending.
        if (StartUp::restartStarted()) {
            return;
        }
    }

    // Registered before the login, so code that runs during the login finds this window in the
    // context. A window that is ending because of a restart is not registered here.
    context->mainWindow = this;
    on_actionLogin_triggered();
    // Queued after the login call has returned, so the 500 ms start to count only then.
    QTimer::singleShot(500, this, &MainWindowExpress::UpdateLayout);
}

// Creates the sample databases that are still needed, reports the outcome and then opens the
// first-start settings. A database that fails does not stop the run: its name is collected in
// failed and the next step follows.
void MainWindowExpress::runFirstStart()
{
    QMessageBox::information(this, tr("Sample Databases"),
                             tr("In the next step we will create sample inventory and sales databases for you so that you "
                                "can test the functionality of software. You can delete this data any time afterwords."),
                             QMessageBox::Ok);
    CDBManager* manager = CDBManager::instance();
    QStringList failed;

    // The sample is made only while no active inventory file is stored, so a database chosen
    // earlier is left alone.
    if (appSettings()->value(QStringLiteral("ACTIVE_INVENTORY_LITE_DB"), QString()).toString().isEmpty()) {
        Progress progress(this, tr("Creating sample inventory DB..."), false);
        progress.show();
        // Events run before the blocking calls so that the progress window can be drawn; without
        // this it could stay blank until the work is done.
        letEventsRun();
        letEventsRun();
        // The manager drops its current inventory before the sample is created, and the sample is
        // opened only after that. The sales part below keeps the same order.
        manager->removeInventory();
        letEventsRun();
        const bool made = manager->createSampleInventoryDatabase();
        letEventsRun();
        if (made) {
            // Called for its effect, with the result discarded; whether the database is really
            // open is asked from isInventoryOpen next.
            manager->inventoryDatabase();
        }
        setInventoryDbStatus(manager->isInventoryOpen());
        // Creation alone does not count as success: a file that was made but could not be opened
        // is reported as failed too.
        if (!made || !manager->isInventoryOpen()) {
            failed << tr("inventory");
        }
        progress.hide();
    }

    // Decided separately from the inventory, so one sample can be created while the other is
    // skipped or has failed.
    if (appSettings()->value(QStringLiteral("ACTIVE_SALES_LITE_DB"), QString()).toString().isEmpty()) {
        Progress progress(this, tr("Creating sample sales DB..."), false);
        progress.show();
        letEventsRun();
        letEventsRun();
        manager->removeSales();
        letEventsRun();
        const bool made = manager->createSampleSalesDatabase();
        letEventsRun();
        if (made) {
            manager->salesDatabase();
        }
        setSalesDbStatus(manager->isSalesOpen());
        if (!made || !manager->isSalesOpen()) {
            failed << tr("sales");
        }
        progress.hide();
    }

    // The names are joined into one sentence: with both failed the text reads "The sample
    // inventory and sales database could not be created", with one failed just that name appears.
    if (!failed.isEmpty()) {
        QMessageBox::warning(this, tr("Sample Databases"),
                             tr("The sample %1 database could not be created. You can create or choose databases with "
                                "Databases... in the Tools menu.")
                                 .arg(failed.join(tr(" and "))),
                             QMessageBox::Ok);
    } else {
        QMessageBox::information(this, tr("Settings"),
                                 tr("Sample databases have been create successfully.\nNow you can configure the "
                                    "settings in detail on next screen. You can also skip this step and configure "
                                    "these settings at some later stage."),
                                 QMessageBox::Ok);
    }

    // A false result means the program is being started again, so the theme is left alone and
    // showLoggedOutState stops as well.
    if (!WindowCommands::runFirstStartSettings(*this)) {
        return;
    }
    applyStoredTheme(QStringLiteral("light"));
}

// Leaves the window usable for repair only. The list holds the object name of the action behind
// on_actionDatabases_triggered, so renaming that action in the form means changing the string here
// too.
void MainWindowExpress::enterRepairState()
{
    WindowSession::enterRepairState(
        *this,
        tr("The inventory database could not be opened or read, so nobody can log in. Use Databases... in the Tools "
           "menu to choose or create a working inventory database."),
        {"actionDatabases"});
}

// logIn gets loginLogDatabase and two handlers for a login that cannot go ahead. Both end in the
// repair state here; the first, for an inventory database that is not open, also writes a debug
// line.
void MainWindowExpress::on_actionLogin_triggered()
{
    WindowSession::logIn(
        *this, loginLogDatabase,
        [this] {
            qCDebug(corvaloShell) << "login: the inventory database is not open";
            enterRepairState();
        },
        [this] { enterRepairState(); });
}

void MainWindowExpress::enableModules()
{
    WindowSession::enableModules(*this);
}

void MainWindowExpress::updateLoginLogoutButton()
{
    WindowSession::updateLoginLogoutButton(*this);
}

// Ends the session and goes straight on to a new login through showLoggedOutState. When the POS
// screen cannot be removed nothing has been changed yet, so returning early leaves the user logged
// in.
void MainWindowExpress::on_actionLogout_triggered()
{
    if (!removePosScreen()) {
        return;
    }
    // The old session must be closed first, because showLoggedOutState starts the next login
    // before it returns.
    WindowSession::closeSession(*this);
    showLoggedOutState();
}

// One button for both directions: loggedIn decides at the moment of the click, not the button's
// text.
void MainWindowExpress::on_pushLoginLogout_clicked()
{
    if (!loggedIn) {
        on_actionLogin_triggered();
    } else {
        on_actionLogout_triggered();
    }
}

// Uses the same loginLogDatabase object that was given to logIn, so the logout time is meant for
// the row opened by that login.
void MainWindowExpress::recordLogoutTime()
{
    WindowSession::recordLogoutTime(loginLogDatabase);
}

void MainWindowExpress::on_actionDatabases_triggered()
{
    WindowCommands::openDatabases(*this);
}

void MainWindowExpress::on_actionHome_triggered()
{
    WindowCommands::showHome(*this);
}

void MainWindowExpress::on_pushHomeScreen_clicked()
{
    on_actionHome_triggered();
}

void MainWindowExpress::showHomeScreen()
{
    on_actionHome_triggered();
}

void MainWindowExpress::on_pushPointOfSale_clicked()
{
    WindowCommands::launchPos(*this);
}

void MainWindowExpress::on_actionLanuch_POS_triggered()
{
    on_pushPointOfSale_clicked();
}

// The virtual entry, the menu action and the button share one slot, so a change to the launch
// belongs there and reaches all three.
void MainWindowExpress::launchPos()
{
    on_pushPointOfSale_clicked();
}

void MainWindowExpress::on_actionSettings_triggered()
{
    WindowCommands::openSettings(*this);
}

void MainWindowExpress::openSettings()
{
    on_actionSettings_triggered();
}

void MainWindowExpress::on_actionSwitch_Mode_triggered()
{
    WindowCommands::switchMode(*this);
}

void MainWindowExpress::on_action_Support_triggered()
{
    WindowCommands::openSupport();
}

void MainWindowExpress::on_actionUser_Manual_triggered()
{
    WindowCommands::openUserManual();
}

void MainWindowExpress::on_actionTutorials_triggered()
{
    WindowCommands::openTutorials();
}

// QWidget::close sends a close event first, so the window's close handling still runs and can
// refuse.
void MainWindowExpress::on_actionExit_triggered()
{
    close();
}

void MainWindowExpress::on_action_Backup_triggered()
{
    WindowCommands::openBackup(*this);
}

void MainWindowExpress::on_actionAdd_New_Product_triggered()
{
    WindowCommands::openAddNewProduct(*this);
}

void MainWindowExpress::openAddNewProduct()
{
    on_actionAdd_New_Product_triggered();
}

void MainWindowExpress::on_actionAdd_New_Batch_triggered()
{
    WindowCommands::openAddNewBatch(*this);
}

void MainWindowExpress::openAddNewBatch()
{
    on_actionAdd_New_Batch_triggered();
}

void MainWindowExpress::on_actionAdd_New_Purchase_Order_triggered()
{
    WindowCommands::openAddNewPurchaseOrder(*this);
}

void MainWindowExpress::openAddNewPurchaseOrder()
{
    on_actionAdd_New_Purchase_Order_triggered();
}

void MainWindowExpress::on_actionBarcode_Generator_triggered()
{
    WindowCommands::openBarcodeGenerator(*this);
}

void MainWindowExpress::on_pushProductManagement_clicked()
{
    WindowCommands::openProductManagement(*this);
}

void MainWindowExpress::on_actionManageProducts_triggered()
{
    on_pushProductManagement_clicked();
}

void MainWindowExpress::openProductManagement()
{
    on_pushProductManagement_clicked();
}

void MainWindowExpress::on_pushInventoryManagement_clicked()
{
    WindowCommands::openInventoryManagement(*this);
}

void MainWindowExpress::on_actionManage_Inventory_triggered()
{
    on_pushInventoryManagement_clicked();
}

void MainWindowExpress::openInventoryManagement()
{
    on_pushInventoryManagement_clicked();
}

void MainWindowExpress::on_pushSalesManagement_clicked()
{
    WindowCommands::openSalesManagement(*this);
}

void MainWindowExpress::on_actionManage_Sales_triggered()
{
    on_pushSalesManagement_clicked();
}

void MainWindowExpress::on_actionManage_Categories_triggered()
{
    WindowCommands::openManageCategories(*this);
}

void MainWindowExpress::on_actionManage_Users_triggered()
{
    WindowCommands::openManageUsers(*this);
}

void MainWindowExpress::openManageUsers()
{
    on_actionManage_Users_triggered();
}

void MainWindowExpress::on_actionManage_Roles_triggered()
{
    WindowCommands::openManageRoles(*this);
}

void MainWindowExpress::openManageCategories()
{
    on_actionManage_Categories_triggered();
}

void MainWindowExpress::on_actionManager_Customers_triggered()
{
    WindowCommands::openManageCustomers(*this);
}

void MainWindowExpress::openManageCustomers()
{
    on_actionManager_Customers_triggered();
}

void MainWindowExpress::on_actionCustomer_Ledgers_triggered()
{
    WindowCommands::openCustomerLedgers(*this);
}

void MainWindowExpress::on_actionVendors_Ledgers_triggered()
{
    WindowCommands::openVendorLedgers(*this);
}

// Only the result 1 opens the customer ledgers; any other value opens the vendor ledgers.
void MainWindowExpress::on_pushLedgers_clicked()
{
    if (WindowCommands::chooseLedger(*this) == 1) {
        on_actionCustomer_Ledgers_triggered();
    } else {
        on_actionVendors_Ledgers_triggered();
    }
}

void MainWindowExpress::on_actionImport_Inventory_triggered()
{
    WindowCommands::importInventory(*this);
}

void MainWindowExpress::on_actionExport_Inventory_triggered()
{
    WindowCommands::exportInventory(*this);
}

void MainWindowExpress::on_push_start_shift_clicked()
{
    WindowCommands::toggleShift(*this);
}

void MainWindowExpress::on_action_Start_Shift_triggered()
{
    on_push_start_shift_clicked();
}

void MainWindowExpress::on_actionAbout_Corvalo_Express_triggered()
{
    WindowCommands::about(*this);
}

// The theme names are fixed identifiers, not shown text, so they must not be translated.
void MainWindowExpress::on_action_Dark_Theme_triggered()
{
    WindowCommands::applyTheme(*this, QStringLiteral("dark"));
}

void MainWindowExpress::on_action_Light_Theme_triggered()
{
    WindowCommands::applyTheme(*this, QStringLiteral("light"));
}

void MainWindowExpress::on_action_No_Theme_triggered()
{
    WindowCommands::applyTheme(*this, QStringLiteral("no_theme"));
}

void MainWindowExpress::on_actionHide_Toolbars_triggered()
{
    WindowCommands::hideToolbars(*this);
}

void MainWindowExpress::on_actionShow_Tool_bars_triggered()
{
    WindowCommands::showToolbars(*this);
}

void MainWindowExpress::on_action_Hide_Navigator_triggered()
{
    WindowCommands::setNavigatorVisible(*this, false);
}

void MainWindowExpress::on_action_Show_Navigator_triggered()
{
    WindowCommands::setNavigatorVisible(*this, true);
}

// QDockWidget emits this signal also when the user closes the dock itself, so it is not limited to
// the two navigator actions above.
void MainWindowExpress::on_dockNavigator_visibilityChanged(bool visible)
{
    WindowCommands::navigatorVisibilityChanged(*this, visible);
}

// Runs from the single-shot timer of showLoggedOutState, so once for each completed pass and again
// after a logout. The settings key is this mode's own, separate from the one the network window
// passes, so the two tips are tracked independently.
void MainWindowExpress::UpdateLayout()
{
    WindowCommands::updateLayout(
        *this, QStringLiteral("show_mode_switch_tip_express"),
        tr("<p><b>Express Mode</b><br><br>Corvalo is currently running in <b>Express Mode</b>. In this mode you do not "
           "require any additional database setup, and it is ready to use. All of your data is stored on this "
           "computer. You can even transfer your database files on USB drive. However, if you want to switch to "
           "<b>Network Mode</b>, you can do that from <b>User Menu</b> or by pressing the <b>Switch Mode</b><img "
           "src=':/resources/images/switch_mode.png' height = '20'> button on the tool bar.</p><p><b>What is Network "
           "Mode?</b><br><br>In <b>Network Mode</b> you would have to install and configure MySQL server database on "
           "this or separate dedicated computer. After this you can connect multiple computers or devices running "
           "Corvalo in <b>Network Mode</b> to this central database server. This is a multi-terminal or multi-station "
           "solution. You can always switch to <b>Express Mode</b> from User menu, or by pressing the <b>Switch "
           "Mode</b> <img src=':/resources/images/switch_mode.png' height = '20'> button available on the above tool "
           "bar."));
}

void MainWindowExpress::OnBackupThreadFinished()
{
    MainWindow::OnBackupThreadFinished();
}

// Differs from on_action_Backup_triggered, which opens the backup for the user: this slot takes
// the scheduled path.
void MainWindowExpress::BackupDatabases()
{
    WindowCommands::runScheduledBackup(*this);
}

void MainWindowExpress::on_pushSettings_clicked()
{
    on_actionSettings_triggered();
}

void MainWindowExpress::on_CheckVersion()
{
    MainWindow::on_CheckVersion();
}

void MainWindowExpress::on_pushExpenseManagement_clicked()
{
    WindowCommands::openExpenseManagement(*this);
}

void MainWindowExpress::on_actionManage_Expenses_triggered()
{
    WindowCommands::openExpenseManagement(*this);
}

void MainWindowExpress::on_action_Add_Expense_triggered()
{
    WindowCommands::openAddExpense(*this);
}

void MainWindowExpress::on_pushReportManagement_clicked()
{
    WindowCommands::openReportsManagement(*this);
}

void MainWindowExpress::on_actionManage_Vendors_triggered()
{
    WindowCommands::openManageVendors(*this);
}

void MainWindowExpress::openManageVendors()
{
    on_actionManage_Vendors_triggered();
}
void MainWindowExpress::on_pushPurchaseManagement_clicked()
{
    WindowCommands::openPurchaseManagement(*this);
}

// Goes through the menu action's slot, while the navigator button calls the same command directly;
// both reach openPurchaseManagement.
void MainWindowExpress::openPurchaseManagement()
{
    on_actionManage_Purchase_triggered();
}
void MainWindowExpress::on_actionManage_Purchase_triggered()
{
    WindowCommands::openPurchaseManagement(*this);
}
void MainWindowExpress::on_actionReports_Management_triggered()
{
    on_pushReportManagement_clicked();
}


// The flag is the only difference from on_actionNormal_Export_triggered: true selects the scanner
// variant of the CSV export, false the normal one.
void MainWindowExpress::on_actionExport_for_Scanner_triggered()
{
    WindowCommands::exportInventoryCsv(*this, true);
}

void MainWindowExpress::on_actionNormal_Export_triggered()
{
    WindowCommands::exportInventoryCsv(*this, false);
}

void MainWindowExpress::on_action_Quick_Pay_Settings_triggered()
{
    WindowCommands::openQuickPaySettings(*this);
}
