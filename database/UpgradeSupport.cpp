/*
 * Does the work shared by the SQLite and MySQL upgrade steps: building ladders, changing tables,
 * converting rows and recording the new version. A complete step hands a schema phase and a data
 * phase to runStep(), which places the transaction according to the back end and writes the
 * version last. Rows are read into memory through ctx.query and then updated through that same
 * query, while schema changes use short-lived queries of their own. Failures are logged and
 * returned as false, except where a step tolerates them. The sales fills also read the inventory
 * database through CDBManager.
 */
#include "UpgradeSupport.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "LogCategories.h"
#include "MainWindow.h"
#include "PasswordHash.h"
#include "PasswordResetDialog.h"

#include <QDateTime>
#include <QDebug>
#include <QMessageBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <QEventLoop>
#include <QHash>
#include <QLatin1Char>
#include <QLatin1String>
#include <QVariant>

namespace {

const QString MYSQL_DRIVER = QStringLiteral("QMYSQL");

QString driverErrorText(const QSqlError& error)
{
    return error.databaseText() + QLatin1String("    ") + error.driverText();
}

} // namespace

// Any driver other than QMYSQL takes the SQLite branch wherever this is asked.
bool UpgradeSupport::isMysql(const UpgradeStepContext& ctx)
{
    return ctx.db.driverName() == MYSQL_DRIVER;
}

// Lines up the version names first and then pairs neighbours into rungs. With prefix "SALES", old
// versions 11 to 12, first number 13 and three steps, the names are SALES_11.0.0, SALES_12.0.0, 13
// and 14, which gives the rungs 11 to 12, 12 to 13 and 13 to 14. The order of `steps` therefore
// decides which version each step belongs to; inserting one in the middle shifts all that follow.
UpgradeLadder UpgradeSupport::buildLadder(int kind, const QString& prefix, int firstOld, int lastOld,
                                          int firstNumber, const std::vector<UpgradeStepFunction>& steps)
{
    QStringList versions;
    for (int n = firstOld; n <= lastOld; ++n) {
        versions << QStringLiteral("%1_%2.0.0").arg(prefix).arg(n);
    }
    const int oldCount = versions.size();
    Q_ASSERT(int(steps.size()) >= oldCount);
    // Runs until there is one name more than there are steps, because the last step needs a target
    // as well.
    for (int n = firstNumber; versions.size() <= int(steps.size()); ++n) {
        versions << QString::number(n);
    }
    UpgradeLadder ladder;
    for (int i = 0; i < int(steps.size()); ++i) {
        // A prefixed name already tells the kind, so its rung gets kind 0. A bare number such as
        // "14" can occur in inventory and sales files alike and has to be tied to the kind asked
        // for.
        ladder.push_back({versions.at(i), i < oldCount ? 0 : kind, versions.at(i + 1), steps.at(i)});
    }
    return ladder;
}

// Writes to the debug level of the logging category, so the text appears only where that level is
// enabled. The statement is logged with its placeholders, not with the bound values.
void UpgradeSupport::logError(const QSqlError& error, const QString& statement)
{
    qCDebug(corvaloDatabase).noquote() << driverErrorText(error);
    if (!statement.isEmpty()) {
        qCDebug(corvaloDatabase).noquote() << "failed statement:" << statement;
    }
}

// Uses a query of its own, so a result still open on ctx.query is left alone, and the statement is
// released on return.
bool UpgradeSupport::run(UpgradeStepContext& ctx, const QString& sql)
{
    QSqlQuery q(ctx.db);
    return exec(q, sql);
}

bool UpgradeSupport::exec(QSqlQuery& query, const QString& sql)
{
    if (query.exec(sql)) {
        return true;
    }
    logError(query.lastError(), sql);
    return false;
}

