#include "CDBManagerLite.h"

#include "CAppContext.h"
#include "CardCharges.h"
#include "Constants.h"
#include "DatabaseSupport.h"
#include "LogCategories.h"
#include "MainWindow.h"
#include "PendingStock.h"
#include "SampleDatabases.h"
#include "SchemaVersionCheck.h"
#include "SqliteCheckpoints.h"
#include "SqliteIndexes.h"
#include "SqliteSchema.h"
#include "SettingsStoreWrite.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QIODevice>
#include <QLatin1Char>
#include <QLatin1String>
#include <QStringList>
#include <QVariant>

namespace {

const QString WORK_CONNECTION = QStringLiteral("DB");
// The settings keep the bare file name with its extension; the folder is a setting of its own, and
// both are needed to find the file again.
const QString ACTIVE_INVENTORY_KEY = QStringLiteral("ACTIVE_INVENTORY_LITE_DB");
const QString ACTIVE_SALES_KEY = QStringLiteral("ACTIVE_SALES_LITE_DB");
const QString EXTENSION = QStringLiteral(".corvalodb");

// On success `error` is left as it was, so it means something only after a false return.
bool exec(QSqlQuery& query, const QString& statement, QString& error)
{
    if (query.exec(statement)) {
        return true;
    }
    error = query.lastError().text();
    DatabaseSupport::logSqlError(query.lastError());
    return false;
}

bool execPrepared(QSqlQuery& query, QString& error)
{
    if (query.exec()) {
        return true;
    }
    error = query.lastError().text();
    DatabaseSupport::logSqlError(query.lastError());
    return false;
}

// Statements that ran before the failing one are not undone here; that is left to the caller's
// transaction.
bool execAll(QSqlQuery& query, const QStringList& statements, QString& error)
{
    for (const QString& statement : statements) {
        if (!exec(query, statement, error)) {
            return false;
        }
    }
    return true;
}

// Every connection that works on a file commits durably with one flush:
// write-ahead log, full syncs.
bool setDurability(QSqlDatabase& db, QString& error)
{
    QSqlQuery query(db);
    // SQLite refuses the change to write-ahead logging inside a transaction, so createDatabaseFile
    // calls this before it begins one.
    if (!exec(query, QStringLiteral("PRAGMA journal_mode=WAL"), error)) {
        return false;
    }
    if (query.next() && query.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
        qCDebug(corvaloDatabase).noquote() << "SQLite keeps the journal mode" << query.value(0).toString() << "for" << db.databaseName();
    }
    // Unlike write-ahead mode, which is stored in the file, this setting belongs to the connection
    // and has to be made again at every open.
    return exec(query, QStringLiteral("PRAGMA synchronous=FULL"), error);
}

// The file, or a journal SQLite would read together with it.
bool databaseFileExists(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows a symbolic link and is false when its target is gone, so isSymLink() is
    // asked as well. A stray log beside a missing file also makes the name count as taken.
    return info.exists() || info.isSymLink() || QFileInfo::exists(path + QStringLiteral("-wal"))
           || QFileInfo::exists(path + QStringLiteral("-journal"));
}

}

// The lambda reads the two members when it is called, so it hands out the connections of that
// moment, null ones included.
CDBManagerLite::CDBManagerLite()
    : checkpoints(new SqliteCheckpoints([this] { return QList<QSqlDatabase*>{inventoryDb, salesDb}; }))
{
}

// At the end of the process no statement may run any more; SQLite's own
// close of the last connection still empties the log into the file.
CDBManagerLite::~CDBManagerLite()
{
    releaseConnection(InventoryKind);
    releaseConnection(SalesKind);
}

bool CDBManagerLite::checkAndUpgrade(const QString& pathOrName, QString expectedVersion, int kind)
{
    // Opening a missing file would create an empty one.
    if (!QFileInfo(pathOrName).isFile()) {
        // An unset file name ends here too: openDatabase then passes the folder with a trailing
        // slash, which is not a file.
        return false;
    }
    const QString notice = kind == InventoryKind
        ? tr("Active inventory database will be upgraded to latest version, and this may take several "
             "minutes depending upon the size of your database.")
        : tr("Active sales database will be upgraded to latest version, and this may take several "
             "minutes depending upon the size of your database.");
    const QString probeName = SchemaVersionCheck::nextProbeName();
    bool result = false;
    {
        QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), probeName);
        probe.setDatabaseName(pathOrName);
        if (probe.open()) {
            result = SchemaVersionCheck::verifyAndClimb(probe, kind, expectedVersion,
                                                        kind == InventoryKind ? INVENTORY_DB_VERSION : SALES_DB_VERSION,
                                                        notice, UpgradeLadders::sqlite(kind));
        } else {
            DatabaseSupport::logSqlError(probe.lastError());
        }
        probe.close();
    }
    // This has to come after the block above: Qt wants no QSqlDatabase object of the connection
    // left when its registration is removed.
    QSqlDatabase::removeDatabase(probeName);
    return result;
}

