/*
 * Brings older SQLite databases up to date step by step: ladder() hands out the ordered steps for
 * the inventory or the sales database, and a step gives the shared UpgradeSupport helpers the
 * changes to make. Where a new column is enough it is added; otherwise a new table is made, the
 * rows are copied, the old table is dropped and the new one takes its name. Steps build on tables
 * and columns left by earlier ones, so their order matters. Up to inventory23 and sales21 they use
 * the old table names, after that the tbl_ numbers.
 */
#include "SqliteUpgradeSteps.h"

#include "CAppContext.h"
#include "LogCategories.h"
#include "MainWindow.h"
#include "PasswordHash.h"
#include "Progress.h"
#include "UpgradeSupport.h"

#include <QDebug>
#include <QSqlQuery>

#include <algorithm>
#include <QLatin1String>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariant>

namespace {

using U = UpgradeSupport;

// Handed to runStep by the steps before the tables are renamed. Later steps pass tbl_20 for sales
// or tbl_1 for inventory, the tables with DB_VERSION in SqliteSchema.
const QString CORVALO = QStringLiteral("tblCorvalo");

// Must stay above the constants that use it. Static initialisation follows the order of definition
// within a source file, so placed lower it would not yet be constructed when they are put
// together.
const QString KEY = QStringLiteral("ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL");
const QString NAME_LIST = KEY + QStringLiteral(", NAME VARCHAR(100) UNIQUE NOT NULL");

// Tables the steps create, with the columns of the tables they become and
// foreign keys that name the tables of their time.
const QString EXPENSES = KEY + QStringLiteral(
    ", CATEGORY_ID INTEGER NOT NULL, DATED DATE NOT NULL, AMOUNT REAL NULL, DESCRIPTION VARCHAR(250) NULL"
    ", FOREIGN KEY (CATEGORY_ID) REFERENCES tblExpenseCategories (ID)");

// Names the columns on both sides of the copy in inventory13, so the column order of the old table
// does not matter. inventory12 adds REORDER_LEVEL and REORDER_QUANTITY and must have run, or the
// SELECT fails and the rebuild is undone.
const QString STOCK_COLUMNS = QStringLiteral(
    "ID, PRODUCT_ID, VENDOR_ID, BAR_CODE, BATCH_NUMBER, EXPIRY_DATE, STORAGE_LOCATION, PURCHASE_PRICE, "
    "SALE_PRICE, QUANTITY, SUB_ITEMS, SHOW_ON_POS, DISCOUNT, REORDER_LEVEL, REORDER_QUANTITY");
const QString STOCK_NEW = KEY + QStringLiteral(
    ", PRODUCT_ID INTEGER NOT NULL, VENDOR_ID INTEGER NOT NULL, BAR_CODE VARCHAR(100) UNIQUE NOT NULL"
    ", BATCH_NUMBER VARCHAR(100) NOT NULL, EXPIRY_DATE DATE NULL, STORAGE_LOCATION VARCHAR(50) NULL"
    ", PURCHASE_PRICE REAL NOT NULL, SALE_PRICE REAL NOT NULL, QUANTITY INTEGER NOT NULL"
    ", SUB_ITEMS INTEGER NOT NULL, SHOW_ON_POS INTEGER NOT NULL, DISCOUNT REAL NOT NULL"
    ", REORDER_LEVEL INTEGER NOT NULL DEFAULT 0, REORDER_QUANTITY INTEGER NOT NULL DEFAULT 0"
    ", FOREIGN KEY (PRODUCT_ID) REFERENCES tblProducts (ID)"
    ", FOREIGN KEY (VENDOR_ID) REFERENCES tblVendors (ID)");

const QString ORDER_ITEM_COLUMNS = QStringLiteral(
    "ID, PORDER_ID, PRODUCT_ID, QUANTITY, UNIT_PRICE, LINE_TOTAL, SALE_PRICE, BATCH_NUMBER, EXPIRY_DATE, "
    "STORAGE_LOCATION, STOCK_ID");
const QString ORDER_ITEMS_NEW = KEY + QStringLiteral(
    ", PORDER_ID INTEGER NOT NULL, PRODUCT_ID INTEGER NOT NULL, QUANTITY INTEGER NOT NULL"
    ", UNIT_PRICE REAL NOT NULL, LINE_TOTAL REAL NOT NULL, SALE_PRICE REAL NOT NULL"
    ", BATCH_NUMBER VARCHAR(100) NOT NULL, EXPIRY_DATE DATE NULL, STORAGE_LOCATION VARCHAR(50) NULL"
    ", STOCK_ID VARCHAR(50) NOT NULL"
    ", FOREIGN KEY (PRODUCT_ID) REFERENCES tblProducts (ID)"
    ", FOREIGN KEY (PORDER_ID) REFERENCES tblPOrders (ID)");

const QString PERMISSIONS = KEY + QStringLiteral(
    ", ROLE_ID INTEGER NOT NULL, MODULE_ID INTEGER NOT NULL, FOREIGN KEY (ROLE_ID) REFERENCES tblRoles (ID)");

// ROLE_ID replaces the ROLE text that inventory13 reads from the old table. SQLite does not
// enforce the length in VARCHAR(8), so a longer password is kept whole.
const QString USERS_14 = KEY + QStringLiteral(
    ", FIRST_NAME VARCHAR(50) NOT NULL, LAST_NAME VARCHAR(50) NOT NULL, LOGIN_NAME VARCHAR(50) UNIQUE NOT NULL"
    ", PASSWORD VARCHAR(8) NOT NULL, ROLE_ID INTEGER NOT NULL, FOREIGN KEY (ROLE_ID) REFERENCES tblRoles (ID)");
const QString USERS_15 = KEY + QStringLiteral(
    ", FIRST_NAME VARCHAR(50) NOT NULL, LAST_NAME VARCHAR(50) NOT NULL, LOGIN_NAME VARCHAR(50) UNIQUE NOT NULL"
    ", PASSWORD VARCHAR(50) NOT NULL, ROLE_ID INTEGER NOT NULL, FOREIGN KEY (ROLE_ID) REFERENCES tblRoles (ID)");

const QString QUESTIONS = KEY + QStringLiteral(
    ", USER_ID INTEGER NOT NULL, QUESTION_ID INTEGER NOT NULL, ANSWER VARCHAR(50) NOT NULL"
    ", FOREIGN KEY (USER_ID) REFERENCES tblUsers (ID)");

// STATUS is a number here, whereas inventory17 reads words from the old column, so the orders
// cannot be copied by a plain INSERT from a SELECT. PAYMENT_STATUS and PAID_AMOUNT are worked out
// from that status.
const QString ORDERS_NEW = KEY + QStringLiteral(
    ", VENDOR_ID INTEGER NOT NULL, STATUS INTEGER NOT NULL, SENT_DATE DATE NULL, DELIVERY_DATE DATE NULL"
    ", SUB_TOTAL REAL NULL, SALES_TAX REAL NULL, TOTAL REAL NULL, NOTES VARCHAR(250) NULL"
    ", DISABLE_TAX INTEGER NOT NULL, SHIP_TO_COMPANY_ADDRESS INTEGER NOT NULL, SHIPPING_NAME VARCHAR(100) NULL"
    ", SHIPPING_ADDRESS VARCHAR(250) NULL, SHIPPING_CONTACT VARCHAR(100) NULL, SHIP_VIA VARCHAR(250) NULL"
    ", LAST_MODIFIED DATE NULL, PAYMENT_STATUS INTEGER NULL, PAID_AMOUNT REAL NULL"
    ", FOREIGN KEY (VENDOR_ID) REFERENCES tblVendors (ID)");

const QString TIME_LOG = KEY + QStringLiteral(
    ", USER_NAME VARCHAR(100) NULL, STORE_ID VARCHAR(100) NULL, TERMINAL_ID VARCHAR(50) NULL"
    ", LOG_DATE DATE NOT NULL, LOGGED_IN_TIME DATE NOT NULL, LOGGED_OUT_TIME DATE NULL");

// Gives the columns of a ledger table for one kind of owner. The owner column appears twice and
// one arg() call fills both places: with CUSTOMER_ID and tblCustomers the text ends in FOREIGN KEY
// (CUSTOMER_ID) REFERENCES tblCustomers (ID).
QString ledger(const QString& owner, const QString& ownerTable)
{
    return KEY + QStringLiteral(", %1 INTEGER NOT NULL, ACTIVE INTEGER NOT NULL DEFAULT 0, NAME VARCHAR(100) NULL"
                                ", LAST_MODIFIED DATE NULL, BALANCE REAL NULL DEFAULT 0.0"
                                ", FOREIGN KEY (%1) REFERENCES %2 (ID)").arg(owner, ownerTable);
}

// Gives the columns of a ledger's entries. The reference column, INVOICE_ID or PO_ID, may be NULL
// and has no foreign key, so SQLite does not check the number in it.
QString ledgerEntries(const QString& reference, const QString& ledgerTable)
{
    return KEY + QStringLiteral(", LEDGER_ID INTEGER NOT NULL, ENTRY_TIME_DATE DATE DEFAULT NULL"
                                ", DETAILS VARCHAR(100) DEFAULT NULL, DEBIT REAL DEFAULT NULL, CREDIT REAL DEFAULT NULL"
                                ", %1 INTEGER DEFAULT NULL, FOREIGN KEY (LEDGER_ID) REFERENCES %2 (ID)")
        .arg(reference, ledgerTable);
}

// The keys name tbl_2 and its sub-tables because inventory24 runs after the rename. The four
// columns with DEFAULT 1 need a row with ID 1 in tbl_2_1 to tbl_2_4, which that step inserts
// first.
const QString PRODUCTS = KEY + QStringLiteral(
    ", CATEGORY_ID INTEGER NOT NULL, PRODUCT_CODE VARCHAR(50) UNIQUE NOT NULL, NAME VARCHAR(150) NOT NULL"
    ", ITEMS_PER_UNIT INTEGER NOT NULL, DESCRIPTION VARCHAR(250) NULL, IMAGE_FILE VARCHAR(150) NULL"
    ", TAX_RATE REAL NOT NULL, UNIT_NAME VARCHAR(50) NULL, SUB_UNIT_NAME VARCHAR(50) NULL"
    ", PRINT_UNIT_NAME INTEGER NOT NULL, SERVICE_ITEM INTEGER NOT NULL"
    ", ATTRIB_1_ID INTEGER NOT NULL DEFAULT 1, ATTRIB_2_ID INTEGER NOT NULL DEFAULT 1"
    ", ATTRIB_3_ID INTEGER NOT NULL DEFAULT 1, SUB_CAT_ID INTEGER NOT NULL DEFAULT 1"
    ", FOREIGN KEY (CATEGORY_ID) REFERENCES tbl_2 (ID)"
    ", FOREIGN KEY (ATTRIB_1_ID) REFERENCES tbl_2_1 (ID)"
    ", FOREIGN KEY (ATTRIB_2_ID) REFERENCES tbl_2_2 (ID)"
    ", FOREIGN KEY (ATTRIB_3_ID) REFERENCES tbl_2_3 (ID)"
    ", FOREIGN KEY (SUB_CAT_ID) REFERENCES tbl_2_4 (ID)");
const QString PRODUCT_COLUMNS = QStringLiteral(
    "ID, CATEGORY_ID, PRODUCT_CODE, NAME, ITEMS_PER_UNIT, DESCRIPTION, IMAGE_FILE, TAX_RATE, UNIT_NAME, "
    "SUB_UNIT_NAME, PRINT_UNIT_NAME, SERVICE_ITEM");

const QString PENDING_PAYMENTS = KEY + QStringLiteral(
    ", TRANSACTION_ID INTEGER NOT NULL, BUTTON_INDEX INTEGER NOT NULL, PAYMENT_NAME VARCHAR(50) NOT NULL"
    ", FOREIGN KEY (TRANSACTION_ID) REFERENCES tblSalesTransactions (ID)");

// The column order matters: sales19 copies with SELECT *, which goes by position and not by name.
// ADD COLUMN appends, so TAX_RATE from sales14 and RETURNED from sales16 stand last, in that
// order. Two columns swapped here would receive each other's values.
const QString SALE_LINES_20 = KEY + QStringLiteral(
    ", TRANSACTION_ID INTEGER NOT NULL, ITEM_INDEX INTEGER NOT NULL, PRODUCT_NAME VARCHAR(150) NOT NULL"
    ", QUANTITY INTEGER NOT NULL, PURCHASE_PRICE REAL NOT NULL, SALE_PRICE REAL NOT NULL"
    ", SUB_ITEMS INTEGER NOT NULL, DISCOUNT REAL NOT NULL, SUB_TOTAL REAL NOT NULL"
    ", PURCHASE_SUB_TOTAL REAL NOT NULL, SUB_TAX REAL NOT NULL, BAR_CODE VARCHAR(50) NULL"
    ", ITEMS_PER_UNIT INTEGER NULL, UNIT_NAME VARCHAR(50) NULL, SUB_UNIT_NAME VARCHAR(50) NULL"
    ", PRINT_UNIT_NAME INTEGER NULL, CATEGORY VARCHAR(100) NULL DEFAULT 'NOT SET'"
    ", TAX_RATE REAL NULL DEFAULT 0.0, RETURNED INTEGER NULL DEFAULT 0"
    ", FOREIGN KEY (TRANSACTION_ID) REFERENCES tblSalesTransactions (ID)");

// Create the new table, copy every row, drop the old table and give the new
// one its name. A failure undoes the whole rebuild and leaves the old table.
bool rebuild(UpgradeStepContext& ctx, const QString& table, const QString& newTable, const QString& body,
             const QString& copy)
{
    // The order protects the rows: the old table is dropped only after the copy has succeeded, and
    // it must be gone before the rename, because SQLite refuses a name in use. DROP TABLE also
    // removes the old table's own indexes and triggers, which are not made again here.
    return U::withSavepoint(ctx, QStringLiteral("rebuild"), [&]() {
        return U::createTable(ctx, newTable, body, false)
            && U::run(ctx, copy)
            && U::run(ctx, QStringLiteral("DROP TABLE ") + table)
            && U::run(ctx, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(newTable, table));
    });
}

// Runs a step with foreign-key enforcement switched on or off first (it
// cannot change inside a transaction) and off again afterwards.
template <typename Body>
bool withForeignKeys(UpgradeStepContext& ctx, bool on, Body body)
{
    U::run(ctx, on ? QStringLiteral("PRAGMA foreign_keys = ON") : QStringLiteral("PRAGMA foreign_keys = OFF"));
    const bool ok = body();
    // Runs after a failed body too, because the setting belongs to the connection and would
    // otherwise carry over to whatever runs next.
    U::run(ctx, QStringLiteral("PRAGMA foreign_keys = OFF"));
    return ok;
}

} // namespace

