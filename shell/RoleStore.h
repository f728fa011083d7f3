#pragma once

#include <QList>
#include <QSet>
#include <QString>

// Roles (tbl_11) and their module permissions (tbl_18) as the roles dialog
// reads and writes them; every change of several rows in one transaction.
namespace RoleStore {

struct Module
{
    int id;
    const char* text; // translated in the roles dialog's context
};

// The permission list in its order; the ids are those the gates test.
const QList<Module>& modules();

// Rows whose name equals the text regardless of case (by the database);
// -1 when the count failed.
int countSameName(const QString& name);
bool addRole(const QString& name);
// Missing: the role was removed elsewhere; nothing is written.
enum class Write { Done, Missing, Failed };
Write renameRole(const QString& roleId, const QString& name);

enum class Removal { Removed, InUse, Failed };
// Deletes a role that no user has, with its permission rows.
Removal removeRole(const QString& roleId);

bool readModules(const QString& roleId, QSet<int>* moduleIds);
// Replaces the role's permission rows by the given modules, in their order.
Write writeModules(const QString& roleId, const QList<int>& moduleIds);

}
