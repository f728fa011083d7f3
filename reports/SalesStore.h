#pragma once

#include <QList>
#include <QString>

// Writes and counts on the sales connection for the sales list.
namespace SalesStore {

// Deletes the sales `ids` with their lines (tbl_22) and pending payments
// (tbl_23) in one transaction: all of them or none. The stock the lines of
// an OPEN sale took comes back, once; the stock of other sales and the
// ledgers stay as they are. False, with the driver's text in the debug
// output, when nothing was deleted.
bool deleteSales(const QList<qlonglong>& ids);

// Those of `ids` that are OPEN (STATUS -1: started and never saved). `ok`
// false, with the driver's text in the debug output, when they cannot be read.
QList<qlonglong> openSales(const QList<qlonglong>& ids, bool* ok);

// The number of sales; -1, with the driver's text in the debug output, when
// it cannot be read.
qlonglong countSales();

}
