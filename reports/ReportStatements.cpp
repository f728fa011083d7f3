/*
 * Builds the stock list and sales sum statements in the dialect of the database in use.
 * outOfStock() and lowStock() share one product list and differ only in the condition on stock
 * rows, while expiring() and stockValue() list single stock rows. Typed or chosen limits leave as
 * bindings beside the SQL and are never pasted into it, so the caller must bind each pair it gets
 * back.
 */
#include "ReportStatements.h"

#include "CAppContext.h"

#include <QLocale>
#include <QVariant>

namespace {

bool statementsSqlite(int databaseType)
{
    // Type 1 selects the SQLite forms; every other value gets the CONCAT and DIV ones.
    return databaseType == 1;
}

QString statementsProductText(int databaseType)
{
    // MySQL by default reads || as a logical OR, hence CONCAT there. In both forms a NULL name
    // part makes the whole text NULL.
    return statementsSqlite(databaseType)
               ? QStringLiteral("p.NAME || ' ' || a1.NAME || ' ' || a2.NAME || ' ' || a3.NAME")
               : QStringLiteral("CONCAT(p.NAME, ' ', a1.NAME, ' ', a2.NAME, ' ', a3.NAME)");
}

// Sub-items become whole units by integer division; items per unit below 1 count as 1.
QString statementsQuantity(int databaseType)
{
    // The CASE also prevents a division by zero. With 10 items per unit, quantity 3 and 25
    // sub-items make 3 + 2 = 5 units; the 5 items left over are dropped. SQLite's "/" truncates
    // between integers, while MySQL's gives a fraction, so MySQL needs DIV.
    const QString perUnit = QStringLiteral("(CASE WHEN p.ITEMS_PER_UNIT > 0 THEN p.ITEMS_PER_UNIT ELSE 1 END)");
    return QStringLiteral("SUM(i.QUANTITY + (i.SUB_ITEMS ") + (statementsSqlite(databaseType) ? QStringLiteral("/ ") : QStringLiteral("DIV "))
           + perUnit + QStringLiteral("))");
}

QString statementsProductList(int databaseType, const QString& rowCondition)
{
    // The condition tests single stock rows before they are grouped, so the quantity adds up only
    // the rows that match. It enters as SQL text and must therefore be fixed text with
    // placeholders, never a typed value. Every plain column selected also stands in GROUP BY, as
    // ONLY_FULL_GROUP_BY demands.
    return QStringLiteral("SELECT p.ID AS 'ID', p.PRODUCT_CODE AS 'PRODUCT CODE', ") + statementsProductText(databaseType)
           + QStringLiteral(" AS 'PRODUCT', ") + statementsQuantity(databaseType)
           + QStringLiteral(" AS 'QUANTITY', MAX(i.PURCHASE_PRICE) AS 'Purchase Cost' "
                            "FROM tbl_10 as i, tbl_3 as p, tbl_2_1 as a1, tbl_2_2 as a2, tbl_2_3 as a3 "
                            "WHERE p.ATTRIB_1_ID = a1.ID AND p.ATTRIB_2_ID = a2.ID AND p.ATTRIB_3_ID = a3.ID "
                            "AND i.PRODUCT_ID = p.ID AND ")
           + rowCondition
           + QStringLiteral(" AND p.SERVICE_ITEM = 0 "
                            "GROUP BY p.ID, p.PRODUCT_CODE, p.NAME, a1.NAME, a2.NAME, a3.NAME");
}

}

QString ReportStatements::salesSums()
{
    // Gives up to two rows, told apart by the first column: 0 for sales, 1 for returns. A kind
    // without lines in the period has no row at all, so a reader must start its sums at zero.
    return QStringLiteral("SELECT si.RETURNED, SUM(SUB_TOTAL+SUB_TAX), SUM(DISCOUNT), SUM(PURCHASE_SUB_TOTAL), "
                          "SUM(SUB_TAX), SUM(QUANTITY) FROM tbl_22 as si, tbl_21 as st WHERE si.RETURNED IN (0, 1) "
                          "AND st.TIME_STAMP BETWEEN :start AND :end AND si.TRANSACTION_ID = st.ID "
                          "GROUP BY si.RETURNED");
}

ReportStatement ReportStatements::outOfStock(int databaseType)
{
    return {statementsProductList(databaseType, QStringLiteral("i.QUANTITY <= 0")), {}};
}

