#pragma once

#include "PurchaseOrderClaim.h"

#include <QString>
#include <QVariant>

// One delivery of a purchase-order line into stock, written in one
// transaction on the inventory connection: the line's received quantity and
// stock details, and either the units added to an existing stock row or a new
// stock row of the order's vendor. Quantities change relatively, so receipts
// and sales on other terminals meanwhile are kept.
namespace PurchaseReceipt {

// The receiving columns of a line as stored.
struct LineState
{
    QString stockId = QStringLiteral("-1");
    QString stockCode;
    double discount = 0.0;
    qlonglong reorderLevel = 0;
    qlonglong reorderQuantity = 0;
    qlonglong received = 0;
};
bool readLine(qlonglong lineId, LineState* state);

struct Delivery
{
    // The order, claimed in the same transaction: as its state expects, not closed.
    qlonglong orderId = 0;
    PurchaseOrderState* order = nullptr;
    qlonglong lineId = 0;
    qlonglong received = 0;
    double discount = 0.0;
    qlonglong reorderLevel = 0;
    qlonglong reorderQuantity = 0;
    QString batch;
    QVariant expiryDate; // "yyyy-MM-dd", or null
    QString location;
    double salePrice = 0.0;
    double wholeSalePrice = 0.0;
    // Into an existing row: its code. Else a new row with the typed code, or
    // with a generated one when autoCode is set.
    bool toExisting = false;
    QString existingCode;
    QString newCode;
    bool autoCode = false;
    QString vendorId;
    double purchasePrice = 0.0;
};

enum class Outcome { Done, LineFailed, StockFailed, OrderChanged };
// Writes the delivery; on Done `code` holds the stock row's code and
// `totalReceived` the line's stored total. Anything else writes nothing;
// OrderChanged: the order was changed, closed or removed elsewhere.
Outcome receive(const Delivery& delivery, QString* code, qlonglong* totalReceived);

}
