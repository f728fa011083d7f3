/*
 * Formats order-line cells as they are read, with columns 4 and 5 as whole numbers and 6 to 8 as
 * amounts, in the application locale.
 */
#include "PurchaseItemsModel.h"

#include "CAppContext.h"

#include <QLocale>
#include <QSettings>
#include <QString>

PurchaseItemsModel::PurchaseItemsModel(QObject* parent)
    : CheckedQueryModel(parent), locale(*CAppContext::instance()->locale),
      decimals(appSettings()->value(QStringLiteral("decimal_places"), QStringLiteral("2")).toInt())
{
}

QVariant PurchaseItemsModel::data(const QModelIndex& item, int role) const
{
    const QVariant value = QSqlQueryModel::data(item, role);
    // Other roles keep the unformatted value, so calculations can read Qt::EditRole.
    if (role != Qt::DisplayRole) {
        return value;
    }
    switch (item.column()) {
    case 4:
    case 5:
        return locale.toString(value.toLongLong());
    case 6:
    case 7:
    case 8:
        return locale.toString(value.toDouble(), 'f', decimals);
    default:
        return value;
    }
}
