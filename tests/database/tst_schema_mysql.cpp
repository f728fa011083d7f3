/*
 * Creates one inventory and one sales schema on a MySQL server through CDBManager and checks that
 * the tables, keys, character sets and starting rows are the expected ones. The expected structure
 * is kept as short text in TableSpec arrays. The describe functions read information_schema and
 * render what the server reports in the same text form, so a difference appears as two unequal
 * strings. These reads use their own connection, CHECK, which initTestCase has to open before a
 * comparison can run. Both schemas are created once, shared by the two test slots, and dropped in
 * cleanupTestCase.
 */
#include "CAppContext.h"
#include "CDBManager.h"
#include "DatabaseTestSupport.h"
#include "MysqlTestServer.h"
#include "TestMain.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QLatin1Char>
#include <QLatin1String>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace {

// The MySQL form of the two schemas, with the text columns as wide as on SQLite.
// Columns: "NAME type [NN] [AI] [=default]"; keys: every index with its
// columns; foreign keys: "constraint:COLUMN>table delete-rule/update-rule".
struct TableSpec
{
    // Collected into a sorted list before comparing, so the order of the array entries does not
    // matter, but a table missing on either side fails the test.
    const char* table;
    // Compared as it stands, without sorting, so the columns must be listed in the order in which
    // the table defines them.
    const char* columns;
    // Entries may stand in any order because they are sorted before comparing. They are separated
    // by a comma and a blank, so the columns inside one key must be joined by a comma alone, as in
    // "INDEX X(A,B)".
    const char* keys;
    // Also sorted before comparing. For example "FK_ROLE_ID:ROLE_ID>tbl_11 NO ACTION/NO ACTION"
    // means that constraint FK_ROLE_ID ties column ROLE_ID to the ID column of tbl_11 in the same
    // schema.
    const char* foreignKeys;
};

// Shared by the tables that have just these two columns. tbl_16 uses it too, but spells out its
// own keys because it has an extra unique index on ID.
const char* const NAME_LIST_100 = "ID int NN AI, NAME varchar(100) NN";
const char* const NAME_KEYS = "PRIMARY(ID), UNIQUE NAME_UNIQUE(NAME)";

