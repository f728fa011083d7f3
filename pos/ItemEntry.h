#pragma once

#include <QSqlRecord>
#include <QString>

#include <functional>

class PendingStock;
class PreparedQueries;
class QLocale;

// Item entry without a form: checks what the entry boxes hold, finds the
// stock row, prices, discounts and taxes the line, writes it and changes the
// stock through PendingStock (the change and its record first, the line
// after). A reversal (the line delete) writes no line and takes the change
// back. The screen reads the boxes into an Input and shows the Outcome.
class ItemEntry
{
public:
    // Settings the screen reads once.
    struct Settings
    {
        double maxDiscount = 100.0;
        bool forceOutOfStockSale = true;
        bool warnOutOfStock = true;
        bool customPriceTaxExclusive = true;
        bool taxEnabled = true;
        int taxRounding = 0; // 0 nearest, 1 round down, 2 round up
        int decimalPlaces = 2;
        QString currencySymbol;
    };

    // The entry boxes and buttons as they stand.
    struct Input
    {
        QString code;
        QString quantity = QStringLiteral("1");
        QString subQuantity = QStringLiteral("0");
        QString customPrice; // empty: the stock row's price
        QString percentDiscount = QStringLiteral("0");
        QString amountDiscount = QStringLiteral("0");
        bool wholesale = false;
        bool returnMode = false;
        bool reversalMode = false;
        bool reversingReturnedLine = false;
        bool customTaxRateOn = false;
        double customTaxRate = 0.0;
        bool customerSelected = false;
        double customerDiscount = 0.0;
        // A reversal: the tbl_22 ID of the line it deletes once its stock change is in.
        qlonglong lineId = 0;
    };

    // The box a refusal puts the focus in.
    enum class Field { None, CustomPrice, PercentDiscount, AmountDiscount, Quantity, SubQuantity };

    struct Outcome
    {
        bool added = false;
        // A refusal or an error, shown as an error on the status line.
        QString message;
        Field focus = Field::None;
        // The code was invalid: the code box is cleared.
        bool clearCode = false;
        // An out-of-stock sale went on after its notice; the notice stays shown.
        bool outOfStockNotice = false;
        // The line, when added.
        double lineAmount = 0.0;
        QString lineName;
        QString quantityText;
        QString imageFile;
    };

    // How the entry asks and tells on the way: the out-of-stock question
    // (true goes on) and a notice shown before the entry goes on.
    struct Prompts
    {
        std::function<bool()> confirmOutOfStock;
        std::function<void(const QString&)> notice;
    };

    ItemEntry(const Settings& settings, const QLocale& locale, PreparedQueries* statements,
              PendingStock* pendingStock);

    // The input check, in its order; the first failure is the Outcome's message.
    Outcome validate(const Input& input) const;
    // Its parts: the custom price; both discounts (with the percent limit
    // when `withLimit`); quantity and sub-quantity.
    Outcome checkPrice(const Input& input) const;
    Outcome checkDiscount(const Input& input, bool withLimit) const;
    Outcome checkQuantity(const Input& input) const;

    // Enters the item into sale `saleId` as line `itemIndex`. The input has
    // passed validate() and the sale row exists. A reversal (line `itemIndex`,
    // row input.lineId) runs every check that can refuse first, then changes
    // the stock and deletes the line; when the delete fails the stock change
    // is taken back and the line stays.
    Outcome enter(const Input& input, qlonglong saleId, int itemIndex, const Prompts& prompts);

    // A scanned code that is a stock code (not a product code): its stock
    // row is read now and the entry that follows for the same code and
    // price list uses it instead of reading it again. False, keeping
    // nothing, for anything else. The kept row lasts until the next enter()
    // or dropKept().
    bool keepStockRow(const QString& code, bool wholesale);
    void dropKept();

    // Messages in the screen's translation context.
    static QString tr(const char* text);

private:
    enum class Lookup { Failed, None, Found };
    Lookup findStock(const QString& code, bool wholesale, bool reversal, QSqlRecord* row);
    // ITEMS_PER_UNIT of sale line `lineId` (1 when it cannot be read).
    int lineItemsPerUnit(qlonglong lineId);
    // A reversal whose stock row has gone: the line is deleted, the stock is
    // not changed, and the notice says so.
    Outcome deleteLineOnly(const Input& input, const Prompts& prompts);

    Settings settings;
    const QLocale& locale;
    PreparedQueries* statements;
    PendingStock* pendingStock;
    struct Kept
    {
        bool valid = false;
        QString code;
        bool wholesale = false;
        QSqlRecord row;
    } kept;
};
