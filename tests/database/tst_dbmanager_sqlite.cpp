#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "CDBManagerLite.h"
#include "Constants.h"
#include "DatabaseTestSupport.h"
#include "ModalAnswerer.h"
#include "RecordingMainWindow.h"
#include "SettingsFile.h"
#include "TestMain.h"

#include <QCryptographicHash>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QLatin1String>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QSqlRecord>

using DatabaseTestSupport::sha256;
using DatabaseTestSupport::SqliteFile;

namespace {

// The SQLite form of the two schemas, transcribed from the schema description.
// Column: "NAME TYPE [NN] [PK] [=default]"; foreign keys "COLUMN>table";
// unique: the columns with a unique index of their own.
struct TableSpec
{
    const char* table;
    const char* columns;
    // Must be written in sorted order: describeForeignKeys sorts what it reads, while normalise
    // leaves this text as it stands. For tbl_3 that puts ATTRIB_1_ID before CATEGORY_ID although
    // the category column comes first in the table.
    const char* foreignKeys;
    // A constraint over several columns would read "A+B". More than one entry must be in sorted
    // order, as with the foreign keys.
    const char* unique;
};

// The rows may stand in any order, since compareSchema sorts the names on both sides. Defaults are
// compared as the SQL text stored in the schema, not as numbers: DISCOUNT is "=0.0" in tbl_7 but
// "=0" in tbl_15, and swapping them would fail.
const TableSpec inventoryTables[] = {
    {"tbl_1", "ID INTEGER NN PK, DB_VERSION VARCHAR(50) NN", "", "DB_VERSION"},
    {"tbl_2", "ID INTEGER NN PK, NAME VARCHAR(100) NN", "", "NAME"},
    {"tbl_2_1", "ID INTEGER NN PK, NAME VARCHAR(100) NN", "", "NAME"},
    {"tbl_2_2", "ID INTEGER NN PK, NAME VARCHAR(100) NN", "", "NAME"},
    {"tbl_2_3", "ID INTEGER NN PK, NAME VARCHAR(100) NN", "", "NAME"},
    {"tbl_2_4", "ID INTEGER NN PK, NAME VARCHAR(100) NN", "", "NAME"},
    {"tbl_3",
     "ID INTEGER NN PK, CATEGORY_ID INTEGER NN, PRODUCT_CODE VARCHAR(50) NN, NAME VARCHAR(150) NN, "
     "ITEMS_PER_UNIT INTEGER NN, DESCRIPTION VARCHAR(250), IMAGE_FILE VARCHAR(150), TAX_RATE REAL NN, "
     "UNIT_NAME VARCHAR(50), SUB_UNIT_NAME VARCHAR(50), PRINT_UNIT_NAME INTEGER NN, SERVICE_ITEM INTEGER NN, "
     "ATTRIB_1_ID INTEGER NN =1, ATTRIB_2_ID INTEGER NN =1, ATTRIB_3_ID INTEGER NN =1, SUB_CAT_ID INTEGER NN =1",
     "ATTRIB_1_ID>tbl_2_1, ATTRIB_2_ID>tbl_2_2, ATTRIB_3_ID>tbl_2_3, CATEGORY_ID>tbl_2, SUB_CAT_ID>tbl_2_4",
     "PRODUCT_CODE"},
    {"tbl_4",
     "ID INTEGER NN PK, NAME VARCHAR(50) NN, ADDRESS VARCHAR(200), EMAIL VARCHAR(200), CONTACT_NUMBER VARCHAR(50)", "",
     ""},
    {"tbl_5",
     "ID INTEGER NN PK, VENDOR_ID INTEGER NN, ACTIVE INTEGER NN =0, NAME VARCHAR(100), LAST_MODIFIED DATE, "
     "BALANCE REAL =0.0",
     "VENDOR_ID>tbl_4", ""},
    {"tbl_6",
     "ID INTEGER NN PK, LEDGER_ID INTEGER NN, ENTRY_TIME_DATE DATE, DETAILS VARCHAR(100), DEBIT REAL, CREDIT REAL, "
     "PO_ID INTEGER",
     "LEDGER_ID>tbl_5", ""},
    {"tbl_7",
     "ID INTEGER NN PK, NAME VARCHAR(50) NN, ADDRESS VARCHAR(200), EMAIL VARCHAR(200), CONTACT_NUMBER VARCHAR(50), "
     "DISCOUNT REAL NN =0.0",
     "", ""},
    {"tbl_8",
     "ID INTEGER NN PK, CUSTOMER_ID INTEGER NN, ACTIVE INTEGER NN =0, NAME VARCHAR(100), LAST_MODIFIED DATE, "
     "BALANCE REAL =0.0",
     "CUSTOMER_ID>tbl_7", ""},
    {"tbl_9",
     "ID INTEGER NN PK, LEDGER_ID INTEGER NN, ENTRY_TIME_DATE DATE, DETAILS VARCHAR(100), DEBIT REAL, CREDIT REAL, "
     "INVOICE_ID INTEGER",
     "LEDGER_ID>tbl_8", ""},
    {"tbl_10",
     "ID INTEGER NN PK, PRODUCT_ID INTEGER NN, VENDOR_ID INTEGER NN, BAR_CODE VARCHAR(100) NN, "
     "BATCH_NUMBER VARCHAR(100) NN, EXPIRY_DATE DATE, STORAGE_LOCATION VARCHAR(50), PURCHASE_PRICE REAL NN, "
     "SALE_PRICE REAL NN, QUANTITY INTEGER NN, SUB_ITEMS INTEGER NN, SHOW_ON_POS INTEGER NN, DISCOUNT REAL NN, "
     "REORDER_LEVEL INTEGER NN =0, REORDER_QUANTITY INTEGER NN =0, RECEIVED_DATE DATE, LAST_MODIFIED DATE, "
     "WHOLE_SALE_PRICE REAL NN =0.0",
     "PRODUCT_ID>tbl_3, VENDOR_ID>tbl_4", "BAR_CODE"},
    {"tbl_10_1", "ID INTEGER NN PK, NAME VARCHAR(100) NN", "", "NAME"},
    {"tbl_11", "ID INTEGER NN PK, NAME VARCHAR(100) NN", "", "NAME"},
    {"tbl_12",
     "ID INTEGER NN PK, FIRST_NAME VARCHAR(50) NN, LAST_NAME VARCHAR(50) NN, LOGIN_NAME VARCHAR(50) NN, "
     "PASSWORD VARCHAR(50) NN, ROLE_ID INTEGER NN",
     "ROLE_ID>tbl_11", "LOGIN_NAME"},
    {"tbl_13", "ID INTEGER NN PK, USER_ID INTEGER NN, QUESTION_ID INTEGER NN, ANSWER VARCHAR(50) NN",
     "USER_ID>tbl_12", ""},
    {"tbl_14",
     "ID INTEGER NN PK, VENDOR_ID INTEGER NN, STATUS INTEGER NN, SENT_DATE DATE, DELIVERY_DATE DATE, SUB_TOTAL REAL, "
     "SALES_TAX REAL, TOTAL REAL, NOTES VARCHAR(250), DISABLE_TAX INTEGER NN, SHIP_TO_COMPANY_ADDRESS INTEGER NN, "
     "SHIPPING_NAME VARCHAR(100), SHIPPING_ADDRESS VARCHAR(250), SHIPPING_CONTACT VARCHAR(100), "
     "SHIP_VIA VARCHAR(250), LAST_MODIFIED DATE, PAYMENT_STATUS INTEGER, PAID_AMOUNT REAL",
     "VENDOR_ID>tbl_4", ""},
    {"tbl_15",
     "ID INTEGER NN PK, PORDER_ID INTEGER NN, PRODUCT_ID INTEGER NN, QUANTITY INTEGER NN, UNIT_PRICE REAL NN, "
     "LINE_TOTAL REAL NN, SALE_PRICE REAL NN, BATCH_NUMBER VARCHAR(100) NN, EXPIRY_DATE DATE, "
     "STORAGE_LOCATION VARCHAR(50), STOCK_ID VARCHAR(50) NN, RECEIVED_QUANTITY INTEGER NN =0, DISCOUNT REAL NN =0, "
     "REORDER_LEVEL INTEGER NN =0, REORDER_QUANTITY INTEGER NN =0, STOCK_CODE VARCHAR(100), "
     "WHOLE_SALE_PRICE REAL NN =0.0",
     "PORDER_ID>tbl_14, PRODUCT_ID>tbl_3", ""},
    {"tbl_16", "ID INTEGER NN PK, NAME VARCHAR(100) NN", "", "NAME"},
    {"tbl_17", "ID INTEGER NN PK, CATEGORY_ID INTEGER NN, DATED DATE NN, AMOUNT REAL, DESCRIPTION VARCHAR(250)",
     "CATEGORY_ID>tbl_16", ""},
    {"tbl_18", "ID INTEGER NN PK, ROLE_ID INTEGER NN, MODULE_ID INTEGER NN", "ROLE_ID>tbl_11", ""},
    {"tbl_19",
     "ID INTEGER NN PK, USER_NAME VARCHAR(100), STORE_ID VARCHAR(100), TERMINAL_ID VARCHAR(50), LOG_DATE DATE NN, "
     "LOGGED_IN_TIME DATE NN, LOGGED_OUT_TIME DATE",
     "", ""},
};

// Text defaults keep their SQL quotes, as in ='CASH'. A default of ='' is an empty string and
// differs from having no default, which is written by leaving the part out.
const TableSpec salesTables[] = {
    {"tbl_20", "ID INTEGER NN PK, DB_VERSION VARCHAR(50) NN", "", "DB_VERSION"},
    {"tbl_21",
     "ID INTEGER NN PK, USER_ID VARCHAR(50) NN, CUSTOMER VARCHAR(100), TIME_STAMP DATE NN, GRAND_TOTAL REAL NN, "
     "PAID REAL NN, AMOUNT_DUE REAL NN, TOTAL_TAX REAL NN, INVOICE_MODE INTEGER NN, STATUS INTEGER NN, "
     "SENT_DATE DATE, DUE_DATE DATE, CUSTOMER_ID INTEGER, SHIP_TO_CUSTOMER_ADDR INTEGER, SHIP_NAME VARCHAR(45), "
     "SHIP_ADDRESS VARCHAR(250), SHIP_CONTACT VARCHAR(45), SHIP_VIA VARCHAR(100), NOTES VARCHAR(250), "
     "TOTAL_DISCOUNT REAL, PAYMENT_TYPE VARCHAR(50) ='CASH', REFERENCE_NUMBER VARCHAR(100), STORE_ID VARCHAR(100), "
     "TERMINAL_ID VARCHAR(50), TOTAL_ADJUSTMENT REAL NN =0.0, LAST_MODIFIED DATE NN",
     "", ""},
    {"tbl_22",
     "ID INTEGER NN PK, TRANSACTION_ID INTEGER NN, ITEM_INDEX INTEGER NN, PRODUCT_NAME VARCHAR(150) NN, "
     "QUANTITY INTEGER NN, PURCHASE_PRICE REAL NN, SALE_PRICE REAL NN, SUB_ITEMS INTEGER NN, DISCOUNT REAL NN, "
     "SUB_TOTAL REAL NN, PURCHASE_SUB_TOTAL REAL NN, SUB_TAX REAL NN, BAR_CODE VARCHAR(50), ITEMS_PER_UNIT INTEGER, "
     "UNIT_NAME VARCHAR(50), SUB_UNIT_NAME VARCHAR(50), PRINT_UNIT_NAME INTEGER, CATEGORY VARCHAR(100) ='NOT SET', "
     "TAX_RATE REAL =0.0, RETURNED INTEGER =0, SUB_CAT VARCHAR(100) ='', ATTRIB_1 VARCHAR(100) ='', "
     "ATTRIB_2 VARCHAR(100) ='', ATTRIB_3 VARCHAR(100) ='', BATCH_NUMBER VARCHAR(100) ='', "
     "P_ORIG_NAME VARCHAR(100) =''",
     "TRANSACTION_ID>tbl_21", ""},
    {"tbl_23", "ID INTEGER NN PK, TRANSACTION_ID INTEGER NN, BUTTON_INDEX INTEGER NN, PAYMENT_NAME VARCHAR(50) NN",
     "TRANSACTION_ID>tbl_21", ""},
};

// Splits at comma and space and joins again, dropping empty parts, so a stray separator at either
// end does no harm. An empty list gives an empty string, which is also what the describe functions
// return when there are no rows. Nothing is sorted here.
QString normalise(const char* list)
{
    return QString::fromLatin1(list).split(QStringLiteral(", "), Qt::SkipEmptyParts).join(QStringLiteral(", "));
}

// The same description read back from a database.
QString describeColumns(QSqlDatabase& db, const QString& table)
{
    QStringList columns;
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (q.next()) {
        QString column = q.value(1).toString() + ' ' + q.value(2).toString();
        if (q.value(3).toInt()) {
            column += QStringLiteral(" NN");
        }
        // The pk field is the column's place in the primary key counted from 1, and 0 for other
        // columns, so any non-zero value means PK.
        if (q.value(5).toInt()) {
            column += QStringLiteral(" PK");
        }
        // A column without a default gives SQL NULL here, while one declared DEFAULT NULL gives
        // the text "NULL". Both mean the same and are left out.
        const QVariant dflt = q.value(4);
        if (!dflt.isNull() && dflt.toString() != QLatin1String("NULL")) {
            column += QStringLiteral(" =") + dflt.toString();
        }
        columns << column;
    }
    return columns.join(QStringLiteral(", "));
}

// Field 3 is the referring column and field 2 the table it points to, giving for example
// "VENDOR_ID>tbl_4". The referenced column is not part of the text. SQLite does not list the keys
// in the order they were declared, hence the sort.
QString describeForeignKeys(QSqlDatabase& db, const QString& table)
{
    QStringList keys;
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA foreign_key_list(%1)").arg(table));
    while (q.next()) {
        keys << q.value(3).toString() + '>' + q.value(2).toString();
    }
    keys.sort();
    return keys.join(QStringLiteral(", "));
}

// Works in two passes: index_list finds the indexes, then index_info names the columns of each.
// The result holds columns and not index names, since SQLite makes up the names of the indexes
// behind UNIQUE constraints.
QString describeUnique(QSqlDatabase& db, const QString& table)
{
    QStringList unique;
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA index_list(%1)").arg(table));
    QStringList indexes;
    while (q.next()) {
        // Origin "u" marks an index that comes from a UNIQUE constraint. One made by CREATE UNIQUE
        // INDEX has origin "c" and one for a primary key "pk"; both are passed over.
        if (q.value(2).toInt() && q.value(3).toString() == QLatin1String("u")) {
            indexes << q.value(1).toString();
        }
    }
    for (const QString& index : indexes) {
        QSqlQuery info(db);
        info.exec(QStringLiteral("PRAGMA index_info(%1)").arg(index));
        QStringList columns;
        while (info.next()) {
            columns << info.value(2).toString();
        }
        unique << columns.join('+');
    }
    unique.sort();
    return unique.join(QStringLiteral(", "));
}

// An unexpected extra table must show up as a difference, so tables are left out by exact name
// only. sqlite_sequence is SQLite's own record for AUTOINCREMENT keys and not part of the
// described schema.
QStringList tableNames(QSqlDatabase& db)
{
    QStringList names;
    QSqlQuery q(db);
    // The crash-safe records (tbl_pending_stock, tbl_started_sale, tbl_claimed_sale)
    // and tbl_card_charge have tests of their own.
    q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence' "
                          "AND name NOT IN ('tbl_pending_stock', 'tbl_started_sale', 'tbl_claimed_sale', "
                          "'tbl_card_charge')"));
    while (q.next()) {
        names << q.value(0).toString();
    }
    names.sort();
    return names;
}

