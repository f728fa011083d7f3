/*
 * Finds varchar columns of the current MySQL schema that are shorter than ColumnLengths asks for,
 * and widens them. Both entry points share one lookup, which groups the columns by table: needed()
 * only asks whether it found any, while widen() turns each group into a single ALTER TABLE.
 * Nothing is remembered between calls, so a table that could not be changed is found again by the
 * next lookup.
 */
#include "MysqlColumnWidths.h"

#include "DatabaseSupport.h"
#include "ColumnLengths.h"
#include "LogCategories.h"
#include "MysqlLockWait.h"

#include <QDebug>
#include <QMap>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace MysqlColumnWidths {

namespace {

// Holds what a MODIFY has to repeat. MODIFY replaces the whole column definition, so a character
// set, null rule or default left out of the statement would be lost.
struct Narrow
{
    QString column;
    // The width to reach, not the one the column has now.
    int width = 0;
    bool nullable = true;
    QString charset;
    QString collation;
    QString defaultClause; // " DEFAULT ..." as stored, or empty for none
};

// The column's stored default as a clause of its MODIFY. The server gives it
// as SQL: a quoted literal or NULL (a nullable column without one shows NULL
// as text, a column without a default none). False for anything else (an
// expression): such a column is not widened, so its default is never lost.
bool defaultClauseOf(const QVariant& stored, QString* clause)
{
    // Cleared first, so a rejected default leaves no text from an earlier column.
    clause->clear();
    if (stored.isNull()) {
        return true;
    }
    const QString text = stored.toString();
    if (text == QLatin1String("NULL")) {
        *clause = QStringLiteral(" DEFAULT NULL");
        return true;
    }
    // One literal, quotes inside it doubled or escaped.
    static const QRegularExpression literal(QStringLiteral("\\A'(?:[^'\\\\]|''|\\\\.)*'\\z"),
                                            QRegularExpression::DotMatchesEverythingOption);
    // For example, 'it''s' with its quotes is accepted and copied as it stands, while
    // current_timestamp() is refused.
    if (!literal.match(text).hasMatch()) {
        return false;
    }
    *clause = QStringLiteral(" DEFAULT ") + text;
    return true;
}

// The schema's text columns narrower than the program takes them, by table.
bool narrowColumns(QSqlDatabase& db, int kind, QMap<QString, QList<Narrow>>& byTable, QStringList& order)
{
    // For any other kind there is nothing to look up: needed() then gives false and widen() gives
    // true.
    if (kind != 1 && kind != 2) {
        return true;
    }
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME, CHARACTER_MAXIMUM_LENGTH, IS_NULLABLE, "
                                   "CHARACTER_SET_NAME, COLLATION_NAME, COLUMN_DEFAULT FROM information_schema.COLUMNS "
                                   "WHERE TABLE_SCHEMA = DATABASE() AND DATA_TYPE = 'varchar' "
                                   "ORDER BY TABLE_NAME, ORDINAL_POSITION"))) {
        DatabaseSupport::logSqlError(query.lastError());
        return false;
    }
    while (query.next()) {
        const QString table = query.value(0).toString();
        const QString column = query.value(1).toString();
        const int width = ColumnLengths::of(table.toLatin1().constData(), column.toLatin1().constData());
        // Columns for which ColumnLengths gives no positive width are skipped, and none is ever
        // shortened: with a wanted width of 100, a column of 50 is taken, but one of 100 or 255 is
        // left alone.
        if (width <= 0 || query.value(2).toLongLong() >= width) {
            continue;
        }
        Narrow narrow;
        narrow.column = column;
        narrow.width = width;
        narrow.nullable = query.value(3).toString() == QLatin1String("YES");
        narrow.charset = query.value(4).toString();
        narrow.collation = query.value(5).toString();
        if (!defaultClauseOf(query.value(6), &narrow.defaultClause)) {
            qCDebug(corvaloDatabase).noquote() << "column" << table + QLatin1Char('.') + column
                                               << "keeps its width: its default is not a plain value";
            continue;
        }
        // Has to be tested before byTable[table] below, which inserts the key. The table then
        // enters the order list once, however many narrow columns it has.
        if (!byTable.contains(table)) {
            order << table;
        }
        byTable[table] << narrow;
    }
    return true;
}

// Character set and collation names go into the statement unquoted, so only letters, digits and
// underscores are accepted. An empty name also fails, which leaves the clause out.
bool isPlainName(const QString& name)
{
    for (const QChar ch : name) {
        if (!ch.isLetterOrNumber() && ch != QLatin1Char('_')) {
            return false;
        }
    }
    return !name.isEmpty();
}

}

bool needed(QSqlDatabase& db, int kind)
{
    QMap<QString, QList<Narrow>> byTable;
    QStringList order;
    return narrowColumns(db, kind, byTable, order) && !order.isEmpty();
}

// A failed table does not stop the loop: the remaining tables are still tried, and the result is
// false if any of them failed.
bool widen(QSqlDatabase& db, int kind)
{
    QMap<QString, QList<Narrow>> byTable;
    QStringList order;
    if (!narrowColumns(db, kind, byTable, order)) {
        return false;
    }
    bool ok = true;
    // Declared outside the loop so that it stays alive for all the ALTER statements below.
    MysqlLockWait bounded(db);
    QSqlQuery query(db);
    for (const QString& table : order) {
        // The column keeps its character set, collation, null rule and default.
        QStringList changes;
        for (const Narrow& n : byTable.value(table)) {
            // A finished part reads, for example, MODIFY name VARCHAR(100) CHARACTER SET utf8
            // COLLATE utf8_general_ci NOT NULL DEFAULT 'x', with the column name in backquotes.
            QString change = QStringLiteral("MODIFY `%1` VARCHAR(%2)").arg(n.column).arg(n.width);
            if (isPlainName(n.charset) && isPlainName(n.collation)) {
                change += QStringLiteral(" CHARACTER SET %1 COLLATE %2").arg(n.charset, n.collation);
            }
            // Written out in both cases, because a MODIFY without it would turn a NOT NULL column
            // into a nullable one.
            change += n.nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
            change += n.defaultClause;
            changes << change;
        }
        const QString sql = QStringLiteral("ALTER TABLE `%1` ").arg(table) + changes.join(QStringLiteral(", "));
        if (!query.exec(sql)) {
            qCDebug(corvaloDatabase).noquote()
                << "column widths of" << table
                << (MysqlLockWait::timedOut(query.lastError()) ? "not changed: the table is in use;"
                                                               : "not changed;")
                << "tried again on the next open";
            DatabaseSupport::logSqlError(query.lastError());
            ok = false;
        }
    }
    return ok;
}

}
