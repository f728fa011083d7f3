#pragma once

#include "PurchaseOrderClaim.h"

#include <QList>
#include <QString>

class QSqlQuery;

// The seventeen written columns of a purchase order (`tbl_14`).
struct PurchaseOrderRow
{
    qlonglong vendorId = -1;
    int status = 0;
    QString sentDate;     // "yyyy-MM-dd"
    QString deliveryDate; // "yyyy-MM-dd"
    double subTotal = 0.0;
    double salesTax = 0.0;
    double total = 0.0;
    QString notes;
    int disableTax = 0; // 1: the lines carry tax
    int shipToCompanyAddress = 0;
    QString shippingName;
    QString shippingAddress;
    QString shippingContact;
    QString shipVia;
    QString lastModified; // "yyyy-MM-dd hh:mm:ss"
    int paymentStatus = 0;
    double paidAmount = 0.0;
};

// One stored line of an order with its product's tax rate.
struct PurchaseLinePrice
{
    qlonglong id = -1;
    double quantity = 0.0;
    double unitPrice = 0.0;
    double taxRate = 0.0;
};

// Reads and writes purchase orders and their lines on the inventory
// connection. Every value is bound; failures go to the debug output.
class PurchaseOrderStore
{
public:
    // A new order; its ID in `newId`.
    static bool insert(const PurchaseOrderRow& row, qlonglong* newId);
    // Rewrites an order stored as `state` expects; then `state` holds what
    // was written. The paid amount is left alone: only payments change it.
    static PurchaseOrderClaim::Result update(qlonglong id, const PurchaseOrderRow& row, PurchaseOrderState* state);
    // The stored vendor of an order; false when it cannot be read.
    static bool vendorOf(qlonglong id, qlonglong* vendorId);
    // Adds a payment to the stored amount (a missing amount counts as 0) and
    // reads the new amount back.
    static bool addPayment(qlonglong id, double payment, double* paidNow);
    static bool deleteLine(qlonglong lineId);

    // `TAX_RATE` of the product with this code; 0 when there is none.
    static double taxRateOfCode(const QString& productCode);
    // The same; false when no product has this code or it cannot be read.
    static bool findTaxRateOfCode(const QString& productCode, double* rate);
    // `IMAGE_FILE` of the product with this code; false when there is none.
    static bool imageFileOfCode(const QString& productCode, QString* imageFile);

    // The lines of an order with the tax rates of their products, in the
    // database's order.
    static bool linesOf(qlonglong orderId, QList<PurchaseLinePrice>* lines);
    static bool writeLinePrices(qlonglong lineId, double unitPrice, double lineTotal);

    // The item list of the order dialog; the order's ID is bound to its last "?".
    static QString itemQuery(int databaseType);
    // Stock rows below `limit` units with their product and vendor.
    static QString stockLevelQuery(qlonglong limit);

private:
    static bool run(QSqlQuery& query);
};
