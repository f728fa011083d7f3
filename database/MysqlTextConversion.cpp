/*
 * Looks up in information_schema which text of the selected schema is still in the 3-byte
 * character set and moves it to utf8mb4. useFourByteConnection prepares the session, needed tells
 * whether there is work, and convert changes the schema default first and then the tables that
 * pendingTables lists. No progress is stored anywhere: a converted table drops out of the
 * pendingTables result, so a later run takes up just what is left. Failed statements are logged,
 * and the functions report them through their bool result.
 */
#include "MysqlTextConversion.h"

#include "DatabaseSupport.h"
#include "LogCategories.h"
#include "MysqlLockWait.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QLatin1String>
#include <QString>
#include <QVariant>

namespace MysqlTextConversion {

const char* const CHARSET = "utf8mb4";
const char* const COLLATION = "utf8mb4_unicode_ci";

namespace {

// MariaDB reports the 3-byte set as "utf8mb3"; older servers as "utf8".
const QString THREE_BYTE_SETS = QStringLiteral("('utf8', 'utf8mb3')");
// The backslash keeps the underscore literal. Without it LIKE takes the underscore for any one
// character, 'utf8_%' would also match utf8mb4_unicode_ci, and converted tables would stay
// pending. Both %1 markers receive the same column name.
const QString THREE_BYTE_COLLATION = QStringLiteral("(%1 LIKE 'utf8\\_%' OR %1 LIKE 'utf8mb3\\_%')");

bool schemaDefaultIsThreeByte(QSqlDatabase& db, bool& threeByte)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT DEFAULT_CHARACTER_SET_NAME FROM information_schema.SCHEMATA "
                                   "WHERE SCHEMA_NAME = DATABASE()"))) {
        DatabaseSupport::logSqlError(query.lastError());
        return false;
    }
    // With no schema selected DATABASE() is NULL and no row comes back; the empty name then counts
    // as not 3-byte and the lookup as successful.
    const QString set = query.next() ? query.value(0).toString() : QString();
    threeByte = set == QLatin1String("utf8") || set == QLatin1String("utf8mb3");
    return true;
}

}

bool useFourByteConnection(QSqlDatabase& db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SET NAMES %1 COLLATE %2").arg(QLatin1String(CHARSET), QLatin1String(COLLATION)))) {
        DatabaseSupport::logSqlError(query.lastError());
        return false;
    }
    return true;
}

bool pendingTables(QSqlDatabase& db, QStringList& tables)
{
    tables.clear();
    QSqlQuery query(db);
    // UNION removes duplicates, so a table with three 3-byte columns and a 3-byte default is
    // listed once. The second half adds tables where only the default is 3-byte, such as one with
    // nothing but number columns.
    const QString sql =
        QStringLiteral("SELECT TABLE_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                       "AND CHARACTER_SET_NAME IN %1 "
                       "UNION SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                       "AND TABLE_TYPE = 'BASE TABLE' AND %2 ORDER BY 1")
            .arg(THREE_BYTE_SETS, THREE_BYTE_COLLATION.arg(QStringLiteral("TABLE_COLLATION")));
    if (!query.exec(sql)) {
        DatabaseSupport::logSqlError(query.lastError());
        return false;
    }
    while (query.next()) {
        tables << query.value(0).toString();
    }
    return true;
}

bool needed(QSqlDatabase& db)
{
    bool threeByte = false;
    if (schemaDefaultIsThreeByte(db, threeByte) && threeByte) {
        return true;
    }
    QStringList tables;
    return pendingTables(db, tables) && !tables.isEmpty();
}

bool convert(QSqlDatabase& db, const std::function<void()>& betweenTables)
{
    const QString target =
        QStringLiteral("CHARACTER SET %1 COLLATE %2").arg(QLatin1String(CHARSET), QLatin1String(COLLATION));
    bool ok = true;
    QSqlQuery query(db);

    // Tables added later by upgrade steps without options take the schema's default.
    bool threeByte = false;
    // A failure here only spoils the result; the tables carry their own character sets and can be
    // converted whatever the schema default is.
    if (!schemaDefaultIsThreeByte(db, threeByte)) {
        ok = false;
    } else if (threeByte && !query.exec(QStringLiteral("ALTER DATABASE ") + target)) {
        qCDebug(corvaloDatabase).noquote() << "text conversion: schema default not changed";
        DatabaseSupport::logSqlError(query.lastError());
        ok = false;
    }

    QStringList tables;
    if (!pendingTables(db, tables)) {
        return false;
    }
    if (tables.isEmpty()) {
        return ok;
    }

    // A text column that is part of a foreign key may only change its set
    // together with its partner; the rows themselves are not touched by a
    // conversion, so the checks are off for its duration.
    int foreignKeyChecks = 1;
    // If the setting cannot be read, the 1 from above is what gets put back at the end.
    if (query.exec(QStringLiteral("SELECT @@SESSION.FOREIGN_KEY_CHECKS")) && query.next()) {
        foreignKeyChecks = query.value(0).toInt();
    }
    query.exec(QStringLiteral("SET SESSION FOREIGN_KEY_CHECKS = 0"));

    MysqlLockWait bounded(db);
    for (const QString& table : tables) {
        if (betweenTables) {
            betweenTables();
        }
        // ALTER TABLE copies the table and swaps it in: it lands whole or not at all.
        const QString sql = QStringLiteral("ALTER TABLE `%1` CONVERT TO %2")
                                .arg(DatabaseSupport::identifierBody(table), target);
        if (!query.exec(sql)) {
            qCDebug(corvaloDatabase).noquote()
                << "text conversion failed for table" << table
                << (MysqlLockWait::timedOut(query.lastError()) ? "(in use)" : "")
                << "; the table keeps its 3-byte text until the next open";
            DatabaseSupport::logSqlError(query.lastError());
            ok = false;
        }
    }

    // The loop has no early return, so this also runs after failed tables. A session that came in
    // with the checks off gets 0 back.
    query.exec(QStringLiteral("SET SESSION FOREIGN_KEY_CHECKS = %1").arg(foreignKeyChecks ? 1 : 0));
    return ok;
}

}
