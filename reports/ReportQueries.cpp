/*
 * Builds SQL text for the report views and runs nothing; callers bind the placeholders. grouped()
 * and groupedCaptions() both take their amount columns from amountTerms(), which keeps captions
 * and columns in step. grouped() and productLines() share one FROM and WHERE text and one
 * half-period condition, so both select the same sale lines. Optional placeholders appear only on
 * request: ":split" for half 1 or 2, ":user" and ":category" when their flag is set. Binding must
 * follow the same flags.
 */
#include "ReportQueries.h"

#include <QLatin1String>
#include <QList>
#include <QStringList>

namespace {

// A select term of the grouped views and the column caption it gives.
struct GroupedTerm
{
    QString term;
    QString caption;
};

// The amount columns, in their order, for sales or returns.
QList<GroupedTerm> amountTerms(int type, bool returned, bool subItems)
{
    QList<GroupedTerm> terms;
    const QString amount = returned ? QStringLiteral("RETURNS") : QStringLiteral("SALES");
    const QString items = returned ? QStringLiteral("ITEMS RETURNED") : QStringLiteral("ITEMS SOLD");
    // The caption is put into the term and also stored beside it, so the two cannot drift apart.
    terms.append({QStringLiteral("SUM(SUB_TOTAL+SUB_TAX) AS '%1'").arg(amount), amount});
    terms.append({QStringLiteral("SUM(si.QUANTITY) AS '%1'").arg(items), items});
    // This optional column shifts those after it: in the product grouping DISCOUNT has index 4
    // without it and 5 with it, counting from 0. Code that reads by index must use the same flag.
    if (subItems) {
        QString subCaption = QStringLiteral("SUB ITEMS SOLD");
        if (returned) {
            subCaption = type == 6 ? QStringLiteral("SUB ITEMS REUTRNED") : QStringLiteral("SUB ITEMS RETURNED");
        }
        terms.append({QStringLiteral("SUM(si.SUB_ITEMS) AS '%1'").arg(subCaption), subCaption});
    }
    terms.append({QStringLiteral("SUM(DISCOUNT) AS 'DISCOUNT'"), QStringLiteral("DISCOUNT")});
    terms.append({QStringLiteral("SUM(PURCHASE_SUB_TOTAL) AS 'PURCHASE COST'"), QStringLiteral("PURCHASE COST")});
    return terms;
}

// The condition that keeps the lines of one half of the period (1 before ":split", 2 from it on).
QString halfTerm(int half)
{
    // A line stamped exactly at ":split" falls in the second half only, so adding both halves
    // counts no line twice. Other values add no condition, and ":split" must then not be bound.
    if (half == 1) {
        return QStringLiteral(" AND st.TIME_STAMP < :split");
    }
    if (half == 2) {
        return QStringLiteral(" AND st.TIME_STAMP >= :split");
    }
    return QString();
}

// "%1" takes the RETURNED flag, 0 for sales and 1 for returns. BETWEEN includes both bounds, and
// the inner join drops lines without a transaction.
const char* const saleLinesOfPeriod = " FROM tbl_22 as si INNER JOIN tbl_21 as st ON st.ID = si.TRANSACTION_ID"
                                      " WHERE si.RETURNED = %1 AND st.TIME_STAMP BETWEEN :start AND :end";

}

QString ReportQueries::grouped(int type, bool returned, bool subItems, int half)
{
    QString key;
    QString groupBy;
    // Types 4 to 7 add a second key after the day; any other type groups by day alone. The order
    // of the cases must match the captions in groupedCaptions().
    switch (type) {
    case 4:
        key = QStringLiteral("si.PRODUCT_NAME as PRODUCT");
        groupBy = QStringLiteral("date(st.TIME_STAMP), si.PRODUCT_NAME");
        break;
    case 5:
        key = QStringLiteral("CUSTOMER as CUSTOMER");
        groupBy = QStringLiteral("date(st.TIME_STAMP), CUSTOMER");
        break;
    case 6:
        key = QStringLiteral("si.CATEGORY as CATEGORY");
        groupBy = QStringLiteral("date(st.TIME_STAMP), si.CATEGORY");
        break;
    case 7:
        key = QStringLiteral("USER_ID as USER");
        groupBy = QStringLiteral("date(st.TIME_STAMP), USER_ID");
        break;
    default:
        groupBy = QStringLiteral("date(TIME_STAMP)");
        break;
    }
    // The day is part of each group: a product sold on three days gives three rows. Rows come out
    // by falling amount, not by date.
    QStringList terms{QStringLiteral("date(st.TIME_STAMP) as DATE")};
    if (!key.isEmpty()) {
        terms << key;
    }
    for (const GroupedTerm& amount : amountTerms(type, returned, subItems)) {
        terms << amount.term;
    }
    // arg() acts on the shared FROM text alone. The half condition extends the WHERE clause, so it
    // has to stand before GROUP BY.
    return QStringLiteral("SELECT ") + terms.join(QStringLiteral(", "))
           + QString::fromLatin1(saleLinesOfPeriod).arg(returned ? 1 : 0) + halfTerm(half) + QStringLiteral(" GROUP BY ")
           + groupBy
           + QStringLiteral(" ORDER BY SUM(SUB_TOTAL+SUB_TAX) DESC");
}

