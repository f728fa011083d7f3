/*
 * Turns the sales screen's input into one sale line: the texts are checked, the stock row is
 * found, price, discount and tax are worked out, and the line is written together with its stock
 * change. The same path serves a sale, a return, which writes a line with negative amounts, and a
 * reversal, which deletes a line. validate() has to pass before enter(), because enter() converts
 * the same texts without testing whether they parse. A stock row read while the code was being
 * recognised may be kept for the next entry, which uses it up. Stock changes go through
 * PendingStock, while lines without stock are written or deleted directly in the sales database.
 */
#include "ItemEntry.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "ConfigSettings.h"
#include "ItemEntrySql.h"
#include "LogCategories.h"
#include "PendingStock.h"
#include "PreparedQueries.h"
#include "SqlStatement.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>
#include <QChar>
#include <QLatin1Char>
#include <QVariant>

namespace {

// The permission that lifts the maximum discount, both for a percentage and for an amount.
const int ENTRY_UNLIMITED_DISCOUNT = 19;

// Printable ASCII, blank to tilde, 1 to 50 characters.
bool isValidStockCode(const QString& code)
{
    if (code.isEmpty() || code.size() > 50) {
        return false;
    }
    for (const QChar c : code) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) {
            return false;
        }
    }
    return true;
}

void logEntrySqlError(const QString& what, const QSqlError& error)
{
    qCDebug(corvaloPos).noquote() << what << error.databaseText() + QStringLiteral("    ") + error.driverText();
}

// Builds the answer for an entry that does not go through. `added` is not set, which is how the
// checks recognise a refusal, and `focus` names the box the message is about.
ItemEntry::Outcome refused(const QString& message, ItemEntry::Field focus = ItemEntry::Field::None)
{
    ItemEntry::Outcome outcome;
    outcome.message = message;
    outcome.focus = focus;
    return outcome;
}

}

ItemEntry::ItemEntry(const Settings& settings, const QLocale& locale, PreparedQueries* statements,
                     PendingStock* pendingStock)
    : settings(settings), locale(locale), statements(statements), pendingStock(pendingStock)
{
}

QString ItemEntry::tr(const char* text)
{
    return QCoreApplication::translate("CPOS", text);
}

// The first refusal ends the checks, so the cashier sees one message at a time. The code comes
// first because without a usable code the other boxes have nothing to apply to.
ItemEntry::Outcome ItemEntry::validate(const Input& input) const
{
    if (!isValidStockCode(input.code)) {
        Outcome outcome = refused(QStringLiteral("Stock code ") + input.code + QStringLiteral(" is invalid."));
        outcome.clearCode = true;
        return outcome;
    }

    Outcome check = checkPrice(input);
    if (check.added) {
        check = checkDiscount(input, true);
    }
    if (check.added) {
        check = checkQuantity(input);
    }
    return check;
}

namespace {
// For the single checks `added` means "passed"; no line has been written at that point.
ItemEntry::Outcome passed()
{
    ItemEntry::Outcome outcome;
    outcome.added = true;
    return outcome;
}
}

// An empty price passes and means the price of the stock row. A negative price is accepted for a
// reversal alone, which takes back a line as it stands.
ItemEntry::Outcome ItemEntry::checkPrice(const Input& input) const
{
    const bool reversal = input.reversalMode || input.reversingReturnedLine;
    bool ok = false;
    if (!input.customPrice.isEmpty()) {
        const double price = locale.toDouble(input.customPrice, &ok);
        if (!ok || (!reversal && price < 0)) {
            return refused(tr("Please enter valid value for sale price."), Field::CustomPrice);
        }
    }
    return passed();
}