ReportStatement ReportStatements::lowStock(int databaseType, const QString& typedLimit)
{
    const QString text = typedLimit.trimmed();
    bool whole = false;
    qlonglong limit = 0;
    // The user's locale is tried first, so "1,000" reads as 1000 under an English locale; plain
    // digits are the fallback when there is no locale or it rejects the text. Empty text fails
    // both ways.
    if (QLocale* locale = CAppContext::instance()->locale) {
        limit = locale->toLongLong(text, &whole);
    }
    if (!whole) {
        limit = text.toLongLong(&whole);
    }
    // NULL compares as unknown: no row matches.
    const QVariant bound = whole ? QVariant(limit) : QVariant(QVariant::LongLong);
    return {statementsProductList(databaseType, QStringLiteral("i.QUANTITY < :low_limit")),
            {{QStringLiteral(":low_limit"), bound}}};
}

ReportStatement ReportStatements::expiring(int databaseType, const QDate& limit)
{
    // Expiry times compared as numbers: as text, nine-digit times (before 2001-09-09) sort wrongly.
    const QString condition =
        statementsSqlite(databaseType)
            ? QStringLiteral("CAST(strftime('%s', i.EXPIRY_DATE) AS INTEGER) < CAST(strftime('%s', :expiry_limit) AS INTEGER)")
            : QStringLiteral("i.EXPIRY_DATE < :expiry_limit");
    // The comparison is strict, so stock expiring exactly at the limit is left out. The inner
    // joins also leave out rows without a matching vendor or attribute.
    const QString sql = QStringLiteral("SELECT i.BAR_CODE AS 'STOCK CODE', ") + statementsProductText(databaseType)
                        + QStringLiteral(" AS PRODUCT, i.QUANTITY AS QUANTITY, i.EXPIRY_DATE AS EXPIRY, "
                                         "v.NAME AS VENDOR, i.BATCH_NUMBER AS BATCH, i.STORAGE_LOCATION AS LOCATION "
                                         "FROM tbl_10 as i, tbl_3 as p, tbl_2_1 as a1, tbl_2_2 as a2, tbl_2_3 as a3, "
                                         "tbl_4 as v WHERE p.ATTRIB_1_ID = a1.ID AND p.ATTRIB_2_ID = a2.ID AND "
                                         "p.ATTRIB_3_ID = a3.ID AND i.PRODUCT_ID = p.ID AND p.SERVICE_ITEM = 0 AND "
                                         "i.VENDOR_ID = v.ID AND ")
                        + condition;
    return {sql, {{QStringLiteral(":expiry_limit"), limit.toString(QStringLiteral("yyyy-MM-dd"))}}};
}

QString ReportStatements::stockValue(int databaseType, int decimalPlaces)
{
    const QString product = statementsSqlite(databaseType)
                                ? QStringLiteral("p.NAME || ' ' || a1.NAME || ' ' || a2.NAME || ' ' || a3.NAME")
                                : QStringLiteral("CONCAT(p.NAME, ' ' , a1.NAME , ' ' , a2.NAME , ' ' , a3.NAME)");
    // arg() applies to the last literal only and puts the decimal places into ROUND. The sale
    // value adds tax from a percentage: a price of 40 at a rate of 7.5 gives 43. The stock value
    // uses the purchase price, without tax.
    return QStringLiteral("SELECT i.BAR_CODE as 'STOCK CODE', ") + product
           + QStringLiteral(" as PRODUCT, i.QUANTITY as QUANTITY, i.PURCHASE_PRICE as 'PURCHASE COST',  "
                            "ROUND (i.SALE_PRICE * (1+ p.TAX_RATE/100) , %1) as 'SALE VALUE', "
                            "i.QUANTITY * i.PURCHASE_PRICE AS 'STOCK VALUE'   FROM tbl_10 as i, tbl_3 as p , "
                            "tbl_2_1 as a1, tbl_2_2 as a2, tbl_2_3 as a3, tbl_2 as c  WHERE p.ATTRIB_1_ID = a1.ID "
                            "AND p.ATTRIB_2_ID = a2.ID AND p.ATTRIB_3_ID = a3.ID AND  i.PRODUCT_ID = p.ID AND "
                            "p.CATEGORY_ID = c.ID ")
               .arg(decimalPlaces);
}
