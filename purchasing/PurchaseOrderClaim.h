#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

class QSqlDatabase;
class QSqlQuery;
class QWidget;

// What the next write of a purchase order expects to find stored: the status
// and time stamp read when its dialog opened, then those its own last write
// left.
struct PurchaseOrderState
{
    int status = -1;
    QVariant stamp; // LAST_MODIFIED as read or written; null when none
    // Set once a write found the order changed, closed or removed elsewhere.
    bool changedElsewhere = false;
};

// Writes of an order check the stored row against its state: a closed order,
// or one changed or removed on another terminal, takes no write.
namespace PurchaseOrderClaim {

enum class Result { Done, Changed, Failed };

// "ID = ? AND STATUS = ? AND STATUS <> 4 AND LAST_MODIFIED = ?" for the
// state, its values appended to `values`.
QString expected(qlonglong orderId, const PurchaseOrderState& state, QVariantList* values);
// The same without the rule that a closed order takes no write: the order
// is stored with the state's status and stamp.
QString unchanged(qlonglong orderId, const PurchaseOrderState& state, QVariantList* values);
// Whether an executed UPDATE of the order, which expected `state` and wrote
// `status` and `stamp`, found its row.
bool matched(const QSqlQuery& update, QSqlDatabase& db, qlonglong orderId, const PurchaseOrderState& state, int status,
             const QVariant& stamp);

// In the caller's transaction on `db`: stamps the order `stamp` when it is
// stored as `state` expects, and then `state` holds that stamp. Changed also
// marks the state.
Result claim(QSqlDatabase& db, qlonglong orderId, PurchaseOrderState* state, const QString& stamp);

// Claims the order (stamped now) and runs `work`, in one transaction on the
// inventory connection. Anything but Done leaves nothing written and `state`
// as it was, marked when the order changed elsewhere.
Result claimed(qlonglong orderId, PurchaseOrderState* state, const std::function<bool()>& work);

// The stored status and stamp; false when the order is not there or unread.
bool read(qlonglong orderId, PurchaseOrderState* state);

// The message of a write refused because the order was closed, changed or
// removed elsewhere: closed when it reads so now.
void showChanged(QWidget* parent, qlonglong orderId);

}
