/*
 * Sends text with quotes, backslashes and four-byte characters through a sale and compares the
 * stored bytes, as hex, with the UTF-8 of what was entered. The same texts run on SQLite or, when
 * the server is selected, on new MySQL schemas and then on schemas built from old utf8mb3 scripts,
 * which CDBManager converts on opening. The slots depend on their order: initTestCase makes the
 * databases and the product that each sale scans, and convertOldSchemas later switches the active
 * schemas for the rows after it. A separate admin connection looks at the server from outside the
 * application's own connections.
 */
#include "CAppContext.h"
#include "CDBManager.h"
#include "CPOS.h"
#include "MessageCapture.h"
#include "MysqlTestServer.h"
#include "MysqlUpgradeLock.h"
#include "PosFixture.h"
#include "Progress.h"
#include "RecordingMainWindow.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "UpgradeTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextEdit>

#include <memory>
#include <QByteArray>
#include <QEvent>
#include <QLatin1Char>
#include <QLatin1String>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// Settled before main() runs, so one backend holds for the whole run and the server-only slots
// skip when this is false.
static const bool onServer = MysqlTestServer::selected();

namespace {

// In UTF-8 the accented letter takes two bytes and the emoji four, so the name mixes text that a
// utf8mb3 column can hold with text that it cannot.
const QString PRODUCT_NAME = QStringLiteral("Caf\u00e9 \U0001F600");
const QString PRODUCT_CODE = QStringLiteral("CAFE-1");
const QString ADMIN = QStringLiteral("corvalo_text_admin");

// Upper case because HEX() returns upper-case digits. An apostrophe becomes 27 and a backslash 5C,
// so an escape left in the data shows up as an extra 5C.
QByteArray hexOf(const QString& text)
{
    return text.toUtf8().toHex().toUpper();
}

// The test's own connection to the server, exchanging 4-byte text.
QSqlDatabase admin()
{
    QSqlDatabase db = MysqlTestServer::connect(ADMIN);
    // Set at each call, so a connection opened anew has it too. Without it the session's character
    // set could refuse or change an emoji before the column's own set is put to the test.
    QSqlQuery(db).exec(QStringLiteral("SET NAMES utf8mb4"));
    return db;
}

// One value of a query on the test's own connection to the server.
QVariant serverValue(const QString& sql, const QVariantList& values = {})
{
    QSqlQuery query(admin());
    query.prepare(sql);
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    // A failed statement and an empty result both end here with a warning and an invalid value.
    // SQL NULL is still a row and passes through as a null value, which the lock query in
    // BusyWindowWatch relies on.
    if (!query.exec() || !query.next()) {
        qWarning().noquote() << "query failed:" << sql << query.lastError().text();
        return QVariant();
    }
    return query.value(0);
}

int threeByteColumns(const QString& schema)
{
    return serverValue(QStringLiteral("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = ? "
                                      "AND CHARACTER_SET_NAME = 'utf8mb3'"),
                       {schema})
        .toInt();
}

// Every text column, table default and the schema default, as "set|collation" (distinct).
QStringList charsetsOf(const QString& schema)
{
    // UNION drops duplicates across the three levels, so a uniform schema gives exactly one entry,
    // such as "utf8mb4|utf8mb4_unicode_ci", and a single stray column or default adds a second.
    QStringList found;
    QSqlQuery query(admin());
    query.prepare(QStringLiteral(
        "SELECT CONCAT(DEFAULT_CHARACTER_SET_NAME, '|', DEFAULT_COLLATION_NAME) FROM information_schema.SCHEMATA "
        "WHERE SCHEMA_NAME = ? "
        "UNION SELECT CONCAT(CCSA.CHARACTER_SET_NAME, '|', T.TABLE_COLLATION) FROM information_schema.TABLES T "
        "JOIN information_schema.COLLATION_CHARACTER_SET_APPLICABILITY CCSA ON CCSA.COLLATION_NAME = T.TABLE_COLLATION "
        "WHERE T.TABLE_SCHEMA = ? "
        "UNION SELECT CONCAT(CHARACTER_SET_NAME, '|', COLLATION_NAME) FROM information_schema.COLUMNS "
        "WHERE TABLE_SCHEMA = ? AND CHARACTER_SET_NAME IS NOT NULL"));
    // Positional placeholders cannot share a value, so each of the three SELECTs needs its own.
    query.addBindValue(schema);
    query.addBindValue(schema);
    query.addBindValue(schema);
    if (!query.exec()) {
        // Returned as an entry of the list, so the caller's comparison fails and prints the cause.
        return {QStringLiteral("error: ") + query.lastError().text()};
    }
    while (query.next()) {
        found << query.value(0).toString();
    }
    found.sort();
    return found;
}

// Makes a schema with the statements of an old creation script.
bool createFromFixture(const QString& fixture, const QString& placeholder, const QString& schema)
{
    QStringList statements = UpgradeTestSupport::fixtureStatements(fixture);
    if (statements.isEmpty()) {
        return false;
    }
    for (QString& statement : statements) {
        statement.replace(QStringLiteral("RECEIPT_NO_OFFSET"), QStringLiteral("500"));
        // The placeholder is the schema name written in the script. The replacement is
        // case-sensitive, so the caller must spell it exactly as the script does.
        statement.replace(placeholder, schema);
    }
    QSqlDatabase db = admin();
    // The drop comes first so that the script starts from nothing; if it fails, no statement is
    // run.
    return MysqlTestServer::dropSchemas({schema}) && UpgradeTestSupport::run(db, statements);
}

// Counts the busy windows shown while it lives, and whether the schema's
// upgrade lock was held by some connection at each showing.
class BusyWindowWatch : public QObject
{
public:
    explicit BusyWindowWatch(const QString& schema) : lock(MysqlUpgradeLock::lockName(schema))
    {
        // A filter on the application object sees the events of all widgets in the main thread, so
        // windows that CDBManager creates internally are caught without a pointer to them.
        qApp->installEventFilter(this);
    }
    ~BusyWindowWatch() override { qApp->removeEventFilter(this); }