// Both discount boxes must hold a number, if only 0, because an empty text does not parse.
// `withLimit` false leaves out the permission limit on the percentage. An amount cannot be
// measured against that limit here, since the gross is not known yet; enter() does it.
ItemEntry::Outcome ItemEntry::checkDiscount(const Input& input, bool withLimit) const
{
    const bool reversal = input.reversalMode || input.reversingReturnedLine;
    bool ok = false;
    // A text that does not parse reads as 0 here and so passes this test; the checks below catch
    // it.
    if (locale.toDouble(input.percentDiscount) != 0 && locale.toDouble(input.amountDiscount) != 0) {
        return refused(tr("Enter discount either in % or in %1 amount, and not both.").arg(settings.currencySymbol),
                       Field::PercentDiscount);
    }

    const double percent = locale.toDouble(input.percentDiscount, &ok);
    if (!ok || (!reversal && (percent < 0 || percent > 100))) {
        return refused(tr("Discount is invalid. Please enter numeric 0 to 99%199 (%) discount value.")
                           .arg(locale.decimalPoint()),
                       Field::PercentDiscount);
    }
    if (withLimit && !CAppContext::instance()->hasPermission(ENTRY_UNLIMITED_DISCOUNT) && percent > settings.maxDiscount) {
        return refused(tr("You are not allowed to enter more than %1% discount")
                           .arg(locale.toString(settings.maxDiscount, 'f', 2)),
                       Field::PercentDiscount);
    }

    const double amount = locale.toDouble(input.amountDiscount, &ok);
    if (!ok || (!reversal && amount < 0)) {
        return refused(tr("Discount is invalid. Please enter valid discount value. Example %1 2%250")
                           .arg(settings.currencySymbol)
                           .arg(locale.decimalPoint()),
                       Field::AmountDiscount);
    }
    return passed();
}

// Whole numbers are required in both boxes: "1.5" is refused, and a part of a unit has to be given
// as sub-units.
ItemEntry::Outcome ItemEntry::checkQuantity(const Input& input) const
{
    const bool reversal = input.reversalMode || input.reversingReturnedLine;
    bool ok = false;
    const int quantity = locale.toInt(input.quantity, &ok);
    if (!ok || (!reversal && quantity < 0)) {
        return refused(QStringLiteral("Quantity is invalid. Please enter numeric quantity value."), Field::Quantity);
    }
    const int subQuantity = locale.toInt(input.subQuantity, &ok);
    if (!ok || (!reversal && subQuantity < 0)) {
        return refused(QStringLiteral("Sub items is invalid. Please enter numeric sub items value."),
                       Field::SubQuantity);
    }
    return passed();
}

