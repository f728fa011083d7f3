#pragma once

#include "CheckedQueryModel.h"

#include <QObject>
#include <QSqlQueryModel>
#include <QVariant>

// The entries grid of a ledger dialog: times and amounts shown in the
// display formats; the edit role keeps the stored time text and the amounts
// as numbers, so the grid sorts by value.
class CLedgerDetailsModel : public CheckedQueryModel
{
    Q_OBJECT

public:
    explicit CLedgerDetailsModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    int decimalPlaces;
};
