/*
 * Formats the stock picker's cells by column position, giving locale text for display and plain
 * numbers for editing. It keeps the application's locale pointer rather than a copy, so that
 * object must outlive the model.
 */
#include "ProductSelectorModel.h"

#include "CAppContext.h"

#include <QLocale>
#include <QSettings>
#include <QModelIndex>
#include <QObject>
#include <QVariant>

ProductSelectorModel::ProductSelectorModel(QObject* parent)
    : CheckedQueryModel(parent), locale(CAppContext::instance()->locale),
      decimals(appSettings()->value(QStringLiteral("decimal_places"), QStringLiteral("2")).toInt())
{
}

QVariant ProductSelectorModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole) {
        return QSqlQueryModel::data(index, role);
    }
    const QVariant value = QSqlQueryModel::data(index, Qt::DisplayRole);
    const QLocale current = locale ? *locale : QLocale();
    switch (index.column()) {
    case 2:
    case 3:
    case 4:
        // With 2 decimals and a US English locale 1234.5 shows as 1,234.50 and edits as 1234.5; a
        // NULL price shows as 0.00.
        return role == Qt::DisplayRole ? QVariant(current.toString(value.toDouble(), 'f', decimals))
                                       : QVariant(value.toDouble());
    case 5:
    case 6:
        return role == Qt::DisplayRole ? QVariant(current.toString(value.toLongLong())) : QVariant(value.toLongLong());
    default:
        return QSqlQueryModel::data(index, role);
    }
}