QStringList ReportQueries::groupedCaptions(int type, bool returned, bool subItems)
{
    QStringList captions{QStringLiteral("DATE")};
    const char* const keys[] = {"PRODUCT", "CUSTOMER", "CATEGORY", "USER"};
    // The range check keeps the index inside the array; type 6, for example, gives index 2,
    // "CATEGORY".
    if (type >= 4 && type <= 7) {
        captions << QLatin1String(keys[type - 4]);
    }
    for (const GroupedTerm& amount : amountTerms(type, returned, subItems)) {
        captions << amount.caption;
    }
    return captions;
}

QString ReportQueries::productLines(bool returned, bool subItems, int half)
{
    // In MySQL, CONCAT is NULL as soon as one argument is, so a missing name is caught first;
    // otherwise the day would be lost with it. The leading "1" or "0" keeps an empty name apart
    // from a missing one. Nothing is grouped or ordered here: rows with equal keys are left for
    // the caller to add up.
    return QStringLiteral("SELECT CONCAT(date(st.TIME_STAMP), IF(si.PRODUCT_NAME IS NULL, '0', "
                          "CONCAT('1', WEIGHT_STRING(si.PRODUCT_NAME)))), si.PRODUCT_NAME, SUB_TOTAL+SUB_TAX, "
                          "si.QUANTITY, ")
           + (subItems ? QStringLiteral("si.SUB_ITEMS, ") : QString())
           + QStringLiteral("DISCOUNT, PURCHASE_SUB_TOTAL") + QString::fromLatin1(saleLinesOfPeriod).arg(returned ? 1 : 0)
           + halfTerm(half);
}

QString ReportQueries::spaceWeight()
{
    // LEFT(..., 0) yields an empty text that still has the column's collation, so the blank is
    // weighed by the column's rules and not the connection's. An empty table gives no row, and a
    // NULL name gives NULL.
    return QStringLiteral("SELECT WEIGHT_STRING(CONCAT(LEFT(PRODUCT_NAME, 0), ' ')) FROM tbl_22 LIMIT 1");
}

QString ReportQueries::adjustments()
{
    return QStringLiteral("SELECT SUM(TOTAL_ADJUSTMENT) FROM tbl_21 WHERE TIME_STAMP BETWEEN :start AND :end");
}

QString ReportQueries::receivedExact()
{
    // Takes the transactions with nothing overpaid; receivedWithChange() takes the rest, so the
    // two sums together cover the period once. Each is NULL, not 0, when no transaction matches.
    return QStringLiteral("SELECT SUM(PAID) FROM tbl_21 WHERE AMOUNT_DUE >= 0.0 AND TIME_STAMP BETWEEN :start AND :end");
}

QString ReportQueries::receivedWithChange()
{
    // A negative AMOUNT_DUE is change handed back: with PAID 50 and AMOUNT_DUE -8, 42 is counted
    // as received.
    return QStringLiteral(
        "SELECT SUM(PAID + AMOUNT_DUE) FROM tbl_21 WHERE AMOUNT_DUE < 0.0 AND TIME_STAMP BETWEEN :start AND :end");
}

QString ReportQueries::expenseTotal()
{
    return QStringLiteral("SELECT SUM(AMOUNT) FROM tbl_17 WHERE DATED BETWEEN :d1 AND :d2");
}