const UpgradeLadder& SqliteUpgradeSteps::ladder(int kind)
{
    // The order of the functions is the order of the upgrade. In both calls the three numbers are
    // the first step, the step that renames the tables and the step after it: 10, 23 and 24 for
    // inventory, 11, 21 and 23 for sales. A new step goes at the end of its list.
    static const UpgradeLadder inventory = U::buildLadder(
        1, QStringLiteral("INVENTORY"), 10, 23, 24,
        {&inventory10, &inventory11, &inventory12, &inventory13, &inventory14, &inventory15, &inventory16,
         &inventory17, &inventory18, &inventory19, &inventory20, &inventory21, &inventory22, &inventory23,
         &inventory24, &inventory25});
    // There is no "SALES_22.0.0" step here: "SALES_21.0.0" goes on to "23".
    static const UpgradeLadder sales = U::buildLadder(
        2, QStringLiteral("SALES"), 11, 21, 23,
        {&sales11, &sales12, &sales13, &sales14, &sales15, &sales16, &sales17, &sales18, &sales19, &sales20,
         &sales21, &sales23, &sales24});
    // A kind other than 1 or 2 gets this default-constructed ladder, so the caller still receives
    // a valid reference.
    static const UpgradeLadder none;
    return kind == 1 ? inventory : kind == 2 ? sales : none;
}

