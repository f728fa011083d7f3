/*
 * Writes and reads product rows in tbl_3 and gives each new product a first stock row in tbl_10.
 * add() repeats addOnce() while lock conflicts stop it; addOnce() keeps the product insert, the
 * code generation, the stock row and the optional copy of stock values in one transaction, so a
 * product is never left half added. The helpers report a conflict to add() through the file-level
 * flag addMetLockConflict, which is shared and unguarded, so adds must not run on two threads at
 * once. Changes to existing products are single statements, checked afterwards by wroteRow().
 */
#include "ProductStore.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "DatabaseSupport.h"
#include "InventoryCodes.h"
#include "LogCategories.h"
#include "ProductPicture.h"

#include <QDateTime>
#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QThread>
#include <QUuid>
#include <QVariant>
#include <QLatin1Char>
#include <QLatin1String>

namespace {

// Set when a statement of the add in progress met a lock conflict.
bool addMetLockConflict = false;

// Besides logging, this is how a failed helper tells add() that another attempt may succeed. The
// flag is only raised here, never cleared; add() clears it before each attempt, so a conflict left
// by update() or a lookup does no harm.
void logFailure(const char* what, const QSqlQuery& query)
{
    qCDebug(corvaloInventory).noquote() << what << query.lastError().databaseText() << query.lastError().driverText()
                       << "statement:" << query.lastQuery();
    if (DatabaseSupport::isLockConflict(query.lastError())) {
        addMetLockConflict = true;
    }
}

QSqlDatabase& inventory()
{
    return *CDBManager::instance()->inventoryDatabase();
}

// SQLite takes the pragma only outside a transaction; MySQL has none.
void enableForeignKeys()
{
    // The setting belongs to the connection and SQLite normally starts with it off, so the writing
    // methods repeat it before they begin.
    if (CAppContext::instance()->databaseType == 1) {
        QSqlQuery(inventory()).exec(QStringLiteral("PRAGMA foreign_keys = ON;"));
    }
}

// Whether an executed update of product `id` reached its row. MySQL counts
// changed rows only, so an unchanged row is looked up.
bool wroteRow(const QSqlQuery& update, qlonglong id)
{
    // Saving a product without changes on MySQL gives 0 affected rows, but the count finds 1 row
    // and the result is true. For a deleted product both are 0 and the result is false, as it is
    // when the lookup itself fails.
    if (update.numRowsAffected() > 0) {
        return true;
    }
    QSqlQuery exists(inventory());
    exists.prepare(QStringLiteral("SELECT COUNT(*) FROM tbl_3 WHERE ID = :id"));
    exists.bindValue(QStringLiteral(":id"), id);
    return exists.exec() && exists.next() && exists.value(0).toLongLong() > 0;
}

// The insert in addOnce() and the statement in update() use the same placeholder names, so a new
// column has to be added to both statements and here. The row's :id is bound by update() alone.
void bindProduct(QSqlQuery& query, const ProductValues& v)
{
    query.bindValue(QStringLiteral(":category"), v.categoryId);
    query.bindValue(QStringLiteral(":code"), v.code);
    query.bindValue(QStringLiteral(":name"), v.name);
    query.bindValue(QStringLiteral(":ipu"), v.itemsPerUnit);
    query.bindValue(QStringLiteral(":description"), v.description);
    query.bindValue(QStringLiteral(":image"), v.imageFile);
    query.bindValue(QStringLiteral(":tax"), v.taxRate);
    query.bindValue(QStringLiteral(":unit"), v.unitName);
    query.bindValue(QStringLiteral(":subunit"), v.subUnitName);
    query.bindValue(QStringLiteral(":print"), v.printUnitName ? 1 : 0);
    query.bindValue(QStringLiteral(":service"), v.serviceItem ? 1 : 0);
    query.bindValue(QStringLiteral(":a1"), v.attribute1Id);
    query.bindValue(QStringLiteral(":a2"), v.attribute2Id);
    query.bindValue(QStringLiteral(":a3"), v.attribute3Id);
    query.bindValue(QStringLiteral(":subcat"), v.subCategoryId);
}

// A row an older program left under the placeholder blocks every generated
// code through the unique index. Inside the transaction only committed rows
// are seen, so another terminal's row in flight is never taken for one.
void removeLeftoverPlaceholder(QSqlDatabase& db)
{
    QSqlQuery lookup(db);
    lookup.prepare(QStringLiteral("SELECT ID FROM tbl_3 WHERE PRODUCT_CODE = :code"));
    lookup.bindValue(QStringLiteral(":code"), ProductStore::placeholderCode());
    // Failures in this cleanup are logged but do not stop the add, which goes on with its own
    // temporary code.
    if (!lookup.exec()) {
        logFailure("placeholder lookup failed:", lookup);
        return;
    }
    if (!lookup.next()) {
        return;
    }
    const QVariant id = lookup.value(0);
    // Ends the read before the delete, so that no open cursor on the table is left in the way.
    lookup.finish();
    QSqlQuery remove(db);
    // The code is tested again next to the ID, so a row that has received a real code since the
    // lookup is left alone.
    remove.prepare(QStringLiteral("DELETE FROM tbl_3 WHERE ID = :id AND PRODUCT_CODE = :code"));
    remove.bindValue(QStringLiteral(":id"), id);
    remove.bindValue(QStringLiteral(":code"), ProductStore::placeholderCode());
    if (!remove.exec()) {
        logFailure("leftover placeholder not removed:", remove);
    }
}

// Returns false both for a free code and for a failed lookup; failed tells the two apart.
bool stockCodeTaken(QSqlDatabase& db, const QString& code, bool* failed)
{
    QSqlQuery lookup(db);
    lookup.prepare(QStringLiteral("SELECT ID FROM tbl_10 WHERE BAR_CODE = :code"));
    lookup.bindValue(QStringLiteral(":code"), code);
    if (!lookup.exec()) {
        logFailure("stock code lookup failed:", lookup);
        *failed = true;
        return false;
    }
    *failed = false;
    return lookup.next();
}

// The product code itself, or when a stock row has it, the first free number
// counting up from the highest stock row ID.
QString firstStockCodeFor(QSqlDatabase& db, const QString& productCode)
{
    bool failed = false;
    if (!stockCodeTaken(db, productCode, &failed)) {
        return productCode;
    }
    // If the product code is taken and the highest row ID is 41, the loop tries 41, then 42 and so
    // on until a number is free. The number itself can be taken because codes are free text and
    // need not follow the IDs. When the maximum cannot be read, counting starts at 0.
    qlonglong number = 0;
    QSqlQuery highest(db);
    if (highest.exec(QStringLiteral("SELECT MAX(ID) FROM tbl_10")) && highest.next()) {
        number = highest.value(0).toLongLong();
    } else {
        logFailure("highest stock row lookup failed:", highest);
    }
    while (stockCodeTaken(db, QString::number(number), &failed) && !failed) {
        ++number;
    }
    return QString::number(number);
}

bool insertFirstStock(QSqlDatabase& db, qlonglong productId, const QString& stockCode)
{
    // The stock row refers to the vendor named NONE; without such a row, or when the lookup fails,
    // the ID stays 0.
    qlonglong vendorId = 0;
    QSqlQuery vendor(db);
    vendor.prepare(QStringLiteral("SELECT ID FROM tbl_4 WHERE NAME = :name"));
    vendor.bindValue(QStringLiteral(":name"), QStringLiteral("NONE"));
    if (vendor.exec() && vendor.next()) {
        vendorId = vendor.value(0).toLongLong();
    }
    vendor.finish();

    QSqlQuery insert(db);
    insert.prepare(QStringLiteral(
        "INSERT INTO tbl_10 (PRODUCT_ID, VENDOR_ID, BAR_CODE, BATCH_NUMBER, EXPIRY_DATE, STORAGE_LOCATION, "
        "PURCHASE_PRICE, SALE_PRICE, QUANTITY, SUB_ITEMS, SHOW_ON_POS, DISCOUNT, REORDER_LEVEL, REORDER_QUANTITY, "
        "RECEIVED_DATE, LAST_MODIFIED, WHOLE_SALE_PRICE) VALUES (:product, :vendor, :code, :batch, :expiry, "
        ":location, :purchase, :sale, :quantity, :subitems, :pos, :discount, :level, :reorder, :received, "
        ":modified, :wholesale)"));
    insert.bindValue(QStringLiteral(":product"), productId);
    insert.bindValue(QStringLiteral(":vendor"), vendorId);
    insert.bindValue(QStringLiteral(":code"), stockCode);
    insert.bindValue(QStringLiteral(":batch"), QString(QLatin1String("")));
    // A null variant of string type stores SQL NULL, so a new stock row has no expiry date, and
    // likewise no received date below.
    insert.bindValue(QStringLiteral(":expiry"), QVariant(QVariant::String));
    insert.bindValue(QStringLiteral(":location"), QString(QLatin1String("")));
    insert.bindValue(QStringLiteral(":purchase"), 0.0);
    insert.bindValue(QStringLiteral(":sale"), 0.0);
    insert.bindValue(QStringLiteral(":quantity"), 0);
    insert.bindValue(QStringLiteral(":subitems"), 0);
    insert.bindValue(QStringLiteral(":pos"), 1);
    insert.bindValue(QStringLiteral(":discount"), 0.0);
    insert.bindValue(QStringLiteral(":level"), 0);
    insert.bindValue(QStringLiteral(":reorder"), 0);
    insert.bindValue(QStringLiteral(":received"), QVariant(QVariant::String));
    insert.bindValue(QStringLiteral(":modified"),
                     QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    insert.bindValue(QStringLiteral(":wholesale"), 0.0);
    if (!insert.exec()) {
        logFailure("first stock row not added:", insert);
        return false;
    }
    return true;
}

// The source product's first stock row onto the copy's first stock row.
bool copySourceStockValues(QSqlDatabase& db, const QString& sourceCode, const QString& stockCode)
{
    QSqlQuery product(db);
    product.prepare(QStringLiteral("SELECT ID FROM tbl_3 WHERE PRODUCT_CODE = :code"));
    product.bindValue(QStringLiteral(":code"), sourceCode);
    if (!product.exec()) {
        logFailure("source product lookup failed:", product);
        return false;
    }
    // A source product that no longer exists, or one without stock rows further down, counts as
    // success: there is nothing to copy and the new row keeps its starting values. Only a failed
    // statement returns false and so undoes the whole add.
    if (!product.next()) {
        return true;
    }
    const QVariant productId = product.value(0);
    product.finish();

    // This list drives both the SELECT and the UPDATE. PRODUCT_ID and BAR_CODE are left out on
    // purpose, since the copy must keep its own product and its own stock code. LAST_MODIFIED is
    // in it, so the source's time replaces the one set by insertFirstStock().
    static const char* const columns[] = {"VENDOR_ID", "BATCH_NUMBER", "EXPIRY_DATE", "STORAGE_LOCATION",
                                          "PURCHASE_PRICE", "SALE_PRICE", "QUANTITY", "SUB_ITEMS", "SHOW_ON_POS",
                                          "DISCOUNT", "REORDER_LEVEL", "REORDER_QUANTITY", "RECEIVED_DATE",
                                          "LAST_MODIFIED", "WHOLE_SALE_PRICE"};
    QStringList names;
    QStringList assignments;
    for (const char* column : columns) {
        names << QLatin1String(column);
        // Both markers are filled by the one argument, so QUANTITY becomes "QUANTITY = :QUANTITY"
        // and the bind loop can build the placeholder from the column name.
        assignments << QStringLiteral("%1 = :%1").arg(QLatin1String(column));
    }
    QSqlQuery source(db);
    // The order makes the source row definite: of several stock rows, the one with the lowest ID
    // is copied.
    source.prepare(QStringLiteral("SELECT %1 FROM tbl_10 WHERE PRODUCT_ID = :id ORDER BY ID").arg(names.join(", ")));
    source.bindValue(QStringLiteral(":id"), productId);
    if (!source.exec()) {
        logFailure("source stock lookup failed:", source);
        return false;
    }
    if (!source.next()) {
        return true;
    }
    // The values are taken out before finish(), after which the query no longer gives them.
    const QSqlRecord row = source.record();
    source.finish();

    QSqlQuery update(db);
    // The new row is found by its stock code, so insertFirstStock() must have run with the same
    // code in this transaction.
    update.prepare(QStringLiteral("UPDATE tbl_10 SET %1 WHERE BAR_CODE = :stock_code").arg(assignments.join(", ")));
    // Dates are bound as read: text from SQLite, date values from MySQL.
    for (const QString& name : names) {
        update.bindValue(QLatin1Char(':') + name, row.value(name));
    }
    update.bindValue(QStringLiteral(":stock_code"), stockCode);
    if (!update.exec()) {
        logFailure("stock values not copied:", update);
        return false;
    }
    return true;
}

// The outcome keeps the ID and codes gathered so far although their rows are gone, so a caller
// must look at result before using them. A failed rollback is only logged and does not change the
// result.
ProductStore::AddOutcome rollBack(QSqlDatabase& db, ProductStore::AddOutcome outcome, ProductStore::AddResult result)
{
    if (!db.rollback()) {
        qCDebug(corvaloInventory) << "product add not rolled back:" << db.lastError().text();
    }
    outcome.result = result;
    return outcome;
}

}

QString ProductStore::placeholderCode()
{
    return QStringLiteral("AAAAAAAAAAAAAAAAAAAA");
}

// The placeholder, a hyphen and 16 hex digits. The random part keeps two terminals that add at the
// same moment from colliding on the unique code index, and the added length keeps the row from
// matching the search for a leftover placeholder.
QString ProductStore::temporaryCode()
{
    return placeholderCode() + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128).left(16);
}

