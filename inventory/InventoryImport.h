#pragma once

#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QLocale>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

class QSqlQuery;
class QTextStream;

// The inventory import over an open data file (header first) and the log
// stream: per line it finds or creates the names, inserts or updates the
// product and its stock row. Each line lands whole or not at all (a savepoint
// in a batch transaction); every problem goes into the log with its line.
// A batch the server gives up (a deadlock or a lock wait) is rolled back and
// run again from its first line; its log lines are written once it commits.
// On a server a batch is written with a few statements over all its lines;
// a statement that fails there, or lines that need each other's rows in a way
// only the line-by-line path gets right, send the batch line by line.
class InventoryImport
{
public:
    struct Outcome
    {
        int records = 0;
        bool good = true;
        // The server connection was lost: nothing from this line on was
        // stored, and the import stopped there. 0: not lost.
        int lostAtLine = 0;
        // Lost while a batch was committed and whether it was stored could
        // not be found out: its first line (it ends before `lostAtLine`). 0: known.
        int unsureFromLine = 0;
    };

    explicit InventoryImport(QSqlDatabase database);
    ~InventoryImport();

    // `progress` gets the busy window's text, at most about every 50 ms.
    Outcome run(QTextStream& data, QTextStream& log, const std::function<void(const QString&)>& progress = {});

    // Lines per batch transaction (at most); about a second also ends a batch.
    int batchLines = 500;
    // False: a server batch too goes line by line, as one does after a failure.
    bool setBased = true;

private:
    struct Values
    {
        QString category;
        QString name;
        QString productCode;
        bool generateCode = false;
        QString subCategory;
        QString attributes[3];
        int itemsPerUnit = 1;
        QString description;
        QString imagePath;
        double taxRate = 0;
        QString unitName;
        QString subUnitName;
        bool printUnit = false;
        bool serviceItem = false;
        QString stockCode;
        bool stockCodeDerived = false;
        QString vendor;
        QString batchNumber;
        QVariant expiryDate;
        QString storageLocation;
        double purchasePrice = 0;
        double salePrice = 0;
        bool purchaseConflict = false;
        bool saleConflict = false;
        qlonglong quantity = 0;
        qlonglong subQuantity = 0;
        double discount = 0;
        qlonglong reorderLevel = 0;
        qlonglong reorderQuantity = 0;
        int showOnPos = 1;
        QString receivedDate;
        // The product row the line added (0: it added none).
        qlonglong addedProductId = 0;
    };

    struct BatchLine
    {
        int line = 0;
        // False: a line refused before any statement, kept only for its log text.
        bool write = false;
        Values values;
        // The line's log text in the batch's latest attempt.
        QString log;
        bool counted = false;
        // A product row the line added in the latest attempt, with its code.
        qlonglong addedProductId = 0;
        QString addedProductCode;
    };
    // A batch line as the set-based writer plans it.
    struct SetLine;
    // Broken: the line's savepoint could not be set or undone, so the batch
    // cannot keep its other lines.
    enum class Step { Done, Failed, Retry, Broken };

    bool readValues(const QStringList& fields, int line, QTextStream& log, Values* values);
    Step writeLine(Values& values, int line, QTextStream& log, bool* priceConflict);
    Step findOrCreate(const QString& table, const QString& name, QString* id);
    Step importProduct(Values& values, QString* productId, int line, QTextStream& log);
    Step importStock(const Values& values, const QString& productId, int line, QTextStream& log);
    Step writeBatchLine(BatchLine& entry);
    Step writeBatchSet();
    Step writeProductsSet(std::vector<SetLine>& lines);
    Step writeStockSet(std::vector<SetLine>& lines);
    Step updateRowsSet(const QString& table, const QStringList& columns, const QVariantList& ids,
                       const QVariantList& values);
    void writePendingBatch(QTextStream& log);
    static void logPriceConflicts(const Values& v, int line, QTextStream& log);
    bool execOnce(QSqlQuery& query, const QString& statement, const QVariantList& values);
    static QVariantList productRow(const Values& v, qlonglong categoryId, const QString& code,
                                   const qlonglong attributeIds[3], qlonglong subCategoryId);
    static QVariantList stockRow(const Values& v, qlonglong productId, qlonglong vendorId, const QString& stockCode,
                                 const QString& now);
    bool savepoint(const QString& statement);
    bool beginBatch();
    bool retryBatch();
    void abandonBatch(QTextStream& log);
    bool connectionLost() const;
    void stopLost(int line, QTextStream& log);
    void commitBatch(QTextStream& log);
    enum class Stored { Yes, No, Unknown };
    Stored batchStored() const;
    void settleLostCommit(QTextStream& log);
    void flushBatch(QTextStream& log);
    void rollbackBatch();
    bool exec(QSqlQuery& query);
    bool lockError() const;
    QSqlQuery& prepared(const QString& key, const QString& statement);

    QSqlDatabase database;
    bool network = false;
    QLocale locale;
    int decimals = 2;
    bool taxEnabled = true;
    int rounding = 0;
    QStringList dateOrder;
    Outcome outcome;
    bool inBatch = false;
    // The lines since the batch began, refused ones included, in file order.
    std::vector<BatchLine> batch;
    int batchWrites = 0;
    int batchAttempts = 0;
    QElapsedTimer batchClock;
    int lastErrorCode = 0;
    QHash<QString, std::shared_ptr<QSqlQuery>> queries;
    // Names found or created, per table; the current line's new ones are
    // forgotten when it rolls back, all of them when a batch does.
    QHash<QString, QString> names;
    QStringList lineNames;
    QStringList batchNames;
};
