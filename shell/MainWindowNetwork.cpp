#include "MainWindowNetwork.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "ConfigSettings.h"
#include "Constants.h"
#include "ErrorDialog.h"
#include "LaterCommands.h"
#include "LoginDialog.h"
#include "LoginDialogFactory.h"
#include "LoginResult.h"
#include "ManageDatabasesNetwork.h"
#include "MessageSettings.h"
#include "NetworkBackupThread.h"
#include "ServerSettingsDialog.h"
#include "WelcomeDialog.h"
#include "WindowCommands.h"
#include "ui_MainWindowNetwork.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QIcon>
#include <QLabel>
#include <QLatin1String>
#include <QMenu>
#include <QMessageBox>
#include <QScroller>
#include <QScrollerProperties>
#include <QSettings>
#include <QSharedPointer>
#include <QSizePolicy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QVariant>

#include <list>

namespace {

const char* const NETWORK_GREEN_BUTTON =
    "color:white; background-color: QLinearGradient( x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #00e700, stop: 0.1 #00a800, "
    "stop: 0.5 #006e00, stop: 0.9 #005e00, stop: 1 #004e00);";
const char* const NETWORK_RED_BUTTON =
    "color:white; background-color: QLinearGradient( x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #ff4949, stop: 0.1 #fe2828, "
    "stop: 0.5 #b40d0d, stop: 0.9 #aa0d0d, stop: 1 #8e0d0d);";
// The logged-out state's button has no text colour of its own.
const char* const NETWORK_LOGGED_OUT_BUTTON =
    "background-color: QLinearGradient( x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #00e700, stop: 0.1 #00a800, "
    "stop: 0.5 #006e00, stop: 0.9 #005e00, stop: 1 #004e00);";

bool networkModeTipShown = false;

QSettings* networkSettings()
{
    return CAppContext::instance()->settings;
}

}

MainWindowNetwork::MainWindowNetwork() : MainWindow(nullptr), ui(new Ui::MainWindowNetwork)
{
    CAppContext* context = CAppContext::instance();
    applyStoredTheme(QStringLiteral("dark"));
    ui->setupUi(this);
    buildCornerWidget(ui->menuBar, QStringLiteral("NETWORK MODE"),
                      tr("Application is operating in Network Mode. You can switch to Express Mode from User menu."));
    salesDbLight->setStyleSheet(lightStyle(4, 2, "red"));
    ui->actionSwitch_Mode->setText(context->databaseType == 1 ? tr("Switch to Network Mode")
                                                              : tr("Switch to Express Mode"));
    uiReady = true;
    MessageSettings::instance()->loadSettings();
    setWindowTitle(PRODUCT_NAME + ConfigSettings::instance()->businessSuffix() + QStringLiteral(" - Network Mode"));
    setWindowIcon(QIcon(QStringLiteral(":/resources/images/logos/corvalo_desk_300.png")));
    ui->actionManage_Vendors->setVisible(false);
    ui->action_Quick_Pay_Settings->setVisible(false);
    ui->action_Add_Expense->setEnabled(false);

    QScroller* scroller = QScroller::scroller(ui->scrollArea);
    QScrollerProperties properties = scroller->scrollerProperties();
    properties.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0);
    QScrollerProperties::setDefaultScrollerProperties(properties);
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);

    for (const QString& command : LaterCommands::allCommands()) {
        if (!LaterCommands::isLater(command)) {
            continue;
        }
        for (const QString& name : LaterCommands::widgetsOf(command)) {
            if (QObject* widget = findChild<QObject*>(name)) {
                widget->setProperty("enabled", false);
            }
        }
    }

    CDBManager::instance()->setListener(this);
    resizeDocks({ui->dockNavigator}, {240}, Qt::Horizontal);
    setCorner(Qt::TopLeftCorner, Qt::LeftDockWidgetArea);
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);

    showLoggedOutState();

    ui->pushPurchaseManagement->hide();
    ui->pushExpenseManagement->hide();
    ui->toolBarExpenses->hide();
    ui->menu_Expenses->menuAction()->setVisible(false);
    ui->toolBarPurchase->hide();
    ui->menuPurchase->menuAction()->setVisible(false);
    ui->pushLedgers->hide();
    ui->menu_Ledgers->menuAction()->setVisible(false);

    settingsPage = 0;
    QTimer::singleShot(500, this, &MainWindowNetwork::UpdateLayout);
    QTimer::singleShot(1500, this, &MainWindowNetwork::on_CheckVersion);

    backupTimer = nullptr;
    if (networkSettings()->value(QStringLiteral("auto_backup_enabled"), false).toBool()) {
        OnBackupThreadFinished();
    }
    updateShiftButton(networkSettings()->value(QStringLiteral("shift_started"), false).toBool());
}

