/*
 * Reads and writes expenses and their categories in the inventory database. The category functions
 * and save() run on the query object shared through CDBManager, so a result has to be taken from
 * it before the next statement; remove() and count() use a query of their own. Outcomes come back
 * as return values, and showing them to the user is left to the caller.
 */
#include "ExpenseStore.h"

#include "CDBManager.h"
#include "DatabaseSupport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

QVariant ExpenseStore::categoryId(const QString& name)
{
    QSqlQuery* query = CDBManager::instance()->inventoryQuery();
    if (!DatabaseSupport::execBound(*query, QStringLiteral("SELECT ID FROM tbl_16 WHERE NAME = ?"), {name})
        || !query->next()) {
        return QVariant();
    }
    // Copied out before finish(), which discards the result row.
    const QVariant id = query->value(0);
    // The shared query outlives this call: its statement is ended here.
    query->finish();
    return id;
}

QVariant ExpenseStore::addCategory(const QString& name)
{
    QSqlQuery* query = CDBManager::instance()->inventoryQuery();
    if (!DatabaseSupport::execBound(*query, QStringLiteral("INSERT INTO tbl_16 (NAME) VALUES (?)"), {name})) {
        return QVariant();
    }
    // Has to be read before another statement runs on the shared query.
    return query->lastInsertId();
}

// A null ID chooses the INSERT, any other the UPDATE. Both use the same placeholder names, so one
// block binds the common values; the UPDATE adds :id.
ExpenseStore::Write ExpenseStore::save(const Expense& expense, QVariant* newId)
{
    QSqlQuery* query = CDBManager::instance()->inventoryQuery();
    // Only SQLite knows the pragma; the server refuses it, which is harmless.
    query->exec(QStringLiteral("PRAGMA foreign_keys = ON;"));
    // Stored as ISO text, which sorts by day: 5 March 2024 becomes "2024-03-05".
    const QString dated = expense.dated.toString(QStringLiteral("yyyy-MM-dd"));
    bool done;
    if (expense.id.isNull()) {
        done = query->prepare(QStringLiteral("INSERT INTO tbl_17 (CATEGORY_ID, DATED, AMOUNT, DESCRIPTION) "
                                             "VALUES(:cat_id, :d, :a, :des)"));
    } else {
        done = query->prepare(QStringLiteral("UPDATE tbl_17 SET CATEGORY_ID = :cat_id, DATED = :d, AMOUNT = :a, "
                                             "DESCRIPTION = :des WHERE ID = :id"));
        query->bindValue(QStringLiteral(":id"), expense.id.toLongLong());
    }
    if (done) {
        query->bindValue(QStringLiteral(":cat_id"), expense.categoryId.toLongLong());
        query->bindValue(QStringLiteral(":d"), dated);
        query->bindValue(QStringLiteral(":a"), expense.amount);
        query->bindValue(QStringLiteral(":des"), expense.description);
        done = query->exec();
    }
    if (!done) {
        DatabaseSupport::logSqlError(query->lastError());
        return Write::Failed;
    }
    if (expense.id.isNull()) {
        const QVariant id = query->lastInsertId();
        if (newId) {
            *newId = id;
        }
        return id.isValid() ? Write::Done : Write::Failed;
    }
    if (query->numRowsAffected() > 0) {
        return Write::Done;
    }
    // An unchanged row counts no affected rows on a server: read it back.
    if (!DatabaseSupport::execBound(*query, QStringLiteral("SELECT COUNT(*) FROM tbl_17 WHERE ID = ?"),
                                    {expense.id.toLongLong()})
        || !query->next()) {
        return Write::Failed;
    }
    // Saving expense 12 unchanged may report 0 affected rows: a count of 1 then means Done, while
    // 0 means that the expense is gone, hence Missing.
    return query->value(0).toLongLong() > 0 ? Write::Done : Write::Missing;
}

// With IDs 4 and 9, where 9 is already gone, the delete of 4 is rolled back and the result is
// Missing. An ID listed twice ends the same way, as its second delete affects no row. An empty
// list commits nothing and returns Done.
ExpenseStore::Write ExpenseStore::remove(const QList<qlonglong>& ids)
{
    QSqlDatabase* db = CDBManager::instance()->inventoryDatabase();
    if (!db->transaction()) {
        DatabaseSupport::logSqlError(db->lastError());
        return Write::Failed;
    }
    // Made on the same connection as the transaction, so the rollback covers its deletes.
    QSqlQuery query(*db);
    for (qlonglong id : ids) {
        if (!DatabaseSupport::execBound(query, QStringLiteral("DELETE FROM tbl_17 WHERE ID = ?"), {id})) {
            db->rollback();
            return Write::Failed;
        }
        if (query.numRowsAffected() < 1) {
            db->rollback();
            return Write::Missing;
        }
    }
    if (!db->commit()) {
        DatabaseSupport::logSqlError(db->lastError());
        // Ends the transaction that the failed commit may have left open.
        db->rollback();
        return Write::Failed;
    }
    return Write::Done;
}

qlonglong ExpenseStore::count()
{
    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM tbl_17")) || !query.next()) {
        return -1;
    }
    return query.value(0).toLongLong();
}
