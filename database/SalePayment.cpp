/*
 * Works out how a sale's payment divides into card charges, other tenders and drawer cash, and
 * keeps that division in tbl_card_charge. read() loads the stored state, plan() derives from it
 * what may be saved, record() writes the rows within the save, and countShift() moves the shift's
 * balance after the commit. State and Store carry the figures between these steps, so the pair
 * that went to record() belongs in countShift() too. Real charges and bookkeeping rows share one
 * table and are told apart by STATUS. recordRefund() is separate and runs its own transaction.
 */
#include "SalePayment.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "ColumnLengths.h"
#include "LogCategories.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLatin1String>
#include <QLocale>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <algorithm>

namespace {

QSqlDatabase* salesDatabase()
{
    // A missing manager and a closed database both come back as null, so callers test a single
    // pointer.
    CDBManager* manager = CDBManager::instance();
    QSqlDatabase* database = manager ? manager->salesDatabase() : nullptr;
    return database && database->isOpen() ? database : nullptr;
}

void logError(const QString& what, const QSqlQuery& query)
{
    qCDebug(corvaloDatabase).noquote() << what << query.lastError().databaseText() + QStringLiteral("    ")
                                                      + query.lastError().driverText();
}

// `value` when it goes the way of `direction` (or is 0), else 0.
double towards(double value, double direction)
{
    // towards(5, 20) is 5, towards(-5, 20) is 0 and towards(-5, -20) is -5. This lets sales and
    // refunds, whose amounts are negative, share the same arithmetic.
    return (direction >= 0 && value > 0) || (direction < 0 && value < 0) ? value : 0.0;
}

bool isCash(const QString& type)
{
    return type.trimmed().compare(QLatin1String("CASH"), Qt::CaseInsensitive) == 0;
}

QString money(double value, int decimals)
{
    return CAppContext::instance()->locale->toString(value, 'f', decimals);
}

// The cash a payment of `paid` under `type` brings into the drawer: what
// the sale costs (the rest went back as change) less what approved charges
// cover; under a card type, what other tenders paid in cash.
double cashShare(double paid, const QString& type, double otherPaid, const QString& otherType, double approved,
                 double payable, int decimals)
{
    // A sale with nothing payable has no sign of its own, so the paid amount gives the direction.
    const double direction = payable != 0.0 ? payable : paid;
    // Takes the change off: 50 paid on a payable of 42 counts as 42, and -50 on a refund of -42
    // counts as -42.
    auto net = [&](double amount) {
        if (payable == 0.0) {
            return amount;
        }
        return payable > 0 ? std::min(amount, payable) : std::max(amount, payable);
    };
    double cash = 0.0;
    if (isCash(type)) {
        // With 42 payable, 50 paid in cash and 10 approved on a card, the drawer gains 42 - 10 =
        // 32. If the charges exceed the net amount, the difference has the wrong sign and becomes
        // 0.
        cash = towards(net(paid) - approved, direction);
    } else if (CardCharges::isCardType(type) && isCash(otherType)) {
        cash = net(otherPaid);
    }
    return CAppContext::roundNearest(cash, decimals);
}

// The sale's row of that kind replaced by one of `amount` (none for 0).
bool replaceRow(qlonglong saleId, CardCharges::Kind kind, const QString& type, double amount)
{
    QSqlDatabase* database = salesDatabase();
    if (!database) {
        return false;
    }
    QSqlQuery query(*database);
    // Deleting first keeps one row per kind however often the sale is saved. No transaction is
    // opened here: if the insert fails the old row is already gone, so the caller has to roll
    // back.
    query.prepare(QStringLiteral("DELETE FROM tbl_card_charge WHERE TRANSACTION_ID = :sale AND STATUS = :status"));
    query.bindValue(QStringLiteral(":sale"), saleId);
    query.bindValue(QStringLiteral(":status"), int(kind));
    if (!query.exec()) {
        logError(QStringLiteral("Recording the tenders of a sale:"), query);
        return false;
    }
    // For an amount of 0 the delete alone is the whole result.
    return amount == 0.0 || CardCharges::addRow(saleId, type, amount, int(kind)) > 0;
}

}

double SalePayment::State::cardStored() const
{
    // With 50 stored and 20 from other tenders, 30 stands for the card. If other tenders exceed
    // the stored amount of a sale, the result is 0 rather than negative.
    return towards(storedPaid - otherPaid, storedPaid);
}