// RESTRICT and NO ACTION act alike in InnoDB, yet the server reports them as different words, so
// each entry must carry the word its constraint was created with. Text defaults keep their quotes,
// as in ='-1', while numeric ones are written bare, as in =0.
const TableSpec inventoryTables[] = {
    {"tbl_1", "ID int NN AI, DB_VERSION varchar(45) NN",
     "PRIMARY(ID), UNIQUE DB_VERSION_UNIQUE(DB_VERSION), UNIQUE ID_UNIQUE(ID)", ""},
    {"tbl_2", NAME_LIST_100, NAME_KEYS, ""},
    {"tbl_2_1", NAME_LIST_100, NAME_KEYS, ""},
    {"tbl_2_2", NAME_LIST_100, NAME_KEYS, ""},
    {"tbl_2_3", NAME_LIST_100, NAME_KEYS, ""},
    {"tbl_2_4", NAME_LIST_100, NAME_KEYS, ""},
    {"tbl_3",
     "ID int NN AI, CATEGORY_ID int NN, PRODUCT_CODE varchar(50) NN, NAME varchar(150) NN, ITEMS_PER_UNIT int NN =0, "
     "DESCRIPTION varchar(250), IMAGE_FILE varchar(150), TAX_RATE double NN =0, UNIT_NAME varchar(50), "
     "SUB_UNIT_NAME varchar(50), PRINT_UNIT_NAME int NN =0, SERVICE_ITEM int NN =0, ATTRIB_1_ID int NN =1, "
     "ATTRIB_2_ID int NN =1, ATTRIB_3_ID int NN =1, SUB_CAT_ID int NN =1",
     "INDEX FK_ATTRIBUTE_1_PRODUCT(ATTRIB_1_ID), INDEX FK_ATTRIBUTE_2_PRODUCT(ATTRIB_2_ID), "
     "INDEX FK_ATTRIBUTE_3_PRODUCT(ATTRIB_3_ID), INDEX FK_SUB_CAT_ID_PRODUCT(SUB_CAT_ID), "
     "INDEX fk_{A0642C07-12A6-4F15-A81C-AF1FE644790B}(CATEGORY_ID), PRIMARY(ID), "
     "UNIQUE PRODUCT_CODE_UNIQUE(PRODUCT_CODE)",
     "FK_ATTRIBUTE_1_PRODUCT:ATTRIB_1_ID>tbl_2_1 RESTRICT/RESTRICT, "
     "FK_ATTRIBUTE_2_PRODUCT:ATTRIB_2_ID>tbl_2_2 RESTRICT/RESTRICT, "
     "FK_ATTRIBUTE_3_PRODUCT:ATTRIB_3_ID>tbl_2_3 RESTRICT/RESTRICT, "
     "FK_SUB_CAT_ID_PRODUCT:SUB_CAT_ID>tbl_2_4 RESTRICT/RESTRICT, "
     "fk_{A0642C07-12A6-4F15-A81C-AF1FE644790B}:CATEGORY_ID>tbl_2 RESTRICT/RESTRICT"},
    {"tbl_4",
     "ID int NN AI, NAME varchar(50) NN, ADDRESS varchar(200), EMAIL varchar(200), CONTACT_NUMBER varchar(50)",
     "PRIMARY(ID)", ""},
    {"tbl_5",
     "ID int NN AI, VENDOR_ID int NN, ACTIVE int NN =0, NAME varchar(100), LAST_MODIFIED datetime, BALANCE double =0",
     "PRIMARY(ID), INDEX VENDOR_ID_idx(VENDOR_ID)", "FK_VLEDGER_VENDOR_ID:VENDOR_ID>tbl_4 NO ACTION/NO ACTION"},
    {"tbl_6",
     "ID int NN AI, LEDGER_ID int NN, ENTRY_TIME_DATE datetime, DETAILS varchar(100), DEBIT double =0, "
     "CREDIT double =0, PO_ID int",
     "PRIMARY(ID), INDEX LEDGER_ID_idx(LEDGER_ID)", "FK_VLEDGER_ID:LEDGER_ID>tbl_5 NO ACTION/NO ACTION"},
    {"tbl_7",
     "ID int NN AI, NAME varchar(50) NN, ADDRESS varchar(200), EMAIL varchar(200), CONTACT_NUMBER varchar(50), "
     "DISCOUNT double NN =0",
     "PRIMARY(ID)", ""},
    {"tbl_8",
     "ID int NN AI, CUSTOMER_ID int NN, ACTIVE int NN =0, NAME varchar(100), LAST_MODIFIED datetime, "
     "BALANCE double =0",
     "PRIMARY(ID), INDEX CUSTOMER_ID_idx(CUSTOMER_ID)", "FK_CLEDGER_CUSTOMER_ID:CUSTOMER_ID>tbl_7 NO ACTION/NO ACTION"},
    {"tbl_9",
     "ID int NN AI, LEDGER_ID int NN, ENTRY_TIME_DATE datetime, DETAILS varchar(100), DEBIT double =0, "
     "CREDIT double =0, INVOICE_ID int",
     "PRIMARY(ID), INDEX LEDGER_ID_idx(LEDGER_ID)", "FK_CLEDGER_ID:LEDGER_ID>tbl_8 NO ACTION/NO ACTION"},
    {"tbl_10",
     "ID int NN AI, PRODUCT_ID int NN, VENDOR_ID int NN, BAR_CODE varchar(100) NN, BATCH_NUMBER varchar(100) NN, "
     "EXPIRY_DATE date, STORAGE_LOCATION varchar(100), PURCHASE_PRICE double NN, SALE_PRICE double NN =0, "
     "QUANTITY int NN =0, SUB_ITEMS int NN =0, SHOW_ON_POS int NN =1, DISCOUNT double NN =0, "
     "REORDER_LEVEL int NN =0, REORDER_QUANTITY int NN =0, RECEIVED_DATE date, LAST_MODIFIED datetime, "
     "WHOLE_SALE_PRICE double NN =0",
     "INDEX fk_{6334EB7F-14F1-4C90-8923-8FA836660088}(VENDOR_ID), "
     "INDEX fk_{EFEE3CBC-864C-45F3-BF85-9C09515AA4F6}(PRODUCT_ID), PRIMARY(ID), UNIQUE BAR_CODE_UNIQUE(BAR_CODE)",
     "fk_{6334EB7F-14F1-4C90-8923-8FA836660088}:VENDOR_ID>tbl_4 RESTRICT/RESTRICT, "
     "fk_{EFEE3CBC-864C-45F3-BF85-9C09515AA4F6}:PRODUCT_ID>tbl_3 RESTRICT/RESTRICT"},
    {"tbl_10_1", NAME_LIST_100, NAME_KEYS, ""},
    {"tbl_11", NAME_LIST_100, NAME_KEYS, ""},
    {"tbl_12",
     "ID int NN AI, FIRST_NAME varchar(50) NN, LAST_NAME varchar(50) NN, LOGIN_NAME varchar(50) NN, "
     "PASSWORD varchar(50) NN, ROLE_ID int NN",
     "PRIMARY(ID), INDEX ROLE_ID_idx(ROLE_ID), UNIQUE LOGIN_NAME_UNIQUE(LOGIN_NAME)",
     "FK_ROLE_ID_TBL_USERS:ROLE_ID>tbl_11 NO ACTION/NO ACTION"},
    {"tbl_13", "ID int NN AI, USER_ID int NN, QUESTION_ID int NN, ANSWER varchar(50) NN",
     "PRIMARY(ID), UNIQUE ID_UNIQUE(ID), INDEX USER_ID_idx(USER_ID)", "FK_USER_ID:USER_ID>tbl_12 NO ACTION/NO ACTION"},
    {"tbl_14",
     "ID int NN AI, VENDOR_ID int NN, STATUS int NN, SENT_DATE date, DELIVERY_DATE date, SUB_TOTAL double =0, "
     "SALES_TAX double =0, TOTAL double =0, NOTES varchar(250), DISABLE_TAX int NN =1, "
     "SHIP_TO_COMPANY_ADDRESS int NN =1, SHIPPING_NAME varchar(100), SHIPPING_ADDRESS varchar(250), "
     "SHIPPING_CONTACT varchar(100), SHIP_VIA varchar(250), LAST_MODIFIED datetime, PAYMENT_STATUS int NN, "
     "PAID_AMOUNT double =0",
     "PRIMARY(ID), UNIQUE ID_UNIQUE(ID), INDEX VENDOR_ID_idx(VENDOR_ID)",
     "FK_VENDOR_ID:VENDOR_ID>tbl_4 NO ACTION/NO ACTION"},
    {"tbl_15",
     "ID int NN AI, PORDER_ID int NN, PRODUCT_ID int NN, QUANTITY int NN, UNIT_PRICE double NN =0, "
     "LINE_TOTAL double NN =0, SALE_PRICE double NN =0, BATCH_NUMBER varchar(100) NN, EXPIRY_DATE date, "
     "STORAGE_LOCATION varchar(100), STOCK_ID varchar(50) NN ='-1', RECEIVED_QUANTITY int NN =0, "
     "DISCOUNT double NN =0, REORDER_LEVEL int NN =0, REORDER_QUANTITY int NN =0, STOCK_CODE varchar(100), "
     "WHOLE_SALE_PRICE double NN =0",
     "INDEX FK_PORDER_ID_idx(PORDER_ID), INDEX FK_PRODUCT_ID_idx(PRODUCT_ID), PRIMARY(ID), UNIQUE ID_UNIQUE(ID)",
     "FK_PORDER_ID:PORDER_ID>tbl_14 NO ACTION/NO ACTION, FK_PRODUCT_ID:PRODUCT_ID>tbl_3 NO ACTION/NO ACTION"},
    {"tbl_16", NAME_LIST_100, "PRIMARY(ID), UNIQUE ID_UNIQUE(ID), UNIQUE NAME_UNIQUE(NAME)", ""},
    {"tbl_17", "ID int NN AI, CATEGORY_ID int NN, DATED date NN, AMOUNT double =0, DESCRIPTION varchar(250)",
     "INDEX FK_CATEGORY_ID_idx(CATEGORY_ID), PRIMARY(ID), UNIQUE ID_UNIQUE(ID)",
     "FK_CATEGORY_ID:CATEGORY_ID>tbl_16 NO ACTION/NO ACTION"},
    {"tbl_18", "ID int NN AI, ROLE_ID int NN, MODULE_ID int NN",
     "PRIMARY(ID), UNIQUE ID_UNIQUE(ID), INDEX ROLE_ID_idx(ROLE_ID)", "FK_ROLE_ID:ROLE_ID>tbl_11 NO ACTION/NO ACTION"},
    {"tbl_19",
     "ID int NN AI, USER_NAME varchar(100) NN, STORE_ID varchar(100), TERMINAL_ID varchar(50), LOG_DATE date NN, "
     "LOGGED_IN_TIME datetime NN, LOGGED_OUT_TIME datetime",
     "PRIMARY(ID)", ""},
};

