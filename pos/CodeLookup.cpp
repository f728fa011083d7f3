/*
 * Answers the sales screen's questions about a scanned or typed text by reading the inventory
 * database, and hands each answer back as a plain struct of copied values. A label with an
 * embedded amount is cut into a stock code and a quantity, a code is settled to one bar code, and
 * that bar code gives the preview. The statements come from PreparedQueries and are reused, so a
 * lookup that has read its rows finishes the statement before it returns. Nothing is written to
 * the database, and no result is kept between calls.
 */
#include "CodeLookup.h"

#include "CDBManager.h"
#include "LogCategories.h"
#include "PreparedQueries.h"
#include "SqlStatement.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <QLatin1String>
#include <QVariant>

namespace {

// Gives the product code behind a bar code. resolve() compares it with the typed text to tell a
// plain bar code from a text that is a product code too.
const QString STOCK_PRODUCT = QStringLiteral(
    "SELECT p.PRODUCT_CODE FROM tbl_10 i INNER JOIN tbl_3 p ON p.ID = i.PRODUCT_ID WHERE i.BAR_CODE = :bar_code");
// The order by ID makes the choice among a product's stock rows repeatable: the lowest ID that
// covers the request wins.
const QString PRODUCT_STOCK = QStringLiteral(
    "SELECT i.ID, i.BAR_CODE, i.QUANTITY, i.SUB_ITEMS, p.ITEMS_PER_UNIT FROM tbl_10 i "
    "INNER JOIN tbl_3 p ON p.ID = i.PRODUCT_ID WHERE p.PRODUCT_CODE = :product_code ORDER BY i.ID ASC");
const QString CUSTOMER = QStringLiteral(
    "SELECT ID, NAME, EMAIL, ADDRESS, CONTACT_NUMBER, DISCOUNT FROM tbl_7 WHERE ID = :id");

// A column name cannot be a bound value, so the price column is put into the text, chosen from two
// fixed names. The caller reads the columns by position, price last.
QString embeddedStockSql(bool wholesale)
{
    return QStringLiteral("SELECT p.ITEMS_PER_UNIT, p.TAX_RATE, %1 FROM tbl_10 i "
                          "INNER JOIN tbl_3 p ON p.ID = i.PRODUCT_ID WHERE i.BAR_CODE = :bar_code")
        .arg(wholesale ? QStringLiteral("i.WHOLE_SALE_PRICE") : QStringLiteral("i.SALE_PRICE"));
}

// The select list and the positions read in preview() belong together: name, price, tax rate,
// purchase price. A column added in the middle would shift the values without an error.
QString previewSql(bool wholesale)
{
    return QStringLiteral("SELECT p.NAME, %1, p.TAX_RATE, i.PURCHASE_PRICE FROM tbl_10 i "
                          "INNER JOIN tbl_3 p ON p.ID = i.PRODUCT_ID WHERE i.BAR_CODE = :bar_code")
        .arg(wholesale ? QStringLiteral("i.WHOLE_SALE_PRICE") : QStringLiteral("i.SALE_PRICE"));
}

void logLookupSqlError(const QString& what, const QSqlError& error)
{
    qCDebug(corvaloPos).noquote() << what << error.databaseText() + QStringLiteral("    ") + error.driverText();
}

QSqlQuery* inventoryStatement(PreparedQueries* statements, const QString& sql)
{
    return statements->get(CDBManager::instance()->inventoryDatabase(), sql);
}

}

CodeLookup::CodeLookup(PreparedQueries* statements) : statements(statements) {}

QString CodeLookup::tr(const char* text)
{
    return QCoreApplication::translate("CPOS", text);
}

