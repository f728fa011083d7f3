#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class QSqlRecord;

// The product a stock row belongs to, as the stock dialog shows it.
struct StockProduct
{
    qlonglong id = -1;
    QString name;
    double taxRate = 0.0;
    QString unitName;
    QString subUnitName;
    bool serviceItem = false;
    QString imageFile;
    QString attribute1;
    QString attribute2;
    QString attribute3;
};

// The seventeen written columns of a stock row (`tbl_10`).
struct StockRowValues
{
    qlonglong productId = -1;
    qlonglong vendorId = 0;
    QString barCode;
    QString batch;
    QVariant expiryDate;      // "yyyy-MM-dd", or null
    QVariant storageLocation; // a location name, or null
    double purchasePrice = 0.0;
    double salePrice = 0.0;
    qlonglong quantity = 0;
    qlonglong subItems = 0;
    bool showOnPos = true;
    double discount = 0.0;
    qlonglong reorderLevel = 0;
    qlonglong reorderQuantity = 0;
    QString receivedDate;     // "yyyy-MM-dd"
    QString lastModified;     // "yyyy-MM-dd hh:mm:ss"
    double wholesalePrice = 0.0;
};

// Reads and writes stock rows on the inventory connection.
class StockStore
{
public:
    enum class Lookup { Found, Missing, Failed };

    // The product of this code with its attribute names.
    static Lookup findProduct(const QString& productCode, StockProduct* product);
    // The stock codes of the product, in the database's order.
    static QStringList stockCodes(const QString& productCode);
    // One stock row with its product and vendor, dates as display texts; a
    // vendor row that is missing reads as "NONE".
    static Lookup readRow(const QString& stockCode, QSqlRecord* row);
    // Whether a stock row has exactly this code (letter case counts).
    static bool codeExists(const QString& stockCode);
    // The product code itself when no stock row has it, else the first free
    // number counting up from the code's own value (0 when it is no number).
    static QString generateCode(const QString& productCode);

    // Inserts a new row; false when the statement failed.
    static bool insert(const StockRowValues& values);

    enum class UpdateResult { Updated, Failed, Gone, Changed };
    // Rewrites row `id` when it still holds the LAST_MODIFIED `stamp` read
    // with it (Changed: another terminal wrote it since). Quantity and
    // sub-items change by the given amounts from what the row holds now.
    static UpdateResult update(qlonglong id, const QVariant& stamp, const StockRowValues& values,
                               qlonglong quantityChange, qlonglong subItemsChange);

    // The code of the product `productId`; empty when it cannot be read.
    static QString productCodeOf(qlonglong productId);

    // Deletes the stock rows `ids` in one transaction: all of them or none.
    // Missing: a row was gone already (removed elsewhere); Failed: the reason
    // went to the debug output. Either way nothing was deleted.
    enum class Removal { Removed, Missing, Failed };
    static Removal removeRows(const QVariantList& ids);
    static QStringList storageLocations();
};
