#include "CDBManagerMySQL.h"

#include "CAppContext.h"
#include "Constants.h"
#include "DatabaseSupport.h"
#include "LogCategories.h"
#include "MainWindow.h"
#include "MysqlColumnWidths.h"
#include "MysqlConnection.h"
#include "MysqlIndexes.h"
#include "MysqlTextConversion.h"
#include "MysqlUpgradeLock.h"
#include "OpenStatements.h"
#include "PendingStock.h"
#include "Progress.h"
#include "SchemaVersionCheck.h"
#include "SettingsStoreWrite.h"

#include <QDebug>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QEventLoop>
#include <QIODevice>
#include <QVariant>

// The schema scripts live in a resource file of a static library.
static void initSchemaScripts()
{
    Q_INIT_RESOURCE(sqlscripts);
}

namespace {

const QString DRIVER = QStringLiteral("QMYSQL");
const QString SERVER_CONNECTION = QStringLiteral("MYSQL_SERVER");
const QString MYSQL_ACTIVE_INVENTORY_KEY = QStringLiteral("ACTIVE_INVENTORY_MYSQL_DB");
const QString MYSQL_ACTIVE_SALES_KEY = QStringLiteral("ACTIVE_SALES_MYSQL_DB");
const QString INVENTORY_SCRIPT = QStringLiteral(":/resources/sqlscripts/network_mysql_inventory_db_script.sql");
const QString SALES_SCRIPT = QStringLiteral(":/resources/sqlscripts/network_mysql_sales_db_script.sql");

QString readScript(const QString& resource)
{
    static const bool registered = (initSchemaScripts(), true);
    Q_UNUSED(registered)
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

QString errorText(const QSqlError& error)
{
    return error.databaseText() + QStringLiteral(" : ") + error.driverText();
}

// One count from a query with the schema name bound.
bool countFor(QSqlDatabase& db, const QString& sql, const QString& schema, int& count, QSqlError& error)
{
    QSqlQuery query(db);
    query.prepare(sql);
    query.addBindValue(schema);
    if (!query.exec() || !query.next()) {
        error = query.lastError();
        return false;
    }
    count = query.value(0).toInt();
    return true;
}

}

CDBManagerMySQL::CDBManagerMySQL() = default;

CDBManagerMySQL::~CDBManagerMySQL()
{
    closeInventory();
    closeSales();
    closeServer();
}

void CDBManagerMySQL::applyCredentials(QSqlDatabase& db, bool longReads) const
{
    db.setUserName(dbUser);
    db.setPassword(dbPassword);
    db.setHostName(dbHost);
    db.setPort(dbPort);
    MysqlConnection::setTimeouts(db, longReads);
}

bool CDBManagerMySQL::holdingOff() const
{
    return unreachableAt.isValid() && !unreachableAt.hasExpired(HOLD_OFF_MS);
}

bool CDBManagerMySQL::timedOpen(QSqlDatabase& db)
{
    QElapsedTimer attempt;
    attempt.start();
    const bool opened = db.open();
    noteOpen(opened ? QSqlError() : db.lastError(), attempt.elapsed());
    return opened;
}

void CDBManagerMySQL::noteOpen(const QSqlError& error, qint64 waitedMs)
{
    lastOpenUnreachable = error.isValid() && MysqlConnection::isUnreachable(error);
    // A refusal comes at once and may be tried again at once; a host that
    // let the open wait is not asked again for a while.
    if (error.isValid() && MysqlConnection::isUnreachable(error) && waitedMs >= SLOW_OPEN_MS) {
        qCDebug(corvaloDatabase).noquote() << "no answer after" << waitedMs << "ms; the server is not asked again for"
                                           << HOLD_OFF_MS << "ms";
        unreachableError = error;
        unreachableAt.start();
    } else {
        unreachableAt.invalidate();
    }
}

bool CDBManagerMySQL::checkAndUpgrade(const QString& pathOrName, QString expectedVersion, int kind)
{
    const QString notice = kind == InventoryKind
        ? tr("Selected inventory database will be upgraded to latest version, and this may take several "
             "minutes depending upon the size of your database.")
        : tr("Selected sales database will be upgraded to latest version, and this may take several "
             "minutes depending upon the size of your database.");
    // The busy window lives until the check returns.
    Progress progress(CAppContext::instance()->mainWindow, tr("Connecting to database..."), false);
    const QString probeName = SchemaVersionCheck::nextProbeName();
    bool result = false;
    lastProbeError = QSqlError();
    if (holdingOff()) {
        // The server did not answer a moment ago: not asked again yet.
        lastProbeError = unreachableError;
        return false;
    }
    const QString workName = probeName + QStringLiteral("_WORK");
    {
        QSqlDatabase probe = QSqlDatabase::addDatabase(DRIVER, probeName);
        // The version is read with the short timeouts; long work gets a
        // connection of its own below.
        applyCredentials(probe);
        probe.setDatabaseName(pathOrName);

        progress.show();
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        const bool opened = timedOpen(probe);
        if (opened) {
            // A server without utf8mb4 goes on with 3-byte text, as before.
            MysqlTextConversion::useFourByteConnection(probe);
        }
        for (int i = 0; i < 2; ++i) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        progress.close();

        if (opened) {
            // Only one terminal climbs or converts; the others wait, then find it done.
            MysqlUpgradeLock lock(probe, pathOrName);
            const bool climb = MysqlUpgradeLock::climbAhead(probe, kind, UpgradeLadders::mysql(kind));
            const bool convert = MysqlTextConversion::needed(probe);
            const bool widths = MysqlColumnWidths::needed(probe, kind);
            const bool locked = (climb || convert || widths) && lock.acquire();
            const auto verify = [&](QSqlDatabase& db) {
                return SchemaVersionCheck::verifyAndClimb(
                    db, kind, expectedVersion,
                    kind == InventoryKind ? MYSQL_INVENTORY_DB_VERSION : MYSQL_SALES_DB_VERSION, notice,
                    UpgradeLadders::mysql(kind));
            };
            if (climb && !locked) {
                result = false;
            } else if (!locked) {
                result = verify(probe);
                if (result && convert) {
                    convertText(probe, locked, progress);
                }
            } else {
                QSqlDatabase work = QSqlDatabase::addDatabase(DRIVER, workName);
                applyCredentials(work, true);
                work.setDatabaseName(pathOrName);
                // The busy window of the conversion says what runs.
                progress.setText(tr("Upgrading the database. This may take several minutes."));
                if (!timedOpen(work)) {
                    lastProbeError = work.lastError();
                    DatabaseSupport::logSqlError(lastProbeError);
                } else {
                    MysqlTextConversion::useFourByteConnection(work);
                    result = verify(work);
                    if (result && convert) {
                        convertText(work, locked, progress);
                    }
                    // Steps of older versions leave some text columns narrower than today's.
                    if (result && (climb || widths) && !MysqlColumnWidths::widen(work, kind)) {
                        qCDebug(corvaloDatabase).noquote() << "column widths of" << work.databaseName()
                                                           << "incomplete; tried again on the next open";
                    }
                }
                work.close();
            }
        } else {
            lastProbeError = probe.lastError();
            DatabaseSupport::logSqlError(lastProbeError);
        }
        probe.close();
    }
    QSqlDatabase::removeDatabase(workName);
    QSqlDatabase::removeDatabase(probeName);
    return result;
}

void CDBManagerMySQL::convertText(QSqlDatabase& probe, bool locked, Progress& busy)
{
    // A schema left 3-byte stays usable (text outside the Basic Multilingual
    // Plane is refused as before); the next open tries again.
    if (!locked) {
        qCDebug(corvaloDatabase).noquote() << "text conversion of" << probe.databaseName()
                           << "skipped: no upgrade lock; tried again on the next open";
        return;
    }
    busy.show();
    auto keepPainted = []() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    };
    if (!MysqlTextConversion::convert(probe, keepPainted)) {
        qCDebug(corvaloDatabase).noquote() << "text conversion of" << probe.databaseName()
                           << "incomplete; tried again on the next open";
    }
    busy.close();
}

