#include "MainWindowExpress.h"

#include "AutoBackupRule.h"
#include "BackupSchedule.h"
#include "BackupThread.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "ConfigDialog.h"
#include "ConfigSettings.h"
#include "Constants.h"
#include "DialogRegistry.h"
#include "ErrorDialog.h"
#include "LoginDialog.h"
#include "LoginDialogFactory.h"
#include "LoginResult.h"
#include "LaterCommands.h"
#include "ManageDatabasesLite.h"
#include "StartUp.h"
#include "MessageSettings.h"
#include "Progress.h"
#include "WelcomeDialog.h"
#include "WindowCommands.h"
#include "ui_MainWindowExpress.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QScroller>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <list>
#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QEventLoop>
#include <QIcon>
#include <QLatin1String>
#include <QMenu>
#include <QScrollerProperties>
#include <QSharedPointer>
#include <QSizePolicy>
#include <QStringList>
#include <QTime>
#include <QToolBar>
#include <QVariant>

namespace {

const char* const GREEN_BUTTON =
    "color:white; background-color: QLinearGradient( x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #00e700, stop: 0.1 #00a800, "
    "stop: 0.5 #006e00, stop: 0.9 #005e00, stop: 1 #004e00);";
const char* const RED_BUTTON =
    "color:white; background-color: QLinearGradient( x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #ff4949, stop: 0.1 #fe2828, "
    "stop: 0.5 #b40d0d, stop: 0.9 #aa0d0d, stop: 1 #8e0d0d);";
const char* const LIGHT_STYLE =
    "font-size: 12px; margin:%1px; padding: %2px; color: white; background-color: %3; border-radius: 5px;";

QString lightStyle(int margin, int padding, const char* colour)
{
    return QString::fromLatin1(LIGHT_STYLE).arg(margin).arg(padding).arg(QLatin1String(colour));
}

void letEventsRun()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool windowIsLater(const char* command)
{
    return LaterCommands::isLater(QLatin1String(command));
}

// "backup_schedule_time" is stored as HH:mm:ss; older values are in the
// application's time format. A value readable in neither is invalid.
QTime storedScheduleTime()
{
    const QString text = appSettings()->value(QStringLiteral("backup_schedule_time"), QString()).toString();
    if (text.isEmpty()) {
        return QTime::currentTime();
    }
    return BackupSchedule::fromStoredText(text, CAppContext::instance()->timeFormat());
}

}

MainWindowExpress::MainWindowExpress(QWidget*) : MainWindow(nullptr), ui(new Ui::MainWindowExpress)
{
    CAppContext* context = CAppContext::instance();
    applyStoredTheme(QStringLiteral("dark"));
    ui->setupUi(this);
    buildCornerWidget();
    ui->actionSwitch_Mode->setText(context->databaseType == 1 ? tr("Switch to Network Mode") : tr("Switch to Express Mode"));
    uiReady = true;
    MessageSettings::instance()->loadSettings();
    updateTitleAndIcon();
    ui->actionManage_Vendors->setVisible(false);
    ui->action_Quick_Pay_Settings->setVisible(false);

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

    for (QAction* menu : {ui->menuPurchase->menuAction(), ui->menu_Expenses->menuAction(), ui->menu_Ledgers->menuAction()}) {
        menu->setVisible(false);
    }
    for (QAction* action : {ui->actionManage_Purchase, ui->actionAdd_New_Purchase_Order, ui->actionManage_Expenses,
                            ui->action_Add_Expense, ui->actionCustomer_Ledgers, ui->actionVendors_Ledgers}) {
        action->setVisible(false);
    }
    ui->pushPurchaseManagement->hide();
    ui->pushExpenseManagement->hide();
    ui->pushLedgers->hide();
    ui->toolBarPurchase->hide();
    ui->toolBarExpenses->hide();

    settingsPage = 0;
    QTimer::singleShot(500, this, &MainWindowExpress::UpdateLayout);
    QTimer::singleShot(1500, this, &MainWindow::on_CheckVersion);

    backupTimer = nullptr;
    if (appSettings()->value(QStringLiteral("auto_backup_enabled"), false).toBool()) {
        OnBackupThreadFinished();
    }
    updateShiftButton(appSettings()->value(QStringLiteral("shift_started"), false).toBool());
}