    // One entry for each showing, in order: {false, true, false} means three windows, with the
    // lock held only at the second.
    QList<bool> lockHeld;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<Progress*>(watched)) {
            // Asked inside the show event, so the answer belongs to that very moment. IS_USED_LOCK
            // gives the holder's connection id to any session, and NULL when the lock is free.
            lockHeld << !serverValue(QStringLiteral("SELECT IS_USED_LOCK(?)"), {lock}).isNull();
        }
        // Returning false lets the window receive its event, so watching does not alter the flow
        // being watched.
        return false;
    }

private:
    QString lock;
};

}

// Text outside the Basic Multilingual Plane, quotes and backslashes go into a
// sale through the sales screen and come back byte for byte; on the server the
// schemas hold 4-byte text, and an old 3-byte schema is converted on open.
class TestTextRoundTrip : public QObject
{
    Q_OBJECT

private:
    RecordingMainWindow mainWindow;
    // Names are added before the schemas are created, so a half-made one is dropped too.
    // newSchemasHoldFourByteText also walks this list, which holds just the two new schemas when
    // that slot runs.
    QStringList schemas;

    void makeDatabases(const QString& inventorySchema, const QString& salesSchema)
    {
        if (onServer) {
            schemas << inventorySchema << salesSchema;
            QVERIFY(PosFixture::createMysqlDatabases(inventorySchema, salesSchema));
        } else {
            QVERIFY(PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data")));
        }
    }

    static void addProduct()
    {
        PosFixture::Stock stock;
        stock.code = PRODUCT_CODE;
        stock.name = PRODUCT_NAME;
        stock.price = 4.5;
        stock.quantity = 1000;
        QVERIFY(PosFixture::addStock(stock) > 0);
        // Checked right after the insert, so a wrong name in a sale line later points to the sale
        // and not to the product.
        QCOMPARE(PosFixture::inventoryValue(QStringLiteral("SELECT HEX(NAME) FROM tbl_3 WHERE PRODUCT_CODE = ?"),
                                            {QStringLiteral("P-") + PRODUCT_CODE})
                     .toByteArray(),
                 hexOf(PRODUCT_NAME));
    }

    // Rings up the product by its code in invoice mode, puts `text` into the
    // customer, notes, ship name and ship address, saves, and reads the sale
    // and its line back from the database as bytes.
    static void saveAndReadBack(const QString& text)
    {
        auto screen = PosFixture::makeScreen({{"POS_MODE", 0}});
        QVERIFY(screen->invoiceMode);
        PosFixture::scan(screen.get(), PRODUCT_CODE);
        // The scan is what starts the transaction; an empty id means that none was started, and
        // the status text is printed as the reason.
        QVERIFY2(!screen->transactionId.isEmpty(), qPrintable(PosFixture::statusText(screen.get())));
        const qlonglong id = screen->transactionId.toLongLong();

        screen->customerName = text;
        screen->findChild<QCheckBox*>(QStringLiteral("checkShipToCustomerAddress"))->setChecked(false);
        PosFixture::setText(screen.get(), QStringLiteral("lineShipName"), text);
        screen->findChild<QTextEdit*>(QStringLiteral("textShipAddress"))->setPlainText(text);
        screen->findChild<QTextEdit*>(QStringLiteral("textNotes"))->setPlainText(text);
        QCOMPARE(screen->saveTransaction(), 0);
        QCOMPARE(PosFixture::statusText(screen.get()), QStringLiteral("Saved successfully"));

        // With HEX() the database reports its own bytes, so the driver's decoding cannot hide a
        // change. For O'Brien each of the four columns must give 4F27427269656E.
        const QList<QVariantList> sale = PosFixture::salesRows(
            QStringLiteral("SELECT HEX(CUSTOMER), HEX(NOTES), HEX(SHIP_NAME), HEX(SHIP_ADDRESS) FROM tbl_21 WHERE ID = ?"),
            {id});
        QCOMPARE(sale.size(), 1);
        const QByteArray expected = hexOf(text);
        for (const QVariant& value : sale.first()) {
            QCOMPARE(value.toByteArray(), expected);
        }
        // The line's name carries the (empty) attribute names after the product's.
        const QList<QVariantList> lines = PosFixture::salesRows(
            QStringLiteral("SELECT HEX(P_ORIG_NAME), HEX(PRODUCT_NAME), BAR_CODE FROM tbl_22 WHERE TRANSACTION_ID = ?"),
            {id});
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().value(0).toByteArray(), hexOf(PRODUCT_NAME));
        QVERIFY(lines.first().value(1).toByteArray().startsWith(hexOf(PRODUCT_NAME + QLatin1Char(' '))));
        QCOMPARE(lines.first().value(2).toString(), PRODUCT_CODE);
        // What the screen reads back when the sale is opened again.
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT NOTES FROM tbl_21 WHERE ID = ?"), {id}).toString(), text);
    }