bool CDBManagerMySQL::runCreateScript(const QString& script, const QString& schemaName, QString& error)
{
    QSqlDatabase* server = serverConnection();
    if (!serverConnected) {
        error = errorText(server->lastError());
        return false;
    }

    int tables = 0;
    int schemas = 0;
    QSqlError lookupError;
    if (!countFor(*server, QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = ?"),
                  schemaName, tables, lookupError)
        || !countFor(*server,
                     QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"),
                     schemaName, schemas, lookupError)) {
        error = errorText(lookupError);
        DatabaseSupport::logSqlError(lookupError);
        return false;
    }
    if (tables > 0) {
        error = tr("The database %1 already exists and holds tables.").arg(schemaName);
        return false;
    }

    // The driver reports only the first statement of a multi-statement call
    // through exec(); every further outcome comes with nextResult().
    QSqlQuery query(*server);
    bool ok = query.exec(script);
    while (ok && query.nextResult()) {
    }
    if (ok && query.lastError().isValid()) {
        ok = false;
    }
    if (ok) {
        return true;
    }

    const QSqlError failure = query.lastError();
    error = errorText(failure);
    DatabaseSupport::logSqlError(failure);
    query.clear();
    if (schemas == 0) {
        QSqlQuery drop(*server);
        if (!drop.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(DatabaseSupport::identifierBody(schemaName)))) {
            DatabaseSupport::logSqlError(drop.lastError());
        }
    }
    return false;
}

