#pragma once

#include <QString>

class QSqlDatabase;
class QSqlError;

// Product and stock codes: the rule every typed code meets, and the code
// generated for a new product.
class InventoryCodes
{
public:
    // 1 to 50 characters, each a letter a-z or A-Z, a digit, the blank or one
    // of the 31 printable ASCII punctuation marks other than the backslash.
    // The whole text counts, blanks at either end included.
    static bool isValidCode(const QString& code);

    // Gives the product row `productId` its final code: the smallest number,
    // counting up from the row's ID, that no product has as its code. Runs on
    // the given connection, inside the caller's transaction. False (with the
    // tried number in `code`, and the statement's error in `error` when given)
    // when the code cannot be set.
    static bool generateProductCode(QSqlDatabase& database, qlonglong productId, QString* code,
                                    QSqlError* error = nullptr);
};
