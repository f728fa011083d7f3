#include "PreparedQueries.h"

#include "MysqlConnection.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QLatin1Char>
#include <QVariant>

PreparedQueries::PreparedQueries() = default;

PreparedQueries::~PreparedQueries() = default;

QSqlQuery* PreparedQueries::get(QSqlDatabase* database, const QString& sql)
{
    const bool keep = database->isOpen();
    const QString key = database->connectionName() + QLatin1Char('\n') + sql;
    const int opened = MysqlConnection::openCount(database->driver());
    auto found = entries.find(key);
    if (keep && found != entries.end() && found->second.driver && found->second.driver == database->driver()
        && found->second.opened == opened) {
        return found->second.query.get();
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
    return query;
}
