#pragma once

#include "CDBManager.h"

#include <QCoreApplication>

#include <functional>

class QSqlQuery;

// Single-user back end: the inventory and sales databases are SQLite files,
// each named by a folder setting and a file-name setting.
class CDBManagerLite : public CDBManager
{
    Q_DECLARE_TR_FUNCTIONS(CDBManagerLite)

public:
    CDBManagerLite();
    ~CDBManagerLite() override;

    bool checkAndUpgrade(const QString& pathOrName, QString expectedVersion, int kind) override;
    bool createInventoryDatabase(const QString& name, QString& error) override;
    QSqlDatabase* inventoryDatabase() override;
    void closeInventory() override;
    bool createSalesDatabase(const QString& name, QString& error, QString firstNumber) override;
    bool createSampleInventoryDatabase() override;
    bool createSampleSalesDatabase() override;
    QSqlDatabase* salesDatabase() override;
    void closeSales() override;
    void removeSales() override;
    void removeInventory() override;
    bool isInventoryOpen() override;
    bool isSalesOpen() override;
    void setListener(MainWindow* listener) override;
    QSqlQuery* inventoryQuery() override;
    QSqlQuery* salesQuery() override;
    void setServerCredentials(QString user, QString password, int port, QString host) override;
    QSqlDatabase* serverConnection() override;
    bool isServerConnected() override;
    void closeServer() override;

    // Fills a new database: runs its statements on `query` and returns false,
    // with `error` set, at the first failure.
    using Filler = std::function<bool(QSqlQuery& query, QString& error)>;

    // Makes the new file `path` on the work connection "DB" and runs `fill` in
    // one transaction. Refuses a path where a file already exists; on any
    // failure the transaction is rolled back and the new file removed.
    bool createDatabaseFile(const QString& path, const Filler& fill, QString& error);

private:
    // Opens the database of `kind` on first use and reports the attempt.
    QSqlDatabase* openDatabase(int kind);
    void report(int kind, bool open);

    QSqlDatabase* inventoryDb = nullptr;
    QSqlDatabase* salesDb = nullptr;
    bool inventoryOpen = false;
    bool salesOpen = false;
    MainWindow* listener = nullptr;
    QSqlQuery* inventorySharedQuery = nullptr;
    QSqlQuery* salesSharedQuery = nullptr;
};