// Takes the array by reference so that its length is deduced and a row added to a table list is
// checked without further changes. A failing QCOMPARE returns from this function only: the test is
// marked as failed, but the caller goes on with its next line.
template <size_t N>
void compareSchema(QSqlDatabase& db, const TableSpec (&expected)[N])
{
    QStringList expectedTables;
    for (const TableSpec& t : expected) {
        expectedTables << QString::fromLatin1(t.table);
    }
    expectedTables.sort();
    // The lists of names are compared first, so a missing table is reported as such and not as a
    // column mismatch.
    QCOMPARE(tableNames(db), expectedTables);
    for (const TableSpec& t : expected) {
        const QString table = QString::fromLatin1(t.table);
        // The table name is put before both texts so that the failure message says which table
        // differs; the comparison itself does not need it.
        QCOMPARE(table + ": " + describeColumns(db, table), table + ": " + normalise(t.columns));
        QCOMPARE(table + ": " + describeForeignKeys(db, table), table + ": " + normalise(t.foreignKeys));
        QCOMPARE(table + ": " + describeUnique(db, table), table + ": " + normalise(t.unique));
    }
}

// Runs a query and returns one string per row with the fields joined by '|', so version 26 with ID
// 1 becomes "26|1". NULL and an empty string look alike in the result.
QStringList column(QSqlDatabase& db, const QString& sql)
{
    QStringList values;
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        // The SQL error becomes the only element, as next() is false after a failed exec. The
        // caller's QCOMPARE then prints the reason in place of an empty list.
        values << "error: " + q.lastError().text();
    }
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < q.record().count(); ++i) {
            fields << q.value(i).toString();
        }
        values << fields.join('|');
    }
    return values;
}