// tbl_22 and tbl_23 both refer to tbl_21, which must lie in the same schema, otherwise
// describeForeignKeys adds a marker that matches none of these texts.
const TableSpec salesTables[] = {
    {"tbl_20", "ID int NN AI, DB_VERSION varchar(45) NN", "PRIMARY(ID)", ""},
    {"tbl_21",
     "ID int NN AI, USER_ID varchar(50) NN, CUSTOMER varchar(100), TIME_STAMP datetime NN, GRAND_TOTAL double NN =0, "
     "PAID double NN =0, AMOUNT_DUE double NN =0, TOTAL_TAX double NN =0, INVOICE_MODE int NN =0, "
     "STATUS int NN =1, SENT_DATE date, DUE_DATE date, CUSTOMER_ID int, SHIP_TO_CUSTOMER_ADDR int, "
     "SHIP_NAME varchar(100), SHIP_ADDRESS varchar(250), SHIP_CONTACT varchar(100), SHIP_VIA varchar(100), "
     "NOTES varchar(250), TOTAL_DISCOUNT double =0, PAYMENT_TYPE varchar(50) ='CASH', "
     "REFERENCE_NUMBER varchar(100), STORE_ID varchar(100), TERMINAL_ID varchar(50), "
     "TOTAL_ADJUSTMENT double NN =0, LAST_MODIFIED datetime NN",
     "PRIMARY(ID)", ""},
    {"tbl_22",
     "ID int NN AI, TRANSACTION_ID int NN, ITEM_INDEX int NN, PRODUCT_NAME varchar(150) NN, QUANTITY int NN, "
     "PURCHASE_PRICE double NN, SALE_PRICE double NN, SUB_ITEMS int NN, DISCOUNT double NN, SUB_TOTAL double NN, "
     "PURCHASE_SUB_TOTAL double NN, SUB_TAX double NN, BAR_CODE varchar(50), ITEMS_PER_UNIT int, "
     "UNIT_NAME varchar(50), SUB_UNIT_NAME varchar(50), PRINT_UNIT_NAME int, CATEGORY varchar(100) ='NOT SET', "
     "TAX_RATE double =0, RETURNED int =0, SUB_CAT varchar(100) ='', ATTRIB_1 varchar(100) ='', "
     "ATTRIB_2 varchar(100) ='', ATTRIB_3 varchar(100) ='', BATCH_NUMBER varchar(100) ='', "
     "P_ORIG_NAME varchar(150) =''",
     "PRIMARY(ID), INDEX TRANSACTION_ID(TRANSACTION_ID)", "tblSalesInvoice_ibfk_1:TRANSACTION_ID>tbl_21 RESTRICT/RESTRICT"},
    {"tbl_23", "ID int NN AI, TRANSACTION_ID int NN, BUTTON_INDEX int NN, PAYMENT_NAME varchar(50) NN",
     "PRIMARY(ID), INDEX TRANSACTION_ID(TRANSACTION_ID)",
     "tblPendingPayments_ibfk_1:TRANSACTION_ID>tbl_21 RESTRICT/RESTRICT"},
};

