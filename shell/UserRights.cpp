/*
 * Decides whether the session may change a user, a role or a role's modules. Except in
 * checkModule, which asks the login-time list, the session's role and modules are read afresh from
 * the database by the ID that setSessionUserId keeps, so that ID has to be set before a dialog
 * asks. An administrator passes at once; other sessions are compared module by module with the
 * roles involved, and a failed read ends in a refusal. keepsAnAdministrator stands apart: it works
 * inside the caller's transaction and shows no message.
 */
#include "UserRights.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "RoleStore.h"
#include "UserTablesTransaction.h"

#include <QCoreApplication>
#include <QLatin1String>
#include <list>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <QWidget>

namespace UserRights {

namespace {
// Compared exactly, including case, so a role stored as "Administrator" does not count as this
// one.
const char* const userRightsAdministratorRole = "ADMINISTRATOR";

// The one copy of the session user's ID, returned by reference so that setSessionUserId can assign
// to it.
QString& sessionUser()
{
    static QString id;
    return id;
}

QString rightsText(const char* text)
{
    return QCoreApplication::translate("UserRights", text);
}

// The session user's role and modules as stored now. Without a stored user
// (the built-in administrator) the login-time role stands; false when the
// user or the role's modules cannot be read.
struct StoredSession
{
    QString roleId;
    QString roleName;
    QSet<int> modules;
};

bool readStoredSession(StoredSession* session)
{
    CAppContext* context = CAppContext::instance();
    if (sessionUser().isEmpty()) {
        session->roleId = context->roleId;
        session->roleName = context->roleName;
        const std::list<int>& held = context->modulePermissions;
        session->modules = QSet<int>(held.begin(), held.end());
        return true;
    }
    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    // The join yields no row when the user is gone or its ROLE_ID matches no role; both end as an
    // unread session.
    query.prepare(QStringLiteral("SELECT u.ROLE_ID, r.NAME FROM tbl_12 as u, tbl_11 as r WHERE u.ID = :id AND u.ROLE_ID = r.ID"));
    query.bindValue(QStringLiteral(":id"), sessionUser());
    if (!query.exec()) {
        UserTablesTransaction::logFailure("session role read failed:", query);
        return false;
    }
    if (!query.next()) {
        return false;
    }
    session->roleId = query.value(0).toString();
    session->roleName = query.value(1).toString();
    // Releases the SELECT before readModules runs a query of its own.
    query.finish();
    return RoleStore::readModules(session->roleId, &session->modules);
}

// Whether the session holds every module of the role; a role whose modules
// cannot be read does not pass.
bool roleWithinSession(const QString& roleId)
{
    QSet<int> modules;
    StoredSession session;
    // Both reads must succeed before anything is compared. A failure of either returns false, so
    // an unreadable role is never taken for one without modules.
    if (roleId.isEmpty() || !RoleStore::readModules(roleId, &modules) || !readStoredSession(&session)) {
        return false;
    }
    // A subset test: a session with modules 1, 2 and 5 covers a role with 1 and 2, but not one
    // with 1 and 7. A role that was read and has no modules passes.
    return session.modules.contains(modules);
}

// The stored role ID of the user; false when not read.
bool readStoredRole(const QString& userId, QString* roleId)
{
    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    query.prepare(QStringLiteral("SELECT ROLE_ID FROM tbl_12 WHERE ID = :id"));
    query.bindValue(QStringLiteral(":id"), userId);
    if (!query.exec()) {
        UserTablesTransaction::logFailure("user read failed:", query);
        return false;
    }
    if (!query.next()) {
        return false;
    }
    *roleId = query.value(0).toString();
    return true;
}
}

void setSessionUserId(const QString& userId)
{
    sessionUser() = userId;
}

bool sessionIsAdministrator()
{
    StoredSession session;
    // An unreadable session is not an administrator here, while storedAsAdministrator answers true
    // on failure. Both lean towards refusing.
    return readStoredSession(&session) && session.roleName == QLatin1String(userRightsAdministratorRole);
}

void showRefusal(QWidget* parent)
{
    QMessageBox::information(parent, QStringLiteral("Module Permission"),
                             QStringLiteral("You are not allowed to access this function. Please contact "
                                            "ADMINISTRATOR user of Corvalo and request desired permissions."),
                             QMessageBox::Ok);
}

bool checkModule(int moduleId, QWidget* parent)
{
    if (CAppContext::instance()->hasPermission(moduleId)) {
        return true;
    }
    showRefusal(parent);
    return false;
}

bool storedAsAdministrator(const QString& userId)
{
    // A query of its own: one left open on a row would keep an SQLite
    // connection on an old snapshot of the tables.
    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    query.prepare(QStringLiteral("SELECT r.NAME FROM tbl_12 as u, tbl_11 as r WHERE u.ID = :id AND u.ROLE_ID = r.ID"));
    query.bindValue(QStringLiteral(":id"), userId);
    if (!query.exec()) {
        UserTablesTransaction::logFailure("user role read failed:", query);
        return true;
    }
    // No row gives the same answer as a failed read, so a session that is not administrator cannot
    // touch a user whose role is unknown.
    return !query.next() || query.value(0).toString() == QLatin1String(userRightsAdministratorRole);
}

bool mayWriteUser(const QString& userId, const QString& chosenRoleId, const QString& chosenRoleName,
                  QWidget* parent)
{
    // The rules run from the broadest to the narrowest: an administrator session skips them,
    // administrator targets are refused next, and only then are modules compared.
    if (sessionIsAdministrator()) {
        return true;
    }
    if (chosenRoleName == QLatin1String(userRightsAdministratorRole) || (!userId.isEmpty() && storedAsAdministrator(userId))) {
        showRefusal(parent);
        return false;
    }
    // Returns false so that a caller can show the message and refuse in one statement.
    const auto refuse = [parent](const QString& title, const char* text) {
        QMessageBox::information(parent, title, rightsText(text), QMessageBox::Ok);
        return false;
    };
    // A new user has no stored role, so for an empty userId only the chosen role is tested below.
    if (!userId.isEmpty()) {
        QString storedRoleId;
        if (!readStoredRole(userId, &storedRoleId)) {
            showRefusal(parent);
            return false;
        }
        // By ID: the login name may have been changed since the login.
        if (userId == sessionUser() && storedRoleId != chosenRoleId) {
            return refuse(rightsText("Update User"),
                          "You can not change your own role. Please contact ADMINISTRATOR user of Corvalo.");
        }
        // Its password or details would let the session act as that user.
        if (!roleWithinSession(storedRoleId)) {
            return refuse(QStringLiteral("Module Permission"),
                          "You can not change this user: the user's role holds modules that you do not have.");
        }
    }
    // Tested even when the role stays the same, since the stored role was compared with an earlier
    // read of the session.
    if (!roleWithinSession(chosenRoleId)) {
        return refuse(QStringLiteral("Module Permission"),
                      "You can not give this role: it holds modules that you do not have.");
    }
    return true;
}

bool mayTouchUser(const QString& userId, QWidget* parent)
{
    if (sessionIsAdministrator()) {
        return true;
    }
    QString storedRoleId;
    // The three tests short-circuit, and a failure in any of them falls through to the refusal.
    if (!storedAsAdministrator(userId) && readStoredRole(userId, &storedRoleId) && roleWithinSession(storedRoleId)) {
        return true;
    }
    showRefusal(parent);
    return false;
}

bool mayEditOwnRole(const QString& roleId, QWidget* parent)
{
    StoredSession session;
    // A different role passes here whatever its modules are; those are judged by mayGrant.
    if (readStoredSession(&session)
        && (session.roleName == QLatin1String(userRightsAdministratorRole) || roleId != session.roleId)) {
        return true;
    }
    showRefusal(parent);
    return false;
}

bool mayGrant(const QSet<int>& stored, const QSet<int>& chosen, QWidget* parent)
{
    StoredSession session;
    if (!readStoredSession(&session)) {
        showRefusal(parent);
        return false;
    }
    if (session.roleName == QLatin1String(userRightsAdministratorRole)) {
        return true;
    }
    // Only added modules are judged. With 1 and 7 stored, 1, 7 and 9 chosen and a session holding
    // 1, module 7 passes because the role had it, and 9 is refused. Removed modules are not looked
    // at.
    for (int module : chosen) {
        if (!stored.contains(module) && !session.modules.contains(module)) {
            showRefusal(parent);
            return false;
        }
    }
    return true;
}

Guard keepsAnAdministrator(UserTablesTransaction& transaction, const QString& userId)
{
    QSqlQuery query(transaction.db());
    // FOR UPDATE holds the rows until the transaction ends, so two stations cannot each remove a
    // different one of the last two administrators. SQLite does not know the clause, hence the
    // condition.
    query.prepare(QStringLiteral("SELECT u.ID FROM tbl_12 as u, tbl_11 as r WHERE u.ROLE_ID = r.ID AND r.NAME = :role")
                  + (UserTablesTransaction::networkMode() ? QStringLiteral(" FOR UPDATE") : QString()));
    query.bindValue(QStringLiteral(":role"), QString::fromLatin1(userRightsAdministratorRole));
    if (!transaction.exec(query, "administrator count failed:")) {
        return Guard::Failed;
    }
    QStringList ids;
    while (query.next()) {
        ids << query.value(0).toString();
    }
    // With only user 4 stored as administrator, asking for 4 gives LastAdministrator, while asking
    // for 7 is allowed. With 4 and 9 stored, either may go.
    if (ids.contains(userId) && ids.size() < 2) {
        return Guard::LastAdministrator;
    }
    return Guard::Allowed;
}

void showLastAdministrator(QWidget* parent, const QString& title)
{
    QMessageBox::warning(parent, title,
                         QStringLiteral("This is the last ADMINISTRATOR user of the system. It can not be deleted or "
                                        "given another role."),
                         QMessageBox::Ok);
}

}
