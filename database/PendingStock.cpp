/*
 * Keeps stock and sale lines in step although they may live in two databases. A stock change is
 * committed together with a record of it, then the sale line is written; settling later compares
 * each record with the lines that exist and either drops the record or takes the change back. On
 * one MySQL server an entry's line joins the same transaction instead. Two flags tell whether
 * settling has work, and a static counter holds off settleAll during a line write. Other methods
 * keep rows of started and claimed sales and take over a sale's records.
 */
#include "PendingStock.h"

#include "CAppContext.h"
#include "CardCharges.h"
#include "CDBManager.h"
#include "DatabaseSupport.h"
#include "LogCategories.h"
#include "PreparedQueries.h"
#include "SqlStatement.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QVariant>

#include <algorithm>
#include <vector>
#include <QLatin1String>
#include <QStringList>

namespace {

const QString STOCK_READ = QStringLiteral("SELECT QUANTITY, SUB_ITEMS FROM tbl_10 WHERE ID = :id");

const QString RECORD_INSERT = QStringLiteral(
    "INSERT INTO tbl_pending_stock (TERMINAL_ID, HOST_NAME, SALES_DB, TRANSACTION_ID, ITEM_INDEX, KIND, "
    "STOCK_ID, ITEMS_PER_UNIT, SUB_UNITS, CREATED) VALUES (:terminal_id, :host_name, :sales_db, "
    ":transaction_id, :item_index, :kind, :stock_id, :items_per_unit, :sub_units, :created)");
// Only while the record is still this terminal's: the sales list may have taken it over.
const QString RECORD_DELETE = QStringLiteral(
    "DELETE FROM tbl_pending_stock WHERE ID = :id AND TERMINAL_ID = :terminal_id AND HOST_NAME = :host_name");
const QString LINE_RECORDS_DELETE = QStringLiteral(
    "DELETE FROM tbl_pending_stock WHERE TERMINAL_ID = :terminal_id AND HOST_NAME = :host_name "
    "AND SALES_DB = :sales_db AND TRANSACTION_ID = :transaction_id AND ITEM_INDEX = :item_index");
const QString RECORDS_SELECT = QStringLiteral(
    "SELECT ID, TRANSACTION_ID, ITEM_INDEX, KIND, STOCK_ID, ITEMS_PER_UNIT, SUB_UNITS FROM tbl_pending_stock "
    "WHERE TERMINAL_ID = :terminal_id AND HOST_NAME = :host_name AND SALES_DB = :sales_db");
const QString LINES_SELECT = QStringLiteral("SELECT ITEM_INDEX FROM tbl_22 WHERE TRANSACTION_ID = :transaction_id");

// The result has 19 characters, exactly the width of CREATED in the MySQL table, so a longer
// format would not fit there.
QString nowText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

void logError(const QString& what, const QSqlError& error)
{
    qCDebug(corvaloDatabase).noquote() << what << error.databaseText() + QStringLiteral("    ") + error.driverText();
}

bool isSqlite(const QSqlDatabase& database)
{
    return database.driverName() == QLatin1String("QSQLITE");
}

// This terminal's started sales, one row per sale.
QString startedSaleTable(bool sqlite, const QString& name)
{
    return sqlite ? QStringLiteral("CREATE TABLE IF NOT EXISTS %1 ("
                                   "TERMINAL_ID TEXT NOT NULL, HOST_NAME TEXT NOT NULL, SALES_DB TEXT NOT NULL, "
                                   "TRANSACTION_ID INTEGER NOT NULL, HANDED_OVER INTEGER NOT NULL DEFAULT 0, "
                                   "PRIMARY KEY (TERMINAL_ID, HOST_NAME, SALES_DB, TRANSACTION_ID))")
                        .arg(name)
                  : QStringLiteral("CREATE TABLE IF NOT EXISTS %1 ("
                                   "TERMINAL_ID VARCHAR(50) NOT NULL, HOST_NAME VARCHAR(191) NOT NULL, "
                                   "SALES_DB VARCHAR(191) NOT NULL, TRANSACTION_ID BIGINT NOT NULL, "
                                   "HANDED_OVER INT NOT NULL DEFAULT 0, "
                                   "PRIMARY KEY (TERMINAL_ID, HOST_NAME, SALES_DB, TRANSACTION_ID)) ENGINE=InnoDB")
                        .arg(name);
}

// The sales database as records name it: its file name, or its schema name.
QString salesName(const QSqlDatabase& sales)
{
    // For SQLite the directory is cut off: a path ending in /data/sales.db gives sales.db, and the
    // records still match when the folder is moved. Renaming the file or the schema hides its
    // older records from settling.
    return QFileInfo(sales.databaseName()).fileName();
}

// The sales schema's line table as the inventory connection names it, when
// both connections are open and log in to one MySQL server; empty otherwise.
QString salesLinesOnInventory(const QSqlDatabase& inventory, const QSqlDatabase& sales)
{
    // The inventory connection will write to the sales schema by itself, so host, port, user and
    // options must all agree. When one differs, the empty result sends enterLine down the two-step
    // way of changeStock.
    const QString mysql = QStringLiteral("QMYSQL");
    if (inventory.driverName() != mysql || sales.driverName() != mysql || !inventory.isOpen() || !sales.isOpen()
        || sales.databaseName().isEmpty() || inventory.hostName() != sales.hostName()
        || inventory.port() != sales.port() || inventory.userName() != sales.userName()
        || inventory.connectOptions() != sales.connectOptions()) {
        return QString();
    }
    return QLatin1Char('`') + DatabaseSupport::identifierBody(sales.databaseName()) + QStringLiteral("`.tbl_22");
}

}

struct PendingStock::Record
{
    qlonglong id = 0;
    qlonglong saleId = 0;
    int itemIndex = 0;
    Kind kind = Kind::Entry;
    qlonglong stockId = 0;
    int itemsPerUnit = 1;
    // Signed sub-units as they were applied to the stock: negative when stock was taken out,
    // positive when it was put in. Taking the change back means applying the negated value.
    qint64 change = 0;
};

namespace {
// Never NULL: the columns are NOT NULL.
QString nonNull(const QString& text)
{
    // A null QString would be bound as SQL NULL, which the INSERT refuses and which no =
    // comparison in a WHERE clause matches. Text for the identity columns therefore passes through
    // here both when it is written and when it is looked up.
    return text.isEmpty() ? QStringLiteral("") : text;
}
}

int PendingStock::linesInFlight = 0;

// Terminal id and machine name together say whose records these are. Both are read once, so an
// existing object does not notice a later change of the terminal_id setting.
PendingStock::PendingStock(PreparedQueries* statements)
    : statements(statements)
    , terminalId(nonNull(appSettings()->value(QStringLiteral("terminal_id"), QString()).toString()))
    , hostName(nonNull(QSysInfo::machineHostName()))
{
}