// Hidden files are included so that leftovers with a leading dot are seen too; sub folders are not
// listed. The sort goes by character code, so capitals come first: "Kept.corvalodb" stands before
// "blocker".
QStringList filesIn(const QString& folder)
{
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    return files;
}

}

// Qt Test runs the private slots in the order they are declared, with init and cleanup around
// every test function and every data row. A slot ending in _data supplies the rows for the slot of
// the same name.
class TestDbManagerSqlite : public QObject
{
    Q_OBJECT

    RecordingMainWindow* window = nullptr;
    // Changes with every init, so a path built by inFolder holds for the current run only.
    QString folder;

    static CDBManager* manager() { return CDBManager::instance(); }
    static QSettings* settings() { return CAppContext::instance()->settings; }
    QString inFolder(const QString& file) const { return folder + '/' + file; }

private slots:
    void initTestCase()
    {
        window = new RecordingMainWindow;
        CAppContext::instance()->mainWindow = window;
        // The later tests need the SQLite manager, and one of them casts to it to call
        // createDatabaseFile. A failure here makes Qt Test skip all of them.
        QVERIFY(dynamic_cast<CDBManagerLite*>(manager()));
        QCOMPARE(manager(), CDBManager::instance());
        // From here on status reports reach window->calls, which the opening tests compare word
        // for word.
        manager()->setListener(window);
    }

