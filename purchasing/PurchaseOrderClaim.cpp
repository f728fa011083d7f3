/*
 * Guards a purchase order in tbl_14 against writes based on outdated data. The status and stamp
 * last seen go into the WHERE clause of the next UPDATE, so a row another terminal has changed is
 * not found and nothing is written. claimed() ties this together: it opens a transaction, lets
 * claim() stamp the row, runs the caller's work and commits, or rolls back and restores the state.
 * PurchaseOrderStore::update() uses expected() and matched() for its own statement.
 */
#include "PurchaseOrderClaim.h"

#include "CDBManager.h"
#include "DatabaseSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QWidget>

namespace {

// Stamps are compared as the text they are stored as.
QVariant claimStampValue(const QVariant& stamp)
{
    // The column may arrive as a date-time or as text; both must come out alike, or a row nobody
    // touched would seem changed.
    if (stamp.type() == QVariant::DateTime) {
        return stamp.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    return stamp;
}

QString claimStampCondition(const QVariant& stamp, QVariantList* values)
{
    // In SQL "= NULL" matches no row, so an order without a stamp needs IS NULL. No value is
    // appended then, which keeps values and placeholders equal in number.
    if (stamp.isNull()) {
        return QStringLiteral("LAST_MODIFIED IS NULL");
    }
    *values << claimStampValue(stamp);
    return QStringLiteral("LAST_MODIFIED = ?");
}

QString claimText(const char* text)
{
    return QCoreApplication::translate("AddEditPurchaseOrder", text);
}

}

QString PurchaseOrderClaim::expected(qlonglong orderId, const PurchaseOrderState& state, QVariantList* values)
{
    return unchanged(orderId, state, values) + QStringLiteral(" AND STATUS <> 4");
}

QString PurchaseOrderClaim::unchanged(qlonglong orderId, const PurchaseOrderState& state, QVariantList* values)
{
    *values << orderId << state.status;
    // The values must follow the order of the question marks: ID, status, then the stamp if there
    // is one.
    return QStringLiteral("ID = ? AND STATUS = ? AND ") + claimStampCondition(state.stamp, values);
}

bool PurchaseOrderClaim::matched(const QSqlQuery& update, QSqlDatabase& db, qlonglong orderId,
                                 const PurchaseOrderState& state, int status, const QVariant& stamp)
{
    if (update.numRowsAffected() > 0) {
        return true;
    }
    // Only a write within the same second as the stamp expected may leave the
    // row as it was (and a server then counts no row).
    if (status != state.status || claimStampValue(stamp) != claimStampValue(state.stamp)) {
        return false;
    }
    // Status and stamp are the same before and after such a write, so the expected condition still
    // finds the row if it is there.
    QVariantList values;
    const QString condition = expected(orderId, state, &values);
    return DatabaseSupport::reachedRow(update, db, QStringLiteral("tbl_14"), condition, values);
}

PurchaseOrderClaim::Result PurchaseOrderClaim::claim(QSqlDatabase& db, qlonglong orderId, PurchaseOrderState* state,
                                                     const QString& stamp)
{
    // The new stamp comes first because its placeholder, in SET, precedes those of the WHERE
    // clause.
    QVariantList values{stamp};
    const QString condition = expected(orderId, *state, &values);
    QSqlQuery query(db);
    if (!DatabaseSupport::execBound(query, QStringLiteral("UPDATE tbl_14 SET LAST_MODIFIED = ? WHERE ") + condition,
                                    values)) {
        return Result::Failed;
    }
    if (!matched(query, db, orderId, *state, state->status, stamp)) {
        state->changedElsewhere = true;
        return Result::Changed;
    }
    state->stamp = stamp;
    return Result::Done;
}

PurchaseOrderClaim::Result PurchaseOrderClaim::claimed(qlonglong orderId, PurchaseOrderState* state,
                                                       const std::function<bool()>& work)
{
    QSqlDatabase db = *CDBManager::instance()->inventoryDatabase();
    if (!db.transaction()) {
        DatabaseSupport::logSqlError(db.lastError());
        return Result::Failed;
    }
    // Kept because claim() and the work may both move the state on to values that a rollback takes
    // back.
    const PurchaseOrderState before = *state;
    Result result = claim(db, orderId, state, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    if (result == Result::Done && (!work() || !db.commit())) {
        DatabaseSupport::logSqlError(db.lastError());
        result = Result::Failed;
    }
    if (result != Result::Done) {
        db.rollback();
        // The mark outlives the restore, so a caller can still tell a changed order from a
        // database error when the work found the change and the result is Failed.
        const bool changed = state->changedElsewhere;
        *state = before;
        state->changedElsewhere = changed;
    }
    return result;
}

bool PurchaseOrderClaim::read(qlonglong orderId, PurchaseOrderState* state)
{
    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    if (!DatabaseSupport::execBound(query, QStringLiteral("SELECT STATUS, LAST_MODIFIED FROM tbl_14 WHERE ID = ?"),
                                    {orderId})
        || !query.next()) {
        return false;
    }
    state->status = query.value(0).toInt();
    state->stamp = query.value(1);
    return true;
}

void PurchaseOrderClaim::showChanged(QWidget* parent, qlonglong orderId)
{
    PurchaseOrderState now;
    // A failed read counts as not closed and leads to the more general message.
    const bool closed = read(orderId, &now) && now.status == 4;
    QMessageBox::warning(parent, claimText("Purchase Order"),
                         closed ? claimText("This purchase order was closed on another terminal. Nothing was changed.")
                                : claimText("This purchase order was changed or removed on another terminal. Nothing "
                                            "was changed; please open it again."));
}
