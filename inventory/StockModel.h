#pragma once

#include "WindowedTableModel.h"

#include <QLocale>
#include <QModelIndex>
#include <QObject>
#include <QSqlDatabase>
#include <QVariant>

// The stock rows of the product screen's second tab (`tbl_10`, vendor relation).
class StockModel : public WindowedTableModel
{
    Q_OBJECT

public:
    StockModel(QObject* parent, QSqlDatabase db);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QLocale locale;
    int decimalPlaces;
};