bool CDBManagerMySQL::createActiveSchema(const QString& script, const QString& name, const QString& activeKey,
                                         QString& error)
{
    if (!runCreateScript(script, name, error)) {
        return false;
    }
    SettingsWrite write(appSettings());
    appSettings()->setValue(activeKey, name);
    if (!write.commit(&error)) {
        return false;
    }
    error.clear();
    return true;
}

bool CDBManagerMySQL::createInventoryDatabase(const QString& name, QString& error)
{
    QString script = readScript(INVENTORY_SCRIPT);
    if (!DatabaseSupport::isValidSchemaName(name)) {
        error = tr("The database name is not valid.");
        return false;
    }
    if (script.isEmpty()) {
        error = tr("The database script can not be read.");
        return false;
    }
    script.replace(QStringLiteral("CorvaloInventory"), DatabaseSupport::identifierBody(name));
    return createActiveSchema(script, name, MYSQL_ACTIVE_INVENTORY_KEY, error);
}

bool CDBManagerMySQL::createSalesDatabase(const QString& name, QString& error, QString firstNumber)
{
    QString script = readScript(SALES_SCRIPT);
    if (!DatabaseSupport::isValidSchemaName(name)) {
        error = tr("The database name is not valid.");
        return false;
    }
    const qint64 first = DatabaseSupport::parseFirstNumber(firstNumber);
    if (first == 0) {
        error = tr("The first receipt number is not valid.");
        return false;
    }
    if (script.isEmpty()) {
        error = tr("The database script can not be read.");
        return false;
    }
    // The number first: a schema name may hold the number's placeholder.
    script.replace(QStringLiteral("RECEIPT_NO_OFFSET"), QString::number(first));
    script.replace(QStringLiteral("corvalosales"), DatabaseSupport::identifierBody(name));
    return createActiveSchema(script, name, MYSQL_ACTIVE_SALES_KEY, error);
}

bool CDBManagerMySQL::createSampleInventoryDatabase()
{
    return false;
}

bool CDBManagerMySQL::createSampleSalesDatabase()
{
    return false;
}

