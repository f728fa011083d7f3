/*
 * Reads and writes roles in tbl_11 and the modules granted to them in tbl_18, and holds the fixed
 * list of modules that can be granted. Each database function opens its own UserTablesTransaction
 * and runs its queries on that connection. The writing functions commit as their last step, so
 * every early return leaves the changes uncommitted. Failures come back as return values, which
 * the caller has to tell apart from a missing or used role.
 */
#include "RoleStore.h"

#include "DatabaseSupport.h"
#include "UserTablesTransaction.h"

#include <QSqlQuery>
#include <QtGlobal>
#include <QVariant>

namespace RoleStore {

const QList<Module>& modules()
{
    // The ids are stored in tbl_18 as MODULE_ID, so renumbering an entry would change what
    // existing roles may do. An id is not a list position: 16 is absent, so the entry at index 16
    // has id 17. QT_TRANSLATE_NOOP only marks the text for translation and leaves the source
    // string in the list.
    static const QList<Module> list = {
        {0, QT_TRANSLATE_NOOP("ManageRoles", "POINT OF SALE")},
        {1, QT_TRANSLATE_NOOP("ManageRoles", "PRODUCT MANAGEMENT")},
        {2, QT_TRANSLATE_NOOP("ManageRoles", "INVENTORY MANAGEMENT")},
        {3, QT_TRANSLATE_NOOP("ManageRoles", "SALES MANAGEMENT")},
        {4, QT_TRANSLATE_NOOP("ManageRoles", "PURCHASE MANAGEMENT")},
        {5, QT_TRANSLATE_NOOP("ManageRoles", "EXPENSE MANAGEMENT")},
        {6, QT_TRANSLATE_NOOP("ManageRoles", "ROLES MANAGEMENT")},
        {7, QT_TRANSLATE_NOOP("ManageRoles", "CATEGORIES MANAGEMENT")},
        {8, QT_TRANSLATE_NOOP("ManageRoles", "REPORTS MANAGEMENT")},
        {9, QT_TRANSLATE_NOOP("ManageRoles", "CUSTOMERS MANAGEMENT")},
        {10, QT_TRANSLATE_NOOP("ManageRoles", "VENDORS MANAGEMENT")},
        {11, QT_TRANSLATE_NOOP("ManageRoles", "USERS MANAGEMENT")},
        {12, QT_TRANSLATE_NOOP("ManageRoles", "DATABASE MANAGEMENT")},
        {13, QT_TRANSLATE_NOOP("ManageRoles", "SETTINGS")},
        {14, QT_TRANSLATE_NOOP("ManageRoles", "BARCODE GENERATOR")},
        {15, QT_TRANSLATE_NOOP("ManageRoles", "BACKUP")},
        {17, QT_TRANSLATE_NOOP("ManageRoles", "SALES & INVENTORY OVERVIEW")},
        {18, QT_TRANSLATE_NOOP("ManageRoles", "RETURNS MANAGEMENT")},
        {19, QT_TRANSLATE_NOOP("ManageRoles", "UNLIMITED DISCOUNT PERMISSION")},
        {20, QT_TRANSLATE_NOOP("ManageRoles", "SHIFT MANAGEMENT")},
    };
    return list;
}

// The count has no role to leave out, so a role being renamed can count itself: with "Cashier"
// stored, "CASHIER" gives 1. Zero means the name is free, and -1 has to be tested separately from
// it.
int countSameName(const QString& name)
{
    UserTablesTransaction transaction;
    QSqlQuery query(transaction.db());
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM tbl_11 WHERE LOWER(NAME) = LOWER(:name)"));
    query.bindValue(QStringLiteral(":name"), name);
    if (!transaction.exec(query, "role name count failed:") || !query.next()) {
        return -1;
    }
    return query.value(0).toInt();
}

// Inserts without looking for an equal name; countSameName is the separate check for that.
bool addRole(const QString& name)
{
    UserTablesTransaction transaction;
    QSqlQuery query(transaction.db());
    query.prepare(QStringLiteral("INSERT INTO tbl_11 (NAME) VALUES (:name)"));
    query.bindValue(QStringLiteral(":name"), name);
    return transaction.exec(query, "role insert failed:") && transaction.commit();
}

Write renameRole(const QString& roleId, const QString& name)
{
    UserTablesTransaction transaction;
    QSqlQuery query(transaction.db());
    query.prepare(QStringLiteral("UPDATE tbl_11 SET NAME = :name WHERE ID = :id"));
    query.bindValue(QStringLiteral(":name"), name);
    query.bindValue(QStringLiteral(":id"), roleId);
    if (!transaction.exec(query, "role rename failed:")) {
        return Write::Failed;
    }
    // An UPDATE whose WHERE matches no row still executes without error, so success of exec does
    // not prove that the role exists. reachedRow settles that before the commit and keeps a
    // vanished role from being reported as Done.
    if (!DatabaseSupport::reachedRow(query, transaction.db(), QStringLiteral("tbl_11"), QStringLiteral("ID = ?"),
                                     {roleId})) {
        return Write::Missing;
    }
    return transaction.commit() ? Write::Done : Write::Failed;
}

// Counts the role's users and deletes in the same transaction. A role with one user in tbl_12
// gives InUse before any delete has run.
Removal removeRole(const QString& roleId)
{
    UserTablesTransaction transaction;
    QSqlQuery count(transaction.db());
    count.prepare(QStringLiteral("SELECT COUNT(*) FROM tbl_12 WHERE ROLE_ID = :id"));
    count.bindValue(QStringLiteral(":id"), roleId);
    if (!transaction.exec(count, "role user count failed:") || !count.next()) {
        return Removal::Failed;
    }
    if (count.value(0).toInt() > 0) {
        return Removal::InUse;
    }
    QSqlQuery permissions(transaction.db());
    permissions.prepare(QStringLiteral("DELETE FROM tbl_18 WHERE ROLE_ID = :id"));
    permissions.bindValue(QStringLiteral(":id"), roleId);
    QSqlQuery role(transaction.db());
    role.prepare(QStringLiteral("DELETE FROM tbl_11 WHERE ID = :id"));
    role.bindValue(QStringLiteral(":id"), roleId);
    // The order of the chain matters: permission rows go first, then the role, and the commit runs
    // only if both worked. If the role is already gone, numRowsAffected is 0, the result is Failed
    // and the permission delete stays uncommitted.
    if (!transaction.exec(permissions, "role permissions delete failed:") || !transaction.exec(role, "role delete failed:")
        || role.numRowsAffected() != 1 || !transaction.commit()) {
        return Removal::Failed;
    }
    return Removal::Removed;
}

// True means the query ran, not that the role exists: an unknown role gives true and an empty set.
bool readModules(const QString& roleId, QSet<int>* moduleIds)
{
    UserTablesTransaction transaction;
    QSqlQuery query(transaction.db());
    query.prepare(QStringLiteral("SELECT MODULE_ID FROM tbl_18 WHERE ROLE_ID = :id"));
    query.bindValue(QStringLiteral(":id"), roleId);
    if (!transaction.exec(query, "role permissions read failed:")) {
        return false;
    }
    // Cleared only after the query succeeded, so on failure the caller's set keeps its former
    // content.
    moduleIds->clear();
    while (query.next()) {
        moduleIds->insert(query.value(0).toInt());
    }
    return true;
}

// Deletes all permission rows of the role and inserts the new list, so modules left out of
// moduleIds are revoked. An empty list leaves the role with no modules and still gives Done.
Write writeModules(const QString& roleId, const QList<int>& moduleIds)
{
    UserTablesTransaction transaction;
    // The role still there, held until the commit on a server.
    QSqlQuery role(transaction.db());
    role.prepare(QStringLiteral("SELECT COUNT(*) FROM tbl_11 WHERE ID = :id")
                 + (UserTablesTransaction::networkMode() ? QStringLiteral(" FOR UPDATE") : QString()));
    role.bindValue(QStringLiteral(":id"), roleId);
    if (!transaction.exec(role, "role read failed:") || !role.next()) {
        return Write::Failed;
    }
    // COUNT without grouping yields one row even when nothing matches. A missing role therefore
    // shows up here as 0, while a failing next() above means a read error.
    if (role.value(0).toLongLong() == 0) {
        return Write::Missing;
    }
    // Ends the active SELECT before the same connection is used for writing.
    role.finish();
    QSqlQuery remove(transaction.db());
    remove.prepare(QStringLiteral("DELETE FROM tbl_18 WHERE ROLE_ID = :id"));
    remove.bindValue(QStringLiteral(":id"), roleId);
    if (!transaction.exec(remove, "role permissions delete failed:")) {
        return Write::Failed;
    }
    QSqlQuery insert(transaction.db());
    insert.prepare(QStringLiteral("INSERT INTO tbl_18 (ROLE_ID, MODULE_ID) VALUES (:role, :module)"));
    // One prepared statement is run again for each module with fresh values. If the third of five
    // inserts fails, the function returns before the commit, so neither the delete nor the first
    // two inserts are committed.
    for (int module : moduleIds) {
        insert.bindValue(QStringLiteral(":role"), roleId);
        insert.bindValue(QStringLiteral(":module"), module);
        if (!transaction.exec(insert, "role permission insert failed:")) {
            return Write::Failed;
        }
    }
    return transaction.commit() ? Write::Done : Write::Failed;
}

}