// Both columns come from one total in sub-units. With 10 items per unit, QUANTITY 2, SUB_ITEMS 3
// and a change of -5 the total is 23 - 5 = 18, stored as 1 and 8. SQLite evaluates each right side
// against the row's old values, so the second assignment is not disturbed by the first.
// Whole-number division cuts towards zero, so a total of -5 becomes 0 and -5 and still adds up.
QString PendingStock::stockUpdateSql(bool requireAvailable)
{
    QString sql = QStringLiteral(
        "UPDATE tbl_10 SET "
        "QUANTITY = (QUANTITY * :ipu_1 + SUB_ITEMS + :change_1) / :ipu_2, "
        "SUB_ITEMS = (QUANTITY * :ipu_3 + SUB_ITEMS + :change_2) % :ipu_4, "
        "LAST_MODIFIED = :last_modified "
        "WHERE ID = :id");
    // The check is part of the update, so no other writer can take the stock in between. In the
    // example above 23 can be requested; 24 leaves the row alone.
    if (requireAvailable) {
        sql += QStringLiteral(" AND QUANTITY * :ipu_5 + SUB_ITEMS >= :requested");
    }
    return sql;
}

// With the numbers of stockUpdateSql the total 18 goes into the user variable, SUB_ITEMS gets 18
// MOD 10 = 8 and QUANTITY gets 18 DIV 10 = 1. DIV is needed since / gives a fraction in MySQL.
// SUB_ITEMS has to stay the first assignment, because it is the one that sets the variable.
QString PendingStock::serverStockUpdateSql(bool requireAvailable)
{
    // Only the first assignment reads the row's columns; the total is kept
    // there and both columns come from it, so the outcome is the same
    // whether the server assigns in order or all at once.
    QString sql = QStringLiteral(
        "UPDATE tbl_10 SET "
        "SUB_ITEMS = (@corvalo_stock_total := QUANTITY * :ipu_1 + SUB_ITEMS + :change_1) MOD :ipu_2, "
        "QUANTITY = @corvalo_stock_total DIV :ipu_3, "
        "LAST_MODIFIED = :last_modified "
        "WHERE ID = :id");
    if (requireAvailable) {
        sql += QStringLiteral(" AND QUANTITY * :ipu_5 + SUB_ITEMS >= :requested");
    }
    return sql;
}

// Can be called on either database and at each opening: without tbl_10 nothing is created, which
// counts as success. Otherwise missing tables are created and a tbl_started_sale of an older shape
// is brought up to date. On failure the text goes to error when one is given.
bool PendingStock::createTable(QSqlDatabase& database, QString* error)
{
    const bool sqlite = isSqlite(database);
    QSqlQuery query(database);
    query.prepare(sqlite ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?")
                         : QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES "
                                          "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?"));
    query.addBindValue(QStringLiteral("tbl_10"));
    if (!query.exec() || !query.next()) {
        if (error) {
            *error = query.lastError().text();
        }
        return false;
    }
    const bool inventory = query.value(0).toInt() > 0;
    query.finish();
    if (!inventory) {
        return true;
    }
    QStringList statements;
    if (sqlite) {
        statements << QStringLiteral("CREATE TABLE IF NOT EXISTS tbl_pending_stock ("
                                     "ID INTEGER PRIMARY KEY, TERMINAL_ID TEXT NOT NULL, HOST_NAME TEXT NOT NULL, "
                                     "SALES_DB TEXT NOT NULL, TRANSACTION_ID INTEGER NOT NULL, "
                                     "ITEM_INDEX INTEGER NOT NULL, KIND INTEGER NOT NULL, STOCK_ID INTEGER NOT NULL, "
                                     "ITEMS_PER_UNIT INTEGER NOT NULL, SUB_UNITS INTEGER NOT NULL, CREATED TEXT)")
                   << QStringLiteral("CREATE INDEX IF NOT EXISTS pending_stock_sale "
                                     "ON tbl_pending_stock(TRANSACTION_ID, ITEM_INDEX)")
                   << startedSaleTable(true, QStringLiteral("tbl_started_sale"))
                   << QStringLiteral("CREATE TABLE IF NOT EXISTS tbl_claimed_sale ("
                                     "TERMINAL_ID TEXT NOT NULL, HOST_NAME TEXT NOT NULL, SALES_DB TEXT NOT NULL, "
                                     "TRANSACTION_ID INTEGER NOT NULL, PAYMENT_NAME TEXT NOT NULL, "
                                     "PRIMARY KEY (TERMINAL_ID, HOST_NAME, SALES_DB, TRANSACTION_ID))");
    } else {
        // The character set is the schema's own, like every other table's.
        statements << QStringLiteral(
            "CREATE TABLE IF NOT EXISTS tbl_pending_stock ("
            "ID BIGINT NOT NULL AUTO_INCREMENT, TERMINAL_ID VARCHAR(50) NOT NULL, HOST_NAME VARCHAR(255) NOT NULL, "
            "SALES_DB VARCHAR(255) NOT NULL, TRANSACTION_ID BIGINT NOT NULL, ITEM_INDEX INT NOT NULL, "
            "KIND INT NOT NULL, STOCK_ID BIGINT NOT NULL, ITEMS_PER_UNIT INT NOT NULL, SUB_UNITS BIGINT NOT NULL, "
            "CREATED VARCHAR(19) NULL, PRIMARY KEY (ID), KEY pending_stock_sale (TRANSACTION_ID, ITEM_INDEX)"
            ") ENGINE=InnoDB")
                   << startedSaleTable(false, QStringLiteral("tbl_started_sale"))
                   << QStringLiteral("CREATE TABLE IF NOT EXISTS tbl_claimed_sale ("
                                     "TERMINAL_ID VARCHAR(50) NOT NULL, HOST_NAME VARCHAR(191) NOT NULL, "
                                     "SALES_DB VARCHAR(191) NOT NULL, TRANSACTION_ID BIGINT NOT NULL, "
                                     "PAYMENT_NAME VARCHAR(50) NOT NULL, "
                                     "PRIMARY KEY (TERMINAL_ID, HOST_NAME, SALES_DB, TRANSACTION_ID)) ENGINE=InnoDB");
    }
    for (const QString& statement : statements) {
        if (!query.exec(statement)) {
            if (error) {
                *error = query.lastError().text();
            }
            return false;
        }
    }
    // The key is changed before the column is looked for. Rebuilding the SQLite table copies four
    // columns and creates HANDED_OVER with its default, so a mark set earlier would be lost; on
    // MySQL only the key changes and the second step adds the column.
    return keyStartedSalesBySale(database, error) && markStartedSaleHandOvers(database, error);
}

