/*
 * Brings the schema's report indexes to the state two tables describe: those in mysqlIndexes
 * present, those in supersededIndexes gone. complete() only compares, create() also runs the
 * statements, and both ask lookUp() about one index at a time. createWhileBusy() skips everything
 * when the comparison holds; otherwise it runs create() in a worker thread while a local event
 * loop keeps the window alive. The worker hands back its result through two locals of the waiting
 * function, which are read only after the join.
 */
#include "MysqlIndexes.h"

#include "MysqlConnection.h"
#include "Progress.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QLatin1String>
#include <QVariant>

#include <thread>

namespace {

// `name` must be the name used in `statement`: lookUp() searches by it, and with a different one
// complete() would keep finding the index missing after it was built.
struct MysqlIndex
{
    const char* table;
    const char* name;
    const char* statement;
};

const MysqlIndex mysqlIndexes[] = {
    {"tbl_21", "idx_tbl_21_time_stamp", "CREATE INDEX idx_tbl_21_time_stamp ON tbl_21(TIME_STAMP)"},
    {"tbl_22", "idx_tbl_22_transaction_returned",
     "CREATE INDEX idx_tbl_22_transaction_returned ON tbl_22(TRANSACTION_ID, RETURNED)"},
    // The report sums and groupings read from the index alone, without the sale-line rows.
    {"tbl_22", "idx_tbl_22_report_lines",
     "CREATE INDEX idx_tbl_22_report_lines ON tbl_22(TRANSACTION_ID, RETURNED, CATEGORY, PRODUCT_NAME, SUB_TOTAL, "
     "SUB_TAX, QUANTITY, SUB_ITEMS, DISCOUNT, PURCHASE_SUB_TOTAL)"},
    {"tbl_17", "idx_tbl_17_dated", "CREATE INDEX idx_tbl_17_dated ON tbl_17(DATED)"},
    {"tbl_19", "idx_tbl_19_logged_in_time", "CREATE INDEX idx_tbl_19_logged_in_time ON tbl_19(LOGGED_IN_TIME)"},
    {"tbl_19", "idx_tbl_19_log_date", "CREATE INDEX idx_tbl_19_log_date ON tbl_19(LOG_DATE)"},
};

// Indexes that one above holds whole: dropped once it exists.
const MysqlIndex supersededIndexes[] = {
    {"tbl_22", "idx_tbl_22_report_sums", "DROP INDEX idx_tbl_22_report_sums ON tbl_22"},
};

// MySQL's "duplicate key name": another terminal made the index meanwhile.
const int DUPLICATE_KEY_NAME = 1061;
// MySQL's "can't drop; check that it exists": another terminal dropped it meanwhile.
const int CANNOT_DROP_MISSING = 1091;

// Whether `index` and its table are in the schema; false with `error` set when the check fails.
bool lookUp(QSqlQuery& query, const MysqlIndex& index, bool* tablePresent, bool* indexPresent, QString* error)
{
    // One round trip answers both questions. STATISTICS holds a row per indexed column, so
    // idx_tbl_22_transaction_returned counts 2; that is why the results are tested for more than
    // 0, not for 1.
    query.prepare(QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?), "
        "(SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? "
        "AND INDEX_NAME = ?)"));
    query.addBindValue(QLatin1String(index.table));
    query.addBindValue(QLatin1String(index.table));
    query.addBindValue(QLatin1String(index.name));
    if (!query.exec() || !query.next()) {
        if (error) {
            *error = query.lastError().text();
        }
        return false;
    }
    *tablePresent = query.value(0).toInt() > 0;
    *indexPresent = query.value(1).toInt() > 0;
    query.finish();
    return true;
}

// Runs `statement`; a failure with the driver's code `tolerated` counts as done.
bool run(QSqlQuery& query, const char* statement, int tolerated, QString* error)
{
    if (query.exec(QLatin1String(statement)) || query.lastError().nativeErrorCode() == QString::number(tolerated)) {
        return true;
    }
    if (error) {
        *error = query.lastError().text();
    }
    return false;
}

}

bool MysqlIndexes::create(QSqlDatabase& database, QString* error)
{
    QSqlQuery query(database);
    bool tablePresent = false;
    bool indexPresent = false;
    for (const MysqlIndex& index : mysqlIndexes) {
        if (!lookUp(query, index, &tablePresent, &indexPresent, error)) {
            return false;
        }
        if (tablePresent && !indexPresent && !run(query, index.statement, DUPLICATE_KEY_NAME, error)) {
            return false;
        }
    }
    // Dropped only after every creation went through, so a failed build leaves the older index in
    // service.
    for (const MysqlIndex& index : supersededIndexes) {
        if (!lookUp(query, index, &tablePresent, &indexPresent, error)) {
            return false;
        }
        if (indexPresent && !run(query, index.statement, CANNOT_DROP_MISSING, error)) {
            return false;
        }
    }
    return true;
}

bool MysqlIndexes::complete(QSqlDatabase& database)
{
    // A failed check needs no message here: createWhileBusy() goes on to create(), whose own
    // lookup reports the error.
    QSqlQuery query(database);
    bool tablePresent = false;
    bool indexPresent = false;
    for (const MysqlIndex& index : mysqlIndexes) {
        if (!lookUp(query, index, &tablePresent, &indexPresent, nullptr) || (tablePresent && !indexPresent)) {
            return false;
        }
    }
    for (const MysqlIndex& index : supersededIndexes) {
        if (!lookUp(query, index, &tablePresent, &indexPresent, nullptr) || indexPresent) {
            return false;
        }
    }
    return true;
}

bool MysqlIndexes::createWhileBusy(QSqlDatabase& database, QWidget* parent, QString* error)
{
    if (complete(database)) {
        return true;
    }
    Progress busy(parent, QCoreApplication::translate("MysqlIndexes", "Preparing report indexes, only once..."),
                  false);
    // Wide enough for the text in one line.
    busy.setFixedSize(420, 64);
    busy.show();
    QEventLoop loop;
    bool made = false;
    QString buildError;
    const QString source = database.connectionName();
    std::thread worker([&]() {
        // The address of `made` differs between builds running at the same time, so their
        // connection names do too.
        const QString name = QStringLiteral("INDEX_BUILD_%1").arg(quintptr(&made), 0, 16);
        {
            // A connection may be used only in the thread that made it, so the worker clones by
            // name. The timeouts are connect options and must be set before open(). The block ends
            // the life of `own` before removeDatabase(), which expects no copy still in use.
            QSqlDatabase own = QSqlDatabase::cloneDatabase(source, name);
            MysqlConnection::setTimeouts(own, true);
            if (own.open()) {
                made = create(own, &buildError);
            } else {
                buildError = own.lastError().text();
            }
            own.close();
        }
        QSqlDatabase::removeDatabase(name);
        // Queued, so it is safe from this thread, and a worker that ends before loop.exec() begins
        // still stops the loop: the call waits in the event queue.
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    // The window stays painted; input waits until the build ends.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // After the join no other thread touches `made` and `buildError`, and the captured locals may
    // go out of scope.
    worker.join();
    busy.close();
    if (!made && error) {
        *error = buildError;
    }
    return made;
}
