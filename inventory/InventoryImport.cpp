/*
 * Reads inventory CSV records one at a time, checks each before anything is written, and stores
 * the accepted ones in batches, each batch one transaction. run() drives it: an accepted line goes
 * through the product first and the stock second, because the stock row needs the product's ID and
 * perhaps its generated code. The Step that comes back decides whether a line is kept, undone
 * alone, or the whole batch run again. A batch's log text and counts wait until its fate is known,
 * and cached name IDs are dropped with whatever is rolled back.
 */
#include "InventoryImport.h"

#include "CAppContext.h"
#include "ColumnLengths.h"
#include "CsvFile.h"
#include "CsvRecordReader.h"
#include "DataFileNumbers.h"
#include "InventoryCodes.h"
#include "LogCategories.h"
#include "MysqlConnection.h"
#include "OpenStatements.h"
#include "ProductStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QElapsedTimer>
#include <QPair>
#include <QRandomGenerator>
#include <QSet>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QThread>
#include <QVariant>

#include <cmath>
#include <QChar>
#include <QLatin1Char>
#include <QLatin1String>

namespace {

const int COLUMNS = 32;
const int MAX_ATTEMPTS = 10;

// The text columns of a line and the stored column each one goes to.
const struct
{
    // Counted from 1, as in the log messages; the field list is counted from 0.
    int column;
    const char* table;
    const char* stored;
} TEXT_COLUMNS[] = {
    {1, "tbl_2", "NAME"},          {2, "tbl_3", "NAME"},           {3, "tbl_3", "PRODUCT_CODE"},
    {4, "tbl_2_4", "NAME"},        {5, "tbl_2_1", "NAME"},         {6, "tbl_2_2", "NAME"},
    {7, "tbl_2_3", "NAME"},        {9, "tbl_3", "DESCRIPTION"},    {10, "tbl_3", "IMAGE_FILE"},
    {12, "tbl_3", "UNIT_NAME"},    {13, "tbl_3", "SUB_UNIT_NAME"}, {16, "tbl_10", "BAR_CODE"},
    {17, "tbl_4", "NAME"},         {18, "tbl_10", "BATCH_NUMBER"}, {20, "tbl_10", "STORAGE_LOCATION"},
};

QString message(const char* text, int line)
{
    // Only the lowest placeholder, %1, is filled with the line number. Messages with %2 and %3 get
    // those from further arg() calls at the caller, in that order.
    return QCoreApplication::translate("InventoryImport", text).arg(line);
}

void writeLog(QTextStream& log, const QString& text)
{
    log << text << '\n';
}

// ASCII letters folded: names equal by this key are equal for SQLite's
// NOCASE and for the server's case-insensitive collation alike.
QString nameKey(const QString& table, const QString& name)
{
    QString key = name;
    for (QChar& c : key) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
            c = QChar(c.unicode() + 32);
        }
    }
    // The separator keeps table and name apart: without it, "_1a" in tbl_2 and "a" in tbl_2_1
    // would share one key and so one ID.
    return table + QLatin1Char('\x1f') + key;
}

}

// The product columns in the order of the product statements: category,
// code, name, the product's values, attribute and sub-category IDs.
QVariantList InventoryImport::productRow(const Values& v, qlonglong categoryId, const QString& code,
                                         const qlonglong attributeIds[3], qlonglong subCategoryId)
{
    // Fifteen values bound by position. The INSERT and the UPDATE of tbl_3 both name their columns
    // in this order, so a column added here must go into both; the UPDATE binds the row's ID after
    // them.
    return {categoryId,      code,          v.name,          v.itemsPerUnit,      v.description,
            v.imagePath,     v.taxRate,     v.unitName,      v.subUnitName,       v.printUnit ? 1 : 0,
            v.serviceItem ? 1 : 0, attributeIds[0], attributeIds[1], attributeIds[2], subCategoryId};
}

// The stock columns from PRODUCT_ID to LAST_MODIFIED, in the stock statements' order.
QVariantList InventoryImport::stockRow(const Values& v, qlonglong productId, qlonglong vendorId,
                                       const QString& stockCode, const QString& now)
{
    // Sixteen values; importStock() binds a seventeenth itself, the row ID for an update or the
    // wholesale price for an insert. LAST_MODIFIED is the time of the import: the file's last
    // column is not read.
    return {productId,       vendorId,        stockCode,     v.batchNumber, v.expiryDate,  v.storageLocation,
            v.purchasePrice, v.salePrice,     v.quantity,    v.subQuantity, v.showOnPos,   v.discount,
            v.reorderLevel,  v.reorderQuantity, v.receivedDate, now};
}

// A server batch whose lines have waited for it: set-based; after a statement
// fails, the same batch line by line under savepoints, so a bad line is undone
// and logged alone. A deadlock or lock wait runs the batch again.
void InventoryImport::writePendingBatch(QTextStream& log)
{
    // Nothing waits to be written, so no transaction is opened.
    if (batchWrites == 0) {
        flushBatch(log);
        return;
    }
    for (;;) {
        if (!beginBatch()) {
            abandonBatch(log);
            return;
        }
        const Step step = writeBatchSet();
        if (step == Step::Done) {
            break;
        }
        // Whatever the set-based try wrote goes, together with the name IDs cached for it, before
        // either path below starts again.
        rollbackBatch();
        if (step == Step::Retry) {
            if (++batchAttempts > MAX_ATTEMPTS) {
                abandonBatch(log);
                return;
            }
            // Attempt 3 waits between 10 and 129 ms. The random part keeps two importers that
            // blocked each other from meeting again at the same moment, and the range grows with
            // each attempt.
            QThread::msleep(10 + QRandomGenerator::global()->bounded(40 * batchAttempts));
            continue;
        }
        qCDebug(corvaloInventory) << "import batch written line by line from line" << batch.front().line;
        if (!beginBatch()) {
            abandonBatch(log);
            return;
        }
        Step lineStep = Step::Done;
        for (BatchLine& entry : batch) {
            if (entry.write) {
                lineStep = writeBatchLine(entry);
                // A line that merely failed is already undone under its savepoint, so the loop
                // goes on. These two results concern the whole transaction and end it.
                if (lineStep == Step::Retry || lineStep == Step::Broken) {
                    break;
                }
            }
        }
        // When retryBatch() succeeds it has written every line again from the first, so the loop
        // above need not be resumed.
        if (lineStep == Step::Broken || (lineStep == Step::Retry && !retryBatch())) {
            abandonBatch(log);
            return;
        }
        break;
    }
    commitBatch(log);
}

