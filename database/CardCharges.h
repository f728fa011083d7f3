#pragma once

#include <QList>
#include <QString>

class QSqlDatabase;

// Card charges of sales, kept in tbl_card_charge of the sales database: one
// row per charge sent to the card service, written before the request goes
// out and completed with the service's answer as soon as it comes. What the
// card holds for a sale is the sum of its approved rows, whatever happened to
// the sale row since (a failed save, a reset, a restart, a delete elsewhere).
class CardCharges
{
public:
    enum class Outcome { Launched = 0, Approved = 1, Declined = 2, Unknown = 3 };
    // Rows of a sale that are no charge: what other tenders paid, an approval
    // for a sale paid elsewhere that is to be refunded, and the sale's cash
    // counted in the shift.
    enum class Kind { Tendered = 4, ToRefund = 5, ShiftCash = 6 };

    struct Charge
    {
        qlonglong id = 0;
        double amount = 0.0;
        QString transactionId;
        QString maskedAccount;
        QString paymentType;
    };

    // Creates the table in a database that holds tbl_21 and lacks it.
    static bool createTable(QSqlDatabase& database, QString* error = nullptr);

    // Records a charge of `amount` to sale `saleId` about to be sent, under
    // this terminal's identity; its row id, 0 when it could not be written.
    static qlonglong launch(qlonglong saleId, const QString& paymentType, double amount);
    // Inserts a row of the sale with that status; its id, 0 when it failed.
    static qlonglong addRow(qlonglong saleId, const QString& paymentType, double amount, int status);
    // Completes charge `chargeId` with the service's answer; false when it
    // could not be written.
    static bool answer(qlonglong chargeId, Outcome outcome, const QString& transactionId = QString(),
                       const QString& maskedAccount = QString());

    // Approved charges of the sale, oldest first; `ok` false when the read failed.
    static QList<Charge> approved(qlonglong saleId, bool* ok = nullptr);
    // What a card payment of the sale need not charge: its approved charges
    // and what other tenders paid (a card amount stored before charges were
    // kept counts as such). False when it could not be read.
    static bool charged(qlonglong saleId, int decimals, double* amount);
    // The sale's approved charges beyond the card part of its stored paid
    // amount (the whole approved sum when the sale row is gone); `storedPaid`
    // gets the stored paid amount.
    static double unstored(qlonglong saleId, int decimals, double* storedPaid = nullptr);
    // A charge of the sale went out and got no definite answer, and nobody
    // has checked the card terminal since.
    static bool outcomeUnknown(qlonglong saleId);
    // The cashier checked the terminal: the open outcomes no longer ask.
    static bool markChecked(qlonglong saleId);

    // The payment types charged through the card service.
    static bool isCardType(const QString& paymentType);
};