MainWindowExpress::~MainWindowExpress()
{
    // The dock reports its visibility while the window's children are destroyed.
    disconnect(ui->dockNavigator, nullptr, this, nullptr);
    delete ui;
}

void MainWindowExpress::buildCornerWidget()
{
    auto* frame = new QFrame(this);
    frame->setStyleSheet(QStringLiteral("QFrame { border: none; background: transparent; margin-top: 0px; margin-right: 0px; "
                                        "margin-bottom: 0px; margin-left: 0px; padding: 0px; }"));
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);

    auto* modeLabel = new QLabel(QStringLiteral("EXPRESS MODE"), frame);
    modeLabel->setObjectName(QStringLiteral("modeLabel"));
    modeLabel->setToolTip(tr("Application is operating in Express Mode. You can switch to Network Mode from User menu."));
    modeLabel->setStyleSheet(QStringLiteral("font-size: 12px; margin:4px; padding: 2px; color: white; "
                                            "background-color: rgb(19,184,255); border-radius: 5px;"));
    inventoryDbLight = new QLabel(QStringLiteral("Inventory DB: OFF"), frame);
    inventoryDbLight->setObjectName(QStringLiteral("inventoryDbLight"));
    inventoryDbLight->setToolTip(tr("Inventory database not connected."));
    inventoryDbLight->setStyleSheet(lightStyle(4, 2, "red"));
    salesDbLight = new QLabel(QStringLiteral("Sales DB: OFF"), frame);
    salesDbLight->setObjectName(QStringLiteral("salesDbLight"));
    salesDbLight->setToolTip(tr("Sales database not connected."));
    salesDbLight->setStyleSheet(lightStyle(4, 4, "red"));
    layout->addWidget(modeLabel);
    layout->addWidget(inventoryDbLight);
    layout->addWidget(salesDbLight);
    ui->menuBar->setCornerWidget(frame, Qt::TopRightCorner);
}

void MainWindowExpress::setInventoryDbStatus(bool connected)
{
    if (!inventoryDbLight) {
        return;
    }
    if (connected) {
        inventoryDbLight->setText(QStringLiteral("Inventory DB: ON"));
        inventoryDbLight->setToolTip(tr("Inventory database connected and running"));
        inventoryDbLight->setStyleSheet(lightStyle(4, 2, "green"));
    } else {
        inventoryDbLight->setText(QStringLiteral("Inventory DB: OFF"));
        inventoryDbLight->setToolTip(tr("Inventory database not connected"));
        inventoryDbLight->setStyleSheet(lightStyle(4, 2, "red"));
    }
}

void MainWindowExpress::setSalesDbStatus(bool connected)
{
    if (!salesDbLight) {
        return;
    }
    if (connected) {
        salesDbLight->setText(QStringLiteral("Sales DB: ON"));
        salesDbLight->setToolTip(tr("Sales database connected and running."));
        salesDbLight->setStyleSheet(lightStyle(5, 3, "green"));
    } else {
        salesDbLight->setText(QStringLiteral("Sales DB: OFF"));
        salesDbLight->setToolTip(tr("Sales database not connected"));
        salesDbLight->setStyleSheet(lightStyle(5, 3, "red"));
    }
}

void MainWindowExpress::setSettingsPage(int row)
{
    settingsPage = row;
}

void MainWindowExpress::openDatabases()
{
    on_actionDatabases_triggered();
}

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

void MainWindowExpress::setPosRestartState(QString saleId, bool invoiceMode)
{
    posRestartPending = true;
    posRestartSaleId = saleId;
    posRestartInvoiceMode = invoiceMode;
}

void MainWindowExpress::applyTheme(QString name)
{
    if (name == QLatin1String("dark")) {
        on_action_Dark_Theme_triggered();
    } else if (name == QLatin1String("light")) {
        on_action_Light_Theme_triggered();
    } else {
        on_action_No_Theme_triggered();
    }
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
    closePosHost();
}

void MainWindowExpress::updateTitleAndIcon()
{
    setWindowTitle(PRODUCT_NAME + ConfigSettings::instance()->businessSuffix() + QStringLiteral(" - Express Mode"));
    setWindowIcon(QIcon(QStringLiteral(":/resources/images/logos/corvalo_desk_300.png")));
}