    // Shared by both data slots, so new and converted schemas meet the same texts. The "quote" row
    // must stay first, because oldSchemaConvertedOnOpen makes its schemas on that row.
    static void addTextRows()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("quote") << QStringLiteral("O'Brien");
        QTest::newRow("backslash") << QStringLiteral("back\\slash");
        QTest::newRow("emoji") << QStringLiteral("\U0001F600");
        // The first two characters take three bytes each in UTF-8. The last lies beyond U+FFFF,
        // takes four, and is a surrogate pair inside QString.
        QTest::newRow("CJK with a supplementary ideograph") << QStringLiteral("\u6f22\u5b57\U0002000B");
        QTest::newRow("all together") << QStringLiteral("O'Brien back\\slash \U0001F600 \u6f22\u5b57\U0002000B");
    }

private slots:
    void initTestCase()
    {
        CAppContext::instance()->mainWindow = &mainWindow;
        PosFixture::resetSettings();
        PosFixture::loginAdministrator();
        if (onServer) {
            CORVALO_REQUIRE_MYSQL();
            QVERIFY(admin().isOpen());
        }
        makeDatabases(MysqlTestServer::uniqueSchemaName(QStringLiteral("corvalo_text_inv")),
                      MysqlTestServer::uniqueSchemaName(QStringLiteral("corvalo_text_sales")));
        addProduct();
    }

    void cleanupTestCase()
    {
        // Closed before the drop, because a connection with an open transaction could make DROP
        // DATABASE wait for its metadata lock.
        PosFixture::closeDatabases();
        if (onServer) {
            MysqlTestServer::dropSchemas(schemas);
        }
    }

    void newSchemasHoldFourByteText()
    {
        if (!onServer) {
            QSKIP("Server schemas only");
        }
        const QStringList fourByte{QStringLiteral("utf8mb4|utf8mb4_unicode_ci")};
        for (const QString& schema : schemas) {
            QCOMPARE(charsetsOf(schema), fourByte);
            QCOMPARE(threeByteColumns(schema), 0);
        }
        // Unique names still compare without regard to case.
        QSqlQuery* query = CDBManager::instance()->inventoryQuery();
        query->prepare(QStringLiteral("INSERT INTO tbl_2 (NAME) VALUES (?)"));
        query->addBindValue(QStringLiteral("GENERAL"));
        QVERIFY(!query->exec());
        // 1062 is MySQL's duplicate-key error; checking the number tells the name collision from
        // any other reason for a refused insert.
        QVERIFY2(query->lastError().nativeErrorCode() == QLatin1String("1062"), qPrintable(query->lastError().text()));
    }

    void saleText_data() { addTextRows(); }

    void saleText()
    {
        QFETCH(QString, text);
        saveAndReadBack(text);
    }

    void oldSchemaConvertedOnOpen_data() { addTextRows(); }

    void oldSchemaConvertedOnOpen()
    {
        if (!onServer) {
            QSKIP("Server schemas only");
        }
        QFETCH(QString, text);
        // The schemas are made once, on the first row; the later rows only save.
        if (qstrcmp(QTest::currentDataTag(), "quote") == 0) {
            convertOldSchemas();
        }
        // A failed QVERIFY returns from convertOldSchemas alone, so the result has to be asked for
        // here before a sale is tried on half-prepared schemas.
        if (QTest::currentTestFailed()) {
            return;
        }
        saveAndReadBack(text);
    }

