#pragma once

#include <QLocale>
#include <QModelIndex>
#include <QObject>
#include <QSqlDatabase>
#include "CheckedRelationalModel.h"
#include <QVariant>

// The sale lines of tbl_22 as the sales list shows them: the quantity with
// digit grouping, money with the configured decimals, yes/no flags. Only the
// display role is formatted.
class SalesDetailsSqlTableModel : public CheckedRelationalModel
{
    Q_OBJECT

public:
    SalesDetailsSqlTableModel(QObject* parent, QSqlDatabase db);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    enum Column {
        QUANTITY = 4,
        PURCHASE_PRICE = 5,
        SALE_PRICE = 6,
        DISCOUNT = 8,
        SUB_TOTAL = 9,
        PURCHASE_SUB_TOTAL = 10,
        SUB_TAX = 11,
        PRINT_UNIT_NAME = 16,
        RETURNED = 19
    };

private:
    int decimalPlaces;
    QLocale locale;
};