// Values are bound by position: their order and number must match the question marks in the
// statement. The statement is prepared again on each call, so a loop may pass the same query and
// text repeatedly.
bool UpgradeSupport::exec(QSqlQuery& query, const QString& sql, const QVariantList& values)
{
    if (!query.prepare(sql)) {
        logError(query.lastError(), sql);
        return false;
    }
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    if (query.exec()) {
        return true;
    }
    logError(query.lastError(), sql);
    return false;
}

// Runs inside the transaction of runStep(), after the schema and data phases. The table name is
// put into the text because SQL cannot bind identifiers; a step that renames the version table
// must therefore pass the new name.
bool UpgradeSupport::writeVersion(UpgradeStepContext& ctx, const QString& versionTable)
{
    QSqlQuery& q = *ctx.query;
    bool numeric = false;
    const qlonglong id = ctx.rowId.toLongLong(&numeric);
    // The row ID arrives as text. "7" is bound as the integer 7, so it is compared as a number; an
    // ID that is not a whole number is bound as the text it is.
    const QVariant key = numeric ? QVariant(id) : QVariant(ctx.rowId);
    if (!exec(q, QStringLiteral("UPDATE %1 SET DB_VERSION = ? WHERE ID = ?").arg(versionTable),
              {ctx.target, key})) {
        return false;
    }
    // An UPDATE that matches no row still counts as a successful statement. Without this check a
    // step would commit its changes while no version was recorded, and the same step would be due
    // again.
    if (q.numRowsAffected() < 1) {
        qCDebug(corvaloDatabase).noquote() << "version row" << ctx.rowId << "not found in" << versionTable;
        return false;
    }
    return true;
}

// Both phases may be null, and a null phase counts as done. The version is written only if the
// phases before it succeeded, and on SQLite all of it is rolled back together after a failure. On
// MySQL the rollback reaches only the data phase and the version, so a schema phase must be able
// to run again over its own earlier result.
bool UpgradeSupport::runStep(UpgradeStepContext& ctx, const Phase& schema, const Phase& data,
                             const QString& versionTable)
{
    const bool mysql = isMysql(ctx);
    // MySQL commits implicitly at statements such as CREATE, ALTER and RENAME TABLE. Run inside
    // the transaction, they would end it early and leave later data changes without a rollback, so
    // they run before it starts.
    if (mysql && schema && !schema()) {
        return false;
    }
    if (!ctx.db.transaction()) {
        logError(ctx.db.lastError(), QStringLiteral("BEGIN"));
        return false;
    }
    bool ok = true;
    if (!mysql && schema) {
        ok = schema();
    }
    if (ok && data) {
        ok = data();
    }
    if (ok) {
        ok = writeVersion(ctx, versionTable);
    }
    // A select still open on this query can make SQLite refuse to end the transaction, so it is
    // closed before either the commit or the rollback.
    ctx.query->finish();
    if (ok && !ctx.db.commit()) {
        logError(ctx.db.lastError(), QStringLiteral("COMMIT"));
        ok = false;
    }
    // Also reached after a failed commit, because the transaction can still be open then, for
    // example when another connection holds a lock on the SQLite file.
    if (!ok && !ctx.db.rollback()) {
        logError(ctx.db.lastError(), QStringLiteral("ROLLBACK"));
    }
    return ok;
}

// Lets a part of the data phase fail without losing the rest: only the changes made by `body` are
// undone, and the caller's transaction goes on. It must be called within a transaction, and `name`
// goes into the SQL text unquoted, so it has to be a plain identifier.
bool UpgradeSupport::withSavepoint(UpgradeStepContext& ctx, const QString& name, const Phase& body)
{
    QSqlQuery q(ctx.db);
    if (!exec(q, QStringLiteral("SAVEPOINT ") + name)) {
        return false;
    }
    const bool ok = body();
    ctx.query->finish();
    if (!ok) {
        exec(q, QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
    }
    // Needed after a rollback too, since ROLLBACK TO undoes the changes but keeps the savepoint
    // itself on the stack.
    exec(q, QStringLiteral("RELEASE SAVEPOINT ") + name);
    return ok;
}

bool UpgradeSupport::tableExists(UpgradeStepContext& ctx, const QString& table)
{
    QSqlQuery q(ctx.db);
    const bool ok = isMysql(ctx)
        ? exec(q, QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES "
                                 "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?"), {table})
        : exec(q, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
               {table});
    // A failed query also gives false, so callers can't tell "absent" from "could not be asked"
    // except by the log.
    return ok && q.next() && q.value(0).toInt() > 0;
}

