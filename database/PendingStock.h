#pragma once

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include <functional>

class PreparedQueries;
class QSqlDatabase;
class QSqlQuery;

// Stock changes of sale lines, kept recoverable across a crash. Two SQLite
// files commit apart, so a line and its stock change cannot share one
// transaction. Instead the stock change and a record of it (a row of
// tbl_pending_stock in the inventory database) commit together first, and
// the line is written (or deleted) afterwards. A record whose line write never
// happened has its change reversed by settle(); one whose line write happened
// is dropped. A crash therefore loses at most the entry being typed, never a
// line without its stock change or a stock change without its line. On one
// MySQL server an entry's line joins that transaction (enterLine()).
//
// Records carry this terminal's identity (the "terminal_id" setting and the
// machine's host name) and the sales database's name; each terminal settles
// only its own records, so terminals sharing a server never undo each other's
// changes in flight.
class PendingStock
{
public:
    // Entry: the line is inserted after the change. Deletion: the line is
    // deleted after the change (a line delete or reverse transaction).
    enum class Kind { Entry = 0, Deletion = 1 };
    // LineFailed: the line write failed and the stock change was taken back.
    // TakenOver: the line's stock record belongs to another terminal now
    // (the sales list is deleting its sale); nothing was changed.
    enum class Result { Done, Unavailable, Failed, LineFailed, TakenOver };

    struct Change
    {
        qlonglong stockId = 0;
        int itemsPerUnit = 1;
        // Sub-units added to the stock row; negative takes them out.
        qint64 change = 0;
        // With requireAvailable the row only changes while it holds `requested` sub-units.
        bool requireAvailable = false;
        qint64 requested = 0;
        // The line: its sale (tbl_21 ID) and ITEM_INDEX.
        qlonglong saleId = 0;
        int itemIndex = 0;
        Kind kind = Kind::Entry;
    };

    // Statements come from `statements` (kept by the caller); connections
    // from the database manager at each call.
    explicit PendingStock(PreparedQueries* statements);

    // Changes the stock row and records the change in one inventory
    // transaction, then runs `writeLine` (the line insert or delete on the
    // sales database). When writeLine fails, the change is taken back and its
    // record dropped. Line edits, deletions and reverse transactions call this
    // with Kind::Deletion; a finished deletion leaves no record of its line.
    // With Unavailable the row's current QUANTITY and SUB_ITEMS are given back.
    Result changeStock(const Change& change, const std::function<bool()>& writeLine, qint64* quantityNow = nullptr,
                       qint64* subItemsNow = nullptr);

    // Writes a line on `connection` into `table`: "tbl_22" on the sales
    // connection, or the sales schema's tbl_22 named from the inventory one.
    using LineWriter = std::function<bool(QSqlDatabase* connection, const QString& table)>;
    // An entry (Kind::Entry) whose line can be written on either connection.
    // Where both connections log in to one MySQL server, the line is written
    // on the inventory connection inside the change's transaction, so change,
    // record and line commit together, once; a failed line leaves nothing.
    // Elsewhere as changeStock().
    Result enterLine(const Change& change, const LineWriter& writeLine, qint64* quantityNow = nullptr,
                     qint64* subItemsNow = nullptr);

    // Settles this terminal's records of `saleId` (every sale when 0) against
    // the lines that exist. Cheap when nothing was recorded since the last
    // settling. False when a record could not be settled; it stays for the
    // next try.
    bool settle(qlonglong saleId = 0);

    // The sales this terminal started and has not stored, held or deleted
    // yet (tbl_started_sale, one row per sale, beside the records, under the
    // same identity), so that a sale left by a crash is found again.
    // noteStartedSale() is false when the row could not be written.
    bool noteStartedSale(qlonglong saleId);
    bool endStartedSale(qlonglong saleId);
    // The sale stays a started sale across a store that hands it to the
    // next screen (restart, rebuild); recovery reopens it whatever it was
    // stored as.
    bool handOverStartedSale(qlonglong saleId);
    // Oldest first; `ok` false when the read failed. `handedOver`, when
    // given, receives those marked by handOverStartedSale().
    QList<qlonglong> startedSales(bool* ok, QSet<qlonglong>* handedOver = nullptr);

