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
    QSqlDatabase longReads(int kind) override;
    bool serverLost(const QSqlError& failure) override;
    bool linkKnownGood() override;
    void serverAnswered() override;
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

    // True for a short while after an open or a ping waited for a server
    // that did not answer: opens fail at once then, without asking it again.
    bool holdingOff() const;

protected:
    QSqlDatabase* openDatabase(int kind) override;

private:
    // Credentials and timeouts; `longReads` for a connection that upgrades.
    void applyCredentials(QSqlDatabase& db, bool longReads = false) const;
    // Opens `db` and notes the outcome.
    bool timedOpen(QSqlDatabase& db);
    // Starts that while after an open that waited `waitedMs` and met no
    // server; any other outcome ends it.
    void noteOpen(const QSqlError& error, qint64 waitedMs);
    // Opens a connection whose link ended again, without asking anything;
    // the listener learns the outcome.
    void reopen(int kind);
    // Probes, opens and sets up the connection object of `kind`; the box
    // for a refusal is left out when `quiet` (a retry).
    void firstOpen(int kind, bool quiet);
    // Sets up a connection of `kind` that has just opened.
    void connected(int kind);
    bool& brokenFlag(int kind);
    bool& unopenedFlag(int kind);
    // True when the connection in `slot` may be used now: one used a moment
    // ago is trusted, one idle for a while or marked by a sibling's loss is
    // pinged first (briefly). False when its link ended or the ping failed.
    bool linkAlive(int slot, const QSqlDatabase& db);
    // Marks the open connection of `kind` lost: opened again on this use.
    void noteLost(int kind);
    // After the connection in `lostSlot` was found lost, the others are
    // marked to be pinged at their next use; none is asked now.
    void markSiblings(int lostSlot);
    // Closes the long-read connection of `kind`, if any.
    void closeLongReads(int kind);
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
    // The first open met no server: tried again at the next use.
    bool inventoryUnopened = false;
    bool salesUnopened = false;
    // Connections for long reads, made on first use.
    QSqlDatabase* inventoryLong = nullptr;
    QSqlDatabase* salesLong = nullptr;
    // Health of each connection: the server connection's, then by kind.
    struct Link
    {
        QElapsedTimer usedAt;
        bool suspect = false;
    };
    static const int SERVER_SLOT = 0;
    // Connections for long reads: slot 2 + kind.
    static const int LONG_SLOT_OFFSET = 2;
    static const int LINK_SLOTS = 5;
    Link links[LINK_SLOTS];
    // Why the last version-check probe did not open (invalid when it opened).
    QSqlError lastProbeError;
    // When and why an open last met no server.
    QElapsedTimer unreachableAt;
    QSqlError unreachableError;
    // The last open met no server.
    bool lastOpenUnreachable = false;
    static const qint64 HOLD_OFF_MS = 5000;
    static const qint64 SLOW_OPEN_MS = 1000;
    // A connection idle longer is pinged before it is used, waiting at most
    // PING_TIMEOUT seconds.
    static const qint64 IDLE_MS = 3000;
    static const int PING_TIMEOUT = 3;
};