// ---- sales ----

bool SqliteUpgradeSteps::sales11(UpgradeStepContext& ctx)
{
    return U::columnsStep(ctx, QStringLiteral("tblSalesTransactions"),
                          {{QStringLiteral("PAYMENT_TYPE"), QStringLiteral("VARCHAR(50) NULL")},
                           {QStringLiteral("REFERENCE_NUMBER"), QStringLiteral("VARCHAR(100) NULL")}});
}

bool SqliteUpgradeSteps::sales12(UpgradeStepContext& ctx)
{
    return U::salesStoreAndTerminal(ctx);
}

bool SqliteUpgradeSteps::sales13(UpgradeStepContext& ctx)
{
    return U::salesCategory(ctx);
}

bool SqliteUpgradeSteps::sales14(UpgradeStepContext& ctx)
{
    const bool ok = U::runStep(ctx, [&]() {
        return U::addColumn(ctx, QStringLiteral("tblSalesInvoice"), QStringLiteral("TAX_RATE"),
                            QStringLiteral("REAL NULL DEFAULT 0.0"))
            && U::createTable(ctx, QStringLiteral("tblPendingPayments"), PENDING_PAYMENTS, false);
    }, [&]() {
        // The filling cannot fail the step, since true is returned whatever happens here; a line
        // it does not touch keeps the default 0.0.
        U::fillTaxRates(ctx, QStringLiteral("tblSalesInvoice"));
        return true;
    }, CORVALO);
    if (ok) {
        U::notice(U::salesTitle(),
                  tr("Active sales database has been upgraded successfully. There is a new function in this "
                     "version. In POS now you have pay later function. With one click you can add current sale "
                     "to pending payments, and can open later for payment. Explore this feature in POS now!"));
    }
    return ok;
}

