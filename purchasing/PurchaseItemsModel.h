#pragma once

#include "CheckedQueryModel.h"

#include <QModelIndex>
#include <QObject>
#include <QSqlQueryModel>
#include <QVariant>

class QLocale;

// The lines of one purchase order as the order dialog lists them: quantities
// as whole numbers, prices and totals with the configured decimals.
class PurchaseItemsModel : public CheckedQueryModel
{
    Q_OBJECT

public:
    explicit PurchaseItemsModel(QObject* parent);

    QVariant data(const QModelIndex& item, int role = Qt::DisplayRole) const override;

private:
    const QLocale& locale;
    int decimals;
};