    // Held sales this terminal took from tbl_23 (tbl_claimed_sale, under the
    // same identity) with their payment names, noted before the claim and
    // dropped once the sale is paid or held again, so that a crash never
    // loses one.
    bool noteClaim(qlonglong saleId, const QString& paymentName);
    // With `dropped`, whether this terminal's claim was still there.
    bool dropClaim(qlonglong saleId, bool* dropped = nullptr);
    QList<QPair<qlonglong, QString>> claims(bool* ok);
    // Whether this terminal still claims `saleId`; `ok` false when it cannot be read.
    bool holdsClaim(qlonglong saleId, bool* ok);

    // A claim of another terminal on a sale.
    struct Claimant
    {
        QString terminalId;
        QString hostName;
        QString paymentName;
    };
    // The claims other terminals hold on `saleId`; `ok` false when they cannot be read.
    QList<Claimant> otherClaims(qlonglong saleId, bool* ok);
    // Takes the claim away from `claimant`: 1 when this call removed it, 0
    // when it was gone already, -1 on failure.
    int dropClaimOf(qlonglong saleId, const Claimant& claimant);
    // Drops every other terminal's claim on `saleId` (left behind once the
    // sale was held again); false on failure.
    bool dropOtherClaims(qlonglong saleId);

    // Before an open sale is deleted with its lines (the sales list): every
    // stock change its lines made becomes a record of this terminal (an
    // entry's record of another terminal is taken over, a settled line gets
    // a new one), so that settleSale() after the delete gives the stock back
    // exactly once, and after a failed delete only drops the records.
    bool adoptSale(qlonglong saleId);
    // Settles this terminal's records of `saleId` alone.
    bool settleSale(qlonglong saleId);

    // Settling of every record of this terminal on the given connections.
    static bool settleAll(QSqlDatabase& inventory, QSqlDatabase& sales);
    // Called by the database manager after it opened `database`: an
    // inventory database gains the table when it lacks it, a sales database
    // its card charge table; with both databases open, this terminal's
    // records are settled.
    static void databaseOpened(QSqlDatabase& database, QSqlDatabase* inventory, bool inventoryOpen,
                               QSqlDatabase* sales, bool salesOpen);

    // Creates the tables (and the index) in a database that holds tbl_10 and lacks them.
    static bool createTable(QSqlDatabase& database, QString* error = nullptr);

    // The relative stock change of SQLite: the new total QUANTITY * ipu +
    // SUB_ITEMS + change is split back into units, truncated toward zero, and
    // sub-units keeping the total's sign. With requireAvailable the row only
    // changes while it holds ":requested" sub-units. Bind integers so the
    // division truncates.
    static QString stockUpdateSql(bool requireAvailable);
    // The same change on a MySQL server, in one statement: the total split
    // with DIV (truncating toward zero) and the rest as sub-units.
    static QString serverStockUpdateSql(bool requireAvailable);

private:
    struct Record;
    // Widens the key of a started-sale table of the older shape (one sale
    // per terminal) to the sale, keeping its rows.
    static bool keyStartedSalesBySale(QSqlDatabase& database, QString* error = nullptr);
    // Adds the hand-over flag to a started-sale table that lacks it.
    static bool markStartedSaleHandOvers(QSqlDatabase& database, QString* error = nullptr);
    bool settleRecords(QSqlDatabase& inventory, QSqlDatabase& sales, qlonglong saleId);
    // Begins the inventory transaction and makes the change with its record;
    // the transaction is left open when Done, rolled back otherwise.
    Result beginChange(QSqlDatabase* inventory, const Change& change, const QString& salesDb, qlonglong* recordId,
                       qint64* quantityNow, qint64* subItemsNow);
    Result applyChange(QSqlDatabase& inventory, qlonglong stockId, int itemsPerUnit, qint64 change,
                       bool requireAvailable, qint64 requested, qint64* quantityNow, qint64* subItemsNow);
    bool reverse(QSqlDatabase& inventory, qlonglong recordId, qlonglong stockId, int itemsPerUnit, qint64 change);
    // A statement on the inventory connection with this terminal's identity bound.
    QSqlQuery* identityStatement(const QString& sql);
    // Binds this terminal's identity: terminal id, host name and sales database.
    template <typename Statement>
    void bindIdentity(Statement* query, const QString& salesDb) const;

    // Changes of the process whose line is being written.
    static int linesInFlight;

    PreparedQueries* statements;
    QString terminalId;
    QString hostName;
    // Settle every record of this terminal before the next change: at first
    // use, and after a failure left a record unsettled.
    bool mustSettle = true;
    // Records written since the last settling.
    bool recorded = false;
};
