/*
 * Makes the databases for the purchase-order tests, adds and reads their rows, and saves results
 * as artifacts. Row access here goes through the program's own connections, so setUp has to
 * succeed before any of it. The same functions serve SQLite and MariaDB: setUp picks the kind of
 * database, and the triggers that make statements fail are written for each. On SQLite
 * keepInventory closes the databases, so it belongs after the last query.
 */
#include "PurchaseFixture.h"

#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "CorvaloDialog.h"
#include "MessageSettings.h"
#include "MysqlTestServer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestEnvironment.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QLatin1Char>
#include <QLatin1String>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTextStream>
#include <QWidget>

namespace {

// Binds the values in the order of the question marks and runs one statement. A failure is logged
// with its SQL and returned as false, and insertId is then left untouched.
bool runFixture(const QString& sql, const QVariantList& values, QVariant* insertId = nullptr)
{
    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    query.prepare(sql);
    for (const QVariant& v : values) {
        query.addBindValue(v);
    }
    if (!query.exec()) {
        qWarning().noquote() << "purchase fixture statement failed:" << sql << query.lastError().text();
        return false;
    }
    if (insertId) {
        *insertId = query.lastInsertId();
    }
    return true;
}

}

void PurchaseFixture::clearArtifacts()
{
    QDir(Artifacts::artifactsDir()).removeRecursively();
}

bool PurchaseFixture::mysqlRun()
{
    return MysqlTestServer::selected();
}

bool PurchaseFixture::setUp(RecordingMainWindow* mainWindow, const QString& name)
{
    // Databases still open from an earlier setup are closed before the context and settings are
    // reset and new ones are made.
    PosFixture::closeDatabases();
    PosFixture::resetContext(mainWindow);
    PosFixture::resetSettings();
    PosFixture::loginAdministrator();
    // orderRecord builds its date columns through the context, so the formats are loaded here,
    // after the settings are reset.
    CAppContext::instance()->loadDateFormat();
    CAppContext::instance()->loadTimeFormat();
    bool made = false;
    if (mysqlRun()) {
        // Unique names keep runs on the same server apart. The name argument is used only for the
        // SQLite folder below.
        made = PosFixture::createMysqlDatabases(MysqlTestServer::uniqueSchemaName(QStringLiteral("po_inv")),
                                                MysqlTestServer::uniqueSchemaName(QStringLiteral("po_sales")));
    } else {
        made = PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data/") + name);
    }
    if (!made) {
        return false;
    }
    PosFixture::Stock x1 = PosFixture::stock(QStringLiteral("X1"), QStringLiteral("Fifteen"), 1, 20.0, 5, 0, 15.0);
    PosFixture::Stock ten = PosFixture::stock(QStringLiteral("T1"), QStringLiteral("Ten"), 1, 20.0, 50, 0, 10.0);
    PosFixture::Stock kg = PosFixture::stock(QStringLiteral("F1"), QStringLiteral("Flour"), 1, 3.0, 9, 0, 15.0);
    kg.unitName = QStringLiteral("Kg");
    // The chain stops at the first failure. The products have to be added before the UPDATE, which
    // would otherwise match no row and still succeed. The two vendors share a name, so only their
    // IDs or contact details tell them apart.
    return PosFixture::addStock(x1, QStringLiteral("P15")) > 0 && PosFixture::addStock(ten, QStringLiteral("P10")) > 0
           && PosFixture::addStock(kg, QStringLiteral("KG")) > 0
           && runFixture(QStringLiteral("UPDATE tbl_3 SET PRINT_UNIT_NAME = 1 WHERE PRODUCT_CODE = 'KG'"), {})
           && runFixture(QStringLiteral("INSERT INTO tbl_4 (ID, NAME, ADDRESS, EMAIL, CONTACT_NUMBER) VALUES "
                                        "(7, 'Acme Supplies', 'North Road 1', 'north@acme.test', '111'), "
                                        "(8, 'Acme Supplies', 'South Road 2', 'south@acme.test', '222')"),
                         {});
}