// Settings are read once here, so a change made while an import runs has no effect on it. The
// locale is copied, with the default one taken when the context has none.
InventoryImport::InventoryImport(QSqlDatabase database) : database(database)
{
    CAppContext* context = CAppContext::instance();
    QSettings* settings = appSettings();
    network = context->databaseType == 2;
    locale = context->locale ? *context->locale : QLocale();
    decimals = settings->value(QStringLiteral("decimal_places"), QStringLiteral("2")).toInt();
    taxEnabled = settings->value(QStringLiteral("enable_tax"), 1).toBool();
    const QString roundingName = settings->value(QStringLiteral("tax_rounding_off"), QStringLiteral("nearest")).toString();
    // -1 rounds down, 1 up and 0 to the nearest; a setting with any other name also means nearest.
    rounding = roundingName == QLatin1String("round_down") ? -1 : roundingName == QLatin1String("round_up") ? 1 : 0;
    // "yyyy-MM-dd", "MM-dd-yyyy" or "dd-MM-yyyy": the order of the parts.
    dateOrder = context->dateFormat().split(QLatin1Char('-'));
}

InventoryImport::~InventoryImport()
{
    for (const auto& query : queries) {
        // prepared() gave OpenStatements plain pointers to these queries, so they are withdrawn
        // while the queries still exist.
        OpenStatements::forget(query.get());
    }
    queries.clear();
}

// Keeps one prepared statement per key for the life of the import. The statement text counts only
// on the first call with a key, so two different statements must never share one. The map holds
// shared pointers, so a returned reference stays valid while other statements are added. A
// statement that could not be prepared is kept as well and fails when it is run.
QSqlQuery& InventoryImport::prepared(const QString& key, const QString& statement)
{
    auto it = queries.find(key);
    if (it == queries.end()) {
        auto query = std::make_shared<QSqlQuery>(database);
        if (!query->prepare(statement)) {
            qCDebug(corvaloInventory) << "import statement not prepared:" << query->lastError().databaseText()
                     << query->lastError().driverText() << statement;
        }
        it = queries.insert(key, query);
    }
    OpenStatements::finishLater(it.value().get());
    return *it.value();
}

bool InventoryImport::exec(QSqlQuery& query)
{
    if (query.exec()) {
        // Cleared on success, so that an old deadlock code cannot make a later failure without a
        // database error look like one worth trying again.
        lastErrorCode = 0;
        return true;
    }
    lastErrorCode = query.lastError().nativeErrorCode().toInt();
    qCDebug(corvaloInventory) << "import:" << query.lastError().databaseText() + QStringLiteral("    ") + query.lastError().driverText()
             << query.lastQuery();
    return false;
}

bool InventoryImport::lockError() const
{
    // Deadlock or lock wait timeout on the server: the line is tried again.
    return network && (lastErrorCode == 1213 || lastErrorCode == 1205);
}

bool InventoryImport::beginBatch()
{
    if (!network) {
        // Only outside a transaction does SQLite take it.
        QSqlQuery(database).exec(QStringLiteral("PRAGMA foreign_keys = ON;"));
    }
    if (!database.transaction()) {
        qCDebug(corvaloInventory) << "import batch not begun:" << database.lastError().text();
        return false;
    }
    // From here until the commit or rollback, inBatch is what tells the other methods that a
    // transaction is open.
    inBatch = true;
    return true;
}

void InventoryImport::rollbackBatch()
{
    // May be called with no transaction open; the cached names are cleaned up either way.
    if (inBatch) {
        database.rollback();
    }
    inBatch = false;
    // These IDs may belong to rows the rollback has just removed. Left in the cache, they would be
    // written into later products and stock rows as IDs that do not exist.
    for (const QString& key : batchNames + lineNames) {
        names.remove(key);
    }
    batchNames.clear();
    lineNames.clear();
}

bool InventoryImport::savepoint(const QString& statement)
{
    // Not taken from the cached statements. The error code is still recorded, so that lockError()
    // can judge a savepoint that failed because the server gave up the transaction.
    QSqlQuery query(database);
    if (query.exec(statement)) {
        return true;
    }
    lastErrorCode = query.lastError().nativeErrorCode().toInt();
    qCDebug(corvaloInventory) << "import savepoint:" << query.lastError().text() << statement;
    return false;
}

