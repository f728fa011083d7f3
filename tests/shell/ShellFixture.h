#pragma once

#include <QString>
#include <QStringList>

// Shared set-up of the main-window and login tests: the settings of a machine
// that has been started before, inventory files with users, and reading rows
// back from a file.
namespace ShellFixture {

// Settings of an installation past its first start, with the tips that come
// on timers switched off and the version service pointed at a closed port.
void prepareSettings();
// Makes an inventory database <folder>/<name>.corvalodb through the database
// manager and makes it the active one; returns its path (empty on failure).
QString createInventory(const QString& folder, const QString& name);
QString createSales(const QString& folder, const QString& name);
// Adds a user with an already stored password form to the file; the role by name.
bool addUser(const QString& file, const QString& loginName, const QString& storedPassword, const QString& roleName);
// The older salted MD5 form of a password.
QString legacyDigest(const QString& password);
// Rows of a query on the file, each row's columns joined with "|".
QStringList rows(const QString& file, const QString& sql);
// Runs one statement on the file.
bool exec(const QString& file, const QString& sql);
// Keeps a copy of the settings file in the test's artifacts.
void keepSettings();

}

#include <QObject>
#include <QTest>

// A named child that must exist.
template <typename T>
T* child(QObject* parent, const char* name)
{
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    if (!found) {
        qFatal("no child %s", name);
    }
    return found;
}
