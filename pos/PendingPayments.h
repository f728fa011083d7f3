#pragma once

#include "PendingPaymentEntry.h"

#include <QList>
#include <QString>

class CPOS;
class QGridLayout;

namespace Ui {
class CPOS;
}

// Held sales: Pay Later puts the sale on screen aside under a name (a tbl_23
// row), the "Pending Payments" page shows one button per held sale of the
// current mode, and a button brings its sale back. In network mode the
// terminals share tbl_23; the list follows it on refresh.
class PendingPayments
{
public:
    PendingPayments(CPOS& screen, Ui::CPOS& form);

    // Pay Later: holds the sale and opens a new one. A failed check, a
    // cancelled prompt or a failed write keeps the sale on screen.
    void hold();
    // Opens the held sale `saleId` after saving a changed sale on screen.
    void open(const QString& saleId);
    // Reloads the list of the current mode; returns at once while an open
    // holds the list (network mode).
    void refresh();
    void clearButtons();
    void createButtons();

    // Sale `saleId` leaves the screen (a new sale, another sale, closing).
    // When it was opened from the pending page and is not stored as PAID,
    // it is held again under its name.
    void left(const QString& saleId);
    // The name a sale opened from the pending page was held under, while
    // it is on screen; empty for any other sale.
    QString heldName(const QString& saleId) const;

    // The index proposed for the next held sale: one more than the largest.
    static int nextIndex(const QList<PendingPaymentEntry>& entries);

private:
    void setTitle(const QString& title);
    QString countTitle() const;
    QGridLayout* grid() const;

    CPOS& screen;
    Ui::CPOS& ui;
    // The sale opened from the pending page that is on screen, and its name.
    QString openedSaleId;
    QString openedSaleName;
    bool heldAgain = false;
};
