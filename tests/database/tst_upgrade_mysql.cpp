/*
 * Climbs old MySQL schemas up the version ladder and checks both the structure they end with and
 * the rows they carried along. fixtureAt builds a schema from an old script and brings it to a
 * chosen version with the bare steps; check then runs CDBManager's own check on it, while a
 * ModalAnswerer filled beforehand answers the dialogs that would otherwise block. Two schemas
 * created new in initTestCase are the reference for columns and text widths. Further cases break a
 * step midway, run one twice, or narrow columns by hand and expect the next check to widen them.
 */
#include "CAppContext.h"
#include "CDBManager.h"
#include "Constants.h"
#include "DatabaseTestSupport.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "MysqlUpgradeSteps.h"
#include "PasswordHash.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"
#include "UpgradeTestSupport.h"

#include <QElapsedTimer>
#include <QSet>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QLatin1Char>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

using namespace DatabaseTestSupport;
using namespace UpgradeTestSupport;

namespace {

// The apostrophe would end the string early in a statement that pasted the password in without
// escaping.
const QString PASSWORD = QStringLiteral("N3w pass'word");
// Fixed names that fixtureAt drops and creates again at each run. They are not entered in the
// schemas list, so cleanupTestCase leaves them on the server.
const QString INVENTORY_CHECK = QStringLiteral("corvalo_check_upg_inv");
const QString SALES_CHECK = QStringLiteral("corvalo_check_upg_sales");
// The passwords of the old inventory script's users in order of ID, as they stand before the
// hashing step.
const QStringList PLAIN_PASSWORDS = {"secret1", "pass2", "pw3", "pw4'x"};

}

class TestUpgradeMysql : public QObject
{
    Q_OBJECT

    RecordingMainWindow* window = nullptr;
    // The schemas that cleanupTestCase drops. A name is entered before its schema is created, so
    // one that failed halfway is removed as well.
    QStringList schemas;
    // Created new by initTestCase and only read afterwards; an upgraded schema is measured against
    // these two.
    QString referenceInventory;
    QString referenceSales;

    static QSettings* settings() { return CAppContext::instance()->settings; }

    // The test's connection to a schema.
    static QSqlDatabase schemaDb(const QString& schema)
    {
        // The connection name contains the schema's name, so connections to several schemas can be
        // open side by side, all apart from CDBManager's own.
        return MysqlTestServer::connect(QStringLiteral("test_") + schema, schema);
    }

    // Kind 1 is the inventory and 2 the sales database. The same number picks the ladder, the
    // target version and the version table, so it must match the schema handed in.
    bool check(const QString& schema, int kind)
    {
        return CDBManager::instance()->checkAndUpgrade(
            schema, kind == 1 ? MYSQL_INVENTORY_DB_VERSION : MYSQL_SALES_DB_VERSION, kind);
    }

    // A new schema from an old-version fixture, climbed to `version` with the steps.
    QString fixtureAt(const QString& fixture, int kind, const QString& version, QString schema = QString())
    {
        // Without a given name the schema gets a unique one and is listed for dropping; a named
        // schema is left to the caller. An empty result means failure, so callers check it before
        // going on.
        if (schema.isEmpty()) {
            schema = MysqlTestServer::uniqueSchemaName(QStringLiteral("corvalo_upg"));
            schemas << schema;
        }
        QSqlDatabase admin = MysqlTestServer::connect(QStringLiteral("admin"));
        // Dropping first lets a fixed name be used again when an earlier run has left its schema
        // behind.
        if (!run(admin, {QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(schema),
                         QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8 COLLATE utf8_unicode_ci").arg(schema)})) {
            return QString();
        }
        QSqlDatabase db = schemaDb(schema);
        // The steps run here without CDBManager's check around them, yet some of them show notices
        // or the password prompt. A caller that climbs past those must queue its answers before
        // calling, as salesFrom21PassesThrough22 and stepTo25RunsTwice do.
        if (!run(db, fixtureStatements(fixture)) || !climbTo(db, kind, version, MysqlUpgradeSteps::ladder(kind))) {
            return QString();
        }
        return schema;
    }

    // The set of "table.column" of a schema's tables that the reference has.
    static QSet<QString> columnsOf(const QString& schema, const QStringList& tables)
    {
        QSqlDatabase admin = MysqlTestServer::connect(QStringLiteral("admin"));
        QSqlQuery q(admin);
        q.prepare(QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = ?"));
        q.addBindValue(schema);
        q.exec();
        QSet<QString> columns;
        while (q.next()) {
            // Tables that the reference does not have, such as leftovers of an old layout, stay
            // out of the set.
            if (tables.contains(q.value(0).toString())) {
                columns << q.value(0).toString() + QLatin1Char('.') + q.value(1).toString();
            }
        }
        return columns;
    }

    static QStringList tablesOf(const QString& schema)
    {
        QSqlDatabase admin = MysqlTestServer::connect(QStringLiteral("admin"));
        QSqlQuery q(admin);
        // The crash-safe records (tbl_pending_stock, tbl_started_sale, tbl_claimed_sale)
        // and tbl_card_charge have tests of their own.
        q.prepare(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = ? "
                                 "AND TABLE_NAME NOT IN ('tbl_pending_stock', 'tbl_started_sale', "
                                 "'tbl_claimed_sale', 'tbl_card_charge')"));
        q.addBindValue(schema);
        q.exec();
        QStringList tables;
        while (q.next()) {
            tables << q.value(0).toString();
        }
        return tables;
    }

    static void compareWithNewSchema(const QString& upgraded, const QString& reference)
    {
        const QStringList tables = tablesOf(reference);
        // With no tables both column sets would be empty, and the comparison would pass without
        // having compared anything.
        QVERIFY(!tables.isEmpty());
        // Taken in one direction: extra columns in the upgraded schema are accepted, while a table
        // missing altogether shows up as each of its columns. Types are not compared here.
        const QSet<QString> missing = columnsOf(reference, tables) - columnsOf(upgraded, tables);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringList(missing.values()).join(", ")));
    }