bool SqliteUpgradeSteps::sales15(UpgradeStepContext& ctx)
{
    return U::salesPaidStatus(ctx);
}

bool SqliteUpgradeSteps::sales16(UpgradeStepContext& ctx)
{
    return U::runStep(ctx, [&]() {
        return U::addColumn(ctx, QStringLiteral("tblSalesInvoice"), QStringLiteral("RETURNED"),
                            QStringLiteral("INTEGER NULL DEFAULT 0"));
    }, [&]() {
        // A negative line total marks a return: -15.0 gives RETURNED 1, while 0 and 20.0 keep the
        // default 0. The column has to exist first, and the result of the update does not affect
        // the step.
        U::run(ctx, QStringLiteral("UPDATE tblSalesInvoice SET RETURNED = 1 WHERE SUB_TOTAL < 0"));
        return true;
    }, CORVALO);
}

bool SqliteUpgradeSteps::sales17(UpgradeStepContext& ctx)
{
    return U::salesNegateReturnedDiscounts(ctx);
}

bool SqliteUpgradeSteps::sales18(UpgradeStepContext& ctx)
{
    // SQLite adds a NOT NULL column to a table only with a default other than NULL; sales already
    // stored then read 0.0.
    return U::columnsStep(ctx, QStringLiteral("tblSalesTransactions"),
                          {{QStringLiteral("TOTAL_ADJUSTMENT"), QStringLiteral("REAL NOT NULL DEFAULT 0.0")}});
}

