#pragma once

#include <QString>

class QSqlQuery;

// The user rows the login dialogs read and write in the inventory database.
namespace UserAccounts {

struct User
{
    QString id;
    QString firstName;
    QString lastName;
    QString loginName;
    QString roleName;
    QString roleId;
};

enum class Check { Accepted, Rejected, Failed };

// Looks for a user whose login name equals the typed one regardless of case
// and whose stored password verifies. An older stored digest of that user is
// rewritten in the current form.
Check checkPassword(const QString& typedName, const QString& password, User* user);
// Writes the login-log row of a login; returns its id, or empty when it failed.
QString insertLoginLog(const QString& loginName, const QString& storeId, const QString& terminalId);
// Finds the id and role of the user stored under exactly this login name.
Check findByLoginName(const QString& loginName, QString* id, QString* roleName);
// Reads a user's row by id.
Check readById(const QString& id, User* user);

}