void MainWindowExpress::updateShiftButton(bool started)
{
    const QString text = started ? tr("Stop Shift") : tr("Start Shift");
    const QIcon icon(started ? QStringLiteral(":/resources/images/stop.png") : QStringLiteral(":/resources/images/start.png"));
    ui->push_start_shift->setText(text);
    ui->push_start_shift->setIcon(icon);
    ui->action_Start_Shift->setText(text);
    ui->action_Start_Shift->setIcon(icon);
}

void MainWindowExpress::setCommandEnabled(QObject* command, bool enabled)
{
    const QString name = LaterCommands::commandOf(command->objectName());
    command->setProperty("enabled", enabled && (name.isEmpty() || !LaterCommands::isLater(name)));
}

void MainWindowExpress::setToolsCommandsEnabled(bool enabled)
{
    for (QAction* action : ui->menuTools->actions()) {
        if (!action->isSeparator()) {
            setCommandEnabled(action, enabled);
        }
    }
}

void MainWindowExpress::applyStoredTheme(const QString& fallback)
{
    const QString theme = appSettings()->value(QStringLiteral("theme"), fallback).toString();
    if (theme == QLatin1String("dark")) {
        on_action_Dark_Theme_triggered();
    } else if (theme == QLatin1String("light")) {
        on_action_Light_Theme_triggered();
    } else {
        on_action_No_Theme_triggered();
    }
}

void MainWindowExpress::showLoggedOutState()
{
    CAppContext* context = CAppContext::instance();
    setCentralWidget(createPlaceholderLabel());
    // The last user's screen is not built again after a dialog closes.
    currentScreen = nullptr;

    for (QWidget* button : {ui->pushPointOfSale, ui->pushInventoryManagement, ui->pushProductManagement,
                            ui->pushSalesManagement, ui->pushPurchaseManagement, ui->pushExpenseManagement,
                            ui->pushReportManagement, ui->pushHomeScreen}) {
        button->setEnabled(false);
    }
    for (QMenu* menu : {ui->menuInventory, ui->menu_Ledgers, ui->menuProducts, ui->menuTools, ui->menu_View,
                        ui->menu_Expenses, ui->menuPurchase, ui->menuReports, ui->menuSales}) {
        menu->setEnabled(false);
    }
    for (QAction* action : {ui->actionLogout, ui->actionLanuch_POS, ui->actionHome, ui->actionManage_Users,
                            ui->actionManage_Roles, ui->actionShow_Tool_bars, ui->actionCustomer_Ledgers,
                            ui->actionVendors_Ledgers}) {
        action->setEnabled(false);
    }
    for (QToolBar* bar : {ui->toolBarInventory, ui->toolBarProducts, ui->toolBarExpenses, ui->toolBarTools,
                          ui->toolBarPurchase}) {
        bar->setEnabled(false);
    }
    setToolsCommandsEnabled(true);
    ui->actionLogin->setEnabled(true);
    ui->actionHide_Toolbars->setEnabled(true);
    loggedIn = false;

    // Nobody is logged in: no name, no role, no modules.
    context->loginName.clear();
    context->roleName.clear();
    context->roleId = QStringLiteral("-1");
    context->setModulePermissions({});

    ui->pushLoginLogout->setText(tr("Login"));
    ui->pushLoginLogout->setStyleSheet(QString::fromLatin1(GREEN_BUTTON));

    showMaximized();
    applyStoredTheme(QStringLiteral("light"));

    const int showWelcome = appSettings()->value(QStringLiteral("SHOW_WELCOME"), 1).toInt();
    const int firstStart = appSettings()->value(QStringLiteral("FIRST_TIME_START"), 1).toInt();
    if (showWelcome != 0 && firstStart == 0) {
        WelcomeDialog welcome(this);
        welcome.exec();
    }

    if (!appSettings()->value(QStringLiteral("config_applied"), false).toBool()) {
        ConfigDialog config(this);
        config.exec();
        updateTitleAndIcon();
        appSettings()->setValue(QStringLiteral("config_applied"), true);
    }

    if (firstStart != 0) {
        runFirstStart();
        // A settings change started the program again: this one is ending.
        if (StartUp::restartStarted()) {
            return;
        }
    }

    context->mainWindow = this;
    on_actionLogin_triggered();
    QTimer::singleShot(500, this, &MainWindowExpress::UpdateLayout);
}