bool SqliteUpgradeSteps::sales19(UpgradeStepContext& ctx)
{
    // SQLite has no statement that changes the definition of an existing column, so the whole
    // table is made anew from SALE_LINES_20. A failed copy ends the chain before DROP TABLE.
    return U::runStep(ctx, [&]() {
        return U::createTable(ctx, QStringLiteral("tblSalesInvoice_new"), SALE_LINES_20, false)
            && U::run(ctx, QStringLiteral("INSERT INTO tblSalesInvoice_new SELECT * FROM tblSalesInvoice "))
            && U::run(ctx, QStringLiteral("DROP TABLE tblSalesInvoice"))
            && U::run(ctx, QStringLiteral("ALTER TABLE tblSalesInvoice_new RENAME TO tblSalesInvoice"));
    }, nullptr, CORVALO);
}

bool SqliteUpgradeSteps::sales20(UpgradeStepContext& ctx)
{
    return U::salesAddLastModified(ctx, QStringLiteral("DATE NULL"));
}

bool SqliteUpgradeSteps::sales21(UpgradeStepContext& ctx)
{
    // With enforcement on, the foreign keys follow the renamed tables.
    return withForeignKeys(ctx, true, [&]() {
        return U::renameSalesTables(ctx);
    });
}

bool SqliteUpgradeSteps::sales23(UpgradeStepContext& ctx)
{
    return U::runStep(ctx, [&]() {
        // One definition serves all six columns. SQLite returns the default for rows written
        // before a column was added, so the existing lines need no UPDATE.
        const QString text = QStringLiteral("VARCHAR(100) NULL DEFAULT ''");
        return U::addColumns(ctx, QStringLiteral("tbl_22"),
                             {{QStringLiteral("SUB_CAT"), text},
                              {QStringLiteral("ATTRIB_1"), text},
                              {QStringLiteral("ATTRIB_2"), text},
                              {QStringLiteral("ATTRIB_3"), text},
                              {QStringLiteral("BATCH_NUMBER"), text},
                              {QStringLiteral("P_ORIG_NAME"), text}});
    }, nullptr, QStringLiteral("tbl_20"));
}

bool SqliteUpgradeSteps::sales24(UpgradeStepContext& ctx)
{
    return U::versionOnly(ctx, QStringLiteral("tbl_20"));
}

// ---- inventory ----

bool SqliteUpgradeSteps::inventory10(UpgradeStepContext& ctx)
{
    return U::runStep(ctx, [&]() {
        // Only the creation of tblExpenses decides the result; a failure in the four calls before
        // it is passed over. The IDs are given by hand from 0 to 2, so the next category gets 3.
        U::createTable(ctx, QStringLiteral("tblExpenseCategories"), NAME_LIST, false);
        U::run(ctx, QStringLiteral("INSERT INTO tblExpenseCategories (ID, NAME) VALUES (0, 'Transport')"));
        U::run(ctx, QStringLiteral("INSERT INTO tblExpenseCategories (ID, NAME) VALUES (1, 'Wages')"));
        U::run(ctx, QStringLiteral("INSERT INTO tblExpenseCategories (ID, NAME) VALUES (2, 'Utility Bills')"));
        return U::createTable(ctx, QStringLiteral("tblExpenses"), EXPENSES, false);
    }, nullptr, CORVALO);
}

bool SqliteUpgradeSteps::inventory11(UpgradeStepContext& ctx)
{
    return U::inventoryOrderItemStockId(ctx);
}

bool SqliteUpgradeSteps::inventory12(UpgradeStepContext& ctx)
{
    return U::columnsStep(ctx, QStringLiteral("tblInventory"),
                          {{QStringLiteral("REORDER_LEVEL"), QStringLiteral("INTEGER NOT NULL DEFAULT 0")},
                           {QStringLiteral("REORDER_QUANTITY"), QStringLiteral("INTEGER NOT NULL DEFAULT 0")}});
}