// Adds HANDED_OVER to a table made without it. The rows already there get 0, so their sales count
// as not handed over.
bool PendingStock::markStartedSaleHandOvers(QSqlDatabase& database, QString* error)
{
    const bool sqlite = isSqlite(database);
    QSqlQuery query(database);
    auto failed = [&](const QSqlError& sqlError) {
        if (error) {
            *error = sqlError.text();
        }
        return false;
    };
    bool present = false;
    if (sqlite) {
        if (!query.exec(QStringLiteral("PRAGMA table_info(tbl_started_sale)"))) {
            return failed(query.lastError());
        }
        while (query.next()) {
            present = present
                      || query.value(1).toString().compare(QLatin1String("HANDED_OVER"), Qt::CaseInsensitive) == 0;
        }
    } else {
        query.prepare(QStringLiteral("SELECT COUNT(*) FROM information_schema.COLUMNS "
                                     "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? AND COLUMN_NAME = ?"));
        query.addBindValue(QStringLiteral("tbl_started_sale"));
        query.addBindValue(QStringLiteral("HANDED_OVER"));
        if (!query.exec() || !query.next()) {
            return failed(query.lastError());
        }
        present = query.value(0).toInt() > 0;
    }
    query.finish();
    if (present) {
        return true;
    }
    if (!query.exec(sqlite ? QStringLiteral("ALTER TABLE tbl_started_sale ADD COLUMN HANDED_OVER INTEGER NOT NULL DEFAULT 0")
                           : QStringLiteral("ALTER TABLE tbl_started_sale ADD COLUMN HANDED_OVER INT NOT NULL DEFAULT 0"))) {
        return failed(query.lastError());
    }
    return true;
}

// Makes TRANSACTION_ID part of the primary key, so that one terminal can have several started
// sales side by side. With the narrower key, the REPLACE in noteStartedSale would overwrite the
// terminal's earlier sale.
bool PendingStock::keyStartedSalesBySale(QSqlDatabase& database, QString* error)
{
    const bool sqlite = isSqlite(database);
    QSqlQuery query(database);
    auto failed = [&](const QSqlError& sqlError) {
        if (error) {
            *error = sqlError.text();
        }
        return false;
    };
    // A table of the older shape holds one sale per terminal.
    bool keyed = false;
    if (sqlite) {
        if (!query.exec(QStringLiteral("PRAGMA table_info(tbl_started_sale)"))) {
            return failed(query.lastError());
        }
        while (query.next()) {
            if (query.value(1).toString().compare(QLatin1String("TRANSACTION_ID"), Qt::CaseInsensitive) == 0) {
                // Field 5 of table_info is the column's position in the primary key, counted from
                // 1, and 0 outside it. In the current shape TRANSACTION_ID is the fourth key
                // column, so the value is 4; in the older shape it is 0.
                keyed = query.value(5).toInt() > 0;
            }
        }
    } else {
        query.prepare(QStringLiteral("SELECT COUNT(*) FROM information_schema.KEY_COLUMN_USAGE "
                                     "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? "
                                     "AND CONSTRAINT_NAME = 'PRIMARY' AND COLUMN_NAME = ?"));
        query.addBindValue(QStringLiteral("tbl_started_sale"));
        query.addBindValue(QStringLiteral("TRANSACTION_ID"));
        if (!query.exec() || !query.next()) {
            return failed(query.lastError());
        }
        keyed = query.value(0).toInt() > 0;
    }
    // An open read on the table would keep SQLite from dropping it below.
    query.finish();
    if (keyed) {
        return true;
    }
    if (!sqlite) {
        // The rows stay; each is unique under the wider key too.
        if (!query.exec(QStringLiteral("ALTER TABLE tbl_started_sale DROP PRIMARY KEY, "
                                       "ADD PRIMARY KEY (TERMINAL_ID, HOST_NAME, SALES_DB, TRANSACTION_ID)"))) {
            return failed(query.lastError());
        }
        return true;
    }
    // SQLite cannot change a key in place: the rows move to a new table.
    if (!database.transaction()) {
        return failed(database.lastError());
    }
    // The copy comes before the DROP, and the rename comes last, when the old name is free.
    // HANDED_OVER is left out of the copy and takes its default 0. All steps run in one
    // transaction, which in SQLite covers schema changes too, so a failure part-way leaves the old
    // table with its rows.
    const QStringList steps{
        startedSaleTable(true, QStringLiteral("tbl_started_sale_keyed")),
        QStringLiteral("INSERT INTO tbl_started_sale_keyed (TERMINAL_ID, HOST_NAME, SALES_DB, TRANSACTION_ID) "
                       "SELECT TERMINAL_ID, HOST_NAME, SALES_DB, TRANSACTION_ID FROM tbl_started_sale"),
        QStringLiteral("DROP TABLE tbl_started_sale"),
        QStringLiteral("ALTER TABLE tbl_started_sale_keyed RENAME TO tbl_started_sale")};
    for (const QString& step : steps) {
        if (!query.exec(step)) {
            const QSqlError stepError = query.lastError();
            query.finish();
            database.rollback();
            return failed(stepError);
        }
    }
    if (!database.commit()) {
        const QSqlError commitError = database.lastError();
        database.rollback();
        return failed(commitError);
    }
    return true;
}

// Adds change, in sub-units, to the stock row; the caller has the transaction open. Unavailable is
// possible only with requireAvailable and means the stock was left alone. quantityNow and
// subItemsNow are filled just when an update changed no row, so that the caller can tell what is
// there. With 10 items per unit, stock 1 and 2, and 15 requested, the 12 sub-units do not suffice
// and the caller gets 1 and 2.
PendingStock::Result PendingStock::applyChange(QSqlDatabase& inventory, qlonglong stockId, int itemsPerUnit,
                                               qint64 change, bool requireAvailable, qint64 requested,
                                               qint64* quantityNow, qint64* subItemsNow)
{
    // One statement changes the row relative to what it holds; only when it
    // changed nothing is the row read, to say why.
    const bool sqlite = isSqlite(inventory);
    SqlStatement* update = statements->statement(&inventory, sqlite ? stockUpdateSql(requireAvailable)
                                                                    : serverStockUpdateSql(requireAvailable));
    // itemsPerUnit is the divisor and must be at least 1. Both SQL texts share these three names;
    // :ipu_4 and :change_2 exist just in the SQLite one.
    for (const char* name : {":ipu_1", ":ipu_2", ":ipu_3"}) {
        update->bindValue(QLatin1String(name), itemsPerUnit);
    }
    update->bindValue(QStringLiteral(":change_1"), change);
    if (sqlite) {
        update->bindValue(QStringLiteral(":ipu_4"), itemsPerUnit);
        update->bindValue(QStringLiteral(":change_2"), change);
    }
    update->bindValue(QStringLiteral(":last_modified"), nowText());
    update->bindValue(QStringLiteral(":id"), stockId);
    if (requireAvailable) {
        update->bindValue(QStringLiteral(":ipu_5"), itemsPerUnit);
        update->bindValue(QStringLiteral(":requested"), requested);
    }
    // On a server the row may gain stock from another terminal between a
    // refused update and the read that follows it: the update is tried
    // again then, a few times, before the entry is refused.
    const int attempts = sqlite ? 1 : 3;
    for (int attempt = 1;; ++attempt) {
        if (!update->exec()) {
            logError(QStringLiteral("Updating  tbl_10: "), update->lastError());
            return Result::Failed;
        }
        if (update->numRowsAffected() > 0) {
            return Result::Done;
        }
        QSqlQuery* query = statements->get(&inventory, STOCK_READ);
        query->bindValue(QStringLiteral(":id"), stockId);
        if (!query->exec() || !query->next()) {
            logError(QStringLiteral("Updating  tbl_10: "), query->lastError());
            return Result::Failed;
        }
        const qint64 quantity = query->value(0).toLongLong();
        const qint64 subItems = query->value(1).toLongLong();
        query->finish();
        if (quantityNow) {
            *quantityNow = quantity;
        }
        if (subItemsNow) {
            *subItemsNow = subItems;
        }
        if (sqlite) {
            return requireAvailable ? Result::Unavailable : Result::Failed;
        }
        if (requireAvailable && quantity * itemsPerUnit + subItems < requested) {
            return Result::Unavailable;
        }
        // A server counts only rows whose values changed: a change of
        // nothing leaves the row as it was, which is done. Any other change
        // that changed no row did not happen.
        if (change == 0) {
            return Result::Done;
        }
        if (attempt >= attempts) {
            return requireAvailable ? Result::Unavailable : Result::Failed;
        }
    }
}