MainWindowNetwork::~MainWindowNetwork()
{
    // The dock reports its visibility while the window's children are destroyed.
    disconnect(ui->dockNavigator, nullptr, this, nullptr);
    delete ui;
}

void MainWindowNetwork::setInventoryDbStatus(bool connected)
{
    if (!inventoryDbLight) {
        return;
    }
    inventoryDbLight->setText(connected ? QStringLiteral("Inventory DB: ON") : QStringLiteral("Inventory DB: OFF"));
    inventoryDbLight->setToolTip(connected ? tr("Inventory database connected and running")
                                           : tr("Inventory database not connected"));
    inventoryDbLight->setStyleSheet(lightStyle(4, 2, connected ? "green" : "red"));
}

void MainWindowNetwork::setSalesDbStatus(bool connected)
{
    if (!salesDbLight) {
        return;
    }
    salesDbLight->setText(connected ? QStringLiteral("Sales DB: ON") : QStringLiteral("Sales DB: OFF"));
    salesDbLight->setToolTip(connected ? tr("Sales database connected and running.") : tr("Sales database not connected"));
    salesDbLight->setStyleSheet(lightStyle(4, 2, connected ? "green" : "red"));
}

void MainWindowNetwork::setSettingsPage(int row)
{
    settingsPage = row;
}

void MainWindowNetwork::setPosRestartState(QString saleId, bool invoiceMode)
{
    posRestartPending = true;
    posRestartSaleId = saleId;
    posRestartInvoiceMode = invoiceMode;
}

void MainWindowNetwork::applyTheme(QString name)
{
    if (name == QLatin1String("dark")) {
        on_action_Dark_Theme_triggered();
    } else if (name == QLatin1String("light")) {
        on_action_Light_Theme_triggered();
    } else {
        on_action_No_Theme_triggered();
    }
}

void MainWindowNetwork::applyStoredTheme(const QString& fallback)
{
    applyTheme(networkSettings()->value(QStringLiteral("theme"), fallback).toString());
}

void MainWindowNetwork::updateShiftButton(bool started)
{
    const QString text = started ? tr("Stop Shift") : tr("Start Shift");
    const QIcon icon(started ? QStringLiteral(":/resources/images/stop.png") : QStringLiteral(":/resources/images/start.png"));
    ui->push_start_shift->setText(text);
    ui->push_start_shift->setIcon(icon);
    ui->action_Start_Shift->setText(text);
    ui->action_Start_Shift->setIcon(icon);
}

void MainWindowNetwork::disableNavigatorButtons()
{
    for (QWidget* button : {ui->pushPointOfSale, ui->pushInventoryManagement, ui->pushProductManagement,
                            ui->pushSalesManagement, ui->pushPurchaseManagement, ui->pushExpenseManagement,
                            ui->pushReportManagement, ui->pushHomeScreen}) {
        button->setEnabled(false);
    }
}

void MainWindowNetwork::enableNavigatorButtons()
{
    for (QWidget* button : {ui->pushPointOfSale, ui->pushInventoryManagement, ui->pushProductManagement,
                            ui->pushSalesManagement, ui->pushPurchaseManagement, ui->pushExpenseManagement,
                            ui->pushReportManagement, ui->pushHomeScreen}) {
        WindowCommands::setCommandEnabled(button, true);
    }
}

void MainWindowNetwork::setToolsCommandsEnabled(bool enabled)
{
    for (QAction* action : ui->menuTools->actions()) {
        if (!action->isSeparator()) {
            WindowCommands::setCommandEnabled(action, enabled);
        }
    }
}

