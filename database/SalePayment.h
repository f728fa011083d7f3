#pragma once

#include "CardCharges.h"

#include <QList>
#include <QString>

// The payment bookkeeping of one sale, the one road every stored payment
// takes: what is stored as paid, what approved card charges cover, what
// other tenders paid (kept in tbl_card_charge, so it is known when the sale
// opens again), what may be stored under a type, and the sale's share of
// the shift's cash.
class SalePayment
{
public:
    // Who stores: the payment dialog, the screen's own payment keys, any
    // other save of the screen, and the saves on the way out.
    enum class Road { Dialog, Screen, Other, Leaving };

    // Marks the saves made while it lives as made for a road.
    class RoadScope
    {
    public:
        RoadScope(Road* road, Road value) : road(road), previous(*road) { *road = value; }
        ~RoadScope() { *road = previous; }
        RoadScope(const RoadScope&) = delete;
        RoadScope& operator=(const RoadScope&) = delete;

    private:
        Road* road;
        Road previous;
    };

    // The sale as stored.
    struct State
    {
        bool ok = true;
        qlonglong saleId = 0;
        double storedPaid = 0.0;
        QString storedType;
        // Approved card charges, and whether any charge was ever recorded.
        double approved = 0.0;
        bool cardRows = false;
        // What other tenders paid, and their type.
        double otherPaid = 0.0;
        QString otherType;
        bool otherRow = false;
        // The sale's cash counted in the shift's balance.
        double shiftCash = 0.0;
        bool shiftRow = false;

        // What a card payment need not charge again.
        double covered() const { return approved + otherPaid; }
        // The part of the stored paid amount that stands for card charges.
        double cardStored() const;
    };

    // What a save may store.
    struct Store
    {
        bool allowed = true;
        double paid = 0.0;
        QString type;
        double otherPaid = 0.0;
        QString otherType;
        // Net cash the sale brings into the drawer, and what was counted
        // for it before this store.
        double cash = 0.0;
        double cashBefore = 0.0;
        // The refusal, or what the cashier is told after the save.
        QString message;
    };

    static State read(qlonglong saleId, int decimals);

    // `paid` under `type` on a sale of `payable` (grand total less the
    // adjustment). On the dialog's road a card payment stores `dialogOther`
    // as what other tenders paid (of `dialogOtherType`), as the dialog
    // counted it; elsewhere they keep what is stored.
    static Store plan(const State& state, const QString& type, double paid, double payable, Road road,
                      int decimals, double dialogOther = 0.0, const QString& dialogOtherType = QString());

    // The rows of the store, written inside the save's transaction.
    static bool record(const State& before, const Store& store, int decimals);
    // After the save committed: the shift's balance moves by the change of
    // the sale's cash.
    static void countShift(const State& before, const Store& store, int decimals);
    // An approval the card service gave for a sale paid elsewhere: the
    // charge is recorded as to refund and `note` added to the sale's NOTES
    // (shortened to what the column leaves), in one transaction.
    static bool recordRefund(qlonglong saleId, qlonglong chargeId, const QString& note);

    // Card types go through the card service.
    static bool cardServiceOn();
    // Length of tbl_21.NOTES.
    static int notesLength();
    // The notes for the sale's approvals, within notesLength().
    static QString approvalNotes(const QList<CardCharges::Charge>& charges);
    // `text` cut to the notes column, its end kept.
    static QString fitNotes(const QString& text);
};
