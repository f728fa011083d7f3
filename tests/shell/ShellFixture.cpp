/*
 * Prepares the settings, databases and users that tests start from, and reads data back for their
 * checks. Databases are created through the CDBManager singleton, while users and queries go
 * through short-lived connections with names of their own, so they do not disturb the manager's. A
 * database has to be created before users are added, because a user's role is looked up in it.
 * Creation reports failure as an empty string and adding a user as false, both with a warning, so
 * callers must check the result. The event filter at the end counts how often a Progress window is
 * shown.
 */
#include "ShellFixture.h"

#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "Constants.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "Progress.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QLineEdit>
#include <QPushButton>
#include <QTextStream>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <QVariant>
#include <QWidget>

#include <utility>
#include <QLatin1String>

namespace ShellFixture {

namespace {

// Files a database left behind in an earlier run.
void removeDatabaseFile(const QString& path)
{
    // The empty suffix is the database file itself; the others are the side files SQLite keeps
    // next to it. A leftover journal beside a newly created file could be taken for its own. Files
    // that do not exist are simply skipped.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        QFile::remove(path + QLatin1String(suffix));
    }
}

// Asks the context each time instead of keeping the pointer, so a replaced settings object is
// picked up.
QSettings* settings()
{
    return CAppContext::instance()->settings;
}

// Runs body on an open connection to file and returns its result. If the file cannot be opened,
// body is not run and the caller gets a value-initialised result: false for a bool, an empty list
// for a QStringList.
template <typename Body>
auto withFile(const QString& file, Body body) -> decltype(body(std::declval<QSqlDatabase&>()))
{
    // addDatabase() replaces a connection that has the same name, so each call makes up a unique
    // one.
    const QString name = QStringLiteral("fixture_") + QUuid::createUuid().toString(QUuid::Id128);
    decltype(body(std::declval<QSqlDatabase&>())) result{};
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READWRITE"));
        if (db.open()) {
            result = body(db);
            db.close();
        } else {
            qWarning() << "fixture cannot open" << file << db.lastError().text();
        }
    }
    // Must stay outside the block above: Qt wants no QSqlDatabase or query object still using a
    // connection when it is removed. The block ends the life of db, and the queries end with body.
    QSqlDatabase::removeDatabase(name);
    return result;
}

}

// Call before constructing the window or screen under test. The version service is pointed at the
// local machine, so a run does not depend on an outside server.
void prepareSettings()
{
    QSettings* s = settings();
    s->setValue("config_applied", true);
    s->setValue("BUSINESS_TYPE", "PHARMACY");
    s->setValue("FIRST_TIME_START", 0);
    s->setValue("SHOW_WELCOME", 0);
    s->setValue("show_mode_switch_tip_express", false);
    s->setValue("err_msg_18", false);
    s->setValue("version_service_url", "http://127.0.0.1:9");
    s->setValue("theme", "dark");
    s->sync();
}

// Takes the name without its extension and returns the full path, so folder "shop" and name
// "inventory" give "shop/inventory.corvalodb". An existing database of that name is deleted first.
QString createInventory(const QString& folder, const QString& name)
{
    QDir().mkpath(folder);
    removeDatabaseFile(folder + "/" + name + ".corvalodb");
    // The manager is given only a name, so the folder has to be in the settings before the call
    // below.
    settings()->setValue(INVENTORY_DATA_FOLDER_PATH, folder);
    QString error;
    if (!CDBManager::instance()->createInventoryDatabase(name, error)) {
        qWarning() << "fixture inventory not created:" << error;
        return QString();
    }
    return folder + "/" + name + ".corvalodb";
}

QString createSales(const QString& folder, const QString& name)
{
    QDir().mkpath(folder);
    removeDatabaseFile(folder + "/" + name + ".corvalodb");
    settings()->setValue(SALES_DATA_FOLDER_PATH, folder);
    QString error;
    if (!CDBManager::instance()->createSalesDatabase(name, error, QStringLiteral("1"))) {
        qWarning() << "fixture sales database not created:" << error;
        return QString();
    }
    return folder + "/" + name + ".corvalodb";
}

