#include "InventoryImport.h"

#include "LogCategories.h"

#include <QDateTime>
#include <QHash>
#include <QPair>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QVariant>

// The server's batch writer: each batch in a few statements over all its lines.

namespace {

// "?, ?, ?" for `count` values.
QString listMarks(int count)
{
    QString text;
    text.reserve(count * 3);
    for (int i = 0; i < count; ++i) {
        text += i ? QStringLiteral(", ?") : QStringLiteral("?");
    }
    return text;
}

// "(?, ?), (?, ?)" for `rows` rows of `columns` values.
QString rowMarks(int rows, int columns)
{
    const QString row = QLatin1Char('(') + listMarks(columns) + QLatin1Char(')');
    QStringList all;
    all.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        all << row;
    }
    return all.join(QStringLiteral(", "));
}

// Table and column names are fixed here; every value of the file is bound.
const QStringList PRODUCT_COLUMNS{"CATEGORY_ID",   "PRODUCT_CODE", "NAME",          "ITEMS_PER_UNIT",
                                  "DESCRIPTION",   "IMAGE_FILE",   "TAX_RATE",      "UNIT_NAME",
                                  "SUB_UNIT_NAME", "PRINT_UNIT_NAME", "SERVICE_ITEM", "ATTRIB_1_ID",
                                  "ATTRIB_2_ID",   "ATTRIB_3_ID",  "SUB_CAT_ID"};
const QStringList STOCK_COLUMNS{"PRODUCT_ID",     "VENDOR_ID",     "BAR_CODE",         "BATCH_NUMBER",
                                "EXPIRY_DATE",    "STORAGE_LOCATION", "PURCHASE_PRICE", "SALE_PRICE",
                                "QUANTITY",       "SUB_ITEMS",     "SHOW_ON_POS",      "DISCOUNT",
                                "REORDER_LEVEL",  "REORDER_QUANTITY", "RECEIVED_DATE", "LAST_MODIFIED"};

}

struct InventoryImport::SetLine
{
    BatchLine* entry = nullptr;
    // Category, sub-category, attributes 1 to 3.
    qlonglong ids[5] = {0, 1, 1, 1, 1};
    qlonglong vendorId = 0;
    // Index of the product row in the batch's plan; its ID and code once known.
    int product = -1;
    qlonglong productId = 0;
    QString productCode;
};

bool InventoryImport::execOnce(QSqlQuery& query, const QString& statement, const QVariantList& values)
{
    query.setForwardOnly(true);
    if (!query.prepare(statement)) {
        lastErrorCode = query.lastError().nativeErrorCode().toInt();
        qCDebug(corvaloInventory) << "import statement not prepared:" << query.lastError().databaseText()
                                  << query.lastError().driverText();
        return false;
    }
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    return exec(query);
}

// Rows the batch found by their codes: locked first (one that has gone since
// is the line-by-line path's case), then all given their new values, each
// row's ID first, in one statement.
InventoryImport::Step InventoryImport::updateRowsSet(const QString& table, const QStringList& columns,
                                                   const QVariantList& ids, const QVariantList& values)
{
    QSqlQuery lock(database);
    if (!execOnce(lock, QStringLiteral("SELECT ID FROM %1 WHERE ID IN (%2) FOR UPDATE").arg(table, listMarks(ids.size())),
                  ids)) {
        return lockError() ? Step::Retry : Step::Failed;
    }
    int present = 0;
    while (lock.next()) {
        ++present;
    }
    if (present != ids.size()) {
        return Step::Failed;
    }
    QStringList sets;
    for (const QString& column : columns) {
        sets << QStringLiteral("%1 = VALUES(%1)").arg(column);
    }
    QSqlQuery update(database);
    if (!execOnce(update,
                  QStringLiteral("INSERT INTO %1 (ID, %2) VALUES %3 ON DUPLICATE KEY UPDATE %4")
                      .arg(table, columns.join(QStringLiteral(", ")), rowMarks(ids.size(), columns.size() + 1),
                           sets.join(QStringLiteral(", "))),
                  values)) {
        return lockError() ? Step::Retry : Step::Failed;
    }
    return Step::Done;
}