// `ok` stays false until `fill` has succeeded, so every earlier failure inside the block falls
// through to the removal of the files at the end.
bool CDBManagerLite::createDatabaseFile(const QString& path, const Filler& fill, QString& error)
{
    if (databaseFileExists(path)) {
        error = tr("A database file named %1 already exists in this folder.").arg(QFileInfo(path).fileName());
        return false;
    }
    // Claim the name first: the file is ours from here on and only ours is removed.
    QFile file(path);
    // NewOnly fails when the file exists, so one that appeared since the check above is not
    // overwritten. SQLite takes the empty file this leaves as a new database.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        error = tr("The database file %1 can not be created: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    file.close();

    bool ok = false;
    {
        // The registration outlives the block below, so one left by an earlier creation is dropped
        // before the name is used again.
        DatabaseSupport::dropRegistration(WORK_CONNECTION);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), WORK_CONNECTION);
        db.setDatabaseName(path);
        if (!db.open()) {
            error = db.lastError().text();
            DatabaseSupport::logSqlError(db.lastError());
        } else if (setDurability(db, error)) {
            if (!db.transaction()) {
                error = db.lastError().text();
                DatabaseSupport::logSqlError(db.lastError());
            } else {
                {
                    // The inner block destroys the query, and any unfinished statement with it,
                    // before the commit or rollback.
                    QSqlQuery query(db);
                    ok = fill(query, error);
                }
                if (ok) {
                    // Still inside the transaction, and the same for inventory and sales files,
                    // whatever `fill` has made.
                    ok = SqliteIndexes::create(db, &error) && PendingStock::createTable(db, &error)
                         && CardCharges::createTable(db, &error);
                }
                // A failed commit leaves the same way as a failed statement: rollback, then
                // removal of the files.
                if (ok && !db.commit()) {
                    ok = false;
                    error = db.lastError().text();
                    DatabaseSupport::logSqlError(db.lastError());
                }
                if (!ok) {
                    db.rollback();
                }
            }
        }
        // Closed before the files are removed, because Windows does not delete a file that is
        // open.
        db.close();
    }
    if (!ok) {
        // The empty suffix stands for the database file itself. A companion file that does not
        // exist only makes remove() return false.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            QFile::remove(path + QLatin1String(suffix));
        }
    }
    return ok;
}

bool CDBManagerLite::createActiveFile(const QString& name, const QString& folderKey, const QString& activeKey,
                                      const Filler& fill, QString& error)
{
    const QString fileName = DatabaseSupport::safeFileName(name) + EXTENSION;
    const QString folder = appSettings()->value(folderKey).toString();
    if (folder.isEmpty()) {
        // Joined with "/" an unset folder would name the root of the file system.
        error = tr("No folder is set for the new database.");
        return false;
    }
    if (!createDatabaseFile(folder + QLatin1Char('/') + fileName, fill, error)) {
        return false;
    }
    // Reached only once the file is complete, so a failed creation leaves the previous database
    // recorded as the active one.
    SettingsWrite write(appSettings());
    appSettings()->setValue(activeKey, fileName);
    return write.commit(&error);
}

bool CDBManagerLite::createInventoryDatabase(const QString& name, QString& error)
{
    // Tested before the extension is added, since the resulting file name could never be empty.
    if (name.isEmpty()) {
        error = tr("The database name is not valid.");
        return false;
    }
    return createActiveFile(
        name, INVENTORY_DATA_FOLDER_PATH, ACTIVE_INVENTORY_KEY,
        [](QSqlQuery& query, QString& err) {
            if (!execAll(query, SqliteSchema::inventoryStatements(), err)) {
                return false;
            }
            // The version row shares the transaction with the tables, so no finished file is
            // without it.
            query.prepare(QStringLiteral("INSERT INTO tbl_1 (DB_VERSION) VALUES (:version)"));
            query.bindValue(QStringLiteral(":version"), INVENTORY_DB_VERSION);
            return execPrepared(query, err);
        },
        error);
}