void MainWindowExpress::runFirstStart()
{
    QMessageBox::information(this, tr("Sample Databases"),
                             tr("In the next step we will create sample inventory and sales databases for you so that you "
                                "can test the functionality of software. You can delete this data any time afterwords."),
                             QMessageBox::Ok);
    CDBManager* manager = CDBManager::instance();
    QStringList failed;

    if (appSettings()->value(QStringLiteral("ACTIVE_INVENTORY_LITE_DB"), QString()).toString().isEmpty()) {
        Progress progress(this, tr("Creating sample inventory DB..."), false);
        progress.show();
        letEventsRun();
        letEventsRun();
        manager->removeInventory();
        letEventsRun();
        const bool made = manager->createSampleInventoryDatabase();
        letEventsRun();
        if (made) {
            manager->inventoryDatabase();
        }
        setInventoryDbStatus(manager->isInventoryOpen());
        if (!made || !manager->isInventoryOpen()) {
            failed << tr("inventory");
        }
        progress.hide();
    }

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

    {
        Progress progress(this, tr("Initializing settings..."), false);
        progress.show();
        letEventsRun();
        appSettings()->setValue(QStringLiteral("FIRST_TIME_START"), 0);
        letEventsRun();
        progress.hide();
    }
    DialogRegistry::instance().run(QStringLiteral("settings"), this, 0);
    if (StartUp::restartStarted()) {
        return;
    }
    applyStoredTheme(QStringLiteral("light"));
}

void MainWindowExpress::enterRepairState()
{
    CAppContext* context = CAppContext::instance();
    context->loginName.clear();
    context->roleName.clear();
    context->roleId = QStringLiteral("-1");
    context->setModulePermissions({12, 13});
    QMessageBox::warning(this, tr("Login/Logout"),
                         tr("The inventory database could not be opened or read, so nobody can log in. Use Databases... "
                            "in the Tools menu to choose or create a working inventory database."),
                         QMessageBox::Ok);
    ui->menuTools->setEnabled(true);
    setToolsCommandsEnabled(false);
    ui->actionDatabases->setEnabled(true);
    ui->actionSettings->setEnabled(!windowIsLater("Settings"));
}

void MainWindowExpress::on_actionLogin_triggered()
{
    CAppContext* context = CAppContext::instance();
    CDBManager* manager = CDBManager::instance();
    QSqlQuery* query = manager->inventoryQuery();
    if (!manager->isInventoryOpen()) {
        qDebug() << "login: the inventory database is not open";
        enterRepairState();
        return;
    }
    query->prepare(QStringLiteral("SELECT COUNT(*) FROM tbl_12 as u, tbl_11 as r "
                                  "WHERE r.NAME = 'ADMINISTRATOR' AND u.ROLE_ID = r.ID"));
    if (!query->exec() || !query->next()) {
        qDebug() << "login: administrator count failed:"
                 << query->lastError().databaseText() + "    " + query->lastError().driverText();
        enterRepairState();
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
        on_actionLogout_triggered();
        return;
    }
    context->roleName = result.roleName;
    context->loginName = result.loginName;
    context->roleId = result.roleId;
    context->loginLogId = result.loginLogId;
    loginLogDatabase = manager->inventoryDatabase()->databaseName();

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

void MainWindowExpress::enableModules()
{
    ui->dockNavigator->setEnabled(true);
    for (QWidget* button : {ui->pushPointOfSale, ui->pushInventoryManagement, ui->pushProductManagement,
                            ui->pushSalesManagement, ui->pushPurchaseManagement, ui->pushExpenseManagement,
                            ui->pushReportManagement, ui->pushHomeScreen}) {
        setCommandEnabled(button, true);
    }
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
        setCommandEnabled(action, true);
    }
    on_actionHome_triggered();
}

void MainWindowExpress::updateLoginLogoutButton()
{
    if (ui->actionLogin->isEnabled()) {
        ui->actionLogin->setEnabled(false);
        setCommandEnabled(ui->actionLanuch_POS, true);
        ui->actionLogout->setEnabled(true);
        ui->pushLoginLogout->setText(tr("Logout\n") + CAppContext::instance()->userName());
        ui->pushLoginLogout->setStyleSheet(QString::fromLatin1(RED_BUTTON));
        loggedIn = true;
    } else {
        ui->actionLogin->setEnabled(true);
        ui->actionLanuch_POS->setEnabled(false);
        ui->actionLogout->setEnabled(false);
        ui->pushLoginLogout->setText(tr("Login"));
        ui->pushLoginLogout->setStyleSheet(QString::fromLatin1(GREEN_BUTTON));
        loggedIn = false;
    }
}

