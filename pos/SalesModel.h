#pragma once

#include "CheckedQueryModel.h"

#include <QSqlQueryModel>
#include <QModelIndex>
#include <QObject>
#include <QString>
#include <QVariant>

class QLocale;
class QTableView;

// The cart: the lines of the open sale as stored in tbl_22. Money columns are
// shown in the application locale with "decimal_places" decimals; every other
// column and role passes through unchanged.
class SalesModel : public CheckedQueryModel
{
public:
    explicit SalesModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Shows the model in the cart view: read-only, one row selected at a
    // time, the columns a cashier reads with their captions, the rest hidden.
    void setUpView(QTableView* view, const QString& salesTaxName, bool taxEnabled, bool subItemsMode);

private:
    int decimalPlaces;
    QLocale* locale;
};
