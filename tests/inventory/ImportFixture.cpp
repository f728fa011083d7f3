/*
 * Prepares data for inventory import tests and states what an import should leave behind. setUp()
 * has to run first, because the SQL helpers work on the inventory database it creates. For the
 * mixed file, resetMixed() restores the starting rows, mixedFile() supplies the text, runImport()
 * or importThroughDialog() imports it, and mixedRows() and the log are compared with
 * mixedExpected() and mixedLog(). The quotes functions form a similar set without starting rows.
 * Expected lists follow the line order and sorting of their files and queries, so these have to
 * change together.
 */
#include "ImportFixture.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "CsvFile.h"
#include "InventoryCsv.h"
#include "InventoryImport.h"
#include "InventoryImporter.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"

#include <QDebug>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <QByteArray>
#include <QIODevice>
#include <QLatin1Char>
#include <QList>
#include <QPair>
#include <QVariant>

namespace ImportFixture {

bool setUp(const QString& folderName)
{
    const QString folder = QDir::temp().filePath(folderName);
    // Removing the folder of an earlier run makes sure the databases start out new.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    PosFixture::resetContext();
    PosFixture::resetSettings();
    // The locale is written after resetSettings(), which could otherwise discard it, and before
    // the date and time formats are loaded.
    setLocale(1);
    CAppContext::instance()->loadDateFormat();
    CAppContext::instance()->loadTimeFormat();
    if (!PosFixture::createSqliteDatabases(folder)) {
        return false;
    }
    PosFixture::loginAdministrator();
    return true;
}

void setLocale(int languageIndex)
{
    appSettings()->setValue(QStringLiteral("locale_lang_index"), languageIndex);
    CAppContext::instance()->reloadLocale();
}

// The values are bound to the question marks by position. A statement that fails is logged
// together with its SQL and reported as false.
bool exec(const QString& sql, const QVariantList& values)
{
    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    query.prepare(sql);
    for (const QVariant& v : values) {
        query.addBindValue(v);
    }
    if (!query.exec()) {
        qWarning() << query.lastError().text() << sql;
        return false;
    }
    return true;
}

// Returns one string per row with the columns joined by "|". NULL and empty text look alike in it,
// both as nothing between two bars.
QStringList rows(const QString& sql, const QVariantList& values)
{
    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    query.prepare(sql);
    for (const QVariant& v : values) {
        query.addBindValue(v);
    }
    QStringList result;
    if (!query.exec()) {
        qWarning() << query.lastError().text() << sql;
        // A failed query gives one marker row, so a test cannot mistake it for a query that found
        // nothing.
        return {QStringLiteral("<error>")};
    }
    while (query.next()) {
        QStringList columns;
        for (int i = 0; i < query.record().count(); ++i) {
            columns << query.value(i).toString();
        }
        result << columns.join(QLatin1Char('|'));
    }
    return result;
}

// An empty string means that there was no row or that the first row is empty. A failed query
// returns the marker text from rows() instead.
QString value(const QString& sql, const QVariantList& values)
{
    const QStringList found = rows(sql, values);
    return found.isEmpty() ? QString() : found.first();
}

namespace {

// Finds the ID for a name and adds the name first if it is missing. The second lookup fetches the
// ID given by the database; an empty result means the insert failed. The table name goes in
// through arg() because SQL placeholders cannot stand for tables.
QString idOf(const QString& table, const QString& name)
{
    QString id = value(QStringLiteral("SELECT ID FROM %1 WHERE NAME = ?").arg(table), {name});
    if (id.isEmpty() && exec(QStringLiteral("INSERT INTO %1 (NAME) VALUES (?)").arg(table), {name})) {
        id = value(QStringLiteral("SELECT ID FROM %1 WHERE NAME = ?").arg(table), {name});
    }
    return id;
}

}

bool addRow(const Row& row)
{
    const QString category = idOf(QStringLiteral("tbl_2"), row.category);
    const QString vendor = idOf(QStringLiteral("tbl_4"), row.vendor);
    if (category.isEmpty() || vendor.isEmpty()) {
        return false;
    }
    // Products are shared by code. If the code exists, its product row stays as it is, whatever
    // name or tax rate row carries, and just a stock row is added.
    QString product = value(QStringLiteral("SELECT ID FROM tbl_3 WHERE PRODUCT_CODE = ?"), {row.productCode});
    if (product.isEmpty()) {
        // The attributes and the subcategory all point to ID 1. These rows have to exist, as the
        // inner joins in mixedRows() would otherwise drop the product.
        if (!exec(QStringLiteral("INSERT INTO tbl_3 (CATEGORY_ID, PRODUCT_CODE, NAME, ITEMS_PER_UNIT, DESCRIPTION, "
                                 "IMAGE_FILE, TAX_RATE, UNIT_NAME, SUB_UNIT_NAME, PRINT_UNIT_NAME, SERVICE_ITEM, "
                                 "ATTRIB_1_ID, ATTRIB_2_ID, ATTRIB_3_ID, SUB_CAT_ID) VALUES (?, ?, ?, 1, ?, '', ?, '', "
                                 "'', 0, 0, 1, 1, 1, 1)"),
                  {category.toLongLong(), row.productCode, row.name, row.description, row.taxRate})) {
            return false;
        }
        product = value(QStringLiteral("SELECT ID FROM tbl_3 WHERE PRODUCT_CODE = ?"), {row.productCode});
    }
    // An empty expiry is stored as NULL, not as empty text. The batch "B" and the dates are fixed,
    // so a change made to them by an import can be seen.
    return exec(QStringLiteral("INSERT INTO tbl_10 (PRODUCT_ID, VENDOR_ID, BAR_CODE, BATCH_NUMBER, EXPIRY_DATE, "
                               "STORAGE_LOCATION, PURCHASE_PRICE, SALE_PRICE, QUANTITY, SUB_ITEMS, SHOW_ON_POS, DISCOUNT, "
                               "REORDER_LEVEL, REORDER_QUANTITY, RECEIVED_DATE, LAST_MODIFIED, WHOLE_SALE_PRICE) VALUES "
                               "(?, ?, ?, 'B', ?, ?, ?, ?, ?, 0, ?, ?, 2, 3, '2024-02-03', '2024-01-02 10:20:30', 0)"),
                {product.toLongLong(), vendor.toLongLong(), row.stockCode,
                 row.expiry.isEmpty() ? QVariant() : QVariant(row.expiry), row.location, row.purchasePrice,
                 row.salePrice, row.quantity, row.showOnPos, row.discount});
}

// Returns the path so that a call can be passed straight on to an import; an empty string means
// the file could not be opened. No text mode is used, so the bytes arrive unchanged.
QString writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning() << "cannot write" << path;
        return QString();
    }
    file.write(text);
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    return file.readAll();
}