qlonglong PurchaseFixture::addOrder(const Order& order)
{
    QVariant id;
    // A null paidAmount is bound as a null of type double, so the column holds NULL and not 0. The
    // eleven values follow the order of the question marks; the shipping fields and the note are
    // the same for every order.
    const bool made = runFixture(
        QStringLiteral("INSERT INTO tbl_14 (VENDOR_ID, STATUS, SENT_DATE, DELIVERY_DATE, SUB_TOTAL, SALES_TAX, TOTAL, "
                       "NOTES, DISABLE_TAX, SHIP_TO_COMPANY_ADDRESS, SHIPPING_NAME, SHIPPING_ADDRESS, "
                       "SHIPPING_CONTACT, SHIP_VIA, LAST_MODIFIED, PAYMENT_STATUS, PAID_AMOUNT) VALUES "
                       "(?, ?, ?, ?, ?, ?, ?, 'fixture order', ?, 0, 'Shop', 'Main Street', '555', 'Truck', ?, ?, ?)"),
        {order.vendorId, order.status, order.sentDate, order.deliveryDate, order.subTotal, order.salesTax, order.total,
         order.disableTax, order.lastModified, order.paymentStatus,
         order.paidAmount.isNull() ? QVariant(QVariant::Double) : order.paidAmount},
        &id);
    // -1 means that the insert failed.
    return made ? id.toLongLong() : -1;
}

qlonglong PurchaseFixture::addLine(qlonglong orderId, const QString& productCode, qlonglong quantity,
                                   double unitPrice, double lineTotal, const QString& stockId)
{
    QVariant id;
    // The product ID is looked up by code within the insert. The code must exist in tbl_3: with no
    // match the SELECT yields no row, nothing is inserted, and the statement still counts as
    // successful.
    const bool made = runFixture(
        QStringLiteral("INSERT INTO tbl_15 (PORDER_ID, PRODUCT_ID, QUANTITY, UNIT_PRICE, LINE_TOTAL, SALE_PRICE, "
                       "BATCH_NUMBER, EXPIRY_DATE, STORAGE_LOCATION, STOCK_ID) SELECT ?, ID, ?, ?, ?, 0, 'B7', "
                       "'2025-06-30', '', ? FROM tbl_3 WHERE PRODUCT_CODE = ?"),
        {orderId, quantity, unitPrice, lineTotal, stockId, productCode}, &id);
    return made ? id.toLongLong() : -1;
}

QSqlRecord PurchaseFixture::orderRecord(qlonglong id)
{
    CAppContext* context = CAppContext::instance();
    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    // The inner join needs the vendor to exist, or the order is not found. The column order is
    // part of the result, for callers that read the record by position.
    query.prepare(QStringLiteral("SELECT o.ID, v.NAME, o.STATUS,")
                  + context->sqlDateFormatExpression(QStringLiteral("o.SENT_DATE"), QStringLiteral("SENT DATE"))
                  + QLatin1Char(',')
                  + context->sqlDateFormatExpression(QStringLiteral("o.DELIVERY_DATE"), QStringLiteral("DELIVERY DATE"))
                  + QStringLiteral(", o.LAST_MODIFIED, o.SUB_TOTAL, o.SALES_TAX, o.TOTAL, o.NOTES, o.DISABLE_TAX, "
                                   "o.SHIP_TO_COMPANY_ADDRESS, o.SHIPPING_NAME, o.SHIPPING_ADDRESS, "
                                   "o.SHIPPING_CONTACT, o.SHIP_VIA, o.PAYMENT_STATUS, o.PAID_AMOUNT "
                                   "FROM tbl_14 o JOIN tbl_4 v ON v.ID = o.VENDOR_ID WHERE o.ID = ?"));
    query.addBindValue(id);
    // A failed statement and a missing order both end here with an empty record; for a missing
    // order the logged error text is empty.
    if (!query.exec() || !query.next()) {
        qWarning() << "order record not read:" << query.lastError().text();
        return QSqlRecord();
    }
    return query.record();
}