    // A current inventory schema holding the fixture's products.
    QString currentInventory()
    {
        const QString schema = MysqlTestServer::uniqueSchemaName(QStringLiteral("corvalo_upg_cur"));
        schemas << schema;
        QString error;
        if (!CDBManager::instance()->createInventoryDatabase(schema, error)) {
            qWarning() << error;
            return QString();
        }
        QSqlDatabase db = schemaDb(schema);
        // P4 and P5 are both called Water but differ in category (2 and 3) and tax rate (15 and
        // 20), so the name alone does not identify a product. salesFromOldest compares the climbed
        // sale lines with these categories and rates.
        run(db, {QStringLiteral("INSERT INTO tbl_2 (ID, NAME) VALUES (1, 'Medicines'), (2, 'Snacks'), (3, 'Drinks')"),
                 QStringLiteral("INSERT INTO tbl_3 (ID, CATEGORY_ID, PRODUCT_CODE, NAME, ITEMS_PER_UNIT, TAX_RATE) VALUES "
                                "(1, 1, 'P1', 'Paracetamol 500 mg', 10, 0.0), (2, 3, 'P2', '100% Juice', 1, 5.0), "
                                "(3, 2, 'P3', 'Baker''s Choice Cookies', 1, 10.0), (4, 2, 'P4', 'Water', 1, 15.0), "
                                "(5, 3, 'P5', 'Water', 1, 20.0)"),
                 QStringLiteral("INSERT INTO tbl_10 (PRODUCT_ID, VENDOR_ID, BAR_CODE, BATCH_NUMBER, PURCHASE_PRICE) VALUES "
                                "(1, 1, 'B001', 'L1', 1), (2, 1, 'B002', 'L2', 1), (3, 1, 'B003', 'L3', 1), "
                                "(4, 1, 'B004', 'L4', 1), (5, 1, 'B005', 'L5', 1)")});
        // The sales climb finds the inventory through this setting; init() removes it again before
        // the next test.
        settings()->setValue(QStringLiteral("ACTIVE_INVENTORY_MYSQL_DB"), schema);
        return schema;
    }

    // "table.column varchar(n) NN" of the given text columns of a schema.
    static QStringList textColumns(const QString& schema, const QStringList& columns)
    {
        QSqlDatabase admin = MysqlTestServer::connect(QStringLiteral("admin"));
        QSqlQuery q(admin);
        q.prepare(QStringLiteral("SELECT CONCAT(TABLE_NAME, '.', COLUMN_NAME), COLUMN_TYPE, IS_NULLABLE, "
                                 "COLUMN_DEFAULT FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = ?"));
        q.addBindValue(schema);
        q.exec();
        QStringList found;
        while (q.next()) {
            if (columns.contains(q.value(0).toString())) {
                // An entry reads like "tbl_22.CATEGORY varchar(45) DEFAULT NOT SET", so comparing
                // two schemas reveals a lost default or NOT NULL as well as a wrong width. A null
                // COLUMN_DEFAULT means no default, while an empty text is a real default and still
                // adds the word DEFAULT.
                found << q.value(0).toString() + ' ' + q.value(1).toString()
                             + (q.value(2).toString() == QLatin1String("NO") ? QStringLiteral(" NN") : QString())
                             + (q.value(3).isNull() ? QString() : QStringLiteral(" DEFAULT ") + q.value(3).toString());
            }
        }
        // The query sets no order, so both sides are sorted before they are compared.
        found.sort();
        return found;
    }

