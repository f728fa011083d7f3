#pragma once

#include <QString>

// The statements of item entry and of the sale record, in one place so the
// sales screen and the tools that measure it run exactly the same SQL.
class ItemEntrySql
{
public:
    // Stock row with its product, category, attribute values and sub-category,
    // found by ":bar_code". Retail or wholesale price as column PRICE; the
    // product's PRODUCT_CODE last.
    static QString stockLookup(bool wholesale);
    // The same for a reversal: the stock row is found also when its product
    // lost its category, attribute or sub-category rows, or the product itself.
    static QString reversalStockLookup(bool wholesale);

    // One sale line; every column of tbl_22 but ID. `table` names tbl_22 as
    // the connection that runs it reaches it.
    static QString lineInsert(const QString& table = QStringLiteral("tbl_22"));
    static QString lineDelete();

    // The stock change itself is PendingStock's (database/).

    // Lines of one sale in entry order.
    static QString cartSelect();

    static QString saleInsert();
    static QString saleUpdate();
    static QString saleExists();
};
