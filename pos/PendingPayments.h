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

    // The index proposed for the next held sale: one more than the largest.
    static int nextIndex(const QList<PendingPaymentEntry>& entries);

private:
    void setTitle(const QString& title);
    QString countTitle() const;
    QGridLayout* grid() const;

    CPOS& screen;
    Ui::CPOS& ui;
};