// Works in two commits: first stock and record in the inventory database, then the line through
// writeLine. If the program ends between them, a later settling finds a record without its line
// and takes the change back: a sold line of 12 sub-units left -12 in the record and gives 12 back.
PendingStock::Result PendingStock::changeStock(const Change& change, const std::function<bool()>& writeLine,
                                               qint64* quantityNow, qint64* subItemsNow)
{
    CDBManager* manager = CDBManager::instance();
    QSqlDatabase* inventory = manager->inventoryDatabase();
    QSqlDatabase* sales = manager->salesDatabase();
    // Records a failure left behind are settled before anything else is recorded.
    if (mustSettle && !settleRecords(*inventory, *sales, 0)) {
        return Result::Failed;
    }
    const QString salesDb = nonNull(salesName(*sales));
    qlonglong recordId = 0;
    const Result begun = beginChange(inventory, change, salesDb, &recordId, quantityNow, subItemsNow);
    if (begun != Result::Done) {
        return begun;
    }
    if (!inventory->commit()) {
        logError(QStringLiteral("Updating  tbl_10: "), inventory->lastError());
        inventory->rollback();
        return Result::Failed;
    }
    // Set only once the record is committed; settle() returns at once while neither this nor
    // mustSettle is set.
    recorded = true;

    // From the commit above until the line is written, the record looks just like one left behind
    // by a failure. The counter makes settleAll stay away during that time, for instance when
    // writeLine leads to a connection being opened.
    ++linesInFlight;
    const bool written = writeLine();
    --linesInFlight;
    if (written) {
        if (change.kind == Kind::Deletion) {
            // The line is gone: nothing of it is left to settle, and its index may be used again.
            QSqlQuery* drop = statements->get(inventory, RECORD_DELETE);
            drop->bindValue(QStringLiteral(":id"), recordId);
            drop->bindValue(QStringLiteral(":terminal_id"), terminalId);
            drop->bindValue(QStringLiteral(":host_name"), hostName);
            if (!drop->exec()) {
                logError(QStringLiteral("Settling the stock change of a deleted line: "), drop->lastError());
                mustSettle = true;
            }
        }
        return Result::Done;
    }
    // The line write failed: whether the line is there decides what is taken back.
    if (!settleRecords(*inventory, *sales, change.saleId)) {
        mustSettle = true;
    }
    return Result::LineFailed;
}

// Takes the short way when the inventory connection can reach the sale lines itself: stock, record
// and line are then committed together. Deletions and other set-ups go through changeStock, where
// the line is written on the sales connection. The writer must therefore use the connection and
// the table name it is handed.
PendingStock::Result PendingStock::enterLine(const Change& change, const LineWriter& writeLine, qint64* quantityNow,
                                             qint64* subItemsNow)
{
    CDBManager* manager = CDBManager::instance();
    QSqlDatabase* inventory = manager->inventoryDatabase();
    QSqlDatabase* sales = manager->salesDatabase();
    const QString table = change.kind == Kind::Entry ? salesLinesOnInventory(*inventory, *sales) : QString();
    if (table.isEmpty()) {
        return changeStock(
            change, [&]() { return writeLine(sales, QStringLiteral("tbl_22")); }, quantityNow, subItemsNow);
    }
    if (mustSettle && !settleRecords(*inventory, *sales, 0)) {
        return Result::Failed;
    }
    qlonglong recordId = 0;
    const QString salesDb = nonNull(salesName(*sales));
    const Result begun = beginChange(inventory, change, salesDb, &recordId, quantityNow, subItemsNow);
    if (begun != Result::Done) {
        return begun;
    }
    if (!writeLine(inventory, table)) {
        // The rollback takes back stock, record and line in one go, so nothing is left to settle
        // here.
        inventory->rollback();
        return Result::LineFailed;
    }
    if (!inventory->commit()) {
        // Whether it committed is not known: settling decides from the line.
        logError(QStringLiteral("Updating  tbl_10: "), inventory->lastError());
        inventory->rollback();
        // If the commit did reach the server, line and record are both there and settling just
        // drops the record; if not, neither exists. The caller sees Failed in both cases.
        mustSettle = true;
        return Result::Failed;
    }
    recorded = true;
    return Result::Done;
}