// The batch's products: the rows its codes name are found with one statement,
// new ones inserted together and read back by their codes, the found ones
// (locked first, so none has gone) updated together. A code written twice in
// the batch is one row with the last line's values, as the line-by-line path
// leaves it.
InventoryImport::Step InventoryImport::writeProductsSet(std::vector<SetLine>& lines)
{
    const auto failed = [this]() { return lockError() ? Step::Retry : Step::Failed; };
    struct Row
    {
        qlonglong id = 0;
        bool found = false;
        int firstLine = 0;
        int lastLine = 0;
        QString code;
        bool generated = false;
    };

    QStringList typed;
    QHash<QString, int> rowByCode;
    for (const SetLine& line : lines) {
        const Values& v = line.entry->values;
        if (!v.generateCode && !rowByCode.contains(v.productCode)) {
            rowByCode.insert(v.productCode, -1);
            typed << v.productCode;
        }
    }
    // Found by code only when its category matches too; a code under another
    // category makes that line fail, which only the line-by-line path logs.
    QHash<QString, QPair<qlonglong, qlonglong>> existing;
    if (!typed.isEmpty()) {
        QSqlQuery query(database);
        if (!execOnce(query,
                      QStringLiteral("SELECT ID, PRODUCT_CODE, CATEGORY_ID FROM tbl_3 WHERE PRODUCT_CODE IN (%1)")
                          .arg(listMarks(typed.size())),
                      QVariantList(typed.cbegin(), typed.cend()))) {
            return failed();
        }
        while (query.next()) {
            const QString code = query.value(1).toString();
            if (!rowByCode.contains(code)) {
                // Equal to a code of the file only by the server's collation.
                return Step::Failed;
            }
            existing.insert(code, qMakePair(query.value(0).toLongLong(), query.value(2).toLongLong()));
        }
    }

    const QString token = QString::number(QRandomGenerator::global()->generate64(), 36);
    std::vector<Row> rows;
    for (int i = 0; i < int(lines.size()); ++i) {
        SetLine& line = lines[i];
        const Values& v = line.entry->values;
        Row row;
        row.firstLine = row.lastLine = i;
        if (v.generateCode) {
            // Stands in for the code until the row's ID gives it one.
            row.code = QStringLiteral("~%1~%2").arg(token).arg(i);
            row.generated = true;
        } else {
            int& known = rowByCode[v.productCode];
            if (known >= 0) {
                if (lines[rows[known].firstLine].ids[0] != line.ids[0]) {
                    return Step::Failed;
                }
                rows[known].lastLine = i;
                line.product = known;
                continue;
            }
            const auto found = existing.constFind(v.productCode);
            if (found != existing.constEnd()) {
                if (found.value().second != line.ids[0]) {
                    return Step::Failed;
                }
                row.id = found.value().first;
                row.found = true;
            }
            row.code = v.productCode;
            known = int(rows.size());
        }
        line.product = int(rows.size());
        rows.push_back(row);
    }

    const auto values = [&](const Row& row, bool withId) {
        const SetLine& line = lines[row.lastLine];
        const qlonglong attributes[3] = {line.ids[2], line.ids[3], line.ids[4]};
        QVariantList list = productRow(line.entry->values, line.ids[0], row.code, attributes, line.ids[1]);
        if (withId) {
            list.prepend(row.id);
        }
        return list;
    };
    QVariantList added;
    QVariantList addedCodes;
    QVariantList changed;
    QVariantList changedIds;
    int addedRows = 0;
    for (const Row& row : rows) {
        if (row.found) {
            changed += values(row, true);
            changedIds << row.id;
        } else {
            added += values(row, false);
            addedCodes << row.code;
            ++addedRows;
        }
    }
    const int columns = PRODUCT_COLUMNS.size();
    if (addedRows > 0) {
        QSqlQuery insert(database);
        if (!execOnce(insert,
                      QStringLiteral("INSERT INTO tbl_3 (%1) VALUES %2")
                          .arg(PRODUCT_COLUMNS.join(QStringLiteral(", ")), rowMarks(addedRows, columns)),
                      added)) {
            return failed();
        }
        QSqlQuery readBack(database);
        if (!execOnce(readBack,
                      QStringLiteral("SELECT ID, PRODUCT_CODE FROM tbl_3 WHERE PRODUCT_CODE IN (%1)")
                          .arg(listMarks(addedRows)),
                      addedCodes)) {
            return failed();
        }
        QHash<QString, qlonglong> ids;
        while (readBack.next()) {
            ids.insert(readBack.value(1).toString(), readBack.value(0).toLongLong());
        }
        for (Row& row : rows) {
            if (!row.found) {
                row.id = ids.value(row.code);
                if (row.id == 0) {
                    return Step::Failed;
                }
            }
        }
    }
    if (!changedIds.isEmpty()) {
        const Step step = updateRowsSet(QStringLiteral("tbl_3"), PRODUCT_COLUMNS, changedIds, changed);
        if (step != Step::Done) {
            return step;
        }
    }

    // Generated codes, line by line as the line-by-line path gives them: the
    // smallest number from the row's ID that no product has, nor an earlier
    // line of the batch. A number that a later line of the batch brought as
    // its own code was free when that path gave it.
    QHash<QString, qlonglong> holders;
    QSet<QString> given;
    QVariantList codeChanges;
    QVariantList codeIds;
    QHash<qlonglong, int> batchRowLine;
    for (const Row& row : rows) {
        if (!row.found) {
            batchRowLine.insert(row.id, row.firstLine);
        }
    }
    const auto lookUp = [&](const QStringList& codes) {
        QSqlQuery query(database);
        if (!execOnce(query,
                      QStringLiteral("SELECT ID, PRODUCT_CODE FROM tbl_3 WHERE PRODUCT_CODE IN (%1)")
                          .arg(listMarks(codes.size())),
                      QVariantList(codes.cbegin(), codes.cend()))) {
            return false;
        }
        for (const QString& code : codes) {
            holders.insert(code, 0);
        }
        while (query.next()) {
            const QString code = query.value(1).toString();
            if (!holders.contains(code)) {
                lastErrorCode = 0;
                return false;
            }
            holders.insert(code, query.value(0).toLongLong());
        }
        return true;
    };
    QStringList first;
    for (const Row& row : rows) {
        if (row.generated) {
            first << QString::number(row.id);
        }
    }
    if (!first.isEmpty() && !lookUp(first)) {
        return failed();
    }
    for (Row& row : rows) {
        if (!row.generated) {
            continue;
        }
        for (qlonglong number = row.id;; ++number) {
            const QString code = QString::number(number);
            if (!holders.contains(code)) {
                QStringList more;
                for (int k = 0; k < 64; ++k) {
                    more << QString::number(number + k);
                }
                if (!lookUp(more)) {
                    return failed();
                }
            }
            const qlonglong holder = holders.value(code);
            if (holder != 0 && batchRowLine.value(holder, -1) > row.firstLine) {
                return Step::Failed;
            }
            if (holder == 0 && !given.contains(code)) {
                given.insert(code);
                row.code = code;
                break;
            }
        }
        codeIds << row.id;
        codeChanges << row.id << row.code;
    }
    if (!codeIds.isEmpty()) {
        QString cases;
        for (int i = 0; i < codeIds.size(); ++i) {
            cases += QStringLiteral(" WHEN ? THEN ?");
        }
        QSqlQuery update(database);
        if (!execOnce(update,
                      QStringLiteral("UPDATE tbl_3 SET PRODUCT_CODE = CASE ID%1 END WHERE ID IN (%2)")
                          .arg(cases, listMarks(codeIds.size())),
                      codeChanges + codeIds)) {
            return failed();
        }
    }

    for (SetLine& line : lines) {
        const Row& row = rows[line.product];
        line.productId = row.id;
        line.productCode = row.generated ? row.code : line.entry->values.productCode;
        if (!row.found && &line == &lines[row.firstLine]) {
            line.entry->addedProductId = row.id;
            line.entry->addedProductCode = line.productCode;
        }
    }
    return Step::Done;
}