QString ReportQueries::expenses(int view, const QString& dateTerm)
{
    const QString from = QStringLiteral(" FROM tbl_17 as e, tbl_16 as c WHERE e.CATEGORY_ID = c.ID"
                                        " AND DATED BETWEEN :d1 AND :d2");
    // The groupings name what they select, as a server with ONLY_FULL_GROUP_BY requires:
    // the category's key and name, the formatted date (one per day).
    switch (view) {
    case 1:
        return QStringLiteral("SELECT c.NAME AS 'CATEGORY', SUM(AMOUNT) AS 'TOTAL EXPENSES'") + from
               + QStringLiteral(" GROUP BY c.ID, c.NAME ORDER BY SUM(AMOUNT) DESC");
    case 2: {
        // Cuts the alias off so that the expression can be grouped by: "date(DATED) as 'DATE'"
        // leaves "date(DATED)". The last match is used, so an earlier one inside the expression
        // survives. The search is case-sensitive; without a match, left(-1) keeps the whole term.
        const QString dateExpression = dateTerm.left(dateTerm.lastIndexOf(QLatin1String(" as '")));
        return QStringLiteral("SELECT ") + dateTerm + QStringLiteral(", SUM(AMOUNT) AS 'TOTAL EXPENSES'") + from
               + QStringLiteral(" GROUP BY ") + dateExpression + QStringLiteral(" ORDER BY SUM(AMOUNT) DESC");
    }
    default:
        return QStringLiteral("SELECT c.NAME AS 'CATEGORY', AMOUNT, DESCRIPTION, ") + dateTerm + from;
    }
}

QString ReportQueries::workHours(bool network, bool forUser)
{
    // The network database uses MySQL's function, the local one SQLite's; both give seconds.
    const QString difference = network
                                   ? QStringLiteral("UNIX_TIMESTAMP(logged_out_time)  - UNIX_TIMESTAMP(logged_in_time)")
                                   : QStringLiteral("strftime('%s', logged_out_time)  - strftime('%s', logged_in_time)");
    // Dividing by 3600.0 and not 3600 keeps fractions in SQLite: 5400 seconds give 1.5 hours, not
    // 1. SUM skips a session whose logout time is NULL.
    return QStringLiteral("select user_name as 'User Name', log_date as 'Date', store_id as 'Store ID', "
                          "terminal_id as 'Terminal ID', round(SUM((")
           + difference
           + QStringLiteral(")/3600.0), 3) as 'Working Hours'  from tbl_19 WHERE log_date BETWEEN :d1 AND :d2")
           + (forUser ? QStringLiteral(" AND user_name = :user") : QString())
           + QStringLiteral(" group by user_name, log_date, store_id, terminal_id");
}

QString ReportQueries::timeLog(bool forUser)
{
    // Only the login time is tested, so a session that starts inside the period is listed even if
    // it ends after it.
    return QStringLiteral("select USER_NAME as 'User Name', STORE_ID as 'Store ID', TERMINAL_ID as 'Terminal ID', "
                          "LOG_DATE as 'Date' , LOGGED_IN_TIME as 'Login Time', LOGGED_OUT_TIME as 'Lgout Time' "
                          "from tbl_19 WHERE LOGGED_IN_TIME BETWEEN :t1 AND :t2")
           + (forUser ? QStringLiteral(" AND USER_NAME = :user") : QString());
}

QString ReportQueries::stockCount(bool forCategory)
{
    // The tables are joined only when a category is asked for; the overall count reads the stock
    // table alone. No matching stock gives NULL, not 0.
    return forCategory ? QStringLiteral("SELECT SUM(QUANTITY) FROM tbl_10 as i, tbl_3 as p, tbl_2 as c WHERE "
                                        "i.PRODUCT_ID = p.ID AND p.CATEGORY_ID = c.ID AND c.ID = :category")
                       : QStringLiteral("SELECT SUM(QUANTITY) FROM tbl_10");
}

QString ReportQueries::stockValue(bool forCategory)
{
    // Stock is valued at its purchase price, row by row, so rows of one product bought at
    // different prices each count at their own.
    return forCategory ? QStringLiteral("SELECT SUM(PURCHASE_PRICE * QUANTITY) FROM tbl_10 as i, tbl_3 as p, tbl_2 "
                                        "as c WHERE i.PRODUCT_ID = p.ID AND p.CATEGORY_ID = c.ID AND c.ID = :category")
                       : QStringLiteral("SELECT SUM(PURCHASE_PRICE * QUANTITY) FROM tbl_10");
}

QString ReportQueries::addPurchaseOrderLine()
{
    // Columns and placeholders pair up by position, ten of each; a new column needs its
    // placeholder at the same place in the second list.
    return QStringLiteral("INSERT INTO tbl_15 (PORDER_ID, PRODUCT_ID, QUANTITY, UNIT_PRICE, LINE_TOTAL,  SALE_PRICE, "
                          "BATCH_NUMBER, EXPIRY_DATE, STORAGE_LOCATION, STOCK_ID) VALUES (:p, :prod_id, :q, :u, :l, "
                          ":s, :b, :e, :sl, :sid)");
}
