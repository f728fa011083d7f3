#pragma once

#include <QSqlQueryModel>

class QLocale;

// The cart: the lines of the open sale as stored in tbl_22. Money columns are
// shown in the application locale with "decimal_places" decimals; every other
// column and role passes through unchanged.
class SalesModel : public QSqlQueryModel
{
public:
    explicit SalesModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    int decimalPlaces;
    QLocale* locale;
};