// Everything that can refuse the entry on the input's account comes before the first write, so an
// early return leaves both databases as they were. The amounts are computed before the write as
// well, because the line stores them.
ItemEntry::Outcome ItemEntry::enter(const Input& input, qlonglong saleId, int itemIndex, const Prompts& prompts)
{
    CAppContext* context = CAppContext::instance();
    const bool returnMode = input.returnMode;
    const bool reversal = input.reversalMode || input.reversingReturnedLine;
    // `reversal` decides whether a line is deleted instead of written; `negative` decides the sign
    // of the amounts and of the stock change. They differ in two cases: a return is negative but
    // writes a line, and taking back a returned line is a reversal without being negative for that
    // reason.
    const bool negative = returnMode || input.reversalMode;
    const QString& code = input.code;

    QSqlRecord row;
    // The kept row saves a second query when the code and the price kind are the same. A reversal
    // does not use it, because it has a stock lookup of its own.
    if (kept.valid && !reversal && kept.code == code && kept.wholesale == input.wholesale) {
        row = kept.row;
    } else {
        switch (findStock(code, input.wholesale, reversal, &row)) {
        case Lookup::Failed:
            dropKept();
            return refused(tr("Could not retrieve data from inventory"));
        case Lookup::None:
            dropKept();
            // A line whose stock row has gone can still be taken off the sale.
            return reversal ? deleteLineOnly(input, prompts) : refused(tr("No stock found with code ") + code);
        case Lookup::Found:
            break;
        }
    }
    // The kept row serves one entry at most: the write below changes the quantities it holds, so a
    // second entry has to read them again.
    dropKept();
    const qlonglong stockId = row.value(QStringLiteral("ID")).toLongLong();
    const QString productName = row.value(QStringLiteral("NAME")).toString();
    // A product without sub-units may carry 0 here: it counts as 1. A
    // reversal whose product row has gone takes the line's own count.
    const QVariant productUnits = row.value(QStringLiteral("ITEMS_PER_UNIT"));
    const int itemsPerUnit = std::max(1, productUnits.isNull() && reversal ? lineItemsPerUnit(input.lineId)
                                                                           : productUnits.toInt());
    const double price = row.value(QStringLiteral("PRICE")).toDouble();
    const double purchasePrice = row.value(QStringLiteral("PURCHASE_PRICE")).toDouble();
    const qint64 stockQuantity = row.value(QStringLiteral("QUANTITY")).toLongLong();
    const qint64 stockSubItems = row.value(QStringLiteral("SUB_ITEMS")).toLongLong();
    const double productTaxRate = row.value(QStringLiteral("TAX_RATE")).toDouble();
    const double stockDiscount = row.value(QStringLiteral("DISCOUNT")).toDouble();
    const bool service = row.value(QStringLiteral("SERVICE_ITEM")).toInt() == 1;
    const QString attribute1 = row.value(QStringLiteral("A1_NAME")).toString();
    const QString attribute2 = row.value(QStringLiteral("A2_NAME")).toString();
    const QString attribute3 = row.value(QStringLiteral("A3_NAME")).toString();

    // Stock and request are compared in sub-units: 4 units and 5 sub-units at 12 per unit are 53.
    // The products are formed in 64 bits, so a large quantity does not overflow an int.
    const qint64 inStock = stockQuantity * itemsPerUnit + stockSubItems;
    const int quantity = locale.toInt(input.quantity);
    const int subQuantity = locale.toInt(input.subQuantity);
    const qint64 requested = qint64(quantity) * itemsPerUnit + subQuantity;

    Outcome outcome;
    // Asks or warns when nothing at all is left and such sales are allowed. It stands before the
    // writes, so that a "no" has nothing to undo. Services, returns and reversals in reversal mode
    // take nothing from the shelf and skip it.
    if (!service && !returnMode && !input.reversalMode && inStock <= 0 && settings.forceOutOfStockSale) {
        if (settings.warnOutOfStock) {
            // A caller that supplies no question counts as a "no", so the sale is not forced
            // without an answer.
            if (!prompts.confirmOutOfStock || !prompts.confirmOutOfStock()) {
                return refused(tr("This item is out of stock"));
            }
        } else {
            if (prompts.notice) {
                prompts.notice(tr("Out of stock item sale. Please update stock."));
            }
            outcome.outOfStockNotice = true;
        }
    }
    // With one item per unit, a sub-unit would be a whole unit under another name.
    if (itemsPerUnit == 1 && subQuantity != 0) {
        return refused(tr("This item can only be sold as a whole. Sub Quantity should be 0."));
    }
    // The rule is kept in a variable because it is used twice: here on the row just read or kept,
    // and again as `requireAvailable` when the stock is changed, as another terminal may have sold
    // from the same row in between.
    const bool availabilityRule = !service && !returnMode && !input.reversalMode && !settings.forceOutOfStockSale;
    if (availabilityRule && inStock < requested) {
        return refused(tr("Requested quantity is not available. There are %1 items, and %2 sub items in the stock.")
                           .arg(stockQuantity)
                           .arg(stockSubItems));
    }

    // A custom rate has an effect only while tax is switched on. A reversal takes the rate it is
    // given in either case, so a line is taken back at that rate even if the product's rate or the
    // tax setting has changed since.
    double taxRate = 0.0;
    if (settings.taxEnabled) {
        taxRate = input.customTaxRateOn ? input.customTaxRate : productTaxRate;
    }
    if (reversal) {
        taxRate = input.customTaxRate;
    }

    // `unitPrice` is the price before tax, which is why the rate has to be settled first. A typed
    // 11.00 that includes 10% tax becomes 10.00; with a rate of 0 it stays as typed.
    double unitPrice = price;
    if (!input.customPrice.isEmpty()) {
        const double custom = locale.toDouble(input.customPrice);
        unitPrice = settings.customPriceTaxExclusive ? custom : custom / (taxRate / 100.0 + 1.0);
    }

    // A sub-unit costs its share of the unit price: 2 units and 3 sub-units at 10.00 and 10 per
    // unit come to 20.00 + 3.00 = 23.00.
    const double gross = subQuantity * (unitPrice / itemsPerUnit) + quantity * unitPrice;

    // One discount applies, and they are not added up: the typed amount goes before the typed
    // percentage, then the selected customer's, then the stock row's. A typed 0 therefore does not
    // switch off a customer or stock discount.
    double discount = 0.0;
    const double amountDiscount = locale.toDouble(input.amountDiscount);
    const double percentDiscount = locale.toDouble(input.percentDiscount);
    if (amountDiscount > 0) {
        // The limit is a percentage, so an amount is measured against its share of the gross. The
        // tolerance of 0.01 allows for rounding: at 10% of 23.45 the cap is 2.345, and a typed
        // 2.35 still passes.
        const double cap = settings.maxDiscount / 100.0 * gross;
        // A reversal takes back an amount that was accepted when the line was entered.
        if (!reversal && !context->hasPermission(ENTRY_UNLIMITED_DISCOUNT) && amountDiscount > cap
            && std::fabs(amountDiscount - cap) > 0.01) {
            return refused(tr("You are not allowed to enter more than %1% discount")
                               .arg(locale.toString(settings.maxDiscount, 'f', 2)),
                           Field::AmountDiscount);
        }
        // No line pays money out: the discount stays within the gross amount.
        if (!reversal && amountDiscount > gross && amountDiscount - gross > 0.01) {
            return refused(tr("Discount is invalid. Please enter valid discount value. Example %1 2%250")
                               .arg(settings.currencySymbol)
                               .arg(locale.decimalPoint()),
                           Field::AmountDiscount);
        }
        discount = amountDiscount;
    } else if (percentDiscount > 0) {
        discount = percentDiscount / 100.0 * gross;
    } else if (input.customerSelected && input.customerDiscount > 0) {
        discount = input.customerDiscount / 100.0 * gross;
    } else {
        discount = stockDiscount / 100.0 * gross;
    }

    // The sign is turned after the discount is taken off: a return of 20.00 with 2.00 discount
    // gives -18.00. Turned before, the discount would make the refund larger.
    double net = gross - discount;
    if (negative) {
        net = -net;
    }
    const int decimals = settings.decimalPlaces;
    // The tax follows the sign of the net and is rounded once, here, so the line amount and the
    // stored tax rest on the same figure. Setting 2 rounds up, 1 rounds down, and other values
    // round to the nearest.
    double tax = net * taxRate / 100.0;
    tax = settings.taxRounding == 2   ? CAppContext::roundUp(tax, decimals)
          : settings.taxRounding == 1 ? CAppContext::roundDown(tax, decimals)
                                      : CAppContext::roundNearest(tax, decimals);
    const double lineAmount = net + tax;
    // The cost is split over units and sub-units like the gross, and takes the same sign, so that
    // a return lowers cost and revenue together.
    double cost = subQuantity * (purchasePrice / itemsPerUnit) + quantity * purchasePrice;
    if (negative) {
        cost = -cost;
    }
    // Rounds for the database. The way through a text with fixed decimals gives the double closest
    // to that decimal number, without leftovers from the arithmetic.
    auto stored = [decimals](double value) {
        return QString::number(CAppContext::roundNearest(value, decimals), 'f', decimals).toDouble();
    };

    // The attributes switched on for printing become part of the line's name. The plain product
    // name is stored beside it, in `p_orig_name`.
    QString lineName = productName;
    ConfigSettings* captions = ConfigSettings::instance();
    if (captions->isAttribute1Printed()) {
        lineName += QLatin1Char(' ') + attribute1;
    }
    if (captions->isAttribute2Printed()) {
        lineName += QLatin1Char(' ') + attribute2;
    }
    if (captions->isAttribute3Printed()) {
        lineName += QLatin1Char(' ') + attribute3;
    }
    // The name with its attributes may be longer than the line's column: cut it, never refuse the sale.
    const int lineNameLength = 150;
    // A character outside the basic range takes two QChars. If the cut would fall between them,
    // the name ends one place earlier, at 149, so that no half character is stored.
    if (lineName.size() > lineNameLength) {
        lineName.truncate(lineName.at(lineNameLength - 1).isHighSurrogate() ? lineNameLength - 1 : lineNameLength);
    }

    // The line is written with its stock change (and the change's record) or
    // after they committed, so a crash in between is undone on the next start.
    auto insertLine = [&](QSqlDatabase* connection, const QString& table) {
        // Connection and table come from the caller, so one insert serves both the direct write of
        // a service and the write through PendingStock. The table name is part of the SQL text, as
        // it cannot be bound; the values are bound.
        SqlStatement* line = statements->statement(connection, ItemEntrySql::lineInsert(table));
        line->bindValue(QStringLiteral(":transaction_id"), saleId);
        line->bindValue(QStringLiteral(":item_index"), itemIndex);
        line->bindValue(QStringLiteral(":product_name"), lineName);
        line->bindValue(QStringLiteral(":quantity"), quantity);
        line->bindValue(QStringLiteral(":purchase_price"), purchasePrice);
        line->bindValue(QStringLiteral(":sale_price"), unitPrice);
        line->bindValue(QStringLiteral(":sub_items"), subQuantity);
        // In a return the quantities keep the sign they were typed with, and the money columns
        // carry the minus. The discount needs its own sign here because `discount` was not turned
        // along with the net.
        line->bindValue(QStringLiteral(":discount"), returnMode ? -stored(discount) : stored(discount));
        line->bindValue(QStringLiteral(":sub_total"), stored(net));
        line->bindValue(QStringLiteral(":purchase_sub_total"), stored(cost));
        line->bindValue(QStringLiteral(":sub_tax"), stored(tax));
        line->bindValue(QStringLiteral(":bar_code"), code);
        line->bindValue(QStringLiteral(":items_per_unit"), itemsPerUnit);
        line->bindValue(QStringLiteral(":unit_name"), row.value(QStringLiteral("UNIT_NAME")));
        line->bindValue(QStringLiteral(":sub_unit_name"), row.value(QStringLiteral("SUB_UNIT_NAME")));
        line->bindValue(QStringLiteral(":print_unit_name"), row.value(QStringLiteral("PRINT_UNIT_NAME")).toInt());
        line->bindValue(QStringLiteral(":category"), row.value(QStringLiteral("CATEGORY")));
        line->bindValue(QStringLiteral(":tax_rate"), taxRate);
        // A reversal does not come through this insert, so 1 marks a line entered in return mode.
        line->bindValue(QStringLiteral(":returned"), negative ? 1 : 0);
        line->bindValue(QStringLiteral(":sub_cat"), row.value(QStringLiteral("SUB_CATEGORY")));
        line->bindValue(QStringLiteral(":attrib_1"), attribute1);
        line->bindValue(QStringLiteral(":attrib_2"), attribute2);
        line->bindValue(QStringLiteral(":attrib_3"), attribute3);
        line->bindValue(QStringLiteral(":batch_number"), row.value(QStringLiteral("BATCH_NUMBER")));
        line->bindValue(QStringLiteral(":p_orig_name"), productName);
        if (line->exec()) {
            return true;
        }
        qCDebug(corvaloPosSql).noquote() << line->lastQuery();
        logEntrySqlError(QString(), line->lastError());
        return false;
    };
    // A reversal writes no line: it deletes the one it takes back.
    auto deleteLine = [&]() {
        QSqlQuery* line = statements->get(CDBManager::instance()->salesDatabase(), ItemEntrySql::lineDelete());
        line->bindValue(QStringLiteral(":id"), input.lineId);
        // A delete that runs but hits no row counts as a failure: the line is already gone, and
        // taking it back again must not be reported as done.
        if (line->exec() && line->numRowsAffected() > 0) {
            return true;
        }
        qCDebug(corvaloPosSql).noquote() << line->lastQuery();
        logEntrySqlError(QString(), line->lastError());
        return false;
    };

    PendingStock::Result result = PendingStock::Result::Done;
    qint64 quantityNow = 0;
    qint64 subItemsNow = 0;
    // A service has no stock to change, so its line is written or deleted directly and
    // PendingStock is not involved.
    if (service) {
        const bool written =
            reversal ? deleteLine() : insertLine(CDBManager::instance()->salesDatabase(), QStringLiteral("tbl_22"));
        if (!written) {
            result = PendingStock::Result::LineFailed;
        }
    } else {
        // The change is signed and in sub-units: selling 2 units and 3 sub-units at 10 per unit is
        // -23, and returning them is +23. `requested` keeps the figure without that turn, beside
        // the availability rule it belongs to.
        PendingStock::Change change;
        change.stockId = stockId;
        change.itemsPerUnit = itemsPerUnit;
        change.change = negative ? requested : -requested;
        change.requireAvailable = availabilityRule;
        change.requested = requested;
        change.saleId = saleId;
        change.itemIndex = itemIndex;
        // The writer of the line is handed over as a callback, so PendingStock decides when it
        // runs. Both lambdas refer to local variables of this method and must not be kept after
        // the call.
        if (reversal) {
            change.kind = PendingStock::Kind::Deletion;
            result = pendingStock->changeStock(change, deleteLine, &quantityNow, &subItemsNow);
        } else {
            result = pendingStock->enterLine(change, insertLine, &quantityNow, &subItemsNow);
        }
    }
    switch (result) {
    case PendingStock::Result::LineFailed:
        if (reversal) {
            return refused(tr("Error occurred while deleting item"));
        }
        return refused(tr("Error occurred while logging transaction. Please check sales database connection."));
    // The figures shown are those PendingStock handed back, not those of the row read earlier,
    // which may be out of date by now.
    case PendingStock::Result::Unavailable:
        return refused(tr("Requested quantity is not available. There are %1 items, and %2 sub items in the stock.")
                           .arg(quantityNow)
                           .arg(subItemsNow));
    case PendingStock::Result::Failed:
        return refused(tr("Error occurred while updating stock. Please check inventory database."));
    case PendingStock::Result::TakenOver:
        return refused(tr("This sale is being deleted on another terminal. The item was not deleted."));
    case PendingStock::Result::Done:
        break;
    }

    // `outcome` may already carry the out-of-stock notice from above, so it is filled in here and
    // not built anew.
    outcome.added = true;
    outcome.lineAmount = lineAmount;
    outcome.lineName = lineName;
    // Units and sub-units as one number: 2 units and 3 sub-units at 10 per unit give 2.3. The
    // decimals are the digits of itemsPerUnit less one: none at 1, one at 10, two at 100.
    outcome.quantityText =
        locale.toString(double(subQuantity) / itemsPerUnit + quantity, 'f', QString::number(itemsPerUnit).size() - 1);
    outcome.imageFile = row.value(QStringLiteral("IMAGE_FILE")).toString();
    return outcome;
}