// Fields are joined as they are, without quoting. A field with a comma or line break must bring
// its own quotes, and quotesFile() uses this to write broken ones. The delimiter used by header()
// has to be a comma for both to match.
QByteArray line(const QStringList& fields)
{
    return fields.join(QLatin1Char(',')).toUtf8() + '\n';
}

// Makes a full line of 32 fields, empty except for those given. Column numbers count from 1 and
// must lie between 1 and 32: {23, "5"} sets result[22]. A column named twice keeps its last value,
// and columns 1 to 3 can be overridden.
QStringList fields(const QString& category, const QString& name, const QString& productCode,
                   const QList<QPair<int, QString>>& columns)
{
    QStringList result;
    for (int i = 0; i < 32; ++i) {
        result << QString();
    }
    result[0] = category;
    result[1] = name;
    result[2] = productCode;
    for (const auto& column : columns) {
        result[column.first - 1] = column.second;
    }
    return result;
}

QByteArray header()
{
    return inventoryCsvHeader(false, CsvFile::delimiter()).toUtf8() + '\n';
}

void importThroughDialog(ModalAnswerer& answerer, const QString& path, QMessageBox::StandardButton finalButton)
{
    // The progress window opens by itself and must not use up one of the answers queued below.
    answerer.leaveAlone(QStringLiteral("Progress"));
    InventoryImporter importer(nullptr);
    // The three answers are queued before the click and in the order the dialogs are expected:
    // accept, choose the file, close the final message.
    answerer.acceptDialog();
    answerer.answerFileDialog(path);
    answerer.answerMessageBox(finalButton);
    importer.findChild<QPushButton*>(QStringLiteral("pushImport"))->click();
    answerer.waitUntilDone();
}

