/*
 * Carries the main window through its session states: logged out, logged in, and a repair state in
 * which few commands work. logIn checks the database for an administrator, runs the login dialog,
 * fills the shared CAppContext, then switches the widgets on and flips the login button. The login
 * also stores a LoginLogTarget, the connection that holds its log row, so that recordLogoutTime
 * can still reach that row after the program has moved to another database. Widgets are found by
 * object name, so a name changed in a form must be changed here too.
 */
#include "WindowSession.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "ErrorDialog.h"
#include "LogCategories.h"
#include "LoginDialog.h"
#include "LoginDialogFactory.h"
#include "LoginResult.h"
#include "MainWindow.h"
#include "MysqlConnection.h"
#include "UserRights.h"
#include "WindowCommands.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QLabel>
#include <QLatin1String>
#include <QMenu>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QSharedPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QWidget>

#include <list>

namespace {

// Bare declarations without a selector, so the style functions below can put a text colour in
// front by plain concatenation.
const char* const SESSION_GREEN =
    "background-color: QLinearGradient( x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #00e700, stop: 0.1 #00a800, "
    "stop: 0.5 #006e00, stop: 0.9 #005e00, stop: 1 #004e00);";
const char* const SESSION_RED =
    "background-color: QLinearGradient( x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #ff4949, stop: 0.1 #fe2828, "
    "stop: 0.5 #b40d0d, stop: 0.9 #aa0d0d, stop: 1 #8e0d0d);";

// The widgets a session switches, by object name; both forms use these names.
const std::initializer_list<const char*> NAVIGATOR_BUTTONS = {
    "pushPointOfSale",      "pushInventoryManagement", "pushProductManagement", "pushSalesManagement",
    "pushPurchaseManagement", "pushExpenseManagement", "pushReportManagement",  "pushHomeScreen",
    "pushLedgers"};
const std::initializer_list<const char*> MODULE_MENUS = {"menuInventory", "menu_Ledgers", "menuProducts",
                                                         "menuTools",     "menu_View",    "menu_Expenses",
                                                         "menuPurchase",  "menuReports",  "menuSales"};
const std::initializer_list<const char*> MODULE_TOOLBARS = {"toolBarInventory", "toolBarProducts", "toolBarExpenses",
                                                            "toolBarTools", "toolBarPurchase"};
const std::initializer_list<const char*> SESSION_ACTIONS = {"actionLanuch_POS",      "actionHome",
                                                            "actionManage_Users",    "actionManage_Roles",
                                                            "actionCustomer_Ledgers", "actionVendors_Ledgers",
                                                            "actionReports_Management", "actionManage_Purchase",
                                                            "actionAdd_New_Purchase_Order", "actionManage_Expenses",
                                                            "action_Add_Expense"};

// The text is the lookup key in the "WindowSession" context, so it must match the translated
// source exactly, including a trailing line break as in "Logout\n".
QString sessionText(const char* text)
{
    return QCoreApplication::translate("WindowSession", text);
}

// Returns null after a warning when no child has the name; callers skip such a widget, so a form
// without it still works.
QObject* sessionWidget(MainWindow& window, const char* name)
{
    QObject* widget = window.findChild<QObject*>(QLatin1String(name));
    if (!widget) {
        qWarning() << "main window: no widget" << name;
    }
    return widget;
}

// Enables or disables the named widgets of the window.
void sessionSetEnabled(MainWindow& window, std::initializer_list<const char*> names, bool enabled)
{
    for (const char* name : names) {
        if (QObject* widget = sessionWidget(window, name)) {
            WindowCommands::setCommandEnabled(widget, enabled);
        }
    }
}

// Resets the user and role and leaves only the given modules. loginLogId is left alone on purpose:
// recordLogoutTime still needs it and clears it itself once the logout is written.
void sessionClear(CAppContext* context, std::list<int> modules)
{
    context->loginName.clear();
    UserRights::setSessionUserId(QString());
    context->roleName.clear();
    // The role id is a string; "-1" marks that no role is set.
    context->roleId = QStringLiteral("-1");
    context->setModulePermissions(std::move(modules));
}

// Does nothing when the button is missing or is no QPushButton, since the cast then gives null.
void sessionShowButton(MainWindow& window, const QString& text, const QString& style)
{
    if (auto* button = qobject_cast<QPushButton*>(sessionWidget(window, "pushLoginLogout"))) {
        button->setText(text);
        button->setStyleSheet(style);
    }
}

}

