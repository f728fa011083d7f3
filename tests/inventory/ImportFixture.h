#pragma once

#include <QString>
#include <QStringList>
#include <QMessageBox>
#include <QVariantList>
#include <QByteArray>
#include <QList>
#include <QPair>

class ModalAnswerer;

// Inventory files for the CSV export and import tests, rows put in by SQL
// with bound values, files written and read back as UTF-8.
namespace ImportFixture {

struct Row
{
    QString category = QStringLiteral("General");
    QString name;
    QString productCode;
    QString stockCode;
    double taxRate = 0;
    double purchasePrice = 0;
    double salePrice = 0;
    qint64 quantity = 0;
    double discount = 0;
    QString description;
    QString vendor = QStringLiteral("NONE");
    QString expiry;   // yyyy-MM-dd or empty
    QString location;
    int showOnPos = 1;
};

// Fresh single-user databases in a folder of their own, settings reset
// (tips off, en_US numbers, "locale_lang_index" 1), an administrator.
bool setUp(const QString& folderName);
// Sets "locale_lang_index" and rebuilds the context's locale.
void setLocale(int languageIndex);
// A product (found by code or added) and one stock row; false on failure.
bool addRow(const Row& row);
bool exec(const QString& sql, const QVariantList& values = {});
// Rows of a query, each row's columns joined with "|".
QStringList rows(const QString& sql, const QVariantList& values = {});
QString value(const QString& sql, const QVariantList& values = {});

// Writes `text` as UTF-8 (no conversion of line ends) and returns the path.
QString writeFile(const QString& path, const QByteArray& text);
QByteArray readFile(const QString& path);

// A data line from its 32 fields joined by commas (no quoting).
QByteArray line(const QStringList& fields);
// 32 fields: category, name, product code, and the given (1-based) columns.
QStringList fields(const QString& category, const QString& name, const QString& productCode,
                   const QList<QPair<int, QString>>& columns = {});
// The export header line with its LF.
QByteArray header();

// Presses the importer's Import on `path`: the format help, the file
// dialog, the busy window, and `finalButton` for the closing box.
void importThroughDialog(ModalAnswerer& answerer, const QString& path,
                         QMessageBox::StandardButton finalButton = QMessageBox::Ok);

// A file of new, updated, repeated, refused and price-conflict lines in the
// categories "Mixed…" (dates day first). `badLines` 3 adds three lines a
// server refuses or sees as one code (lines 11-13), 4 also a code under
// another category (line 14).
QByteArray mixedFile(int badLines);
// Removes every "Mix…" row and name, then adds the products M1 and M2 with
// the stock rows MS1 and MS2.
bool resetMixed();
// The "Mix…" products, stock rows and names in the order they were made,
// free of IDs: a code equal to its product's ID reads "=ID".
QStringList mixedRows();
// mixedRows() after importing mixedFile(); `withTwins` for lines 12 and 13.
QStringList mixedExpected(bool withTwins);
// The log of mixedFile(0).
QString mixedLog();

// A file of good lines among stray quotes and inch marks in the category
// "Quotes", with a quoted value over two lines (lines 5 and 6).
QByteArray quotesFile();
// The log of quotesFile(): each refusal at the number of its line.
QString quotesLog();
// The "Quotes" products as "stock code|name|description", by stock code.
QStringList quotesRows();
// quotesRows() after importing quotesFile(); 6 records.
QStringList quotesExpected();

// Runs the import routine over `dataPath` with its log at `logPath`;
// returns the log's text, with the outcome in `records` and `good`.
// `setBased` false: a server batch goes line by line.
QString runImport(const QString& dataPath, const QString& logPath, int* records, bool* good, bool setBased = true);

}