    void init()
    {
        // Counts across functions and data rows, giving data1, data2 and so on, so the same
        // database name can be used in several tests without meeting an older file.
        static int run = 0;
        folder = TestEnvironment::root() + QStringLiteral("/data%1").arg(++run);
        QVERIFY(QDir().mkpath(folder));
        settings()->setValue(INVENTORY_DATA_FOLDER_PATH, folder);
        settings()->setValue(SALES_DATA_FOLDER_PATH, folder);
        // Creating a database stores its name as the active one. Without this removal the next
        // test would start with a file name from the previous folder.
        settings()->remove(QStringLiteral("ACTIVE_INVENTORY_LITE_DB"));
        settings()->remove(QStringLiteral("ACTIVE_SALES_LITE_DB"));
        settings()->sync();
        // Comes last, and so also drops anything recorded while the previous test was being
        // cleaned up.
        window->calls.clear();
    }

    void cleanup()
    {
        // The manager keeps handing out the database it has already looked up, so without this the
        // next test would get the one in the old folder. It runs after a failed test as well.
        manager()->removeInventory();
        manager()->removeSales();
    }

    void cleanupTestCase()
    {
        // The context lets go of the window before it is deleted, so mainWindow does not point at
        // freed memory.
        CAppContext::instance()->mainWindow = nullptr;
        delete window;
    }

