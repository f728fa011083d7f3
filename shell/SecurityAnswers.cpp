/*
 * Stores and checks a user's three recovery answers as password hashes. save and verify both turn
 * the answer to upper case before PasswordHash sees it, and the two have to stay alike or stored
 * answers stop matching. The position in the answer list is the QUESTION_ID, so callers must pass
 * the answers in question order.
 */
#include "SecurityAnswers.h"

#include "LogCategories.h"
#include "PasswordHash.h"
#include "UserTablesTransaction.h"

#include <QDebug>
#include <QSqlQuery>
#include <QVariant>

#include <vector>

namespace SecurityAnswers {

bool exist(const QString& userId)
{
    UserTablesTransaction transaction;
    QSqlQuery query(transaction.db());
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM tbl_13 WHERE USER_ID = :id"));
    query.bindValue(QStringLiteral(":id"), userId);
    return transaction.exec(query, "answers count failed:") && query.next() && query.value(0).toInt() > 0;
}

// Case is evened out but spaces are not: "Rex" is hashed as "REX" and later matches "rex", but not
// "rex " with a trailing space.
bool save(const QString& userId, const QStringList& answers)
{
    if (answers.size() != 3) {
        return false;
    }
    QStringList stored;
    for (const QString& answer : answers) {
        stored << hashPassword(answer.toUpper());
    }
    // Opened only after the hashes are ready, so the transaction does not stay open while they are
    // computed. For a user without answers the delete matches no row, which is no error.
    UserTablesTransaction transaction;
    QSqlQuery remove(transaction.db());
    remove.prepare(QStringLiteral("DELETE FROM tbl_13 WHERE USER_ID = :id"));
    remove.bindValue(QStringLiteral(":id"), userId);
    if (!transaction.exec(remove, "answers delete failed:")) {
        return false;
    }
    QSqlQuery insert(transaction.db());
    insert.prepare(QStringLiteral("INSERT INTO tbl_13 (USER_ID, QUESTION_ID, ANSWER) VALUES (:id, :question, :answer)"));
    for (int question = 0; question < 3; ++question) {
        insert.bindValue(QStringLiteral(":id"), userId);
        insert.bindValue(QStringLiteral(":question"), question);
        insert.bindValue(QStringLiteral(":answer"), stored.at(question));
        if (!transaction.exec(insert, "answer insert failed:")) {
            return false;
        }
    }
    return transaction.commit();
}

// Works in three steps: copy the user's rows, match every question, then renew old digests. One
// wrong answer returns false before anything is written.
bool verify(const QString& userId, const QStringList& answers)
{
    if (answers.size() != 3) {
        return false;
    }
    struct StoredAnswer
    {
        QString id;
        int question;
        QString value;
    };
    // The rows outlive the read transaction, which ends with the inner block, so the rewrites
    // below can open their own.
    std::vector<StoredAnswer> rows;
    {
        UserTablesTransaction transaction;
        QSqlQuery query(transaction.db());
        query.prepare(QStringLiteral("SELECT ID, QUESTION_ID, ANSWER FROM tbl_13 WHERE USER_ID = :id ORDER BY ID"));
        query.bindValue(QStringLiteral(":id"), userId);
        if (!transaction.exec(query, "answers read failed:")) {
            return false;
        }
        while (query.next()) {
            rows.push_back({query.value(0).toString(), query.value(1).toInt(), query.value(2).toString()});
        }
    }
    // Holds pointers into rows, so rows must not grow or shrink from here on.
    std::vector<const StoredAnswer*> matched;
    for (int question = 0; question < 3; ++question) {
        const QString typed = answers.at(question).toUpper();
        const StoredAnswer* match = nullptr;
        for (const StoredAnswer& row : rows) {
            // If a question has several rows, any one that matches is enough; they are tried in ID
            // order and the first match is the one kept for the rewrite.
            if (row.question == question && verifyPassword(typed, row.value)) {
                match = &row;
                break;
            }
        }
        if (!match) {
            return false;
        }
        matched.push_back(match);
    }
    // Older digests are rewritten now that the answers are known; a failure
    // here does not stop the recovery.
    for (int question = 0; question < 3; ++question) {
        const StoredAnswer* row = matched.at(question);
        if (!needsRehash(row->value)) {
            continue;
        }
        // Each rewrite has its own transaction, so a failure for question 1 does not undo the one
        // for question 0 or stop the one for question 2. Going by row ID changes only the row that
        // matched.
        UserTablesTransaction transaction;
        QSqlQuery update(transaction.db());
        update.prepare(QStringLiteral("UPDATE tbl_13 SET ANSWER = :answer WHERE ID = :id"));
        update.bindValue(QStringLiteral(":answer"), hashPassword(answers.at(question).toUpper()));
        update.bindValue(QStringLiteral(":id"), row->id);
        if (!transaction.exec(update, "answer rewrite failed:") || !transaction.commit()) {
            qCDebug(corvaloShell) << "security answers: an older answer was not rewritten";
        }
    }
    return true;
}

}
