/*
 * Keeps the inventory and sales connections with one reusable query for each, and selects which of
 * two managers the program uses. Most members take a kind and pick the matching pointer, flag,
 * name or query; a value other than InventoryKind selects sales. Teardown has a fixed order: the
 * query goes before its connection object, and that object before its name is removed from Qt.
 */
#include "CDBManager.h"

#include "CAppContext.h"
#include "CDBManagerLite.h"
#include "CDBManagerMySQL.h"
#include "MainWindow.h"
#include "OpenStatements.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

// databaseType is read on every call, so a change takes effect with the next one. Each manager is
// built on first use and lives until the program ends; callers must not delete it.
CDBManager* CDBManager::instance()
{
    if (CAppContext::instance()->databaseType == 1) {
        static CDBManagerLite lite;
        return &lite;
    }
    static CDBManagerMySQL mysql;
    return &mysql;
}

CDBManager::~CDBManager() = default;

QString CDBManager::connectionName(int kind)
{
    return kind == InventoryKind ? QStringLiteral("INVENTORY_DB") : QStringLiteral("SALES_DB");
}

// Returns a reference to the member pointer itself, so that a caller can replace or clear it.
QSqlDatabase*& CDBManager::connection(int kind)
{
    return kind == InventoryKind ? inventoryDb : salesDb;
}

bool& CDBManager::openFlag(int kind)
{
    return kind == InventoryKind ? inventoryOpen : salesOpen;
}

void CDBManager::report(int kind, bool open)
{
    if (!listener) {
        return;
    }
    if (kind == InventoryKind) {
        listener->setInventoryDbStatus(open);
    } else {
        listener->setSalesDbStatus(open);
    }
}

QSqlDatabase* CDBManager::inventoryDatabase()
{
    return openDatabase(InventoryKind);
}

QSqlDatabase* CDBManager::salesDatabase()
{
    return openDatabase(SalesKind);
}

bool CDBManager::releaseConnection(int kind)
{
    QSqlDatabase*& db = connection(kind);
    if (!db) {
        return false;
    }
    QSqlQuery*& query = kind == InventoryKind ? inventorySharedQuery : salesSharedQuery;
    // sharedQuery() registered this pointer for a later finish, so it must be forgotten before the
    // delete; otherwise the deferred call could reach a destroyed query.
    OpenStatements::forget(query);
    delete query;
    query = nullptr;
    db->close();
    delete db;
    // db refers to the member, so this clears inventoryDb or salesDb, and a second call returns
    // false.
    db = nullptr;
    return true;
}

void CDBManager::removeConnection(int kind)
{
    // Noted before closing, because closing may clear the pointer.
    const bool existed = connection(kind) != nullptr;
    if (kind == InventoryKind) {
        closeInventory();
    } else {
        closeSales();
    }
    if (existed) {
        // Qt expects no open query or database object on a connection when its name is removed, so
        // closing comes first.
        QSqlDatabase::removeDatabase(connectionName(kind));
    }
}

void CDBManager::checkpoint() {}

// With this answer failureText() returns its message unchanged.
bool CDBManager::serverLost(const QSqlError&)
{
    return false;
}

bool CDBManager::linkKnownGood()
{
    return true;
}

void CDBManager::serverAnswered() {}

QString CDBManager::unreachableText()
{
    return QCoreApplication::translate("CDBManager", "The database server cannot be reached.");
}

QString CDBManager::failureText(const QString& message, const QSqlError& failure)
{
    if (!serverLost(failure)) {
        return message;
    }
    // "Save failed." becomes "Save failed. The database server cannot be reached."; an empty
    // message gives the second sentence alone.
    return message.isEmpty() ? unreachableText() : message + QLatin1Char(' ') + unreachableText();
}

void CDBManager::removeInventory()
{
    removeConnection(InventoryKind);
}

void CDBManager::removeSales()
{
    removeConnection(SalesKind);
}

bool CDBManager::isInventoryOpen()
{
    return inventoryOpen;
}

bool CDBManager::isSalesOpen()
{
    return salesOpen;
}

void CDBManager::setListener(MainWindow* window)
{
    listener = window;
}

// Finds the current connection behind a handle by its name, going through openDatabase() or
// longReads(). A foreign name, or a kind without a connection object, gives the handle back
// unchanged.
QSqlDatabase CDBManager::checked(const QSqlDatabase& db)
{
    for (const int kind : {int(InventoryKind), int(SalesKind)}) {
        if (db.connectionName() == connectionName(kind) && connection(kind)) {
            return *openDatabase(kind);
        }
        if (db.connectionName() == longReadsName(kind) && connection(kind)) {
            return longReads(kind);
        }
    }
    return db;
}

QString CDBManager::longReadsName(int kind)
{
    return connectionName(kind) + QStringLiteral("_LONG");
}

// Long reads use the kind's ordinary connection here.
QSqlDatabase CDBManager::longReads(int kind)
{
    return *openDatabase(kind);
}

// Each kind has one query object, owned by the manager. A new call clears it, so a caller must be
// done with its results before anything else asks for the same kind.
QSqlQuery* CDBManager::sharedQuery(int kind)
{
    QSqlQuery*& query = kind == InventoryKind ? inventorySharedQuery : salesSharedQuery;
    if (!query) {
        query = new QSqlQuery(*(kind == InventoryKind ? inventoryDatabase() : salesDatabase()));
    }
    query->clear();
    // Whatever the caller leaves unread is finished once control is back in
    // the event loop.
    OpenStatements::finishLater(query);
    return query;
}

QSqlQuery* CDBManager::inventoryQuery()
{
    return sharedQuery(InventoryKind);
}

QSqlQuery* CDBManager::salesQuery()
{
    return sharedQuery(SalesKind);
}