    void newInventoryDatabase()
    {
        QString error;
        QVERIFY(manager()->createInventoryDatabase(QStringLiteral("Shop"), error));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(storedSetting(QStringLiteral("ACTIVE_INVENTORY_LITE_DB")), QStringLiteral("Shop.corvalodb"));

        const QString path = inFolder(QStringLiteral("Shop.corvalodb"));
        QVERIFY(QFile::exists(path));
        // SQLite removes the write-ahead file when the last connection closes cleanly. Its absence
        // shows that the new database is complete in one file and can be copied alone.
        QVERIFY(!QFile::exists(path + "-wal"));
        // Creating does not open: nothing was reported to the window.
        QVERIFY(window->calls.isEmpty());
        Artifacts::keep(path);

        SqliteFile file(path);
        compareSchema(file.db, inventoryTables);
        // The whole result is compared, so this also proves that there is exactly one version row.
        QCOMPARE(column(file.db, "SELECT DB_VERSION, ID FROM tbl_1"), QStringList{"26|1"});
        QCOMPARE(column(file.db, "SELECT ID, NAME FROM tbl_4"), QStringList{"1|NONE"});
        QCOMPARE(column(file.db, "SELECT ID, NAME FROM tbl_11 ORDER BY ID"),
                 (QStringList{"1|ADMINISTRATOR", "2|SALES PERSON", "3|PURCHASE MANAGER", "4|MANAGER",
                              "5|ASSISTANT MANAGER"}));
        // Pairs of role and module: "3|4" gives role 3, the purchase manager, module 4. Role 1,
        // the administrator, has no rows here at all.
        QCOMPARE(column(file.db, "SELECT ROLE_ID, MODULE_ID FROM tbl_18 ORDER BY ID"),
                 (QStringList{"2|0", "3|4", "4|0", "4|1", "4|2", "4|3", "4|4", "4|5", "5|0", "5|1", "5|2"}));
        QCOMPARE(column(file.db, "SELECT ID, NAME FROM tbl_16 ORDER BY ID"),
                 (QStringList{"1|Transport", "2|Wages", "3|Utility Bills", "4|Purchase"}));
        // "1|" is a row with ID 1 and an empty name. The attribute columns of tbl_3 default to 1
        // and refer to these tables, so the row must exist under that very ID.
        for (const char* list : {"tbl_2_1", "tbl_2_2", "tbl_2_3", "tbl_2_4"}) {
            QCOMPARE(column(file.db, QStringLiteral("SELECT ID, NAME FROM %1").arg(list)), QStringList{"1|"});
        }
        for (const char* empty : {"tbl_2", "tbl_3", "tbl_10", "tbl_10_1", "tbl_12", "tbl_19"}) {
            QCOMPARE(column(file.db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(empty)), QStringList{"0"});
        }
        // Write-ahead mode is stored in the database file itself, so this separate connection sees
        // what the creation set.
        QCOMPARE(column(file.db, "PRAGMA journal_mode"), QStringList{"wal"});

        // A product that names no attributes points at the empty rows.
        QSqlQuery q(file.db);
        // tbl_2 was empty, so this row gets ID 1, which the product below uses as its CATEGORY_ID.
        QVERIFY(q.exec("INSERT INTO tbl_2 (NAME) VALUES ('Drinks')"));
        QVERIFY(q.exec("INSERT INTO tbl_3 (CATEGORY_ID, PRODUCT_CODE, NAME, ITEMS_PER_UNIT, TAX_RATE, "
                       "PRINT_UNIT_NAME, SERVICE_ITEM) VALUES (1, 'P1', 'Water', 1, 0, 0, 0)"));
        // Inner joins would drop the product if one of the four rows were missing. Four empty
        // names joined together give an empty field, then the default ID follows: "|1".
        QCOMPARE(column(file.db, "SELECT a1.NAME || a2.NAME || a3.NAME || s.NAME, p.ATTRIB_1_ID FROM tbl_3 p "
                                 "JOIN tbl_2_1 a1 ON a1.ID = p.ATTRIB_1_ID JOIN tbl_2_2 a2 ON a2.ID = p.ATTRIB_2_ID "
                                 "JOIN tbl_2_3 a3 ON a3.ID = p.ATTRIB_3_ID JOIN tbl_2_4 s ON s.ID = p.SUB_CAT_ID"),
                 QStringList{"|1"});
    }

    void newSalesDatabase_data()
    {
        // The first number is text, as it is passed to the manager, and the expected key is a
        // 64-bit number so that the largest one plus 1 does not overflow.
        QTest::addColumn<QString>("firstNumber");
        QTest::addColumn<qint64>("firstSale");
        QTest::addColumn<QString>("kept");
        QTest::newRow("plain numbering") << "1" << qint64(1) << "";
        QTest::newRow("from 1000") << "1000" << qint64(1000) << "Sales1000.corvalodb";
        // The zeros stay in the file name, Sales0007, but the first sale gets the key 7.
        QTest::newRow("leading zeros") << "0007" << qint64(7) << "";
        // The highest start accepted; refusedCreationsChangeNothing tries the number one above it.
        QTest::newRow("largest") << "2147483647" << qint64(2147483647) << "";
    }

    void newSalesDatabase()
    {
        QFETCH(QString, firstNumber);
        QFETCH(qint64, firstSale);
        QFETCH(QString, kept);

        QString error;
        const QString name = QStringLiteral("Sales") + firstNumber;
        QVERIFY(manager()->createSalesDatabase(name, error, firstNumber));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(storedSetting(QStringLiteral("ACTIVE_SALES_LITE_DB")), name + ".corvalodb");
        const QString path = inFolder(name + ".corvalodb");
        if (!kept.isEmpty()) {
            Artifacts::keep(path, kept);
        }

        {
            // This connection has its own block so that it goes out of scope before the file is
            // copied below.
            SqliteFile file(path);
            compareSchema(file.db, salesTables);
            QCOMPARE(column(file.db, "SELECT DB_VERSION, ID FROM tbl_20"), QStringList{"25|1"});
            // The table is empty whatever the first number is. A start other than 1 lives only in
            // sqlite_sequence, where AUTOINCREMENT continues from the stored value plus 1, so a
            // first sale of 1000 follows from a stored 999.
            QCOMPARE(column(file.db, "SELECT COUNT(*) FROM tbl_21"), QStringList{"0"});
            // Plain numbering never writes a placeholder sale.
            QCOMPARE(column(file.db, "SELECT COUNT(*) FROM sqlite_sequence WHERE name = 'tbl_21'"),
                     QStringList{firstSale == 1 ? "0" : "1"});
        }

        // Sales go into a copy; the kept file stays as created.
        const QString copy = TestEnvironment::root() + "/copy-" + name + ".corvalodb";
        QVERIFY(QFile::copy(path, copy));
        SqliteFile file(copy);
        QSqlQuery q(file.db);
        const QString insert = QStringLiteral(
            "INSERT INTO tbl_21 (USER_ID, TIME_STAMP, GRAND_TOTAL, PAID, AMOUNT_DUE, TOTAL_TAX, INVOICE_MODE, "
            "STATUS, LAST_MODIFIED) VALUES ('t', '2025-01-31 10:00:00', 0, 0, 0, 0, 0, 2, '2025-01-31 10:00:00')");
        QVERIFY2(q.exec(insert), qPrintable(q.lastError().text()));
        // The insert gives no ID, so the key is the one SQLite chose: 1000 for the row that starts
        // there.
        QCOMPARE(q.lastInsertId().toLongLong(), firstSale);
        QVERIFY(q.exec(insert));
        // For the largest start this is 2147483648. SQLite keys have 64 bits, so only the start is
        // limited, not the sales that follow.
        QCOMPARE(q.lastInsertId().toLongLong(), firstSale + 1);
    }