QSqlDatabase* CDBManagerMySQL::openDatabase(int kind)
{
    QSqlDatabase*& db = connection(kind);
    bool& open = openFlag(kind);

    // A connection that was open and has been closed since is made anew.
    if (open && db && !db->isOpen()) {
        if (kind == InventoryKind) {
            closeInventory();
        } else {
            closeSales();
        }
    }
    // A statement that met a lost link on the other connection tells of this one too.
    for (const int other : {int(InventoryKind), int(SalesKind)}) {
        QSqlDatabase* otherDb = connection(other);
        if (other != kind && openFlag(other) && otherDb && MysqlConnection::ended(*otherDb)) {
            noteLost(other);
        }
    }
    // One whose link to the server ended, or that does not answer, is opened
    // again on this use; what failed on it stays failed.
    if (open && db && !linkAlive(kind, *db)) {
        noteLost(kind);
    }
    if (db && brokenFlag(kind)) {
        reopen(kind);
        return db;
    }
    // A first open that met no server is tried again, on the same object.
    if (db && !open && unopenedFlag(kind)) {
        firstOpen(kind, true);
        return db;
    }
    if (db) {
        return db;
    }

    DatabaseSupport::dropRegistration(connectionName(kind));
    db = new QSqlDatabase(QSqlDatabase::addDatabase(DRIVER, connectionName(kind)));
    firstOpen(kind, false);
    return db;
}

void CDBManagerMySQL::firstOpen(int kind, bool quiet)
{
    // The check, an upgrade and the index build let events run, possibly in
    // the middle of another caller's read of a handed-out statement.
    OpenStatements::Hold hold;
    const bool inventory = kind == InventoryKind;
    QSqlDatabase* db = connection(kind);
    bool& open = openFlag(kind);
    bool& unopened = unopenedFlag(kind);
    unopened = false;
    db->close();

    const QString name =
        appSettings()->value(inventory ? MYSQL_ACTIVE_INVENTORY_KEY : MYSQL_ACTIVE_SALES_KEY).toString();
    applyCredentials(*db);
    if (name.isEmpty()) {
        // Nothing to connect to: the server is not asked.
        QMessageBox::information(CAppContext::instance()->mainWindow, tr("Error"),
                                 inventory ? tr("No inventory database is chosen yet. Choose an existing one or "
                                                "create a new one in Tools \u203a Databases.")
                                           : tr("No sales database is chosen yet. Choose an existing one or "
                                                "create a new one in Tools \u203a Databases."),
                                 QMessageBox::Ok);
        open = false;
        report(kind, open);
        return;
    }
    db->setDatabaseName(name);

    if (!checkAndUpgrade(name, inventory ? MYSQL_INVENTORY_DB_VERSION : MYSQL_SALES_DB_VERSION, kind)) {
        unopened = lastProbeError.isValid() && MysqlConnection::isUnreachable(lastProbeError);
        // A retry that meets no server again tells only the listener and the caller.
        if (!quiet) {
            QMessageBox::information(CAppContext::instance()->mainWindow, tr("Error"), refusalText(name),
                                     QMessageBox::Ok);
        }
        open = false;
        report(kind, open);
        return;
    }

    open = timedOpen(*db);
    if (!open) {
        unopened = lastOpenUnreachable;
        DatabaseSupport::logSqlError(db->lastError());
    } else {
        connected(kind);
        QString indexError;
        if (!MysqlIndexes::createWhileBusy(*db, CAppContext::instance()->mainWindow, &indexError)) {
            // The sums still work without them, only slower.
            qCDebug(corvaloDatabase) << "indexes not created:" << indexError;
        }
        PendingStock::databaseOpened(*db, inventoryDb, inventoryOpen, salesDb, salesOpen);
    }
    report(kind, open);
}

void CDBManagerMySQL::connected(int kind)
{
    QSqlDatabase& db = *connection(kind);
    MysqlConnection::countOpen(db);
    MysqlTextConversion::useFourByteConnection(db);
    MysqlConnection::boundLockWaits(db);
    links[kind].usedAt.start();
    links[kind].suspect = false;
}

bool CDBManagerMySQL::linkAlive(int slot, const QSqlDatabase& db)
{
    if (MysqlConnection::ended(db) || MysqlConnection::closedByServer(db)) {
        return false;
    }
    Link& link = links[slot];
    if (link.suspect || !link.usedAt.isValid() || link.usedAt.hasExpired(IDLE_MS)) {
        // The server did not answer a moment ago: not asked again yet.
        if (holdingOff()) {
            return false;
        }
        QElapsedTimer waited;
        waited.start();
        QSqlError failure;
        if (!MysqlConnection::answers(db, PING_TIMEOUT, &failure)) {
            qCDebug(corvaloDatabase).noquote() << "ping failed:" << MysqlConnection::reason(failure);
            // A ping that waited starts the hold-off as a slow open does.
            noteOpen(failure, waited.elapsed());
            return false;
        }
        link.suspect = false;
        // The server answers: an earlier failed open or ping no longer colours other failures.
        lastOpenUnreachable = false;
    }
    link.usedAt.start();
    return true;
}

