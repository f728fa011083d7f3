/*
 * Keeps prepared statements in two maps keyed by connection name and SQL text, so a repeated call
 * only has to bind and execute. statement() chooses the path: where MysqlStatement is usable it
 * keeps a native statement, elsewhere it wraps the query that get() keeps. Both compare the driver
 * and open count noted at preparation with the current ones before they reuse anything.
 */
#include "PreparedQueries.h"

#include "MysqlConnection.h"
#include "MysqlStatement.h"
#include "OpenStatements.h"
#include "SqlStatement.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QLatin1Char>
#include <QVariant>

PreparedQueries::PreparedQueries() = default;

PreparedQueries::~PreparedQueries()
{
    // get() hands these raw pointers to OpenStatements, so they are withdrawn while the queries
    // still exist; the maps are destroyed only after this body.
    for (const auto& entry : entries) {
        OpenStatements::forget(entry.second.query.get());
    }
}

QSqlQuery* PreparedQueries::get(QSqlDatabase* database, const QString& sql)
{
    const bool keep = database->isOpen();
    const QString key = database->connectionName() + QLatin1Char('\n') + sql;
    const int opened = MysqlConnection::openCount(database->driver());
    auto found = entries.find(key);
    // The stored driver is null after a failed prepare and once the driver object is deleted, so
    // neither case matches.
    if (keep && found != entries.end() && found->second.driver && found->second.driver == database->driver()
        && found->second.opened == opened) {
        OpenStatements::finishLater(found->second.query.get());
        return found->second.query.get();
    }
    if (found != entries.end()) {
        OpenStatements::forget(found->second.query.get());
    }
    Entry entry;
    entry.query = std::make_unique<QSqlQuery>(*database);
    // A statement that did not prepare is prepared again next time.
    if (entry.query->prepare(sql) && keep) {
        entry.driver = database->driver();
        entry.opened = opened;
    }
    QSqlQuery* query = entry.query.get();
    entries[key] = std::move(entry);
    OpenStatements::finishLater(query);
    return query;
}

SqlStatement* PreparedQueries::statement(QSqlDatabase* database, const QString& sql)
{
    const QString key = database->connectionName() + QLatin1Char('\n') + sql;
    Kept& entry = kept[key];
    if (!MysqlStatement::usable(*database)) {
        QSqlQuery* query = get(database, sql);
        // A wrapper left from the native path cannot be reused here. One that is reused gets its
        // query pointer set again, because get() may have replaced the query.
        if (!entry.statement || entry.statement->native) {
            entry = Kept();
            entry.statement = std::make_unique<SqlStatement>(query);
        }
        entry.statement->query = query;
        return entry.statement.get();
    }
    // Kept while its connection is the one it was prepared on: a reopened
    // connection has a new client handle and a new open count.
    const int opened = MysqlConnection::openCount(database->driver());
    const MysqlStatement* native = entry.statement ? entry.statement->native.get() : nullptr;
    if (native && native->isPrepared() && entry.driver == database->driver() && entry.opened == opened
        && native->handle() == MysqlConnection::clientHandle(*database)) {
        return entry.statement.get();
    }
    entry = Kept();
    entry.driver = database->driver();
    entry.opened = opened;
    entry.statement = std::make_unique<SqlStatement>(std::make_unique<MysqlStatement>(*database, sql));
    return entry.statement.get();
}