// Opens the inventory transaction and, on Done, leaves it open with the stock changed and the
// record inserted; the caller has to commit it or roll it back. On other results none is left
// open. The record holds the change as it was given, so settling can undo precisely what was
// applied.
PendingStock::Result PendingStock::beginChange(QSqlDatabase* inventory, const Change& change, const QString& salesDb,
                                               qlonglong* recordId, qint64* quantityNow, qint64* subItemsNow)
{
    if (!inventory->transaction()) {
        logError(QStringLiteral("Updating  tbl_10: "), inventory->lastError());
        return Result::Failed;
    }
    if (change.kind == Kind::Deletion) {
        // The line's entry record goes with the change that takes it back.
        QSqlQuery* drop = statements->get(inventory, LINE_RECORDS_DELETE);
        bindIdentity(drop, salesDb);
        drop->bindValue(QStringLiteral(":transaction_id"), change.saleId);
        drop->bindValue(QStringLiteral(":item_index"), change.itemIndex);
        if (!drop->exec()) {
            logError(QStringLiteral("Updating  tbl_10: "), drop->lastError());
            inventory->rollback();
            return Result::Failed;
        }
        // Zero rows alone does not tell a settled line from one taken over, hence the second look.
        // Suppose till A entered the line and till B then adopted the sale: B's record will give
        // the stock back once the line is gone, so A must not do so too and gets TakenOver with
        // nothing changed. FOR UPDATE keeps a found record from changing hands until this
        // transaction ends; SQLite does not know the clause.
        if (drop->numRowsAffected() < 1) {
            // No record of ours: settled (none at all) or taken over by
            // another terminal, whose settling gives the stock back.
            QSqlQuery* other = statements->get(
                inventory,
                QStringLiteral("SELECT 1 FROM tbl_pending_stock WHERE SALES_DB = :sales_db "
                               "AND TRANSACTION_ID = :transaction_id AND ITEM_INDEX = :item_index "
                               "AND NOT (TERMINAL_ID = :terminal_id AND HOST_NAME = :host_name)")
                    + (isSqlite(*inventory) ? QString() : QStringLiteral(" FOR UPDATE")));
            bindIdentity(other, salesDb);
            other->bindValue(QStringLiteral(":transaction_id"), change.saleId);
            other->bindValue(QStringLiteral(":item_index"), change.itemIndex);
            if (!other->exec()) {
                logError(QStringLiteral("Reading pending stock changes: "), other->lastError());
                inventory->rollback();
                return Result::Failed;
            }
            const bool takenOver = other->next();
            other->finish();
            if (takenOver) {
                inventory->rollback();
                return Result::TakenOver;
            }
        }
    }
    const Result result = applyChange(*inventory, change.stockId, change.itemsPerUnit, change.change,
                                      change.requireAvailable, change.requested, quantityNow, subItemsNow);
    if (result != Result::Done) {
        inventory->rollback();
        return result;
    }
    SqlStatement* record = statements->statement(inventory, RECORD_INSERT);
    bindIdentity(record, salesDb);
    record->bindValue(QStringLiteral(":transaction_id"), change.saleId);
    record->bindValue(QStringLiteral(":item_index"), change.itemIndex);
    record->bindValue(QStringLiteral(":kind"), int(change.kind));
    record->bindValue(QStringLiteral(":stock_id"), change.stockId);
    record->bindValue(QStringLiteral(":items_per_unit"), change.itemsPerUnit);
    record->bindValue(QStringLiteral(":sub_units"), change.change);
    record->bindValue(QStringLiteral(":created"), nowText());
    if (!record->exec()) {
        logError(QStringLiteral("Updating  tbl_10: "), record->lastError());
        inventory->rollback();
        return Result::Failed;
    }
    *recordId = record->lastInsertId().toLongLong();
    return Result::Done;
}

// Takes one recorded change back: a record of -12 puts 12 sub-units in. Stock and record go in one
// transaction, so a change cannot be taken back twice, and after a failure the record remains for
// the next try. No availability is asked for, so the stock may fall below zero here. True also
// covers a record that another terminal now owns.
bool PendingStock::reverse(QSqlDatabase& inventory, qlonglong recordId, qlonglong stockId, int itemsPerUnit,
                           qint64 change)
{
    if (!inventory.transaction()) {
        logError(QStringLiteral("Settling a stock change: "), inventory.lastError());
        return false;
    }
    const Result result = applyChange(inventory, stockId, std::max(1, itemsPerUnit), -change, false, 0, nullptr,
                                      nullptr);
    bool ok = result == Result::Done;
    if (!ok) {
        // A stock row deleted since has nothing to take back.
        QSqlQuery* exists = statements->get(&inventory, STOCK_READ);
        exists->bindValue(QStringLiteral(":id"), stockId);
        // A read that fails must not pass for a missing row, so exec() has to succeed and give no
        // row. Then only the record is dropped.
        ok = exists->exec() && !exists->next();
        exists->finish();
    }
    if (ok) {
        QSqlQuery* drop = statements->get(&inventory, RECORD_DELETE);
        drop->bindValue(QStringLiteral(":id"), recordId);
        drop->bindValue(QStringLiteral(":terminal_id"), terminalId);
        drop->bindValue(QStringLiteral(":host_name"), hostName);
        // The number of rows deleted shows who owns the record. With none, the stock change just
        // made has to be rolled back, or the stock would be given back twice, once here and once
        // by the new owner.
        ok = drop->exec();
        if (!ok) {
            logError(QStringLiteral("Settling a stock change: "), drop->lastError());
        } else if (drop->numRowsAffected() < 1) {
            // Taken over meanwhile: its new owner gives the stock back.
            inventory.rollback();
            return true;
        }
    }
    if (ok && !inventory.commit()) {
        logError(QStringLiteral("Settling a stock change: "), inventory.lastError());
        ok = false;
    }
    if (!ok) {
        inventory.rollback();
    }
    return ok;
}

// Works in three steps: it copies this terminal's records for the given sales database, reads
// which lines their sales have, then drops or reverses each record. A saleId of 0 or less means
// all sales. Both databases must be open, since a missing answer about the lines must not pass for
// missing lines; a failed read ends the call before any stock is touched.
bool PendingStock::settleRecords(QSqlDatabase& inventory, QSqlDatabase& sales, qlonglong saleId)
{
    if (!inventory.isOpen() || !sales.isOpen()) {
        return false;
    }
    QString sql = RECORDS_SELECT;
    if (saleId > 0) {
        sql += QStringLiteral(" AND TRANSACTION_ID = :transaction_id");
    }
    sql += QStringLiteral(" ORDER BY ID");
    QSqlQuery* select = statements->get(&inventory, sql);
    bindIdentity(select, nonNull(salesName(sales)));
    if (saleId > 0) {
        select->bindValue(QStringLiteral(":transaction_id"), saleId);
    }
    if (!select->exec()) {
        logError(QStringLiteral("Reading pending stock changes: "), select->lastError());
        return false;
    }
    std::vector<Record> records;
    while (select->next()) {
        Record r;
        r.id = select->value(0).toLongLong();
        r.saleId = select->value(1).toLongLong();
        r.itemIndex = select->value(2).toInt();
        r.kind = select->value(3).toInt() == int(Kind::Deletion) ? Kind::Deletion : Kind::Entry;
        r.stockId = select->value(4).toLongLong();
        r.itemsPerUnit = select->value(5).toInt();
        r.change = select->value(6).toLongLong();
        records.push_back(r);
    }
    select->finish();

    // The lines of each sale the records name.
    QHash<qlonglong, QSet<int>> lines;
    for (const Record& r : records) {
        if (lines.contains(r.saleId)) {
            continue;
        }
        QSqlQuery* query = statements->get(&sales, LINES_SELECT);
        query->bindValue(QStringLiteral(":transaction_id"), r.saleId);
        if (!query->exec()) {
            logError(QStringLiteral("Reading sale lines: "), query->lastError());
            return false;
        }
        // The [] creates an empty set even for a sale without lines, so contains() finds it and
        // the sale is not queried again for its next record.
        QSet<int>& indexes = lines[r.saleId];
        while (query->next()) {
            indexes.insert(query->value(0).toInt());
        }
        query->finish();
    }

    bool ok = true;
    std::vector<qlonglong> settled;
    for (const Record& r : records) {
        const bool lineExists = lines.value(r.saleId).contains(r.itemIndex);
        const bool written = r.kind == Kind::Entry ? lineExists : !lineExists;
        if (written) {
            settled.push_back(r.id);
        } else if (!reverse(inventory, r.id, r.stockId, r.itemsPerUnit, r.change)) {
            // One record that cannot be reversed does not stop the others; the call just reports
            // false in the end.
            ok = false;
        }
    }
    // Records of lines written as intended go in one transaction.
    if (!settled.empty()) {
        bool dropped = inventory.transaction();
        for (size_t i = 0; dropped && i < settled.size(); ++i) {
            QSqlQuery* drop = statements->get(&inventory, RECORD_DELETE);
            drop->bindValue(QStringLiteral(":id"), settled[i]);
            drop->bindValue(QStringLiteral(":terminal_id"), terminalId);
            drop->bindValue(QStringLiteral(":host_name"), hostName);
            // The number of rows is not looked at: a record that was taken over since is no longer
            // this terminal's to drop.
            dropped = drop->exec();
            if (!dropped) {
                logError(QStringLiteral("Settling stock changes: "), drop->lastError());
            }
        }
        if (dropped && !inventory.commit()) {
            logError(QStringLiteral("Settling stock changes: "), inventory.lastError());
            dropped = false;
        }
        if (!dropped) {
            inventory.rollback();
            ok = false;
        }
    }
    // mustSettle is cleared only after a run over all sales. Success for one sale says nothing
    // about records that other sales left behind.
    if (ok) {
        recorded = false;
        if (saleId <= 0) {
            mustSettle = false;
        }
    }
    return ok;
}

