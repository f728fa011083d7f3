/*
 * Gathers the SQL steps that differ between SQLite and a server, along with checks on typed names
 * and numbers. Statements go through execBound() or execNamed(), which prepare, bind, run and log
 * a failure; the caller gets only a bool and can read the error from its query. loadContaining()
 * builds on these to fill a model and then reads it whole.
 */
#include "DatabaseSupport.h"

#include "CDBManager.h"
#include "LogCategories.h"
#include "SqlLike.h"

#include <QDebug>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRelationalTableModel>
#include <QStringList>
#include <QVariant>
#include <QSqlDatabase>
#include <QSqlError>
#include <QChar>
#include <QLatin1Char>
#include <QLatin1String>

namespace DatabaseSupport {

void readWhole(QSqlQueryModel* model)
{
    while (model->canFetchMore()) {
        model->fetchMore();
    }
    // The name lists a relational model reads for its relation columns.
    if (auto* relational = qobject_cast<QSqlRelationalTableModel*>(model)) {
        for (int column = 0; column < relational->columnCount(); ++column) {
            // Columns without a relation give null. The name list is itself a query model, so the
            // same function reads it to its end.
            if (QSqlTableModel* names = relational->relationModel(column)) {
                readWhole(names);
            }
        }
    }
}

void loadContaining(QSqlQueryModel* model, QString select, const QStringList& columns, const QString& filter)
{
    QVariantList values;
    if (!filter.isEmpty()) {
        const QString like = QStringLiteral(" LIKE ?") + SqlLike::escapeClause();
        // For columns A and B this gives WHERE A LIKE ? OR B LIKE ?, with the escape clause after
        // each "?".
        select += QStringLiteral(" WHERE ") + columns.join(like + QStringLiteral(" OR ")) + like;
        const QString pattern = SqlLike::contains(filter);
        // One value for each placeholder, since positional binding cannot reuse the pattern.
        for (int i = 0; i < columns.size(); ++i) {
            values << pattern;
        }
    }
    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    execBound(query, select, values);
    model->setQuery(query);
    readWhole(model);
}

bool execBound(QSqlQuery& query, const QString& sql, const QVariantList& values)
{
    if (!query.prepare(sql)) {
        logSqlError(query.lastError());
        return false;
    }
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    if (!query.exec()) {
        logSqlError(query.lastError());
        return false;
    }
    return true;
}

bool reachedRow(const QSqlQuery& update, const QSqlDatabase& db, const QString& table, const QString& condition,
                const QVariantList& values)
{
    // A driver that cannot tell the count gives -1, which also goes on to the checks below.
    if (update.numRowsAffected() > 0) {
        return true;
    }
    // SQLite counts every row its WHERE matched.
    if (db.driverName() == QLatin1String("QSQLITE")) {
        return false;
    }
    QSqlQuery check(db);
    return execBound(check, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, condition), values)
        && check.next() && check.value(0).toLongLong() > 0;
}

bool execNamed(QSqlQuery& query, const QString& sql, const QVariantMap& values)
{
    if (!query.prepare(sql)) {
        logSqlError(query.lastError());
        return false;
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        query.bindValue(it.key(), it.value());
    }
    if (!query.exec()) {
        logSqlError(query.lastError());
        return false;
    }
    return true;
}

void logSqlError(const QSqlError& error)
{
    qCDebug(corvaloDatabase).noquote() << error.databaseText() + QStringLiteral("    ") + error.driverText();
}

bool beginWrite(QSqlDatabase& database)
{
    if (database.driverName() != QLatin1String("QSQLITE")) {
        // Qt's transaction() on SQLite sends a plain BEGIN, which takes the write lock only at the
        // first write; hence the explicit statement below.
        return database.transaction();
    }
    QSqlQuery begin(database);
    if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        logSqlError(begin.lastError());
        return false;
    }
    return true;
}

bool isLockConflict(const QSqlError& error)
{
    // MySQL and MariaDB: 1213 deadlock, 1205 lock wait timeout.
    const QString code = error.nativeErrorCode();
    // Only these server codes match, so a busy SQLite database is not reported as a conflict.
    return code == QLatin1String("1213") || code == QLatin1String("1205");
}

void dropRegistration(const QString& connection)
{
    // Queries and handles still using the connection should be gone by now, as removing it leaves
    // them unusable.
    if (QSqlDatabase::contains(connection)) {
        QSqlDatabase::removeDatabase(connection);
    }
}

QString safeFileName(const QString& name)
{
    static const QString unsafe = QStringLiteral("/\\:*?\"<>|");
    QString result = name;
    for (QChar& c : result) {
        if (unsafe.contains(c) || c.category() == QChar::Other_Control) {
            c = QLatin1Char('_');
        }
    }
    return result;
}

qint64 parseFirstNumber(const QString& text)
{
    // The length limit also keeps the conversion below from overflowing.
    if (text.isEmpty() || text.size() > 10) {
        return 0;
    }
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return 0;
        }
    }
    const qint64 number = text.toLongLong();
    // "0000000012" gives 12, while "0" and "2147483648" both give 0.
    return number >= 1 && number <= 2147483647 ? number : 0;
}

bool isValidSchemaName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('-'))) {
        return false;
    }
    for (const QChar c : name) {
        // The two Unicode separators are not in the control category, so they are tested by
        // themselves.
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            return false;
        }
    }
    return true;
}

QString identifierBody(const QString& name)
{
    QString body = name;
    // a`b becomes a``b; the enclosing backquotes are left to the caller.
    body.replace(QLatin1Char('`'), QStringLiteral("``"));
    return body;
}

}
