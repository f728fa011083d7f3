#include "SalesModel.h"

#include "CAppContext.h"

#include <QLocale>
#include <QSettings>

namespace {

bool isMoneyColumn(int column)
{
    // SALE_PRICE, DISCOUNT, SUB_TOTAL, SUB_TAX
    return column == 6 || column == 8 || column == 9 || column == 11;
}

}

SalesModel::SalesModel(QObject* parent)
    : QSqlQueryModel(parent)
{
    CAppContext* context = CAppContext::instance();
    decimalPlaces = context->settings->value(QStringLiteral("decimal_places"), QStringLiteral("2")).toInt();
    locale = context->locale;
}

QVariant SalesModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::DisplayRole && isMoneyColumn(index.column())) {
        const QVariant value = QSqlQueryModel::data(index, role);
        return locale->toString(value.toDouble(), 'f', decimalPlaces);
    }
    return QSqlQueryModel::data(index, role);
}