bool CDBManagerLite::createSalesDatabase(const QString& name, QString& error, QString firstNumber)
{
    if (name.isEmpty()) {
        error = tr("The database name is not valid.");
        return false;
    }
    const qint64 first = DatabaseSupport::parseFirstNumber(firstNumber);
    // Zero stands for a number that could not be used. It is refused before anything is written,
    // so no file is left behind.
    if (first == 0) {
        error = tr("The first receipt number is not valid.");
        return false;
    }
    return createActiveFile(
        name, SALES_DATA_FOLDER_PATH, ACTIVE_SALES_KEY,
        [first](QSqlQuery& query, QString& err) {
            if (!execAll(query, SqliteSchema::salesStatements(), err)) {
                return false;
            }
            query.prepare(QStringLiteral("INSERT INTO tbl_20 (DB_VERSION) VALUES (:version)"));
            query.bindValue(QStringLiteral(":version"), SALES_DB_VERSION);
            if (!execPrepared(query, err)) {
                return false;
            }
            // A new table numbers from 1 by itself, and the placeholder would need the key 0.
            if (first == 1) {
                return true;
            }
            // AUTOINCREMENT remembers the largest key ever used, so after this
            // placeholder is gone the first sale gets `first`.
            query.prepare(QStringLiteral(
                "INSERT INTO tbl_21 (ID, USER_ID, TIME_STAMP, GRAND_TOTAL, PAID, AMOUNT_DUE, TOTAL_TAX, "
                "INVOICE_MODE, STATUS, LAST_MODIFIED) "
                "VALUES (:id, :user, :time, :total, :paid, :due, :tax, :mode, :status, :modified)"));
            // For a first number of 1000 the placeholder takes key 999, and the first sale then
            // gets 1000.
            query.bindValue(QStringLiteral(":id"), first - 1);
            query.bindValue(QStringLiteral(":user"), QStringLiteral("TEST"));
            query.bindValue(QStringLiteral(":time"), QStringLiteral("2016-12-12"));
            query.bindValue(QStringLiteral(":total"), 0);
            query.bindValue(QStringLiteral(":paid"), 0);
            query.bindValue(QStringLiteral(":due"), 0);
            query.bindValue(QStringLiteral(":tax"), 0);
            query.bindValue(QStringLiteral(":mode"), 1);
            query.bindValue(QStringLiteral(":status"), 1);
            query.bindValue(QStringLiteral(":modified"), QStringLiteral("2016-12-12"));
            if (!execPrepared(query, err)) {
                return false;
            }
            // The remembered key is kept apart from the table, in sqlite_sequence, so deleting the
            // row does not lower it. Both steps are in one transaction, so the placeholder is
            // never visible in a finished file.
            query.prepare(QStringLiteral("DELETE FROM tbl_21 WHERE ID = :id"));
            query.bindValue(QStringLiteral(":id"), first - 1);
            return execPrepared(query, err);
        },
        error);
}

bool CDBManagerLite::createSampleInventoryDatabase()
{
    // The business type picks the script, with OTHER when none is set. The file is handed over
    // unopened.
    QFile script(SampleDatabases::inventoryScript(
        appSettings()->value(QStringLiteral("BUSINESS_TYPE"), OTHER).toString()));
    return SampleDatabases::create(*this, &script, SampleDatabases::Inventory);
}

bool CDBManagerLite::createSampleSalesDatabase()
{
    // One script serves all business types.
    QFile script(SampleDatabases::salesScript());
    return SampleDatabases::create(*this, &script, SampleDatabases::Sales);
}