QByteArray mixedFile(int badLines)
{
    QByteArray text = header();
    const auto add = [&](const QStringList& f) { text += line(f); };
    add(fields("Mixed", "Mix new 1", "N1",
               {{4, "Mix sub"}, {16, "NS1"}, {17, "Mix vendor"}, {20, "Mix shelf"}, {21, "2"}, {22, "2.3"}, {23, "5"},
                {25, "3"}}));
    add(fields("Mixed", "Mix old 1 renamed", "M1", {{16, "MS1"}, {23, "7"}, {25, "9"}}));
    add(fields("Mixed", "Mix gen 1", QString(), {{5, "Mix red"}, {23, "1"}, {25, "1"}}));
    add(fields("mixed", "Mix new 1 again", "N1", {{16, "NS1"}, {17, "mix VENDOR"}, {23, "6"}, {25, "4"}}));
    // Cut to 31 fields, one short of the required 32.
    add(fields("Mixed", "Mix short", "N9").mid(0, 31));
    // The date is read day first: mixedExpected() has it as 2027-02-01.
    add(fields("Mixed", "Mix new 2", "N2", {{19, "01/02/2027"}, {23, "2"}, {25, "2"}}));
    add(fields(QString(), "Mix no category", "N8"));
    // MS2 belongs to product M2 at the start. This line moves that stock row to a new product, and
    // the next line gives M2 the new stock code MS2b.
    add(fields("Mixed", "Mix gen 2", QString(), {{16, "MS2"}, {23, "3"}, {25, "5"}}));
    // Column 24 holds a price with tax: at a rate of 10 percent, 11 becomes the sale price 10.
    add(fields("Mixed", "Mix old 2", "M2", {{11, "10"}, {16, "MS2b"}, {24, "11"}}));
    add(fields("Mixed", "Mix gen 3", QString(), {{6, "Mix large"}, {23, "1"}}));
    if (badLines >= 3) {
        // 3000000000 is beyond the largest signed 32-bit integer, 2147483647.
        add(fields("Mixed", "Mix huge quantity", "N3", {{4, "Mix sub 3"}, {16, "NS3"}, {25, "3000000000"}}));
        // The two codes differ in letter case alone and are expected to end up as one product,
        // named by the later line.
        add(fields("Mixed", "Mix twin lower", "tw1", {{23, "1"}}));
        add(fields("Mixed", "Mix twin upper", "TW1", {{23, "2"}}));
    }
    if (badLines >= 4) {
        // Product code N2 was already used in category "Mixed". The new category also starts with
        // "Mix", so resetMixed() can find and remove it.
        add(fields("Mixed elsewhere", "Mix elsewhere", "N2", {{23, "4"}}));
    }
    return text;
}

// Stock goes first, then products, then categories. The first two statements find their rows
// through the category names, so deleting the categories earlier would leave those rows behind.
bool resetMixed()
{
    for (const char* sql :
         {"DELETE FROM tbl_10 WHERE PRODUCT_ID IN (SELECT p.ID FROM tbl_3 p JOIN tbl_2 c ON p.CATEGORY_ID = c.ID "
          "WHERE c.NAME LIKE 'Mix%')",
          "DELETE FROM tbl_3 WHERE CATEGORY_ID IN (SELECT ID FROM tbl_2 WHERE NAME LIKE 'Mix%')",
          "DELETE FROM tbl_2 WHERE NAME LIKE 'Mix%'", "DELETE FROM tbl_2_4 WHERE NAME LIKE 'Mix%'",
          "DELETE FROM tbl_2_1 WHERE NAME LIKE 'Mix%'", "DELETE FROM tbl_2_2 WHERE NAME LIKE 'Mix%'",
          "DELETE FROM tbl_4 WHERE NAME LIKE 'Mix%'", "DELETE FROM tbl_10_1 WHERE NAME LIKE 'Mix%'"}) {
        if (!exec(QLatin1String(sql))) {
            return false;
        }
    }
    // Creates M1 with MS1 and M2 with MS2. Sale price 8 and quantity 20 do not occur for these
    // codes in the mixed file, so an update is visible: MS1 changes to 7 and 9.
    for (int i = 1; i <= 2; ++i) {
        Row row;
        row.category = QStringLiteral("Mixed");
        row.name = QStringLiteral("Mix old %1").arg(i);
        row.productCode = QStringLiteral("M%1").arg(i);
        row.stockCode = QStringLiteral("MS%1").arg(i);
        row.salePrice = 8;
        row.quantity = 20;
        if (!addRow(row)) {
            return false;
        }
    }
    return true;
}

