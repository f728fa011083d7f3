/*
 * Looks up users with their role, checks passwords at login and writes the login log. All
 * statements run on the query that CDBManager hands out, which this code does not own and must not
 * delete. The lookups join tbl_12 with tbl_11, so a user whose role row is missing is treated as
 * not found. Check keeps a failed query (Failed) apart from a query that ran without a match
 * (Rejected).
 */
#include "UserAccounts.h"

#include "CDBManager.h"
#include "LogCategories.h"
#include "PasswordHash.h"

#include <QDateTime>
#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <vector>

namespace {

QSqlQuery* inventoryQuery()
{
    return CDBManager::instance()->inventoryQuery();
}

// Reads lastError, so it has to be called before the same query is prepared or run again.
void logError(const char* what, const QSqlQuery& query)
{
    qCDebug(corvaloShell) << what << query.lastError().databaseText() + "    " + query.lastError().driverText();
}

}

namespace UserAccounts {

// Finds the login name regardless of case, so "anna" and "ANNA" may both be candidates; the
// password decides between them and the first match wins. An unknown name and a wrong password
// both give Rejected. The user argument is written only when the result is Accepted.
Check checkPassword(const QString& typedName, const QString& password, User* user)
{
    struct Candidate
    {
        User user;
        QString stored;
    };
    // All rows are copied out before any password is tested. The rewrite below asks for
    // inventoryQuery again, and preparing a statement there may end the result set that was being
    // read.
    std::vector<Candidate> candidates;
    {
        QSqlQuery* query = inventoryQuery();
        query->prepare(QStringLiteral("SELECT u.ID, u.FIRST_NAME, u.LAST_NAME, u.LOGIN_NAME, u.PASSWORD, r.NAME, u.ROLE_ID "
                                      "FROM tbl_12 as u, tbl_11 as r "
                                      "WHERE UPPER(u.LOGIN_NAME) = UPPER(:login) AND u.ROLE_ID = r.ID"));
        query->bindValue(QStringLiteral(":login"), typedName);
        if (!query->exec()) {
            logError("login query failed:", *query);
            return Check::Failed;
        }
        while (query->next()) {
            Candidate c;
            c.user.id = query->value(0).toString();
            c.user.firstName = query->value(1).toString();
            c.user.lastName = query->value(2).toString();
            c.user.loginName = query->value(3).toString();
            c.stored = query->value(4).toString();
            c.user.roleName = query->value(5).toString();
            c.user.roleId = query->value(6).toString();
            candidates.push_back(c);
        }
    }
    for (const Candidate& c : candidates) {
        if (!verifyPassword(password, c.stored)) {
            continue;
        }
        *user = c.user;
        // The typed password is known to be right here, so an older digest can be replaced by a
        // new hash of it. A failed update is only logged: the login still counts, and the old
        // digest stays to be renewed at a later login.
        if (needsRehash(c.stored)) {
            QSqlQuery* update = inventoryQuery();
            update->prepare(QStringLiteral("UPDATE tbl_12 SET PASSWORD = :password WHERE ID = :id"));
            update->bindValue(QStringLiteral(":password"), hashPassword(password));
            update->bindValue(QStringLiteral(":id"), c.user.id);
            if (!update->exec()) {
                logError("password rewrite failed:", *update);
            }
        }
        return Check::Accepted;
    }
    return Check::Rejected;
}

// Returns the ID of the new row as text, or an empty string when the insert failed.
QString insertLoginLog(const QString& loginName, const QString& storeId, const QString& terminalId)
{
    // Taken once, so LOG_DATE and LOGGED_IN_TIME agree even when the login happens at midnight.
    // Without an AM/PM part in the format, hh counts to 23: 2:07 in the afternoon is stored as
    // 14:07.
    const QDateTime now = QDateTime::currentDateTime();
    QSqlQuery* query = inventoryQuery();
    query->prepare(QStringLiteral("INSERT INTO tbl_19 (USER_NAME, STORE_ID, TERMINAL_ID, LOG_DATE, LOGGED_IN_TIME) "
                                  "VALUES (:u, :sid, :tid, :ld, :lgi)"));
    query->bindValue(QStringLiteral(":u"), loginName);
    query->bindValue(QStringLiteral(":sid"), storeId);
    query->bindValue(QStringLiteral(":tid"), terminalId);
    query->bindValue(QStringLiteral(":ld"), now.date().toString(QStringLiteral("yyyy-MM-dd")));
    query->bindValue(QStringLiteral(":lgi"), now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    if (!query->exec()) {
        logError("login log insert failed:", *query);
        return QString();
    }
    return query->lastInsertId().toString();
}

// Compares the login name without the UPPER used by checkPassword, so whether case matters is up
// to the database. Only the first row is read, and both outputs stay untouched unless the result
// is Accepted.
Check findByLoginName(const QString& loginName, QString* id, QString* roleName)
{
    QSqlQuery* query = inventoryQuery();
    query->prepare(QStringLiteral("SELECT u.ID, r.NAME FROM tbl_12 as u, tbl_11 as r "
                                  "WHERE u.LOGIN_NAME = :login AND u.ROLE_ID = r.ID"));
    query->bindValue(QStringLiteral(":login"), loginName);
    if (!query->exec()) {
        logError("user lookup failed:", *query);
        return Check::Failed;
    }
    if (!query->next()) {
        return Check::Rejected;
    }
    *id = query->value(0).toString();
    *roleName = query->value(1).toString();
    return Check::Accepted;
}

// Fills the same fields as checkPassword but does not select the password. The column numbers
// therefore differ from there: the role name is column 4 here and column 5 there.
Check readById(const QString& id, User* user)
{
    QSqlQuery* query = inventoryQuery();
    query->prepare(QStringLiteral("SELECT u.ID, u.FIRST_NAME, u.LAST_NAME, u.LOGIN_NAME, r.NAME, u.ROLE_ID "
                                  "FROM tbl_12 as u, tbl_11 as r WHERE u.ID = :id AND u.ROLE_ID = r.ID"));
    query->bindValue(QStringLiteral(":id"), id);
    if (!query->exec()) {
        logError("user read failed:", *query);
        return Check::Failed;
    }
    if (!query->next()) {
        return Check::Rejected;
    }
    user->id = query->value(0).toString();
    user->firstName = query->value(1).toString();
    user->lastName = query->value(2).toString();
    user->loginName = query->value(3).toString();
    user->roleName = query->value(4).toString();
    user->roleId = query->value(5).toString();
    return Check::Accepted;
}

}