// Tries the text as a bar code first and as a product code second. A bar code that belongs to a
// differently named product is returned unchanged, whatever its stock; the request is weighed only
// when the text is a product code.
CodeLookup::Resolution CodeLookup::resolve(const QString& code, int quantity, int subQuantity,
                                           bool forceOutOfStockSale)
{
    Resolution resolution;
    resolution.code = code;

    SqlStatement* stock = statements->statement(CDBManager::instance()->inventoryDatabase(), STOCK_PRODUCT);
    stock->bindValue(QStringLiteral(":bar_code"), code);
    qCDebug(corvaloPosSql).noquote() << stock->lastQuery();
    if (!stock->exec()) {
        logLookupSqlError(stock->lastQuery(), stock->lastError());
        resolution.stop = true;
        resolution.message =
            CDBManager::instance()->failureText(tr("Error occurred while reading stock data."), stock->lastError());
        return resolution;
    }
    const bool stockRow = stock->next();
    const QString productCode = stockRow ? stock->value(0).toString() : QString();
    stock->finish();
    // When the bar code equals its own product's code, the text is ambiguous and the search goes
    // on over all stock rows of that product, so that an empty first row does not hide a filled
    // later one.
    if (stockRow && productCode != code) {
        return resolution;
    }

    // A product code: the first stock row, by ID, that covers the request.
    QSqlQuery* query = inventoryStatement(statements, PRODUCT_STOCK);
    query->bindValue(QStringLiteral(":product_code"), code);
    if (!query->exec()) {
        logLookupSqlError(query->lastQuery(), query->lastError());
        return resolution;
    }
    bool any = false;
    QString chosen;
    QString last;
    while (query->next()) {
        any = true;
        const QString barCode = query->value(1).toString();
        const qint64 units = query->value(2).toLongLong();
        const qint64 subUnits = query->value(3).toLongLong();
        const qint64 itemsPerUnit = std::max<qint64>(1, query->value(4).toLongLong());
        last = barCode;
        // Both sides are counted in sub-units. A request of 2 units and 3 sub-units at 10 per unit
        // needs 23, so a row with 1 unit and 15 sub-units covers it with 25.
        if (units * itemsPerUnit + subUnits >= qint64(quantity) * itemsPerUnit + subQuantity) {
            chosen = barCode;
            break;
        }
    }
    query->finish();
    if (!any) {
        resolution.stop = true;
        resolution.message = tr("No product found with code [%1]").arg(code);
        return resolution;
    }
    // The loop ran to its end without a match, so `last` is the row with the highest ID. Without
    // the forced sale the code stays empty, which tells the caller that no row is large enough.
    if (chosen.isEmpty() && forceOutOfStockSale) {
        chosen = last;
    }
    resolution.code = chosen;
    return resolution;
}

// The text is upper-cased before the id is cut out, so the id changes case as well: "ct#a7" gives
// "A7". `id` may be null when just the yes or no is wanted.
bool CodeLookup::cardId(const QString& text, QString* id)
{
    const QString upper = text.toUpper();
    if (!upper.startsWith(QLatin1String("CT#"))) {
        return false;
    }
    if (id) {
        *id = upper.mid(3);
    }
    return true;
}

CodeLookup::Customer CodeLookup::customer(const QString& id)
{
    // A failed query and an unknown id are told apart: `failed` is set for the first, and both
    // flags stay false for the second.
    Customer customer;
    QSqlQuery* query = inventoryStatement(statements, CUSTOMER);
    query->bindValue(QStringLiteral(":id"), id);
    if (!query->exec()) {
        logLookupSqlError(query->lastQuery(), query->lastError());
        customer.failed = true;
        return customer;
    }
    if (query->next()) {
        customer.found = true;
        customer.id = query->value(0).toString();
        customer.name = query->value(1).toString();
        customer.email = query->value(2).toString();
        customer.address = query->value(3).toString();
        customer.contact = query->value(4).toString();
        customer.discount = query->value(5).toDouble();
    }
    query->finish();
    return customer;
}

// The fraction is rounded to the nearest sub-unit. 2.35 units at 12 give 2 and 4, since 0.35 * 12
// is 4.2; 1.99 at 10 would give 1 and 10, which the carry turns into 2 and 0.
void CodeLookup::splitQuantity(double x, int itemsPerUnit, qint64* units, qint64* subUnits)
{
    const qint64 perUnit = std::max(1, itemsPerUnit);
    qint64 whole = qint64(std::trunc(x));
    qint64 sub = qint64(std::llround((x - double(whole)) * double(perUnit)));
    if (sub >= perUnit) {
        whole += sub / perUnit;
        sub %= perUnit;
    }
    *units = whole;
    *subUnits = sub;
}

