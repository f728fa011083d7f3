#include "PreparedQueries.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QLatin1Char>
#include <QLatin1String>
#include <QVariant>

PreparedQueries::PreparedQueries() = default;

PreparedQueries::~PreparedQueries() = default;

QSqlQuery* PreparedQueries::get(QSqlDatabase* database, const QString& sql)
{
    const bool keep = database->driverName() == QLatin1String("QSQLITE") && database->isOpen();
    const QString key = database->connectionName() + QLatin1Char('\n') + sql;
    auto found = entries.find(key);
    if (keep && found != entries.end() && found->second.driver && found->second.driver == database->driver()) {
        return found->second.query.get();
    }
    Entry entry;
    entry.query = std::make_unique<QSqlQuery>(*database);
    // A statement that did not prepare, or one on a server connection, is prepared again next time.
    if (entry.query->prepare(sql) && keep) {
        entry.driver = database->driver();
    }
    QSqlQuery* query = entry.query.get();
    entries[key] = std::move(entry);
    return query;
}
