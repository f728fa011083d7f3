/*
 * Writes the whole stock as delimited text, one line per stock row joined with its product,
 * category, attributes and vendor. exportInventory() asks for the price options and the folder and
 * hands a writer function to CsvFile::saveExport; that function runs writeInventoryCsv(), which
 * puts out the header and then streams the query row by row. The header text, the order of the
 * values in each line and the column numbers in the import's readValues() describe the same 32
 * columns, so a change to one needs the others changed too.
 */
#include "InventoryCsv.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "ConfigSettings.h"
#include "CsvFile.h"
#include "ErrorDialog.h"
#include "InventoryExportOptions.h"
#include "LogCategories.h"
#include "MainWindow.h"
#include "Progress.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QLocale>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTextStream>
#include <QEventLoop>
#include <QLatin1Char>
#include <QObject>
#include <QVariant>
#include <QWidget>

QString inventoryCsvHeader(bool templateVariant, QChar delimiter)
{
    ConfigSettings* captions = ConfigSettings::instance();
    const QString taxName = appSettings()->value(QStringLiteral("SALES_TAX_NAME"), QStringLiteral("Sales Tax")).toString();
    // The captions go in through one arg() call with six values, so a caption that itself holds
    // something like "%2" is not substituted again. %5, the tax name, stands in the text five
    // times; %6 is the product name column, the one difference between the two variants.
    QString header =
        QStringLiteral("category (required), %6, product code, %1, %2, %3, %4, items per unit, product description, "
                       "product image path, %5 rate, unit name, sub unit name, print unit (y|n), service item (y|n), "
                       "stock code, vendor name, batch number, expiry date, storage location, purchase cost (without "
                       "%5), purchase cost (with %5), sale price (without %5), sale price (with %5), quantity, sub "
                       "quantity, discount, reorder level, reorder quantity, Show as POS Button (y|n), stock received "
                       "date, last modification time ")
            .arg(captions->subCategoryCaption(), captions->attribute1Caption(), captions->attribute2Caption(),
                 captions->attribute3Caption(), taxName,
                 templateVariant ? QStringLiteral("product name (required)") : QStringLiteral("product name(required)"));
    if (delimiter != QLatin1Char(',')) {
        header.replace(QLatin1Char(','), delimiter);
    }
    return header;
}

namespace {

// Positions in the SELECT list below, not in the file: V_NAME comes 28th in the query but 17th in
// the line. A column added to the statement must be added here at the same place. The 30 values
// make 32 file columns because each of the two prices has a column with tax and one without.
enum Column {
    C_NAME,
    P_NAME,
    P_CODE,
    SC_NAME,
    A1_NAME,
    A2_NAME,
    A3_NAME,
    ITEMS_PER_UNIT,
    DESCRIPTION,
    IMAGE_FILE,
    TAX_RATE,
    UNIT_NAME,
    SUB_UNIT_NAME,
    PRINT_UNIT_NAME,
    SERVICE_ITEM,
    BAR_CODE,
    BATCH_NUMBER,
    STORAGE_LOCATION,
    PURCHASE_PRICE,
    SALE_PRICE,
    QUANTITY,
    DISCOUNT,
    REORDER_LEVEL,
    REORDER_QUANTITY,
    SHOW_ON_POS,
    SUB_ITEMS,
    LAST_MODIFIED,
    V_NAME,
    EXPIRY_DATE,
    RECEIVED_DATE
};

QString storedText(const QVariant& value)
{
    // NULL and empty text both become an empty field.
    return value.isNull() ? QString() : value.toString();
}

}