// Name under which Qt registers the checking connection. The helpers below look it up by this
// name, so they work only after initTestCase has opened it.
const QString CHECK = QStringLiteral("check");

// Turns text into an SQL string literal by doubling its single quotes, so a'b becomes 'a''b'. The
// queries here are joined from strings, and names used as values have to pass through it.
QString literal(const QString& text)
{
    QString body = text;
    body.replace('\'', QStringLiteral("''"));
    return '\'' + body + '\'';
}

// The comparisons below expect each row as one string with its columns joined by a bar, such as
// "1|26" for ID 1 and version 26.
QStringList rows(const QString& sql)
{
    return DatabaseTestSupport::rows(CHECK, sql);
}

// Puts an expected list into the order the describe functions produce, using the same QStringList
// sort. "UNIQUE N(N), PRIMARY(ID)" becomes "PRIMARY(ID), UNIQUE N(N)".
QString sorted(const QString& list)
{
    // Skipping empty parts makes an empty list yield no items, which equals the result of a
    // describe function that found no rows.
    QStringList items = list.split(QStringLiteral(", "), Qt::SkipEmptyParts);
    items.sort();
    return items.join(QStringLiteral(", "));
}

// Brings the default values of different servers into one spelling, so that one expected text fits
// them.
QString normalDefault(const QVariant& value)
{
    // A column without a default can be reported as a real SQL NULL or, by MariaDB, as the word
    // NULL. Both become an empty string, which describeColumns takes as no default.
    if (value.isNull() || value.toString() == QLatin1String("NULL")) {
        return QString();
    }
    const QString text = value.toString();
    bool number = false;
    // Passing numbers through double drops differences in notation: "0" and "0.00" both end as
    // "0". A quoted default such as 'CASH' or '-1' does not parse because of its quotes and is
    // returned unchanged.
    const double d = text.toDouble(&number);
    return number ? QString::number(d) : text;
}