bool UpgradeSupport::columnExists(UpgradeStepContext& ctx, const QString& table, const QString& column)
{
    QSqlQuery q(ctx.db);
    if (isMysql(ctx)) {
        return exec(q, QStringLiteral("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE "
                                      "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? AND COLUMN_NAME = ?"),
                    {table, column})
            && q.next() && q.value(0).toInt() > 0;
    }
    // The driver describes the table here, and QSqlRecord::indexOf() ignores case. An unknown
    // table gives an empty record and so the answer false.
    return ctx.db.record(table).indexOf(column) >= 0;
}

// Meant for MySQL connections: SQLite has no information_schema, so there the query fails, is
// logged and the answer is false.
bool UpgradeSupport::constraintExists(UpgradeStepContext& ctx, const QString& table, const QString& name)
{
    QSqlQuery q(ctx.db);
    return exec(q, QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLE_CONSTRAINTS WHERE "
                                  "CONSTRAINT_SCHEMA = DATABASE() AND TABLE_NAME = ? AND CONSTRAINT_NAME = ?"),
                {table, name})
        && q.next() && q.value(0).toInt() > 0;
}

bool UpgradeSupport::addColumn(UpgradeStepContext& ctx, const QString& table, const QString& column,
                               const QString& definition)
{
    // On MySQL a column may remain from an earlier run that failed after its schema phase, so an
    // existing one counts as added, whatever its definition. On SQLite the rollback has removed
    // it, and a duplicate column is reported as an error.
    if (isMysql(ctx) && columnExists(ctx, table, column)) {
        return true;
    }
    QSqlQuery q(ctx.db);
    return exec(q, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, column, definition));
}

// Stops at the first failure. Columns added before it stay in place on MySQL, where addColumn()
// passes over them in the next run.
bool UpgradeSupport::addColumns(UpgradeStepContext& ctx, const QString& table,
                                const QList<QPair<QString, QString>>& columns)
{
    for (const auto& column : columns) {
        if (!addColumn(ctx, table, column.first, column.second)) {
            return false;
        }
    }
    return true;
}

// `body` is the column list without its outer parentheses, and `options` follows the closing one,
// such as a table engine for MySQL. With `ifMissing` an existing table is accepted as it is,
// without comparing its columns.
bool UpgradeSupport::createTable(UpgradeStepContext& ctx, const QString& name, const QString& body,
                                 bool ifMissing, const QString& options)
{
    QSqlQuery q(ctx.db);
    QString sql = QStringLiteral("CREATE TABLE ");
    if (ifMissing) {
        sql += QLatin1String("IF NOT EXISTS ");
    }
    sql += name + QLatin1String(" (") + body + QLatin1Char(')');
    if (!options.isEmpty()) {
        sql += QLatin1Char(' ') + options;
    }
    return exec(q, sql);
}

bool UpgradeSupport::readRows(UpgradeStepContext& ctx, const QString& sql, QList<QVariantList>& rows)
{
    QSqlQuery& q = *ctx.query;
    // Drops whatever statement and bound values a previous use has left on the shared query.
    q.clear();
    if (!exec(q, sql)) {
        return false;
    }
    const int columns = q.record().count();
    while (q.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i) {
            row << q.value(i);
        }
        rows << row;
    }
    q.finish();
    return true;
}

// Blocks until the user confirms. The steps here call it after runStep() has returned, so no
// transaction stays open while the message waits.
void UpgradeSupport::notice(const QString& title, const QString& text)
{
    QMessageBox::information(CAppContext::instance()->mainWindow, title, text, QMessageBox::Ok);
}