void MainWindowNetwork::showLoggedOutState()
{
    CAppContext* context = CAppContext::instance();
    setCentralWidget(createPlaceholderLabel());
    // The last user's screen is not built again after a dialog closes.
    currentScreen = nullptr;
    disableNavigatorButtons();
    for (QMenu* menu : {ui->menuInventory, ui->menu_Ledgers, ui->menuProducts, ui->menuTools, ui->menu_View,
                        ui->menu_Expenses, ui->menuPurchase}) {
        menu->setEnabled(false);
    }
    ui->actionLogin->setEnabled(true);
    ui->actionLogout->setEnabled(false);
    ui->pushLoginLogout->setText(tr("Login"));
    ui->pushLoginLogout->setStyleSheet(QString::fromLatin1(NETWORK_LOGGED_OUT_BUTTON));
    for (QAction* action : {ui->actionLanuch_POS, ui->actionHome, ui->actionManage_Users, ui->actionManage_Roles,
                            ui->actionShow_Tool_bars, ui->actionCustomer_Ledgers, ui->actionVendors_Ledgers}) {
        action->setEnabled(false);
    }
    ui->actionHide_Toolbars->setEnabled(true);
    for (QToolBar* bar : {ui->toolBarInventory, ui->toolBarProducts, ui->toolBarExpenses, ui->toolBarTools,
                          ui->toolBarPurchase}) {
        bar->setEnabled(false);
    }
    ui->menuReports->setEnabled(false);
    ui->menuSales->setEnabled(false);
    setToolsCommandsEnabled(true);
    loggedIn = false;

    // Nobody is logged in: no name, no role, no modules.
    context->loginName.clear();
    context->roleName.clear();
    context->roleId = QStringLiteral("-1");
    context->setModulePermissions({});

    showMaximized();
    applyStoredTheme(QStringLiteral("light"));

    if (networkSettings()->value(QStringLiteral("SHOW_WELCOME"), 1).toInt() != 0) {
        WelcomeDialog welcome(this);
        welcome.exec();
    }
    if (networkSettings()->value(QStringLiteral("FIRST_TIME_START"), 1).toInt() != 0) {
        // The first-run settings dialog comes with the settings screens.
        networkSettings()->setValue(QStringLiteral("FIRST_TIME_START"), 0);
        applyStoredTheme(QStringLiteral("light"));
    }

    context->mainWindow = this;
    QTimer::singleShot(500, this, &MainWindowNetwork::UpdateLayout);
    on_actionLogin_triggered();
}

void MainWindowNetwork::enterRepairState(bool explain)
{
    CAppContext* context = CAppContext::instance();
    context->loginName.clear();
    context->roleName.clear();
    context->roleId = QStringLiteral("-1");
    context->setModulePermissions({12, 13});
    if (explain) {
        QMessageBox::warning(this, tr("Login/Logout"),
                             tr("The inventory database could not be opened or read, so nobody can log in. Use "
                                "Databases... or MySQL Server... in the Tools menu to choose a working inventory "
                                "database or server."),
                             QMessageBox::Ok);
    }
    ui->menuTools->setEnabled(true);
    setToolsCommandsEnabled(false);
    ui->actionDatabases->setEnabled(true);
    ui->actionDatabase_Server->setEnabled(true);
    ui->actionSettings->setEnabled(!LaterCommands::isLater(QStringLiteral("Settings")));
}