// A failed query and a missing row are kept apart because enter() treats them differently: a
// reversal may go on without a stock row, but not when it is unknown whether there is one. `row`
// is written on success alone.
ItemEntry::Lookup ItemEntry::findStock(const QString& code, bool wholesale, bool reversal, QSqlRecord* row)
{
    SqlStatement* stock = statements->statement(CDBManager::instance()->inventoryDatabase(),
                                                reversal ? ItemEntrySql::reversalStockLookup(wholesale)
                                                         : ItemEntrySql::stockLookup(wholesale));
    stock->bindValue(QStringLiteral(":bar_code"), code);
    qCDebug(corvaloPosSql).noquote() << stock->lastQuery();
    if (!stock->exec()) {
        logEntrySqlError(QString(), stock->lastError());
        return Lookup::Failed;
    }
    const bool found = stock->next();
    if (found) {
        *row = stock->record();
    }
    // The record has been copied by now; finishing frees the shared statement for its next use.
    stock->finish();
    return found ? Lookup::Found : Lookup::None;
}

// Tells whether the text is a bar code that needs no further choice, and keeps its row for
// enter(). A bar code equal to its product's code gives false, because CodeLookup::resolve() may
// pick another stock row of that product. The old row is dropped first, so a failed call leaves
// nothing behind.
bool ItemEntry::keepStockRow(const QString& code, bool wholesale)
{
    dropKept();
    QSqlRecord row;
    if (code.isEmpty() || findStock(code, wholesale, false, &row) != Lookup::Found
        || row.value(QStringLiteral("PRODUCT_CODE")).toString() == code) {
        return false;
    }
    kept.valid = true;
    kept.code = code;
    kept.wholesale = wholesale;
    kept.row = row;
    return true;
}