// Builds one entry per column from the type, nullability, extra flags and default. A row with ID,
// int(11), NO and auto_increment gives "ID int NN AI". If the query fails there are no rows and
// the result is empty, which then differs from the expected columns.
QString describeColumns(const QString& schema, const QString& table)
{
    QStringList columns;
    QSqlQuery q(QSqlDatabase::database(CHECK));
    // The sort by ORDINAL_POSITION is needed because the result is compared without sorting, and
    // information_schema promises no order by itself.
    q.exec("SELECT COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, EXTRA, COLUMN_DEFAULT FROM information_schema.COLUMNS "
           "WHERE TABLE_SCHEMA = " + literal(schema) + " AND TABLE_NAME = " + literal(table)
           + " ORDER BY ORDINAL_POSITION");
    while (q.next()) {
        QString type = q.value(1).toString();
        // MariaDB adds a display width to int where newer MySQL servers do not. Only the usual
        // width of 11 is removed, so a column with another width still shows up as a difference.
        if (type == QLatin1String("int(11)")) {
            type = QStringLiteral("int");
        }
        QString column = q.value(0).toString() + ' ' + type;
        if (q.value(2).toString() == QLatin1String("NO")) {
            column += QStringLiteral(" NN");
        }
        // EXTRA can hold more than one word, so the flag is searched for instead of compared as a
        // whole.
        if (q.value(3).toString().contains(QLatin1String("auto_increment"))) {
            column += QStringLiteral(" AI");
        }
        const QString dflt = normalDefault(q.value(4));
        // A nullable double with default 0 ends as "BALANCE double =0", and without a default as
        // "BALANCE double".
        if (!dflt.isEmpty()) {
            column += QStringLiteral(" =") + dflt;
        }
        columns << column;
    }
    return columns.join(QStringLiteral(", "));
}

