#pragma once

#include "CDBManager.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

class Progress;

// Network back end: the inventory and sales databases are two schemas on a
// MySQL/MariaDB server; a server-level connection lists and creates schemas.
class CDBManagerMySQL : public CDBManager
{
    Q_DECLARE_TR_FUNCTIONS(CDBManagerMySQL)

public:
    CDBManagerMySQL();
    ~CDBManagerMySQL() override;

    bool checkAndUpgrade(const QString& pathOrName, QString expectedVersion, int kind) override;
    bool createInventoryDatabase(const QString& name, QString& error) override;
    void closeInventory() override;
    bool createSalesDatabase(const QString& name, QString& error, QString firstNumber) override;
    bool createSampleInventoryDatabase() override;
    bool createSampleSalesDatabase() override;
    void closeSales() override;
    QSqlQuery* inventoryQuery() override;
    QSqlQuery* salesQuery() override;
    void setServerCredentials(QString user, QString password, int port, QString host) override;
    QSqlDatabase* serverConnection() override;
    bool isServerConnected() override;
    void closeServer() override;

    // Runs a schema script (placeholders already replaced) that makes the
    // schema `schemaName`, on the server connection, checking the outcome of
    // every statement. Refuses a schema that already holds tables; on failure
    // drops the schema when this call created it. `error` gets the server's
    // database text, " : " and the driver text.
    bool runCreateScript(const QString& script, const QString& schemaName, QString& error);

protected:
    QSqlDatabase* openDatabase(int kind) override;

private:
    void applyCredentials(QSqlDatabase& db) const;
    // Runs `script` for the schema `name` and records it under `activeKey`.
    bool createActiveSchema(const QString& script, const QString& name, const QString& activeKey, QString& error);
    // Converts 3-byte text of the probed schema to utf8mb4 behind `busy`,
    // when this terminal holds the upgrade lock.
    static void convertText(QSqlDatabase& probe, bool locked, Progress& busy);

    QSqlDatabase* serverDb = nullptr;
    QString dbUser;
    QString dbPassword;
    int dbPort = 0;
    QString dbHost;
    bool serverConnected = false;
};
