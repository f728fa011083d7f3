#pragma once

#include <QDate>
#include <QList>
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
// Deletes each order's lines and row in a transaction of its own; returns
// the IDs of the orders that could not be deleted (or were gone already).
QList<qlonglong> remove(const QList<qlonglong>& orderIds);

}