// Lists each index once, with its columns in index order, and sorts the entries to match sorted().
QString describeKeys(const QString& schema, const QString& table)
{
    QStringList keys;
    QSqlQuery q(QSqlDatabase::database(CHECK));
    // STATISTICS has one row per indexed column. Grouping by index name folds these into one row,
    // and GROUP_CONCAT joins the columns by a comma without a blank, so the separator between
    // entries stays unambiguous.
    q.exec("SELECT INDEX_NAME, NON_UNIQUE, GROUP_CONCAT(COLUMN_NAME ORDER BY SEQ_IN_INDEX) FROM "
           "information_schema.STATISTICS WHERE TABLE_SCHEMA = " + literal(schema) + " AND TABLE_NAME = "
           + literal(table) + " GROUP BY INDEX_NAME, NON_UNIQUE");
    while (q.next()) {
        const QString name = q.value(0).toString();
        const QString columns = q.value(2).toString();
        // MySQL names every primary key index PRIMARY, so the name alone identifies it and no
        // UNIQUE prefix is written.
        if (name == QLatin1String("PRIMARY")) {
            keys << "PRIMARY(" + columns + ')';
        } else {
            // NON_UNIQUE is 1 for a plain index and 0 for one that forbids duplicates.
            keys << (q.value(1).toInt() ? QStringLiteral("INDEX ") : QStringLiteral("UNIQUE ")) + name + '(' + columns
                        + ')';
        }
    }
    keys.sort();
    return keys.join(QStringLiteral(", "));
}

// Gives one entry per foreign key column, with its target table and the delete and update rules,
// sorted like the expected text.
QString describeForeignKeys(const QString& schema, const QString& table)
{
    QStringList keys;
    QSqlQuery q(QSqlDatabase::database(CHECK));
    // The columns and their targets are in KEY_COLUMN_USAGE, but the rules are only in
    // REFERENTIAL_CONSTRAINTS, hence the join on schema and constraint name. Primary and unique
    // keys appear in the first view as well, without a referenced table, and the last condition
    // drops them.
    q.exec("SELECT k.CONSTRAINT_NAME, k.COLUMN_NAME, k.REFERENCED_TABLE_NAME, r.DELETE_RULE, r.UPDATE_RULE, "
           "k.REFERENCED_TABLE_SCHEMA = k.TABLE_SCHEMA, k.REFERENCED_COLUMN_NAME "
           "FROM information_schema.KEY_COLUMN_USAGE k JOIN information_schema.REFERENTIAL_CONSTRAINTS r "
           "ON r.CONSTRAINT_SCHEMA = k.CONSTRAINT_SCHEMA AND r.CONSTRAINT_NAME = k.CONSTRAINT_NAME "
           "WHERE k.TABLE_SCHEMA = " + literal(schema) + " AND k.TABLE_NAME = " + literal(table)
           + " AND k.REFERENCED_TABLE_NAME IS NOT NULL");
    while (q.next()) {
        QString key = q.value(0).toString() + ':' + q.value(1).toString() + '>' + q.value(2).toString() + ' '
                      + q.value(3).toString() + '/' + q.value(4).toString();
        // The text form has no place for the target's schema or column. A key that leaves the
        // schema or points at a column other than ID therefore gets a suffix that no expected
        // entry contains, which makes the comparison fail.
        if (!q.value(5).toBool() || q.value(6).toString() != QLatin1String("ID")) {
            key += QStringLiteral(" (elsewhere)");
        }
        keys << key;
    }
    keys.sort();
    return keys.join(QStringLiteral(", "));
}

