#pragma once

#include "CDBManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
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
    bool serverLost(const QSqlError& failure) override;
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
    // Credentials and timeouts; `longReads` for a connection that upgrades.
    void applyCredentials(QSqlDatabase& db, bool longReads = false) const;
    // True for a short while after an open waited for a server that did not
    // answer: opens fail at once then, without asking it again.
    bool holdingOff() const;
    // Opens `db` and notes the outcome.
    bool timedOpen(QSqlDatabase& db);
    // Starts that while after an open that waited `waitedMs` and met no
    // server; any other outcome ends it.
    void noteOpen(const QSqlError& error, qint64 waitedMs);
    // Opens a connection whose link ended again, without asking anything;
    // the listener learns the outcome.
    void reopen(int kind);
    bool& brokenFlag(int kind);
    // After the connection of `lostKind` was found lost: the other open
    // connections are asked once and marked lost when they do not answer.
    void checkSiblings(int lostKind);
    // The message for a database that could not be opened, blaming the
    // server only when it did not answer.
    QString refusalText(const QString& name) const;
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
    // Open once, link lost since: opened again at the next use.
    bool inventoryBroken = false;
    bool salesBroken = false;
    // Why the last version-check probe did not open (invalid when it opened).
    QSqlError lastProbeError;
    // When and why an open last met no server.
    QElapsedTimer unreachableAt;
    QSqlError unreachableError;
    // The last open met no server.
    bool lastOpenUnreachable = false;
    static const qint64 HOLD_OFF_MS = 5000;
    static const qint64 SLOW_OPEN_MS = 1000;
};
