/*
 * Adds lookup indexes by walking one fixed list of table and statement pairs. For each pair,
 * create() asks sqlite_master whether the table exists and only then runs the statement, so one
 * list serves both the inventory and the sales database.
 */
#include "SqliteIndexes.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QLatin1String>
#include <QVariant>

namespace {

struct Index
{
    const char* table;
    const char* statement;
};

const Index indexes[] = {
    {"tbl_22", "CREATE INDEX IF NOT EXISTS idx_tbl_22_transaction_id ON tbl_22(TRANSACTION_ID)"},
    {"tbl_10", "CREATE INDEX IF NOT EXISTS idx_tbl_10_product_id ON tbl_10(PRODUCT_ID)"},
    {"tbl_21", "CREATE INDEX IF NOT EXISTS idx_tbl_21_time_stamp ON tbl_21(TIME_STAMP)"},
    {"tbl_22", "CREATE INDEX IF NOT EXISTS idx_tbl_22_transaction_returned ON tbl_22(TRANSACTION_ID, RETURNED)"},
    {"tbl_6", "CREATE INDEX IF NOT EXISTS idx_tbl_6_ledger_id ON tbl_6(LEDGER_ID)"},
    {"tbl_9", "CREATE INDEX IF NOT EXISTS idx_tbl_9_ledger_id ON tbl_9(LEDGER_ID)"},
    {"tbl_15", "CREATE INDEX IF NOT EXISTS idx_tbl_15_porder_id ON tbl_15(PORDER_ID)"},
    {"tbl_23", "CREATE INDEX IF NOT EXISTS idx_tbl_23_transaction_id ON tbl_23(TRANSACTION_ID)"},
    {"tbl_3", "CREATE INDEX IF NOT EXISTS idx_tbl_3_category_id ON tbl_3(CATEGORY_ID)"},
    {"tbl_17", "CREATE INDEX IF NOT EXISTS idx_tbl_17_dated ON tbl_17(DATED)"},
    {"tbl_19", "CREATE INDEX IF NOT EXISTS idx_tbl_19_logged_in_time ON tbl_19(LOGGED_IN_TIME)"},
    {"tbl_19", "CREATE INDEX IF NOT EXISTS idx_tbl_19_log_date ON tbl_19(LOG_DATE)"},
};

}

bool SqliteIndexes::create(QSqlDatabase& database, QString* error)
{
    QSqlQuery query(database);
    for (const Index& index : indexes) {
        query.prepare(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"));
        query.addBindValue(QLatin1String(index.table));
        if (!query.exec() || !query.next()) {
            if (error) {
                *error = query.lastError().text();
            }
            return false;
        }
        // COUNT(*) gives one row even for an unknown table, so 0 skips the pair and the loop goes
        // on, as for tbl_10 in a sales database.
        const bool present = query.value(0).toInt() > 0;
        // Ends the SELECT, so that no read of sqlite_master stays open while the next statement
        // changes the schema.
        query.finish();
        if (present && !query.exec(QLatin1String(index.statement))) {
            if (error) {
                *error = query.lastError().text();
            }
            // Indexes made before the failure stay unless the caller rolls back; IF NOT EXISTS
            // lets a later call pass over them.
            return false;
        }
    }
    return true;
}