// The password is stored exactly as passed; a caller wanting a salted digest makes it with
// legacyDigest() first.
bool addUser(const QString& file, const QString& loginName, const QString& storedPassword, const QString& roleName)
{
    return withFile(file, [&](QSqlDatabase& db) {
        QSqlQuery query(db);
        query.prepare("INSERT INTO tbl_12 (FIRST_NAME, LAST_NAME, LOGIN_NAME, PASSWORD, ROLE_ID) "
                      "SELECT :first, :last, :login, :password, ID FROM tbl_11 WHERE NAME = :role");
        query.bindValue(":first", loginName + " First");
        query.bindValue(":last", loginName + " Last");
        query.bindValue(":login", loginName);
        query.bindValue(":password", storedPassword);
        query.bindValue(":role", roleName);
        // An unknown role selects no row, and the INSERT then succeeds without adding anyone. Only
        // the row count shows this: 0 for a missing role, 2 for a role name that occurs twice, and
        // both count as failure.
        if (!query.exec() || query.numRowsAffected() != 1) {
            qWarning() << "fixture user not added:" << query.lastError().text();
            return false;
        }
        return true;
    });
}

// The salt is appended to the password before hashing, and the result is 32 lowercase hex digits.
// It has to match what the login computes.
QString legacyDigest(const QString& password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((password + PASSWORD_SALT).toUtf8(), QCryptographicHash::Md5).toHex());
}

// Gives one string per row with the columns joined by '|'. NULL turns into empty text, so the row
// 1, NULL, x reads "1||x" and cannot be told from one holding an empty string.
QStringList rows(const QString& file, const QString& sql)
{
    return withFile(file, [&](QSqlDatabase& db) {
        QStringList out;
        QSqlQuery query(db);
        if (!query.exec(sql)) {
            // Failed SQL yields a single "error: " entry, which shows up in a caller's comparison.
            // A file that cannot be opened yields an empty list, the same as a query without rows.
            out << QStringLiteral("error: ") + query.lastError().text();
            return out;
        }
        while (query.next()) {
            QStringList cols;
            for (int i = 0; i < query.record().count(); ++i) {
                cols << query.value(i).toString();
            }
            out << cols.join('|');
        }
        return out;
    });
}

// False means either that the file did not open or that the statement failed; only the first is
// logged.
bool exec(const QString& file, const QString& sql)
{
    return withFile(file, [&](QSqlDatabase& db) {
        QSqlQuery query(db);
        return query.exec(sql);
    });
}

void keepSettings()
{
    // Writes pending changes to disk first, since it is the file that gets kept.
    settings()->sync();
    Artifacts::keep(TestEnvironment::settingsFile(), QStringLiteral("CorvaloDesk.conf"));
}