void UpgradeSupport::paint(int times)
{
    for (int i = 0; i < times; ++i) {
        // Lets pending repaints through while clicks and key presses stay queued, so the user
        // can't start another action from within an upgrade.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

namespace {

// Runs the first select that works on the inventory database: the current
// table names first, then those of databases that are not upgraded yet.
template <typename Handle>
bool readInventory(const QStringList& selects, Handle handle)
{
    // A select fails when its tables do not exist, and the next one is then tried. The first that
    // runs settles the matter even with no rows: an empty inventory is a success, not a reason to
    // try the older names.
    for (const QString& sql : selects) {
        QSqlQuery* q = CDBManager::instance()->inventoryQuery();
        if (!q->exec(sql)) {
            continue;
        }
        while (q->next()) {
            handle(*q);
        }
        q->finish();
        return true;
    }
    qCDebug(corvaloDatabase) << "the inventory database could not be read for the sales upgrade";
    return false;
}

} // namespace

// Matches by product name, because the invoice lines hold no product ID that is read here. All
// reading is done before the savepoint opens, so a failure up to then has changed nothing.
bool UpgradeSupport::fillCategories(UpgradeStepContext& ctx, const QString& linesTable)
{
    QHash<QString, QString> categoryOf;
    const bool read = readInventory(
        {QStringLiteral("SELECT p.NAME, c.NAME FROM tbl_3 p JOIN tbl_2 c ON p.CATEGORY_ID = c.ID ORDER BY p.ID"),
         QStringLiteral("SELECT p.NAME, c.NAME FROM tblProducts p JOIN tblProductCategories c "
                        "ON p.CATEGORY_ID = c.ID ORDER BY p.ID")},
        [&](QSqlQuery& q) { categoryOf.insert(q.value(0).toString(), q.value(1).toString()); });
    if (!read) {
        return false;
    }
    QList<QVariantList> lines;
    if (!readRows(ctx, QStringLiteral("SELECT ID, PRODUCT_NAME FROM %1").arg(linesTable), lines)) {
        return false;
    }
    return withSavepoint(ctx, QStringLiteral("category_fill"), [&]() {
        QSqlQuery& q = *ctx.query;
        const QString sql = QStringLiteral("UPDATE %1 SET CATEGORY = ? WHERE ID = ?").arg(linesTable);
        for (const QVariantList& line : lines) {
            // Every line is written, including those whose product name is no longer in the
            // inventory; these take the fallback given to value() instead of keeping the column's
            // default.
            if (!exec(q, sql, {categoryOf.value(line.at(1).toString(), QString(QLatin1String(""))), line.at(0)})) {
                return false;
            }
        }
        return true;
    });
}

// Works like fillCategories(), but matches by bar code. If several stock rows share a bar code,
// the one with the highest ID supplies the rate.
bool UpgradeSupport::fillTaxRates(UpgradeStepContext& ctx, const QString& linesTable)
{
    QHash<QString, double> rateOf;
    const bool read = readInventory(
        {QStringLiteral("SELECT s.BAR_CODE, p.TAX_RATE FROM tbl_10 s JOIN tbl_3 p ON s.PRODUCT_ID = p.ID ORDER BY s.ID"),
         QStringLiteral("SELECT s.BAR_CODE, p.TAX_RATE FROM tblInventory s JOIN tblProducts p "
                        "ON s.PRODUCT_ID = p.ID ORDER BY s.ID")},
        [&](QSqlQuery& q) { rateOf.insert(q.value(0).toString(), q.value(1).toDouble()); });
    if (!read) {
        return false;
    }
    QList<QVariantList> lines;
    if (!readRows(ctx, QStringLiteral("SELECT ID, BAR_CODE FROM %1").arg(linesTable), lines)) {
        return false;
    }
    return withSavepoint(ctx, QStringLiteral("tax_fill"), [&]() {
        QSqlQuery& q = *ctx.query;
        const QString sql = QStringLiteral("UPDATE %1 SET TAX_RATE = ? WHERE ID = ?").arg(linesTable);
        for (const QVariantList& line : lines) {
            const auto found = rateOf.constFind(line.at(1).toString());
            if (found == rateOf.constEnd()) {
                // A line whose bar code is unknown keeps the rate it has, so that "not found" is
                // not turned into a rate of zero.
                continue;
            }
            if (!exec(q, sql, {found.value(), line.at(0)})) {
                return false;
            }
        }
        return true;
    });
}

bool UpgradeSupport::columnsStep(UpgradeStepContext& ctx, const QString& table,
                                 const QList<QPair<QString, QString>>& columns)
{
    return runStep(ctx, [&]() { return addColumns(ctx, table, columns); }, nullptr, QStringLiteral("tblCorvalo"));
}

// For versions that differ in number only: with both phases null, runStep() just writes the
// version in a transaction.
bool UpgradeSupport::versionOnly(UpgradeStepContext& ctx, const QString& versionTable)
{
    return runStep(ctx, nullptr, nullptr, versionTable);
}

bool UpgradeSupport::salesPaidStatus(UpgradeStepContext& ctx)
{
    const bool ok = runStep(ctx, nullptr, [&]() {
        // The three updates are tolerated; the last one wins for a sale with
        // nothing due and nothing to pay.
        QSqlQuery& q = *ctx.query;
        // With a grand total of 100, an amount due of 0 gives status 2, 40 due with 60 paid gives
        // 1, and 100 due gives 0. A sale with 40 due but PAID at 0 matches none of the three and
        // keeps its status.
        exec(q, QStringLiteral("UPDATE tblSalesTransactions SET status = 2 WHERE AMOUNT_DUE <= 0.0"));
        exec(q, QStringLiteral("UPDATE tblSalesTransactions SET status = 1 WHERE AMOUNT_DUE > 0.0 "
                               "AND AMOUNT_DUE < GRAND_TOTAL AND PAID != 0.0"));
        exec(q, QStringLiteral("UPDATE tblSalesTransactions SET status = 0 WHERE  AMOUNT_DUE >= GRAND_TOTAL"));
        return true;
    }, QStringLiteral("tblCorvalo"));
    if (ok) {
        notice(salesTitle(), salesUpgradedText());
    }
    return ok;
}

// Repeating the change would undo it: a discount of 2.5 becomes -2.5, and a second pass would make
// it 2.5 again. For this reason one failed update fails the whole step, unlike in
// salesPaidStatus().
bool UpgradeSupport::salesNegateReturnedDiscounts(UpgradeStepContext& ctx)
{
    // Every returned line is negated exactly once: the updates and the version
    // write land together or not at all.
    return runStep(ctx, nullptr, [&]() {
        QList<QVariantList> lines;
        if (!readRows(ctx, QStringLiteral("SELECT ID, DISCOUNT FROM tblSalesInvoice WHERE RETURNED = 1"), lines)) {
            return false;
        }
        QSqlQuery& q = *ctx.query;
        for (const QVariantList& line : lines) {
            if (!exec(q, QStringLiteral("UPDATE tblSalesInvoice SET DISCOUNT = ? WHERE ID = ?"),
                      {-line.at(1).toDouble(), line.at(0)})) {
                return false;
            }
        }
        return true;
    }, QStringLiteral("tblCorvalo"));
}

bool UpgradeSupport::salesStoreAndTerminal(UpgradeStepContext& ctx)
{
    return runStep(ctx, [&]() {
        return addColumns(ctx, QStringLiteral("tblSalesTransactions"),
                          {{QStringLiteral("STORE_ID"), QStringLiteral("VARCHAR(100) NULL")},
                           {QStringLiteral("TERMINAL_ID"), QStringLiteral("VARCHAR(50) NULL")}});
    }, nullptr, QStringLiteral("tblCorvalo"));
}

bool UpgradeSupport::salesCategory(UpgradeStepContext& ctx)
{
    return runStep(ctx, [&]() {
        return addColumn(ctx, QStringLiteral("tblSalesInvoice"), QStringLiteral("CATEGORY"),
                         QStringLiteral("VARCHAR(100) NULL DEFAULT 'NOT SET'"));
    }, [&]() {
        // The fill comes after the column and is tolerated as a whole.
        fillCategories(ctx, QStringLiteral("tblSalesInvoice"));
        return true;
    }, QStringLiteral("tblCorvalo"));
}

bool UpgradeSupport::salesAddLastModified(UpgradeStepContext& ctx, const QString& type)
{
    return runStep(ctx, [&]() {
        return addColumn(ctx, QStringLiteral("tblSalesTransactions"), QStringLiteral("LAST_MODIFIED"), type);
    }, [&]() {
        // Each sale's change time starts as its sale time (tolerated).
        QList<QVariantList> sales;
        // Only the updates below are tolerated, one by one. If the sales can't be read at all, the
        // step fails and the version stays.
        if (!readRows(ctx, QStringLiteral("SELECT ID, TIME_STAMP FROM tblSalesTransactions"), sales)) {
            return false;
        }
        QSqlQuery& q = *ctx.query;
        for (const QVariantList& sale : sales) {
            exec(q, QStringLiteral("UPDATE tblSalesTransactions SET LAST_MODIFIED = ? WHERE ID = ?"),
                 {sale.at(1).toString(), sale.at(0)});
        }
        return true;
    }, QStringLiteral("tblCorvalo"));
}

bool UpgradeSupport::inventoryOrderItemStockId(UpgradeStepContext& ctx)
{
    return columnsStep(ctx, QStringLiteral("tblPODetails"),
                       {{QStringLiteral("STOCK_ID"), QStringLiteral("VARCHAR(50) NOT NULL DEFAULT '-1'")}});
}

// Reads the users and asks for the password before runStep(), so no transaction is held open while
// the dialog waits. With no users there is nothing to ask, and the step only writes the version.
bool UpgradeSupport::inventoryPasswordReset(UpgradeStepContext& ctx)
{
    QList<QVariantList> users;
    if (!readRows(ctx, QStringLiteral("SELECT ID FROM tblUsers"), users)) {
        return false;
    }
    QString password;
    if (!users.isEmpty()) {
        // Asked before anything changes: Cancel leaves the database as it was
        // and the question comes back at the next check.
        if (!PasswordResetDialog::ask(CAppContext::instance()->mainWindow, password)) {
            qCDebug(corvaloDatabase) << "password reset cancelled, the inventory upgrade stops";
            return false;
        }
    }
    const bool ok = runStep(ctx, nullptr, [&]() {
        QSqlQuery& q = *ctx.query;
        for (const QVariantList& user : users) {
            // One failed update rolls back all of them, so users never end up divided between
            // their old passwords and the new one.
            if (!exec(q, QStringLiteral("UPDATE tblUsers SET PASSWORD = ? WHERE ID = ?"),
                      {hashPassword(password), user.at(0)})) {
                return false;
            }
        }
        return true;
    }, QStringLiteral("tblCorvalo"));
    // Has to stay after runStep(), whose data phase reads this variable by reference. It is
    // reached on success and on failure alike.
    password.fill(QLatin1Char(' '));
    if (ok && !users.isEmpty()) {
        notice(tr("Users Password Updated"),
               tr("User management has changed in this version, so the password of every user has been set "
                  "to the password you have just entered. Users log in with that password, and then change "
                  "their passwords again from the Users Management screen."));
    }
    return ok;
}

bool UpgradeSupport::inventoryQuestions(UpgradeStepContext& ctx, const QString& body, const QString& options)
{
    const bool ok = runStep(ctx, [&]() {
        // A failure is written to the debug output with the server's text.
        return createTable(ctx, QStringLiteral("tblQuestions"), body, true, options);
    }, nullptr, QStringLiteral("tblCorvalo"));
    if (ok) {
        notice(mainTitle(),
               tr("Your main inventory database has been upgraded successfully. There is a new function in "
                  "this version. You can set the security questions for ADMINISTRATOR user from Users dialog. "
                  "This will help you to login in the case of forgotten password. Please set the security "
                  "questions now."));
    }
    return ok;
}

// Adds the wholesale price columns, creates the ledger tables and opens one ledger for each
// existing customer and vendor. The caller supplies the column lists, since their SQL differs
// between the back ends.
bool UpgradeSupport::inventoryLedgers(UpgradeStepContext& ctx, const QString& customerLedger,
                                      const QString& customerEntries, const QString& vendorLedger,
                                      const QString& vendorEntries, const QString& options,
                                      const QString& realType)
{
    const bool mysql = isMysql(ctx);
    auto schema = [&]() {
        const QString whole = QStringLiteral("%1 NOT NULL DEFAULT 0.0").arg(realType);
        return addColumn(ctx, QStringLiteral("tblInventory"), QStringLiteral("WHOLE_SALE_PRICE"), whole)
            && addColumn(ctx, QStringLiteral("tblPODetails"), QStringLiteral("WHOLE_SALE_PRICE"), whole)
            && createTable(ctx, QStringLiteral("tblCledger"), customerLedger, mysql, options)
            && (createTable(ctx, QStringLiteral("tblCledgerDetails"), customerEntries, mysql, options) || !mysql)
            && createTable(ctx, QStringLiteral("tblVledger"), vendorLedger, mysql, options)
            && (createTable(ctx, QStringLiteral("tblVledgerDetails"), vendorEntries, mysql, options) || !mysql);
    };
    // A customer named "North" gets the active ledger "North Ledger" with balance 0.0. The inserts
    // belong to the data phase, so a failure removes them all and a repeated run does not open
    // second ledgers.
    auto ledgers = [&](const QString& owners, const QString& ledgerTable, const QString& ownerColumn) {
        QList<QVariantList> rows;
        if (!readRows(ctx, QStringLiteral("SELECT ID, NAME FROM %1").arg(owners), rows)) {
            return false;
        }
        const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        QSqlQuery& q = *ctx.query;
        const QString sql = QStringLiteral("INSERT INTO %1 (%2, ACTIVE, NAME, LAST_MODIFIED, BALANCE) "
                                           "VALUES (?, 1, ?, ?, 0.0)").arg(ledgerTable, ownerColumn);
        for (const QVariantList& row : rows) {
            if (!exec(q, sql, {row.at(0), row.at(1).toString() + QLatin1String(" Ledger"), now})) {
                return false;
            }
        }
        return true;
    };
    return runStep(ctx, schema, [&]() {
        return ledgers(QStringLiteral("tblCustomers"), QStringLiteral("tblCledger"), QStringLiteral("CUSTOMER_ID"))
            && ledgers(QStringLiteral("tblVendors"), QStringLiteral("tblVledger"), QStringLiteral("VENDOR_ID"));
    }, QStringLiteral("tblCorvalo"));
}

// Pairs are old name, then new name. The version is written after the renames, so `versionTable`
// must be the name the table has by then.
bool UpgradeSupport::renameTables(UpgradeStepContext& ctx, const QList<QPair<QString, QString>>& names,
                                  const QString& versionTable)
{
    if (!isMysql(ctx)) {
        return runStep(ctx, [&]() {
            QSqlQuery q(ctx.db);
            for (const auto& name : names) {
                if (!exec(q, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(name.first, name.second))) {
                    return false;
                }
            }
            return true;
        }, nullptr, versionTable);
    }
    // MySQL renames every pending table in one atomic statement; tables that
    // already carry their new name are skipped, so a repeated run goes on.
    return runStep(ctx, [&]() {
        QStringList pairs;
        for (const auto& name : names) {
            // If both names exist, the pair is still listed and the server refuses the whole
            // statement, so neither table is overwritten.
            if (tableExists(ctx, name.first)) {
                pairs << QStringLiteral("%1 TO %2").arg(name.first, name.second);
            } else if (!tableExists(ctx, name.second)) {
                qCDebug(corvaloDatabase).noquote() << "neither" << name.first << "nor" << name.second << "exists";
                return false;
            }
        }
        // All tables were renamed by an earlier run that failed before its version was committed;
        // only the version is left to write.
        if (pairs.isEmpty()) {
            return true;
        }
        QSqlQuery q(ctx.db);
        return exec(q, QStringLiteral("RENAME TABLE ") + pairs.join(QLatin1String(", ")));
    }, nullptr, versionTable);
}

// readInventory() is given selects that use tbl_2, tbl_3 and tbl_10 by name, so a change to those
// pairs must be made in the sales fills as well.
bool UpgradeSupport::renameInventoryTables(UpgradeStepContext& ctx)
{
    return renameTables(ctx,
                        {{QStringLiteral("tblCorvalo"), QStringLiteral("tbl_1")},
                         {QStringLiteral("tblProductCategories"), QStringLiteral("tbl_2")},
                         {QStringLiteral("tblProducts"), QStringLiteral("tbl_3")},
                         {QStringLiteral("tblVendors"), QStringLiteral("tbl_4")},
                         {QStringLiteral("tblVledger"), QStringLiteral("tbl_5")},
                         {QStringLiteral("tblVledgerDetails"), QStringLiteral("tbl_6")},
                         {QStringLiteral("tblCustomers"), QStringLiteral("tbl_7")},
                         {QStringLiteral("tblCledger"), QStringLiteral("tbl_8")},
                         {QStringLiteral("tblCledgerDetails"), QStringLiteral("tbl_9")},
                         {QStringLiteral("tblInventory"), QStringLiteral("tbl_10")},
                         {QStringLiteral("tblRoles"), QStringLiteral("tbl_11")},
                         {QStringLiteral("tblUsers"), QStringLiteral("tbl_12")},
                         {QStringLiteral("tblQuestions"), QStringLiteral("tbl_13")},
                         {QStringLiteral("tblPOrders"), QStringLiteral("tbl_14")},
                         {QStringLiteral("tblPODetails"), QStringLiteral("tbl_15")},
                         {QStringLiteral("tblExpenseCategories"), QStringLiteral("tbl_16")},
                         {QStringLiteral("tblExpenses"), QStringLiteral("tbl_17")},
                         {QStringLiteral("tblPermissions"), QStringLiteral("tbl_18")},
                         {QStringLiteral("tblTimeLog"), QStringLiteral("tbl_19")}},
                        QStringLiteral("tbl_1"));
}

// The version row moves along with tblCorvalo and is updated in tbl_20. Sales steps that still
// address the old names must come before this one on the ladder.
bool UpgradeSupport::renameSalesTables(UpgradeStepContext& ctx)
{
    return renameTables(ctx,
                        {{QStringLiteral("tblCorvalo"), QStringLiteral("tbl_20")},
                         {QStringLiteral("tblSalesTransactions"), QStringLiteral("tbl_21")},
                         {QStringLiteral("tblSalesInvoice"), QStringLiteral("tbl_22")},
                         {QStringLiteral("tblPendingPayments"), QStringLiteral("tbl_23")}},
                        QStringLiteral("tbl_20"));
}

QString UpgradeSupport::salesTitle()
{
    return tr("Sales Database Upgrade");
}

QString UpgradeSupport::salesUpgradedText()
{
    return tr("Active sales database has been upgraded successfully.");
}

QString UpgradeSupport::mainTitle()
{
    return tr("Main Database Upgrade");
}

// tr() finds a translation by this exact source text, trailing space included, so any edit here
// also needs the translation files updated.
QString UpgradeSupport::purchaseOrdersUpgradedText()
{
    return tr("Your main inventory database has been upgraded successfully. We have added payment status field in "
              "purchase order. Please review your purchase order and update payment status and paid amount fields "
              "of purchase orders. ");
}
