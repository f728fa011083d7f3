/*
 * Adds, updates and deletes user rows, each write in a UserTablesTransaction of its own that rolls
 * back unless the last step commits. Update and delete first read the user's stored role inside
 * that transaction; when the change would take an administrator away,
 * UserRights::keepsAnAdministrator is asked before anything is written. Reading, guarding and
 * writing in the same transaction keeps the guard's answer tied to the write. An early return
 * therefore needs no cleanup.
 */
#include "UserStore.h"

#include "DatabaseSupport.h"
#include "PasswordHash.h"
#include "UserRights.h"
#include "UserTablesTransaction.h"

#include <QLatin1String>
#include <QSqlQuery>
#include <QVariant>

namespace UserStore {

namespace {

// The role name stored for the user, read inside the transaction; Missing
// when the user is not there.
Result userStoreRoleName(UserTablesTransaction& transaction, const QString& userId, QString* roleName)
{
    // Local to this helper, so the SELECT is closed before the caller writes or commits.
    QSqlQuery query(transaction.db());
    query.prepare(QStringLiteral("SELECT r.NAME FROM tbl_12 as u, tbl_11 as r WHERE u.ID = :id AND u.ROLE_ID = r.ID"));
    query.bindValue(QStringLiteral(":id"), userId);
    if (!transaction.exec(query, "user role read failed:")) {
        return Result::Failed;
    }
    // The join also finds nothing when the user exists but its role row does not, so that case is
    // reported as Missing too.
    if (!query.next()) {
        return Result::Missing;
    }
    *roleName = query.value(0).toString();
    return Result::Done;
}

// The flag is set only when the result is true. A role ID without a row gives false, which makes
// updateUser stop with Failed instead of storing a role that is not there.
bool userStoreRoleIsAdministrator(UserTablesTransaction& transaction, const QString& roleId, bool* administrator)
{
    QSqlQuery query(transaction.db());
    query.prepare(QStringLiteral("SELECT NAME FROM tbl_11 WHERE ID = :id"));
    query.bindValue(QStringLiteral(":id"), roleId);
    if (!transaction.exec(query, "role read failed:") || !query.next()) {
        return false;
    }
    *administrator = query.value(0).toString() == QLatin1String("ADMINISTRATOR");
    return true;
}

Result userStoreGuard(UserTablesTransaction& transaction, const QString& userId)
{
    // There is no default case, so a compiler that checks enum switches can point out a new Guard
    // value not handled here.
    switch (UserRights::keepsAnAdministrator(transaction, userId)) {
    case UserRights::Guard::Allowed:
        return Result::Done;
    case UserRights::Guard::LastAdministrator:
        return Result::LastAdministrator;
    case UserRights::Guard::Failed:
        break;
    }
    return Result::Failed;
}

}

bool loginNameExists(const QString& loginName)
{
    // Used for reading only: it is not committed, so the destructor ends it with a rollback.
    UserTablesTransaction transaction;
    QSqlQuery query(transaction.db());
    query.prepare(QStringLiteral("SELECT ID FROM tbl_12 WHERE LOGIN_NAME = :login"));
    query.bindValue(QStringLiteral(":login"), loginName);
    return transaction.exec(query, "login name lookup failed:") && query.next();
}

bool addUser(const Fields& fields)
{
    // Hashed before the transaction starts: the hash takes a noticeable time.
    const QString stored = hashPassword(fields.password);
    UserTablesTransaction transaction;
    QSqlQuery query(transaction.db());
    query.prepare(QStringLiteral("INSERT INTO tbl_12 (FIRST_NAME, LAST_NAME, LOGIN_NAME, PASSWORD, ROLE_ID) "
                                 "VALUES (:first, :last, :login, :password, :role)"));
    query.bindValue(QStringLiteral(":first"), fields.firstName);
    query.bindValue(QStringLiteral(":last"), fields.lastName);
    query.bindValue(QStringLiteral(":login"), fields.loginName);
    query.bindValue(QStringLiteral(":password"), stored);
    query.bindValue(QStringLiteral(":role"), fields.roleId);
    // The commit is tried only after a successful insert; otherwise the transaction is rolled back
    // on return.
    return transaction.exec(query, "user insert failed:") && transaction.commit();
}

Result updateUser(const QString& userId, const Fields& fields)
{
    // Hashed ahead of the transaction, as in addUser. An empty password leaves this string empty,
    // and that alone decides below whether the PASSWORD column is written.
    const QString stored = fields.password.isEmpty() ? QString() : hashPassword(fields.password);
    UserTablesTransaction transaction;
    QString roleName;
    bool becomesAdministrator = false;
    if (const Result read = userStoreRoleName(transaction, userId, &roleName); read != Result::Done) {
        return read;
    }
    if (!userStoreRoleIsAdministrator(transaction, fields.roleId, &becomesAdministrator)) {
        return Result::Failed;
    }
    // Only the step from administrator to another role needs the guard. An administrator who keeps
    // the role, or a user who gains it, cannot lower the number of administrators.
    if (roleName == QLatin1String("ADMINISTRATOR") && !becomesAdministrator) {
        const Result guard = userStoreGuard(transaction, userId);
        if (guard != Result::Done) {
            return guard;
        }
    }
    QSqlQuery query(transaction.db());
    // The PASSWORD part and its binding further down depend on the same test and must stay in
    // step, or the statement and its bound values no longer match.
    query.prepare(QStringLiteral("UPDATE tbl_12 SET FIRST_NAME = :first, LAST_NAME = :last, LOGIN_NAME = :login, ")
                  + (stored.isEmpty() ? QString() : QStringLiteral("PASSWORD = :password, "))
                  + QStringLiteral("ROLE_ID = :role WHERE ID = :id"));
    query.bindValue(QStringLiteral(":first"), fields.firstName);
    query.bindValue(QStringLiteral(":last"), fields.lastName);
    query.bindValue(QStringLiteral(":login"), fields.loginName);
    if (!stored.isEmpty()) {
        query.bindValue(QStringLiteral(":password"), stored);
    }
    query.bindValue(QStringLiteral(":role"), fields.roleId);
    query.bindValue(QStringLiteral(":id"), userId);
    if (!transaction.exec(query, "user update failed:")) {
        return Result::Failed;
    }
    // An UPDATE that matches no row still executes without error, so success alone does not show
    // that the user was there. Returning here leaves the transaction to be rolled back.
    if (!DatabaseSupport::reachedRow(query, transaction.db(), QStringLiteral("tbl_12"), QStringLiteral("ID = ?"),
                                     {userId})) {
        return Result::Missing;
    }
    return transaction.commit() ? Result::Done : Result::Failed;
}

Result deleteUser(const QString& userId)
{
    UserTablesTransaction transaction;
    QString roleName;
    if (const Result read = userStoreRoleName(transaction, userId, &roleName); read != Result::Done) {
        return read;
    }
    if (roleName == QLatin1String("ADMINISTRATOR")) {
        const Result guard = userStoreGuard(transaction, userId);
        if (guard != Result::Done) {
            return guard;
        }
    }
    // The answers go first, so no answer row is left behind for a deleted user. Both deletes share
    // the transaction: if the second fails, the answers come back.
    QSqlQuery answers(transaction.db());
    answers.prepare(QStringLiteral("DELETE FROM tbl_13 WHERE USER_ID = :id"));
    answers.bindValue(QStringLiteral(":id"), userId);
    QSqlQuery user(transaction.db());
    user.prepare(QStringLiteral("DELETE FROM tbl_12 WHERE ID = :id"));
    user.bindValue(QStringLiteral(":id"), userId);
    // The steps run left to right and stop at the first failure. Exactly one user row must go;
    // zero, when the user vanished after the role was read, gives Failed and undoes the deleted
    // answers.
    if (!transaction.exec(answers, "answers delete failed:") || !transaction.exec(user, "user delete failed:")
        || user.numRowsAffected() != 1 || !transaction.commit()) {
        return Result::Failed;
    }
    return Result::Done;
}

}
