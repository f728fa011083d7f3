#pragma once

class CPOS;
class QSqlRecord;
class QString;

namespace Ui {
class CPOS;
}

// Deleting a sale line as a reverse transaction, and changing the price,
// discount or quantity of the last line as a delete followed by a new
// entry. The reversal runs through the item entry: its checks first, then
// the stock change, and the line row is deleted only once the stock change
// is in (PendingStock, Kind::Deletion).
class LineEdits
{
public:
    enum class Edit { Price, Discount, Quantity };

    LineEdits(CPOS& screen, Ui::CPOS& form);

    // The reverse transaction of the cart's current row; true when the line
    // was deleted and its stock taken back.
    bool deleteItem();
    // Enter in the price, a discount or a quantity box.
    void edit(Edit edit);

    bool validateSalePrice();
    bool validateDiscount();
    bool validateQuantity();

private:
    // A saved sale changes only with the sales-management module.
    bool savedSaleAllowed();
    // The line's unit price as the price box carries it.
    QString linePrice(const QSqlRecord& line) const;

    CPOS& screen;
    Ui::CPOS& ui;
};
