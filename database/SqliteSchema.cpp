/*
 * Holds the SQL text that builds a new inventory or sales database, as two fixed lists; nothing
 * here opens or touches a database. A list has to be run from first to last: a table comes after
 * the tables its foreign keys name, and default rows come after the tables they go into. Two small
 * helpers write the repeated SQL for tables that have just an ID and a NAME. The lists are built
 * on first use and then shared, so a caller gets a reference to the same list at every call.
 */
#include "SqliteSchema.h"
#include <QLatin1String>
#include <QString>

namespace {

// Gives the CREATE TABLE statement for a plain list of names, used for tbl_2, its four sub-tables,
// tbl_10_1, tbl_11 and tbl_16. UNIQUE NOT NULL makes SQLite refuse a NULL name and a name that is
// already there. The comparison is case-sensitive, because SQLite's default collation is binary:
// 'Wages' and 'WAGES' would be two rows.
QString nameList(const char* table)
{
    // The table name is put into the text because SQLite cannot bind an identifier as a parameter,
    // so it should be a fixed name from the code. AUTOINCREMENT remembers the largest ID ever
    // used, so the ID of a deleted row is not handed out again: after rows 1 to 4, deleting row 4
    // still makes the next one 5.
    return QStringLiteral("CREATE TABLE %1 ("
                          "ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
                          "NAME VARCHAR(100) UNIQUE NOT NULL)")
        .arg(QLatin1String(table));
}

// Gives the INSERT for the default row of a list, with ID 1. tbl_3 declares ATTRIB_1_ID,
// ATTRIB_2_ID, ATTRIB_3_ID and SUB_CAT_ID with DEFAULT 1 and foreign keys to tbl_2_1 to tbl_2_4,
// so a product that sets none of them points at these rows. Without the rows such a product would
// be refused while foreign keys are enforced.
QString emptyRow(const char* table)
{
    // The ID is written out rather than left to AUTOINCREMENT, because it has to equal the DEFAULT
    // 1 in tbl_3. SQLite counts on from an ID given by hand, so the next name added to tbl_2_1
    // gets 2.
    return QStringLiteral("INSERT INTO %1 (ID, NAME) VALUES (1, '')").arg(QLatin1String(table));
}

}