namespace {

bool failStatements(const QString& table, const QString& event, bool fail)
{
    // One name for each table and event, such as corvalo_test_fail_tbl_14_update, so failing
    // updates and failing inserts can be switched separately.
    const QString name = QStringLiteral("corvalo_test_fail_%1_%2").arg(table, event.toLower());
    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    // Dropped in either case: switching on twice does not clash with the old trigger, and
    // switching off works when there is none.
    if (!query.exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + name)) {
        return false;
    }
    if (!fail) {
        return true;
    }
    // Both forms stop the statement with the text "locked", each in its own SQL dialect. They fire
    // for each row, so a statement that touches no row still succeeds.
    const QString trigger =
        CAppContext::instance()->databaseType == 2
            ? QStringLiteral("CREATE TRIGGER %1 BEFORE %3 ON %2 FOR EACH ROW "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'locked'")
            : QStringLiteral("CREATE TRIGGER %1 BEFORE %3 ON %2 BEGIN SELECT RAISE(ABORT,'locked'); END");
    return query.exec(trigger.arg(name, table, event));
}

}

bool PurchaseFixture::failUpdates(const QString& table, bool fail)
{
    return failStatements(table, QStringLiteral("UPDATE"), fail);
}

bool PurchaseFixture::failInserts(const QString& table, bool fail)
{
    return failStatements(table, QStringLiteral("INSERT"), fail);
}

QStringList PurchaseFixture::rows(const QString& sql, const QVariantList& values)
{
    QStringList lines;
    for (const QVariantList& row : PosFixture::inventoryRows(sql, values)) {
        QStringList cells;
        for (const QVariant& cell : row) {
            // Written in a fixed format, so the expected text does not depend on locale or display
            // settings.
            if (cell.type() == QVariant::DateTime) {
                cells << cell.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            } else if (cell.type() == QVariant::Double) {
                // As the sqlite3 shell prints a real: 20.0, 1419.744.
                QString text = QString::number(cell.toDouble(), 'g', 15);
                // 20.0 comes out of the conversion as "20" and gets its ".0" back; a number in
                // exponent form such as 1e+15 stays as it is.
                if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) {
                    text += QStringLiteral(".0");
                }
                cells << text;
            } else {
                cells << cell.toString();
            }
        }
        lines << cells.join(QLatin1Char('|'));
    }
    return lines;
}

QVariant PurchaseFixture::value(const QString& sql, const QVariantList& values)
{
    return PosFixture::inventoryValue(sql, values);
}

void PurchaseFixture::keepInventory(const QString& fileName)
{
    // The settings are copied for both kinds of database, before the early return for MariaDB,
    // which has no inventory file to keep.
    QFile settingsCopy(Artifacts::path(QStringLiteral("settings.ini")));
    if (settingsCopy.open(QIODevice::WriteOnly)) {
        settingsCopy.write(PosFixture::settingsFileText());
    }
    if (mysqlRun()) {
        return;
    }
    // The path is read first, and the databases are closed before the file is kept, so it is not
    // taken while still in use. Later queries need a new setUp.
    const QString path = PosFixture::inventoryPath();
    PosFixture::closeDatabases();
    Artifacts::keep(path, fileName);
}

void PurchaseFixture::keepRows(const QString& fileName, const QString& sql)
{
    QFile file(Artifacts::path(fileName));
    // A file that cannot be opened is skipped silently, so a missing artifact does not fail a
    // test.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        return;
    }
    QTextStream out(&file);
    for (const QString& line : rows(sql)) {
        // replace changes the string in place, so it works on a copy of the const line.
        out << QString(line).replace(QLatin1Char('|'), QLatin1Char('\t')) << '\n';
    }
}

bool PurchaseFixture::showWhole(QWidget* dialog, int width, int height)
{
    // Cleared before the dialog is shown, so that the size set below is kept. Other widgets have
    // no such flag and are only resized.
    if (auto* corvaloDialog = qobject_cast<CorvaloDialog*>(dialog)) {
        corvaloDialog->showMaximized = false;
    }
    dialog->resize(width, height);
    dialog->show();
    // False when the window is not exposed within Qt's default timeout, so callers should check
    // the result.
    return QTest::qWaitForWindowExposed(dialog);
}