    // Queues answers and returns at once. It has to be called before the climb, since each box
    // blocks the climb until it is answered, and the answers are used in the order in which they
    // were queued.
    static void answerClimbNotices(ModalAnswerer& answerer, int count)
    {
        for (int i = 0; i < count; ++i) {
            answerer.answerMessageBox(QMessageBox::Ok, 30000);
        }
    }

private slots:
    void initTestCase()
    {
        CORVALO_REQUIRE_MYSQL();
        CAppContext::instance()->databaseType = 2;
        // Made only after the server check, so a null pointer tells cleanupTestCase that the run
        // was skipped.
        window = new RecordingMainWindow;
        CAppContext::instance()->mainWindow = window;
        CDBManager::instance()->setListener(window);
        CDBManager::instance()->setServerCredentials(MysqlTestServer::user(), MysqlTestServer::password(),
                                                     MysqlTestServer::port(), MysqlTestServer::host());
        referenceInventory = MysqlTestServer::uniqueSchemaName(QStringLiteral("corvalo_upg_ref"));
        referenceSales = MysqlTestServer::uniqueSchemaName(QStringLiteral("corvalo_upg_refs"));
        schemas << referenceInventory << referenceSales;
        QString error;
        QVERIFY2(CDBManager::instance()->createInventoryDatabase(referenceInventory, error), qPrintable(error));
        QVERIFY2(CDBManager::instance()->createSalesDatabase(referenceSales, error, QStringLiteral("1")),
                 qPrintable(error));
    }

    void init()
    {
        // Runs before each slot and each data row, so no test finds an inventory open or set
        // active by an earlier one. Those that need one call currentInventory.
        CDBManager::instance()->removeInventory();
        settings()->remove(QStringLiteral("ACTIVE_INVENTORY_MYSQL_DB"));
    }

    void cleanupTestCase()
    {
        if (!window) {
            return;
        }
        // The connections go first, so that none of them holds a schema that is about to be
        // dropped.
        CDBManager::instance()->removeInventory();
        CDBManager::instance()->removeSales();
        CDBManager::instance()->closeServer();
        QVERIFY(MysqlTestServer::dropSchemas(schemas));
        // Cleared before the window is deleted, so the context does not keep a dangling pointer.
        CAppContext::instance()->mainWindow = nullptr;
        delete window;
    }

    void inventoryFromOldest()
    {
        const QString schema = fixtureAt(QStringLiteral("mysql_inventory_10.sql"), 1, QStringLiteral("INVENTORY_10.0.0"),
                                         INVENTORY_CHECK);
        QVERIFY(!schema.isEmpty());
        ModalAnswerer answerer;
        // The queue follows the order of the dialogs: three notices, the password prompt, one last
        // notice. That makes the prompt the fourth record, index 3 below.
        answerClimbNotices(answerer, 3);
        answerPasswordPrompt(answerer, PASSWORD);
        answerer.answerMessageBox(QMessageBox::Ok, 30000);
        QVERIFY(check(schema, 1));
        // An answer still waiting here means that an expected dialog did not come.
        QVERIFY(answerer.waitUntilDone(5000));
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        QCOMPARE(answerer.records().first().text,
                 QStringLiteral("Selected inventory database will be upgraded to latest version, and this may take "
                                "several minutes depending upon the size of your database."));
        QCOMPARE(answerer.records().at(3).className, QStringLiteral("PasswordResetDialog"));

        // The structure is compared first; the checks after it look at the rows that the steps
        // moved or filled in.
        compareWithNewSchema(schema, referenceInventory);
        QSqlDatabase db = schemaDb(schema);
        QCOMPARE(scalar(db, "SELECT DB_VERSION FROM tbl_1").toString(), QStringLiteral("26"));
        // Users keep their ids; "ADMIN" in any case is the administrator.
        QCOMPARE(strings(column(db, "SELECT CONCAT(ID, ':', LOGIN_NAME, ':', ROLE_ID) FROM tbl_12 ORDER BY ID")),
                 QStringList({"1:ann:1", "2:sam:2", "3:lee:1", "4:o'brien:2"}));
        for (const QVariant& stored : column(db, "SELECT PASSWORD FROM tbl_12")) {
            // Each user ends with the password typed at the prompt, whatever the old one was. The
            // stored text is a hash, so it is verified and not compared.
            QVERIFY(verifyPassword(PASSWORD, stored.toString()));
        }
        QCOMPARE(strings(column(db, "SELECT CONCAT(ID, ':', NAME) FROM tbl_11 ORDER BY ID")),
                 QStringList({"1:ADMINISTRATOR", "2:SALES PERSON", "3:PURCHASE MANAGER", "4:MANAGER",
                              "5:ASSISTANT MANAGER"}));
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM tbl_18").toInt(), 10);
        QCOMPARE(strings(column(db, "SELECT NAME FROM tbl_16 ORDER BY ID")),
                 QStringList({"Transport", "Wages", "Utility Bills"}));
        // The five rows keep their STATUS of 0 to 4, while PAYMENT_STATUS and PAID_AMOUNT must
        // both start at 0.
        QCOMPARE(strings(column(db, "SELECT CONCAT(STATUS, '/', PAYMENT_STATUS, '/', PAID_AMOUNT) FROM tbl_14 ORDER BY ID")),
                 QStringList({"0/0/0", "1/0/0", "2/0/0", "3/0/0", "4/0/0"}));
        QCOMPARE(strings(column(db, "SELECT NAME FROM tbl_8 ORDER BY CUSTOMER_ID")),
                 QStringList({"Walk-in Customer Ledger", "Jane O'Hara Ledger", "Bob Stone Ledger"}));
        QCOMPARE(strings(column(db, "SELECT NAME FROM tbl_5 ORDER BY VENDOR_ID")),
                 QStringList({"NONE Ledger", "Acme Supplies Ledger", "O'Neil Traders Ledger"}));
        QCOMPARE(strings(column(db, "SELECT NAME FROM tbl_10_1 ORDER BY NAME")), QStringList({"", "Cold Room", "Shelf A"}));
        // Each of these lists must hold exactly one row, with ID 1 and an empty name, for products
        // without that attribute to refer to.
        for (const char* list : {"tbl_2_1", "tbl_2_2", "tbl_2_3", "tbl_2_4"}) {
            QCOMPARE(strings(column(db, QStringLiteral("SELECT CONCAT(ID, ':', NAME) FROM %1").arg(list))),
                     QStringList({"1:"}));
        }
        QCOMPARE(strings(column(db, "SELECT NAME FROM tbl_3 ORDER BY ID")),
                 QStringList({"Paracetamol 500 mg", "100% Juice", "Baker's Choice Cookies", "Water", "Water"}));
        // A new product without attributes refers to the empty rows.
        QVERIFY(run(db, {"INSERT INTO tbl_3 (CATEGORY_ID, PRODUCT_CODE, NAME) VALUES (1, 'P9', 'New')",
                         "DELETE FROM tbl_3 WHERE PRODUCT_CODE = 'P9'"}));
    }