namespace SqliteSchema {

// Statements for the inventory database, ending with the version table tbl_1. The CREATE TABLE
// statements have no IF NOT EXISTS and the default rows use fixed IDs, so the list suits an empty
// database only: run again, it fails at the first table. A change to a table here needs a matching
// step in SqliteUpgradeSteps, or new and upgraded databases will differ.
const QStringList& inventoryStatements()
{
    // C++ runs the initialiser of a local static once, even when threads meet here. SQLite takes
    // the declared types loosely: VARCHAR(100) sets no length limit, and DATE is no type of its
    // own, so a text such as '2020-01-31' is kept as text. Role numbers start at 1: in tbl_18 the
    // pair (5, 2) gives role 5, 'ASSISTANT MANAGER', module 2, while role 1 has no row there.
    // tbl_4 starts with row 1, 'NONE', so the VENDOR_ID columns, which may not be NULL, have a row
    // to name from the start.
    static const QStringList statements = {
        nameList("tbl_2"),
        nameList("tbl_2_1"),
        emptyRow("tbl_2_1"),
        nameList("tbl_2_2"),
        emptyRow("tbl_2_2"),
        nameList("tbl_2_3"),
        emptyRow("tbl_2_3"),
        nameList("tbl_2_4"),
        emptyRow("tbl_2_4"),

        QStringLiteral("CREATE TABLE tbl_3 ("
                       "ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
                       "CATEGORY_ID INTEGER NOT NULL, "
                       "PRODUCT_CODE VARCHAR(50) UNIQUE NOT NULL, "
                       "NAME VARCHAR(150) NOT NULL, "
                       "ITEMS_PER_UNIT INTEGER NOT NULL, "
                       "DESCRIPTION VARCHAR(250) NULL, "
                       "IMAGE_FILE VARCHAR(150) NULL, "
                       "TAX_RATE REAL NOT NULL, "
                       "UNIT_NAME VARCHAR(50) NULL, "
                       "SUB_UNIT_NAME VARCHAR(50) NULL, "
                       "PRINT_UNIT_NAME INTEGER NOT NULL, "
                       "SERVICE_ITEM INTEGER NOT NULL, "
                       "ATTRIB_1_ID INTEGER NOT NULL DEFAULT 1, "
                       "ATTRIB_2_ID INTEGER NOT NULL DEFAULT 1, "
                       "ATTRIB_3_ID INTEGER NOT NULL DEFAULT 1, "
                       "SUB_CAT_ID INTEGER NOT NULL DEFAULT 1, "
                       "FOREIGN KEY (CATEGORY_ID) REFERENCES tbl_2 (ID), "
                       "FOREIGN KEY (ATTRIB_1_ID) REFERENCES tbl_2_1 (ID), "
                       "FOREIGN KEY (ATTRIB_2_ID) REFERENCES tbl_2_2 (ID), "
                       "FOREIGN KEY (ATTRIB_3_ID) REFERENCES tbl_2_3 (ID), "
                       "FOREIGN KEY (SUB_CAT_ID) REFERENCES tbl_2_4 (ID))"),

        QStringLiteral("CREATE TABLE tbl_4 ("
                       "ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
                       "NAME VARCHAR(50) NOT NULL, "
                       "ADDRESS VARCHAR(200) NULL, "
                       "EMAIL VARCHAR(200) NULL, "
                       "CONTACT_NUMBER VARCHAR(50) NULL)"),
        QStringLiteral("INSERT INTO tbl_4 (ID, NAME) VALUES (1, 'NONE')"),

        QStringLiteral("CREATE TABLE tbl_5 ("
                       "ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
                       "VENDOR_ID INTEGER NOT NULL, "
                       "ACTIVE INTEGER NOT NULL DEFAULT 0, "
                       "NAME VARCHAR(100) NULL, "
                       "LAST_MODIFIED DATE NULL, "
                       "BALANCE REAL NULL DEFAULT 0.0, "
                       "FOREIGN KEY (VENDOR_ID) REFERENCES tbl_4 (ID))"),

        QStringLiteral("CREATE TABLE tbl_6 ("
                       "ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
                       "LEDGER_ID INTEGER NOT NULL, "
                       "ENTRY_TIME_DATE DATE DEFAULT NULL, "
                       "DETAILS VARCHAR(100) DEFAULT NULL, "
                       "DEBIT REAL DEFAULT NULL, "
                       "CREDIT REAL DEFAULT NULL, "
                       "PO_ID INTEGER DEFAULT NULL, "
                       "FOREIGN KEY (LEDGER_ID) REFERENCES tbl_5 (ID))"),

        QStringLiteral("CREATE TABLE tbl_7 ("
                       "ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
                       "NAME VARCHAR(50) NOT NULL, "
                       "ADDRESS VARCHAR(200) NULL, "
                       "EMAIL VARCHAR(200) NULL, "
                       "CONTACT_NUMBER VARCHAR(50) NULL, "
                       "DISCOUNT REAL NOT NULL DEFAULT 0.0)"),

        QStringLiteral("CREATE TABLE tbl_8 ("
                       "ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
                       "CUSTOMER_ID INTEGER NOT NULL, "
                       "ACTIVE INTEGER NOT NULL DEFAULT 0, "
                       "NAME VARCHAR(100) NULL, "
                       "LAST_MODIFIED DATE NULL, "
                       "BALANCE REAL NULL DEFAULT 0.0, "
                       "FOREIGN KEY (CUSTOMER_ID) REFERENCES tbl_7 (ID))"),

        QStringLiteral("CREATE TABLE tbl_9 ("
                       "ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
                       "LEDGER_ID INTEGER NOT NULL, "
                       "ENTRY_TIME_DATE DATE DEFAULT NULL, "
                       "DETAILS VARCHAR(100) DEFAULT NULL, "
                       "DEBIT REAL DEFAULT NULL, "
                       "CREDIT REAL DEFAULT NULL, "
                       "INVOICE_ID INTEGER DEFAULT NULL, "
                       "FOREIGN KEY (LEDGER_ID) REFERENCES tbl_8 (ID))"),

        nameList("tbl_10_1"),

        QStringLiteral("CREATE TABLE tbl_10 ("
                       "ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
                       "PRODUCT_ID INTEGER NOT NULL, "
                       "VENDOR_ID INTEGER NOT NULL, "
                       "BAR_CODE VARCHAR(100) UNIQUE NOT NULL, "
                       "BATCH_NUMBER VARCHAR(100) NOT NULL, "
                       "EXPIRY_DATE DATE NULL, "
                       "STORAGE_LOCATION VARCHAR(50) NULL, "
                       "PURCHASE_PRICE REAL NOT NULL, "
                       "SALE_PRICE REAL NOT NULL, "
                       "QUANTITY INTEGER NOT NULL, "
                       "SUB_ITEMS INTEGER NOT NULL, "
                       "SHOW_ON_POS INTEGER NOT NULL, "
                       "DISCOUNT REAL NOT NULL, "
                       "REORDER_LEVEL INTEGER NOT NULL DEFAULT 0, "
                       "REORDER_QUANTITY INTEGER NOT NULL DEFAULT 0, "
                       "RECEIVED_DATE DATE NULL, "
                       "LAST_MODIFIED DATE NULL, "
                       "WHOLE_SALE_PRICE REAL NOT NULL DEFAULT 0.0, "
                       "FOREIGN KEY (PRODUCT_ID) REFERENCES tbl_3 (ID), "
                       "FOREIGN KEY (VENDOR_ID) REFERENCES tbl_4 (ID))"),

        nameList("tbl_11"),

        QStringLiteral("CREATE TABLE tbl_18 ("
                       "ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
                       "ROLE_ID INTEGER NOT NULL, "
                       "MODULE_ID INTEGER NOT NULL, "
                       "FOREIGN KEY (ROLE_ID) REFERENCES tbl_11 (ID))"),

        QStringLiteral("INSERT INTO tbl_11 (ID, NAME) VALUES "
                       "(1, 'ADMINISTRATOR'), (2, 'SALES PERSON'), (3, 'PURCHASE MANAGER'), "
                       "(4, 'MANAGER'), (5, 'ASSISTANT MANAGER')"),
        QStringLiteral("INSERT INTO tbl_18 (ROLE_ID, MODULE_ID) VALUES "
                       "(2, 0), (3, 4), (4, 0), (4, 1), (4, 2), (4, 3), (4, 4), (4, 5), "
                       "(5, 0), (5, 1), (5, 2)"),

        QStringLiteral("CREATE TABLE tbl_12 ("
                       "ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
                       "FIRST_NAME VARCHAR(50) NOT NULL, "
                       "LAST_NAME VARCHAR(50) NOT NULL, "
                       "LOGIN_NAME VARCHAR(50) UNIQUE NOT NULL, "
                       "PASSWORD VARCHAR(50) NOT NULL, "
                       "ROLE_ID INTEGER NOT NULL, "
                       "FOREIGN KEY (ROLE_ID) REFERENCES tbl_11 (ID))"),

        QStringLiteral("CREATE TABLE tbl_19 ("
                       "ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
                       "USER_NAME VARCHAR(100) NULL, "
                       "STORE_ID VARCHAR(100) NULL, "
                       "TERMINAL_ID VARCHAR(50) NULL, "
                       "LOG_DATE DATE NOT NULL, "
                       "LOGGED_IN_TIME DATE NOT NULL, "
                       "LOGGED_OUT_TIME DATE NULL)"),

        QStringLiteral("CREATE TABLE tbl_13 ("
                       "ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
                       "USER_ID INTEGER NOT NULL, "
                       "QUESTION_ID INTEGER NOT NULL, "
                       "ANSWER VARCHAR(50) NOT NULL, "
                       "FOREIGN KEY (USER_ID) REFERENCES tbl_12 (ID))"),

        QStringLiteral("CREATE TABLE tbl_14 ("
                       "ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
                       "VENDOR_ID INTEGER NOT NULL, "
                       "STATUS INTEGER NOT NULL, "
                       "SENT_DATE DATE NULL, "
                       "DELIVERY_DATE DATE NULL, "
                       "SUB_TOTAL REAL NULL, "
                       "SALES_TAX REAL NULL, "
                       "TOTAL REAL NULL, "
                       "NOTES VARCHAR(250) NULL, "
                       "DISABLE_TAX INTEGER NOT NULL, "
                       "SHIP_TO_COMPANY_ADDRESS INTEGER NOT NULL, "
                       "SHIPPING_NAME VARCHAR(100) NULL, "
                       "SHIPPING_ADDRESS VARCHAR(250) NULL, "
                       "SHIPPING_CONTACT VARCHAR(100) NULL, "
                       "SHIP_VIA VARCHAR(250) NULL, "
                       "LAST_MODIFIED DATE NULL, "
                       "PAYMENT_STATUS INTEGER NULL, "
                       "PAID_AMOUNT REAL NULL, "
                       "FOREIGN KEY (VENDOR_ID) REFERENCES tbl_4 (ID))"),

        QStringLiteral("CREATE TABLE tbl_15 ("
                       "ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
                       "PORDER_ID INTEGER NOT NULL, "
                       "PRODUCT_ID INTEGER NOT NULL, "
                       "QUANTITY INTEGER NOT NULL, "
                       "UNIT_PRICE REAL NOT NULL, "
                       "LINE_TOTAL REAL NOT NULL, "
                       "SALE_PRICE REAL NOT NULL, "
                       "BATCH_NUMBER VARCHAR(100) NOT NULL, "
                       "EXPIRY_DATE DATE NULL, "
                       "STORAGE_LOCATION VARCHAR(50) NULL, "
                       "STOCK_ID VARCHAR(50) NOT NULL, "
                       "RECEIVED_QUANTITY INTEGER NOT NULL DEFAULT 0, "
                       "DISCOUNT REAL NOT NULL DEFAULT 0, "
                       "REORDER_LEVEL INTEGER NOT NULL DEFAULT 0, "
                       "REORDER_QUANTITY INTEGER NOT NULL DEFAULT 0, "
                       "STOCK_CODE VARCHAR(100) NULL, "
                       "WHOLE_SALE_PRICE REAL NOT NULL DEFAULT 0.0, "
                       "FOREIGN KEY (PORDER_ID) REFERENCES tbl_14 (ID), "
                       "FOREIGN KEY (PRODUCT_ID) REFERENCES tbl_3 (ID))"),

        nameList("tbl_16"),
        QStringLiteral("INSERT INTO tbl_16 (ID, NAME) VALUES "
                       "(1, 'Transport'), (2, 'Wages'), (3, 'Utility Bills'), (4, 'Purchase')"),

        QStringLiteral("CREATE TABLE tbl_17 ("
                       "ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
                       "CATEGORY_ID INTEGER NOT NULL, "
                       "DATED DATE NOT NULL, "
                       "AMOUNT REAL NULL, "
                       "DESCRIPTION VARCHAR(250) NULL, "
                       "FOREIGN KEY (CATEGORY_ID) REFERENCES tbl_16 (ID))"),

        QStringLiteral("CREATE TABLE tbl_1 ("
                       "ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
                       "DB_VERSION VARCHAR(50) UNIQUE NOT NULL)"),
    };
    // The reference stays valid until the program ends. A caller that wants to change the list
    // must copy it first, which Qt's implicit sharing makes cheap.
    return statements;
}

// Statements for the sales database. tbl_21 comes first because tbl_22 and tbl_23 refer to its ID
// through TRANSACTION_ID. Neither key has ON DELETE CASCADE, so with foreign keys enforced a sale
// cannot be deleted while lines or payments still name it. USER_ID, CUSTOMER_ID and BAR_CODE are
// plain values without a foreign key, since a key in SQLite cannot reach into another database
// file.
const QStringList& salesStatements()
{
    // A line in tbl_22 carries its own product name, prices, tax rate and units, so it can be read
    // without the inventory database. A default applies only when an INSERT leaves the column out:
    // without PAYMENT_TYPE a sale gets 'CASH', but one that binds NULL stores NULL, so readers
    // must allow for NULL in the nullable columns. LAST_MODIFIED in tbl_21 is NOT NULL without a
    // default, so an INSERT that leaves it out is refused.
    static const QStringList statements = {
        QStringLiteral("CREATE TABLE tbl_21 ("
                       "ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
                       "USER_ID VARCHAR(50) NOT NULL, "
                       "CUSTOMER VARCHAR(100) NULL, "
                       "TIME_STAMP DATE NOT NULL, "
                       "GRAND_TOTAL REAL NOT NULL, "
                       "PAID REAL NOT NULL, "
                       "AMOUNT_DUE REAL NOT NULL, "
                       "TOTAL_TAX REAL NOT NULL, "
                       "INVOICE_MODE INTEGER NOT NULL, "
                       "STATUS INTEGER NOT NULL, "
                       "SENT_DATE DATE NULL, "
                       "DUE_DATE DATE NULL, "
                       "CUSTOMER_ID INTEGER NULL, "
                       "SHIP_TO_CUSTOMER_ADDR INTEGER NULL, "
                       "SHIP_NAME VARCHAR(45) NULL, "
                       "SHIP_ADDRESS VARCHAR(250) NULL, "
                       "SHIP_CONTACT VARCHAR(45) NULL, "
                       "SHIP_VIA VARCHAR(100) NULL, "
                       "NOTES VARCHAR(250) NULL, "
                       "TOTAL_DISCOUNT REAL NULL, "
                       "PAYMENT_TYPE VARCHAR(50) NULL DEFAULT 'CASH', "
                       "REFERENCE_NUMBER VARCHAR(100) NULL, "
                       "STORE_ID VARCHAR(100) NULL, "
                       "TERMINAL_ID VARCHAR(50) NULL, "
                       "TOTAL_ADJUSTMENT REAL NOT NULL DEFAULT 0.0, "
                       "LAST_MODIFIED DATE NOT NULL)"),

        QStringLiteral("CREATE TABLE tbl_22 ("
                       "ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
                       "TRANSACTION_ID INTEGER NOT NULL, "
                       "ITEM_INDEX INTEGER NOT NULL, "
                       "PRODUCT_NAME VARCHAR(150) NOT NULL, "
                       "QUANTITY INTEGER NOT NULL, "
                       "PURCHASE_PRICE REAL NOT NULL, "
                       "SALE_PRICE REAL NOT NULL, "
                       "SUB_ITEMS INTEGER NOT NULL, "
                       "DISCOUNT REAL NOT NULL, "
                       "SUB_TOTAL REAL NOT NULL, "
                       "PURCHASE_SUB_TOTAL REAL NOT NULL, "
                       "SUB_TAX REAL NOT NULL, "
                       "BAR_CODE VARCHAR(50) NULL, "
                       "ITEMS_PER_UNIT INTEGER NULL, "
                       "UNIT_NAME VARCHAR(50) NULL, "
                       "SUB_UNIT_NAME VARCHAR(50) NULL, "
                       "PRINT_UNIT_NAME INTEGER NULL, "
                       "CATEGORY VARCHAR(100) NULL DEFAULT 'NOT SET', "
                       "TAX_RATE REAL NULL DEFAULT 0.0, "
                       "RETURNED INTEGER NULL DEFAULT 0, "
                       "SUB_CAT VARCHAR(100) NULL DEFAULT '', "
                       "ATTRIB_1 VARCHAR(100) NULL DEFAULT '', "
                       "ATTRIB_2 VARCHAR(100) NULL DEFAULT '', "
                       "ATTRIB_3 VARCHAR(100) NULL DEFAULT '', "
                       "BATCH_NUMBER VARCHAR(100) NULL DEFAULT '', "
                       "P_ORIG_NAME VARCHAR(100) NULL DEFAULT '', "
                       "FOREIGN KEY (TRANSACTION_ID) REFERENCES tbl_21 (ID))"),

        QStringLiteral("CREATE TABLE tbl_23 ("
                       "ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
                       "TRANSACTION_ID INTEGER NOT NULL, "
                       "BUTTON_INDEX INTEGER NOT NULL, "
                       "PAYMENT_NAME VARCHAR(50) NOT NULL, "
                       "FOREIGN KEY (TRANSACTION_ID) REFERENCES tbl_21 (ID))"),

        QStringLiteral("CREATE TABLE tbl_20 ("
                       "ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
                       "DB_VERSION VARCHAR(50) UNIQUE NOT NULL)"),
    };
    // This list has only CREATE TABLE statements and no default rows, so a sales database made
    // from it starts without sales, lines or payments.
    return statements;
}

}