SalePayment::State SalePayment::read(qlonglong saleId, int decimals)
{
    State state;
    state.saleId = saleId;
    QSqlDatabase* database = salesDatabase();
    // A sale without an id has nothing stored yet. That is no read error, so ok stays true and the
    // amounts stay 0.
    if (saleId <= 0 || !database) {
        return state;
    }
    QSqlQuery query(*database);
    query.prepare(QStringLiteral("SELECT PAID, PAYMENT_TYPE FROM tbl_21 WHERE ID = :id"));
    query.bindValue(QStringLiteral(":id"), saleId);
    if (!query.exec()) {
        logError(QStringLiteral("Reading the sale:"), query);
        state.ok = false;
        return state;
    }
    if (query.next()) {
        state.storedPaid = CAppContext::roundNearest(query.value(0).toDouble(), decimals);
        state.storedType = query.value(1).toString();
    }
    query.finish();
    query.prepare(QStringLiteral("SELECT STATUS, AMOUNT, PAYMENT_TYPE FROM tbl_card_charge "
                                 "WHERE TRANSACTION_ID = :sale ORDER BY ID"));
    query.bindValue(QStringLiteral(":sale"), saleId);
    if (!query.exec()) {
        logError(QStringLiteral("Reading card charges:"), query);
        state.ok = false;
        return state;
    }
    while (query.next()) {
        const int status = query.value(0).toInt();
        const double amount = query.value(1).toDouble();
        // Relies on the numeric order of the statuses: those up to Unknown are charge attempts.
        // Each one sets cardRows, but only approved ones add to the sum, so cardRows can be true
        // while approved is 0.
        if (status <= int(CardCharges::Outcome::Unknown)) {
            state.cardRows = true;
            if (status == int(CardCharges::Outcome::Approved)) {
                state.approved += amount;
            }
        } else if (status == int(CardCharges::Kind::Tendered)) {
            state.otherRow = true;
            // Assigned, not added: should there be several rows of this kind, the one with the
            // highest ID counts.
            state.otherPaid = amount;
            state.otherType = query.value(2).toString();
        } else if (status == int(CardCharges::Kind::ShiftCash)) {
            state.shiftRow = true;
            state.shiftCash = amount;
        }
    }
    state.approved = CAppContext::roundNearest(state.approved, decimals);
    if (!state.otherRow) {
        // Without a record of other tenders: a sale never charged holds what
        // is stored (a card amount stored before charges were kept counts
        // too), and so does one stored under another type (its charges were
        // never stored with it: a save that stores them records the tenders).
        state.otherType = state.storedType;
        // Take 30 stored under a card type. Without charge rows the 30 becomes otherPaid, so it
        // counts as covered and is not charged again. With charge rows otherPaid stays 0 and only
        // the approved sum covers the sale.
        if (!state.cardRows || !CardCharges::isCardType(state.storedType)) {
            state.otherPaid = state.storedPaid;
        }
    }
    state.otherPaid = CAppContext::roundNearest(state.otherPaid, decimals);
    return state;
}