// One line of the batch under its own savepoint: a line that fails is undone
// alone and keeps its log text; the others stay in the transaction.
InventoryImport::Step InventoryImport::writeBatchLine(BatchLine& entry)
{
    // The same entry can be written several times, after a deadlock or after the set-based try, so
    // results of the earlier attempt are cleared first.
    entry.log.clear();
    entry.counted = false;
    entry.addedProductId = 0;
    entry.addedProductCode.clear();
    if (!savepoint(QStringLiteral("SAVEPOINT import_line"))) {
        return lockError() ? Step::Retry : Step::Broken;
    }
    // Writing puts the generated code and the new product's ID into the values. Working on a copy
    // leaves the entry as it was read, so another attempt starts without them.
    Values values = entry.values;
    bool priceConflict = false;
    QTextStream lineLog(&entry.log);
    const Step step = writeLine(values, entry.line, lineLog, &priceConflict);
    // The text may still sit in the stream's buffer; entry.log is complete only after this.
    lineLog.flush();
    if (step == Step::Retry) {
        // The line's names stay listed here, because the rollback that must follow drops them.
        return step;
    }
    if (step == Step::Done) {
        // The server replaces a savepoint of the same name; SQLite would nest it.
        if (!network && !savepoint(QStringLiteral("RELEASE SAVEPOINT import_line"))) {
            return Step::Broken;
        }
        // A line with a price conflict is stored but not counted as a record, and flushBatch()
        // then marks the import as not good.
        entry.counted = !priceConflict;
        entry.addedProductId = values.addedProductId;
        entry.addedProductCode = values.productCode;
        // The names now share the fate of the batch instead of the line's.
        batchNames += lineNames;
        lineNames.clear();
        return step;
    }
    // The rows this line added are about to be undone, so their IDs must be looked up or created
    // again by the next line that uses these names.
    for (const QString& key : lineNames) {
        names.remove(key);
    }
    lineNames.clear();
    // Rolling back to a savepoint leaves it in place, so SQLite needs the release too, or the
    // savepoints would pile up inside one another.
    if (!savepoint(QStringLiteral("ROLLBACK TO SAVEPOINT import_line"))
        || (!network && !savepoint(QStringLiteral("RELEASE SAVEPOINT import_line")))) {
        return lockError() ? Step::Retry : Step::Broken;
    }
    return Step::Failed;
}

// The server gave the batch up: every line of it again, in a new transaction.
// False when it still fails after the last attempt (then nothing of it stays).
bool InventoryImport::retryBatch()
{
    // The attempts are counted for the batch, not for this call: after seven earlier ones, three
    // are left. The counter goes back to zero only when the batch is emptied.
    while (++batchAttempts <= MAX_ATTEMPTS) {
        rollbackBatch();
        QThread::msleep(10 + QRandomGenerator::global()->bounded(40 * batchAttempts));
        if (!beginBatch()) {
            return false;
        }
        Step step = Step::Done;
        for (BatchLine& entry : batch) {
            if (entry.write) {
                step = writeBatchLine(entry);
                if (step == Step::Retry || step == Step::Broken) {
                    break;
                }
            }
        }
        if (step == Step::Broken) {
            return false;
        }
        // A line that failed for its own reasons does not spoil the batch. On true the transaction
        // is still open and the caller has to commit it.
        if (step != Step::Retry) {
            return true;
        }
    }
    return false;
}

bool InventoryImport::connectionLost() const
{
    // A local database has no connection to lose, so this is then always false.
    return network && MysqlConnection::ended(database);
}

// The server is gone: the import ends at `line`, the first line not stored.
void InventoryImport::stopLost(int line, QTextStream& log)
{
    outcome.good = false;
    outcome.lostAtLine = line;
    writeLog(log, message("Error at line %1. The connection to the server was lost; nothing from this line on was "
                          "stored.",
                          line));
}

// Nothing of the batch stays: each of its lines is logged as not saved, or,
// when the server connection is lost, the import stops at the batch's first line.
void InventoryImport::abandonBatch(QTextStream& log)
{
    // The rollback comes first, so that every way out leaves no open transaction and no cached ID
    // of an undone row.
    rollbackBatch();
    if (connectionLost() && !batch.empty()) {
        const int first = batch.front().line;
        // The log text of the batch goes too, as the stop message covers its lines from the first
        // on. run() never starts a batch with a refused line, so the first entry is always one
        // that was to be written.
        batch.clear();
        batchWrites = 0;
        batchAttempts = 0;
        stopLost(first, log);
        return;
    }
    for (BatchLine& entry : batch) {
        // Refused lines keep the text that says why; only lines that were to be written get the
        // general one, in place of what the attempt logged.
        if (entry.write) {
            entry.log = message("Error at line %1. The line could not be saved; nothing of it was written.", entry.line)
                        + QLatin1Char('\n');
            entry.counted = false;
        }
    }
    flushBatch(log);
}

void InventoryImport::commitBatch(QTextStream& log)
{
    // Goes round again only when the server gave the batch up and retryBatch() wrote it anew,
    // since the new transaction needs its own commit. Without an open transaction the loop is
    // passed over and just the waiting log text and counts go out.
    while (inBatch) {
        if (database.commit()) {
            inBatch = false;
            // The rows are permanent now, so their cached IDs stay usable for the rest of the
            // import and no later rollback may drop them.
            batchNames.clear();
            break;
        }
        lastErrorCode = database.lastError().nativeErrorCode().toInt();
        qCDebug(corvaloInventory) << "import batch not committed:" << database.lastError().text();
        // Checked before the lock errors: with a broken link the outcome of the commit is unknown,
        // and writing the lines again could store them twice.
        if (connectionLost()) {
            settleLostCommit(log);
            return;
        }
        if (!lockError() || !retryBatch()) {
            abandonBatch(log);
            return;
        }
    }
    flushBatch(log);
}

