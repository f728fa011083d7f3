#pragma once

#include <QString>

class PreparedQueries;

// The lookups behind the sales screen's code input, without the form: a
// scanned or typed code resolved to a stock row (a product code picks the
// first of its stock rows that covers the request), customer cards, codes
// with an embedded price or weight, and the product preview. Every query
// runs on the inventory database with bound values.
class CodeLookup
{
public:
    explicit CodeLookup(PreparedQueries* statements);

    struct Resolution
    {
        // The road stops here, with `message` when there is one.
        bool stop = false;
        QString message;
        // The code the road goes on with (empty when no stock row covers the request).
        QString code;
    };
    // `quantity` and `subQuantity` are the request as typed.
    Resolution resolve(const QString& code, int quantity, int subQuantity, bool forceOutOfStockSale);

    struct Customer
    {
        bool failed = false;
        bool found = false;
        QString id;
        QString name;
        QString email;
        QString address;
        QString contact;
        double discount = 0.0;
    };
    // The tbl_7 row of `id`.
    Customer customer(const QString& id);
    // The customer id of a card text ("CT#" and the id, any letter case); false when it is no card.
    static bool cardId(const QString& text, QString* id);

    struct EmbeddedSettings
    {
        QString prefix;
        int codePos = 3;
        int codeLength = 5;
        int valuePos = 9;
        int valueLength = 4;
        int divisor = 100;
        bool priceEmbedded = true;
        bool customPriceTaxExclusive = true;
        bool wholesale = false;
    };
    struct Embedded
    {
        // The code box's new text.
        QString code;
        // The quantity boxes' new texts, when the code carried a value.
        bool hasValue = false;
        QString quantity;
        QString subQuantity;
        // Shown as an error; with `stop` nothing more happens on the road.
        QString message;
        bool stop = false;
    };
    Embedded parseEmbedded(const QString& text, const EmbeddedSettings& settings);
    // Units and sub-units of `x` units at `itemsPerUnit` (below 1 counts as
    // 1); a fraction that rounds to a whole unit becomes one more unit.
    static void splitQuantity(double x, int itemsPerUnit, qint64* units, qint64* subUnits);

    struct Preview
    {
        bool found = false;
        QString name;
        double price = 0.0;
        double taxRate = 0.0;
        double purchasePrice = 0.0;
    };
    Preview preview(const QString& code, bool wholesale);

    // Messages in the screen's translation context.
    static QString tr(const char* text);

private:
    PreparedQueries* statements;
};