bool writeInventoryCsv(QTextStream& stream, bool purchaseWithTax, bool saleWithTax)
{
    CAppContext* context = CAppContext::instance();
    const int decimals = appSettings()->value(QStringLiteral("decimal_places"), QStringLiteral("2")).toInt();
    const QChar delimiter = CsvFile::delimiter();
    // The header is already in the stream when the query fails, so after a false result the text
    // is incomplete.
    stream << inventoryCsvHeader(false, delimiter) << '\n';

    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    // Rows are read once from first to last, so the driver need not keep them all in memory.
    query.setForwardOnly(true);
    // The inner joins drop a stock row whose vendor, category or attribute row is missing, and a
    // product without stock rows does not appear at all.
    const QString statement =
        QStringLiteral("SELECT c.NAME AS C_NAME, p.NAME AS P_NAME, p.PRODUCT_CODE, sc.NAME AS SC_NAME, a1.NAME AS "
                       "A1_NAME, a2.NAME AS A2_NAME, a3.NAME AS A3_NAME, p.ITEMS_PER_UNIT, p.DESCRIPTION, p.IMAGE_FILE, "
                       "p.TAX_RATE, p.UNIT_NAME, p.SUB_UNIT_NAME, p.PRINT_UNIT_NAME, p.SERVICE_ITEM, i.BAR_CODE, "
                       "i.BATCH_NUMBER, i.STORAGE_LOCATION, i.PURCHASE_PRICE, i.SALE_PRICE, i.QUANTITY, i.DISCOUNT, "
                       "i.REORDER_LEVEL, i.REORDER_QUANTITY, i.SHOW_ON_POS, i.SUB_ITEMS, i.LAST_MODIFIED, v.NAME AS "
                       "V_NAME, %1, %2 FROM tbl_10 i INNER JOIN tbl_3 p ON i.PRODUCT_ID = p.ID INNER JOIN tbl_4 v ON "
                       "i.VENDOR_ID = v.ID INNER JOIN tbl_2 c ON p.CATEGORY_ID = c.ID INNER JOIN tbl_2_1 a1 ON "
                       "p.ATTRIB_1_ID = a1.ID INNER JOIN tbl_2_2 a2 ON p.ATTRIB_2_ID = a2.ID INNER JOIN tbl_2_3 a3 ON "
                       "p.ATTRIB_3_ID = a3.ID INNER JOIN tbl_2_4 sc ON p.SUB_CAT_ID = sc.ID ORDER BY c.NAME ASC")
            .arg(context->sqlDateFormatExpression(QStringLiteral("i.EXPIRY_DATE"), QStringLiteral("EXPIRY_DATE")),
                 context->sqlDateFormatExpression(QStringLiteral("i.RECEIVED_DATE"), QStringLiteral("RECEIVED_DATE")));
    if (!query.exec(statement)) {
        qCDebug(corvaloInventory) << "inventory export query failed:" << query.lastError().databaseText()
                 << query.lastError().driverText();
        return false;
    }

    QLocale numbers = context->locale ? *context->locale : QLocale();
    // DataFileNumbers takes no group separators, so a price written as "1,234.50" could not be
    // imported again.
    numbers.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString timeFormat = context->dateFormat() + QLatin1Char(' ') + context->timeFormat();
    // One decimal more than the terminal shows, so that a price with the tax taken out or added
    // loses less to rounding.
    const auto price = [&numbers, decimals](double value) { return numbers.toString(value, 'f', decimals + 1); };
    const auto date = [](const QVariant& value) {
        return value.isNull() ? QString() : value.toString().replace(QLatin1Char('-'), QLatin1Char('/'));
    };
    const auto yesNo = [](bool yes) { return yes ? QStringLiteral("y") : QStringLiteral("n"); };

    QStringList line;
    line.reserve(32);
    int written = 0;
    while (query.next()) {
        // Lets the windows repaint during a long export, while clicks and keys wait until it is
        // done.
        if (++written % 200 == 0) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        const double rate = query.value(TAX_RATE).toDouble();
        // Purchase prices are stored with tax and sale prices without. At a rate of 10 the factor
        // is 1.1: a stored purchase price of 110 is written as 100 without tax, a stored sale
        // price of 50 as 55 with tax.
        const double factor = rate / 100 + 1;
        const double purchase = query.value(PURCHASE_PRICE).toDouble();
        const double sale = query.value(SALE_PRICE).toDouble();
        // MariaDB hands a DATETIME over as a date-time, SQLite its stored text.
        const QDateTime modified = query.value(LAST_MODIFIED).toDateTime();

        line.clear();
        // The values must stand in the header's order. Of each price pair only the chosen column
        // is filled, because the import reports a line that gives both.
        line << storedText(query.value(C_NAME)) << storedText(query.value(P_NAME))
             << storedText(query.value(P_CODE)) << storedText(query.value(SC_NAME))
             << storedText(query.value(A1_NAME)) << storedText(query.value(A2_NAME))
             << storedText(query.value(A3_NAME)) << storedText(query.value(ITEMS_PER_UNIT))
             << storedText(query.value(DESCRIPTION)) << storedText(query.value(IMAGE_FILE))
             << numbers.toString(rate, 'g', 6) << storedText(query.value(UNIT_NAME))
             << storedText(query.value(SUB_UNIT_NAME)) << yesNo(query.value(PRINT_UNIT_NAME).toLongLong() != 0)
             << yesNo(query.value(SERVICE_ITEM).toLongLong() != 0) << storedText(query.value(BAR_CODE))
             << storedText(query.value(V_NAME)) << storedText(query.value(BATCH_NUMBER))
             << date(query.value(EXPIRY_DATE)) << storedText(query.value(STORAGE_LOCATION))
             << (purchaseWithTax ? QString() : price(purchase / factor)) << (purchaseWithTax ? price(purchase) : QString())
             << (saleWithTax ? QString() : price(sale)) << (saleWithTax ? price(sale * factor) : QString())
             << storedText(query.value(QUANTITY)) << storedText(query.value(SUB_ITEMS))
             << storedText(query.value(DISCOUNT)) << storedText(query.value(REORDER_LEVEL))
             << storedText(query.value(REORDER_QUANTITY)) << yesNo(query.value(SHOW_ON_POS).toLongLong() == 1)
             << date(query.value(RECEIVED_DATE)) << (modified.isValid() ? modified.toString(timeFormat) : QString());
        // Each value is made a CSV field by itself, before join() puts the bare delimiters between
        // them.
        for (QString& value : line) {
            value = CsvFile::field(value, delimiter);
        }
        stream << line.join(delimiter) << '\n';
    }
    // next() returns false at the end of the rows and on an error alike; only the error tells a
    // cut-off export from a complete one.
    if (query.lastError().isValid()) {
        qCDebug(corvaloInventory) << "inventory export stopped:" << query.lastError().databaseText() << query.lastError().driverText();
        return false;
    }
    // The stream buffers its text, so a failed write may show in the status only after the flush.
    stream.flush();
    return stream.status() == QTextStream::Ok;
}

