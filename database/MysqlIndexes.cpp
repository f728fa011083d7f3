#include "MysqlIndexes.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QLatin1String>
#include <QVariant>

namespace {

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
    // The report sums read from the index alone, without the sale-line rows.
    {"tbl_22", "idx_tbl_22_report_sums",
     "CREATE INDEX idx_tbl_22_report_sums ON tbl_22(TRANSACTION_ID, RETURNED, CATEGORY, SUB_TOTAL, SUB_TAX, QUANTITY, "
     "SUB_ITEMS, DISCOUNT, PURCHASE_SUB_TOTAL)"},
    {"tbl_17", "idx_tbl_17_dated", "CREATE INDEX idx_tbl_17_dated ON tbl_17(DATED)"},
    {"tbl_19", "idx_tbl_19_logged_in_time", "CREATE INDEX idx_tbl_19_logged_in_time ON tbl_19(LOGGED_IN_TIME)"},
    {"tbl_19", "idx_tbl_19_log_date", "CREATE INDEX idx_tbl_19_log_date ON tbl_19(LOG_DATE)"},
};

// MySQL's "duplicate key name": another terminal made the index meanwhile.
const int DUPLICATE_KEY_NAME = 1061;

}

bool MysqlIndexes::create(QSqlDatabase& database, QString* error)
{
    QSqlQuery query(database);
    for (const MysqlIndex& index : mysqlIndexes) {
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
        const bool tablePresent = query.value(0).toInt() > 0;
        const bool indexPresent = query.value(1).toInt() > 0;
        query.finish();
        if (!tablePresent || indexPresent) {
            continue;
        }
        if (!query.exec(QLatin1String(index.statement))
            && query.lastError().nativeErrorCode() != QString::number(DUPLICATE_KEY_NAME)) {
            if (error) {
                *error = query.lastError().text();
            }
            return false;
        }
    }
    return true;
}
