/*
 * Builds the SQL text for finding a stock row, for writing, deleting and listing sale lines, and
 * for the sale record. Nothing is run here and no state is kept: callers prepare the text and bind
 * its named placeholders. The reversal lookup is derived from the normal one, so a change to
 * columns or joins reaches both.
 */
#include "ItemEntrySql.h"

// Every join is turned into a left join by text replacement, so a join spelled differently in
// stockLookup() would stay strict. If the product row is gone, the columns of p are NULL, its
// category and attribute joins match nothing either, and the columns of i still arrive.
QString ItemEntrySql::reversalStockLookup(bool wholesale)
{
    QString sql = stockLookup(wholesale);
    sql.replace(QStringLiteral("INNER JOIN"), QStringLiteral("LEFT JOIN"));
    return sql;
}

// The inner joins mean that a product whose ATTRIB_2_ID matches no row gives no result at all.
// Either price column is returned as PRICE, so readers need not know the price list.
QString ItemEntrySql::stockLookup(bool wholesale)
{
    return QStringLiteral(
               "SELECT i.ID, p.NAME, p.ITEMS_PER_UNIT, %1 AS PRICE, i.PURCHASE_PRICE, "
               "i.QUANTITY, i.SUB_ITEMS, p.IMAGE_FILE, p.TAX_RATE, i.DISCOUNT, p.UNIT_NAME, "
               "p.SUB_UNIT_NAME, p.PRINT_UNIT_NAME, p.SERVICE_ITEM, c.NAME AS CATEGORY, "
               "sc.NAME AS SUB_CATEGORY, i.BATCH_NUMBER, a1.NAME AS A1_NAME, "
               "a2.NAME AS A2_NAME, a3.NAME AS A3_NAME, p.PRODUCT_CODE "
               "FROM tbl_10 i "
               "INNER JOIN tbl_3 p ON p.ID = i.PRODUCT_ID "
               "INNER JOIN tbl_2 c ON c.ID = p.CATEGORY_ID "
               "INNER JOIN tbl_2_1 a1 ON a1.ID = p.ATTRIB_1_ID "
               "INNER JOIN tbl_2_2 a2 ON a2.ID = p.ATTRIB_2_ID "
               "INNER JOIN tbl_2_3 a3 ON a3.ID = p.ATTRIB_3_ID "
               "INNER JOIN tbl_2_4 sc ON sc.ID = p.SUB_CAT_ID "
               "WHERE i.BAR_CODE = :bar_code")
        .arg(wholesale ? QStringLiteral("i.WHOLE_SALE_PRICE") : QStringLiteral("i.SALE_PRICE"));
}

// A table name cannot be bound, so it is joined into the text and must come from code, not from
// input. Columns and placeholders stand in the same order and must be changed together.
QString ItemEntrySql::lineInsert(const QString& table)
{
    return QStringLiteral("INSERT INTO ") + table
           + QStringLiteral(
               " (TRANSACTION_ID, ITEM_INDEX, PRODUCT_NAME, QUANTITY, PURCHASE_PRICE, "
               "SALE_PRICE, SUB_ITEMS, DISCOUNT, SUB_TOTAL, PURCHASE_SUB_TOTAL, SUB_TAX, BAR_CODE, "
               "ITEMS_PER_UNIT, UNIT_NAME, SUB_UNIT_NAME, PRINT_UNIT_NAME, CATEGORY, TAX_RATE, RETURNED, "
               "SUB_CAT, ATTRIB_1, ATTRIB_2, ATTRIB_3, BATCH_NUMBER, P_ORIG_NAME) "
               "VALUES (:transaction_id, :item_index, :product_name, :quantity, :purchase_price, "
               ":sale_price, :sub_items, :discount, :sub_total, :purchase_sub_total, :sub_tax, :bar_code, "
               ":items_per_unit, :unit_name, :sub_unit_name, :print_unit_name, :category, :tax_rate, "
               ":returned, :sub_cat, :attrib_1, :attrib_2, :attrib_3, :batch_number, :p_orig_name)");
}

// An ID that matches no line is not an SQL error; the affected row count tells the difference.
QString ItemEntrySql::lineDelete()
{
    return QStringLiteral("DELETE FROM tbl_22 WHERE ID = :id");
}

QString ItemEntrySql::cartSelect()
{
    return QStringLiteral("SELECT * FROM tbl_22 WHERE TRANSACTION_ID = :transaction_id ORDER BY ID");
}

// Customer, shipping and payment type columns are not set here; saleUpdate() writes them later.
QString ItemEntrySql::saleInsert()
{
    return QStringLiteral(
        "INSERT INTO tbl_21 (USER_ID, TIME_STAMP, GRAND_TOTAL, PAID, AMOUNT_DUE, TOTAL_TAX, "
        "INVOICE_MODE, STATUS, TOTAL_ADJUSTMENT, LAST_MODIFIED) "
        "VALUES (:user_id, :time_stamp, :grand_total, :paid, :amount_due, :total_tax, "
        ":invoice_mode, :status, :total_adjustment, :last_modified)");
}

// Overwrites every listed column, so a caller changing one amount must still bind the current
// values of the others. TIME_STAMP is left out and keeps its value from the insert.
QString ItemEntrySql::saleUpdate()
{
    return QStringLiteral(
        "UPDATE tbl_21 SET USER_ID = :user_id, CUSTOMER = :customer, GRAND_TOTAL = :grand_total, "
        "PAID = :paid, AMOUNT_DUE = :amount_due, TOTAL_TAX = :total_tax, "
        "INVOICE_MODE = :invoice_mode, STATUS = :status, SENT_DATE = :sent_date, "
        "DUE_DATE = :due_date, CUSTOMER_ID = :customer_id, "
        "SHIP_TO_CUSTOMER_ADDR = :ship_to_customer_addr, SHIP_NAME = :ship_name, "
        "SHIP_ADDRESS = :ship_address, SHIP_CONTACT = :ship_contact, SHIP_VIA = :ship_via, "
        "NOTES = :notes, TOTAL_DISCOUNT = :total_discount, PAYMENT_TYPE = :payment_type, "
        "REFERENCE_NUMBER = :reference_number, STORE_ID = :store_id, "
        "TERMINAL_ID = :terminal_id, TOTAL_ADJUSTMENT = :total_adjustment, "
        "LAST_MODIFIED = :last_modified WHERE ID = :id");
}

// A count comes back as one row even when the sale is missing, so test the value for 0, not
// whether a row arrived.
QString ItemEntrySql::saleExists()
{
    return QStringLiteral("SELECT COUNT(*) FROM tbl_21 WHERE ID = :id");
}