void MainWindowExpress::closeDatabases()
{
    CDBManager* manager = CDBManager::instance();
    manager->closeInventory();
    manager->closeSales();
}

void MainWindowExpress::on_actionLogout_triggered()
{
    if (!removePosScreen()) {
        return;
    }
    recordLogoutTime();
    closeDatabases();
    showLoggedOutState();
}

void MainWindowExpress::on_pushLoginLogout_clicked()
{
    if (!loggedIn) {
        on_actionLogin_triggered();
    } else {
        on_actionLogout_triggered();
    }
}

void MainWindowExpress::recordLogoutTime()
{
    CAppContext* context = CAppContext::instance();
    if (context->loginLogId.isEmpty()) {
        return;
    }
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QString statement = QStringLiteral("UPDATE tbl_19 SET LOGGED_OUT_TIME = :lgo WHERE ID = :id");
    bool written = false;

    // The row lives in the inventory database of the login, which need not be
    // the active one any more.
    const QSqlDatabase active = QSqlDatabase::database(QStringLiteral("INVENTORY_DB"), false);
    if (active.isValid() && active.isOpen() && active.databaseName() == loginLogDatabase) {
        QSqlQuery* query = CDBManager::instance()->inventoryQuery();
        query->prepare(statement);
        query->bindValue(QStringLiteral(":lgo"), now);
        query->bindValue(QStringLiteral(":id"), context->loginLogId);
        written = query->exec();
        if (!written) {
            qDebug() << "logout time not written:" << query->lastError().databaseText();
        }
    } else if (!loginLogDatabase.isEmpty() && context->databaseType == 1) {
        const QString name = QStringLiteral("LOGIN_LOG_DB");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(loginLogDatabase);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READWRITE"));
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
    }
}

void MainWindowExpress::on_actionDatabases_triggered()
{
    if (!checkPermission(12)) {
        return;
    }
    // A sale on a central sales screen must not be saved into another database.
    if (!removePosScreen()) {
        return;
    }
    ManageDatabasesLite dialog(this, false);
    dialog.exec();
    if (dialog.databaseChanged()) {
        recordLogoutTime();
        closeDatabases();
        showLoggedOutState();
        return;
    }
    rebuildCurrentScreen();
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

void MainWindowExpress::on_actionManage_Categories_triggered()
{
    WindowCommands::openManageCategories(*this);
}

void MainWindowExpress::openManageCategories()
{
    on_actionManage_Categories_triggered();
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
    const int started = WindowCommands::runShift(*this);
    if (started < 0) {
        return;
    }
    updateShiftButton(started == 1);
    rebuildCurrentScreen();
}

void MainWindowExpress::on_action_Start_Shift_triggered()
{
    on_push_start_shift_clicked();
}

void MainWindowExpress::on_actionAbout_Corvalo_Express_triggered()
{
    WindowCommands::about(*this);
}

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
    for (QToolBar* bar : {ui->toolBarInventory, ui->mainToolBar, ui->toolBarProducts, ui->toolBarPurchase,
                          ui->toolBarTools, ui->toolBarExpenses, ui->toolBar_View}) {
        bar->hide();
    }
    ui->actionHide_Toolbars->setEnabled(false);
    ui->actionShow_Tool_bars->setEnabled(true);
    appSettings()->setValue(QStringLiteral("tool_bars_hidden"), 1);
}

void MainWindowExpress::on_actionShow_Tool_bars_triggered()
{
    for (QToolBar* bar : {ui->toolBarInventory, ui->mainToolBar, ui->toolBarProducts, ui->toolBarTools, ui->toolBar_View}) {
        bar->show();
    }
    ui->actionHide_Toolbars->setEnabled(true);
    ui->actionShow_Tool_bars->setEnabled(false);
    appSettings()->setValue(QStringLiteral("tool_bars_hidden"), 0);
}

void MainWindowExpress::on_action_Hide_Navigator_triggered()
{
    ui->dockNavigator->hide();
    ui->action_Hide_Navigator->setEnabled(false);
    ui->action_Show_Navigator->setEnabled(true);
}

void MainWindowExpress::on_action_Show_Navigator_triggered()
{
    ui->dockNavigator->show();
    ui->action_Show_Navigator->setEnabled(false);
    ui->action_Hide_Navigator->setEnabled(true);
}