private:
    // Opens four times: the inventory with a table that cannot be converted, the sales, the
    // inventory again once that table fits, and the sales again with nothing to do. It leaves both
    // converted schemas active for the rows that follow.
    void convertOldSchemas()
    {
        const QString inventory = MysqlTestServer::uniqueSchemaName(QStringLiteral("corvalo_text_oldinv"));
        const QString sales = MysqlTestServer::uniqueSchemaName(QStringLiteral("corvalo_text_oldsales"));
        schemas << inventory << sales;
        // With the databases closed, the later calls have to open them afresh under the changed
        // settings, and opening is what starts the conversion.
        PosFixture::closeDatabases();
        QVERIFY(createFromFixture(QStringLiteral("mysql_inventory_utf8mb3.sql"), QStringLiteral("CorvaloInventory"),
                                  inventory));
        QVERIFY(createFromFixture(QStringLiteral("mysql_sales_utf8mb3.sql"), QStringLiteral("corvalosales"), sales));

        // What the old schemas did: 4-byte text refused; a row with accents to keep.
        QSqlDatabase server = admin();
        QVERIFY(UpgradeTestSupport::run(
            server, {QStringLiteral("INSERT INTO `%1`.tbl_2 (NAME) VALUES ('Boissons \u00e0 emporter')").arg(inventory)}));
        QSqlQuery refused(server);
        QVERIFY(!refused.exec(QStringLiteral("INSERT INTO `%1`.tbl_2 (NAME) VALUES ('\U0001F600')").arg(inventory)));
        // Without these two checks, a later count of 0 would prove nothing if the scripts had made
        // four-byte columns from the start.
        QVERIFY(threeByteColumns(inventory) > 0);
        QVERIFY(threeByteColumns(sales) > 0);

        // A table whose key would grow past the server's limit cannot be
        // converted: the open goes on and the debug output says so.
        QVERIFY(UpgradeTestSupport::run(
            server, {QStringLiteral("CREATE TABLE `%1`.tbl_wide (CODE VARCHAR(1000) NOT NULL, PRIMARY KEY (CODE)) "
                                   "ENGINE=InnoDB DEFAULT CHARSET=utf8mb3 COLLATE=utf8mb3_unicode_ci")
                        .arg(inventory)}));

        PosFixture::setSetting(QStringLiteral("ACTIVE_INVENTORY_MYSQL_DB"), inventory);
        PosFixture::setSetting(QStringLiteral("ACTIVE_SALES_MYSQL_DB"), sales);
        CDBManager* manager = CDBManager::instance();
        {
            MessageCapture capture(MessageCapture::Swallow);
            BusyWindowWatch busy(inventory);
            manager->inventoryDatabase();
            QVERIFY(manager->isInventoryOpen());
            // Connecting, converting under the lock, then the missing report indexes.
            QCOMPARE(busy.lockHeld, (QList<bool>{false, true, false}));
            const QString output = capture.messages().join(QLatin1Char('\n'));
            // A key of VARCHAR(1000) needs 3000 bytes in utf8mb3, within InnoDB's limit of 3072,
            // but 4000 in utf8mb4.
            QVERIFY2(output.contains(QLatin1String("text conversion failed for table tbl_wide")), qPrintable(output));
            QVERIFY2(output.contains(QLatin1String("key was too long")), qPrintable(output));
        }
        // One value naming each table that still has three-byte columns. Finding tbl_wide alone
        // shows that its failure did not keep the other tables from being converted.
        QCOMPARE(serverValue(QStringLiteral("SELECT GROUP_CONCAT(DISTINCT TABLE_NAME) FROM information_schema.COLUMNS "
                                            "WHERE TABLE_SCHEMA = ? AND CHARACTER_SET_NAME = 'utf8mb3'"),
                             {inventory})
                     .toString(),
                 QStringLiteral("tbl_wide"));
        {
            BusyWindowWatch busy(sales);
            manager->salesDatabase();
            QVERIFY(manager->isSalesOpen());
            QCOMPARE(busy.lockHeld, (QList<bool>{false, true, false}));
        }
        QCOMPARE(threeByteColumns(sales), 0);

        // The next open tries again and, the obstacle gone, finishes.
        QVERIFY(UpgradeTestSupport::run(server, {QStringLiteral("DROP TABLE `%1`.tbl_wide").arg(inventory),
                                                QStringLiteral("CREATE TABLE `%1`.tbl_wide (CODE VARCHAR(100) NOT NULL, "
                                                               "PRIMARY KEY (CODE)) ENGINE=InnoDB DEFAULT "
                                                               "CHARSET=utf8mb3 COLLATE=utf8mb3_unicode_ci")
                                                    .arg(inventory)}));
        // The key is now VARCHAR(100), 400 bytes in utf8mb4, and fits. Removing the connection
        // makes the next call open the schema anew.
        manager->removeInventory();
        manager->inventoryDatabase();
        QVERIFY(manager->isInventoryOpen());
        const QStringList fourByte{QStringLiteral("utf8mb4|utf8mb4_unicode_ci")};
        for (const QString& schema : {inventory, sales}) {
            QCOMPARE(threeByteColumns(schema), 0);
            // The count above looks at columns only; this also catches a table or schema default
            // left behind, which would give later columns the old set.
            QCOMPARE(charsetsOf(schema), fourByte);
        }
        // Versions and rows as they were.
        QCOMPARE(serverValue(QStringLiteral("SELECT DB_VERSION FROM `%1`.tbl_1").arg(inventory)).toString(),
                 QStringLiteral("26"));
        QCOMPARE(serverValue(QStringLiteral("SELECT DB_VERSION FROM `%1`.tbl_20").arg(sales)).toString(),
                 QStringLiteral("25"));
        QCOMPARE(serverValue(QStringLiteral("SELECT HEX(NAME) FROM `%1`.tbl_2 WHERE NAME LIKE 'Boissons%'").arg(inventory))
                     .toByteArray(),
                 hexOf(QStringLiteral("Boissons \u00e0 emporter")));

        // A converted schema opens again without work.
        {
            BusyWindowWatch busy(sales);
            manager->removeSales();
            manager->salesDatabase();
            // A single window, shown without the lock: neither the conversion nor the index step
            // came up again.
            QCOMPARE(busy.lockHeld, (QList<bool>{false}));
        }
        // This inventory is not the one initTestCase filled, so the product has to be added here
        // before the sales can scan it.
        addProduct();
    }
};

CORVALO_TEST_MAIN(TestTextRoundTrip)
#include "tst_text_roundtrip.moc"