QSqlDatabase* CDBManagerLite::openDatabase(int kind)
{
    const bool inventory = kind == InventoryKind;
    // Both are references to the members of the base class, so assigning them here changes what
    // the other methods see.
    QSqlDatabase*& db = connection(kind);
    bool& open = openFlag(kind);
    // Also returned when its open attempt failed: there is no second attempt, message or report
    // until the connection has been released.
    if (db) {
        return db;
    }

    const QString folder = appSettings()->value(inventory ? INVENTORY_DATA_FOLDER_PATH : SALES_DATA_FOLDER_PATH).toString();
    const QString fileName = appSettings()->value(inventory ? ACTIVE_INVENTORY_KEY : ACTIVE_SALES_KEY).toString();
    const QString path = folder + QLatin1Char('/') + fileName;

    DatabaseSupport::dropRegistration(connectionName(kind));
    // Made before the check, so the caller gets a valid pointer even when the file is refused. The
    // message box below lets events run; a nested call for the same kind then finds this object
    // and returns at once.
    db = new QSqlDatabase(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName(kind)));

    if (!checkAndUpgrade(path, inventory ? INVENTORY_DB_VERSION : SALES_DB_VERSION, kind)) {
        // Without a recorded file name there is nothing to complain about, so no message is shown,
        // but the listener is still told.
        if (!fileName.isEmpty()) {
            QMessageBox::information(CAppContext::instance()->mainWindow, tr("Error"),
                                     fileName
                                         + tr(" is not a valid database for this version.  Please create a new "
                                              "database, or select a valid database."),
                                     QMessageBox::Ok);
        }
        open = false;
        report(kind, open);
        return db;
    }

    db->setDatabaseName(path);
    open = db->isOpen() || db->open();
    if (!open) {
        DatabaseSupport::logSqlError(db->lastError());
    } else {
        QString error;
        QSqlQuery pragma(*db);
        // SQLite keeps foreign key enforcement per connection, so it is switched on at each open.
        // If either step fails, the whole open counts as failed.
        open = exec(pragma, QStringLiteral("PRAGMA foreign_keys = ON"), error) && setDurability(*db, error);
        // Files made before the lookup indexes existed gain them here.
        if (open && !SqliteIndexes::create(*db, &error)) {
            // Indexes only speed up lookups, so the database stays open without them.
            qCDebug(corvaloDatabase).noquote() << "Lookup indexes not created:" << error;
        }
        // `open` refers to the member, so the flag passed for this kind is already true. The other
        // database may not be open yet, which is why both connections go along with their flags.
        if (open) {
            checkpoints->watch(*db);
            PendingStock::databaseOpened(*db, inventoryDb, inventoryOpen, salesDb, salesOpen);
        }
    }
    report(kind, open);
    return db;
}

void CDBManagerLite::checkpoint()
{
    checkpoints->run();
}

// Every committed change goes into the file before it closes, so no -wal
// file is left beside it. The open flag stays as it is: it tells the outcome
// of the last open attempt.
void CDBManagerLite::closeInventory()
{
    // The log comes first, because finishLog needs the connection and the shared query that
    // releaseConnection deletes.
    finishLog(InventoryKind);
    releaseConnection(InventoryKind);
}

void CDBManagerLite::closeSales()
{
    finishLog(SalesKind);
    releaseConnection(SalesKind);
}

void CDBManagerLite::finishLog(int kind)
{
    QSqlDatabase* db = connection(kind);
    if (!db || !db->isOpen()) {
        return;
    }
    // A statement still being read would keep its snapshot and the log with it.
    if (QSqlQuery* shared = kind == InventoryKind ? inventorySharedQuery : salesSharedQuery) {
        // finish() ends the read but keeps the query object, which releaseConnection deletes
        // later.
        shared->finish();
    }
    // A backup's copy reads the file for a while; waiting for it would
    // freeze the window.
    QString error;
    QSqlQuery query(*db);
    // With a timeout of 0 a busy file makes the checkpoint give up at once. The connection is
    // closed right after, so the old value is not restored.
    if (exec(query, QStringLiteral("PRAGMA busy_timeout = 0"), error)) {
        // TRUNCATE copies the log into the file and cuts it to zero bytes. When another connection
        // is in the way, SQLite reports that in the result row rather than as an error; the row is
        // not read, as closing goes on in either case.
        exec(query, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), error);
    }
}

// Single-user mode has no server, so the credentials are ignored.
void CDBManagerLite::setServerCredentials(QString, QString, int, QString) {}

QSqlDatabase* CDBManagerLite::serverConnection()
{
    // Callers get the inventory connection, opened on first use, instead of a null pointer, while
    // isServerConnected still answers false.
    return inventoryDatabase();
}

bool CDBManagerLite::isServerConnected()
{
    return false;
}

void CDBManagerLite::closeServer() {}