// The link broke during COMMIT, which the server may have carried out or not.
// A product row the batch added, looked for over a connection of its own,
// tells which.
InventoryImport::Stored InventoryImport::batchStored() const
{
    const BatchLine* witness = nullptr;
    // The batch is one transaction, so one added product speaks for all its lines. A batch that
    // only updated products has no such row, and its outcome cannot be told this way.
    for (const BatchLine& entry : batch) {
        if (entry.write && entry.addedProductId > 0) {
            witness = &entry;
            break;
        }
    }
    if (!witness) {
        return Stored::Unknown;
    }
    Stored stored = Stored::Unknown;
    const QString name = QStringLiteral("corvalo_import_check_%1").arg(quintptr(this));
    {
        // The inner block ends the life of the connection object and its query before
        // removeDatabase() below, which Qt requires to be called only when nothing uses the
        // connection any more.
        QSqlDatabase check = QSqlDatabase::cloneDatabase(database, name);
        // The server may take a moment to answer again.
        for (int attempt = 0; attempt < 3 && stored == Stored::Unknown; ++attempt) {
            if (attempt > 0) {
                QThread::sleep(1);
            }
            if (!check.open()) {
                qCDebug(corvaloInventory) << "import batch check: server not reached:" << check.lastError().text();
                continue;
            }
            QSqlQuery query(check);
            query.prepare(QStringLiteral("SELECT COUNT(*) FROM tbl_3 WHERE ID = ? AND PRODUCT_CODE = ?"));
            query.addBindValue(witness->addedProductId);
            query.addBindValue(witness->addedProductCode);
            if (query.exec() && query.next()) {
                // The count gives a definite answer either way, which ends the loop; a server not
                // reached or a query that failed leaves it open for the next of three tries.
                stored = query.value(0).toLongLong() > 0 ? Stored::Yes : Stored::No;
            } else {
                qCDebug(corvaloInventory) << "import batch check failed:" << query.lastError().text();
            }
            query.finish();
            check.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return stored;
}

void InventoryImport::settleLostCommit(QTextStream& log)
{
    // The transaction ended with the link, so the rollbacks reached from here must not send one;
    // they only clean up the cached names.
    inBatch = false;
    const int first = batch.empty() ? 0 : batch.front().line;
    const int last = batch.empty() ? 0 : batch.back().line;
    switch (batchStored()) {
    case Stored::Yes:
        // Stored whole; the next line meets the lost connection, if there is one.
        batchNames.clear();
        flushBatch(log);
        return;
    case Stored::No:
        // With the link still down this ends the import at the batch's first line; otherwise its
        // lines are logged as not saved.
        abandonBatch(log);
        return;
    case Stored::Unknown:
        break;
    }
    rollbackBatch();
    batch.clear();
    batchWrites = 0;
    batchAttempts = 0;
    outcome.good = false;
    outcome.lostAtLine = last + 1;
    outcome.unsureFromLine = first;
    writeLog(log, message("Error at line %1. The connection to the server was lost while lines %1 to %2 were being "
                          "stored; whether they were stored could not be found out. Importing them again may add a "
                          "second product for each of them without a product code.",
                          first)
                      .arg(last));
}

// The batch's log lines and counts, once its fate is known.
void InventoryImport::flushBatch(QTextStream& log)
{
    // Refused lines read after the batch began wait in it as well, so the log keeps the order of
    // the file. One entry that is not counted is enough to make the whole import not good.
    for (const BatchLine& entry : batch) {
        log << entry.log;
        if (entry.counted) {
            ++outcome.records;
        } else {
            outcome.good = false;
        }
    }
    batch.clear();
    batchWrites = 0;
    batchAttempts = 0;
}

// Checks and converts a whole line before anything of it is written; false means it was refused
// and the reason logged. Texts are measured first, then numbers and dates are read in column
// order, and the prices are worked out only from values known to be good.
bool InventoryImport::readValues(const QStringList& f, int line, QTextStream& log, Values* v)
{
    for (const auto& text : TEXT_COLUMNS) {
        const int length = ColumnLengths::of(text.table, text.stored);
        if (f.at(text.column - 1).size() > length) {
            writeLog(log, message("Error at line %1. The value in column %2 is longer than %3 characters.", line)
                              .arg(text.column)
                              .arg(length));
            return false;
        }
    }
    int invalid = 0;
    // The three readers below take column numbers from 1. A bad value does not stop the reading;
    // `invalid` keeps the first bad column, and the line is refused after the last one has been
    // read. Empty text is no error and gives 0, or NULL for a date.
    const auto number = [&](int column, double* value) {
        const QString& text = f.at(column - 1);
        if (text.isEmpty()) {
            *value = 0;
            return;
        }
        if (!DataFileNumbers::read(text, value, locale) && invalid == 0) {
            invalid = column;
        }
    };
    const auto wholeNumber = [&](int column, qlonglong* value) {
        const QString& text = f.at(column - 1);
        if (text.isEmpty()) {
            *value = 0;
            return;
        }
        if (!DataFileNumbers::readWhole(text, value, locale) && invalid == 0) {
            invalid = column;
        }
    };
    const auto date = [&](int column, QVariant* value) {
        const QString& text = f.at(column - 1);
        if (text.isEmpty()) {
            *value = QVariant();
            return;
        }
        // Both "-" and "/" are taken between the parts, while their order must be that of the
        // configured date format. With "dd-MM-yyyy", the text "5/3/2024" becomes the stored
        // "2024-03-05".
        const QStringList parts = QString(text).replace(QLatin1Char('-'), QLatin1Char('/')).split(QLatin1Char('/'));
        int year = 0, month = 0, day = 0;
        bool ok = parts.size() == 3 && dateOrder.size() == 3;
        for (int i = 0; ok && i < 3; ++i) {
            const QString& part = parts.at(i);
            bool digits = !part.isEmpty();
            for (const QChar ch : part) {
                // toInt() alone would accept a sign, so each character is checked to be a digit.
                digits = digits && ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
            }
            const QChar kind = dateOrder.at(i).isEmpty() ? QChar() : dateOrder.at(i).at(0);
            if (!digits) {
                ok = false;
            } else if (kind == QLatin1Char('y')) {
                // A two-digit year is refused instead of being given a century by guesswork.
                ok = part.size() == 4;
                year = part.toInt();
            } else if (kind == QLatin1Char('M')) {
                ok = part.size() <= 2;
                month = part.toInt();
            } else if (kind == QLatin1Char('d')) {
                ok = part.size() <= 2;
                day = part.toInt();
            } else {
                ok = false;
            }
        }
        const QDate parsed(year, month, day);
        // QDate turns down days that do not exist, such as 30 February, which the checks on the
        // single parts let through.
        if (ok && parsed.isValid()) {
            *value = parsed.toString(QStringLiteral("yyyy-MM-dd"));
        } else if (invalid == 0) {
            invalid = column;
        }
    };

    v->category = f.at(0);
    v->name = f.at(1);
    v->productCode = f.at(2);
    v->generateCode = v->productCode.isEmpty();
    v->subCategory = f.at(3);
    v->attributes[0] = f.at(4);
    v->attributes[1] = f.at(5);
    v->attributes[2] = f.at(6);
    bool ok = false;
    v->itemsPerUnit = f.at(7).toInt(&ok);
    // Unlike the other numbers, a missing, unreadable or non-positive count is no error and
    // becomes 1.
    if (!ok || v->itemsPerUnit < 1) {
        v->itemsPerUnit = 1;
    }
    v->description = f.at(8);
    v->imagePath = f.at(9);
    double rate = 0;
    number(11, &rate);
    // The rate is read even with tax switched off, so a malformed one still refuses the line. A
    // rate of 0 then makes the prices with and without tax the same below.
    v->taxRate = taxEnabled ? rate : 0;
    v->unitName = f.at(11);
    v->subUnitName = f.at(12);
    v->printUnit = f.at(13).toUpper() == QLatin1String("Y");
    v->serviceItem = f.at(14).toUpper() == QLatin1String("Y");
    v->stockCode = f.at(15);
    // Each stock row needs a vendor; lines without one share the vendor named NONE, which is added
    // when it does not exist.
    v->vendor = f.at(16).isEmpty() ? QStringLiteral("NONE") : f.at(16);
    v->batchNumber = f.at(17);
    date(19, &v->expiryDate);
    v->storageLocation = f.at(19);

    double purchaseWithout = 0, purchaseWith = 0, saleWithout = 0, saleWith = 0;
    number(21, &purchaseWithout);
    number(22, &purchaseWith);
    number(23, &saleWithout);
    number(24, &saleWith);

    wholeNumber(25, &v->quantity);
    wholeNumber(26, &v->subQuantity);
    const QString& discountText = f.at(26);
    if (!discountText.isEmpty()) {
        const bool read = DataFileNumbers::read(discountText, &v->discount, locale);
        // A readable discount must also lie between 0 and 99.99, so 100 is refused; an empty one
        // is not checked.
        if ((!read || !(v->discount >= 0 && v->discount <= 99.99)) && invalid == 0) {
            invalid = 27;
        }
    }
    wholeNumber(28, &v->reorderLevel);
    wholeNumber(29, &v->reorderQuantity);
    // An empty value counts as y.
    const QString pos = f.at(29).isEmpty() ? QStringLiteral("y") : f.at(29);
    v->showOnPos = pos == QLatin1String("y") ? 1 : 0;
    QVariant received;
    date(31, &received);

    if (invalid != 0) {
        // The columns are read in their order; the first that fails is named.
        writeLog(log, message("Error at line %1. Invalid value in column %2.", line).arg(invalid));
        return false;
    }
    v->receivedDate =
        received.isNull() ? QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) : received.toString();

    // Purchase prices are stored with tax, sale prices without.
    const double r = v->taxRate;
    const bool hasPurchaseWithout = !f.at(20).isEmpty();
    const bool hasPurchaseWith = !f.at(21).isEmpty();
    // The price with tax is the stored form, so it wins when both are given, and the conflict is
    // only noted. Otherwise the tax is added and the result rounded as configured: 200 at a rate
    // of 10 becomes 220.
    if (hasPurchaseWith) {
        v->purchasePrice = purchaseWith;
        v->purchaseConflict = hasPurchaseWithout;
    } else if (hasPurchaseWithout) {
        const double p = purchaseWithout * r / 100 + purchaseWithout;
        v->purchasePrice = rounding < 0   ? CAppContext::roundDown(p, decimals)
                           : rounding > 0 ? CAppContext::roundUp(p, decimals)
                                          : CAppContext::roundNearest(p, decimals);
    }
    const bool hasSaleWithout = !f.at(22).isEmpty();
    const bool hasSaleWith = !f.at(23).isEmpty();
    // Here the price without tax is the stored one and wins. Taking the tax out keeps three
    // decimals more than the terminal shows: with two decimals, 100 at a rate of 15 is stored as
    // 86.95652, which gives 100.00 again when the tax is added, where 86.96 would give 100.004.
    if (hasSaleWithout) {
        v->salePrice = saleWithout;
        v->saleConflict = hasSaleWith;
    } else if (hasSaleWith) {
        v->salePrice = QString::number(saleWith / (r / 100 + 1), 'f', decimals + 3).toDouble();
    }
    return true;
}

// Gives the ID of the row with this name, from the cache, from the table or by adding the row, in
// that order. Retry means the server gave up the transaction, Failed that only this line is
// affected; in both cases the ID must not be used.
InventoryImport::Step InventoryImport::findOrCreate(const QString& table, const QString& name, QString* id)
{
    const QString key = nameKey(table, name);
    const auto known = names.constFind(key);
    if (known != names.constEnd()) {
        *id = known.value();
        return Step::Done;
    }
    // Table names are fixed by the caller, never file text.
    QSqlQuery& lookup = prepared(QStringLiteral("find ") + table,
                                 QStringLiteral("SELECT ID FROM %1 WHERE NAME = ?%2")
                                     .arg(table, network ? QString() : QStringLiteral(" COLLATE NOCASE")));
    // SQLite needs the NOCASE clause to find a name written in other case; on a server the
    // comparison is left to the column's collation.
    lookup.addBindValue(name);
    if (!exec(lookup)) {
        return lockError() ? Step::Retry : Step::Failed;
    }
    if (lookup.next()) {
        *id = lookup.value(0).toString();
        lookup.finish();
        names.insert(key, *id);
        // Found names are listed like added ones: the row may have come from an earlier line of
        // the same open batch, which can still be rolled back.
        lineNames << key;
        return Step::Done;
    }
    lookup.finish();
    QSqlQuery& insert =
        table == QLatin1String("tbl_4")
            ? prepared(QStringLiteral("add tbl_4"), QStringLiteral("INSERT INTO tbl_4 (NAME, ADDRESS, EMAIL, "
                                                                  "CONTACT_NUMBER) VALUES (?, 'NOT SET', 'NOT SET', "
                                                                  "'NOT SET')"))
            : prepared(QStringLiteral("add ") + table, QStringLiteral("INSERT INTO %1 (NAME) VALUES (?)").arg(table));
    insert.addBindValue(name);
    if (!exec(insert)) {
        return lockError() ? Step::Retry : Step::Failed;
    }
    *id = insert.lastInsertId().toString();
    // Without an ID the row cannot be referred to, so the line fails and its savepoint takes the
    // row away again.
    if (id->isEmpty()) {
        return Step::Failed;
    }
    names.insert(key, *id);
    lineNames << key;
    return Step::Done;
}

// Finds or adds the category, sub-category and attributes, then updates or adds the product
// itself. On Done the product ID is set, and the product code holds the generated one when the
// file gave none.
InventoryImport::Step InventoryImport::importProduct(Values& v, QString* productId, int line, QTextStream& log)
{
    // Used at every failure below: after a deadlock nothing is logged, since the line will be
    // written again and may succeed.
    const auto failed = [&](const char* text) {
        if (lockError()) {
            return Step::Retry;
        }
        writeLog(log, message(text, line));
        return Step::Failed;
    };
    QString categoryId;
    Step step = findOrCreate(QStringLiteral("tbl_2"), v.category, &categoryId);
    if (step != Step::Done) {
        return step == Step::Retry ? step : failed("Error at line %1. Error occurred while adding category. ");
    }
    static const char* const attributeTables[] = {"tbl_2_1", "tbl_2_2", "tbl_2_3"};
    // Row 1 of the attribute and sub-category tables stands for a value not given, so an empty
    // column adds no row.
    QString subCategoryId = QStringLiteral("1");
    QString attributeIds[3] = {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")};
    if (!v.subCategory.isEmpty()) {
        step = findOrCreate(QStringLiteral("tbl_2_4"), v.subCategory, &subCategoryId);
        if (step != Step::Done) {
            return step == Step::Retry ? step : failed("Error at line %1. Error occurred while adding attribute. ");
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (v.attributes[i].isEmpty()) {
            continue;
        }
        step = findOrCreate(QLatin1String(attributeTables[i]), v.attributes[i], &attributeIds[i]);
        if (step != Step::Done) {
            return step == Step::Retry ? step : failed("Error at line %1. Error occurred while adding attribute. ");
        }
    }

    const qlonglong attributes[3] = {attributeIds[0].toLongLong(), attributeIds[1].toLongLong(),
                                     attributeIds[2].toLongLong()};
    const auto bindProduct = [&](QSqlQuery& query, const QString& code) {
        for (const QVariant& value : productRow(v, categoryId.toLongLong(), code, attributes, subCategoryId.toLongLong())) {
            query.addBindValue(value);
        }
    };

    if (!v.generateCode) {
        QSqlQuery& lookup = prepared(QStringLiteral("find product"),
                                     QStringLiteral("SELECT ID FROM tbl_3 WHERE PRODUCT_CODE = ? AND CATEGORY_ID = ?"));
        // Code and category together identify an existing product; the same code under another
        // category is not found here and goes on to the insert.
        lookup.addBindValue(v.productCode);
        lookup.addBindValue(categoryId.toLongLong());
        if (!exec(lookup)) {
            return failed("Error at line %1. Error occurred while adding the product.");
        }
        if (lookup.next()) {
            *productId = lookup.value(0).toString();
            lookup.finish();
            QSqlQuery& update = prepared(
                QStringLiteral("update product"),
                QStringLiteral("UPDATE tbl_3 SET CATEGORY_ID = ?, PRODUCT_CODE = ?, NAME = ?, ITEMS_PER_UNIT = ?, "
                               "DESCRIPTION = ?, IMAGE_FILE = ?, TAX_RATE = ?, UNIT_NAME = ?, SUB_UNIT_NAME = ?, "
                               "PRINT_UNIT_NAME = ?, SERVICE_ITEM = ?, ATTRIB_1_ID = ?, ATTRIB_2_ID = ?, "
                               "ATTRIB_3_ID = ?, SUB_CAT_ID = ? WHERE ID = ?"));
            // Every product column is overwritten, so a column left empty in the file empties the
            // stored value too. The new product ID stays 0, which keeps updated products out of
            // batchStored()'s check.
            bindProduct(update, v.productCode);
            update.addBindValue(productId->toLongLong());
            if (!exec(update)) {
                return failed("Error at line %1. Error occurred while updating the product.");
            }
            return Step::Done;
        }
        lookup.finish();
    } else if (!network) {
        // A placeholder row left by an older version would block every new code.
        // (On a server the delete's gap lock would make importers deadlock.)
        QSqlQuery& leftover =
            prepared(QStringLiteral("placeholder"), QStringLiteral("DELETE FROM tbl_3 WHERE PRODUCT_CODE = ?"));
        leftover.addBindValue(ProductStore::placeholderCode());
        if (!exec(leftover)) {
            return failed("Error at line %1. Error occurred while adding the product.");
        }
    }

    QSqlQuery& insert = prepared(
        QStringLiteral("add product"),
        QStringLiteral("INSERT INTO tbl_3 (CATEGORY_ID, PRODUCT_CODE, NAME, ITEMS_PER_UNIT, DESCRIPTION, IMAGE_FILE, "
                       "TAX_RATE, UNIT_NAME, SUB_UNIT_NAME, PRINT_UNIT_NAME, SERVICE_ITEM, ATTRIB_1_ID, ATTRIB_2_ID, "
                       "ATTRIB_3_ID, SUB_CAT_ID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // The final code is counted up from the row's ID, which exists only after the insert, so the
    // row first goes in under a temporary code.
    bindProduct(insert, v.generateCode ? ProductStore::temporaryCode() : v.productCode);
    if (!exec(insert)) {
        return failed("Error at line %1. Error occurred while adding the product.");
    }
    *productId = insert.lastInsertId().toString();
    if (productId->isEmpty()) {
        return failed("Error at line %1. Error occurred while adding the product.");
    }
    if (v.generateCode) {
        QString code;
        if (!InventoryCodes::generateProductCode(database, productId->toLongLong(), &code)) {
            return failed("Error at line %1. Error occurred while adding the product.");
        }
        // importStock() takes this as the stock code when the file gives none.
        v.productCode = code;
    }
    // Set for an added product only; together with the code it lets batchStored() look for the row
    // after a broken commit.
    v.addedProductId = productId->toLongLong();
    return Step::Done;
}

// Writes the line's stock row: the one already holding the stock code is updated, otherwise a new
// one is added. It runs after importProduct(), whose product ID and perhaps generated code it
// uses.
InventoryImport::Step InventoryImport::importStock(const Values& v, const QString& productId, int line,
                                                  QTextStream& log)
{
    bool updating = false;
    // `updating` is captured by reference, so the message fits the statement once the lookup has
    // decided; failures before that are logged as adding.
    const auto failed = [&]() {
        if (lockError()) {
            return Step::Retry;
        }
        writeLog(log, updating ? message("Error at line %1. Error occurred while updating stock.", line)
                               : message("Error at line %1. Error occurred while adding stock.", line));
        return Step::Failed;
    };

    QString vendor = v.vendor;
    QString vendorId;
    const Step step = findOrCreate(QStringLiteral("tbl_4"), vendor, &vendorId);
    if (step != Step::Done) {
        return step == Step::Retry ? step : failed();
    }

    // Only makes sure the location is listed; its ID is not used, because the stock row stores the
    // location's text.
    if (!v.storageLocation.isEmpty()) {
        QString locationId;
        const Step located = findOrCreate(QStringLiteral("tbl_10_1"), v.storageLocation, &locationId);
        if (located != Step::Done) {
            return located == Step::Retry ? located : failed();
        }
    }

    QString stockCode = v.stockCode.isEmpty() ? v.productCode : v.stockCode;
    QSqlQuery& lookup =
        prepared(QStringLiteral("find stock"), QStringLiteral("SELECT ID, PRODUCT_ID FROM tbl_10 WHERE BAR_CODE = ?"));
    // Returns false only when the query fails. A code that nobody has gives true with an empty ID,
    // and the owner then keeps its old value.
    const auto find = [&](const QString& code, QString* id, QString* owner) {
        lookup.addBindValue(code);
        if (!exec(lookup)) {
            return false;
        }
        id->clear();
        if (lookup.next()) {
            *id = lookup.value(0).toString();
            *owner = lookup.value(1).toString();
        }
        lookup.finish();
        return true;
    };
    QString stockId;
    QString owner;
    if (!find(stockCode, &stockId, &owner)) {
        return failed();
    }
    // A stock code given in the file is different: the row that has it is updated and moved to
    // this product, whoever owned it.
    if (!stockId.isEmpty() && v.stockCode.isEmpty() && owner != productId) {
        // A derived code never takes over another product's row: the first
        // free number counted up from the product code.
        qlonglong number = v.productCode.toLongLong();
        do {
            // The first round tries the product code again. With the codes 12 and 13 in use, the
            // third round finds 14 free. A product code that is not a number counts from 0.
            stockCode = QString::number(number++);
            if (!find(stockCode, &stockId, &owner)) {
                return failed();
            }
        } while (!stockId.isEmpty());
    }
    // After the search above the ID is empty, so a derived code that had to be changed always
    // leads to a new row.
    updating = !stockId.isEmpty();

    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QSqlQuery& write =
        updating ? prepared(QStringLiteral("update stock"),
                            QStringLiteral("UPDATE tbl_10 SET PRODUCT_ID = ?, VENDOR_ID = ?, BAR_CODE = ?, "
                                           "BATCH_NUMBER = ?, EXPIRY_DATE = ?, STORAGE_LOCATION = ?, PURCHASE_PRICE = ?, "
                                           "SALE_PRICE = ?, QUANTITY = ?, SUB_ITEMS = ?, SHOW_ON_POS = ?, DISCOUNT = ?, "
                                           "REORDER_LEVEL = ?, REORDER_QUANTITY = ?, RECEIVED_DATE = ?, "
                                           "LAST_MODIFIED = ? WHERE ID = ?"))
                 : prepared(QStringLiteral("add stock"),
                            QStringLiteral("INSERT INTO tbl_10 (PRODUCT_ID, VENDOR_ID, BAR_CODE, BATCH_NUMBER, "
                                           "EXPIRY_DATE, STORAGE_LOCATION, PURCHASE_PRICE, SALE_PRICE, QUANTITY, "
                                           "SUB_ITEMS, SHOW_ON_POS, DISCOUNT, REORDER_LEVEL, REORDER_QUANTITY, "
                                           "RECEIVED_DATE, LAST_MODIFIED, WHOLE_SALE_PRICE) VALUES (?, ?, ?, ?, ?, ?, "
                                           "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Bound by position, so the column order in both statements must stay that of stockRow().
    for (const QVariant& value : stockRow(v, productId.toLongLong(), vendorId.toLongLong(), stockCode, now)) {
        write.addBindValue(value);
    }
    // The file has no wholesale column: a new row starts with the sale price as its wholesale
    // price, while an update leaves the stored one alone.
    write.addBindValue(updating ? QVariant(stockId.toLongLong()) : QVariant(v.salePrice));
    if (!exec(write)) {
        return failed();
    }
    return Step::Done;
}

// Both prices of a kind given: the line is written, logged and not counted.
void InventoryImport::logPriceConflicts(const Values& v, int line, QTextStream& log)
{
    if (v.purchaseConflict) {
        writeLog(log, message("Error at line %1. Enter purchase price with or without tax, but not both. One column "
                              "should be empty.",
                              line));
    }
    if (v.saleConflict) {
        writeLog(log, message("Error at line %1. Enter sale price with or without tax, but not both. One column "
                              "should be empty.",
                              line));
    }
}

// A price conflict does not stop the line. It is logged once the product is stored, and the stock
// row is still written with the price that readValues() chose.
InventoryImport::Step InventoryImport::writeLine(Values& v, int line, QTextStream& log, bool* priceConflict)
{
    QString productId;
    Step step = importProduct(v, &productId, line, log);
    if (step != Step::Done) {
        return step;
    }
    logPriceConflicts(v, line, log);
    *priceConflict = v.purchaseConflict || v.saleConflict;
    return importStock(v, productId, line, log);
}

// Imports the file from its second line on. Accepted lines are either collected and written
// together or written one by one into an open transaction; in both cases a batch ends by size or
// after a second, and the last one after the loop. The outcome starts afresh with each call, as
// does the name cache, since names may have changed in the database between two imports.
InventoryImport::Outcome InventoryImport::run(QTextStream& data, QTextStream& log,
                                              const std::function<void(const QString&)>& progress)
{
    outcome = Outcome();
    names.clear();
    batch.clear();
    batchWrites = 0;
    batchAttempts = 0;
    // On a server the lines wait for their batch and are written together.
    const bool deferred = network && setBased;
    CsvRecordReader reader(data, CsvFile::delimiter());
    reader.setColumns(COLUMNS);
    reader.skipLine();

    QElapsedTimer sinceProgress;
    sinceProgress.start();
    const auto show = [&](const QString& text, bool always) {
        // At most one text every 50 ms, so that the display does not slow down the import;
        // messages marked `always` are shown regardless.
        if (progress && (always || sinceProgress.elapsed() >= 50)) {
            progress(text);
            sinceProgress.restart();
        }
    };

    CsvRecordReader::Record record;
    while (reader.next(&record)) {
        // Lines of the file after the header; a record by its first line.
        const int line = record.firstLine - 1;
        show(QCoreApplication::translate("InventoryImport", "Processing record %1").arg(line), false);
        BatchLine entry;
        entry.line = line;
        QTextStream lineLog(&entry.log);
        const QStringList& fields = record.fields;
        bool extraValue = false;
        // Extra columns are accepted as long as they are empty: a line of 35 fields passes when
        // its last three hold nothing.
        for (int i = COLUMNS; i < fields.size(); ++i) {
            extraValue = extraValue || !fields.at(i).isEmpty();
        }
        if (record.malformed) {
            writeLog(lineLog, message("Error at line %1. A quoted value is not closed.", line));
        } else if (fields.size() < COLUMNS || extraValue) {
            show(QCoreApplication::translate("InventoryImport", "Invalid line at index %1").arg(line), true);
            writeLog(lineLog, message("Error at line %1. Expected columns %2, but found %3 column(s).Make sure you have "
                                      "selected correct data delimiter.",
                                      line)
                                  .arg(COLUMNS)
                                  .arg(fields.size()));
        } else if (fields.at(0).isEmpty() || fields.at(1).isEmpty()) {
            // Both texts are logged when category and name are missing together.
            if (fields.at(0).isEmpty()) {
                writeLog(lineLog, message("Error at line %1. No Category provided.", line));
            }
            if (fields.at(1).isEmpty()) {
                writeLog(lineLog, message("Error at line %1. No Product name provided.", line));
            }
        } else {
            entry.write = readValues(fields, line, lineLog, &entry.values);
        }
        // The stream lets go of the text before the entry moves into the batch.
        lineLog.flush();
        lineLog.setString(nullptr);

        if (!entry.write) {
            // Refused: its log text follows the batch's earlier lines.
            outcome.good = false;
            // With no lines waiting, the text can go straight to the log. Otherwise it queues
            // behind them, since their own texts are known only after the commit.
            if (batch.empty()) {
                log << entry.log;
            } else {
                batch.push_back(std::move(entry));
            }
            continue;
        }
        if (deferred) {
            if (batchWrites == 0) {
                // The clock starts with the batch's first line, so time spent on refused lines
                // before it does not count.
                batchClock.start();
            }
            batch.push_back(std::move(entry));
            ++batchWrites;
            // The time is looked at only after a line has been added, so a batch may last somewhat
            // longer than the second.
            if (batchWrites >= batchLines || batchClock.elapsed() >= 1000) {
                writePendingBatch(log);
            }
            if (outcome.lostAtLine != 0) {
                break;
            }
            continue;
        }
        // The transaction opens with the first accepted line and not before, so a file of refused
        // lines never opens one.
        if (!inBatch) {
            if (!beginBatch()) {
                if (connectionLost()) {
                    stopLost(line, log);
                    break;
                }
                outcome.good = false;
                writeLog(log, message("Error at line %1. The line could not be saved; nothing of it was written.", line));
                // Only this line is given up; the next accepted one tries to open a transaction
                // again.
                continue;
            }
            batchClock.start();
        }
        batch.push_back(std::move(entry));
        ++batchWrites;
        // Written through the entry now in the batch, so that its log text, count and new product
        // ID stay with it for retries and the commit.
        const Step step = writeBatchLine(batch.back());
        // After a successful retry the transaction is still open and filled, and the batch goes on
        // collecting lines. A line that failed by itself needs nothing here, as its savepoint has
        // been rolled back.
        if (step == Step::Broken || (step == Step::Retry && !retryBatch())) {
            abandonBatch(log);
        } else if (batchWrites >= batchLines || batchClock.elapsed() >= 1000) {
            commitBatch(log);
        }
        // Set by stopLost() or settleLostCommit() inside the calls above; reading on would only
        // produce lines that cannot be stored.
        if (outcome.lostAtLine != 0) {
            break;
        }
    }
    // After a lost connection the lines not read yet stay unread.
    if (outcome.lostAtLine == 0) {
        // The last batch is rarely full, so it is written or committed here, along with the log
        // text of refused lines waiting in it.
        if (deferred) {
            writePendingBatch(log);
        } else {
            commitBatch(log);
        }
    }
    log.flush();
    return outcome;
}