CodeLookup::Embedded CodeLookup::parseEmbedded(const QString& text, const EmbeddedSettings& settings)
{
    Embedded embedded;
    if (!text.startsWith(settings.prefix)) {
        embedded.code = text;
        return embedded;
    }
    // Positions in the settings count from 1. With the default positions and a prefix of "21", the
    // text 2112345001508 gives code 12345 and value 0150. The lengths are held at 0 or more
    // because a length of -1 would make mid() take the whole rest of the text.
    embedded.code = text.mid(std::max(0, settings.codePos - 1), std::max(0, settings.codeLength));
    const QString value = text.mid(std::max(0, settings.valuePos - 1), std::max(0, settings.valueLength));

    QSqlQuery* query = inventoryStatement(statements, embeddedStockSql(settings.wholesale));
    query->bindValue(QStringLiteral(":bar_code"), embedded.code);
    if (!query->exec()) {
        logLookupSqlError(query->lastQuery(), query->lastError());
        return embedded;
    }
    if (!query->next()) {
        query->finish();
        logLookupSqlError(query->lastQuery(), query->lastError());
        embedded.message = tr("No stock exists with code %1").arg(embedded.code);
        return embedded;
    }
    const int itemsPerUnit = query->value(0).toInt();
    const double taxRate = query->value(1).toDouble();
    const double price = query->value(2).toDouble();
    query->finish();

    // The code is already set here, so the caller still gets it along with the message. The test
    // has to come before either division below.
    if (settings.divisor <= 0) {
        embedded.message = tr("Embedded code settings are not valid: the divisor must be greater than 0.");
        embedded.stop = true;
        return embedded;
    }
    double x = 0.0;
    // The embedded price divided by the unit price is the quantity: 0150 with divisor 100 is 1.50,
    // and at 3.00 a unit that is half a unit. When prices include tax, the stock price is raised
    // by the tax first, so that like is divided by like.
    if (settings.priceEmbedded) {
        const double unitPrice = settings.customPriceTaxExclusive ? price : price * (taxRate / 100.0 + 1.0);
        if (unitPrice <= 0) {
            embedded.message =
                tr("Stock %1 has no sale price. The price in the code cannot be converted to a quantity.")
                    .arg(embedded.code);
            embedded.stop = true;
            return embedded;
        }
        bool ok = false;
        int amount = value.toInt(&ok, 10);
        if (!ok) {
            amount = 0;
        }
        x = (double(amount) / settings.divisor) / unitPrice;
    } else {
        // Without an embedded price the value is the quantity itself: 0150 with divisor 100 is 1.5
        // units. A value that cannot be read counts as 0 in both branches.
        bool ok = false;
        double amount = value.toDouble(&ok);
        if (!ok) {
            amount = 0.0;
        }
        x = amount / settings.divisor;
    }
    qint64 units = 0;
    qint64 subUnits = 0;
    splitQuantity(x, itemsPerUnit, &units, &subUnits);
    // Set at the end of the conversion, so on the earlier returns the quantity texts are empty and
    // do not count.
    embedded.hasValue = true;
    embedded.quantity = QString::number(units);
    embedded.subQuantity = QString::number(subUnits);
    return embedded;
}

CodeLookup::Preview CodeLookup::preview(const QString& code, bool wholesale)
{
    Preview preview;
    QSqlQuery* query = inventoryStatement(statements, previewSql(wholesale));
    query->bindValue(QStringLiteral(":bar_code"), code);
    if (!query->exec()) {
        logLookupSqlError(query->lastQuery(), query->lastError());
        return preview;
    }
    if (query->next()) {
        preview.found = true;
        preview.name = query->value(0).toString();
        preview.price = query->value(1).toDouble();
        preview.taxRate = query->value(2).toDouble();
        preview.purchasePrice = query->value(3).toDouble();
    }
    query->finish();
    return preview;
}
