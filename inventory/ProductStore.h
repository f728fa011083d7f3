#pragma once

#include <QString>

class QSqlRecord;

// The columns of a product row (`tbl_3`) as the product dialog writes them.
struct ProductValues
{
    qlonglong categoryId = 0;
    QString code;
    QString name;
    qlonglong itemsPerUnit = 1;
    QString description;
    QString imageFile;
    double taxRate = 0.0;
    QString unitName;
    QString subUnitName;
    bool printUnitName = false;
    bool serviceItem = false;
    qlonglong attribute1Id = 1;
    qlonglong attribute2Id = 1;
    qlonglong attribute3Id = 1;
    qlonglong subCategoryId = 1;
};

// Reads and writes products on the inventory connection. An add writes the
// product, its final code and its first stock row (for a copy, with the
// source's stock values) in one transaction: all of it lands or none.
class ProductStore
{
public:
    // The placeholder of generated codes, as rows left by older versions hold it.
    static QString placeholderCode();
    // The code a product with a generated code holds until its final code is
    // set in the same transaction: the placeholder followed by a suffix of
    // that add alone, so two adds at once never meet in the unique index.
    static QString temporaryCode();

    enum class AddResult { Added, InsertFailed, CodeFailed, StockFailed };
    struct AddOutcome
    {
        AddResult result = AddResult::InsertFailed;
        qlonglong id = -1;
        // The final product code (the tried number when CodeFailed).
        QString code;
        QString firstStockCode;
    };

    // With `generateCode` the product is inserted under the placeholder and
    // gets its generated code; otherwise `values.code` is used. With a
    // `copySource` product code, its first stock row's values go onto the new
    // first stock row.
    static AddOutcome add(const ProductValues& values, bool generateCode, const QString& copySource = QString());

    // Rewrites product `id`; false when the statement failed or the row has gone.
    static bool update(qlonglong id, const ProductValues& values);

    // Whether a product holds this code; a failing lookup counts as free.
    static bool codeTaken(const QString& code);

    // Sets the product's picture to the placeholder; false when the statement
    // failed or no such product exists.
    static bool removePicture(qlonglong id);

    // The product with the names of its category, attributes and sub-category
    // in place of their IDs; false when it cannot be read.
    static bool load(qlonglong id, QSqlRecord* record);

private:
    // One attempt of `add`, in one transaction.
    static AddOutcome addOnce(const ProductValues& values, bool generateCode, const QString& copySource);
};