void ItemEntry::dropKept()
{
    kept = Kept();
}

// Reads the count stored with the line when it was sold. A failed query or a missing line gives 1;
// a stored 0 is passed on, and the caller raises it to 1.
int ItemEntry::lineItemsPerUnit(qlonglong lineId)
{
    QSqlQuery* line = statements->get(CDBManager::instance()->salesDatabase(),
                                      QStringLiteral("SELECT ITEMS_PER_UNIT FROM tbl_22 WHERE ID = :id"));
    line->bindValue(QStringLiteral(":id"), lineId);
    int units = 1;
    if (!line->exec()) {
        logEntrySqlError(QString(), line->lastError());
    } else if (line->next()) {
        units = line->value(0).toInt();
    }
    line->finish();
    return units;
}

// Takes back a line when its stock row was not found, so there is no quantity to give back and no
// price to work out. The line must exist: a delete without an affected row is refused, and the
// notice appears after the delete has succeeded.
ItemEntry::Outcome ItemEntry::deleteLineOnly(const Input& input, const Prompts& prompts)
{
    QSqlQuery* line = statements->get(CDBManager::instance()->salesDatabase(), ItemEntrySql::lineDelete());
    line->bindValue(QStringLiteral(":id"), input.lineId);
    if (!line->exec() || line->numRowsAffected() <= 0) {
        qCDebug(corvaloPosSql).noquote() << line->lastQuery();
        logEntrySqlError(QString(), line->lastError());
        return refused(tr("Error occurred while deleting item"));
    }
    const QString notice =
        tr("No stock found with code %1: the line was deleted without a stock change.").arg(input.code);
    if (prompts.notice) {
        prompts.notice(notice);
    }
    Outcome outcome;
    outcome.added = true;
    outcome.outOfStockNotice = true;
    // No product name was read on this path, so the code stands in for it.
    outcome.lineName = input.code;
    return outcome;
}