template <typename Statement>
void PendingStock::bindIdentity(Statement* query, const QString& salesDb) const
{
    query->bindValue(QStringLiteral(":terminal_id"), terminalId);
    query->bindValue(QStringLiteral(":host_name"), hostName);
    query->bindValue(QStringLiteral(":sales_db"), salesDb);
}

// The statement runs on the inventory connection and already carries terminal, host and sales
// database. The caller binds what else its SQL names, executes it, and finishes a read once the
// rows are copied.
QSqlQuery* PendingStock::identityStatement(const QString& sql)
{
    CDBManager* manager = CDBManager::instance();
    QSqlQuery* query = statements->get(manager->inventoryDatabase(), sql);
    bindIdentity(query, nonNull(salesName(*manager->salesDatabase())));
    return query;
}

// REPLACE removes a row with the same key before inserting, so noting a sale twice is no error,
// and a sale noted again starts with HANDED_OVER at its default 0.
bool PendingStock::noteStartedSale(qlonglong saleId)
{
    QSqlQuery* query =
        identityStatement(QStringLiteral("REPLACE INTO tbl_started_sale (TERMINAL_ID, HOST_NAME, SALES_DB, "
                                         "TRANSACTION_ID) VALUES (:terminal_id, :host_name, :sales_db, :transaction_id)"));
    query->bindValue(QStringLiteral(":transaction_id"), saleId);
    if (!query->exec()) {
        logError(QStringLiteral("Noting the started sale: "), query->lastError());
        return false;
    }
    return true;
}

// The row stays, so startedSales still returns the sale, now also in its handedOver set. True
// means the statement ran, even if no row matched.
bool PendingStock::handOverStartedSale(qlonglong saleId)
{
    QSqlQuery* query = identityStatement(
        QStringLiteral("UPDATE tbl_started_sale SET HANDED_OVER = 1 WHERE TERMINAL_ID = :terminal_id "
                       "AND HOST_NAME = :host_name AND SALES_DB = :sales_db AND TRANSACTION_ID = :transaction_id"));
    query->bindValue(QStringLiteral(":transaction_id"), saleId);
    if (!query->exec()) {
        logError(QStringLiteral("Marking the started sale handed over: "), query->lastError());
        return false;
    }
    return true;
}

// Deleting a sale that was never noted also gives true, so the call may be repeated.
bool PendingStock::endStartedSale(qlonglong saleId)
{
    QSqlQuery* query = identityStatement(
        QStringLiteral("DELETE FROM tbl_started_sale WHERE TERMINAL_ID = :terminal_id AND HOST_NAME = :host_name "
                       "AND SALES_DB = :sales_db AND TRANSACTION_ID = :transaction_id"));
    query->bindValue(QStringLiteral(":transaction_id"), saleId);
    if (!query->exec()) {
        logError(QStringLiteral("Ending the started sale: "), query->lastError());
        return false;
    }
    return true;
}

// The key holds terminal and host, so claims of two tills on one sale exist side by side and
// otherClaims can find them; this method does not refuse the second. A new claim by the same till
// replaces its PAYMENT_NAME.
bool PendingStock::noteClaim(qlonglong saleId, const QString& paymentName)
{
    QSqlQuery* query = identityStatement(
        QStringLiteral("REPLACE INTO tbl_claimed_sale (TERMINAL_ID, HOST_NAME, SALES_DB, TRANSACTION_ID, PAYMENT_NAME) "
                       "VALUES (:terminal_id, :host_name, :sales_db, :transaction_id, :payment_name)"));
    query->bindValue(QStringLiteral(":transaction_id"), saleId);
    query->bindValue(QStringLiteral(":payment_name"), paymentName);
    if (!query->exec()) {
        logError(QStringLiteral("Noting a claimed sale: "), query->lastError());
        return false;
    }
    return true;
}

// The return value tells whether the statement ran, dropped whether there was a claim to remove.
// When the statement fails, dropped is left untouched.
bool PendingStock::dropClaim(qlonglong saleId, bool* dropped)
{
    QSqlQuery* query = identityStatement(
        QStringLiteral("DELETE FROM tbl_claimed_sale WHERE TERMINAL_ID = :terminal_id AND HOST_NAME = :host_name "
                       "AND SALES_DB = :sales_db AND TRANSACTION_ID = :transaction_id"));
    query->bindValue(QStringLiteral(":transaction_id"), saleId);
    if (!query->exec()) {
        logError(QStringLiteral("Dropping a claimed sale: "), query->lastError());
        return false;
    }
    if (dropped) {
        *dropped = query->numRowsAffected() > 0;
    }
    return true;
}

// False alone is not an answer: with ok false the claim is unknown, with ok true it does not
// exist. ok must point to a bool, since it is written without a check.
bool PendingStock::holdsClaim(qlonglong saleId, bool* ok)
{
    QSqlQuery* query = identityStatement(
        QStringLiteral("SELECT 1 FROM tbl_claimed_sale WHERE TERMINAL_ID = :terminal_id AND HOST_NAME = :host_name "
                       "AND SALES_DB = :sales_db AND TRANSACTION_ID = :transaction_id"));
    query->bindValue(QStringLiteral(":transaction_id"), saleId);
    *ok = query->exec();
    if (!*ok) {
        logError(QStringLiteral("Reading a claimed sale: "), query->lastError());
        return false;
    }
    const bool held = query->next();
    query->finish();
    return held;
}