void MainWindowNetwork::on_actionLogin_triggered()
{
    CAppContext* context = CAppContext::instance();
    CDBManager* manager = CDBManager::instance();
    QSettings* settings = networkSettings();
    const QString server = settings->value(QStringLiteral("DB_SERVER")).toString();
    const QString port = settings->value(QStringLiteral("DB_PORT")).toString();
    const QString user = settings->value(QStringLiteral("DB_USER")).toString();
    if (!server.isEmpty() && !port.isEmpty() && !user.isEmpty()) {
        manager->setServerCredentials(user, settings->value(QStringLiteral("DB_PASSWORD")).toString(), port.toInt(),
                                      server);
    } else {
        ServerSettingsDialog dialog(this);
        dialog.setModal(true);
        dialog.exec();
    }

    QSqlQuery* query = manager->inventoryQuery();
    if (!manager->isInventoryOpen()) {
        QMessageBox::information(this, tr("Login/Logout"),
                                 tr("No Inventory Database Active. Please Create a new database, or select already "
                                    "existing database from \"Databases\" option"),
                                 QMessageBox::Ok);
        enterRepairState(false);
        return;
    }
    query->prepare(QStringLiteral("SELECT COUNT(*) FROM tbl_12 as u, tbl_11 as r "
                                  "WHERE r.NAME = 'ADMINISTRATOR' AND u.ROLE_ID = r.ID"));
    if (!query->exec() || !query->next()) {
        qDebug() << "login: administrator count failed:"
                 << query->lastError().databaseText() + "    " + query->lastError().driverText();
        enterRepairState(true);
        return;
    }
    if (query->value(0).toInt() == 0) {
        ErrorDialog tip(QStringLiteral("err_msg_5"), tr("Login/Logout"),
                        tr("<p>Login is disabled at the moment as no <b>'ADMINISTRATOR'</b> user exists. Please add "
                           "<b>'ADMINISTRATOR'</b> user from the <b>Users</b> dialog to enable this function.</p>"),
                        this, false, false);
        tip.exec();
        context->loginName = QStringLiteral("DEFAULT USER");
        context->roleName = QStringLiteral("ADMINISTRATOR");
        enableModules();
        updateLoginLogoutButton();
        return;
    }

    LoginDialogFactory factory(this);
    QSharedPointer<LoginDialog> dialog = factory.create(context->databaseType);
    if (!dialog) {
        return;
    }
    LoginResult result;
    dialog->setResult(&result);
    dialog->setModal(true);
    dialog->exec();

    if (result.status != 0) {
        return;
    }
    if (result.roleName == QLatin1String("DB_CHANGED")) {
        resetSession();
        return;
    }
    context->roleName = result.roleName;
    context->loginName = result.loginName;
    context->roleId = result.roleId;
    context->loginLogId = result.loginLogId;
    const QSqlDatabase* db = manager->inventoryDatabase();
    loginLogDatabase = LoginLogTarget{db->hostName(), db->port(), db->userName(), db->password(), db->databaseName()};

    std::list<int> modules;
    QSqlQuery* permissions = manager->inventoryQuery();
    permissions->prepare(QStringLiteral("SELECT MODULE_ID FROM tbl_18 WHERE ROLE_ID = :id"));
    permissions->bindValue(QStringLiteral(":id"), result.roleId);
    if (permissions->exec()) {
        while (permissions->next()) {
            modules.push_back(permissions->value(0).toInt());
        }
    } else {
        qDebug() << "login: module query failed:" << permissions->lastError().databaseText();
    }
    context->setModulePermissions(modules);
    enableModules();
    updateLoginLogoutButton();
}

void MainWindowNetwork::enableModules()
{
    ui->dockNavigator->setEnabled(true);
    enableNavigatorButtons();
    for (QMenu* menu : {ui->menuInventory, ui->menu_Ledgers, ui->menuProducts, ui->menuTools, ui->menu_View,
                        ui->menu_Expenses, ui->menuPurchase, ui->menuReports, ui->menuSales}) {
        menu->setEnabled(true);
    }
    for (QToolBar* bar : {ui->toolBarInventory, ui->toolBarProducts, ui->toolBarExpenses, ui->toolBarTools,
                          ui->toolBarPurchase}) {
        bar->setEnabled(true);
    }
    setToolsCommandsEnabled(true);
    for (QAction* action : {ui->actionLanuch_POS, ui->actionHome, ui->actionManage_Users, ui->actionManage_Roles,
                            ui->actionCustomer_Ledgers, ui->actionVendors_Ledgers}) {
        WindowCommands::setCommandEnabled(action, true);
    }
    on_actionHome_triggered();
}

void MainWindowNetwork::updateLoginLogoutButton()
{
    if (ui->actionLogin->isEnabled()) {
        ui->actionLogin->setEnabled(false);
        WindowCommands::setCommandEnabled(ui->actionLanuch_POS, true);
        ui->actionLogout->setEnabled(true);
        ui->pushLoginLogout->setText(tr("Logout\n") + CAppContext::instance()->userName());
        ui->pushLoginLogout->setStyleSheet(QString::fromLatin1(NETWORK_RED_BUTTON));
        loggedIn = true;
    } else {
        ui->actionLogin->setEnabled(true);
        ui->actionLanuch_POS->setEnabled(false);
        ui->actionLogout->setEnabled(false);
        ui->pushLoginLogout->setText(tr("Login"));
        ui->pushLoginLogout->setStyleSheet(QString::fromLatin1(NETWORK_GREEN_BUTTON));
        loggedIn = false;
    }
}

void MainWindowNetwork::closeDatabases()
{
    CDBManager* manager = CDBManager::instance();
    manager->closeInventory();
    manager->closeSales();
}

void MainWindowNetwork::logOutSession()
{
    recordLogoutTime();
    closeDatabases();
    showLoggedOutState();
}

void MainWindowNetwork::on_actionLogout_triggered()
{
    if (!removePosScreen()) {
        return;
    }
    logOutSession();
}

