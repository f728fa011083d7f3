/*
 * Passes each call on to the one back end chosen by the constructor: the native statement when
 * there is one, otherwise Qt's query. Callers bind, execute and read rows the same way in both
 * cases. The Qt query is only pointed to, so it must outlive this object, while the native
 * statement is owned.
 */
#include "SqlStatement.h"

#include "MysqlStatement.h"
#include "OpenStatements.h"

#include <QSqlQuery>

SqlStatement::SqlStatement(QSqlQuery* query) : query(query) {}

// The inner name is the parameter, which hides the member of the same name.
SqlStatement::SqlStatement(std::unique_ptr<MysqlStatement> native) : native(std::move(native)) {}

// Defined here, where MysqlStatement is a complete type, as unique_ptr needs to delete it.
SqlStatement::~SqlStatement() = default;

void SqlStatement::bindValue(const QString& name, const QVariant& value)
{
    if (native) {
        native->bindValue(name, value);
    } else {
        query->bindValue(name, value);
    }
}

bool SqlStatement::exec()
{
    return native ? native->exec() : query->exec();
}

bool SqlStatement::next()
{
    return native ? native->next() : query->next();
}

QVariant SqlStatement::value(int column) const
{
    return native ? native->value(column) : query->value(column);
}

QSqlRecord SqlStatement::record() const
{
    return native ? native->record() : query->record();
}

void SqlStatement::finish()
{
    if (native) {
        native->finish();
    } else {
        query->finish();
    }
}

int SqlStatement::numRowsAffected() const
{
    return native ? native->numRowsAffected() : query->numRowsAffected();
}

QVariant SqlStatement::lastInsertId() const
{
    return native ? native->lastInsertId() : query->lastInsertId();
}

QSqlError SqlStatement::lastError() const
{
    return native ? native->lastError() : query->lastError();
}

QString SqlStatement::lastQuery() const
{
    return native ? native->lastQuery() : query->lastQuery();
}

QSqlQuery SqlStatement::resultQuery()
{
    if (native) {
        return native->takeResult();
    }
    // A model takes the rows over and reads them whole: finishing the kept
    // query later would empty the model, which shares its result.
    OpenStatements::forget(query);
    return *query;
}
