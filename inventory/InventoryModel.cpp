/*
 * Turns raw query values into display text by fixed column number: whole numbers, decimals and one
 * date-time column get a format, and everything else passes through to QSqlQueryModel. The SELECT
 * behind the model must therefore keep its column order.
 */
#include "InventoryModel.h"

#include "CAppContext.h"

#include <QDateTime>
#include <QLocale>
#include <QSettings>
#include <QLatin1Char>
#include <QModelIndex>
#include <QObject>
#include <QString>
#include <QVariant>

InventoryModel::InventoryModel(QObject* parent)
    : CheckedQueryModel(parent), locale(CAppContext::instance()->locale),
      decimals(appSettings()->value(QStringLiteral("decimal_places"), QStringLiteral("2")).toInt())
{
}

QVariant InventoryModel::data(const QModelIndex& index, int role) const
{
    // Read under DisplayRole even when EditRole was asked for, so both roles start from the same
    // value.
    const QVariant value = QSqlQueryModel::data(index, Qt::DisplayRole);
    if (role != Qt::DisplayRole && role != Qt::EditRole) {
        return QSqlQueryModel::data(index, role);
    }
    const QLocale current = locale ? *locale : QLocale();
    switch (index.column()) {
    case 10:
    case 11:
    case 17:
    case 18:
        // Only the display role gets locale text; EditRole returns the bare number, for example
        // 1200 rather than "1,200".
        return role == Qt::DisplayRole ? QVariant(current.toString(value.toLongLong())) : QVariant(value.toLongLong());
    case 12:
    case 13:
    case 16:
    case 23:
        return role == Qt::DisplayRole ? QVariant(current.toString(value.toDouble(), 'f', decimals))
                                       : QVariant(value.toDouble());
    case 22: {
        // MariaDB hands a DATETIME over as a date-time, SQLite its stored text:
        // toDateTime() reads both.
        const QDateTime time = value.toDateTime();
        CAppContext* context = CAppContext::instance();
        // A null or unreadable time shows as an empty cell.
        return time.isValid() ? time.toString(context->dateFormat() + QLatin1Char(' ') + context->timeFormat())
                              : QString();
    }
    default:
        return QSqlQueryModel::data(index, role);
    }
}
