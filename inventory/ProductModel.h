#pragma once

#include "WindowedTableModel.h"

#include <QLocale>
#include <QModelIndex>
#include <QObject>
#include <QSqlDatabase>
#include <QVariant>

// The products of the product screen (`tbl_3` with its five relations).
class ProductModel : public WindowedTableModel
{
    Q_OBJECT

public:
    ProductModel(QObject* parent, QSqlDatabase db);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QLocale locale;
    int taxDecimalPlaces;
};
