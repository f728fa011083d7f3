/*
 * Formats the entries by column as the view asks for them and leaves the query's own values
 * unchanged. Column 2 is a time and columns 4 to 6 are amounts; other columns pass through.
 */
#include "CLedgerDetailsModel.h"

#include "LedgerCells.h"

#include <QModelIndex>

CLedgerDetailsModel::CLedgerDetailsModel(QObject* parent)
    : CheckedQueryModel(parent)
    , decimalPlaces(LedgerCells::decimalPlaces())
{
}

QVariant CLedgerDetailsModel::data(const QModelIndex& index, int role) const
{
    const QVariant value = QSqlQueryModel::data(index, role == Qt::EditRole ? Qt::DisplayRole : role);
    if (role != Qt::DisplayRole && role != Qt::EditRole) {
        return value;
    }
    switch (index.column()) {
    case 2:
        return role == Qt::DisplayRole ? QVariant(LedgerCells::shownTime(value)) : QVariant(LedgerCells::storedTime(value));
    case 4:
    case 5:
    case 6:
        if (role == Qt::EditRole) {
            return value.isNull() ? value : QVariant(value.toDouble());
        }
        // A null in column 4 or 5 is shown as an amount of 0, while a null in column 6 stays
        // blank.
        return value.isNull() && index.column() == 6 ? value : QVariant(LedgerCells::money(value.toDouble(), decimalPlaces));
    default:
        return value;
    }
}