ProductStore::AddOutcome ProductStore::add(const ProductValues& values, bool generateCode, const QString& copySource)
{
    // Two terminals adding at once can deadlock on the product table's code
    // index; the server then rolls one of them back, which is run again.
    const int attempts = 5;
    for (int attempt = 1;; ++attempt) {
        // Cleared for each attempt, or a conflict from an earlier one would make a later,
        // unrelated failure look worth repeating.
        addMetLockConflict = false;
        const AddOutcome outcome = addOnce(values, generateCode, copySource);
        // A failure without a lock conflict, such as a product code already in use, returns at
        // once because running it again would end the same way. After the fifth attempt the last
        // failure is returned as it is.
        if (outcome.result == AddResult::Added || !addMetLockConflict || attempt == attempts) {
            return outcome;
        }
        qCDebug(corvaloInventory) << "product add met a lock conflict; trying again, attempt" << attempt + 1;
        // The pause grows with each attempt: 20, 40, 60 and 80 ms, at most 200 ms in all. It
        // blocks the calling thread.
        QThread::msleep(static_cast<unsigned long>(20 * attempt));
    }
}

ProductStore::AddOutcome ProductStore::addOnce(const ProductValues& values, bool generateCode,
                                               const QString& copySource)
{
    AddOutcome outcome;
    outcome.code = values.code;
    enableForeignKeys();
    QSqlDatabase& db = inventory();
    // Nothing has been written yet, so there is nothing to roll back, and with the flag still
    // clear add() does not try again.
    if (!db.transaction()) {
        qCDebug(corvaloInventory) << "product add: no transaction:" << db.lastError().text();
        return outcome;
    }
    if (generateCode) {
        removeLeftoverPlaceholder(db);
    }

    QSqlQuery insert(db);
    insert.prepare(QStringLiteral(
        "INSERT INTO tbl_3 (CATEGORY_ID, PRODUCT_CODE, NAME, ITEMS_PER_UNIT, DESCRIPTION, IMAGE_FILE, TAX_RATE, "
        "UNIT_NAME, SUB_UNIT_NAME, PRINT_UNIT_NAME, SERVICE_ITEM, ATTRIB_1_ID, ATTRIB_2_ID, ATTRIB_3_ID, SUB_CAT_ID) "
        "VALUES (:category, :code, :name, :ipu, :description, :image, :tax, :unit, :subunit, :print, :service, "
        ":a1, :a2, :a3, :subcat)"));
    // The final code is made from the row's ID, which exists only after the insert, so a copy of
    // the values goes in under a temporary code first.
    ProductValues row = values;
    if (generateCode) {
        row.code = temporaryCode();
    }
    bindProduct(insert, row);
    if (!insert.exec()) {
        logFailure("product not added:", insert);
        addMetLockConflict = DatabaseSupport::isLockConflict(insert.lastError());
        return rollBack(db, outcome, AddResult::InsertFailed);
    }
    // Read before another statement runs on the connection; the code generator and the stock row
    // both depend on this ID.
    outcome.id = insert.lastInsertId().toLongLong();
    insert.finish();

    QSqlError codeError;
    // The generator runs its own statements, which do not pass through logFailure(), so its error
    // is handed back here and checked for a lock conflict separately.
    if (generateCode && !InventoryCodes::generateProductCode(db, outcome.id, &outcome.code, &codeError)) {
        addMetLockConflict = addMetLockConflict || DatabaseSupport::isLockConflict(codeError);
        return rollBack(db, outcome, AddResult::CodeFailed);
    }

    // By now outcome.code is the final product code, given or generated, so the stock code is
    // normally the same as the product code.
    outcome.firstStockCode = firstStockCodeFor(db, outcome.code);
    // The order matters: the copy updates the row that the insert has just made, and it is skipped
    // when the insert fails or no source was named.
    if (!insertFirstStock(db, outcome.id, outcome.firstStockCode)
        || (!copySource.isEmpty() && !copySourceStockValues(db, copySource, outcome.firstStockCode))) {
        return rollBack(db, outcome, AddResult::StockFailed);
    }
    // A commit can fail with the transaction still open, as when SQLite is busy, so it is rolled
    // back before another attempt begins. The caller sees the same result as for a failed insert.
    if (!db.commit()) {
        qCDebug(corvaloInventory) << "product add not committed:" << db.lastError().text();
        addMetLockConflict = addMetLockConflict || DatabaseSupport::isLockConflict(db.lastError());
        return rollBack(db, outcome, AddResult::InsertFailed);
    }
    outcome.result = AddResult::Added;
    return outcome;
}

