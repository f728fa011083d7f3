/*
 * Runs the SELECT that the relational model builds for itself as a prepared query, so that the
 * values kept with the filter fill its placeholders.
 */
#include "BoundRelationalModel.h"

#include "CDBManager.h"
#include "DatabaseSupport.h"
#include "LogCategories.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

BoundRelationalModel::BoundRelationalModel(QObject* parent, QSqlDatabase db) : QSqlRelationalTableModel(parent, db) {}

void BoundRelationalModel::setBoundFilter(const QString& filter, const QVariantList& values)
{
    // Stored before setFilter(), which selects again at once when the model already holds a
    // result; the other way round, that select would bind the previous filter's values.
    filterValues = values;
    setFilter(filter);
}

bool BoundRelationalModel::select()
{
    const QString statement = selectStatement();
    if (statement.isEmpty()) {
        return false;
    }
    QSqlQuery query(CDBManager::instance()->checked(database()));
    query.prepare(statement);
    for (const QVariant& value : filterValues) {
        query.addBindValue(value);
    }
    const bool ok = query.exec();
    if (!ok) {
        qCDebug(corvaloInventory) << "table read:" << query.lastError().text();
    }
    beginResetModel();
    setQuery(query);
    endResetModel();
    DatabaseSupport::readWhole(this);
    return ok && !lastError().isValid();
}