bool SqliteUpgradeSteps::inventory13(UpgradeStepContext& ctx)
{
    return U::runStep(ctx, [&]() {
        // The two rebuilds are tolerated: a failed one keeps the old table.
        rebuild(ctx, QStringLiteral("tblInventory"), QStringLiteral("tblInventory_New"), STOCK_NEW,
                QStringLiteral("INSERT INTO tblInventory_New (%1) SELECT %1 FROM tblInventory").arg(STOCK_COLUMNS));
        rebuild(ctx, QStringLiteral("tblPODetails"), QStringLiteral("tblPODetails_New"), ORDER_ITEMS_NEW,
                QStringLiteral("INSERT INTO tblPODetails_New (%1) SELECT %1 FROM tblPODetails").arg(ORDER_ITEM_COLUMNS));
        U::createTable(ctx, QStringLiteral("tblRoles"), NAME_LIST, false);
        U::createTable(ctx, QStringLiteral("tblPermissions"), PERMISSIONS, false);
        QSqlQuery q(ctx.db);
        const QStringList roles = {QStringLiteral("ADMINISTRATOR"), QStringLiteral("SALES PERSON"),
                                   QStringLiteral("PURCHASE MANAGER"), QStringLiteral("MANAGER"),
                                   QStringLiteral("ASSISTANT MANAGER")};
        // The position in the list becomes the role ID, from 0 for ADMINISTRATOR to 4 for
        // ASSISTANT MANAGER. The grants and users below use the same numbers, so the list must not
        // be reordered.
        for (int id = 0; id < roles.size(); ++id) {
            U::exec(q, QStringLiteral("INSERT INTO tblRoles (ID, NAME) VALUES (?, ?)"), {id, roles.at(id)});
        }
        // Pairs of role ID and module: {2, 4} gives PURCHASE MANAGER module 4, and role 0 has no
        // pair. SqliteSchema numbers the roles from 1, so its pairs cannot be pasted in here.
        const QList<QPair<int, int>> grants = {{1, 0}, {2, 4}, {3, 1}, {3, 2}, {3, 3},
                                               {3, 4}, {3, 5}, {4, 0}, {4, 1}, {4, 2}};
        for (const auto& grant : grants) {
            U::exec(q, QStringLiteral("INSERT INTO tblPermissions (ROLE_ID, MODULE_ID) VALUES (?, ?)"),
                    {grant.first, grant.second});
        }
        U::createTable(ctx, QStringLiteral("tblUsers_New"), USERS_14, false);
        QList<QVariantList> users;
        // A failed read ends the step while tblUsers still stands. The ID is read but not written,
        // so the users are numbered afresh in the order they are read.
        if (!U::readRows(ctx, QStringLiteral("SELECT ID, FIRST_NAME, LAST_NAME, LOGIN_NAME, PASSWORD, ROLE "
                                             "FROM tblUsers"), users)) {
            return false;
        }
        for (const QVariantList& user : users) {
            // The match is exact and case-sensitive: 'ADMIN' becomes role 0, and 'admin', another
            // word or NULL becomes role 1, SALES PERSON.
            const int role = user.at(5).toString() == QLatin1String("ADMIN") ? 0 : 1;
            if (!U::exec(q, QStringLiteral("INSERT INTO tblUsers_New (FIRST_NAME, LAST_NAME, LOGIN_NAME, PASSWORD, "
                                           "ROLE_ID) VALUES (?, ?, ?, ?, ?)"),
                         {user.at(1), user.at(2), user.at(3), user.at(4), role})) {
                return false;
            }
        }
        return U::run(ctx, QStringLiteral("DROP TABLE tblUsers"))
            && U::run(ctx, QStringLiteral("ALTER TABLE tblUsers_New RENAME TO tblUsers"));
    }, nullptr, CORVALO);
}

bool SqliteUpgradeSteps::inventory14(UpgradeStepContext& ctx)
{
    return U::runStep(ctx, [&]() {
        U::createTable(ctx, QStringLiteral("tblUsers_New15"), USERS_15, false);
        QList<QVariantList> users;
        if (!U::readRows(ctx, QStringLiteral("SELECT FIRST_NAME, LAST_NAME, LOGIN_NAME, PASSWORD, ROLE_ID "
                                             "FROM tblUsers"), users)) {
            return false;
        }
        QSqlQuery q(ctx.db);
        // The rows pass through memory because hashPassword is C++ code that the SQL copy cannot
        // call. Positions follow the SELECT: 3 is PASSWORD and 4 is ROLE_ID. Run on users already
        // converted, this would hash the hashes.
        for (const QVariantList& user : users) {
            if (!U::exec(q, QStringLiteral("INSERT INTO tblUsers_New15 (FIRST_NAME, LAST_NAME, LOGIN_NAME, "
                                           "PASSWORD, ROLE_ID) VALUES (?, ?, ?, ?, ?)"),
                         {user.at(0), user.at(1), user.at(2), hashPassword(user.at(3).toString()),
                          user.at(4).toInt()})) {
                return false;
            }
        }
        return U::run(ctx, QStringLiteral("DROP TABLE tblUsers"))
            && U::run(ctx, QStringLiteral("ALTER TABLE tblUsers_New15 RENAME TO tblUsers"));
    }, nullptr, CORVALO);
}

bool SqliteUpgradeSteps::inventory15(UpgradeStepContext& ctx)
{
    return U::runStep(ctx, [&]() {
        return U::addColumns(ctx, QStringLiteral("tblPODetails"),
                             {{QStringLiteral("RECEIVED_QUANTITY"), QStringLiteral("INTEGER NOT NULL DEFAULT 0")},
                              {QStringLiteral("DISCOUNT"), QStringLiteral("REAL NOT NULL DEFAULT 0")},
                              {QStringLiteral("REORDER_LEVEL"), QStringLiteral("INTEGER NOT NULL DEFAULT 0")},
                              {QStringLiteral("REORDER_QUANTITY"), QStringLiteral("INTEGER NOT NULL DEFAULT 0")},
                              {QStringLiteral("STOCK_CODE"), QStringLiteral("VARCHAR(100) NULL")}})
            && U::addColumn(ctx, QStringLiteral("tblPOrders"), QStringLiteral("LAST_MODIFIED"),
                            QStringLiteral("DATE NULL"));
    }, nullptr, CORVALO);
}

