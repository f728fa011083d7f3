/*
 * Turns the raw value of a sale line cell into display text by its column: grouped digits,
 * fixed-place money or YES/NO, while other roles stay raw. Decimals and locale are read once, at
 * construction.
 */
#include "SalesDetailsSqlTableModel.h"

#include "CAppContext.h"
#include "SalesCellText.h"

#include <QSettings>
#include <QSqlQueryModel>
#include <QString>

SalesDetailsSqlTableModel::SalesDetailsSqlTableModel(QObject* parent, QSqlDatabase db)
    : CheckedRelationalModel(parent, db)
    , decimalPlaces(appSettings()->value(QStringLiteral("decimal_places"), QStringLiteral("2")).toInt())
    , locale(CAppContext::instance()->locale ? *CAppContext::instance()->locale : QLocale())
{
}

QVariant SalesDetailsSqlTableModel::data(const QModelIndex& index, int role) const
{
    // Goes straight to QSqlQueryModel, past any data() of the classes between.
    const QVariant value = QSqlQueryModel::data(index, role);
    if (role != Qt::DisplayRole || !index.isValid()) {
        return value;
    }
    switch (index.column()) {
    case QUANTITY:
        return locale.toString(value.toLongLong());
    case PURCHASE_PRICE:
    case SALE_PRICE:
    case DISCOUNT:
    case SUB_TOTAL:
    case PURCHASE_SUB_TOTAL:
    case SUB_TAX:
        return SalesCellText::money(locale, value, decimalPlaces);
    case PRINT_UNIT_NAME:
    case RETURNED:
        // Only 1 reads YES; null converts to 0 and reads NO.
        return value.toInt() == 1 ? tr("YES") : tr("NO");
    default:
        return value;
    }
}
