#pragma once

#include "PendingPaymentEntry.h"

#include <QList>
#include <QString>

#include <functional>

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
    // Every other road that opens sale `saleId` (the searches, the sales
    // list, a restart): `load` opens it, and when it is held it is claimed
    // first as the pending buttons claim it. A sale another terminal claimed
    // opens only when taken over from it (a question). False, with a status
    // message, when another terminal has it or the claim failed; a held sale
    // that `load` does not open is held again.
    bool openClaimed(const QString& saleId, const std::function<bool()>& load);
    // Reloads the list of the current mode; returns at once while an open
    // holds the list (network mode).
    void refresh();
    void clearButtons();
    void createButtons();

    // Sale `saleId` leaves the screen (a new sale, another sale, closing,
    // the screen destroyed). When it was claimed and is not stored as PAID,
    // it is held again under its name; when that cannot be done now (no
    // server), the next refresh on this terminal does it, in this run or
    // after a restart.
    void left(const QString& saleId);
    // The name a sale opened from the pending page was held under, while
    // it is on screen; empty for any other sale.
    QString heldName(const QString& saleId) const;
    // Sale `saleId` was opened here under a claim that another terminal has
    // taken over since: it may no longer be changed here.
    bool claimLost(const QString& saleId);

    // The index proposed for the next held sale: one more than the largest.
    static int nextIndex(const QList<PendingPaymentEntry>& entries);

private:
    enum class Claim { Claimed, Taken, Failed };
    // Notes the claim for this terminal, then deletes the sale's tbl_23 rows;
    // a `held` sale is claimed only when that delete removed a row.
    Claim claim(const QString& saleId, const QString& name, bool held = true);
    // A sale that is not held but claimed by another terminal: refused, or
    // taken over from it after a question that names it (`name` its held
    // name, empty when that terminal had not held it). Claimed with an empty
    // name when no other terminal claims it.
    Claim takeOver(const QString& saleId, QString* name);
    // Holds a claimed sale again unless it is PAID or gone, or was opened
    // without being held (empty `name`), and drops the note; false when the database could not be reached (the note stays).
    bool holdAgain(const QString& saleId, const QString& name);
    // Claims of this terminal whose sale no screen of this process shows.
    void holdLeftClaims();
    // Opens claimed sale `saleId` through `load`; when it does not open it is
    // held again if it was `held` (in Pending) before, else its claim ends.
    bool loadClaimed(const QString& saleId, const QString& name, const std::function<bool()>& load, bool held = true);
    // Reloads the list and says why the claim failed.
    void refuseClaim(Claim claimed);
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
