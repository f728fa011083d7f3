/*
 * Formats product rows by column position: data() takes the raw value from the base class and
 * returns formatted text for display but the plain value for editing. The locale copy and the tax
 * digits are fixed at construction, so later changes of either reach only models built afterwards.
 */
#include "ProductModel.h"

#include "CAppContext.h"

#include <QSettings>
#include <QString>
#include <QVariant>

ProductModel::ProductModel(QObject* parent, QSqlDatabase db)
    : WindowedTableModel(parent, db),
      locale(CAppContext::instance()->locale ? *CAppContext::instance()->locale : QLocale()),
      taxDecimalPlaces(appSettings()->value(QStringLiteral("tax_decimal_places"), 3).toInt())
{
}

QVariant ProductModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole) {
        return WindowedTableModel::data(index, role);
    }
    const QVariant value = WindowedTableModel::data(index, Qt::DisplayRole);
    switch (index.column()) {
    case 4:
        return role == Qt::DisplayRole ? QVariant(locale.toString(value.toLongLong())) : QVariant(value.toLongLong());
    case 7:
        // The stored double: a single-precision copy would show 7.3 as 7.30000019073486.
        return role == Qt::DisplayRole ? QVariant(QString::number(value.toDouble(), 'f', taxDecimalPlaces))
                                       : QVariant(value.toDouble());
    case 10:
    case 11:
        // A NULL or 0 flag reads NO and other numbers read YES; editing still gets the stored
        // value.
        if (role == Qt::DisplayRole) {
            return value.toLongLong() != 0 ? tr("YES") : tr("NO");
        }
        return value;
    default:
        return value;
    }
}