QStringList mixedRows()
{
    // A product without a code in the file gets its own ID as code. That number depends on earlier
    // inserts, so it is replaced by "=ID" to keep the result comparable between runs.
    QStringList dump = rows(QStringLiteral(
        "SELECT CASE WHEN p.PRODUCT_CODE = CAST(p.ID AS CHAR) THEN '=ID' ELSE p.PRODUCT_CODE END, c.NAME, p.NAME, "
        "p.TAX_RATE, s.NAME, a1.NAME, a2.NAME, a3.NAME FROM tbl_3 p JOIN tbl_2 c ON p.CATEGORY_ID = c.ID "
        "JOIN tbl_2_4 s ON p.SUB_CAT_ID = s.ID JOIN tbl_2_1 a1 ON p.ATTRIB_1_ID = a1.ID "
        "JOIN tbl_2_2 a2 ON p.ATTRIB_2_ID = a2.ID JOIN tbl_2_3 a3 ON p.ATTRIB_3_ID = a3.ID "
        "WHERE c.NAME LIKE 'Mix%' ORDER BY p.ID"));
    // The bar code is compared with the ID of the product, not with that of the stock row.
    dump += rows(QStringLiteral(
        "SELECT CASE WHEN i.BAR_CODE = CAST(p.ID AS CHAR) THEN '=ID' ELSE i.BAR_CODE END, p.NAME, v.NAME, "
        "i.BATCH_NUMBER, i.EXPIRY_DATE, i.STORAGE_LOCATION, i.PURCHASE_PRICE, i.SALE_PRICE, i.WHOLE_SALE_PRICE, "
        "i.QUANTITY, i.SHOW_ON_POS FROM tbl_10 i JOIN tbl_3 p ON i.PRODUCT_ID = p.ID JOIN tbl_2 c ON p.CATEGORY_ID = "
        "c.ID JOIN tbl_4 v ON i.VENDOR_ID = v.ID WHERE c.NAME LIKE 'Mix%' ORDER BY i.ID"));
    // Lists the names in each lookup table, such as "tbl_2:Mixed". This also shows names that no
    // product or stock row refers to.
    for (const char* table : {"tbl_2", "tbl_2_4", "tbl_2_1", "tbl_2_2", "tbl_4", "tbl_10_1"}) {
        // arg() replaces markers with a digit, so the percent sign in 'Mix%' passes through
        // untouched.
        dump += QLatin1String(table) + QLatin1Char(':')
                + rows(QStringLiteral("SELECT NAME FROM %1 WHERE NAME LIKE 'Mix%' ORDER BY ID").arg(QLatin1String(table)))
                      .join(QLatin1Char(','));
    }
    return dump;
}

QStringList mixedExpected(bool withTwins)
{
    QStringList expected{"M1|Mixed|Mix old 1 renamed|0||||", "M2|Mixed|Mix old 2|10||||",
                         "N1|Mixed|Mix new 1 again|0||||",   "=ID|Mixed|Mix gen 1|0||Mix red||",
                         "N2|Mixed|Mix new 2|0||||",         "=ID|Mixed|Mix gen 2|0||||",
                         "=ID|Mixed|Mix gen 3|0|||Mix large|"};
    if (withTwins) {
        expected << "TW1|Mixed|Mix twin upper|0||||";
    }
    // Stock: code, product, vendor, batch, expiry, location, purchase, sale, whole sale, quantity, POS.
    expected << "MS1|Mix old 1 renamed|NONE||||0|7|0|9|1"
             << "MS2|Mix gen 2|NONE||||0|3|0|5|1"
             << "NS1|Mix new 1 again|Mix vendor||||0|6|5|4|1"
             << "=ID|Mix gen 1|NONE||||0|1|1|1|1"
             << "N2|Mix new 2|NONE||2027-02-01||0|2|2|2|1"
             << "MS2b|Mix old 2|NONE||||0|10|10|0|1"
             << "=ID|Mix gen 3|NONE||||0|1|1|0|1";
    if (withTwins) {
        // One stock row for both twins: the whole sale price 1 stays from the first, the sale
        // price 2 comes from the second. Nothing from the line with the huge quantity is in this
        // list.
        expected << "TW1|Mix twin upper|NONE||||0|2|1|0|1";
    }
    expected << "tbl_2:Mixed"
             << "tbl_2_4:Mix sub"
             << "tbl_2_1:Mix red"
             << "tbl_2_2:Mix large"
             << "tbl_4:Mix vendor"
             << "tbl_10_1:Mix shelf";
    return expected;
}

