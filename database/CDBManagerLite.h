#pragma once

#include "CDBManager.h"

#include <QCoreApplication>

#include <functional>
#include <memory>
#include <QSqlDatabase>
#include <QString>

class QSqlQuery;
class SqliteCheckpoints;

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
    void closeInventory() override;
    bool createSalesDatabase(const QString& name, QString& error, QString firstNumber) override;
    bool createSampleInventoryDatabase() override;
    bool createSampleSalesDatabase() override;
    void closeSales() override;
    void setServerCredentials(QString user, QString password, int port, QString host) override;
    QSqlDatabase* serverConnection() override;
    bool isServerConnected() override;
    void closeServer() override;
    // A passive checkpoint of both open files; one that could not copy the
    // whole log is tried again soon. Commits also lead to one shortly after.
    void checkpoint() override;

    // Fills a new database: runs its statements on `query` and returns false,
    // with `error` set, at the first failure.
    using Filler = std::function<bool(QSqlQuery& query, QString& error)>;

    // Makes the new file `path` on the work connection "DB" and runs `fill` in
    // one transaction. Refuses a path where a file already exists; on any
    // failure the transaction is rolled back and the new file removed.
    bool createDatabaseFile(const QString& path, const Filler& fill, QString& error);

protected:
    QSqlDatabase* openDatabase(int kind) override;

private:
    // Checkpoints the open connection of `kind` and empties its log when no
    // other connection reads it; never waits for one (the last connection to
    // close the file empties the log then).
    void finishLog(int kind);
    // Makes the file for `name` in the folder of the setting `folderKey`, filled
    // by `fill`, and records its file name under `activeKey`.
    bool createActiveFile(const QString& name, const QString& folderKey, const QString& activeKey, const Filler& fill,
                          QString& error);

    std::unique_ptr<SqliteCheckpoints> checkpoints;
};