bool keepLines(const QString& fileName, const QStringList& lines)
{
    QFile file(Artifacts::path(fileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        return false;
    }
    // Declared after the file, so it is destroyed first and flushes its buffer while the file is
    // still open.
    QTextStream out(&file);
    for (const QString& line : lines) {
        out << line << '\n';
    }
    return true;
}

// Returns the inventory schema's name, or an empty string on failure. For the test "login" the
// schemas are corvalo_check_login_inv and corvalo_check_login_sales; the second is not returned,
// so callers derive it from the same pattern.
QString createMysqlSchemas(const QString& test)
{
    const QString inventory = QStringLiteral("corvalo_check_%1_inv").arg(test);
    const QString sales = QStringLiteral("corvalo_check_%1_sales").arg(test);
    // This and the connection settings below stay changed after the return, so later code in the
    // same process goes on using the server.
    CAppContext::instance()->databaseType = 2;
    QSettings* s = settings();
    s->setValue("DB_SERVER", MysqlTestServer::host());
    s->setValue("DB_PORT", QString::number(MysqlTestServer::port()));
    s->setValue("DB_USER", MysqlTestServer::user());
    s->setValue("DB_PASSWORD", MysqlTestServer::password());
    CDBManager* manager = CDBManager::instance();
    manager->setServerCredentials(MysqlTestServer::user(), MysqlTestServer::password(), MysqlTestServer::port(),
                                  MysqlTestServer::host());
    // The manager lets go of its databases before the schemas are dropped, so it does not hold on
    // to one that is about to disappear.
    manager->removeInventory();
    manager->removeSales();
    if (!MysqlTestServer::dropSchemas({inventory, sales})) {
        return QString();
    }
    QString error;
    manager->createInventoryDatabase(inventory, error);
    // The error text decides, not the return value: the sales schema is attempted only if the
    // inventory left it empty, and one check then covers both.
    if (error.isEmpty()) {
        manager->createSalesDatabase(sales, error, QStringLiteral("1"));
    }
    if (!error.isEmpty()) {
        qWarning() << "fixture schemas not made:" << error;
        return QString();
    }
    // Leaves the manager with no open databases, so the test opens the schemas itself.
    manager->removeInventory();
    manager->removeSales();
    s->sync();
    return inventory;
}

bool addMysqlUser(const QString& schema, const QString& loginName, const QString& storedPassword, const QString& roleName)
{
    const QString name = QStringLiteral("fixture_") + QUuid::createUuid().toString(QUuid::Id128);
    bool done = false;
    {
        QSqlDatabase db = MysqlTestServer::connect(name, schema);
        QSqlQuery query(db);
        query.prepare("INSERT INTO tbl_12 (FIRST_NAME, LAST_NAME, LOGIN_NAME, PASSWORD, ROLE_ID) "
                      "SELECT 'Test', :login, :login, :password, ID FROM tbl_11 WHERE NAME = :role");
        query.bindValue(":login", loginName);
        query.bindValue(":password", storedPassword);
        query.bindValue(":role", roleName);
        // As in addUser(), a role that does not exist adds no row without an SQL error, so the
        // count is checked too.
        done = query.exec() && query.numRowsAffected() == 1;
        if (!done) {
            qWarning() << "fixture user not added:" << query.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return done;
}

// Formats rows like rows() does, but failed SQL is only logged and returns an empty list, so a
// caller cannot tell it from a query without results.
QStringList mysqlRows(const QString& schema, const QString& sql)
{
    const QString name = QStringLiteral("fixture_") + QUuid::createUuid().toString(QUuid::Id128);
    QStringList rows;
    {
        QSqlDatabase db = MysqlTestServer::connect(name, schema);
        QSqlQuery query(db);
        if (query.exec(sql)) {
            while (query.next()) {
                QStringList columns;
                for (int i = 0; i < query.record().count(); ++i) {
                    columns << query.value(i).toString();
                }
                rows << columns.join('|');
            }
        } else {
            qWarning() << "fixture query failed:" << query.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

}

BusyWindowCounter::BusyWindowCounter()
{
    // A filter on the application object sees events for all objects of its thread, so windows
    // created later are counted without being registered.
    qApp->installEventFilter(this);
}

BusyWindowCounter::~BusyWindowCounter()
{
    qApp->removeEventFilter(this);
}

// Counts show events, not windows: one Progress shown, hidden and shown again adds 2. Returning
// false lets each event go on to its receiver.
bool BusyWindowCounter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && qobject_cast<Progress*>(watched)) {
        ++shown;
    }
    return false;
}

namespace ShellFixture {

QString createShopWithTwoUsers()
{
    const QString inventory = createInventory(Artifacts::artifactsDir(), QStringLiteral("inventory"));
    // The chain runs left to right and stops at the first failure. The NOBODY role has to be
    // inserted before the second user, whose role is looked up by that name.
    if (inventory.isEmpty() || createSales(Artifacts::artifactsDir(), QStringLiteral("sales")).isEmpty()
        || !exec(inventory, QStringLiteral("INSERT INTO tbl_11 (NAME) VALUES ('NOBODY')"))
        || !addUser(inventory, QStringLiteral("Admin"), legacyDigest(QStringLiteral("secret")),
                    QStringLiteral("ADMINISTRATOR"))
        || !addUser(inventory, QStringLiteral("Nia"), legacyDigest(QStringLiteral("nia")), QStringLiteral("NOBODY"))) {
        return QString();
    }
    return inventory;
}

void queueLogin(ModalAnswerer& answerer, const QString& login, const QString& password)
{
    // Copies both strings, because the answer runs when the login dialog appears, possibly after
    // the caller's strings are gone.
    answerer.answerWith([login, password](QWidget* w) {
        child<QLineEdit>(w, "editUserName")->setText(login);
        child<QLineEdit>(w, "editPassword")->setText(password);
        child<QPushButton>(w, "buttonLogin")->click();
    });
}

}