    void salesFromOldest()
    {
        const QString schema = fixtureAt(QStringLiteral("mysql_sales_11.sql"), 2, QStringLiteral("SALES_11.0.0"),
                                         SALES_CHECK);
        QVERIFY(!schema.isEmpty());
        QVERIFY(!currentInventory().isEmpty());
        // Closed again so that the check has to open the inventory by itself, which
        // isInventoryOpen() confirms further down.
        CDBManager::instance()->removeInventory();
        ModalAnswerer answerer;
        answerClimbNotices(answerer, 3);
        QVERIFY(check(schema, 2));
        QVERIFY(answerer.waitUntilDone(5000));
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        QCOMPARE(answerer.records().at(1).text, QStringLiteral("Active sales database has been upgraded successfully."));
        QVERIFY(CDBManager::instance()->isInventoryOpen());

        compareWithNewSchema(schema, referenceSales);
        QSqlDatabase db = schemaDb(schema);
        QCOMPARE(scalar(db, "SELECT DB_VERSION FROM tbl_20").toString(), QStringLiteral("25"));
        QCOMPARE(numbers(column(db, "SELECT DISCOUNT FROM tbl_22 ORDER BY ID")),
                 QList<double>({1.0, -0.5, -2.0, 0.0, 0.0, -0.25}));
        // Categories and rates must agree with currentInventory: the first line, Medicines at 0.0,
        // matches P1; the second, Drinks at 5.0, matches P2; the fourth, Drinks at 20.0, matches
        // P5 and not the other Water.
        QCOMPARE(strings(column(db, "SELECT CATEGORY FROM tbl_22 ORDER BY ID")),
                 QStringList({"Medicines", "Drinks", "Snacks", "Drinks", "", "Drinks"}));
        QCOMPARE(numbers(column(db, "SELECT TAX_RATE FROM tbl_22 ORDER BY ID")),
                 QList<double>({0.0, 5.0, 10.0, 20.0, 0.0, 15.0}));
        QCOMPARE(numbers(column(db, "SELECT STATUS FROM tbl_21 ORDER BY ID")), QList<double>({2, 0, 0, 1, 2}));
        // The count must reach all five sales: LAST_MODIFIED starts as the sale's own time and not
        // as the time of the climb.
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM tbl_21 WHERE LAST_MODIFIED = TIME_STAMP").toInt(), 5);
        QCOMPARE(scalar(db, "SELECT DATA_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                            "AND TABLE_NAME = 'tbl_21' AND COLUMN_NAME = 'TIME_STAMP'").toString(),
                 QStringLiteral("datetime"));
    }

    // The MySQL sales ladder has a rung that the SQLite one has not.
    void salesFrom21PassesThrough22()
    {
        QVERIFY(!currentInventory().isEmpty());
        ModalAnswerer answerer;
        // Queued before fixtureAt, because the steps up to "SALES_21.0.0" show two notices
        // themselves.
        answerClimbNotices(answerer, 2);
        const QString schema = fixtureAt(QStringLiteral("mysql_sales_11.sql"), 2, QStringLiteral("SALES_21.0.0"));
        QVERIFY(!schema.isEmpty());
        QVERIFY(answerer.waitUntilDone(1000));
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        // Forgets the dialogs of the first part, so that the record count below covers the notice
        // of check() alone.
        answerer.clear();
        QSqlDatabase db = schemaDb(schema);
        // The column must be absent at this version, or finding it filled after the check would
        // not show that the remaining rungs added it. The table still goes by its old name here
        // and is tbl_21 once the ladder is done.
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                            "AND TABLE_NAME = 'tblSalesTransactions' AND COLUMN_NAME = 'LAST_MODIFIED'").toInt(), 0);
        answerClimbNotices(answerer, 1);
        QVERIFY(check(schema, 2));
        QVERIFY(answerer.waitUntilDone(5000));
        QCOMPARE(answerer.records().size(), 1);
        QCOMPARE(versionOf(db, 2), QStringLiteral("25"));
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM tbl_21 WHERE LAST_MODIFIED = TIME_STAMP").toInt(), 5);
        QCOMPARE(scalar(db, "SELECT DATA_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                            "AND TABLE_NAME = 'tbl_22' AND COLUMN_NAME = 'SUB_ITEMS'").toString(),
                 QStringLiteral("int"));
    }