void CDBManagerMySQL::noteLost(int kind)
{
    qCDebug(corvaloDatabase).noquote() << "connection" << connectionName(kind) << "lost; opening it again";
    openFlag(kind) = false;
    brokenFlag(kind) = true;
    report(kind, false);
    markSiblings(kind);
}

QString CDBManagerMySQL::refusalText(const QString& name) const
{
    const QString reason = MysqlConnection::reason(lastProbeError);
    if (!lastProbeError.isValid() || !MysqlConnection::isUnreachable(lastProbeError)) {
        // The server answered: the schema or the login is what is wrong.
        QString text = tr("Can not connect to '%1'").arg(name);
        if (!reason.isEmpty()) {
            text += QStringLiteral(" (") + reason + QStringLiteral(").");
        }
        return text + tr(" Select a valid database for this version, or create a new.");
    }
    return tr("Can not connect to '%1'").arg(name)
           + tr(" Please make sure MySql server is running. Select a valid database for this version, or create a "
                "new.")
           + QStringLiteral("\n\n") + reason;
}

void CDBManagerMySQL::reopen(int kind)
{
    QSqlDatabase* db = connection(kind);
    bool& open = openFlag(kind);
    // The same object is opened again, so callers holding it stay valid; its
    // shared query takes a fresh result at its next use, kept statements are
    // prepared again (the open count changed).
    db->close();
    if (holdingOff()) {
        // One user action waits for one attempt at most.
        open = false;
        report(kind, open);
        return;
    }
    open = timedOpen(*db);
    if (open) {
        brokenFlag(kind) = false;
        connected(kind);
        qCDebug(corvaloDatabase).noquote() << "connection" << connectionName(kind) << "opened again";
        PendingStock::databaseOpened(*db, inventoryDb, inventoryOpen, salesDb, salesOpen);
    } else {
        DatabaseSupport::logSqlError(db->lastError());
    }
    report(kind, open);
}

void CDBManagerMySQL::markSiblings(int lostSlot)
{
    // Connections to one server go down together. The others are not asked
    // now (a lost host would hold this action up); each is pinged at its
    // next use.
    for (int slot = 0; slot < LINK_SLOTS; ++slot) {
        if (slot != lostSlot) {
            links[slot].suspect = true;
        }
    }
}

bool& CDBManagerMySQL::brokenFlag(int kind)
{
    return kind == InventoryKind ? inventoryBroken : salesBroken;
}

bool& CDBManagerMySQL::unopenedFlag(int kind)
{
    return kind == InventoryKind ? inventoryUnopened : salesUnopened;
}

QSqlDatabase CDBManagerMySQL::longReads(int kind)
{
    QSqlDatabase* main = openDatabase(kind);
    if (!openFlag(kind)) {
        // Its statements fail as the main connection's do.
        return *main;
    }
    const int slot = LONG_SLOT_OFFSET + kind;
    QSqlDatabase*& db = kind == InventoryKind ? inventoryLong : salesLong;
    if (!db) {
        DatabaseSupport::dropRegistration(longReadsName(kind));
        db = new QSqlDatabase(QSqlDatabase::addDatabase(DRIVER, longReadsName(kind)));
    }
    if (db->isOpen() && (db->databaseName() != main->databaseName() || !linkAlive(slot, *db))) {
        db->close();
    }
    if (!db->isOpen()) {
        applyCredentials(*db, true);
        db->setDatabaseName(main->databaseName());
        if (holdingOff() || !timedOpen(*db)) {
            DatabaseSupport::logSqlError(db->lastError());
            return *main;
        }
        MysqlTextConversion::useFourByteConnection(*db);
        links[slot].usedAt.start();
        links[slot].suspect = false;
    }
    return *db;
}