// N is deduced from the array, so both spec arrays can be passed without a separate length. The
// set of tables is checked first, then each table in detail, then the character sets. The check
// macros return from this function only, so after a failure the calling slot still goes on to its
// own checks.
template <size_t N>
void compareSchema(const QString& schema, const TableSpec (&expected)[N])
{
    QStringList expectedTables;
    for (const TableSpec& t : expected) {
        expectedTables << QString::fromLatin1(t.table);
    }
    expectedTables.sort();
    // The crash-safe records (tbl_pending_stock, tbl_started_sale, tbl_claimed_sale)
    // and tbl_card_charge have tests of their own.
    QStringList tables = rows("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = " + literal(schema)
                              + " AND TABLE_NAME NOT IN ('tbl_pending_stock', 'tbl_started_sale', "
                                "'tbl_claimed_sale', 'tbl_card_charge')");
    tables.sort();
    QCOMPARE(tables, expectedTables);

    for (const TableSpec& t : expected) {
        const QString table = QString::fromLatin1(t.table);
        // The table name is put before both sides so that a failure message tells which table
        // differs.
        QCOMPARE(table + ": " + describeColumns(schema, table),
                 table + ": " + QString::fromLatin1(t.columns));
        // Only the expected side needs sorting here, since describeKeys returns its entries
        // sorted.
        QCOMPARE(table + ": " + describeKeys(schema, table), table + ": " + sorted(QString::fromLatin1(t.keys)));
        QCOMPARE(table + ": " + describeForeignKeys(schema, table),
                 table + ": " + sorted(QString::fromLatin1(t.foreignKeys)));
    }

    // Text takes any character: 4-byte utf8mb4, names compared without regard to case.
    const QStringList schemaCharset = rows(
        "SELECT DEFAULT_CHARACTER_SET_NAME, DEFAULT_COLLATION_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = "
        + literal(schema));
    QCOMPARE(schemaCharset, QStringList{QStringLiteral("utf8mb4|utf8mb4_unicode_ci")});
    // DISTINCT folds all tables with the same options into one row, so a single deviating table
    // adds a second row and fails the check. There is no filter by name, so the tables left out of
    // the structure comparison are covered here.
    QStringList tableOptions = rows("SELECT DISTINCT ENGINE, TABLE_COLLATION FROM information_schema.TABLES WHERE "
                                    "TABLE_SCHEMA = " + literal(schema));
    QCOMPARE(tableOptions, QStringList{QStringLiteral("InnoDB|utf8mb4_unicode_ci")});
    // Numeric and date columns have no character set and are reported with NULL, so they have to
    // be left out.
    QStringList columnCharsets = rows("SELECT DISTINCT CHARACTER_SET_NAME, COLLATION_NAME FROM information_schema.COLUMNS "
                                      "WHERE CHARACTER_SET_NAME IS NOT NULL AND TABLE_SCHEMA = " + literal(schema));
    // On failure the message lists every combination of character set and collation that was
    // found.
    QVERIFY2(columnCharsets == QStringList{QStringLiteral("utf8mb4|utf8mb4_unicode_ci")},
             qPrintable(columnCharsets.join(QLatin1Char(' '))));
}

}

// Qt Test runs initTestCase first and cleanupTestCase last. The slots between them only read the
// schemas, so they do not depend on each other.
class TestSchemaMysql : public QObject
{
    Q_OBJECT

    QString inventory;
    // Both names stay empty until initTestCase has opened the checking connection, and
    // cleanupTestCase uses that to see whether there is anything to drop.
    QString sales;

private slots:
    // The manager gets its credentials before it is asked to create anything, and CHECK is opened
    // before the schemas are named, so an unreachable server ends the setup with nothing to drop.
    void initTestCase()
    {
        CORVALO_REQUIRE_MYSQL();
        CAppContext::instance()->databaseType = 2;
        CDBManager::instance()->setServerCredentials(MysqlTestServer::user(), MysqlTestServer::password(),
                                                     MysqlTestServer::port(), MysqlTestServer::host());
        QVERIFY(MysqlTestServer::connect(CHECK).isOpen());
        inventory = MysqlTestServer::uniqueSchemaName(QStringLiteral("corvalo_t_schema_inv"));
        sales = MysqlTestServer::uniqueSchemaName(QStringLiteral("corvalo_t_schema_sales"));
        QString error;
        // The error text filled in by the manager becomes the failure message. Both names are
        // already set here, so cleanup covers a creation that stopped halfway.
        QVERIFY2(CDBManager::instance()->createInventoryDatabase(inventory, error), qPrintable(error));
        QVERIFY2(CDBManager::instance()->createSalesDatabase(sales, error, QStringLiteral("1")), qPrintable(error));
    }