// The batch's stock rows: found by their codes with one statement, new ones
// inserted together, found ones locked and updated together. A stock code
// written twice is one row with the last line's values (the price for whole
// sale from the line that added it), as the line-by-line path leaves it.
InventoryImport::Step InventoryImport::writeStockSet(std::vector<SetLine>& lines)
{
    const auto failed = [this]() { return lockError() ? Step::Retry : Step::Failed; };
    struct Row
    {
        qlonglong id = 0;
        int firstLine = 0;
        int lastLine = 0;
        QString code;
    };

    QStringList codes;
    QHash<QString, int> rowByCode;
    for (const SetLine& line : lines) {
        const Values& v = line.entry->values;
        const QString code = v.stockCode.isEmpty() ? line.productCode : v.stockCode;
        if (!rowByCode.contains(code)) {
            rowByCode.insert(code, -1);
            codes << code;
        }
    }
    QHash<QString, QPair<qlonglong, qlonglong>> existing;
    {
        QSqlQuery query(database);
        if (!execOnce(query,
                      QStringLiteral("SELECT ID, PRODUCT_ID, BAR_CODE FROM tbl_10 WHERE BAR_CODE IN (%1)")
                          .arg(listMarks(codes.size())),
                      QVariantList(codes.cbegin(), codes.cend()))) {
            return failed();
        }
        while (query.next()) {
            const QString code = query.value(2).toString();
            if (!rowByCode.contains(code)) {
                return Step::Failed;
            }
            existing.insert(code, qMakePair(query.value(0).toLongLong(), query.value(1).toLongLong()));
        }
    }

    std::vector<Row> rows;
    for (int i = 0; i < int(lines.size()); ++i) {
        const SetLine& line = lines[i];
        const Values& v = line.entry->values;
        const QString code = v.stockCode.isEmpty() ? line.productCode : v.stockCode;
        int& known = rowByCode[code];
        const auto found = existing.constFind(code);
        const bool exists = known >= 0 || found != existing.constEnd();
        const qlonglong owner = known >= 0 ? lines[rows[known].lastLine].productId
                                : exists   ? found.value().second
                                           : 0;
        // A code taken from the product never takes over another product's
        // row; finding the next free one is the line-by-line path's work.
        if (v.stockCode.isEmpty() && exists && owner != line.productId) {
            return Step::Failed;
        }
        if (known >= 0) {
            rows[known].lastLine = i;
            continue;
        }
        Row row;
        row.code = code;
        row.firstLine = row.lastLine = i;
        row.id = exists ? found.value().first : 0;
        known = int(rows.size());
        rows.push_back(row);
    }

    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QVariantList added;
    QVariantList changed;
    QVariantList changedIds;
    int addedRows = 0;
    for (const Row& row : rows) {
        const SetLine& line = lines[row.lastLine];
        QVariantList values = stockRow(line.entry->values, line.productId, line.vendorId, row.code, now);
        if (row.id != 0) {
            changed << row.id;
            changed += values;
            changedIds << row.id;
        } else {
            added += values;
            added << lines[row.firstLine].entry->values.salePrice;
            ++addedRows;
        }
    }
    const int columns = STOCK_COLUMNS.size();
    if (!changedIds.isEmpty()) {
        const Step step = updateRowsSet(QStringLiteral("tbl_10"), STOCK_COLUMNS, changedIds, changed);
        if (step != Step::Done) {
            return step;
        }
    }
    if (addedRows > 0) {
        QSqlQuery insert(database);
        if (!execOnce(insert,
                      QStringLiteral("INSERT INTO tbl_10 (%1, WHOLE_SALE_PRICE) VALUES %2")
                          .arg(STOCK_COLUMNS.join(QStringLiteral(", ")), rowMarks(addedRows, columns + 1)),
                      added)) {
            return failed();
        }
    }
    return Step::Done;
}

