#pragma once

#include <QString>
#include <QVariant>

#include <functional>

class PendingStock;
class QDateTime;
class QLocale;
class QSqlQuery;
class QSqlRecord;

// The sale's row in tbl_21, apart from the form: starting it (status -1),
// writing the screen's header fields into it, correcting its time stamp,
// and the checks of the amounts a save stores. A save or a replaced sale settles the sale's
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
        int result = 0; // 0 fine, 1 refused: a text is not a number, the adjustment passes the cap or the paid total has the wrong sign
        double paid = 0.0;
        double adjustment = 0.0;
        QString message;
        bool adjustmentBox = false; // the message is about the adjustment box
    };

    // Why the last write of a header was refused besides a database error:
    // another terminal changed the row, or deleted it, since this screen
    // read or wrote it.
    enum class Conflict { None, Changed, Deleted };

    explicit SaleRecord(PendingStock* pendingStock);

    // What the checks of a save compare with.
    struct Limits
    {
        double grandTotal = 0.0;
        // The adjustment stored with the sale: left unchanged it is not capped again.
        double storedAdjustment = 0.0;
        // The paid amount stored with the sale: kept, it passes on a sale of total 0.
        double storedPaid = 0.0;
        double maxDiscount = 100.0;
        bool adjustmentEnabled = false;
        bool unlimitedDiscount = false;
        int decimals = 2;
    };

    // The checks of a save: both texts parse in the locale (an empty
    // adjustment is 0), the adjustment passes the cap and the paid total
    // keeps the sign of the grand total.
    static Amounts checkAmounts(const QLocale& locale, const QString& paid, const QString& adjustment,
                                const Limits& limits);
    // The same checks on amounts held as numbers; `paidOk` or `adjustmentOk`
    // false when its text did not parse.
    static Amounts checkAmounts(const QLocale& locale, double paid, bool paidOk, double adjustment, bool adjustmentOk,
                                const Limits& limits);
    // TOTAL_ADJUSTMENT and PAID of row `id`; 0 when there is no such row.
    double storedAdjustment(const QString& id);
    double storedPaid(const QString& id);
    // STATUS of row `id`; 0 when there is no such row.
    int storedStatus(const QString& id);

    // Inserts an open row (status -1, zero amounts) stamped `now`; its ID as
    // text, or empty when the insert failed.
    QString start(const QString& userId, bool invoiceMode, const QDateTime& now);
    // Updates row `id` with the header; a row that is not there fails. On
    // success the sale's recorded stock changes are settled.
    // `alongside` commits with the header or not at all.
    bool save(const QString& id, const Header& header, const std::function<bool()>& alongside = {});
    // The write of a save alone: row `id` gets the header and LAST_MODIFIED;
    // a row that is not there fails. Nothing is settled. `alongside` (a
    // write of the sales database) commits with the header or not at all.
    bool writeHeader(const QString& id, const Header& header, const QDateTime& lastModified,
                     const std::function<bool()>& alongside = {});
    // Reads row `id` as it is now: the next write of its header is refused
    // when another terminal changed or deleted it meanwhile.
    void remember(const QString& id);
    // The same with the row as this screen read it (SELECT * of tbl_21).
    void remember(const QString& id, const QSqlRecord& row);
    Conflict conflict() const { return lastConflict; }
    // While set, a written header leaves the sale this terminal's started
    // sale: a restart or rebuild hands it over to the next screen.
    void setHandingOver(bool on) { handingOver = on; }
    // Row `id` against the row remembered: None while it is unchanged (or
    // none is remembered, or it could not be read: then `readOk` is false).
    Conflict compare(const QString& id, bool* readOk = nullptr);

    // Sets TIME_STAMP of row `id`, checked as a save is; false when it failed,
    // there is no such row or another terminal changed it (conflict()).
    bool updateTimestamp(const QString& id, const QDateTime& stamp);
    // The sale on screen is given up (reset): its recorded stock changes are
    // settled, and a stored or empty sale is no longer this terminal's
    // started sale (one still OPEN with a line or approved charge stays).
    void leave(const QString& id);

private:
    bool rowExists(const QString& id);
    double storedAmount(const QString& id, const QString& select);
    // Runs `write` (an update of row `id`) and `alongside`, checked against
    // the remembered row in one transaction, and remembers the row written.
    bool checkedWrite(const QString& id, const std::function<bool()>& alongside, const std::function<bool()>& write);
    // Executes an update of row `id`; a row that is not there fails.
    bool execUpdate(QSqlQuery* query, const QString& id);
    // The whole row as text; `found` false when there is no such row.
    static bool readRow(const QString& id, bool lock, QString* row, bool* found);
    static QString rowText(const QSqlRecord& record);

    QString rememberedId;
    QString rememberedRow;
    Conflict lastConflict = Conflict::None;
    bool handingOver = false;

    PendingStock* pendingStock;
};
