#pragma once

#include "UpgradeLadder.h"

#include <QCoreApplication>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <QList>
#include <QPair>
#include <QSqlQuery>
#include <QString>

class QSqlError;

// Building blocks of the schema upgrade steps of both back ends, and the
// steps that both ladders share.
//
// A step runs in two phases. The schema phase changes tables; the data phase
// moves or converts rows and ends with the version write. On SQLite both
// phases run in one transaction, so a step lands whole or not at all. On
// MySQL, where every schema change commits by itself, the schema phase runs
// statement by statement, skipping what already exists, and the data phase
// with the version write runs in one transaction; a step that failed part-way
// can therefore be run again from its start.
class UpgradeSupport
{
    Q_DECLARE_TR_FUNCTIONS(UpgradeSupport)

public:
    using Phase = std::function<bool()>;

    static bool isMysql(const UpgradeStepContext& ctx);

    // Builds a ladder: the old versions "<prefix>_<n>.0.0" for n from
    // `firstOld` to `lastOld` (any kind), then the plain numbers from
    // `firstNumber` on (this `kind` only). Each rung runs the next of `steps`
    // and writes the next version.
    static UpgradeLadder buildLadder(int kind, const QString& prefix, int firstOld, int lastOld, int firstNumber,
                                     const std::vector<UpgradeStepFunction>& steps);

    // Runs a statement; a failure goes to the debug output with the statement.
    static bool exec(QSqlQuery& query, const QString& sql);
    static bool exec(QSqlQuery& query, const QString& sql, const QVariantList& values);
    static void logError(const QSqlError& error, const QString& statement = QString());
    // Runs a statement on a query object of its own.
    static bool run(UpgradeStepContext& ctx, const QString& sql);

    // The step frame described above. `schema` and `data` may be empty.
    // `versionTable` receives the target version in the version row.
    static bool runStep(UpgradeStepContext& ctx, const Phase& schema, const Phase& data,
                        const QString& versionTable);
    // Sets DB_VERSION of the version row to the target version.
    static bool writeVersion(UpgradeStepContext& ctx, const QString& versionTable);
    // Runs `body` inside a savepoint; on failure only its own changes are undone.
    static bool withSavepoint(UpgradeStepContext& ctx, const QString& name, const Phase& body);

    // Schema helpers. On MySQL each one first looks in information_schema and
    // does nothing when its object exists already.
    static bool tableExists(UpgradeStepContext& ctx, const QString& table);
    static bool columnExists(UpgradeStepContext& ctx, const QString& table, const QString& column);
    static bool constraintExists(UpgradeStepContext& ctx, const QString& table, const QString& name);
    static bool addColumn(UpgradeStepContext& ctx, const QString& table, const QString& column,
                          const QString& definition);
    static bool addColumns(UpgradeStepContext& ctx, const QString& table,
                           const QList<QPair<QString, QString>>& columns);
    // CREATE TABLE <name> (<body>), with IF NOT EXISTS when `ifMissing`.
    static bool createTable(UpgradeStepContext& ctx, const QString& name, const QString& body,
                            bool ifMissing, const QString& options = QString());

    // Reads every row of a select into memory (the probe's query object is
    // reused for the writes that follow).
    static bool readRows(UpgradeStepContext& ctx, const QString& sql, QList<QVariantList>& rows);

    // Notices and the busy window's painting.
    static void notice(const QString& title, const QString& text);
    static void paint(int times = 5);

    // The fills of the sales ladder: read the inventory database through the
    // back end's inventory query (current table names first, then the old
    // ones) and copy the product's category or tax rate into every sale line
    // of `linesTable`. All or nothing; the caller tolerates a failure.
    static bool fillCategories(UpgradeStepContext& ctx, const QString& linesTable);
    static bool fillTaxRates(UpgradeStepContext& ctx, const QString& linesTable);

    // A step that only adds columns to one table of a "tblCorvalo" database.
    static bool columnsStep(UpgradeStepContext& ctx, const QString& table,
                            const QList<QPair<QString, QString>>& columns);

    // Steps that both ladders share.
    static bool versionOnly(UpgradeStepContext& ctx, const QString& versionTable);
    static bool salesPaidStatus(UpgradeStepContext& ctx);
    static bool salesNegateReturnedDiscounts(UpgradeStepContext& ctx);
    static bool salesStoreAndTerminal(UpgradeStepContext& ctx);
    static bool salesCategory(UpgradeStepContext& ctx);
    static bool salesAddLastModified(UpgradeStepContext& ctx, const QString& type);
    static bool inventoryOrderItemStockId(UpgradeStepContext& ctx);
    static bool inventoryPasswordReset(UpgradeStepContext& ctx);
    static bool inventoryQuestions(UpgradeStepContext& ctx, const QString& body, const QString& options);
    static bool inventoryLedgers(UpgradeStepContext& ctx, const QString& customerLedger,
                                 const QString& customerEntries, const QString& vendorLedger,
                                 const QString& vendorEntries, const QString& options,
                                 const QString& realType);
    static bool renameTables(UpgradeStepContext& ctx, const QList<QPair<QString, QString>>& names,
                             const QString& versionTable);
    // The renames to numbered table names ("tbl_1" on, "tbl_20" on).
    static bool renameInventoryTables(UpgradeStepContext& ctx);
    static bool renameSalesTables(UpgradeStepContext& ctx);

    // Texts of the notices.
    static QString salesUpgradedText();
    static QString salesTitle();
    static QString mainTitle();
    static QString purchaseOrdersUpgradedText();
};