// Copies the connection's settings as plain values, password included, so the same database can be
// opened again after the connection itself is closed or replaced.
LoginLogTarget LoginLogTarget::of(const QSqlDatabase& db)
{
    LoginLogTarget target;
    target.driver = db.driverName();
    target.host = db.hostName();
    target.port = db.port();
    target.user = db.userName();
    target.password = db.password();
    target.database = db.databaseName();
    return target;
}

// Tells whether a connection leads to the database of the login. The password is not compared, so
// a changed password alone still counts as the same database.
bool LoginLogTarget::sameAs(const QSqlDatabase& db) const
{
    return db.driverName() == driver && db.hostName() == host && db.port() == port && db.userName() == user
           && db.databaseName() == database;
}

QString WindowSession::loginButtonStyle(bool whiteText)
{
    return (whiteText ? QStringLiteral("color:white; ") : QString()) + QLatin1String(SESSION_GREEN);
}

QString WindowSession::logoutButtonStyle()
{
    return QStringLiteral("color:white; ") + QLatin1String(SESSION_RED);
}

// Puts the window into the logged-out state whatever it was before, unlike
// updateLoginLogoutButton, which flips it. It leaves actionLogin enabled, and that is what the
// next flip reads as "logging in".
void WindowSession::showLoggedOutWidgets(MainWindow& window, const QString& buttonStyle)
{
    // The main window owns its central widget and deletes the former one here, so pointers into
    // the old screen must not be used afterwards.
    window.setCentralWidget(window.createPlaceholderLabel());
    // The last user's screen is not built again after a dialog closes.
    window.currentScreen = nullptr;

    setNavigatorButtonsEnabled(window, false);
    sessionSetEnabled(window, MODULE_MENUS, false);
    sessionSetEnabled(window, MODULE_TOOLBARS, false);
    sessionSetEnabled(window, SESSION_ACTIONS, false);
    sessionSetEnabled(window, {"actionLogout", "actionShow_Tool_bars"}, false);
    sessionSetEnabled(window, {"actionLogin", "actionHide_Toolbars"}, true);
    // enterRepairState may have switched off single entries of the Tools menu; they are restored
    // here while the menu itself stays disabled.
    setToolsCommandsEnabled(window, true);
    sessionShowButton(window, sessionText("Login"), buttonStyle);
    window.loggedIn = false;

    // Nobody is logged in: no name, no role, no modules.
    sessionClear(CAppContext::instance(), {});
}

void WindowSession::setNavigatorButtonsEnabled(MainWindow& window, bool enabled)
{
    sessionSetEnabled(window, NAVIGATOR_BUTTONS, enabled);
}

// Switches everything on without looking at the role's modules; the permissions are kept in the
// context. The home screen comes last, so callers must have filled the context before.
void WindowSession::enableModules(MainWindow& window)
{
    sessionSetEnabled(window, {"dockNavigator"}, true);
    setNavigatorButtonsEnabled(window, true);
    sessionSetEnabled(window, MODULE_MENUS, true);
    sessionSetEnabled(window, MODULE_TOOLBARS, true);
    setToolsCommandsEnabled(window, true);
    sessionSetEnabled(window, SESSION_ACTIONS, true);
    window.showHomeScreen();
}

// Flips between the two states, with actionLogin's enabled flag as the memory. Enabled means a
// login is under way: Login goes off, Logout on, and the button turns red with the user's name. A
// second call would flip it all back, so call it once per change. A missing actionLogin counts as
// logging out.
void WindowSession::updateLoginLogoutButton(MainWindow& window)
{
    auto* login = qobject_cast<QAction*>(sessionWidget(window, "actionLogin"));
    const bool loggingIn = login && login->isEnabled();
    sessionSetEnabled(window, {"actionLogin"}, !loggingIn);
    sessionSetEnabled(window, {"actionLanuch_POS", "actionLogout"}, loggingIn);
    if (loggingIn) {
        sessionShowButton(window, sessionText("Logout\n") + CAppContext::instance()->userName(), logoutButtonStyle());
    } else {
        sessionShowButton(window, sessionText("Login"), loginButtonStyle());
    }
    window.loggedIn = loggingIn;
}

