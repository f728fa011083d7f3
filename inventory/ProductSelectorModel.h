#pragma once

#include "CheckedQueryModel.h"

#include <QSqlQueryModel>
#include <QModelIndex>
#include <QObject>
#include <QVariant>

class QLocale;

// The stock picker's rows: prices and quantities in the application locale.
class ProductSelectorModel : public CheckedQueryModel
{
    Q_OBJECT

public:
    explicit ProductSelectorModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QLocale* locale;
    int decimals;
};