// False means either that the statement failed, for instance on a code another product holds, or
// that the row has gone; only the log tells them apart. All columns are written, so values must be
// complete and not just the changed ones.
bool ProductStore::update(qlonglong id, const ProductValues& values)
{
    enableForeignKeys();
    QSqlQuery query(inventory());
    query.prepare(QStringLiteral(
        "UPDATE tbl_3 SET CATEGORY_ID = :category, PRODUCT_CODE = :code, NAME = :name, ITEMS_PER_UNIT = :ipu, "
        "DESCRIPTION = :description, IMAGE_FILE = :image, TAX_RATE = :tax, UNIT_NAME = :unit, "
        "SUB_UNIT_NAME = :subunit, PRINT_UNIT_NAME = :print, SERVICE_ITEM = :service, ATTRIB_1_ID = :a1, "
        "ATTRIB_2_ID = :a2, ATTRIB_3_ID = :a3, SUB_CAT_ID = :subcat WHERE ID = :id"));
    bindProduct(query, values);
    query.bindValue(QStringLiteral(":id"), id);
    if (!query.exec()) {
        logFailure("product not updated:", query);
        return false;
    }
    if (wroteRow(query, id)) {
        return true;
    }
    qCDebug(corvaloInventory) << "product not updated: row" << id << "has gone";
    return false;
}