SalePayment::Store SalePayment::plan(const State& state, const QString& type, double paid, double payable,
                                     Road road, int decimals, double dialogOther, const QString& dialogOtherType)
{
    Store store;
    store.type = type;
    store.paid = CAppContext::roundNearest(paid, decimals);
    const double direction = payable != 0.0 ? payable : store.paid;
    // A card type with the card service switched off takes the other branch and is stored like any
    // other tender.
    if (CardCharges::isCardType(type) && cardServiceOn()) {
        const bool dialog = road == Road::Dialog;
        const double other = dialog ? dialogOther : state.otherPaid;
        const double covered = CAppContext::roundNearest(state.approved + other, decimals);
        // Paid 50 with 30 approved and 10 from other tenders leaves 10 uncovered. Cover beyond the
        // paid amount gives 0, not a negative rest.
        const double uncovered = CAppContext::roundNearest(towards(store.paid - covered, direction), decimals);
        if (uncovered != 0.0) {
            // On the way out the save still goes ahead, but with the covered amount only: 40
            // instead of 50 in the example above. The other roads refuse it.
            if (road == Road::Leaving) {
                store.paid = towards(covered, direction);
                store.message = QCoreApplication::translate(
                                    "SalePayment",
                                    "%1 of sale %2 was not charged to the card, so it is not stored as paid. Pay "
                                    "it by card with F5 when the sale is opened again.")
                                    .arg(money(uncovered, decimals), QString::number(state.saleId));
            } else {
                // A refused store returns early with otherPaid, cash and cashBefore still 0, so it
                // must not be passed to record() or countShift().
                store.allowed = false;
                store.message = QCoreApplication::translate(
                                    "SalePayment",
                                    "%1 is not charged to the card, so it cannot be stored as paid by %2. Pay by "
                                    "card with F5.")
                                    .arg(money(uncovered, decimals), type);
                return store;
            }
        }
        store.otherPaid = other;
        // An empty type from the dialog falls back to the stored one.
        store.otherType = dialog && !dialogOtherType.isEmpty() ? dialogOtherType : state.otherType;
        // Other tenders never hold more than the sale stores.
        if (towards(store.otherPaid - store.paid, direction) != 0.0) {
            store.otherPaid = store.paid;
        }
    } else {
        // Moving a sale with charge rows to another type credits that type only with what approved
        // charges leave: 50 paid with 30 approved gives 20. Without charge rows the whole amount
        // belongs to the type.
        store.otherPaid = state.cardRows ? towards(store.paid - state.approved, direction) : store.paid;
        store.otherType = type;
    }
    store.otherPaid = CAppContext::roundNearest(store.otherPaid, decimals);

    // Has to follow the capping and rounding of otherPaid, since under a card type the cash is
    // taken from it.
    store.cash = cashShare(store.paid, store.type, store.otherPaid, store.otherType, state.approved, payable, decimals);
    // The sale's cash as counted before: its row, or for a sale without one
    // (paid before the shift counted sales) the cash it stores now.
    store.cashBefore = state.shiftRow ? state.shiftCash
                                      : cashShare(state.storedPaid, state.storedType, state.otherPaid, state.otherType,
                                                  state.approved, payable, decimals);
    return store;
}

bool SalePayment::record(const State& before, const Store& store, int decimals)
{
    Q_UNUSED(decimals)
    if (before.saleId <= 0) {
        // Nothing can be keyed to a sale without an id, and that counts as success, so the save is
        // not stopped.
        return true;
    }
    // Cash stored before a card type replaces it stays known as another tender.
    const bool cardOverOther = cardServiceOn() && CardCharges::isCardType(store.type) && store.otherPaid != 0.0;
    // An existing row is replaced even when otherPaid is now 0, which removes the outdated amount.
    // A sale that never involved a card gets no such row; its stored amount and type already say
    // it all.
    if ((before.cardRows || before.otherRow || cardOverOther)
        && !replaceRow(before.saleId, CardCharges::Kind::Tendered, store.otherType, store.otherPaid)) {
        return false;
    }
    // The row is written only while a shift runs. An earlier row is replaced even if the cash has
    // dropped to 0, otherwise read() would keep reporting the old amount as counted.
    if (appSettings()->value(QStringLiteral("shift_started"), false).toBool()
        && (before.shiftRow || store.cash != 0.0)
        && !replaceRow(before.saleId, CardCharges::Kind::ShiftCash, QStringLiteral("CASH"), store.cash)) {
        return false;
    }
    return true;
}

void SalePayment::countShift(const State& before, const Store& store, int decimals)
{
    QSettings* settings = appSettings();
    if (!settings->value(QStringLiteral("shift_started"), false).toBool()) {
        return;
    }
    Q_UNUSED(before)
    const double change = CAppContext::roundNearest(store.cash - store.cashBefore, decimals);
    // Only the difference moves the balance: a sale counted with 20 and saved again with 35 adds
    // 15, and one that drops to 0 takes 20 out. A second call with the same Store would add the
    // change again.
    if (change == 0.0) {
        return;
    }
    const double balance = settings->value(QStringLiteral("shift_current_balance"), 0).toDouble();
    settings->setValue(QStringLiteral("shift_current_balance"), CAppContext::roundNearest(balance + change, decimals));
}