    void refusedCreationsChangeNothing()
    {
        QString error;
        QVERIFY(manager()->createInventoryDatabase(QStringLiteral("Shop"), error));
        // The second creation takes over as the active database. That leaves "Shop" as a file that
        // exists but is not active, and a refused attempt must not make it active again.
        QVERIFY(manager()->createInventoryDatabase(QStringLiteral("Other"), error));
        const QString shop = inFolder(QStringLiteral("Shop.corvalodb"));
        // The content is compared by hash, since a refused creation that emptied or rewrote the
        // file would still leave one with the right name.
        const QByteArray shopHash = sha256(shop);
        const QByteArray settingsBefore = settingsFileBytes();
        QCOMPARE(storedSetting(QStringLiteral("ACTIVE_INVENTORY_LITE_DB")), QStringLiteral("Other.corvalodb"));

        // The same name again, and a sales database of that name in that folder.
        error.clear();
        QVERIFY(!manager()->createInventoryDatabase(QStringLiteral("Shop"), error));
        QVERIFY(error.contains(QStringLiteral("Shop.corvalodb")));
        error.clear();
        // Inventory and sales files share a folder here and have the same extension, so a name
        // taken by one kind is taken for the other.
        QVERIFY(!manager()->createSalesDatabase(QStringLiteral("Shop"), error, QStringLiteral("1000")));
        QVERIFY(!error.isEmpty());
        QCOMPARE(sha256(shop), shopHash);
        QCOMPARE(settingsFileBytes(), settingsBefore);

        // First numbers the sale key cannot hold, or that are no number.
        for (const char* first : {"2147483648", "9999999999", "12345678901", "0", "0000", "-5", "1.5", " 7", ""}) {
            // Cleared before each attempt, so the message compared below cannot be left over from
            // an earlier one.
            error.clear();
            // Covers numbers above 2147483647, zero in two spellings, and texts that are not plain
            // digits, such as " 7" with its leading space. The tried value is the failure message.
            QVERIFY2(!manager()->createSalesDatabase(QStringLiteral("Big"), error, QString::fromLatin1(first)), first);
            QCOMPARE(error, QStringLiteral("The first receipt number is not valid."));
        }
        QVERIFY(!QFile::exists(inFolder(QStringLiteral("Big.corvalodb"))));
        error.clear();
        QVERIFY(!manager()->createInventoryDatabase(QString(), error));
        QCOMPARE(error, QStringLiteral("The database name is not valid."));
        QCOMPARE(settingsFileBytes(), settingsBefore);
        // Hidden files are listed too, so this also rules out journals or half-made files beside
        // the two good databases.
        QCOMPARE(filesIn(folder), (QStringList{"Other.corvalodb", "Shop.corvalodb"}));
    }

