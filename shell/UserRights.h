#pragma once

#include <QSet>
#include <QString>

class QWidget;
class UserTablesTransaction;

// The rules that keep the users and roles dialogs from raising rights. They
// read a user's stored role by the row's ID, never the dialog's role box, and
// judge the session by its user's role and modules as stored now, not as
// loaded at login (the command gates keep the login-time list).
namespace UserRights {

// The session user's stored role is exactly "ADMINISTRATOR"; without a
// stored user, the login-time role.
bool sessionIsAdministrator();
// The logged-in user's ID, set at login and cleared at logout; empty without
// a stored user.
void setSessionUserId(const QString& userId);
// The "Module Permission" information.
void showRefusal(QWidget* parent);
// The permission gate for openers outside the main window: true when the
// session holds the module, otherwise the refusal is shown.
bool checkModule(int moduleId, QWidget* parent);

// Whether the stored role of the user is "ADMINISTRATOR". A user that cannot
// be read counts as one (the stricter answer).
bool storedAsAdministrator(const QString& userId);

// A session that is not ADMINISTRATOR may add or update a user only when
// neither the chosen role nor the user's stored role (update) is
// "ADMINISTRATOR", the session holds every module of both roles, and it does
// not change its own user's role (the session's user ID); Delete and the
// recovery answers only for a user whose stored role is not and whose modules
// the session holds. Empty userId: a new user. Shows the refusal when refused.
bool mayWriteUser(const QString& userId, const QString& chosenRoleId, const QString& chosenRoleName,
                  QWidget* parent);
bool mayTouchUser(const QString& userId, QWidget* parent);
// A session that is not ADMINISTRATOR may not change the modules of its own
// role, nor grant a module it does not hold unless the role had it already.
// Shows the refusal when refused.
bool mayEditOwnRole(const QString& roleId, QWidget* parent);
bool mayGrant(const QSet<int>& stored, const QSet<int>& chosen, QWidget* parent);

enum class Guard { Allowed, LastAdministrator, Failed };
// Inside an open transaction: whether the user may stop being an
// administrator (deleted or given another role) and one stays. Reads the
// administrator rows, locking them in network mode.
Guard keepsAnAdministrator(UserTablesTransaction& transaction, const QString& userId);
// The warning of the last administrator, titled "Delete User" or "Update User".
void showLastAdministrator(QWidget* parent, const QString& title);

}