// Handles the menu's direct entries, a submenu counting as one entry; separators are left as they
// are.
void WindowSession::setToolsCommandsEnabled(MainWindow& window, bool enabled)
{
    auto* tools = qobject_cast<QMenu*>(sessionWidget(window, "menuTools"));
    if (!tools) {
        return;
    }
    for (QAction* action : tools->actions()) {
        if (!action->isSeparator()) {
            WindowCommands::setCommandEnabled(action, enabled);
        }
    }
}

// Leaves only the repair commands and the settings usable in the Tools menu. The order matters:
// the menu is enabled, all its entries are disabled, and only then are the chosen ones enabled
// again. An empty warning shows no message.
void WindowSession::enterRepairState(MainWindow& window, const QString& warning,
                                     std::initializer_list<const char*> repairCommands)
{
    sessionClear(CAppContext::instance(), {12, 13});
    if (!warning.isEmpty()) {
        QMessageBox::warning(&window, sessionText("Login/Logout"), warning, QMessageBox::Ok);
    }
    sessionSetEnabled(window, {"menuTools"}, true);
    setToolsCommandsEnabled(window, false);
    sessionSetEnabled(window, repairCommands, true);
    sessionSetEnabled(window, {"actionSettings"}, true);
}

// Runs one login from the database check to the enabled window. notOpen is called when the
// database did not open, repair when the administrator query fails; both end the attempt.
void WindowSession::logIn(MainWindow& window, LoginLogTarget& target, const std::function<void()>& notOpen,
                          const std::function<void()>& repair)
{
    CAppContext* context = CAppContext::instance();
    CDBManager* manager = CDBManager::instance();
    // The database opens on first use.
    QSqlQuery* query = manager->inventoryQuery();
    if (!manager->isInventoryOpen()) {
        notOpen();
        return;
    }
    // Joins users to roles and counts the users whose role is named ADMINISTRATOR. The count
    // always yields one row, so a failing next() is treated like a failed query.
    query->prepare(QStringLiteral("SELECT COUNT(*) FROM tbl_12 as u, tbl_11 as r "
                                  "WHERE r.NAME = 'ADMINISTRATOR' AND u.ROLE_ID = r.ID"));
    if (!query->exec() || !query->next()) {
        qCDebug(corvaloShell) << "login: administrator count failed:"
                 << query->lastError().databaseText() + "    " + query->lastError().driverText();
        repair();
        return;
    }
    // With no administrator there is nobody to log in as, so the session opens without the dialog
    // and one can be added from the Users dialog.
    if (query->value(0).toInt() == 0) {
        ErrorDialog tip(QStringLiteral("err_msg_5"), sessionText("Login/Logout"),
                        sessionText("<p>Login is disabled at the moment as no <b>'ADMINISTRATOR'</b> user exists. "
                                    "Please add <b>'ADMINISTRATOR'</b> user from the <b>Users</b> dialog to enable "
                                    "this function.</p>"),
                        &window, false, false);
        tip.exec();
        context->loginName = QStringLiteral("DEFAULT USER");
        UserRights::setSessionUserId(QString());
        context->roleName = QStringLiteral("ADMINISTRATOR");
        enableModules(window);
        updateLoginLogoutButton(window);
        return;
    }

    LoginDialogFactory factory(&window);
    QSharedPointer<LoginDialog> dialog = factory.create(context->databaseType);
    if (!dialog) {
        return;
    }
    LoginResult result;
    dialog->setResult(&result);
    dialog->setModal(true);
    dialog->exec();

    // Any status but 0 ends the attempt before the context or the widgets are touched.
    if (result.status != 0) {
        return;
    }
    // Here the role name carries a signal instead of a role, so it must be tested before it is
    // copied into the context.
    if (result.roleName == QLatin1String("DB_CHANGED")) {
        window.resetSession();
        return;
    }
    context->roleName = result.roleName;
    context->loginName = result.loginName;
    UserRights::setSessionUserId(result.userId);
    context->roleId = result.roleId;
    context->loginLogId = result.loginLogId;
    // Taken now, while the open connection is still the one that holds the new log row.
    target = LoginLogTarget::of(*manager->inventoryDatabase());

    std::list<int> modules;
    QSqlQuery* permissions = manager->inventoryQuery();
    permissions->prepare(QStringLiteral("SELECT MODULE_ID FROM tbl_18 WHERE ROLE_ID = :id"));
    permissions->bindValue(QStringLiteral(":id"), result.roleId);
    // A failed query leaves the list empty, and the login goes on with no modules granted.
    if (permissions->exec()) {
        while (permissions->next()) {
            modules.push_back(permissions->value(0).toInt());
        }
    } else {
        qCDebug(corvaloShell) << "login: module query failed:" << permissions->lastError().databaseText();
    }
    context->setModulePermissions(modules);
    enableModules(window);
    updateLoginLogoutButton(window);
}