    void cleanupTestCase()
    {
        if (inventory.isEmpty()) {
            return;
        }
        // The manager lets go of the server before the schemas it worked on are dropped.
        CDBManager::instance()->closeServer();
        QVERIFY(MysqlTestServer::dropSchemas({inventory, sales}));
    }

    // Compares the structure and then the rows that a newly created inventory must already
    // contain.
    void inventorySchema()
    {
        compareSchema(inventory, inventoryTables);
        // The schema name is quoted with backticks as an identifier and put before each table, so
        // the checking connection needs no default schema.
        const QString s = '`' + inventory + "`.";
        QCOMPARE(rows("SELECT ID, DB_VERSION FROM " + s + "tbl_1"), QStringList{"1|26"});
        // The ATTRIB and SUB_CAT_ID columns of tbl_3 default to 1 and are foreign keys to these
        // four tables. Without a row with ID 1 in each, a product stored with the defaults would
        // be rejected.
        for (const char* list : {"tbl_2_1", "tbl_2_2", "tbl_2_3", "tbl_2_4"}) {
            QCOMPARE(rows("SELECT ID, NAME FROM " + s + list), QStringList{"1|"});
        }
        QCOMPARE(rows("SELECT ID, NAME FROM " + s + "tbl_4"), QStringList{"1|NONE"});
        // The IDs matter as well as the names, because tbl_18 and tbl_12 refer to these rows by
        // number.
        QCOMPARE(rows("SELECT ID, NAME FROM " + s + "tbl_11 ORDER BY ID"),
                 (QStringList{"1|ADMINISTRATOR", "2|SALES PERSON", "3|PURCHASE MANAGER", "4|MANAGER",
                              "5|ASSISTANT MANAGER"}));
        // Each entry pairs a role with a module: "3|4" gives module 4 to role 3, PURCHASE MANAGER.
        // Role 1 has no rows here. Sorting by ID makes the insertion order part of the check.
        QCOMPARE(rows("SELECT ROLE_ID, MODULE_ID FROM " + s + "tbl_18 ORDER BY ID"),
                 (QStringList{"2|0", "3|4", "4|0", "4|1", "4|2", "4|3", "4|4", "4|5", "5|0", "5|1", "5|2"}));
        QCOMPARE(rows("SELECT ID, NAME FROM " + s + "tbl_16 ORDER BY ID"),
                 (QStringList{"1|Wages", "2|Utility Bills", "3|Transport"}));
        // COUNT(*) returns one row even for an empty table, so the expected result is a single "0"
        // and not an empty list.
        for (const char* empty : {"tbl_2", "tbl_3", "tbl_5", "tbl_10", "tbl_10_1", "tbl_12", "tbl_19"}) {
            QCOMPARE(rows("SELECT COUNT(*) FROM " + s + empty), QStringList{"0"});
        }
    }

    // The sales schema carries its own version number, 25, which is independent of the 26 in the
    // inventory schema.
    void salesSchema()
    {
        compareSchema(sales, salesTables);
        QCOMPARE(rows("SELECT ID, DB_VERSION FROM `" + sales + "`.tbl_20"), QStringList{"1|25"});
        QCOMPARE(rows("SELECT COUNT(*) FROM `" + sales + "`.tbl_21"), QStringList{"0"});
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in a source file
// and not in a header.
CORVALO_TEST_MAIN(TestSchemaMysql)
#include "tst_schema_mysql.moc"