    // A role text the roles step does not know stops the ladder at
    // "INVENTORY_13.0.0"; once corrected, the step runs again whole.
    void unknownRoleTextStopsTheLadder()
    {
        const QString schema = fixtureAt(QStringLiteral("mysql_inventory_10.sql"), 1, QStringLiteral("INVENTORY_13.0.0"));
        QVERIFY(!schema.isEmpty());
        QSqlDatabase db = schemaDb(schema);
        // Changes one user among four, so the step meets both texts that it can translate and one
        // that it cannot.
        QVERIFY(run(db, {"UPDATE tblUsers SET ROLE = 'MANAGER' WHERE ID = 2"}));
        ModalAnswerer answerer;
        answerClimbNotices(answerer, 1);
        QVERIFY(!check(schema, 1));
        QVERIFY(answerer.waitUntilDone(5000));
        QCOMPARE(versionOf(db, 1), QStringLiteral("INVENTORY_13.0.0"));
        // The first run had already turned the roles of users 1, 3 and 4 into numbers and those
        // changes stayed; only the version was held back. The repeated step must therefore accept
        // values that are translated already.
        QCOMPARE(strings(column(db, "SELECT ROLE FROM tblUsers ORDER BY ID")), QStringList({"1", "MANAGER", "1", "2"}));

        QVERIFY(run(db, {"UPDATE tblUsers SET ROLE = 'SALES PERSON' WHERE ID = 2"}));
        // From here the dialogs are those of an uninterrupted climb: three notices, the prompt and
        // a last notice.
        answerClimbNotices(answerer, 3);
        answerPasswordPrompt(answerer, PASSWORD);
        answerer.answerMessageBox(QMessageBox::Ok, 30000);
        QVERIFY(check(schema, 1));
        QVERIFY(answerer.waitUntilDone(5000));
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        // Users 1, 3 and 4 went through the step twice and must still have the role that the first
        // pass gave them.
        QCOMPARE(strings(column(db, "SELECT CONCAT(ID, ':', ROLE_ID) FROM tbl_12 ORDER BY ID")),
                 QStringList({"1:1", "2:2", "3:1", "4:2"}));
        // The same counts as after an uninterrupted climb in inventoryFromOldest, so repeating the
        // step has not doubled the rows of these lists.
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM tbl_11").toInt(), 5);
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM tbl_18").toInt(), 10);
    }