// NOT around the pair makes a claimant foreign when either part differs, so terminal 1 on another
// host counts as another till. An empty list means no other claims only if ok is true.
QList<PendingStock::Claimant> PendingStock::otherClaims(qlonglong saleId, bool* ok)
{
    QList<Claimant> found;
    QSqlQuery* query = identityStatement(QStringLiteral(
        "SELECT TERMINAL_ID, HOST_NAME, PAYMENT_NAME FROM tbl_claimed_sale WHERE SALES_DB = :sales_db "
        "AND TRANSACTION_ID = :transaction_id AND NOT (TERMINAL_ID = :terminal_id AND HOST_NAME = :host_name)"));
    query->bindValue(QStringLiteral(":transaction_id"), saleId);
    *ok = query->exec();
    if (!*ok) {
        logError(QStringLiteral("Reading claimed sales: "), query->lastError());
        return found;
    }
    while (query->next()) {
        found.append({query->value(0).toString(), query->value(1).toString(), query->value(2).toString()});
    }
    query->finish();
    return found;
}

// Returns 1 when the claim was removed, 0 when it was already gone and -1 when the statement
// failed. As the delete itself decides, of two tills dropping the same claim just one gets 1.
int PendingStock::dropClaimOf(qlonglong saleId, const Claimant& claimant)
{
    QSqlQuery* query = identityStatement(
        QStringLiteral("DELETE FROM tbl_claimed_sale WHERE TERMINAL_ID = :claimant_terminal "
                       "AND HOST_NAME = :claimant_host AND SALES_DB = :sales_db AND TRANSACTION_ID = :transaction_id"));
    query->bindValue(QStringLiteral(":claimant_terminal"), nonNull(claimant.terminalId));
    query->bindValue(QStringLiteral(":claimant_host"), nonNull(claimant.hostName));
    query->bindValue(QStringLiteral(":transaction_id"), saleId);
    if (!query->exec()) {
        logError(QStringLiteral("Taking over a claimed sale: "), query->lastError());
        return -1;
    }
    return query->numRowsAffected() > 0 ? 1 : 0;
}

// Leaves this terminal's own claim in place, and gives true also when there was none to drop.
bool PendingStock::dropOtherClaims(qlonglong saleId)
{
    QSqlQuery* query = identityStatement(
        QStringLiteral("DELETE FROM tbl_claimed_sale WHERE SALES_DB = :sales_db AND TRANSACTION_ID = :transaction_id "
                       "AND NOT (TERMINAL_ID = :terminal_id AND HOST_NAME = :host_name)"));
    query->bindValue(QStringLiteral(":transaction_id"), saleId);
    if (!query->exec()) {
        logError(QStringLiteral("Dropping claims of other terminals: "), query->lastError());
        return false;
    }
    return true;
}

// The pairs come in no set order, and an empty list means no claims only with ok true.
QList<QPair<qlonglong, QString>> PendingStock::claims(bool* ok)
{
    QList<QPair<qlonglong, QString>> found;
    QSqlQuery* query = identityStatement(
        QStringLiteral("SELECT TRANSACTION_ID, PAYMENT_NAME FROM tbl_claimed_sale WHERE TERMINAL_ID = :terminal_id "
                       "AND HOST_NAME = :host_name AND SALES_DB = :sales_db"));
    *ok = query->exec();
    if (!*ok) {
        logError(QStringLiteral("Reading claimed sales: "), query->lastError());
        return found;
    }
    while (query->next()) {
        found.append(qMakePair(query->value(0).toLongLong(), query->value(1).toString()));
    }
    query->finish();
    return found;
}

// Lists the sales by ascending id. handedOver is optional and is only added to, so the caller
// passes an empty set if it wants just this result.
QList<qlonglong> PendingStock::startedSales(bool* ok, QSet<qlonglong>* handedOver)
{
    QList<qlonglong> found;
    QSqlQuery* query = identityStatement(
        QStringLiteral("SELECT TRANSACTION_ID, HANDED_OVER FROM tbl_started_sale WHERE TERMINAL_ID = :terminal_id "
                       "AND HOST_NAME = :host_name AND SALES_DB = :sales_db ORDER BY TRANSACTION_ID"));
    *ok = query->exec();
    if (!*ok) {
        logError(QStringLiteral("Reading the started sales: "), query->lastError());
        return found;
    }
    while (query->next()) {
        found.append(query->value(0).toLongLong());
        if (handedOver && query->value(1).toInt() != 0) {
            handedOver->insert(query->value(0).toLongLong());
        }
    }
    query->finish();
    return found;
}

