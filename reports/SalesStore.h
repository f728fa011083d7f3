#pragma once

#include <QList>
#include <QString>

// Writes and counts on the sales connection for the sales list.
namespace SalesStore {

// Deletes the sales `ids` with their lines (tbl_22) and pending payments
// (tbl_23) in one transaction: all of them or none. Their rows are locked
// and their status read again first; the stock the lines of a sale still
// OPEN took comes back, once; the stock of other sales and the ledgers stay
// as they are. A sale of `confirmedOpen` (the user agreed to delete it as
// OPEN) that is no longer OPEN stops the whole delete, with `openChanged`
// set; so does a sale holding an approved card charge, with `charged` set.
// False, with the driver's text in the debug output, when nothing was
// deleted.
bool deleteSales(const QList<qlonglong>& ids, const QList<qlonglong>& confirmedOpen = {},
                 bool* openChanged = nullptr, bool* charged = nullptr);

// An approved card charge of a sale: its amount and the card service's
// transaction.
struct ChargedSale
{
    qlonglong saleId = 0;
    double amount = 0.0;
    QString transaction;
};
// The approved card charges of `ids`. `ok` false, with the driver's text in
// the debug output, when they cannot be read.
QList<ChargedSale> chargedSales(const QList<qlonglong>& ids, bool* ok);

// Those of `ids` that are OPEN (STATUS -1: started and never saved). `ok`
// false, with the driver's text in the debug output, when they cannot be read.
QList<qlonglong> openSales(const QList<qlonglong>& ids, bool* ok);

// The number of sales; -1, with the driver's text in the debug output, when
// it cannot be read.
qlonglong countSales();

}