    // A failure part-way through the hashing leaves every password as it was;
    // the run after it hashes each one once.
    void interruptedPasswordHashing()
    {
        const QString schema = fixtureAt(QStringLiteral("mysql_inventory_10.sql"), 1, QStringLiteral("INVENTORY_14.0.0"));
        QVERIFY(!schema.isEmpty());
        QSqlDatabase db = schemaDb(schema);
        // The trigger refuses the update of user 2 alone, which breaks the hashing off among the
        // users. SQLSTATE 45000 is the general state for errors raised by SQL code.
        QVERIFY(run(db, {"CREATE TRIGGER fail_second BEFORE UPDATE ON tblUsers FOR EACH ROW "
                         "IF NEW.ID = 2 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'injected failure'; END IF"}));
        ModalAnswerer answerer;
        answerClimbNotices(answerer, 1);
        QVERIFY(!check(schema, 1));
        QVERIFY(answerer.waitUntilDone(5000));
        QCOMPARE(versionOf(db, 1), QStringLiteral("INVENTORY_14.0.0"));
        // User 1 must be plain text again as well, which needs the updates to be undone together.
        // With a hash left behind, the next run would hash the hash and the user's password would
        // no longer match.
        QCOMPARE(strings(column(db, "SELECT PASSWORD FROM tblUsers ORDER BY ID")), PLAIN_PASSWORDS);

        QVERIFY(run(db, {"DROP TRIGGER fail_second"}));
        // Climbs one version only. A full check would go on to the password prompt and replace the
        // passwords, and nothing could then be said about how the old ones were hashed.
        QVERIFY(climbTo(db, 1, QStringLiteral("INVENTORY_15.0.0"), MysqlUpgradeSteps::ladder(1)));
        const QStringList stored = strings(column(db, "SELECT PASSWORD FROM tblUsers ORDER BY ID"));
        QCOMPARE(stored.size(), PLAIN_PASSWORDS.size());
        for (int i = 0; i < stored.size(); ++i) {
            // The original password has to match, which it would not if it had been hashed twice.
            QVERIFY2(verifyPassword(PLAIN_PASSWORDS.at(i), stored.at(i)), qPrintable(stored.at(i)));
        }
    }

