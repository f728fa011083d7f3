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
    {
        QSqlDatabase probe = QSqlDatabase::addDatabase(DRIVER, probeName);
        // Upgrades and text conversions may run long on this connection.
        applyCredentials(probe, true);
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
            if (climb && !locked) {
                result = false;
            } else {
                result = SchemaVersionCheck::verifyAndClimb(
                    probe, kind, expectedVersion,
                    kind == InventoryKind ? MYSQL_INVENTORY_DB_VERSION : MYSQL_SALES_DB_VERSION, notice,
                    UpgradeLadders::mysql(kind));
            }
            if (result && convert) {
                convertText(probe, locked, progress);
            }
            // Steps of older versions leave some text columns narrower than today's.
            if (result && locked && (climb || widths) && !MysqlColumnWidths::widen(probe, kind)) {
                qCDebug(corvaloDatabase).noquote() << "column widths of" << probe.databaseName()
                                                   << "incomplete; tried again on the next open";
            }
        } else {
            lastProbeError = probe.lastError();
            DatabaseSupport::logSqlError(lastProbeError);
        }
        probe.close();
    }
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
    const bool inventory = kind == InventoryKind;
    QSqlDatabase*& db = connection(kind);
    bool& open = openFlag(kind);
    bool& broken = brokenFlag(kind);

    // A connection that was open and has been closed since is made anew.
    if (open && db && !db->isOpen()) {
        if (inventory) {
            closeInventory();
        } else {
            closeSales();
        }
    }
    // One whose link to the server ended is opened again on this use; what
    // failed on it stays failed.
    if (open && db && MysqlConnection::ended(*db)) {
        qCDebug(corvaloDatabase).noquote() << "connection" << connectionName(kind) << "lost; opening it again";
        open = false;
        broken = true;
        report(kind, open);
        checkSiblings(kind);
    }
    if (db && broken) {
        reopen(kind);
        return db;
    }
    if (db) {
        return db;
    }

    DatabaseSupport::dropRegistration(connectionName(kind));
    db = new QSqlDatabase(QSqlDatabase::addDatabase(DRIVER, connectionName(kind)));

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
        return db;
    }
    db->setDatabaseName(name);

    if (!checkAndUpgrade(name, inventory ? MYSQL_INVENTORY_DB_VERSION : MYSQL_SALES_DB_VERSION, kind)) {
        QMessageBox::information(CAppContext::instance()->mainWindow, tr("Error"), refusalText(name),
                                 QMessageBox::Ok);
        open = false;
        report(kind, open);
        return db;
    }

    open = timedOpen(*db);
    if (!open) {
        DatabaseSupport::logSqlError(db->lastError());
    } else {
        MysqlConnection::countOpen(*db);
        MysqlTextConversion::useFourByteConnection(*db);
        QString indexError;
        if (!MysqlIndexes::createWhileBusy(*db, CAppContext::instance()->mainWindow, &indexError)) {
            // The sums still work without them, only slower.
            qCDebug(corvaloDatabase) << "indexes not created:" << indexError;
        }
        PendingStock::databaseOpened(*db, inventoryDb, inventoryOpen, salesDb, salesOpen);
    }
    report(kind, open);
    return db;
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
        MysqlConnection::countOpen(*db);
        MysqlTextConversion::useFourByteConnection(*db);
        qCDebug(corvaloDatabase).noquote() << "connection" << connectionName(kind) << "opened again";
        PendingStock::databaseOpened(*db, inventoryDb, inventoryOpen, salesDb, salesOpen);
    } else {
        DatabaseSupport::logSqlError(db->lastError());
    }
    report(kind, open);
}

void CDBManagerMySQL::checkSiblings(int lostKind)
{
    // Connections to one server go down together. The others are asked now,
    // so that the next action does not meet their loss as well.
    auto answers = [](QSqlDatabase& db) {
        if (!MysqlConnection::ended(db)) {
            QSqlQuery ping(db);
            ping.exec(QStringLiteral("DO 1"));
        }
        return !MysqlConnection::ended(db);
    };
    for (const int kind : {int(InventoryKind), int(SalesKind)}) {
        QSqlDatabase* db = connection(kind);
        if (kind == lostKind || !db || !openFlag(kind) || !db->isOpen() || answers(*db)) {
            continue;
        }
        qCDebug(corvaloDatabase).noquote() << "connection" << connectionName(kind) << "lost as well";
        openFlag(kind) = false;
        brokenFlag(kind) = true;
        report(kind, false);
    }
    if (serverDb && serverConnected && !answers(*serverDb)) {
        // serverConnection() makes it anew.
        serverConnected = false;
    }
}

bool& CDBManagerMySQL::brokenFlag(int kind)
{
    return kind == InventoryKind ? inventoryBroken : salesBroken;
}

// Unlike single-user mode, closing clears the open flag: a closed server
// connection is not open.
void CDBManagerMySQL::closeInventory()
{
    releaseConnection(InventoryKind);
    inventoryOpen = false;
    inventoryBroken = false;
}

void CDBManagerMySQL::closeSales()
{
    releaseConnection(SalesKind);
    salesOpen = false;
    salesBroken = false;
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
    return MysqlConnection::isUnreachable(failure) || lastOpenUnreachable;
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
    if (serverConnected && serverDb && !MysqlConnection::ended(*serverDb)) {
        return serverDb;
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
