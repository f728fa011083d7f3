#pragma once

#include <QString>
#include <QStringList>

class ModalAnswerer;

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
// Writes the lines into a file of the test's artifacts.
bool keepLines(const QString& fileName, const QStringList& lines);

// The kept schema pair of a network test, "corvalo_check_<test>_inv" and
// "_sales", made anew (dropped first) through the MySQL back end and made the
// active pair; the server settings "DB_*" name the test server. Returns the
// inventory schema, empty on failure.
QString createMysqlSchemas(const QString& test);
// Adds a user with an already stored password form to the schema.
bool addMysqlUser(const QString& schema, const QString& loginName, const QString& storedPassword, const QString& roleName);
// Rows of a query on the schema, each row's columns joined with "|".
QStringList mysqlRows(const QString& schema, const QString& sql);

// The shop of the command tests, in the test's artifacts: inventory and sales
// files, the role NOBODY without rights, and the users Admin ("secret",
// ADMINISTRATOR) and Nia ("nia", NOBODY). Returns the inventory file's path,
// empty on failure.
QString createShopWithTwoUsers();

// Queues the answer of the next login dialog: the name, the password, "Login".
void queueLogin(ModalAnswerer& answerer, const QString& login, const QString& password);

}

#include <QObject>
#include <QTest>

class QEvent;

// Counts the busy windows (Progress) shown while it is installed on the application.
class BusyWindowCounter : public QObject
{
public:
    BusyWindowCounter();
    ~BusyWindowCounter() override;

    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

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