// The batch's lines in a few statements: names first (line by line, as most
// are known after the first batches), then products, then stock rows.
InventoryImport::Step InventoryImport::writeBatchSet()
{
    std::vector<SetLine> lines;
    for (BatchLine& entry : batch) {
        entry.addedProductId = 0;
        entry.addedProductCode.clear();
        if (entry.write) {
            SetLine line;
            line.entry = &entry;
            lines.push_back(line);
        }
    }
    static const char* const tables[] = {"tbl_2", "tbl_2_4", "tbl_2_1", "tbl_2_2", "tbl_2_3"};
    for (SetLine& line : lines) {
        const Values& v = line.entry->values;
        const QString* texts[] = {&v.category, &v.subCategory, &v.attributes[0], &v.attributes[1], &v.attributes[2]};
        QString id;
        for (int i = 0; i < 5; ++i) {
            if (i > 0 && texts[i]->isEmpty()) {
                continue;
            }
            const Step step = findOrCreate(QLatin1String(tables[i]), *texts[i], &id);
            if (step != Step::Done) {
                return step;
            }
            line.ids[i] = id.toLongLong();
        }
        Step step = findOrCreate(QStringLiteral("tbl_4"), v.vendor, &id);
        if (step != Step::Done) {
            return step;
        }
        line.vendorId = id.toLongLong();
        if (!v.storageLocation.isEmpty()) {
            step = findOrCreate(QStringLiteral("tbl_10_1"), v.storageLocation, &id);
            if (step != Step::Done) {
                return step;
            }
        }
    }
    batchNames += lineNames;
    lineNames.clear();

    Step step = writeProductsSet(lines);
    if (step == Step::Done) {
        step = writeStockSet(lines);
    }
    if (step != Step::Done) {
        return step;
    }
    for (SetLine& line : lines) {
        BatchLine& entry = *line.entry;
        const Values& v = entry.values;
        entry.log.clear();
        QTextStream lineLog(&entry.log);
        logPriceConflicts(v, entry.line, lineLog);
        lineLog.flush();
        entry.counted = !v.purchaseConflict && !v.saleConflict;
    }
    return Step::Done;
}
