/*
 * Runs old SQLite inventory and sales files through the application's upgrade check and compares
 * the results with freshly created databases. A test builds a file from an SQL fixture, climbs it
 * to a starting version, queues answers for the modal dialogs, calls the check and then reopens
 * the file to read versions, columns and rows. The answers have to be queued first, because the
 * check does not return until its dialogs are closed. Other tests make a step fail, cancel the
 * password prompt or plant an unsupported version, and expect the file to keep its version and
 * data. The tests share the CDBManager singleton, the application settings and one recording
 * window, so databases and active names are reset before each run.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "Constants.h"
#include "DatabaseTestSupport.h"
#include "ModalAnswerer.h"
#include "PasswordHash.h"
#include "RecordingMainWindow.h"
#include "SqliteUpgradeSteps.h"
#include "TestMain.h"
#include "UpgradeTestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QByteArray>
#include <QLatin1Char>
#include <QLatin1String>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

using namespace DatabaseTestSupport;
using namespace UpgradeTestSupport;

namespace {

// The apostrophe and the space are there on purpose: a password pasted unescaped into an SQL
// string would end the literal early and fail the upgrade.
const QString PASSWORD = QStringLiteral("N3w pass'word");

// Parent tables named by the foreign keys of `table`.
QStringList foreignKeysOf(QSqlDatabase& db, const QString& table)
{
    QStringList parents;
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA foreign_key_list(%1)").arg(table));
    while (q.next()) {
        // Column 2 of foreign_key_list is the parent table. Two keys to the same parent give that
        // name twice, as duplicates are kept.
        parents << q.value(2).toString();
    }
    // Sorted so that callers can compare with a fixed list, whatever order SQLite reports the keys
    // in.
    parents.sort();
    return parents;
}

}

// Qt Test calls initTestCase once, then init before each test function and each data row, and
// cleanupTestCase at the end. The fields are set in initTestCase and only read by the tests, so
// the tests do not depend on one another's order.
class TestUpgradeSqlite : public QObject
{
    Q_OBJECT

    RecordingMainWindow* window = nullptr;
    QString folder;
    // Paths of the newly created databases that compareWithNewDatabase measures an upgraded file
    // against. They are set only once the reference databases were created without a failure.
    QString referenceInventory;
    QString referenceSales;

    static QSettings* settings() { return CAppContext::instance()->settings; }

    bool check(const QString& path, int kind)
    {
        // Kind 1 is an inventory and takes the inventory target version; any other kind takes the
        // sales one. The tests pass 2 for sales.
        return CDBManager::instance()->checkAndUpgrade(path, kind == 1 ? INVENTORY_DB_VERSION : SALES_DB_VERSION, kind);
    }

    // A new file from an old-version fixture, climbed to `version` with the steps.
    QString fixtureAt(const QString& fixture, int kind, const QString& version, ModalAnswerer* answerer = nullptr)
    {
        // Static, so the number goes on rising across tests and data rows: fixture1, fixture2 and
        // so on. Each call therefore gets a path of its own and never loads the statements into a
        // file left by an earlier test.
        static int counter = 0;
        const QString path = folder + QStringLiteral("/fixture%1.corvalodb").arg(++counter);
        SqliteFile t(path);
        if (!run(t.db, fixtureStatements(fixture))) {
            // An empty path is the failure signal, here and after the climb, since a QString
            // helper cannot use QVERIFY itself.
            return QString();
        }
        // The steps run directly here and not through checkAndUpgrade, so the file can stop at a
        // version in the middle of the ladder.
        if (!climbTo(t.db, kind, version, SqliteUpgradeSteps::ladder(kind))) {
            return QString();
        }
        // Steps on the way can show dialogs, for which the caller queues answers before calling.
        // Waiting here lets those answers be used up, so that the ones queued later meet the
        // dialogs of the check. A climb without an answerer must be one that shows no dialogs.
        if (answerer) {
            answerer->waitUntilDone(1000);
        }
        return path;
    }

    // A current inventory holding the fixture's products, as the sales
    // upgrades find it.
    QString currentInventory()
    {
        static int counter = 0;
        const QString name = QStringLiteral("current%1").arg(++counter);
        // The folder has to be in the settings before the create call, which is given only a name;
        // the new file is then opened under that folder.
        settings()->setValue(INVENTORY_DATA_FOLDER_PATH, folder);
        QString error;
        if (!CDBManager::instance()->createInventoryDatabase(name, error)) {
            qWarning() << error;
            return QString();
        }
        const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".corvalodb");
        SqliteFile t(path);
        // Products 4 and 5 are both called Water but differ in category (Snacks, Drinks), tax rate
        // (15, 20) and bar code (B004, B005). This lets salesFromOldVersions tell a lookup by name
        // from one by code: both Water lines get Drinks, yet their rates stay 20 and 15.
        run(t.db, {QStringLiteral("INSERT INTO tbl_2 (ID, NAME) VALUES (1, 'Medicines'), (2, 'Snacks'), (3, 'Drinks')"),
                   QStringLiteral("INSERT INTO tbl_3 (ID, CATEGORY_ID, PRODUCT_CODE, NAME, ITEMS_PER_UNIT, TAX_RATE, "
                                  "PRINT_UNIT_NAME, SERVICE_ITEM) VALUES (1, 1, 'P1', 'Paracetamol 500 mg', 10, 0.0, 1, 0), "
                                  "(2, 3, 'P2', '100% Juice', 1, 5.0, 0, 0), (3, 2, 'P3', 'Baker''s Choice Cookies', 1, 10.0, 0, 0), "
                                  "(4, 2, 'P4', 'Water', 1, 15.0, 0, 0), (5, 3, 'P5', 'Water', 1, 20.0, 0, 0)"),
                   QStringLiteral("INSERT INTO tbl_10 (PRODUCT_ID, VENDOR_ID, BAR_CODE, BATCH_NUMBER, PURCHASE_PRICE, "
                                  "SALE_PRICE, QUANTITY, SUB_ITEMS, SHOW_ON_POS, DISCOUNT) VALUES "
                                  "(1, 1, 'B001', 'L1', 1, 2, 10, 0, 1, 0), (2, 1, 'B002', 'L2', 1, 3, 10, 0, 1, 0), "
                                  "(3, 1, 'B003', 'L3', 1, 4, 10, 0, 1, 0), (4, 1, 'B004', 'L4', 1, 1, 10, 0, 1, 0), "
                                  "(5, 1, 'B005', 'L5', 1, 1, 10, 0, 1, 0)")});
        // Makes this the active inventory, which the sales fills look for. Only the file name is
        // stored; the folder is already in the settings from above.
        settings()->setValue(QStringLiteral("ACTIVE_INVENTORY_LITE_DB"), name + QStringLiteral(".corvalodb"));
        return path;
    }

    // The loop walks the tables of the reference, so a table found only in the upgraded file, such
    // as tbl_3_old, is no failure. Columns are compared, not rows, since the two files hold
    // different data.
    void compareWithNewDatabase(const QString& upgraded, const QString& reference)
    {
        SqliteFile up(upgraded);
        SqliteFile ref(reference);
        for (const QString& table : tablesOf(ref.db)) {
            QCOMPARE(columnsOf(up.db, table), columnsOf(ref.db, table));
        }
        // integrity_check answers with the single row "ok" when it finds nothing. It does not look
        // at foreign keys, so foreign_key_check follows, which gives one row for each violation
        // and so must be empty.
        QCOMPARE(column(up.db, QStringLiteral("PRAGMA integrity_check")), QVariantList{QStringLiteral("ok")});
        QCOMPARE(column(up.db, QStringLiteral("PRAGMA foreign_key_check")), QVariantList());
    }

private slots:
    void initTestCase()
    {
        window = new RecordingMainWindow;
        CAppContext::instance()->mainWindow = window;
        // The same window serves as the context's main window and as the manager's listener. Its
        // recorded calls are what salesFromOldVersions reads.
        CDBManager::instance()->setListener(window);
        folder = TestEnvironment::root() + QStringLiteral("/upgrades");
        QDir().mkpath(folder);

        // Databases as this version makes them, to compare the upgraded ones with.
        const QString refFolder = TestEnvironment::root() + QStringLiteral("/reference");
        createReferenceDatabases(refFolder);
        // A failed QCOMPARE or QVERIFY inside a helper returns from that helper only, so the
        // failure has to be asked for here before going on.
        if (QTest::currentTestFailed()) {
            return;
        }
        referenceInventory = refFolder + QStringLiteral("/inventory.corvalodb");
        referenceSales = refFolder + QStringLiteral("/sales.corvalodb");
    }

    void init()
    {
        // Both databases are dropped from the manager and both active names forgotten, so that no
        // run finds an inventory or sales file left open by the one before.
        CDBManager::instance()->removeInventory();
        CDBManager::instance()->removeSales();
        settings()->remove(QStringLiteral("ACTIVE_INVENTORY_LITE_DB"));
        settings()->remove(QStringLiteral("ACTIVE_SALES_LITE_DB"));
    }

    void cleanupTestCase()
    {
        // The databases go while the window, their listener, still exists. The context's pointer
        // is cleared before the delete so that it never points to a dead window.
        CDBManager::instance()->removeInventory();
        CDBManager::instance()->removeSales();
        CAppContext::instance()->mainWindow = nullptr;
        delete window;
    }

    // The whole inventory ladder in one check, from the oldest version.
    void inventoryFromOldest()
    {
        const QString path = fixtureAt(QStringLiteral("sqlite_inventory_10.sql"), 1, QStringLiteral("INVENTORY_10.0.0"));
        QVERIFY(!path.isEmpty());

        // The answers are queued in the order the dialogs appear: the opening notice, two step
        // notices, the password prompt and the confirmation. The list of titles below checks this
        // same order.
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok, 30000);
        answerer.answerMessageBox(QMessageBox::Ok, 30000);
        answerer.answerMessageBox(QMessageBox::Ok, 30000);
        answerPasswordPrompt(answerer, PASSWORD);
        answerer.answerMessageBox(QMessageBox::Ok, 30000);
        QVERIFY(check(path, 1));
        QVERIFY(answerer.waitUntilDone(5000));
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));

        // Comparing the whole list also catches an extra, missing or misplaced dialog, which the
        // single text checks after it would not.
        QStringList titles;
        for (const ModalRecord& r : answerer.records()) {
            titles << r.className + ": " + r.title;
        }
        QCOMPARE(titles, QStringList({"QMessageBox: Database Upgrade", "QMessageBox: Main Database Upgrade",
                                      "QMessageBox: Main Database Upgrade", "PasswordResetDialog: Users Password Reset",
                                      "QMessageBox: Users Password Updated"}));
        QVERIFY(answerer.records().at(1).text.contains("security questions"));
        QVERIFY(answerer.records().at(2).text.contains("payment status field in purchase order"));
        // The last message tells that the passwords were updated and must not show the new
        // password in plain text.
        QVERIFY(!answerer.records().at(4).text.contains(PASSWORD));

        Artifacts::keep(path, QStringLiteral("inventory-from-10.corvalodb"));
        compareWithNewDatabase(path, referenceInventory);

        SqliteFile t(path);
        QCOMPARE(scalar(t.db, "SELECT DB_VERSION FROM tbl_1").toString(), QStringLiteral("26"));
        // The products table was rebuilt, and the stock rows and order items follow it.
        QCOMPARE(foreignKeysOf(t.db, "tbl_10"), QStringList({"tbl_3", "tbl_4"}));
        QCOMPARE(foreignKeysOf(t.db, "tbl_15"), QStringList({"tbl_14", "tbl_3"}));
        // SQLite can rewrite the references in other tables when a table is renamed, so a rebuild
        // that moves the products table aside can leave its children pointing at tbl_3_old. No
        // table may end up that way.
        for (const QString& table : tablesOf(t.db)) {
            QVERIFY2(!foreignKeysOf(t.db, table).contains("tbl_3_old"), qPrintable(table));
        }
        // The old products table is expected to stay in the file after the upgrade.
        QVERIFY(tablesOf(t.db).contains("tbl_3_old"));
        // SQLite enforces foreign keys per connection and normally starts with them off, so they
        // are switched on here. The insert then really looks up product 1 and vendor 2 in the
        // parent tables. The row is deleted again to leave the stock as it was for the checks
        // below.
        QVERIFY(run(t.db, {"PRAGMA foreign_keys = ON",
                           "INSERT INTO tbl_10 (PRODUCT_ID, VENDOR_ID, BAR_CODE, BATCH_NUMBER, PURCHASE_PRICE, "
                           "SALE_PRICE, QUANTITY, SUB_ITEMS, SHOW_ON_POS, DISCOUNT) VALUES (1, 2, 'NEW1', 'N', 1, 2, 1, 0, 1, 0)",
                           "DELETE FROM tbl_10 WHERE BAR_CODE = 'NEW1'"}));

        // One ledger per customer and per vendor ('NONE' included).
        QCOMPARE(strings(column(t.db, "SELECT NAME FROM tbl_8 ORDER BY CUSTOMER_ID")),
                 QStringList({"Walk-in Customer Ledger", "Jane O'Hara Ledger", "Bob Stone Ledger"}));
        QCOMPARE(strings(column(t.db, "SELECT NAME FROM tbl_5 ORDER BY VENDOR_ID")),
                 QStringList({"NONE Ledger", "Acme Supplies Ledger", "O'Neil Traders Ledger"}));
        // Three ledgers match the three names above, so each vendor ledger starts active with a
        // zero balance.
        QCOMPARE(scalar(t.db, "SELECT COUNT(*) FROM tbl_5 WHERE ACTIVE = 1 AND BALANCE = 0.0").toInt(), 3);

        // Each of the four lists gets one row with ID 1 and an empty name, which reads as "1:". A
        // NULL name would make the whole concatenation NULL and fail here. The count on tbl_3
        // below expects all five products to refer to ID 1.
        for (const char* list : {"tbl_2_1", "tbl_2_2", "tbl_2_3", "tbl_2_4"}) {
            QCOMPARE(strings(column(t.db, QStringLiteral("SELECT ID || ':' || NAME FROM %1").arg(list))),
                     QStringList({"1:"}));
        }
        QCOMPARE(strings(column(t.db, "SELECT NAME FROM tbl_3 ORDER BY ID")),
                 QStringList({"Paracetamol 500 mg", "100% Juice", "Baker's Choice Cookies", "Water", "Water"}));
        // The percent sign, the comma and the apostrophe must come through the rebuild of the
        // products table unchanged.
        QCOMPARE(strings(column(t.db, "SELECT DESCRIPTION FROM tbl_3 WHERE ID IN (2, 3) ORDER BY ID")),
                 QStringList({"100% fruit, no sugar", "Grandma's recipe"}));
        QCOMPARE(scalar(t.db, "SELECT COUNT(*) FROM tbl_3 WHERE ATTRIB_1_ID = 1 AND ATTRIB_2_ID = 1 "
                              "AND ATTRIB_3_ID = 1 AND SUB_CAT_ID = 1").toInt(), 5);
        // An empty and an absent location give one empty name.
        QCOMPARE(strings(column(t.db, "SELECT NAME FROM tbl_10_1 ORDER BY NAME")),
                 QStringList({"", "Cold Room", "Shelf A"}));

        // Users renumbered, roles by the old texts, everybody on the new password.
        QCOMPARE(strings(column(t.db, "SELECT ID || ':' || LOGIN_NAME || ':' || ROLE_ID FROM tbl_12 ORDER BY ID")),
                 QStringList({"1:ann:0", "2:sam:1", "3:lee:1", "4:o'brien:1"}));
        // The stored values are tested with verifyPassword rather than compared as text. The loop
        // would pass on an empty table, but the list above has already shown that there are four
        // users.
        for (const QVariant& stored : column(t.db, "SELECT PASSWORD FROM tbl_12")) {
            QVERIFY(verifyPassword(PASSWORD, stored.toString()));
        }
        QCOMPARE(strings(column(t.db, "SELECT ID || ':' || NAME FROM tbl_11 ORDER BY ID")),
                 QStringList({"0:ADMINISTRATOR", "1:SALES PERSON", "2:PURCHASE MANAGER", "3:MANAGER",
                              "4:ASSISTANT MANAGER"}));
        QCOMPARE(scalar(t.db, "SELECT COUNT(*) FROM tbl_18").toInt(), 10);
        QCOMPARE(strings(column(t.db, "SELECT ID || ':' || NAME FROM tbl_16 ORDER BY ID")),
                 QStringList({"0:Transport", "1:Wages", "2:Utility Bills"}));

        // Order status texts become codes; received and closed orders count as paid.
        QCOMPARE(strings(column(t.db, "SELECT STATUS || '/' || PAYMENT_STATUS || '/' || PAID_AMOUNT FROM tbl_14 ORDER BY ID")),
                 QStringList({"0/1/0.0", "1/1/0.0", "2/1/0.0", "3/2/40.0", "4/2/50.0"}));
        QCOMPARE(strings(column(t.db, "SELECT SHIPPING_NAME FROM tbl_14 WHERE ID = 5")), QStringList({"Dock 2"}));
    }

    void salesFromOldVersions_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("stepNotices");
        // Both starting points expect two step notices, so none may come from the steps between
        // the two versions.
        QTest::newRow("oldest") << "SALES_11.0.0" << 2;
        QTest::newRow("before the category fill") << "SALES_13.0.0" << 2;
    }

    // The sales ladder; the fills read the current inventory, which the check
    // opens on the way (a nested check on a probe of its own).
    void salesFromOldVersions()
    {
        QFETCH(QString, start);
        QFETCH(int, stepNotices);
        const QString path = fixtureAt(QStringLiteral("sqlite_sales_11.sql"), 2, start);
        QVERIFY(!path.isEmpty());
        // The inventory must exist and be the active one before the check, because the category
        // and tax fills read from it.
        QVERIFY(!currentInventory().isEmpty());
        // Cleared so that the list compared below holds only the calls made during the check, not
        // those from the setup.
        window->calls.clear();

        ModalAnswerer answerer;
        // The bound is inclusive: stepNotices = 2 queues three answers, one for the opening notice
        // and two for the records read at 1 and 2 below.
        for (int i = 0; i <= stepNotices; ++i) {
            answerer.answerMessageBox(QMessageBox::Ok, 30000);
        }
        QVERIFY(check(path, 2));
        QVERIFY(answerer.waitUntilDone(5000));
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        QCOMPARE(answerer.records().at(1).title, QStringLiteral("Sales Database Upgrade"));
        QVERIFY(answerer.records().at(1).text.contains("pay later function"));
        QCOMPARE(answerer.records().at(2).text, QStringLiteral("Active sales database has been upgraded successfully."));
        // The fills opened the inventory on the way, after its own check.
        QCOMPARE(window->calls, QStringList({"setInventoryDbStatus(true)"}));

        if (start == QLatin1String("SALES_11.0.0")) {
            Artifacts::keep(path, QStringLiteral("sales-from-11.corvalodb"));
        }
        compareWithNewDatabase(path, referenceSales);
        SqliteFile t(path);
        QCOMPARE(scalar(t.db, "SELECT DB_VERSION FROM tbl_20").toString(), QStringLiteral("25"));
        QCOMPARE(foreignKeysOf(t.db, "tbl_22"), QStringList({"tbl_21"}));
        QCOMPARE(foreignKeysOf(t.db, "tbl_23"), QStringList({"tbl_21"}));
        // Returned lines have negative totals; their discounts change sign once.
        QCOMPARE(numbers(column(t.db, "SELECT RETURNED FROM tbl_22 ORDER BY ID")), QList<double>({0, 1, 1, 0, 0, 1}));
        QCOMPARE(numbers(column(t.db, "SELECT DISCOUNT FROM tbl_22 ORDER BY ID")),
                 QList<double>({1.0, -0.5, -2.0, 0.0, 0.0, -0.25}));
        // Categories by product name (the last product of a name wins, a gone
        // product gives the empty text), tax rates by stock code.
        QCOMPARE(strings(column(t.db, "SELECT CATEGORY FROM tbl_22 ORDER BY ID")),
                 QStringList({"Medicines", "Drinks", "Snacks", "Drinks", "", "Drinks"}));
        QCOMPARE(numbers(column(t.db, "SELECT TAX_RATE FROM tbl_22 ORDER BY ID")),
                 QList<double>({0.0, 5.0, 10.0, 20.0, 0.0, 15.0}));
        // Paid status by amount due; a sale with nothing due and nothing to pay ends at 0.
        QCOMPARE(numbers(column(t.db, "SELECT STATUS FROM tbl_21 ORDER BY ID")), QList<double>({2, 0, 0, 1, 2}));
        // A row whose LAST_MODIFIED was left NULL would not be counted, since NULL equals nothing.
        // Five means every sale was filled from its own time stamp.
        QCOMPARE(scalar(t.db, "SELECT COUNT(*) FROM tbl_21 WHERE LAST_MODIFIED = TIME_STAMP").toInt(), 5);
    }

    // A failure part-way through the discount step leaves the database at the
    // version before it, untouched; the next check negates every discount once.
    void interruptedDiscountStep()
    {
        // These two answers are for the notices shown while the fixture climbs. The ones for the
        // check are queued later, after fixtureAt has waited for these.
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok, 30000);
        answerer.answerMessageBox(QMessageBox::Ok, 30000);
        const QString path = fixtureAt(QStringLiteral("sqlite_sales_11.sql"), 2, QStringLiteral("SALES_17.0.0"), &answerer);
        QVERIFY(!path.isEmpty());
        const QList<double> before = {1.0, 0.5, 2.0, 0.0, 0.0, 0.25};
        {
            SqliteFile t(path);
            QCOMPARE(numbers(column(t.db, "SELECT DISCOUNT FROM tblSalesInvoice ORDER BY ID")), before);
            // The third returned line refuses its update.
            QVERIFY(run(t.db, {"CREATE TRIGGER fail_third BEFORE UPDATE OF DISCOUNT ON tblSalesInvoice "
                               "WHEN NEW.ID = 6 BEGIN SELECT RAISE(ABORT, 'injected failure'); END"}));
        }

        answerer.answerMessageBox(QMessageBox::Ok, 30000);
        QVERIFY(!check(path, 2));
        {
            SqliteFile t(path);
            QCOMPARE(versionOf(t.db, 2), QStringLiteral("SALES_17.0.0"));
            QCOMPARE(numbers(column(t.db, "SELECT DISCOUNT FROM tblSalesInvoice ORDER BY ID")), before);
            // With the trigger gone, the same step can succeed at the next check.
            QVERIFY(run(t.db, {"DROP TRIGGER fail_third"}));
        }

        answerer.answerMessageBox(QMessageBox::Ok, 30000);
        QVERIFY(check(path, 2));
        QVERIFY(answerer.waitUntilDone(5000));
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        SqliteFile t(path);
        QCOMPARE(versionOf(t.db, 2), QStringLiteral("25"));
        QCOMPARE(numbers(column(t.db, "SELECT DISCOUNT FROM tbl_22 ORDER BY ID")),
                 QList<double>({1.0, -0.5, -2.0, 0.0, 0.0, -0.25}));
    }

    // Cancel at the password prompt stops the climb before anything changes;
    // the prompt comes back at the next check.
    void passwordPromptCancelled()
    {
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok, 30000);
        answerer.answerMessageBox(QMessageBox::Ok, 30000);
        const QString path =
            fixtureAt(QStringLiteral("sqlite_inventory_10.sql"), 1, QStringLiteral("INVENTORY_18.0.0"), &answerer);
        QVERIFY(!path.isEmpty());
        QStringList passwords;
        {
            SqliteFile t(path);
            // Kept to compare with after the cancelled prompt: the stored digests must be the very
            // same ones, not just valid for the old passwords.
            passwords = strings(column(t.db, "SELECT PASSWORD FROM tblUsers ORDER BY ID"));
            QCOMPARE(passwords.size(), 4);
            // The hashing step made digests of the plain passwords.
            QVERIFY(verifyPassword(QStringLiteral("pw4'x"), passwords.at(3)));
        }

        answerer.answerMessageBox(QMessageBox::Ok, 30000);
        // The last argument, false, has the prompt cancelled instead of accepted, and check() must
        // then report failure.
        answerPasswordPrompt(answerer, PASSWORD, false);
        QVERIFY(!check(path, 1));
        QVERIFY(answerer.waitUntilDone(5000));
        {
            SqliteFile t(path);
            QCOMPARE(versionOf(t.db, 1), QStringLiteral("INVENTORY_18.0.0"));
            QCOMPARE(strings(column(t.db, "SELECT PASSWORD FROM tblUsers ORDER BY ID")), passwords);
        }

        // The full round this time: the opening notice, the prompt that comes back, and the
        // confirmation.
        answerer.answerMessageBox(QMessageBox::Ok, 30000);
        answerPasswordPrompt(answerer, PASSWORD);
        answerer.answerMessageBox(QMessageBox::Ok, 30000);
        QVERIFY(check(path, 1));
        QVERIFY(answerer.waitUntilDone(5000));
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        SqliteFile t(path);
        QCOMPARE(versionOf(t.db, 1), QStringLiteral("26"));
        for (const QVariant& stored : column(t.db, "SELECT PASSWORD FROM tbl_12")) {
            QVERIFY(verifyPassword(PASSWORD, stored.toString()));
        }
    }

    // A sales file at "23" runs the steps to "24" and "25" and nothing else.
    void salesFrom23()
    {
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok, 30000);
        answerer.answerMessageBox(QMessageBox::Ok, 30000);
        const QString path = fixtureAt(QStringLiteral("sqlite_sales_11.sql"), 2, QStringLiteral("23"), &answerer);
        QVERIFY(!path.isEmpty());
        {
            SqliteFile t(path);
            // Shows that the fixture really stops short of the later shape, so that the comparison
            // with the reference tests the steps and not the fixture.
            QVERIFY(!columnsOf(t.db, "tbl_22").contains("P_ORIG_NAME"));
        }
        // Drops the records of the climb, so that the size check below counts only the dialogs of
        // this check. One record means that the two steps show no notice of their own.
        answerer.clear();
        answerer.answerMessageBox(QMessageBox::Ok, 30000);
        QVERIFY(check(path, 2));
        QVERIFY(answerer.waitUntilDone(5000));
        QCOMPARE(answerer.records().size(), 1);
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        compareWithNewDatabase(path, referenceSales);
        SqliteFile t(path);
        QCOMPARE(versionOf(t.db, 2), QStringLiteral("25"));
    }

    // The step to "25" fails whole when one of its statements fails: the
    // database stays at "24" with its products table as it was.
    void failedStepTo25KeepsVersion24()
    {
        // The climb to "24" passes the password reset, so it needs the same prompt and
        // confirmation answers as a full upgrade, after two notices.
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok, 30000);
        answerer.answerMessageBox(QMessageBox::Ok, 30000);
        answerPasswordPrompt(answerer, PASSWORD);
        answerer.answerMessageBox(QMessageBox::Ok, 30000);
        const QString path = fixtureAt(QStringLiteral("sqlite_inventory_10.sql"), 1, QStringLiteral("24"), &answerer);
        QVERIFY(!path.isEmpty());
        QByteArray digest;
        {
            SqliteFile t(path);
            // A leftover table in the way of the new attribute list.
            QVERIFY(run(t.db, {"CREATE TABLE tbl_2_3 (ID INTEGER PRIMARY KEY, NAME TEXT)"}));
        }
        // Taken after the leftover table is in place and the connection's scope has ended, so the
        // digest describes the file just as the check will find it.
        digest = sha256(path);

        answerer.answerMessageBox(QMessageBox::Ok, 30000);
        QVERIFY(!check(path, 1));
        QVERIFY(answerer.waitUntilDone(5000));
        // Equal digests mean the file is the same byte for byte, so a half-done step would show
        // even where the checks below do not look.
        QCOMPARE(sha256(path), digest);
        {
            SqliteFile t(path);
            QCOMPARE(versionOf(t.db, 1), QStringLiteral("24"));
            QVERIFY(!tablesOf(t.db).contains("tbl_3_old"));
            // tbl_2_1 is another of the new lists. It must be absent too, even though only tbl_2_3
            // was in the way.
            QVERIFY(!tablesOf(t.db).contains("tbl_2_1"));
            QCOMPARE(scalar(t.db, "SELECT COUNT(*) FROM tbl_3").toInt(), 5);
            // Clears the way, so that the same step can go through at the second check.
            QVERIFY(run(t.db, {"DROP TABLE tbl_2_3"}));
        }

        answerer.answerMessageBox(QMessageBox::Ok, 30000);
        QVERIFY(check(path, 1));
        QVERIFY(answerer.waitUntilDone(5000));
        SqliteFile t(path);
        QCOMPARE(versionOf(t.db, 1), QStringLiteral("26"));
        QCOMPARE(foreignKeysOf(t.db, "tbl_10"), QStringList({"tbl_3", "tbl_4"}));
    }

    void refusedVersions_data()
    {
        QTest::addColumn<QString>("version");
        // The two rows lie just outside the supported range: the oldest fixture is
        // INVENTORY_10.0.0, and a finished inventory upgrade ends at "26".
        QTest::newRow("older than the oldest") << "INVENTORY_9.0.0";
        QTest::newRow("newer than this program") << "27";
    }

    void refusedVersions()
    {
        QFETCH(QString, version);
        const QString path = fixtureAt(QStringLiteral("sqlite_inventory_10.sql"), 1, QStringLiteral("INVENTORY_10.0.0"));
        {
            SqliteFile t(path);
            // Versions with the INVENTORY prefix are kept in tblCorvalo and plain numbers in
            // tbl_1. For "27" the table is therefore renamed first, so that the file carries its
            // version where a newer one would.
            const bool old = version.startsWith("INVENTORY");
            if (!old) {
                QVERIFY(run(t.db, {"ALTER TABLE tblCorvalo RENAME TO tbl_1"}));
            }
            QVERIFY(run(t.db, {QStringLiteral("UPDATE %1 SET DB_VERSION = '%2'").arg(old ? "tblCorvalo" : "tbl_1", version)}));
        }
        // Taken after the version was planted; the comparison at the end shows that a refused file
        // is not written to.
        const QByteArray digest = sha256(path);
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok, 30000);
        QVERIFY(!check(path, 1));
        QVERIFY(answerer.waitUntilDone(5000));
        // Exactly one dialog: the refusal itself, with no step notice or password prompt after it.
        QCOMPARE(answerer.records().size(), 1);
        QCOMPARE(answerer.records().first().title, QStringLiteral("Database Upgrade"));
        QCOMPARE(sha256(path), digest);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included here, after the
// class definition, or its meta-object code would be missing at link time.
CORVALO_TEST_MAIN(TestUpgradeSqlite)
#include "tst_upgrade_sqlite.moc"