void MainWindowExpress::on_dockNavigator_visibilityChanged(bool visible)
{
    ui->action_Hide_Navigator->setEnabled(visible);
    ui->action_Show_Navigator->setEnabled(!visible);
}

void MainWindowExpress::UpdateLayout()
{
    auto* spacer = new QWidget(this);
    spacer->setStyleSheet(QStringLiteral("background-color: rgba(0,0,0,0)"));
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ui->toolBar_View->addWidget(spacer);
    ui->toolBar_View->addAction(ui->actionHide_Toolbars);

    if (appSettings()->value(QStringLiteral("tool_bars_hidden"), 0).toBool()) {
        on_actionHide_Toolbars_triggered();
    }

    static bool tipShown = false;
    if (tipShown) {
        return;
    }
    tipShown = true;
    if (!appSettings()->value(QStringLiteral("show_mode_switch_tip_express"), true).toBool()) {
        return;
    }
    ErrorDialog tip(QString(), tr("Corvalo Mode"),
                    tr("<p><b>Express Mode</b><br><br>Corvalo is currently running in <b>Express Mode</b>. In this mode "
                       "you do not require any additional database setup, and it is ready to use. All of your data is "
                       "stored on this computer. You can even transfer your database files on USB drive. However, if you "
                       "want to switch to <b>Network Mode</b>, you can do that from <b>User Menu</b> or by pressing the "
                       "<b>Switch Mode</b><img src=':/resources/images/switch_mode.png' height = '20'> button on the tool "
                       "bar.</p><p><b>What is Network Mode?</b><br><br>In <b>Network Mode</b> you would have to install "
                       "and configure MySQL server database on this or separate dedicated computer. After this you can "
                       "connect multiple computers or devices running Corvalo in <b>Network Mode</b> to this central "
                       "database server. This is a multi-terminal or multi-station solution. You can always switch to "
                       "<b>Express Mode</b> from User menu, or by pressing the <b>Switch Mode</b> <img "
                       "src=':/resources/images/switch_mode.png' height = '20'> button available on the above tool bar."),
                    CAppContext::instance()->mainWindow, true, true);
    if (auto* frame = tip.findChild<QWidget*>(QStringLiteral("frameCheckBox"))) {
        frame->setVisible(true);
    }
    tip.exec();
    auto* notAgain = tip.findChild<QCheckBox*>(QStringLiteral("checkNotShow"));
    appSettings()->setValue(QStringLiteral("show_mode_switch_tip_express"), !(notAgain && notAgain->isChecked()));
}

void MainWindowExpress::OnBackupThreadFinished()
{
    if (!backupTimer) {
        backupTimer = new QTimer(this);
        connect(backupTimer, &QTimer::timeout, this, &MainWindowExpress::BackupDatabases);
    }
    backupTimer->start(900000);
}

void MainWindowExpress::BackupDatabases()
{
    qDebug() << "Insidde BackupDatabase()";
    if (!appSettings()->value(QStringLiteral("auto_backup_enabled"), false).toBool()) {
        if (backupTimer) {
            backupTimer->stop();
        }
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    const int lastDay = appSettings()->value(QStringLiteral("last_backup_day"), -1).toInt();
    const QDate lastDate =
        QDate::fromString(appSettings()->value(QStringLiteral("last_backup_date"), QString()).toString(), Qt::ISODate);
    if (!AutoBackupRule::isDue(now, lastDay, lastDate, storedScheduleTime())) {
        return;
    }
    qDebug() << "Going to run backup thread()";
    if (backupTimer) {
        backupTimer->stop();
    }
    // The thread deletes itself when it is done; the window only watches it.
    auto* thread = new BackupThread(nullptr);
    connect(thread, &BackupThread::resultReady, this, [this](const QString& error) {
        showBackupResult(error);
        OnBackupThreadFinished();
    });
    backupThread = thread;
    // The thread reads the settings file itself.
    appSettings()->sync();
    thread->start();
    appSettings()->setValue(QStringLiteral("last_backup_day"), now.date().day());
    appSettings()->setValue(QStringLiteral("last_backup_date"), now.date().toString(QStringLiteral("yyyy-MM-dd")));
}

void MainWindowExpress::showBackupResult(const QString& error)
{
    if (error.isEmpty()) {
        return;
    }
    qDebug() << "automatic backup failed:" << error;
    QMessageBox::warning(this, tr("Backup"), error, QMessageBox::Ok);
}
