#pragma once

#include "CheckedQueryModel.h"

#include <QModelIndex>
#include <QObject>
#include <QSqlQueryModel>
#include <QVariant>

class QLocale;
class QSqlRecord;

// The purchase-orders list: status words with coloured markers, the overdue
// marker on the delivery date, money and times formatted for display, raw
// values in the edit role for sorting.
class PurchaseModel : public CheckedQueryModel
{
    Q_OBJECT

public:
    explicit PurchaseModel(QObject* parent);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The row with its stored values (status and payment codes, the time
    // stamp as stored): record() reads the words of the edit role.
    QSqlRecord storedRecord(int row) const;

private:
    QString statusWord(int code) const;
    QString paymentWord(const QVariant& code) const;
    QString modifiedText(const QVariant& stored) const;

    const QLocale& locale;
    int decimals;
};