// Runs the dialogs in order: price options, the explanation, the folder. Choosing no folder ends
// the command with nothing written; closing the options dialog does not, the export then goes on
// with both prices including tax.
void exportInventory(QString name, QWidget* parent)
{
    MainWindow* mainWindow = CAppContext::instance()->mainWindow;
    bool purchaseWithTax = true;
    bool saleWithTax = true;
    {
        // The block destroys the options dialog before the next one opens, so the flags are copied
        // out first.
        InventoryExportOptions options(mainWindow);
        options.exec();
        purchaseWithTax = options.purchaseWithTax;
        saleWithTax = options.saleWithTax;
    }

    ErrorDialog tip(
        QStringLiteral("err_msg_31"), QObject::tr("Inventory Export"),
        QObject::tr("Complete inventory and products data will be exported to a text file with CSV extension. Data "
                    "will be delimited either by comma, semicolon, or tab depending upon the selection from the settings "
                    "dialog. After export, you can open this exported file in Excel or some other program of your "
                    "choice for viewing, printing or other desired functions. After making changes in the file you can "
                    "update the inventory again using this file by importing from import inventory tool."),
        mainWindow, false, false);
    tip.exec();

    const QString folder = CsvFile::chooseFolder(parent);
    if (folder.isEmpty()) {
        return;
    }
    Progress busy(mainWindow, QString(), false);
    busy.show();
    // Gives the progress window a chance to paint before the writing keeps this thread busy.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    CsvFile::rememberFolder(folder);

    // The writer takes its two flags by value. The closing function holds a reference to the local
    // progress window, so it may only be called while this function is still running.
    CsvFile::saveExport(
        CsvFile::exportPath(folder, name),
        [purchaseWithTax, saleWithTax](QTextStream& stream) {
            return writeInventoryCsv(stream, purchaseWithTax, saleWithTax);
        },
        [&busy] { busy.close(); });
}
