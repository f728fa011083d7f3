#pragma once

#include <QString>

class MainWindow;
class QSqlDatabase;
class QSqlError;
class QSqlQuery;

// The one way to the inventory and sales databases. instance() hands out the
// back end of the operating mode: SQLite files (CDBManagerLite) in single-user
// mode, schemas on a MySQL server (CDBManagerMySQL) in network mode.
// GUI thread only.
class CDBManager
{
public:
    // Database kinds as passed to checkAndUpgrade.
    enum Kind { InventoryKind = 1, SalesKind = 2 };

    // The back end of CAppContext::databaseType (1: SQLite, any other: MySQL).
    static CDBManager* instance();

    virtual ~CDBManager();

    // True when the database is of `kind` and is, or has been brought to,
    // `expectedVersion`. `pathOrName` is a file path (SQLite) or a schema name (MySQL).
    virtual bool checkAndUpgrade(const QString& pathOrName, QString expectedVersion, int kind) = 0;
    // Makes a new empty inventory database and records it as the active one; does not open it.
    virtual bool createInventoryDatabase(const QString& name, QString& error) = 0;
    // The connection "INVENTORY_DB", opened on first use; never null, but may be closed.
    virtual QSqlDatabase* inventoryDatabase();
    virtual void closeInventory() = 0;
    // Makes a new sales database whose first sale gets `firstNumber` and records it as active.
    virtual bool createSalesDatabase(const QString& name, QString& error, QString firstNumber) = 0;
    // Single-user: sample databases of the business type, made active; true when made and recorded.
    virtual bool createSampleInventoryDatabase() = 0;
    virtual bool createSampleSalesDatabase() = 0;
    // The connection "SALES_DB", opened on first use; never null, but may be closed.
    virtual QSqlDatabase* salesDatabase();
    virtual void closeSales() = 0;
    // Close the connection and drop its registration, before another database becomes active.
    virtual void removeSales();
    virtual void removeInventory();
    // Result of the last attempt to open that database.
    virtual bool isInventoryOpen();
    virtual bool isSalesOpen();
    // The window told of every open attempt (setInventoryDbStatus / setSalesDbStatus).
    virtual void setListener(MainWindow* listener);
    // For a connection kept by a screen or model: the manager's connection of
    // the same name after its open check (a lost link is opened again, on
    // the same connection), or `db` itself when the manager holds none by
    // that name.
    QSqlDatabase checked(const QSqlDatabase& db);
    // A connection of its own for long reads (reports) on the database of
    // `kind`, that waits as long as the longest report; on database files the
    // database itself. Checked like the others at every call.
    virtual QSqlDatabase longReads(int kind);
    // The shared query of that database, cleared on every call; never delete it.
    virtual QSqlQuery* inventoryQuery();
    virtual QSqlQuery* salesQuery();
    // True when `failure` (of a statement), or the last attempt to open a
    // connection, met a database server that could not be reached; never
    // for database files.
    virtual bool serverLost(const QSqlError& failure);
    // False while the server is known not to answer (a recent open, ping or
    // statement met no server, nothing opened since): a background refresh
    // skips its round then, so that it never waits on a lost host; a user's
    // action tries again.
    virtual bool linkKnownGood();
    // The server answered a connection made outside the manager (the server
    // dialog's test): opens are tried again at once.
    virtual void serverAnswered();
    // The one wording for a server that cannot be reached.
    static QString unreachableText();
    // `message`, followed by unreachableText() when serverLost(failure):
    // what a screen says when it could not read or write.
    QString failureText(const QString& message, const QSqlError& failure);
    virtual void setServerCredentials(QString user, QString password, int port, QString host) = 0;
    virtual QSqlDatabase* serverConnection() = 0;
    virtual bool isServerConnected() = 0;
    virtual void closeServer() = 0;
    // Moves committed work from the write-ahead logs into the database files,
    // without waiting for readers, so that a copy of a file holds it. Called
    // once a sale is saved (the SQLite back end also runs one shortly after
    // every commit); nothing to do on a server.
    virtual void checkpoint();

protected:
    CDBManager() = default;

    // Registration name of the connection of `kind`: "INVENTORY_DB" or "SALES_DB".
    static QString connectionName(int kind);
    // Registration name of its connection for long reads.
    static QString longReadsName(int kind);

    // Opens the database of `kind` on first use and reports the attempt.
    virtual QSqlDatabase* openDatabase(int kind) = 0;
    // Tells the listener, if any, the outcome of an open attempt.
    void report(int kind, bool open);
    // The connection of `kind` (null until first use) and its open flag.
    QSqlDatabase*& connection(int kind);
    bool& openFlag(int kind);
    // The shared query of `kind`, made on first use on that database, cleared.
    QSqlQuery* sharedQuery(int kind);
    // Deletes the shared query and closes and deletes the connection of
    // `kind`; leaves the open flag as it is. False when there was none.
    bool releaseConnection(int kind);

    QSqlDatabase* inventoryDb = nullptr;
    QSqlDatabase* salesDb = nullptr;
    bool inventoryOpen = false;
    bool salesOpen = false;
    MainWindow* listener = nullptr;
    QSqlQuery* inventorySharedQuery = nullptr;
    QSqlQuery* salesSharedQuery = nullptr;

private:
    // Closes the connection of `kind` the back end's way, then drops its registration.
    void removeConnection(int kind);

    CDBManager(const CDBManager&) = delete;
    CDBManager& operator=(const CDBManager&) = delete;
};
