#pragma once

#include <QString>
#include <QVariant>

class CheckedQueryModel;

// The written columns of an order line (`tbl_15`) that the item dialog sets.
struct PurchaseLineValues
{
    qlonglong orderId = -1;
    qlonglong productId = -1;
    qlonglong quantity = 0;
    double unitPrice = 0.0;
    double lineTotal = 0.0;
    double salePrice = 0.0;
    QString batch;
    QVariant expiryDate; // "yyyy-MM-dd", or null
    QString storageLocation;
    double wholesalePrice = 0.0;
};

// The item dialog's statements on the inventory connection, values bound.
class PurchaseLineStore
{
public:
    // A new line whose stock link is "-1".
    static bool insert(const PurchaseLineValues& values);
    // Rewrites line `itemId`; its order, stock link and receiving columns stay.
    static bool update(qlonglong itemId, const PurchaseLineValues& values);
    // Whole units in stock over the product's stock rows; false when unread.
    static bool stockTotal(const QString& productCode, qlonglong* total);
    // Fills `model` with the product's stock rows: `BAR_CODE`, `PURCHASE_PRICE`.
    static void loadStockRows(CheckedQueryModel* model, const QString& productCode);
    // Product codes with their search texts "<name> <attributes> [CODE:<code>]".
    static QString productSearchQuery(int databaseType);
};
