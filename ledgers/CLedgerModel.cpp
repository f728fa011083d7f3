/*
 * Turns the raw query values of the ledger list into shown text or, for the edit role, into
 * sortable values, choosing by column number; the query's column order must therefore stay in step
 * with the cases.
 */
#include "CLedgerModel.h"

#include "LedgerCells.h"

#include <QModelIndex>

CLedgerModel::CLedgerModel(QObject* parent)
    : CheckedQueryModel(parent)
    , decimalPlaces(LedgerCells::decimalPlaces())
{
}

QVariant CLedgerModel::data(const QModelIndex& index, int role) const
{
    const QVariant value = QSqlQueryModel::data(index, role == Qt::EditRole ? Qt::DisplayRole : role);
    if (role != Qt::DisplayRole && role != Qt::EditRole) {
        return value;
    }
    switch (index.column()) {
    case 3:
        // The dialog opened from the list reads the stored flag.
        if (role == Qt::EditRole) {
            return value;
        }
        // Only a stored 1 gives "YES"; null, 0 and other numbers give "NO".
        return value.toInt() == 1 && !value.isNull() ? tr("YES") : tr("NO");
    case 5:
        return role == Qt::DisplayRole ? QVariant(LedgerCells::shownTime(value)) : QVariant(LedgerCells::storedTime(value));
    case 6:
        if (role == Qt::EditRole) {
            // A null balance becomes 0 here, so it sorts among the numbers.
            return value.toDouble();
        }
        return LedgerCells::money(value.toDouble(), decimalPlaces);
    default:
        return value;
    }
}
