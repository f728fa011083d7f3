/*
 * Turns raw stock cells into display text on top of WindowedTableModel. The switch picks the
 * format by column position, so a change in the order of the columns needs the same change there.
 */
#include "StockModel.h"

#include "CAppContext.h"

#include <QDate>
#include <QDateTime>
#include <QSettings>
#include <QLatin1Char>
#include <QModelIndex>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// Locale and decimal places are copied once here, so a later change of either shows only in a
// model built after it.
StockModel::StockModel(QObject* parent, QSqlDatabase db)
    : WindowedTableModel(parent, db),
      locale(CAppContext::instance()->locale ? *CAppContext::instance()->locale : QLocale()),
      decimalPlaces(appSettings()->value(QStringLiteral("decimal_places"), QStringLiteral("2")).toInt())
{
}

QVariant StockModel::data(const QModelIndex& index, int role) const
{
    // Roles other than display pass through, so a caller asking for the edit role still gets the
    // base model's value.
    const QVariant value = WindowedTableModel::data(index, role);
    if (role != Qt::DisplayRole) {
        return value;
    }
    CAppContext* context = CAppContext::instance();
    switch (index.column()) {
    case 7:
    case 8:
        // QString::number ignores the locale: with two places 1234.5 shows as 1234.50, without
        // digit grouping.
        return QString::number(value.toDouble(), 'f', decimalPlaces);
    case 9:
    case 10:
    case 14:
        return locale.toString(value.toLongLong());
    case 11:
        return value.toLongLong() == 1 ? tr("YES") : tr("NO");
    case 15: {
        // Only the first ten characters are parsed, so a time behind the date does not make it
        // invalid.
        const QDate date = QDate::fromString(value.toString().left(10), QStringLiteral("yyyy-MM-dd"));
        return date.isValid() ? date.toString(context->dateFormat()) : QString();
    }
    case 16: {
        // MariaDB hands a DATETIME over as a date-time, SQLite its stored text.
        const QDateTime time = value.toDateTime();
        return time.isValid() ? time.toString(context->dateFormat() + QLatin1Char(' ') + context->timeFormat())
                              : QString();
    }
    default:
        return value;
    }
}
