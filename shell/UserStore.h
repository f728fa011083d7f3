#pragma once

#include <QString>

// The writes of the users dialog on tbl_12 (and the answers of a deleted
// user in tbl_13), each in one transaction.
namespace UserStore {

struct Fields
{
    QString firstName;
    QString lastName;
    QString loginName;
    QString password; // empty on update: the stored hash stays
    QString roleId;
};

// Missing: the user was removed elsewhere; nothing is written.
enum class Result { Done, LastAdministrator, Missing, Failed };

// Whether a user is stored under this login name (the database's comparison);
// a failed lookup counts as none, the unique index still guards the write.
bool loginNameExists(const QString& loginName);
bool addUser(const Fields& fields);
// Writes the fields into the user's row; an administrator given another role
// must leave one administrator behind.
Result updateUser(const QString& userId, const Fields& fields);
// Deletes the user's recovery answers and then the user; the last
// administrator stays.
Result deleteUser(const QString& userId);

}