// No product ID is taken, so a product's own code counts as taken too; when editing, ask only
// about a code that has changed. A failed lookup returns false like a free code.
bool ProductStore::codeTaken(const QString& code)
{
    QSqlQuery query(inventory());
    query.prepare(QStringLiteral("SELECT ID FROM tbl_3 WHERE PRODUCT_CODE = :code"));
    query.bindValue(QStringLiteral(":code"), code);
    if (!query.exec()) {
        logFailure("product code lookup failed:", query);
        return false;
    }
    return query.next();
}

// Only the row changes: it is pointed at the placeholder picture, and the image file itself is not
// touched. Repeating the call for the same product still succeeds, since wroteRow() accepts an
// unchanged row.
bool ProductStore::removePicture(qlonglong id)
{
    enableForeignKeys();
    QSqlQuery query(inventory());
    query.prepare(QStringLiteral("UPDATE tbl_3 SET IMAGE_FILE = :image WHERE ID = :id"));
    query.bindValue(QStringLiteral(":image"), ProductPicture::placeholderPath());
    query.bindValue(QStringLiteral(":id"), id);
    if (!query.exec()) {
        logFailure("picture not removed:", query);
        return false;
    }
    if (wroteRow(query, id)) {
        return true;
    }
    qCDebug(corvaloInventory) << "picture not removed: row" << id << "has gone";
    return false;
}