void MainWindowNetwork::resetSession()
{
    on_actionLogout_triggered();
}

void MainWindowNetwork::on_pushLoginLogout_clicked()
{
    if (loggedIn) {
        on_actionLogout_triggered();
    } else {
        on_actionLogin_triggered();
    }
}

void MainWindowNetwork::recordLogoutTime()
{
    CAppContext* context = CAppContext::instance();
    if (context->loginLogId.isEmpty()) {
        return;
    }
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QString statement = QStringLiteral("UPDATE tbl_19 SET LOGGED_OUT_TIME = :lgo WHERE ID = :id");
    const LoginLogTarget& target = loginLogDatabase;
    bool written = false;

    // The row lives in the schema and on the server of the login, which need
    // not be the active ones any more.
    const QSqlDatabase active = QSqlDatabase::database(QStringLiteral("INVENTORY_DB"), false);
    if (active.isValid() && active.isOpen() && active.databaseName() == target.schema
        && active.hostName() == target.host && active.port() == target.port && active.userName() == target.user) {
        QSqlQuery* query = CDBManager::instance()->inventoryQuery();
        query->prepare(statement);
        query->bindValue(QStringLiteral(":lgo"), now);
        query->bindValue(QStringLiteral(":id"), context->loginLogId);
        written = query->exec();
        if (!written) {
            qDebug() << "logout time not written:" << query->lastError().databaseText();
        }
    } else if (!target.schema.isEmpty()) {
        const QString name = QStringLiteral("LOGIN_LOG_SERVER");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
            db.setHostName(target.host);
            db.setPort(target.port);
            db.setUserName(target.user);
            db.setPassword(target.password);
            db.setDatabaseName(target.schema);
            db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=5"));
            if (db.open()) {
                QSqlQuery query(db);
                query.prepare(statement);
                query.bindValue(QStringLiteral(":lgo"), now);
                query.bindValue(QStringLiteral(":id"), context->loginLogId);
                written = query.exec() && query.numRowsAffected() > 0;
                if (!written) {
                    qDebug() << "logout time not written:" << query.lastError().databaseText();
                }
                db.close();
            } else {
                qDebug() << "logout time not written:" << db.lastError().databaseText();
            }
        }
        QSqlDatabase::removeDatabase(name);
    }
    if (written) {
        context->loginLogId.clear();
        loginLogDatabase = LoginLogTarget();
    }
}

void MainWindowNetwork::on_actionDatabases_triggered()
{
    if (!checkPermission(12)) {
        return;
    }
    // A sale on a central sales screen must not be saved into another database.
    if (!removePosScreen()) {
        return;
    }
    ManageDatabasesNetwork dialog(this, false);
    dialog.exec();
    if (dialog.databaseChanged()) {
        logOutSession();
        return;
    }
    rebuildCurrentScreen();
}

void MainWindowNetwork::openDatabases()
{
    on_actionDatabases_triggered();
}

void MainWindowNetwork::on_actionDatabase_Server_triggered()
{
    if (!checkPermission(12)) {
        return;
    }
    if (!removePosScreen()) {
        return;
    }
    ServerSettingsDialog dialog(this);
    dialog.setModal(true);
    dialog.exec();
    // The session's roles came from the old server: a new login decides.
    if (dialog.settingsChanged && loggedIn) {
        logOutSession();
    }
}

void MainWindowNetwork::on_actionSwitch_Mode_triggered()
{
    WindowCommands::switchMode(*this);
}