    // The step to "25" runs again on a schema that already has its lists,
    // columns and constraints, and adds nothing twice.
    void stepTo25RunsTwice()
    {
        ModalAnswerer answerer;
        // Two notices, the prompt and one more notice all belong to the climb to "25" inside
        // fixtureAt, so they are queued before it.
        answerClimbNotices(answerer, 2);
        answerPasswordPrompt(answerer, PASSWORD);
        answerClimbNotices(answerer, 1);
        const QString schema = fixtureAt(QStringLiteral("mysql_inventory_10.sql"), 1, QStringLiteral("25"));
        QVERIFY(!schema.isEmpty());
        QVERIFY(answerer.waitUntilDone(1000));
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        QSqlDatabase db = schemaDb(schema);
        // Only the version text goes back. Tables, rows and constraints stay, so the ladder takes
        // the step to "25" on a schema that already has its results.
        QVERIFY(run(db, {"UPDATE tbl_1 SET DB_VERSION = '24'"}));
        QVERIFY(climbTo(db, 1, QStringLiteral("25"), MysqlUpgradeSteps::ladder(1)));
        // One empty list row and three storage locations are what a single run leaves, as
        // inventoryFromOldest shows; a repeated insert would raise these numbers.
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM tbl_2_1").toInt(), 1);
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM tbl_10_1").toInt(), 3);
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM information_schema.TABLE_CONSTRAINTS WHERE CONSTRAINT_SCHEMA = "
                            "DATABASE() AND TABLE_NAME = 'tbl_3' AND CONSTRAINT_TYPE = 'FOREIGN KEY'").toInt(), 5);
    }

    // Schemas made or upgraded by earlier versions hold some texts narrower
    // than SQLite does; opening them widens those columns and keeps the rows
    // and the columns' defaults.
    void narrowTextColumnsWidenedOnOpen_data()
    {
        // Each row is a small script: "narrowing" takes the columns back to old widths, "rows"
        // fills them, "stored" reads the values back as one text, and "wide" writes something that
        // fits only after the widening.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("narrowing");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("wide");
        // These fill columns of 45 and 50 characters to the last place, so any cut in the
        // conversion changes the text read back.
        const QString x45 = QString(45, 'u');
        const QString x50 = QString(50, 'n');
        QTest::newRow("inventory")
            << 1
            << QStringList({"ALTER TABLE tbl_2 MODIFY NAME VARCHAR(50) NOT NULL",
                            "ALTER TABLE tbl_2_1 MODIFY NAME VARCHAR(50) NOT NULL",
                            "ALTER TABLE tbl_2_2 MODIFY NAME VARCHAR(50) NOT NULL",
                            "ALTER TABLE tbl_2_3 MODIFY NAME VARCHAR(50) NOT NULL",
                            "ALTER TABLE tbl_2_4 MODIFY NAME VARCHAR(50) NOT NULL",
                            "ALTER TABLE tbl_3 MODIFY UNIT_NAME VARCHAR(45) NULL, MODIFY SUB_UNIT_NAME VARCHAR(45) NULL",
                            "ALTER TABLE tbl_10 MODIFY STORAGE_LOCATION VARCHAR(50) NULL",
                            "ALTER TABLE tbl_15 MODIFY STORAGE_LOCATION VARCHAR(50) NULL, "
                            "MODIFY STOCK_ID VARCHAR(45) NOT NULL DEFAULT '-1'"})
            << QStringList({"INSERT INTO tbl_2 (ID, NAME) VALUES (1, '" + x50 + "')",
                            "INSERT INTO tbl_3 (ID, CATEGORY_ID, PRODUCT_CODE, NAME, UNIT_NAME, SUB_UNIT_NAME) "
                            "VALUES (1, 1, 'P1', 'Tea', '" + x45 + "', '" + x45 + "')",
                            "INSERT INTO tbl_10 (PRODUCT_ID, VENDOR_ID, BAR_CODE, BATCH_NUMBER, PURCHASE_PRICE, "
                            "STORAGE_LOCATION) VALUES (1, 1, 'B1', 'L1', 1, '" + x50 + "')"})
            << "SELECT CONCAT(c.NAME, '|', p.UNIT_NAME, '|', p.SUB_UNIT_NAME, '|', s.STORAGE_LOCATION) FROM tbl_3 p "
               "JOIN tbl_2 c ON c.ID = p.CATEGORY_ID JOIN tbl_10 s ON s.PRODUCT_ID = p.ID"
            << "INSERT INTO tbl_2_1 (NAME) VALUES ('" + QString(100, 'a') + "')";
        // The defaults are spelled out again because MODIFY drops a default that it does not
        // repeat. The comparison with the reference then shows whether the widening keeps them.
        QTest::newRow("sales")
            << 2
            << QStringList({"ALTER TABLE tbl_22 MODIFY BAR_CODE VARCHAR(45) NULL, MODIFY UNIT_NAME VARCHAR(45) NULL, "
                            "MODIFY SUB_UNIT_NAME VARCHAR(45) NULL, MODIFY CATEGORY VARCHAR(45) NULL DEFAULT 'NOT SET', "
                            "MODIFY SUB_CAT VARCHAR(45) NULL DEFAULT ''",
                            "ALTER TABLE tbl_21 MODIFY SHIP_NAME VARCHAR(45) NULL, MODIFY SHIP_CONTACT VARCHAR(45) NULL, "
                            "MODIFY PAYMENT_TYPE VARCHAR(45) NULL DEFAULT 'CASH'"})
            << QStringList({"INSERT INTO tbl_21 (ID, USER_ID, TIME_STAMP, LAST_MODIFIED) VALUES "
                            "(1, 'ann', NOW(), NOW())",
                            "INSERT INTO tbl_22 (TRANSACTION_ID, ITEM_INDEX, PRODUCT_NAME, QUANTITY, PURCHASE_PRICE, "
                            "SALE_PRICE, SUB_ITEMS, DISCOUNT, SUB_TOTAL, PURCHASE_SUB_TOTAL, SUB_TAX, BAR_CODE, "
                            "UNIT_NAME, SUB_UNIT_NAME) VALUES (1, 0, 'Tea', 1, 1, 2, 0, 0, 2, 1, 0, '" + x45 + "', '"
                                + x45 + "', '" + x45 + "')"})
            << "SELECT CONCAT(BAR_CODE, '|', UNIT_NAME, '|', SUB_UNIT_NAME) FROM tbl_22"
            << "UPDATE tbl_22 SET BAR_CODE = '" + QString(50, 'b') + "'";
        // The sale header takes a customer's name and contact whole.
        QTest::newRow("sale header")
            << 2 << QStringList({"ALTER TABLE tbl_21 MODIFY SHIP_NAME VARCHAR(45) NULL, MODIFY SHIP_CONTACT VARCHAR(45) NULL"})
            << QStringList({"INSERT INTO tbl_21 (ID, USER_ID, TIME_STAMP, LAST_MODIFIED, SHIP_NAME, SHIP_CONTACT) VALUES "
                            "(1, 'ann', NOW(), NOW(), '" + x45 + "', '" + x45 + "')"})
            << "SELECT CONCAT(SHIP_NAME, '|', SHIP_CONTACT) FROM tbl_21"
            << "UPDATE tbl_21 SET SHIP_NAME = '" + QString(100, 'n') + "', SHIP_CONTACT = '" + QString(100, 'c') + "'";
    }

    void narrowTextColumnsWidenedOnOpen()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, narrowing);
        QFETCH(QStringList, rows);
        QFETCH(QString, stored);
        QFETCH(QString, wide);
        const QString schema = MysqlTestServer::uniqueSchemaName(QStringLiteral("corvalo_upg_wide"));
        schemas << schema;
        QString error;
        QVERIFY2(kind == 1 ? CDBManager::instance()->createInventoryDatabase(schema, error)
                           : CDBManager::instance()->createSalesDatabase(schema, error, QStringLiteral("1")),
                 qPrintable(error));
        QSqlDatabase db = schemaDb(schema);
        // Narrowed while the new text would still fit, then filled, so the rows lie in narrow
        // columns as those of an old schema do.
        QVERIFY(run(db, narrowing));
        QVERIFY(run(db, rows));
        const QString before = scalar(db, stored).toString();
        // CONCAT gives NULL as soon as one part is NULL, and a missing row gives no result, so an
        // empty text means that the data was not stored as intended.
        QVERIFY(!before.isEmpty());
        // Covers the columns narrowed by the rows of this kind. The "sale header" row narrows two
        // of the sales columns; the others match the reference already and have to stay that way.
        const QStringList columns = kind == 1
            ? QStringList({"tbl_2.NAME", "tbl_2_1.NAME", "tbl_2_2.NAME", "tbl_2_3.NAME", "tbl_2_4.NAME",
                           "tbl_3.UNIT_NAME", "tbl_3.SUB_UNIT_NAME", "tbl_10.STORAGE_LOCATION",
                           "tbl_15.STORAGE_LOCATION", "tbl_15.STOCK_ID"})
            : QStringList({"tbl_22.BAR_CODE", "tbl_22.UNIT_NAME", "tbl_22.SUB_UNIT_NAME", "tbl_22.CATEGORY",
                           "tbl_22.SUB_CAT", "tbl_21.SHIP_NAME", "tbl_21.SHIP_CONTACT", "tbl_21.PAYMENT_TYPE"});
        const QString reference = kind == 1 ? referenceInventory : referenceSales;
        // Shows that the narrowing took effect; without this the comparison after the check would
        // hold even if nothing had been widened.
        QVERIFY(textColumns(schema, columns) != textColumns(reference, columns));

        // No answers are queued: the schema is at the current version already, so the widening has
        // to happen without a dialog.
        QVERIFY(check(schema, kind));
        QCOMPARE(textColumns(schema, columns), textColumns(reference, columns));
        QCOMPARE(scalar(db, stored).toString(), before);
        QCOMPARE(versionOf(db, kind), kind == 1 ? QStringLiteral("26") : QStringLiteral("25"));
        // Runs only if the columns have really grown: 100 characters into former 50 or 45, or 50
        // into the former 45 of BAR_CODE.
        QVERIFY(run(db, {wide}));
        // Opened again: nothing left to change.
        QVERIFY(check(schema, kind));
        QCOMPARE(textColumns(schema, columns), textColumns(reference, columns));
    }

    // A table held by a long read (an open transaction of another terminal)
    // is not widened while it is held: the open goes on after a short wait,
    // the column stays as it was, and a later open widens it.
    void widthsWaitBrieflyForATableInUse()
    {
        const QString schema = MysqlTestServer::uniqueSchemaName(QStringLiteral("corvalo_upg_busy"));
        schemas << schema;
        QString error;
        QVERIFY2(CDBManager::instance()->createSalesDatabase(schema, error, QStringLiteral("1")), qPrintable(error));
        QSqlDatabase db = schemaDb(schema);
        QVERIFY(run(db, {"ALTER TABLE tbl_21 MODIFY SHIP_NAME VARCHAR(45) NULL"}));
        const QString width = "SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
                              "DATABASE() AND TABLE_NAME = 'tbl_21' AND COLUMN_NAME = 'SHIP_NAME'";

        // A connection of its own, since the lock must belong to another session than the one that
        // alters the table.
        QSqlDatabase reader = MysqlTestServer::connect(QStringLiteral("busy_reader"), schema);
        QVERIFY(reader.transaction());
        QSqlQuery read(reader);
        // Inside a transaction even a plain SELECT keeps a shared metadata lock on the table until
        // the commit, and ALTER TABLE needs that lock for itself alone.
        QVERIFY(read.exec(QStringLiteral("SELECT COUNT(*) FROM tbl_21")));
        QElapsedTimer clock;
        clock.start();
        // Must answer true although the column cannot be changed now; the width is put off and
        // does not fail the open.
        QVERIFY(check(schema, 2));
        // MySQL's default wait for a metadata lock is a year, so returning within 30 seconds shows
        // that the widening limits its own wait.
        QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(scalar(db, width).toInt(), 45);

        read.finish();
        // The commit releases the metadata lock; while it was held, the next check would have left
        // the column at 45 again.
        QVERIFY(reader.commit());
        QVERIFY(check(schema, 2));
        QCOMPARE(scalar(db, width).toInt(), 100);
    }
};

CORVALO_TEST_MAIN(TestUpgradeMysql)
#include "tst_upgrade_mysql.moc"
