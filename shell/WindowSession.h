#pragma once

#include <QString>

#include <functional>
#include <initializer_list>

class MainWindow;
class QSqlDatabase;

// Where an open session's login-log row lives: the inventory database of the
// login, which need not be the active one at logout. Kept in memory only.
struct LoginLogTarget
{
    QString driver;
    QString host;
    int port = -1;
    QString user;
    QString password;
    QString database;

    static LoginLogTarget of(const QSqlDatabase& db);
    bool isEmpty() const { return database.isEmpty(); }
    bool sameAs(const QSqlDatabase& db) const;
};

// The session side of both main windows, written once: the logged-out and
// logged-in command lists, the Login/Logout button, the repair state, the
// login against the open inventory database and the logout time.
class WindowSession
{
public:
    // Style of the logged-in (red) button and of the logged-out (green) one,
    // white-lettered unless whiteText is false.
    static QString logoutButtonStyle();
    static QString loginButtonStyle(bool whiteText = true);

    // Nobody logged in: the placeholder as central widget, no screen to
    // rebuild, the navigator buttons, module menus, toolbars and session
    // actions disabled (the Tools entries enabled for their menu's return),
    // the button reading "Login" in buttonStyle, and the session emptied.
    static void showLoggedOutWidgets(MainWindow& window, const QString& buttonStyle);
    // The navigator's module buttons and Ledgers (not shift or Login/Logout).
    static void setNavigatorButtonsEnabled(MainWindow& window, bool enabled);
    // After a login: every module command back on, then the home screen.
    static void enableModules(MainWindow& window);
    // Switches Login/Logout, the launch action and the navigator button
    // between the two states.
    static void updateLoginLogoutButton(MainWindow& window);
    // Every Tools entry on or off.
    static void setToolsCommandsEnabled(MainWindow& window, bool enabled);
    // A session that cannot be checked against the database: nobody logged in
    // with modules 12 and 13, warning (when not empty) shown, and of the Tools
    // menu only the given commands and Settings.
    static void enterRepairState(MainWindow& window, const QString& warning,
                                 std::initializer_list<const char*> repairCommands);
    // The login on the inventory database: one that is not open runs
    // notOpen, a failing administrator count repair; no administrator gives
    // the bootstrap session; otherwise the login dialog, then the session,
    // its modules and its login-log target.
    static void logIn(MainWindow& window, LoginLogTarget& target, const std::function<void()>& notOpen,
                      const std::function<void()>& repair);
    // The logout's steps before the logged-out state: the logout time, then
    // both databases closed.
    static void closeSession(MainWindow& window);
    // Closes the session's login-log row where it lives: on the active
    // connection when that is the target, else on a short-lived one.
    static void recordLogoutTime(LoginLogTarget& target);
};