bool SalePayment::recordRefund(qlonglong saleId, qlonglong chargeId, const QString& note)
{
    QSqlDatabase* database = salesDatabase();
    // transaction() is tested last, so a failed check before it leaves no transaction open.
    if (saleId <= 0 || chargeId <= 0 || !database || !database->transaction()) {
        return false;
    }
    // Every failed query after this point returns through here, so the transaction is rolled back
    // and the charge is not marked without its note.
    auto fail = [database](const QString& what, const QSqlQuery& query) {
        logError(what, query);
        database->rollback();
        return false;
    };
    QSqlQuery query(*database);
    query.prepare(QStringLiteral("UPDATE tbl_card_charge SET STATUS = :status WHERE ID = :id AND TRANSACTION_ID = :sale"));
    query.bindValue(QStringLiteral(":status"), int(CardCharges::Kind::ToRefund));
    query.bindValue(QStringLiteral(":id"), chargeId);
    query.bindValue(QStringLiteral(":sale"), saleId);
    // No matching row is a failure too: a charge id that belongs to another sale changes nothing
    // and adds no note.
    if (!query.exec() || query.numRowsAffected() <= 0) {
        return fail(QStringLiteral("Recording a charge to refund:"), query);
    }
    // The notes are read under a lock on the sale's row until the commit.
    const bool sqlite = database->driverName() == QLatin1String("QSQLITE");
    // SQLite does not know FOR UPDATE, so it gets the plain SELECT.
    query.prepare(sqlite ? QStringLiteral("SELECT NOTES FROM tbl_21 WHERE ID = :id")
                         : QStringLiteral("SELECT NOTES FROM tbl_21 WHERE ID = :id FOR UPDATE"));
    query.bindValue(QStringLiteral(":id"), saleId);
    if (!query.exec() || !query.next()) {
        return fail(QStringLiteral("Reading the notes of a sale:"), query);
    }
    const QString notes = query.value(0).toString();
    query.finish();
    // The cashier's text stays whole; the note added is what is shortened.
    const int room = notesLength() - notes.length() - (notes.isEmpty() ? 0 : 1);
    // With a column of 100 and 95 characters of notes, the line break takes one and 4 remain for
    // the note. With no room left, added is empty and the notes are written back unchanged.
    const QString added = note.left(std::max(room, 0));
    query.prepare(QStringLiteral("UPDATE tbl_21 SET NOTES = :notes WHERE ID = :id"));
    query.bindValue(QStringLiteral(":notes"),
                    added.isEmpty() ? notes : (notes.isEmpty() ? added : notes + QLatin1Char('\n') + added));
    query.bindValue(QStringLiteral(":id"), saleId);
    if (!query.exec()) {
        return fail(QStringLiteral("Writing the notes of a sale:"), query);
    }
    if (!database->commit()) {
        qCDebug(corvaloDatabase).noquote() << "Recording a charge to refund:" << database->lastError().text();
        database->rollback();
        return false;
    }
    return true;
}

bool SalePayment::cardServiceOn()
{
    return appSettings()->value(QStringLiteral("pos_epayment_enabled"), 0).toBool();
}

int SalePayment::notesLength()
{
    return ColumnLengths::of("tbl_21", "NOTES");
}

QString SalePayment::approvalNotes(const QList<CardCharges::Charge>& charges)
{
    QStringList lines;
    for (const CardCharges::Charge& charge : charges) {
        // One entry holds both lines of a charge, so the shortening below drops a charge as a
        // whole.
        lines << QStringLiteral("Masked Account: ") + charge.maskedAccount + QStringLiteral("\nTransaction ID: ")
                     + charge.transactionId;
    }
    QString notes = lines.join(QLatin1Char('\n'));
    if (notes.length() <= notesLength()) {
        return notes;
    }
    // The latest approvals that fit; the card charges keep every one.
    const QString earlier = QStringLiteral("Earlier card transactions: see the card charges of the sale.");
    notes.clear();
    // Goes from the last charge backwards and puts each one in front, so those kept stay in their
    // original order.
    for (int i = lines.size() - 1; i >= 0; --i) {
        const QString longer = notes.isEmpty() ? lines.at(i) : lines.at(i) + QLatin1Char('\n') + notes;
        // The 1 is the line break between the hint and the charges that are kept.
        if (earlier.length() + 1 + longer.length() > notesLength()) {
            break;
        }
        notes = longer;
    }
    // The loop has already kept the total within the limit. The cut matters only when the column
    // is shorter than the hint itself.
    return fitNotes(notes.isEmpty() ? earlier : earlier + QLatin1Char('\n') + notes);
}

QString SalePayment::fitNotes(const QString& text)
{
    return text.length() <= notesLength() ? text : text.right(notesLength());
}