    void typedNamesStayInTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("parent folder") << "../x" << ".._x.corvalodb";
        QTest::newRow("sub folder") << "a/b" << "a_b.corvalodb";
        // Replaced one for one: the colon and backslash give two underscores and the six
        // characters after d give six. Dots are kept, as ".._x" in the first row shows.
        QTest::newRow("reserved characters") << "c:\\d*?\"<>|e" << "c__d______e.corvalodb";
        QTest::newRow("line break") << "two\nlines\t" << "two_lines_.corvalodb";
        QTest::newRow("ordinary") << "My Shop 2" << "My Shop 2.corvalodb";
    }

    void typedNamesStayInTheFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, fileName);
        // The run's folder lies directly in the root, so a "../x" taken literally would put its
        // file here. Files already in the root, such as the copies of sales databases, are part of
        // the list and do not disturb the comparison.
        const QStringList outside = filesIn(TestEnvironment::root());
        QString error;
        QVERIFY2(manager()->createInventoryDatabase(name, error), qPrintable(error));
        QCOMPARE(storedSetting(QStringLiteral("ACTIVE_INVENTORY_LITE_DB")), fileName);
        QCOMPARE(filesIn(folder), QStringList{fileName});
        QCOMPARE(filesIn(TestEnvironment::root()), outside);
        // The stored name must lead to a usable database, so the file is also put through the
        // version check under its cleaned name.
        QVERIFY(manager()->checkAndUpgrade(inFolder(fileName), INVENTORY_DB_VERSION, 1));
    }

    void failedCreationsLeaveNoFile()
    {
        // A folder below a regular file cannot be made, not even by root.
        QFile blocker(inFolder(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString error;
        // Made while the folder is still good, so that there is a stored sales name and a finished
        // file which the failures below must leave alone.
        QVERIFY(manager()->createSalesDatabase(QStringLiteral("Kept"), error, QStringLiteral("1")));
        settings()->setValue(INVENTORY_DATA_FOLDER_PATH, blocker.fileName() + "/sub");
        settings()->setValue(SALES_DATA_FOLDER_PATH, blocker.fileName() + "/sub");
        // Taken after the folder settings were changed, so only a change made by the failed
        // creations can show up.
        const QByteArray settingsBefore = settingsFileBytes();

        error.clear();
        QVERIFY(!manager()->createInventoryDatabase(QStringLiteral("Shop"), error));
        QVERIFY(!error.isEmpty());
        error.clear();
        QVERIFY(!manager()->createSalesDatabase(QStringLiteral("Sales"), error, QStringLiteral("100")));
        QVERIFY(!error.isEmpty());
        QCOMPARE(settingsFileBytes(), settingsBefore);

        // A statement failing part-way: rolled back and the new file removed.
        auto* lite = dynamic_cast<CDBManagerLite*>(manager());
        const QString path = inFolder(QStringLiteral("Broken.corvalodb"));
        int ran = 0;
        error.clear();
        // Takes a full path, so the broken folder settings play no part here. The callback fills
        // the database and reports failure by returning false with err set.
        QVERIFY(!lite->createDatabaseFile(
            path,
            [&ran](QSqlQuery& q, QString& err) {
                for (const char* sql : {"CREATE TABLE t (ID INTEGER)", "INSERT INTO t VALUES (1)",
                                        "INSERT INTO missing VALUES (1)", "INSERT INTO t VALUES (2)"}) {
                    if (!q.exec(QString::fromLatin1(sql))) {
                        err = q.lastError().text();
                        return false;
                    }
                    ++ran;
                }
                return true;
            },
            error));
        // The CREATE and the first INSERT succeed; the third statement fails and returns before
        // the counter goes up, and the fourth is not reached. Something had therefore been written
        // by then, which makes the rollback worth testing.
        QCOMPARE(ran, 2);
        QVERIFY(error.contains(QStringLiteral("missing")));
        // Neither Broken.corvalodb nor a journal of it is left.
        QCOMPARE(filesIn(folder), (QStringList{"Kept.corvalodb", "blocker"}));
        QCOMPARE(settingsFileBytes(), settingsBefore);

        // No folder set: refused rather than made at the root.
        settings()->remove(INVENTORY_DATA_FOLDER_PATH);
        error.clear();
        QVERIFY(!manager()->createInventoryDatabase(QStringLiteral("Rooted"), error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(QStringLiteral("/Rooted.corvalodb")));
    }

    void openingReportsToTheListener()
    {
        // No file configured: no box, the light turns off.
        {
            ModalAnswerer answerer;
            // The pointer is set even when nothing could be opened, so callers must ask isOpen()
            // and not test for null.
            QSqlDatabase* db = manager()->inventoryDatabase();
            QVERIFY(db);
            QVERIFY(!db->isOpen());
            QVERIFY(!manager()->isInventoryOpen());
            // Lets the event loop run, so that a box shown with a delay would be recorded before
            // the list is checked.
            QTest::qWait(50);
            QVERIFY(answerer.records().isEmpty());
            QCOMPARE(window->calls, QStringList{"setInventoryDbStatus(false)"});
        }
        // Makes the manager look at the settings afresh; a database that was refused or not found
        // is otherwise not tried again.
        manager()->removeInventory();
        window->calls.clear();

        // A sales file configured as the inventory database.
        QString error;
        QVERIFY(manager()->createSalesDatabase(QStringLiteral("Register"), error, QStringLiteral("1")));
        settings()->setValue(QStringLiteral("ACTIVE_INVENTORY_LITE_DB"), QStringLiteral("Register.corvalodb"));
        {
            ModalAnswerer answerer;
            // The answer is set up before the call because a modal box blocks until it is
            // dismissed.
            answerer.answerMessageBox(QMessageBox::Ok);
            // The file is a sound SQLite database but has its version in tbl_20 and no tbl_1, so
            // it must be refused as an inventory.
            manager()->inventoryDatabase();
            QVERIFY(answerer.failures().isEmpty());
            QCOMPARE(answerer.records().size(), 1);
            QCOMPARE(answerer.last().title, QStringLiteral("Error"));
            QCOMPARE(answerer.last().text,
                     QStringLiteral("Register.corvalodb is not a valid database for this version.  Please create a "
                                    "new database, or select a valid database."));
            QVERIFY(!manager()->isInventoryOpen());
            QCOMPARE(window->calls, QStringList{"setInventoryDbStatus(false)"});
            answerer.writeTranscript();
        }
        manager()->removeInventory();
        window->calls.clear();

        // A good file: opened once however often it is asked for.
        QVERIFY(manager()->createInventoryDatabase(QStringLiteral("Shop"), error));
        QSqlDatabase* first = manager()->inventoryDatabase();
        QSqlDatabase* second = manager()->inventoryDatabase();
        QCOMPARE(first, second);
        QVERIFY(first->isOpen());
        QVERIFY(manager()->isInventoryOpen());
        QCOMPARE(window->calls, QStringList{"setInventoryDbStatus(true)"});
        // With SQLite there is no server: the server connection is the inventory database itself,
        // it does not count as connected, and closing it must leave the file open.
        QCOMPARE(manager()->serverConnection(), first);
        QVERIFY(!manager()->isServerConnected());
        manager()->closeServer();
        QVERIFY(first->isOpen());

        // Work connections write ahead and sync fully, and enforce foreign keys.
        QCOMPARE(column(*first, "PRAGMA journal_mode"), QStringList{"wal"});
        // The value 2 is FULL in SQLite. It belongs to the connection and not to the file, so it
        // has to be read through the manager's own connection.
        QCOMPARE(column(*first, "PRAGMA synchronous"), QStringList{"2"});
        QSqlQuery* q = manager()->inventoryQuery();
        QVERIFY(q->exec("INSERT INTO tbl_2 (NAME) VALUES ('Drinks')"));
        q = manager()->inventoryQuery();
        QVERIFY(q->exec("INSERT INTO tbl_3 (CATEGORY_ID, PRODUCT_CODE, NAME, ITEMS_PER_UNIT, TAX_RATE, "
                        "PRINT_UNIT_NAME, SERVICE_ITEM) VALUES (1, 'P1', 'Water', 1, 0, 0, 0)"));
        q = manager()->inventoryQuery();
        // The product inserted above refers to category 1, so the delete must fail. SQLite
        // enforces foreign keys per connection and only when told to, which makes this a check of
        // how the manager opens the file.
        QVERIFY(!q->exec("DELETE FROM tbl_2 WHERE ID = 1"));
        QVERIFY(q->lastError().text().contains(QStringLiteral("FOREIGN KEY"), Qt::CaseInsensitive));

        // The shared query is the same object, cleared on every call.
        q = manager()->inventoryQuery();
        QVERIFY(q->exec("SELECT COUNT(*) FROM tbl_11"));
        QVERIFY(q->next());
        QCOMPARE(q->value(0).toInt(), 5);
        // Asking for the query again ends the previous result, so values must be read before the
        // next call.
        QCOMPARE(manager()->inventoryQuery(), q);
        QVERIFY(!q->isActive());

        // After a close the next query opens the file again and reports it.
        manager()->closeInventory();
        q = manager()->inventoryQuery();
        QVERIFY(q->exec("SELECT NAME FROM tbl_2"));
        QVERIFY(q->next());
        QCOMPARE(q->value(0).toString(), QStringLiteral("Drinks"));
        // One report for the first opening and one for the reopening; the close in between adds
        // nothing.
        QCOMPARE(window->calls, (QStringList{"setInventoryDbStatus(true)", "setInventoryDbStatus(true)"}));

        // The sales side reports through its own hook.
        settings()->setValue(QStringLiteral("ACTIVE_SALES_LITE_DB"), QStringLiteral("Register.corvalodb"));
        // Register.corvalodb, refused as an inventory above, opens without trouble in its proper
        // role.
        q = manager()->salesQuery();
        QVERIFY(q->exec("SELECT DB_VERSION FROM tbl_20"));
        QVERIFY(manager()->isSalesOpen());
        QCOMPARE(window->calls.last(), QStringLiteral("setSalesDbStatus(true)"));
        q = manager()->salesQuery();
        // No sale 99 exists, so this fails on the foreign key to tbl_21 and shows that the sales
        // connection enforces them as well.
        QVERIFY(!q->exec("INSERT INTO tbl_22 (TRANSACTION_ID, ITEM_INDEX, PRODUCT_NAME, QUANTITY, PURCHASE_PRICE, "
                         "SALE_PRICE, SUB_ITEMS, DISCOUNT, SUB_TOTAL, PURCHASE_SUB_TOTAL, SUB_TAX) "
                         "VALUES (99, 1, 'x', 1, 0, 0, 0, 0, 0, 0, 0)"));
    }

    void refusedVersionIsProbedOnce()
    {
        QString error;
        QVERIFY(manager()->createInventoryDatabase(QStringLiteral("Old"), error));
        {
            SqliteFile file(inFolder(QStringLiteral("Old.corvalodb")));
            QSqlQuery q(file.db);
            // A new file carries 26, so 27 is one above what this program writes.
            QVERIFY(q.exec("UPDATE tbl_1 SET DB_VERSION = '27'"));
        }
        ModalAnswerer answerer;
        // Two answers for two boxes: the upgrade notice first, then the error.
        answerer.answerMessageBox(QMessageBox::Ok);
        answerer.answerMessageBox(QMessageBox::Ok);
        QSqlDatabase* first = manager()->inventoryDatabase();
        // The same pointer comes back without another look at the file. A second probe would bring
        // up more boxes and break the count of two below.
        QCOMPARE(manager()->inventoryDatabase(), first);
        QTest::qWait(50);
        QVERIFY(answerer.failures().isEmpty());
        QCOMPARE(answerer.records().size(), 2);
        QCOMPARE(answerer.records().at(0).title, QStringLiteral("Database Upgrade"));
        QCOMPARE(answerer.records().at(1).title, QStringLiteral("Error"));
        // A single report although the database was asked for twice.
        QCOMPARE(window->calls, QStringList{"setInventoryDbStatus(false)"});
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc code has to be included below;
// without it the program would not link.
CORVALO_TEST_MAIN(TestDbManagerSqlite)
#include "tst_dbmanager_sqlite.moc"