void CDBManagerMySQL::closeLongReads(int kind)
{
    QSqlDatabase*& db = kind == InventoryKind ? inventoryLong : salesLong;
    if (db) {
        db->close();
        delete db;
        db = nullptr;
    }
}

// Unlike single-user mode, closing clears the open flag: a closed server
// connection is not open.
void CDBManagerMySQL::closeInventory()
{
    releaseConnection(InventoryKind);
    closeLongReads(InventoryKind);
    inventoryOpen = false;
    inventoryBroken = false;
    inventoryUnopened = false;
}

void CDBManagerMySQL::closeSales()
{
    releaseConnection(SalesKind);
    closeLongReads(SalesKind);
    salesOpen = false;
    salesBroken = false;
    salesUnopened = false;
}

// Rows are read once, front to back. Each use passes the open check first,
// so a connection whose link ended is opened again before it is used.
QSqlQuery* CDBManagerMySQL::inventoryQuery()
{
    openDatabase(InventoryKind);
    QSqlQuery* query = sharedQuery(InventoryKind);
    query->setForwardOnly(true);
    return query;
}

QSqlQuery* CDBManagerMySQL::salesQuery()
{
    openDatabase(SalesKind);
    QSqlQuery* query = sharedQuery(SalesKind);
    query->setForwardOnly(true);
    return query;
}

bool CDBManagerMySQL::serverLost(const QSqlError& failure)
{
    if (MysqlConnection::isUnreachable(failure) || lastOpenUnreachable) {
        return true;
    }
    // A statement that met a lost link ended its connection.
    for (const int kind : {int(InventoryKind), int(SalesKind)}) {
        if (connection(kind) && MysqlConnection::ended(*connection(kind))) {
            return true;
        }
    }
    return false;
}

bool CDBManagerMySQL::linkKnownGood()
{
    return !holdingOff() && !serverLost(QSqlError()) && !inventoryBroken && !salesBroken && !inventoryUnopened
           && !salesUnopened;
}

void CDBManagerMySQL::serverAnswered()
{
    unreachableAt.invalidate();
    lastOpenUnreachable = false;
}

void CDBManagerMySQL::setServerCredentials(QString user, QString password, int port, QString host)
{
    dbUser = user;
    dbPassword = password;
    dbPort = port;
    dbHost = host;
    unreachableAt.invalidate();
    lastOpenUnreachable = false;
}

QSqlDatabase* CDBManagerMySQL::serverConnection()
{
    if (serverConnected && serverDb) {
        if (linkAlive(SERVER_SLOT, *serverDb)) {
            return serverDb;
        }
        markSiblings(SERVER_SLOT);
    }
    closeServer();
    DatabaseSupport::dropRegistration(SERVER_CONNECTION);
    serverDb = new QSqlDatabase(QSqlDatabase::addDatabase(DRIVER, SERVER_CONNECTION));
    // The schema scripts run as one multi-statement call. Qt's MySQL driver
    // opens every connection with CLIENT_MULTI_STATEMENTS already and rejects
    // the flag as a connect option, so it is not set here.
    applyCredentials(*serverDb);
    if (dbUser.isEmpty() || dbPassword.isEmpty() || dbHost.isEmpty() || dbPort == 0) {
        serverDb->setDatabaseName(QStringLiteral("NO LOGIN CREDENTIALS SET"));
    }
    if (holdingOff()) {
        serverConnected = false;
        return serverDb;
    }
    serverConnected = timedOpen(*serverDb);
    if (!serverConnected) {
        DatabaseSupport::logSqlError(serverDb->lastError());
    } else {
        MysqlTextConversion::useFourByteConnection(*serverDb);
        MysqlConnection::boundLockWaits(*serverDb);
        links[SERVER_SLOT].usedAt.start();
        links[SERVER_SLOT].suspect = false;
    }
    return serverDb;
}

bool CDBManagerMySQL::isServerConnected()
{
    return serverConnected && serverDb && !MysqlConnection::ended(*serverDb);
}

void CDBManagerMySQL::closeServer()
{
    if (serverDb) {
        serverDb->close();
        delete serverDb;
        serverDb = nullptr;
    }
    serverConnected = false;
}
