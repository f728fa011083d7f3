#pragma once

#include "CheckedQueryModel.h"

#include <QObject>
#include <QSqlQueryModel>
#include <QVariant>

// The list of the ledger pages: Active as "YES"/"NO", the last change in the
// display formats, the balance in the locale. The edit role answers the
// stored time text and the balance as a number, so the pages sort by value.
class CLedgerModel : public CheckedQueryModel
{
    Q_OBJECT

public:
    explicit CLedgerModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    int decimalPlaces;
};