// The logout time is written first, because that can use the inventory connection which is closed
// right after.
void WindowSession::closeSession(MainWindow& window)
{
    window.recordLogoutTime();
    CDBManager* manager = CDBManager::instance();
    manager->closeInventory();
    manager->closeSales();
}

// Writes the logout time into the login's own row, over the open connection if it still leads to
// that database, otherwise over a short-lived second one. Without a log id there is nothing to
// write.
void WindowSession::recordLogoutTime(LoginLogTarget& target)
{
    CAppContext* context = CAppContext::instance();
    if (context->loginLogId.isEmpty()) {
        return;
    }
    // Without an AM/PM marker hh runs from 00 to 23, so five past two in the afternoon is stored
    // as 14:05:00.
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QString statement = QStringLiteral("UPDATE tbl_19 SET LOGGED_OUT_TIME = :lgo WHERE ID = :id");
    bool written = false;

    // The false keeps Qt from opening a closed connection just for this lookup.
    const QSqlDatabase active = QSqlDatabase::database(QStringLiteral("INVENTORY_DB"), false);
    // Row ids are only meaningful in their own database: id 57 in a newly chosen one could be
    // another login, hence the comparison.
    if (active.isValid() && active.isOpen() && target.sameAs(active)) {
        QSqlQuery* query = CDBManager::instance()->inventoryQuery();
        query->prepare(statement);
        query->bindValue(QStringLiteral(":lgo"), now);
        query->bindValue(QStringLiteral(":id"), context->loginLogId);
        written = query->exec();
        if (!written) {
            qCDebug(corvaloShell) << "logout time not written:" << query->lastError().databaseText();
        }
    } else if (!target.isEmpty()) {
        const QString name = QStringLiteral("LOGIN_LOG_DB");
        {
            // The inner block ends the lives of the query and the handle before removeDatabase,
            // which requires that nothing still uses the connection.
            QSqlDatabase db = QSqlDatabase::addDatabase(target.driver, name);
            db.setHostName(target.host);
            db.setPort(target.port);
            db.setUserName(target.user);
            db.setPassword(target.password);
            db.setDatabaseName(target.database);
            // A file that is gone is not made anew; a server that is gone
            // does not hold the logout for long.
            if (target.driver == QLatin1String("QSQLITE")) {
                db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READWRITE"));
            } else {
                MysqlConnection::setTimeouts(db);
            }
            if (db.open()) {
                QSqlQuery query(db);
                query.prepare(statement);
                query.bindValue(QStringLiteral(":lgo"), now);
                query.bindValue(QStringLiteral(":id"), context->loginLogId);
                // An update that matches no row also succeeds, so the affected rows are counted as
                // well.
                written = query.exec() && query.numRowsAffected() > 0;
                if (!written) {
                    qCDebug(corvaloShell) << "logout time not written:" << query.lastError().databaseText();
                }
                db.close();
            } else {
                qCDebug(corvaloShell) << "logout time not written:" << db.lastError().databaseText();
            }
        }
        QSqlDatabase::removeDatabase(name);
    }
    // Id and target are dropped only after a successful write. A later call then does nothing,
    // while after a failure it can try again.
    if (written) {
        context->loginLogId.clear();
        target = LoginLogTarget();
    }
}