void MainWindowNetwork::on_actionHome_triggered()
{
    WindowCommands::showHome(*this, true);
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

void MainWindowNetwork::onRestartPOS()
{
    restartPosHost();
}

void MainWindowNetwork::onPOSClosed()
{
    closePosHost();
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
    const int started = WindowCommands::runShift(*this);
    if (started < 0) {
        return;
    }
    updateShiftButton(started == 1);
    rebuildCurrentScreen();
}

void MainWindowNetwork::on_action_Start_Shift_triggered()
{
    on_push_start_shift_clicked();
}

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

void MainWindowNetwork::on_actionExit_triggered()
{
    close();
}

// Commands whose screens come later: their widgets stay disabled.
void MainWindowNetwork::on_pushReportManagement_clicked() {}
void MainWindowNetwork::on_actionManage_Vendors_triggered() {}
void MainWindowNetwork::on_pushPurchaseManagement_clicked() {}
void MainWindowNetwork::on_actionAdd_New_Purchase_Order_triggered() {}
void MainWindowNetwork::on_actionManager_Customers_triggered() {}
void MainWindowNetwork::on_actionManage_Purchase_triggered() {}
void MainWindowNetwork::on_actionReports_Management_triggered() {}
void MainWindowNetwork::on_actionManage_Sales_triggered() {}
void MainWindowNetwork::on_pushSalesManagement_clicked() {}
void MainWindowNetwork::on_pushExpenseManagement_clicked() {}
void MainWindowNetwork::on_actionManage_Expenses_triggered() {}
void MainWindowNetwork::on_action_Add_Expense_triggered() {}
void MainWindowNetwork::on_actionCustomer_Ledgers_triggered() {}
void MainWindowNetwork::on_actionVendors_Ledgers_triggered() {}
void MainWindowNetwork::on_pushLedgers_clicked() {}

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

void MainWindowNetwork::on_dockNavigator_visibilityChanged(bool visible)
{
    WindowCommands::navigatorVisibilityChanged(*this, visible);
}

void MainWindowNetwork::on_CheckVersion()
{
    MainWindow::on_CheckVersion();
}

void MainWindowNetwork::UpdateLayout()
{
    auto* spacer = new QWidget(this);
    spacer->setStyleSheet(QStringLiteral("background-color: rgba(0,0,0,0)"));
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ui->toolBar_View->addWidget(spacer);
    ui->toolBar_View->addAction(ui->actionHide_Toolbars);

    if (networkSettings()->value(QStringLiteral("tool_bars_hidden"), 0).toBool()) {
        on_actionHide_Toolbars_triggered();
    }
    if (networkModeTipShown) {
        return;
    }
    networkModeTipShown = true;
    if (!networkSettings()->value(QStringLiteral("show_mode_switch_tip_network"), true).toBool()) {
        return;
    }
    ErrorDialog tip(QString(), tr("Corvalo Mode"),
                    tr("<p><b>Network Mode</b><br><br>Corvalo is currently running in <b>Network Mode</b>. In this "
                       "mode you require MySQL database server installed and  configured on this or some other "
                       "computer on your network. You will be able to connect multiple computers or devices to one "
                       "central database server. Please consult online help, user manual, or support team for further "
                       "details on how you can install a database server and use it with Corvalo. However, if you want "
                       "to switch to <b>Express Mode</b>, you can do that from <b>User Menu</b> or by pressing the "
                       "<b>Switch Mode</b><img src=':/resources/images/switch_mode.png' height = '20'> button on the "
                       "tool bar.</p><p><b>What is Express Mode?</b><br><br>In <b>Express Mode</b> you do not require "
                       "any extra database server, and Corvalo runs as standalone application.  This is a "
                       "single-terminal or single-station solution. In <b>Express Mode</b> all of your data resides on "
                       "your computer. You can even transfer it to USB drive. You will not be able to connect multiple "
                       "computers to one central database. You can always switch to <b>Network Mode</b> from User "
                       "menu, or by pressing the <b>Switch Mode</b> <img src=':/resources/images/switch_mode.png' "
                       "height = '20'> button available on the above tool bar."),
                    CAppContext::instance()->mainWindow, true, true);
    if (auto* frame = tip.findChild<QWidget*>(QStringLiteral("frameCheckBox"))) {
        frame->setVisible(true);
    }
    tip.exec();
    auto* notAgain = tip.findChild<QCheckBox*>(QStringLiteral("checkNotShow"));
    networkSettings()->setValue(QStringLiteral("show_mode_switch_tip_network"), !(notAgain && notAgain->isChecked()));
}

void MainWindowNetwork::OnBackupThreadFinished()
{
    if (!backupTimer) {
        backupTimer = new QTimer(this);
        connect(backupTimer, &QTimer::timeout, this, &MainWindowNetwork::BackupDatabases);
    }
    backupTimer->start(900000);
}

void MainWindowNetwork::BackupDatabases()
{
    WindowCommands::runScheduledBackup(*this, [this]() -> QThread* {
        // The thread deletes itself when it is done; the window only watches it.
        auto* thread = new NetworkBackupThread(nullptr);
        connect(thread, &NetworkBackupThread::resultReady, this, [this](const QString& error) {
            showBackupResult(error);
            OnBackupThreadFinished();
        });
        return thread;
    });
}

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
