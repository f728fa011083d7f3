#pragma once

#include "CardApproval.h"

#include <QString>
#include <QVariant>

class PendingStock;
class QDateTime;
class QLocale;

// The sale's row in tbl_21, apart from the form: starting it (status -1),
// writing the screen's header fields into it, correcting its time stamp,
// the cap on the total adjustment, and the card approval kept for the sale
// until its save succeeds. A save or a replaced sale settles the sale's
// recorded stock changes in one go.
class SaleRecord
{
public:
    // What a save writes, the fields of the sale's mode already chosen.
    struct Header
    {
        QString userId;
        QString customer;
        double grandTotal = 0.0;
        double paid = 0.0;
        double amountDue = 0.0;
        double totalTax = 0.0;
        bool invoiceMode = false;
        int status = 0;
        QString sentDate;
        QString dueDate;
        QVariant customerId;
        int shipToCustomerAddress = 1;
        QString shipName;
        QString shipAddress;
        QString shipContact;
        QString shipVia;
        QString notes;
        double totalDiscount = 0.0;
        QString paymentType;
        QString referenceNumber;
        QString storeId;
        QString terminalId;
        double totalAdjustment = 0.0;
    };

    // The paid amount and the adjustment as a save takes them.
    struct Amounts
    {
        int result = 0; // 0 fine, 1 a text is not a number, 2 the adjustment passes the cap
        double paid = 0.0;
        double adjustment = 0.0;
        QString message;
        bool adjustmentBox = false; // the message is about the adjustment box
    };

    explicit SaleRecord(PendingStock* pendingStock);

    // The checks of a save: both texts parse in the locale (an empty
    // adjustment is 0) and the adjustment passes the cap.
    static Amounts checkAmounts(const QLocale& locale, const QString& paid, const QString& adjustment,
                                double grandTotal, double maxDiscount, bool adjustmentEnabled,
                                bool unlimitedDiscount);

    // Inserts an open row (status -1, zero amounts) stamped `now`; its ID as
    // text, or empty when the insert failed.
    QString start(const QString& userId, bool invoiceMode, const QDateTime& now);
    // Updates row `id` with the header; a row that is not there fails. On
    // success the sale's recorded stock changes are settled and the kept
    // card approval is dropped.
    bool save(const QString& id, const Header& header);
    // The write of a save alone: row `id` gets the header and LAST_MODIFIED;
    // a row that is not there fails. Nothing is settled.
    bool writeHeader(const QString& id, const Header& header, const QDateTime& lastModified);
    // Sets TIME_STAMP of row `id`; false when it failed or there is no such row.
    bool updateTimestamp(const QString& id, const QDateTime& stamp);
    // The sale on screen is given up (reset): its recorded stock changes are
    // settled and a kept card approval is dropped.
    void leave(const QString& id);

    // Whether an adjustment passes the cap: without permission 19 it may not
    // exceed `maxDiscount` percent of the total (0 when the adjustment feature
    // is off) by more than 0.01.
    static bool adjustmentAllowed(double adjustment, double grandTotal, double maxDiscount, bool adjustmentEnabled,
                                  bool unlimitedDiscount);

    // A card approval kept for sale `saleId` until it is stored.
    void keepCardApproval(const CardApproval& approval) { keptApproval = approval; }
    bool cardApproval(const QString& saleId, CardApproval* approval) const;

private:
    bool rowExists(const QString& id);

    PendingStock* pendingStock;
    CardApproval keptApproval;
};
