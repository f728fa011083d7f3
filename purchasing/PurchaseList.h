#pragma once

#include "PurchaseOrderClaim.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class CheckedQueryModel;
class QSqlRecord;

// The statements of the purchase-orders page: the list with its bound
// filter, and the deletion of whole orders.
namespace PurchaseList {

struct Filter
{
    QString vendor;         // empty: any
    int status = -1;        // -1: any
    int paymentStatus = -1; // -1: any
    QDate delivery;         // invalid: any
    QDate sent;             // invalid: any
};

// Runs the list query (every order when the filter asks for nothing) into the model.
void load(CheckedQueryModel* model, const Filter& filter);
enum class Read { Found, Missing, Failed };
// One order as stored now, in the columns of the list.
Read readOrder(qlonglong orderId, QSqlRecord* record);
// Orders in the table; -1 when not counted.
qlonglong count();
struct Removal
{
    QList<qlonglong> changed; // no longer stored as listed: changed, closed or removed elsewhere
    QList<qlonglong> failed;
};
// Deletes each order's lines and row in a transaction of its own, when the
// order is still stored with the status and stamp the list showed; every
// other order is left whole.
Removal remove(const QList<QPair<qlonglong, PurchaseOrderState>>& listed);

}
