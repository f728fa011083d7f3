#pragma once

#include <QString>

// The statements of item entry and of the sale record, in one place so the
// sales screen and the tools that measure it run exactly the same SQL.
class ItemEntrySql
{
public:
    // Stock row with its product, category, attribute values and sub-category,
    // found by ":bar_code". Retail or wholesale price as column PRICE.
    static QString stockLookup(bool wholesale);

    // One sale line; every column of tbl_22 but ID.
    static QString lineInsert();
    static QString lineDelete();

    // Stock change relative to the row as it stands (SQLite): the new total
    // QUANTITY * ipu + SUB_ITEMS + change is split back into units, truncated
    // toward zero, and sub-units keeping the total's sign. With
    // requireAvailable the row only changes while it holds ":requested"
    // sub-units. Bind integers so the division truncates.
    static QString stockUpdate(bool requireAvailable);

    // The same change for servers that apply SET assignments left to right:
    // lock the row inside a transaction, then write the computed split.
    static QString stockLock();
    static QString stockWrite();
    static QString stockRead();

    // Lines of one sale in entry order.
    static QString cartSelect();

    static QString saleInsert();
    static QString saleUpdate();
    static QString saleExists();
};