// Makes this terminal the owner of a sale's stock records, so that settleSale gives the stock back
// once the lines are gone; no stock changes here. The lines are read first, then existing entry
// records are rewritten to this terminal, then lines without a record get one. On MySQL the caller
// must already have a sales transaction open, or the line locks end with the read.
bool PendingStock::adoptSale(qlonglong saleId)
{
    CDBManager* manager = CDBManager::instance();
    QSqlDatabase* inventory = manager->inventoryDatabase();
    QSqlDatabase* sales = manager->salesDatabase();
    const QString salesDb = nonNull(salesName(*sales));

    struct Line
    {
        int itemIndex = 0;
        QString code;
        int itemsPerUnit = 1;
        qint64 subUnits = 0;
    };
    std::vector<Line> lines;
    // Locked until the caller's sales transaction ends: a till's line delete
    // waits, so no line is read here that its till deletes before the records are.
    QSqlQuery* read = statements->get(
        sales, QStringLiteral("SELECT ITEM_INDEX, BAR_CODE, QUANTITY, SUB_ITEMS, ITEMS_PER_UNIT, RETURNED FROM tbl_22 "
                              "WHERE TRANSACTION_ID = :transaction_id")
                   + (isSqlite(*sales) ? QString() : QStringLiteral(" FOR UPDATE")));
    read->bindValue(QStringLiteral(":transaction_id"), saleId);
    if (!read->exec()) {
        logError(QStringLiteral("Reading sale lines: "), read->lastError());
        return false;
    }
    while (read->next()) {
        Line line;
        line.itemIndex = read->value(0).toInt();
        line.code = read->value(1).toString();
        line.itemsPerUnit = std::max(1, read->value(4).toInt());
        // Quantity 1 and 2 sub-items at 10 per unit make 12 sub-units: -12 for a sold line, 12 for
        // a returned one.
        const qint64 taken = read->value(2).toLongLong() * line.itemsPerUnit + read->value(3).toLongLong();
        // A sold line took its sub-units out; a returned one put them in.
        line.subUnits = read->value(5).toInt() == 1 ? taken : -taken;
        lines.push_back(line);
    }
    read->finish();

    // The records stay locked from their read to the commit: no till settles
    // one away in between.
    if (!DatabaseSupport::beginWrite(*inventory)) {
        logError(QStringLiteral("Taking over the stock changes of a sale: "), inventory->lastError());
        return false;
    }
    bool ok = true;
    // Records of any terminal: an entry's becomes this terminal's; a
    // deletion's line has its stock back already.
    QSet<int> recorded;
    // The local recorded hides the member of that name; it holds item indexes. The query names no
    // terminal, so the records of other tills are found too.
    QSqlQuery* records = statements->get(
        inventory, QStringLiteral("SELECT ID, ITEM_INDEX, KIND FROM tbl_pending_stock WHERE SALES_DB = :sales_db "
                                  "AND TRANSACTION_ID = :transaction_id")
                       + (isSqlite(*inventory) ? QString() : QStringLiteral(" FOR UPDATE")));
    records->bindValue(QStringLiteral(":sales_db"), salesDb);
    records->bindValue(QStringLiteral(":transaction_id"), saleId);
    std::vector<qlonglong> entries;
    ok = records->exec();
    while (ok && records->next()) {
        // Deletion records count here too, so their lines get no new entry record below, which
        // would give the stock back a second time.
        recorded.insert(records->value(1).toInt());
        if (records->value(2).toInt() == int(Kind::Entry)) {
            entries.push_back(records->value(0).toLongLong());
        }
    }
    if (!ok) {
        logError(QStringLiteral("Reading pending stock changes: "), records->lastError());
    }
    records->finish();
    for (size_t i = 0; ok && i < entries.size(); ++i) {
        QSqlQuery* adopt = statements->get(
            inventory, QStringLiteral("UPDATE tbl_pending_stock SET TERMINAL_ID = :terminal_id, HOST_NAME = :host_name "
                                      "WHERE ID = :id AND SALES_DB = :sales_db"));
        bindIdentity(adopt, salesDb);
        adopt->bindValue(QStringLiteral(":id"), entries[i]);
        ok = adopt->exec();
        if (!ok) {
            logError(QStringLiteral("Taking over a stock change: "), adopt->lastError());
        } else if (adopt->numRowsAffected() < 1) {
            // MySQL counts an unchanged row (already ours) as 0: the row must still be there.
            QSqlQuery* exists = statements->get(inventory, QStringLiteral("SELECT 1 FROM tbl_pending_stock WHERE ID = :id"));
            exists->bindValue(QStringLiteral(":id"), entries[i]);
            ok = exists->exec() && exists->next();
            exists->finish();
            if (!ok) {
                qCDebug(corvaloDatabase) << "Taking over a stock change: record" << entries[i] << "is gone";
            }
        }
    }
    // A settled line gets a record again: its line will be gone.
    for (size_t i = 0; ok && i < lines.size(); ++i) {
        const Line& line = lines[i];
        // An index that is already recorded must not get a second record, and a line of 0
        // sub-units has nothing to give back.
        if (recorded.contains(line.itemIndex) || line.subUnits == 0) {
            continue;
        }
        QSqlQuery* stock = statements->get(
            inventory, QStringLiteral("SELECT i.ID, p.SERVICE_ITEM FROM tbl_10 i INNER JOIN tbl_3 p ON p.ID = i.PRODUCT_ID "
                                      "WHERE i.BAR_CODE = :bar_code"));
        stock->bindValue(QStringLiteral(":bar_code"), line.code);
        ok = stock->exec();
        if (!ok) {
            logError(QStringLiteral("Reading stock data: "), stock->lastError());
            break;
        }
        // A service or a stock row deleted since holds no stock to give back.
        const bool found = stock->next() && stock->value(1).toInt() == 0;
        const qlonglong stockId = found ? stock->value(0).toLongLong() : 0;
        stock->finish();
        if (!found) {
            continue;
        }
        // The record looks as if the line had just been entered: kind Entry with the change the
        // line once made. When the line is gone, settling applies the opposite; if the line stays,
        // the record is just dropped.
        SqlStatement* record = statements->statement(inventory, RECORD_INSERT);
        bindIdentity(record, salesDb);
        record->bindValue(QStringLiteral(":transaction_id"), saleId);
        record->bindValue(QStringLiteral(":item_index"), line.itemIndex);
        record->bindValue(QStringLiteral(":kind"), int(Kind::Entry));
        record->bindValue(QStringLiteral(":stock_id"), stockId);
        record->bindValue(QStringLiteral(":items_per_unit"), line.itemsPerUnit);
        record->bindValue(QStringLiteral(":sub_units"), line.subUnits);
        record->bindValue(QStringLiteral(":created"), nowText());
        ok = record->exec();
        if (!ok) {
            logError(QStringLiteral("Recording a stock change: "), record->lastError());
        }
    }
    if (ok && !inventory->commit()) {
        logError(QStringLiteral("Taking over the stock changes of a sale: "), inventory->lastError());
        ok = false;
    }
    // One rollback serves each failure after beginWrite, so records do not change hands for half a
    // sale.
    if (!ok) {
        inventory->rollback();
    }
    return ok;
}

// Does not ask the flags. That matters after adoptSale, which writes records without setting the
// recorded member, so settle() could return without looking at them.
bool PendingStock::settleSale(qlonglong saleId)
{
    CDBManager* manager = CDBManager::instance();
    return settleRecords(*manager->inventoryDatabase(), *manager->salesDatabase(), saleId);
}

// With nothing recorded it costs no query. After an earlier failure saleId is ignored and all of
// this terminal's records are settled, since the failed ones may belong to another sale. A new
// failure sets mustSettle, so the next change tries again.
bool PendingStock::settle(qlonglong saleId)
{
    if (!recorded && !mustSettle) {
        return true;
    }
    CDBManager* manager = CDBManager::instance();
    QSqlDatabase* inventory = manager->inventoryDatabase();
    QSqlDatabase* sales = manager->salesDatabase();
    const bool ok = settleRecords(*inventory, *sales, mustSettle ? 0 : saleId);
    if (!ok) {
        mustSettle = true;
    }
    return ok;
}

// Uses a temporary object with statements of its own for the connections passed in. The flags of
// other PendingStock objects stay as they are.
bool PendingStock::settleAll(QSqlDatabase& inventory, QSqlDatabase& sales)
{
    // A connection opened while a line is being written must not take its change back.
    if (linesInFlight > 0) {
        return false;
    }
    PreparedQueries local;
    PendingStock pending(&local);
    return pending.settleRecords(inventory, sales, 0);
}

// Comparing addresses tells which database was opened, and that one gets its tables. Records can
// be settled only with both databases open, so when the two open in turn it is the second call
// that settles. A table that cannot be created is logged and does not stop the opening.
void PendingStock::databaseOpened(QSqlDatabase& database, QSqlDatabase* inventory, bool inventoryOpen,
                                  QSqlDatabase* sales, bool salesOpen)
{
    if (&database == inventory) {
        QString error;
        if (!createTable(database, &error)) {
            qCDebug(corvaloDatabase).noquote() << "Pending stock table not created:" << error;
        }
    }
    if (&database == sales) {
        QString error;
        if (!CardCharges::createTable(database, &error)) {
            qCDebug(corvaloDatabase).noquote() << "Card charge table not created:" << error;
        }
    }
    if (inventory && inventoryOpen && inventory->isOpen() && sales && salesOpen && sales->isOpen()) {
        settleAll(*inventory, *sales);
    }
}