// The related tables are left joined, so a product whose category or attribute row is missing
// still loads, with NULL in that name. The record carries names under the aliases, while update()
// expects IDs, so they have to be looked up before saving.
bool ProductStore::load(qlonglong id, QSqlRecord* record)
{
    QSqlQuery query(inventory());
    query.prepare(QStringLiteral(
        "SELECT p.ID, c.NAME AS CATEGORY, p.PRODUCT_CODE, p.NAME, p.ITEMS_PER_UNIT, p.DESCRIPTION, p.IMAGE_FILE, "
        "p.TAX_RATE, p.UNIT_NAME, p.SUB_UNIT_NAME, p.PRINT_UNIT_NAME, p.SERVICE_ITEM, a1.NAME AS ATTRIB_1, "
        "a2.NAME AS ATTRIB_2, a3.NAME AS ATTRIB_3, s.NAME AS SUB_CATEGORY FROM tbl_3 p "
        "LEFT JOIN tbl_2 c ON c.ID = p.CATEGORY_ID LEFT JOIN tbl_2_1 a1 ON a1.ID = p.ATTRIB_1_ID "
        "LEFT JOIN tbl_2_2 a2 ON a2.ID = p.ATTRIB_2_ID LEFT JOIN tbl_2_3 a3 ON a3.ID = p.ATTRIB_3_ID "
        "LEFT JOIN tbl_2_4 s ON s.ID = p.SUB_CAT_ID WHERE p.ID = :id"));
    query.bindValue(QStringLiteral(":id"), id);
    qCDebug(corvaloInventorySql).noquote() << "loading product:" << query.lastQuery();
    // A missing row takes the same path as a failed statement, and record is then left as the
    // caller passed it.
    if (!query.exec() || !query.next()) {
        logFailure("product not loaded:", query);
        return false;
    }
    *record = query.record();
    return true;
}
