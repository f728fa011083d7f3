#pragma once

#include "WindowedTableModel.h"

#include <QLocale>
#include <QModelIndex>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlRelationalTableModel>
#include <QVariant>

// The sales of tbl_21 as the sales list shows them: money with the
// configured decimals, sale type and payment status words, times and dates
// in the display formats. The edit role is the sort key: the ID and money as
// numbers, everything formatted as its displayed text.
class SalesSqlTableModel : public WindowedTableModel
{
    Q_OBJECT

public:
    SalesSqlTableModel(QObject* parent, QSqlDatabase db);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Columns of tbl_21 the model formats.
    enum Column {
        ID = 0,
        TIME_STAMP = 3,
        GRAND_TOTAL = 4,
        PAID = 5,
        AMOUNT_DUE = 6,
        TOTAL_TAX = 7,
        INVOICE_MODE = 8,
        STATUS = 9,
        SENT_DATE = 10,
        DUE_DATE = 11,
        SHIP_TO_CUSTOMER_ADDR = 13,
        TOTAL_DISCOUNT = 19,
        TOTAL_ADJUSTMENT = 24,
        LAST_MODIFIED = 25
    };

private:
    // The displayed text of a formatted column; an invalid value for the others.
    QVariant text(int column, const QVariant& stored) const;
    QVariant decoration(const QModelIndex& index, const QVariant& stored) const;

    int decimalPlaces;
    QLocale locale;
};