bool SqliteUpgradeSteps::inventory16(UpgradeStepContext& ctx)
{
    // QUESTIONS refers to user IDs, and inventory13 and inventory14 number the users afresh, so
    // this step has to follow them.
    return U::inventoryQuestions(ctx, QUESTIONS, QString());
}

bool SqliteUpgradeSteps::inventory17(UpgradeStepContext& ctx)
{
    const bool ok = U::runStep(ctx, [&]() {
        U::createTable(ctx, QStringLiteral("tblPOrders_New"), ORDERS_NEW, false);
        QList<QVariantList> orders;
        if (!U::readRows(ctx, QStringLiteral(
                "SELECT ID, VENDOR_ID, STATUS, SENT_DATE, DELIVERY_DATE, SUB_TOTAL, SALES_TAX, TOTAL, NOTES, "
                "DISABLE_TAX, SHIP_TO_COMPANY_ADDRESS, SHIPPING_NAME, SHIPPING_ADDRESS, SHIPPING_CONTACT, "
                "SHIP_VIA, LAST_MODIFIED FROM tblPOrders"), orders)) {
            return false;
        }
        // The position of a word becomes its number: DRAFT is 0, RECEIVED is 3, CLOSED is 4. The
        // words pass through tr(), so the stored text is compared with the translation in use.
        const QStringList statuses = {tr("DRAFT"), tr("SENT"), tr("PARTIALLY RECEIVED"), tr("RECEIVED"),
                                      tr("CLOSED")};
        const QString insert = QStringLiteral(
            "INSERT INTO tblPOrders_New (ID, VENDOR_ID, SENT_DATE, DELIVERY_DATE, SUB_TOTAL, SALES_TAX, TOTAL, "
            "NOTES, DISABLE_TAX, SHIP_TO_COMPANY_ADDRESS, SHIPPING_NAME, SHIPPING_ADDRESS, SHIPPING_CONTACT, "
            "SHIP_VIA, LAST_MODIFIED, STATUS, PAYMENT_STATUS, PAID_AMOUNT) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        QSqlQuery q(ctx.db);
        for (const QVariantList& order : orders) {
            // indexOf gives -1 for a word that is not in the list, and max() turns that into 0, so
            // an unknown status counts as DRAFT. The int() gives std::max two arguments of one
            // type.
            const int status = std::max(0, int(statuses.indexOf(order.at(2).toString())));
            const bool settled = status == 3 || status == 4;
            QVariantList values = order;
            // Without STATUS, 15 values remain in the column order of the INSERT; the three
            // appended next make up its 18 placeholders, which is why STATUS stands near the end
            // there.
            values.removeAt(2);
            // Received and closed orders count as paid in full: RECEIVED with a TOTAL of 120
            // appends 3, 2 and 120.0, while SENT appends 1, 1 and 0.0. TOTAL is read from order,
            // because the removal has moved it from position 7 to 6 in values.
            values << status << (settled ? 2 : 1) << (settled ? order.at(7).toDouble() : 0.0);
            qCDebug(corvaloDatabase).noquote() << "purchase order" << order.at(0).toString() << "status" << status;
            if (!U::exec(q, insert, values)) {
                return false;
            }
        }
        // The order IDs were copied unchanged, so the order items still refer to the right orders
        // once the new table has the old name.
        return U::run(ctx, QStringLiteral("DROP TABLE tblPOrders"))
            && U::run(ctx, QStringLiteral("ALTER TABLE tblPOrders_New RENAME TO tblPOrders"));
    }, nullptr, CORVALO);
    if (ok) {
        U::notice(U::mainTitle(), U::purchaseOrdersUpgradedText());
    }
    return ok;
}

bool SqliteUpgradeSteps::inventory18(UpgradeStepContext& ctx)
{
    return U::inventoryPasswordReset(ctx);
}

bool SqliteUpgradeSteps::inventory19(UpgradeStepContext& ctx)
{
    return U::columnsStep(ctx, QStringLiteral("tblInventory"),
                          {{QStringLiteral("RECEIVED_DATE"), QStringLiteral("DATE DEFAULT NULL")},
                           {QStringLiteral("LAST_MODIFIED"), QStringLiteral("DATE DEFAULT NULL")}});
}

bool SqliteUpgradeSteps::inventory20(UpgradeStepContext& ctx)
{
    return U::columnsStep(ctx, QStringLiteral("tblCustomers"),
                          {{QStringLiteral("DISCOUNT"), QStringLiteral("REAL NOT NULL DEFAULT 0.0")}});
}

bool SqliteUpgradeSteps::inventory21(UpgradeStepContext& ctx)
{
    return U::runStep(ctx, [&]() {
        return U::createTable(ctx, QStringLiteral("tblTimeLog"), TIME_LOG, false);
    }, nullptr, CORVALO);
}

bool SqliteUpgradeSteps::inventory22(UpgradeStepContext& ctx)
{
    // The entries' foreign keys name tblCledger and tblVledger, so the two ledger tables must be
    // known by exactly these names.
    return U::inventoryLedgers(ctx, ledger(QStringLiteral("CUSTOMER_ID"), QStringLiteral("tblCustomers")),
                               ledgerEntries(QStringLiteral("INVOICE_ID"), QStringLiteral("tblCledger")),
                               ledger(QStringLiteral("VENDOR_ID"), QStringLiteral("tblVendors")),
                               ledgerEntries(QStringLiteral("PO_ID"), QStringLiteral("tblVledger")), QString(),
                               QStringLiteral("REAL"));
}

bool SqliteUpgradeSteps::inventory23(UpgradeStepContext& ctx)
{
    // Enforcement is on for the same reason as in sales21. inventory24 builds on it: the stock
    // rows and order items must name tbl_3 by then.
    return withForeignKeys(ctx, true, [&]() {
        return U::renameInventoryTables(ctx);
    });
}

bool SqliteUpgradeSteps::inventory24(UpgradeStepContext& ctx)
{
    Progress progress(CAppContext::instance()->mainWindow, tr("Upgrading Inventory DB. Please wait..."), false);
    progress.show();
    U::paint();
    // Enforcement stays off for the whole step: the products table is renamed
    // in the legacy way, so the foreign keys of the stock rows and order items
    // keep naming tbl_3 and refer to the new products table afterwards.
    const bool ok = withForeignKeys(ctx, false, [&]() {
        return U::runStep(ctx, [&]() {
            QSqlQuery q(ctx.db);
            // Row 1 must be in these four lists before the products are copied, because the copy
            // leaves the new product columns at their DEFAULT 1.
            for (const QString& list : {QStringLiteral("tbl_2_1"), QStringLiteral("tbl_2_2"),
                                        QStringLiteral("tbl_2_3"), QStringLiteral("tbl_2_4")}) {
                if (!U::createTable(ctx, list, NAME_LIST, false)
                    || !U::run(ctx, QStringLiteral("INSERT INTO %1 (ID, NAME) VALUES (1, '')").arg(list))) {
                    return false;
                }
            }
            U::paint();

            U::run(ctx, QStringLiteral("PRAGMA legacy_alter_table = ON"));
            // The result is kept and tested only after legacy mode is off again, so a failed
            // rename does not leave the connection in that mode.
            const bool renamed = U::run(ctx, QStringLiteral("ALTER TABLE tbl_3 RENAME TO tbl_3_old"));
            U::run(ctx, QStringLiteral("PRAGMA legacy_alter_table = OFF"));
            if (!renamed || !U::createTable(ctx, QStringLiteral("tbl_3"), PRODUCTS, false)) {
                return false;
            }
            QList<QVariantList> products;
            if (!U::readRows(ctx, QStringLiteral("SELECT %1 FROM tbl_3_old").arg(PRODUCT_COLUMNS), products)) {
                return false;
            }
            const QString insert = QStringLiteral("INSERT INTO tbl_3 (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                       .arg(PRODUCT_COLUMNS);
            // The IDs are copied too, so a stock row with PRODUCT_ID 7 finds the same product in
            // the new table. The first refused product ends the step.
            for (const QVariantList& product : products) {
                if (!U::exec(q, insert, product)) {
                    return false;
                }
            }
            U::paint();

            if (!U::createTable(ctx, QStringLiteral("tbl_10_1"), NAME_LIST, false)) {
                return false;
            }
            QList<QVariantList> locations;
            if (!U::readRows(ctx, QStringLiteral("SELECT DISTINCT STORAGE_LOCATION FROM tbl_10"), locations)) {
                return false;
            }
            // A NULL location is turned into an empty but non-null string, because Qt binds a null
            // QString as NULL and NAME does not accept that. A refused INSERT undoes only itself,
            // so the loop can go on.
            for (const QVariantList& location : locations) {
                // A second location that also gives the empty name is refused and skipped.
                U::exec(q, QStringLiteral("INSERT INTO tbl_10_1 (NAME) VALUES (?)"),
                        {location.at(0).isNull() ? QString(QLatin1String("")) : location.at(0).toString()});
            }
            U::paint();
            return true;
        }, nullptr, QStringLiteral("tbl_1"));
    });
    // Reached after success and failure alike, since the returns above leave only the inner
    // function.
    progress.close();
    return ok;
}

bool SqliteUpgradeSteps::inventory25(UpgradeStepContext& ctx)
{
    // Hands over just the version table, so this step defines no change to tables or rows of its
    // own.
    return U::versionOnly(ctx, QStringLiteral("tbl_1"));
}