// Line numbers count from the first line after the header. The text covers the ten lines that are
// in the file for any value of badLines.
QString mixedLog()
{
    return QStringLiteral(
        "Error at line 1. Enter purchase price with or without tax, but not both. One column should be empty.\n"
        "Error at line 5. Expected columns 32, but found 31 column(s).Make sure you have selected correct data "
        "delimiter.\n"
        "Error at line 7. No Category provided.\n");
}

// A quote at the start of a value opens a quoted value and must be closed; a quote inside or at
// the end of a plain value is ordinary text. So "TV 55" with a trailing quote is good, while
// "Monitor 27" with a leading one is an error.
QByteArray quotesFile()
{
    QByteArray text = header();
    const auto good = [](const QString& name, const QString& stock, const QString& description = QString()) {
        return fields("Quotes", name, QString(), {{9, description}, {16, stock}, {23, "2"}, {25, "3"}});
    };
    text += line(good("Quote 1", "Q1"));
    // The quote is never closed on this line. The damage must stay there, since Q3 on the next
    // line is expected to be imported.
    text += line(good("Quote 2", "Q2", "\"Stray 55 TV"));
    text += line(good("Quote 3", "Q3"));
    text += line(good("TV 55\"", "Q4"));
    text += line(good("Quote 5", "Q5", "\"first\nsecond\""));
    text += line(good("\"Monitor 27", "Q7"));
    text += line(good("Quote 8", "Q8", "Screen 27\""));
    text += line(good("Quote 9", "Q9").mid(0, 31));
    text += line(good("Quote 10", "Q10"));
    // 151 characters is one too many for the name; the 150 in the next line just fit.
    text += line(good(QString(151, QLatin1Char('N')), "Q11"));
    text += line(good(QString(150, QLatin1Char('L')), "Q12"));
    return text;
}

QString quotesLog()
{
    return QStringLiteral(
        "Error at line 2. A quoted value is not closed.\n"
        "Error at line 7. A quoted value is not closed.\n"
        "Error at line 9. Expected columns 32, but found 31 column(s).Make sure you have selected correct data "
        "delimiter.\n"
        "Error at line 11. The value in column 2 is longer than 150 characters.\n");
}

QStringList quotesRows()
{
    return rows(QStringLiteral("SELECT i.BAR_CODE, p.NAME, p.DESCRIPTION FROM tbl_10 i JOIN tbl_3 p ON i.PRODUCT_ID = "
                               "p.ID JOIN tbl_2 c ON p.CATEGORY_ID = c.ID WHERE c.NAME = 'Quotes' ORDER BY i.BAR_CODE"));
}

// Bar codes sort as text, so Q10 and Q12 come before Q3. Q2, Q7, Q9 and Q11 are absent because
// their lines are the four in quotesLog().
QStringList quotesExpected()
{
    return {"Q1|Quote 1|", "Q10|Quote 10|", "Q12|" + QString(150, QLatin1Char('L')) + "|", "Q3|Quote 3|",
            "Q4|TV 55\"|", "Q5|Quote 5|first\nsecond", "Q8|Quote 8|Screen 27\""};
}

// Runs an import without any dialog and returns its log. An empty result means nothing was logged,
// and files that do not open give a marker text instead. In that case records and good keep their
// old values; either pointer may be null.
QString runImport(const QString& dataPath, const QString& logPath, int* records, bool* good, bool setBased)
{
    QFile data(dataPath);
    QFile log(logPath);
    if (!data.open(QIODevice::ReadOnly | QIODevice::Text) || !log.open(QIODevice::WriteOnly | QIODevice::Text)) {
        return QStringLiteral("<files not opened>");
    }
    QTextStream in(&data);
    // The codec is set before anything is read, because QTextStream would otherwise use the
    // system's own encoding.
    in.setCodec("UTF-8");
    QTextStream out(&log);
    out.setCodec("UTF-8");
    InventoryImport import(*CDBManager::instance()->inventoryDatabase());
    import.setBased = setBased;
    const InventoryImport::Outcome outcome = import.run(in, out);
    // The stream keeps its own buffer, so it is flushed before the file is closed. The log is then
    // read back complete from disk.
    out.flush();
    log.close();
    if (records) {
        *records = outcome.records;
    }
    if (good) {
        *good = outcome.good;
    }
    return QString::fromUtf8(readFile(logPath));
}

}
