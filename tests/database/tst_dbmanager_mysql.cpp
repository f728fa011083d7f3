/*
 * Runs the MySQL database manager against a live server: creating schemas, refusing names and
 * numbers, logging in, probing versions, opening and building indexes. The cases act through the
 * manager and check the outcome over a second connection, so what the manager believes is compared
 * with what the server holds. Status reports are read from a recording main window, and message
 * boxes are answered by a helper queued beforehand, since a modal box would block the run. The
 * name of the database to open comes from the settings, which a case fills by creating a schema or
 * by writing the key itself.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "CDBManagerMySQL.h"
#include "Constants.h"
#include "DatabaseTestSupport.h"
#include "MessageCapture.h"
#include "ModalAnswerer.h"
#include "MysqlIndexes.h"
#include "MysqlTestServer.h"
#include "Progress.h"
#include "RecordingMainWindow.h"
#include "SettingsFile.h"
#include "TestMain.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QLabel>
#include <QTimer>
#include <QSettings>
#include <QTcpServer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>
#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QVariant>

namespace {

// Name of the checking connection, opened once in initTestCase(). It is a session apart from the
// manager's, which also lets a case hold a table lock against the manager.
const QString CHECK = QStringLiteral("check");

// Gives one string per row with the columns joined by '|', so a version 26 with ID 1 reads "26|1".
QStringList rows(const QString& sql)
{
    return DatabaseTestSupport::rows(CHECK, sql);
}

// For statements without a result to read. A failure is logged together with its SQL and returned
// as false, so callers can wrap it in QVERIFY.
bool run(const QString& sql)
{
    QSqlQuery q(QSqlDatabase::database(CHECK));
    if (!q.exec(sql)) {
        qWarning() << sql << q.lastError().text();
        return false;
    }
    return true;
}

// Makes a MySQL identifier of any name: backquotes inside are doubled, so c`s becomes `c``s`.
// Without this the name would end at its own backquote.
QString quoted(const QString& name)
{
    QString body = name;
    body.replace('`', QStringLiteral("``"));
    return '`' + body + '`';
}

// Makes a string value, for comparing a name with the contents of information_schema. Backslashes
// are doubled because MySQL reads them as escapes by default, and a quote becomes two: it's turns
// into 'it''s'. Backquotes need no change here, unlike in quoted().
QString literal(const QString& text)
{
    QString body = text;
    body.replace('\\', QStringLiteral("\\\\")).replace('\'', QStringLiteral("''"));
    return '\'' + body + '\'';
}

// A count is asked for because it returns a row even when the schema is missing; only exactly "1"
// is true.
bool schemaExists(const QString& name)
{
    return rows("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = " + literal(name))
           == QStringList{"1"};
}

// value(0) gives an empty string when there is no row, and toInt() turns that into 0, so a failed
// query reads as no tables.
int tableCount(const QString& name)
{
    return rows("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = " + literal(name))
        .value(0)
        .toInt();
}

// Counts the busy windows shown while it lives.
class BusyWindowWatch : public QObject
{
public:
    // A filter on the application object sees the events of the other objects in its thread too,
    // so windows the manager creates on its own are noticed without a pointer to them.
    BusyWindowWatch() { qApp->installEventFilter(this); }
    ~BusyWindowWatch() override { qApp->removeEventFilter(this); }
    // Counts show events, so one window shown twice counts twice.
    int shown = 0;

    // Complements the counter: shown tells that a window came, this tells whether one is still
    // there.
    static bool anyVisible()
    {
        const auto widgets = QApplication::topLevelWidgets();
        return std::any_of(widgets.begin(), widgets.end(),
                           [](QWidget* w) { return qobject_cast<Progress*>(w) && w->isVisible(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<Progress*>(watched)) {
            ++shown;
        }
        // false passes the event on, so the watched window behaves as it would without the watch.
        return false;
    }
};

}

// The cases make their schemas under fresh names and so do not depend on each other's data. What
// they do share is the manager, the settings and the checking connection; init() and cleanup()
// reset the manager's part between them, but the active names in the settings stay until a case
// overwrites them.
class TestDbManagerMysql : public QObject
{
    Q_OBJECT

    RecordingMainWindow* window = nullptr;
    // Names to drop at the end. Some were never created, or were already dropped by the manager,
    // so dropping has to accept schemas that do not exist.
    QStringList created;

    // Asks for the instance at each call, because which manager comes back depends on the database
    // type set in initTestCase().
    static CDBManager* manager() { return CDBManager::instance(); }
    static QSettings* settings() { return CAppContext::instance()->settings; }

    // The name is noted before anything is created under it, so the schema is dropped even when
    // the case fails halfway.
    QString newName(const QString& prefix)
    {
        const QString name = MysqlTestServer::uniqueSchemaName(prefix);
        created << name;
        return name;
    }

    // Only hands over the login data. The connection itself is made when a case next asks for the
    // server or opens a database.
    static void useTestServer()
    {
        manager()->setServerCredentials(MysqlTestServer::user(), MysqlTestServer::password(), MysqlTestServer::port(),
                                        MysqlTestServer::host());
    }

private slots:
    void initTestCase()
    {
        // Comes before the window is created, so a null window later tells cleanupTestCase() that
        // the setup did not get past this point.
        CORVALO_REQUIRE_MYSQL();
        CAppContext::instance()->databaseType = 2;
        // Proves that type 2 selects the MySQL manager; createScriptChecksEveryStatement() relies
        // on this cast succeeding.
        QVERIFY(dynamic_cast<CDBManagerMySQL*>(manager()));
        window = new RecordingMainWindow;
        CAppContext::instance()->mainWindow = window;
        manager()->setListener(window);
        useTestServer();
        QVERIFY(MysqlTestServer::connect(CHECK).isOpen());
    }

    void init()
    {
        // Some cases set a wrong password or another port and may end before they restore it, so
        // every case begins with the working login and an empty call log.
        useTestServer();
        window->calls.clear();
    }

    // Runs after failed cases as well. With both databases removed, the next case opens its own
    // and gets its own status reports.
    void cleanup()
    {
        manager()->removeInventory();
        manager()->removeSales();
    }

    void cleanupTestCase()
    {
        if (!window) {
            return;
        }
        manager()->removeInventory();
        manager()->removeSales();
        // The manager's connections are closed before the schemas under them are dropped.
        manager()->closeServer();
        QVERIFY(MysqlTestServer::dropSchemas(created));
        CAppContext::instance()->mainWindow = nullptr;
        delete window;
    }

    // The two schemas a reviewer looks at; they stay until the next run.
    void createsTheCheckSchemas()
    {
        const QString inventory = QStringLiteral("corvalo_check_inv");
        const QString sales = QStringLiteral("corvalo_check_sales");
        // The schemas of the last run are still there and would be refused as existing, so they
        // are dropped first. Their names are not in the created list, which is why they outlive
        // this run.
        QVERIFY(MysqlTestServer::dropSchemas({inventory, sales}));

        // The text is put in beforehand to show that a successful creation empties it; otherwise a
        // caller could display an old error.
        QString error = QStringLiteral("left over");
        QVERIFY2(manager()->createInventoryDatabase(inventory, error), qPrintable(error));
        QVERIFY(error.isEmpty());
        error = QStringLiteral("left over");
        QVERIFY2(manager()->createSalesDatabase(sales, error, QStringLiteral("5000")), qPrintable(error));
        QVERIFY(error.isEmpty());
        QCOMPARE(storedSetting(QStringLiteral("ACTIVE_INVENTORY_MYSQL_DB")), inventory);
        QCOMPARE(storedSetting(QStringLiteral("ACTIVE_SALES_MYSQL_DB")), sales);
        // Creating opens nothing.
        QVERIFY(window->calls.isEmpty());

        QCOMPARE(rows("SELECT DB_VERSION, ID FROM corvalo_check_inv.tbl_1"), QStringList{"26|1"});
        QCOMPARE(rows("SELECT COUNT(*) FROM corvalo_check_inv.tbl_16"), QStringList{"3"});
        QCOMPARE(rows("SELECT COUNT(*) FROM corvalo_check_inv.tbl_18"), QStringList{"11"});
        QCOMPARE(rows("SELECT CONSTRAINT_NAME FROM information_schema.TABLE_CONSTRAINTS WHERE TABLE_SCHEMA = "
                      "'corvalo_check_inv' AND TABLE_NAME = 'tbl_3' AND CONSTRAINT_TYPE = 'FOREIGN KEY' "
                      "ORDER BY CONSTRAINT_NAME"),
                 (QStringList{"FK_ATTRIBUTE_1_PRODUCT", "FK_ATTRIBUTE_2_PRODUCT", "FK_ATTRIBUTE_3_PRODUCT",
                              "FK_SUB_CAT_ID_PRODUCT", "fk_{A0642C07-12A6-4F15-A81C-AF1FE644790B}"}));
        QCOMPARE(rows("SELECT DB_VERSION, ID FROM corvalo_check_sales.tbl_20"), QStringList{"25|1"});
        QCOMPARE(rows("SELECT COUNT(*) FROM corvalo_check_sales.tbl_21"), QStringList{"0"});
        // The starting number is read from the table itself, as no sale exists yet: 5000 will be
        // the ID of the first one.
        QCOMPARE(rows("SELECT AUTO_INCREMENT FROM information_schema.TABLES WHERE TABLE_SCHEMA = "
                      "'corvalo_check_sales' AND TABLE_NAME = 'tbl_21'"),
                 QStringList{"5000"});

        // Both open through the manager and report to the window.
        QSqlDatabase* db = manager()->inventoryDatabase();
        QVERIFY(db->isOpen());
        // The second call hands back the same connection and reports nothing, which is why the
        // call log below has just one entry for the inventory.
        QCOMPARE(manager()->inventoryDatabase(), db);
        QVERIFY(manager()->salesDatabase()->isOpen());
        QCOMPARE(window->calls, (QStringList{"setInventoryDbStatus(true)", "setSalesDbStatus(true)"}));
        // The manager lends out one query object per call to the same address, and each call
        // resets it: forward-only is switched on again and the old result is gone. A caller must
        // therefore finish reading before anything else asks for the inventory query.
        QSqlQuery* q = manager()->inventoryQuery();
        QVERIFY(q->isForwardOnly());
        QVERIFY(q->exec("SELECT COUNT(*) FROM tbl_11"));
        QVERIFY(q->next());
        QCOMPARE(q->value(0).toInt(), 5);
        q->setForwardOnly(false);
        QCOMPARE(manager()->inventoryQuery(), q);
        QVERIFY(q->isForwardOnly());
        QVERIFY(!q->isActive());
    }

    void firstSaleNumbers_data()
    {
        QTest::addColumn<QString>("firstNumber");
        QTest::addColumn<qint64>("firstSale");
        QTest::newRow("plain numbering") << "1" << qint64(1);
        QTest::newRow("from 5000") << "5000" << qint64(5000);
        QTest::newRow("leading zeros") << "0042" << qint64(42);
        // The largest signed 32-bit number still has to work as a first ID; refusalsRunNothing()
        // checks that one more is refused.
        QTest::newRow("largest") << "2147483647" << qint64(2147483647);
    }

    void firstSaleNumbers()
    {
        QFETCH(QString, firstNumber);
        QFETCH(qint64, firstSale);
        const QString name = newName(QStringLiteral("corvalo_t_first"));
        QString error;
        QVERIFY2(manager()->createSalesDatabase(name, error, firstNumber), qPrintable(error));
        const QString table = quoted(name) + ".tbl_21";
        // The ID is left to the server. As this is the only row, MAX(ID) below is the first number
        // given out, such as 42 for "0042".
        QVERIFY(run("INSERT INTO " + table + " (USER_ID, TIME_STAMP, LAST_MODIFIED) VALUES ('t', NOW(), NOW())"));
        QCOMPARE(rows("SELECT MAX(ID) FROM " + table), QStringList{QString::number(firstSale)});
    }

    void refusalsRunNothing()
    {
        // Names that would be read as options or that break comment lines.
        manager()->closeServer();
        // Snapshot for the comparison at the end: a refused name must not become the active
        // database in the settings.
        const QByteArray settingsBefore = settingsFileBytes();
        const QString options = QStringLiteral("--result-file=x");
        // Six names: two that start with a dash, three with a line break or tab inside, and a null
        // string, which counts as empty.
        for (const QString& name :
             {QStringLiteral("-x"), options, QStringLiteral("a\nb"), QStringLiteral("a\rb"), QStringLiteral("t\tb"),
              QString()}) {
            QString error;
            QVERIFY(!manager()->createInventoryDatabase(name, error));
            QCOMPARE(error, QStringLiteral("The database name is not valid."));
            // Emptied between the calls so that the text compared next comes from the sales call
            // and not from the inventory call.
            error.clear();
            QVERIFY(!manager()->createSalesDatabase(name, error, QStringLiteral("1")));
            QCOMPARE(error, QStringLiteral("The database name is not valid."));
        }
        // The schema name is valid here, so the number alone causes the refusal: one above the
        // 32-bit limit, far above it, zero, negative, exponent form and empty.
        for (const char* first : {"2147483648", "9999999999", "0", "-1", "1e3", ""}) {
            QString error;
            QVERIFY(!manager()->createSalesDatabase(QStringLiteral("corvalo_t_never"), error, QString::fromLatin1(first)));
            QCOMPARE(error, QStringLiteral("The first receipt number is not valid."));
        }
        // Nothing reached the server.
        QVERIFY(!manager()->isServerConnected());
        QVERIFY(!schemaExists(QStringLiteral("-x")));
        QVERIFY(!schemaExists(options));
        QVERIFY(!schemaExists(QStringLiteral("corvalo_t_never")));
        QCOMPARE(settingsFileBytes(), settingsBefore);
    }

    void existingSchemas()
    {
        const QString name = newName(QStringLiteral("corvalo_t_exists"));
        QString error;
        QVERIFY(manager()->createInventoryDatabase(name, error));
        // The first category gets ID 1, which the product inserted next refers to through its
        // foreign key.
        QVERIFY(run("INSERT INTO " + quoted(name) + ".tbl_2 (NAME) VALUES ('Drinks')"));
        QVERIFY(run("INSERT INTO " + quoted(name)
                    + ".tbl_3 (CATEGORY_ID, PRODUCT_CODE, NAME) VALUES (1, 'P1', 'Water')"));
        // A different active name is stored, so a refused creation that still wrote its own name
        // would show up in the snapshot.
        settings()->setValue(QStringLiteral("ACTIVE_INVENTORY_MYSQL_DB"), QStringLiteral("corvalo_t_other"));
        const QByteArray settingsBefore = settingsFileBytes();
        // The checksum is taken over the table's rows; the same value afterwards shows that the
        // refused calls neither emptied nor changed the table.
        const QStringList checksum = rows("CHECKSUM TABLE " + quoted(name) + ".tbl_3");

        QVERIFY(!manager()->createInventoryDatabase(name, error));
        QVERIFY(!error.isEmpty());
        QVERIFY(error.contains(name));
        error.clear();
        // The schema holds inventory tables, yet a sales creation is refused too: existing tables
        // count, whatever their kind.
        QVERIFY(!manager()->createSalesDatabase(name, error, QStringLiteral("10")));
        QVERIFY(!error.isEmpty());
        QCOMPARE(rows("CHECKSUM TABLE " + quoted(name) + ".tbl_3"), checksum);
        // Still the 24 inventory tables; a sales script that had started would have added some of
        // its own 4.
        QCOMPARE(tableCount(name), 24);
        QCOMPARE(settingsFileBytes(), settingsBefore);

        // An empty schema, as an administrator may prepare one, is filled.
        const QString prepared = newName(QStringLiteral("corvalo_t_prepared"));
        // Having the schema already is no obstacle as long as it has no tables, so creation must
        // not insist on making the schema itself.
        QVERIFY(run("CREATE DATABASE " + quoted(prepared)));
        error = QStringLiteral("left over");
        QVERIFY2(manager()->createSalesDatabase(prepared, error, QStringLiteral("300")), qPrintable(error));
        QVERIFY(error.isEmpty());
        QCOMPARE(tableCount(prepared), 4);
        QCOMPARE(storedSetting(QStringLiteral("ACTIVE_SALES_MYSQL_DB")), prepared);
    }

    void namesAreNamesOnly()
    {
        // Backquotes, a statement separator and the placeholders inside a name.
        const QString inventory = newName(QStringLiteral("corvalo`t;CorvaloInventory"));
        // The same for the receipt number: the name keeps its RECEIPT_NO_OFFSET while the script's
        // own one becomes 77, as the AUTO_INCREMENT check shows.
        const QString sales = newName(QStringLiteral("c`s;RECEIPT_NO_OFFSET corvalosales"));
        QString error;
        QVERIFY2(manager()->createInventoryDatabase(inventory, error), qPrintable(error));
        QVERIFY2(manager()->createSalesDatabase(sales, error, QStringLiteral("77")), qPrintable(error));
        QVERIFY(schemaExists(inventory));
        QVERIFY(schemaExists(sales));
        QCOMPARE(tableCount(inventory), 24);
        QCOMPARE(tableCount(sales), 4);
        QCOMPARE(rows("SELECT AUTO_INCREMENT FROM information_schema.TABLES WHERE TABLE_SCHEMA = " + literal(sales)
                      + " AND TABLE_NAME = 'tbl_21'"),
                 QStringList{"77"});
        QCOMPARE(storedSetting(QStringLiteral("ACTIVE_INVENTORY_MYSQL_DB")), inventory);
        QCOMPARE(storedSetting(QStringLiteral("ACTIVE_SALES_MYSQL_DB")), sales);

        // Such a schema opens like any other.
        QVERIFY(manager()->inventoryDatabase()->isOpen());
        QVERIFY(manager()->salesDatabase()->isOpen());
        QCOMPARE(window->calls, (QStringList{"setInventoryDbStatus(true)", "setSalesDbStatus(true)"}));
    }

    void createScriptChecksEveryStatement()
    {
        auto* mysql = dynamic_cast<CDBManagerMySQL*>(manager());
        const QString fresh = newName(QStringLiteral("corvalo_t_script"));
        const QString q = quoted(fresh);
        QString error;
        // Three statements succeed and the fourth names a missing table. The script must stop with
        // the server's message and take away the schema, including the table and row already made.
        QVERIFY(!mysql->runCreateScript("CREATE SCHEMA " + q + ";\nCREATE TABLE " + q + ".t1 (ID INT);\nINSERT INTO "
                                            + q + ".t1 VALUES (1);\nINSERT INTO " + q + ".missing VALUES (1);\n",
                                        fresh, error));
        QVERIFY2(error.contains(QStringLiteral("doesn't exist")), qPrintable(error));
        QVERIFY(error.contains(QStringLiteral(" : ")));
        QVERIFY(!schemaExists(fresh));

        // The first statement failing.
        error.clear();
        // With the first statement failing, the CREATE SCHEMA after it must not run, so there is
        // nothing to clean up.
        QVERIFY(!mysql->runCreateScript("INSERT INTO corvalo_nowhere.t VALUES (1);\nCREATE SCHEMA " + q + ";\n",
                                        fresh, error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!schemaExists(fresh));

        // A schema this call did not create stays.
        const QString prepared = newName(QStringLiteral("corvalo_t_kept"));
        QVERIFY(run("CREATE DATABASE " + quoted(prepared)));
        error.clear();
        // The script has no CREATE SCHEMA, as the schema was there before. Removing it after the
        // failure would destroy something the call does not own.
        QVERIFY(!mysql->runCreateScript("CREATE TABLE " + quoted(prepared) + ".t1 (ID INT);\nINSERT INTO "
                                            + quoted(prepared) + ".missing VALUES (1);\n",
                                        prepared, error));
        QVERIFY(!error.isEmpty());
        QVERIFY(schemaExists(prepared));

        // The server connection is usable afterwards.
        error.clear();
        // Uses the name of the failed scripts again, which works only because they left no schema
        // behind.
        QVERIFY2(mysql->runCreateScript("CREATE SCHEMA " + q + ";\nCREATE TABLE " + q + ".t1 (ID INT);\n", fresh, error),
                 qPrintable(error));
        QCOMPARE(tableCount(fresh), 1);
    }

    void serverCredentials()
    {
        // An empty password counts as missing.
        manager()->setServerCredentials(MysqlTestServer::user(), QString(), MysqlTestServer::port(),
                                        MysqlTestServer::host());
        // Any connection from earlier is closed, so serverConnection() has to decide anew with the
        // login data just set.
        manager()->closeServer();
        QSqlDatabase* server = manager()->serverConnection();
        QVERIFY(!manager()->isServerConnected());
        QCOMPARE(server->databaseName(), QStringLiteral("NO LOGIN CREDENTIALS SET"));

        // A wrong password fails, and is never written to the debug output.
        const QString secret = QStringLiteral("Wr0ng-s3cret-%1").arg(QCoreApplication::applicationPid());
        manager()->setServerCredentials(MysqlTestServer::user(), secret, MysqlTestServer::port(),
                                        MysqlTestServer::host());
        settings()->setValue(QStringLiteral("ACTIVE_INVENTORY_MYSQL_DB"), QStringLiteral("corvalo_check_inv"));
        // Capturing starts before the first login attempt. Held by pointer so that it can be ended
        // before the results, kept in variables until then, are checked.
        auto capture = std::make_unique<MessageCapture>(MessageCapture::Swallow);
        manager()->serverConnection();
        const bool connected = manager()->isServerConnected();
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok);
        // Created after the first login attempt, so the one window it counts belongs to the probe.
        BusyWindowWatch busy;
        const bool probed = manager()->checkAndUpgrade(QStringLiteral("corvalo_check_inv"), "26", 1);
        QCOMPARE(busy.shown, 1);
        QVERIFY(!BusyWindowWatch::anyVisible());
        manager()->inventoryDatabase();
        const QStringList captured = capture->messages();
        capture.reset();
        QVERIFY(!connected);
        QVERIFY(!probed);
        // Without any captured message the check for the password would pass without having looked
        // at anything.
        QVERIFY(!captured.isEmpty());
        QVERIFY(!captured.join('\n').contains(secret));
        // The refused probe shows no notice; the open shows the connect box.
        QCOMPARE(answerer.records().size(), 1);
        QCOMPARE(answerer.last().title, QStringLiteral("Error"));
        QCOMPARE(window->calls, QStringList{"setInventoryDbStatus(false)"});
        manager()->removeInventory();

        // Good credentials: one connection until it is closed.
        useTestServer();
        server = manager()->serverConnection();
        QVERIFY(manager()->isServerConnected());
        QVERIFY(server->isOpen());
        QCOMPARE(manager()->serverConnection(), server);
        // Closing is not final: the next serverConnection() logs in again with the stored data.
        manager()->closeServer();
        QVERIFY(!manager()->isServerConnected());
        QVERIFY(manager()->serverConnection()->isOpen());
        QVERIFY(manager()->isServerConnected());
    }

    void openingAndProbing()
    {
        const QString inventory = newName(QStringLiteral("corvalo_t_open_inv"));
        const QString sales = newName(QStringLiteral("corvalo_t_open_sales"));
        QString error;
        QVERIFY(manager()->createInventoryDatabase(inventory, error));
        QVERIFY(manager()->createSalesDatabase(sales, error, QStringLiteral("1")));

        // A database that cannot be opened: the box blames the server only
        // when it did not answer, and gives its reason.
        QTcpServer closed;
        // Listening and closing at once yields a port number that nobody serves, so a connection
        // to it is refused quickly instead of running into a timeout.
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const int closedPort = closed.serverPort();
        closed.close();
        const QString missing = newName(QStringLiteral("corvalo_t_missing"));
        // One failing open. An empty active name means the setting is removed, port 0 keeps the
        // test server, and an empty reason matches any text.
        struct Refusal
        {
            QString active;
            int port;
            QString start;
            QString reason;
            bool blamesServer;
        };
        // In turn: no database chosen, a chosen one the server does not know, and one that exists
        // but whose server cannot be reached.
        const Refusal refusals[] = {
            {QString(), 0,
             QStringLiteral("No inventory database is chosen yet. Choose an existing one or create a new one in "
                            "Tools \u203a Databases."),
             QString(), false},
            {missing, 0, QStringLiteral("Can not connect to '%1'").arg(missing), QStringLiteral("Unknown database"),
             false},
            {inventory, closedPort,
             QStringLiteral("Can not connect to '%1' Please make sure MySql server is running. Select a valid database "
                            "for this version, or create a new.")
                 .arg(inventory),
             QStringLiteral("Can't connect"), true},
        };
        for (const Refusal& refusal : refusals) {
            if (refusal.active.isEmpty()) {
                settings()->remove(QStringLiteral("ACTIVE_INVENTORY_MYSQL_DB"));
            } else {
                settings()->setValue(QStringLiteral("ACTIVE_INVENTORY_MYSQL_DB"), refusal.active);
            }
            if (refusal.port) {
                manager()->setServerCredentials(MysqlTestServer::user(), MysqlTestServer::password(), refusal.port,
                                                MysqlTestServer::host());
            }
            ModalAnswerer answerer;
            answerer.answerMessageBox(QMessageBox::Ok);
            // Even a failed open returns a usable pointer to a closed connection, so callers have
            // to ask isOpen() instead of testing for null.
            QVERIFY(!manager()->inventoryDatabase()->isOpen());
            QVERIFY(answerer.failures().isEmpty());
            QCOMPARE(answerer.records().size(), 1);
            QCOMPARE(answerer.last().title, QStringLiteral("Error"));
            const QString text = answerer.last().text;
            QVERIFY2(text.startsWith(refusal.start), qPrintable(text));
            QVERIFY2(text.contains(refusal.reason), qPrintable(text));
            // Compared with the flag in both directions: the hint about the server must appear in
            // the third case and must be absent from the first two.
            QCOMPARE(text.contains(QStringLiteral("MySql server is running")), refusal.blamesServer);
            // The default text for an absent name must not turn up in the box as if it were the
            // name of a schema.
            QVERIFY(!text.contains(QStringLiteral("No Active Inventory Database")));
            QVERIFY(!manager()->isInventoryOpen());
            QCOMPARE(window->calls, QStringList{"setInventoryDbStatus(false)"});
            // init() and cleanup() run once per slot, not per round of this loop, so each round
            // resets the database, the log and the login itself.
            manager()->removeInventory();
            window->calls.clear();
            useTestServer();
        }
        settings()->setValue(QStringLiteral("ACTIVE_INVENTORY_MYSQL_DB"), inventory);

        // Probes: kind, notice and version are checked as text.
        struct Case
        {
            QString schema;
            int kind;
            bool result;
            QString notice;
        };
        const QString inventoryNotice = QStringLiteral(
            "Selected inventory database will be upgraded to latest version, and this may take several minutes "
            "depending upon the size of your database.");
        const QString salesNotice = QStringLiteral(
            "Selected sales database will be upgraded to latest version, and this may take several minutes "
            "depending upon the size of your database.");
        const QString old = newName(QStringLiteral("corvalo_t_old"));
        QVERIFY(manager()->createInventoryDatabase(old, error));
        QVERIFY(run("UPDATE " + quoted(old) + ".tbl_1 SET DB_VERSION = 'INVENTORY_9.0.0'"));
        const QString olderSales = newName(QStringLiteral("corvalo_t_old_sales"));
        QVERIFY(manager()->createSalesDatabase(olderSales, error, QStringLiteral("1")));
        // The version only gains a trailing blank, and '25 ' already counts as another version. It
        // is compared as exact text, neither trimmed nor read as a number.
        QVERIFY(run("UPDATE " + quoted(olderSales) + ".tbl_20 SET DB_VERSION = '25 '"));
        // A schema of the wrong kind or a missing one is refused silently; only the right kind
        // with another version brings the upgrade notice. All three give false.
        const Case cases[] = {
            {inventory, 1, true, QString()},
            {sales, 2, true, QString()},
            {sales, 1, false, QString()},
            {inventory, 2, false, QString()},
            {old, 1, false, inventoryNotice},
            {olderSales, 2, false, salesNotice},
            {QStringLiteral("corvalo_t_missing_schema"), 1, false, QString()},
        };
        for (const Case& c : cases) {
            ModalAnswerer answerer;
            if (!c.notice.isEmpty()) {
                answerer.answerMessageBox(QMessageBox::Ok);
            }
            const QString expected = c.kind == 1 ? MYSQL_INVENTORY_DB_VERSION : MYSQL_SALES_DB_VERSION;
            QCOMPARE(manager()->checkAndUpgrade(c.schema, expected, c.kind), c.result);
            // Gives a box that opens slightly late the time to show up before the records are
            // counted.
            QTest::qWait(20);
            QVERIFY(answerer.failures().isEmpty());
            QCOMPARE(answerer.records().size(), c.notice.isEmpty() ? 0 : 1);
            if (!c.notice.isEmpty()) {
                QCOMPARE(answerer.last().title, QStringLiteral("Database Upgrade"));
                QCOMPARE(answerer.last().text, c.notice);
            }
        }
        // The probe only reports: the version text is still the one written above.
        QCOMPARE(rows("SELECT DB_VERSION FROM " + quoted(old) + ".tbl_1"), QStringList{"INVENTORY_9.0.0"});

        // Opening, foreign keys and names that differ only in case.
        settings()->setValue(QStringLiteral("ACTIVE_INVENTORY_MYSQL_DB"), inventory);
        QSqlQuery* q = manager()->inventoryQuery();
        QVERIFY(manager()->isInventoryOpen());
        QVERIFY(q->exec("INSERT INTO tbl_2 (NAME) VALUES ('Drinks')"));
        // The query is fetched again before each statement, which resets the shared object and
        // clears the failure of the one before.
        q = manager()->inventoryQuery();
        // Category names are unique without regard to case, so 'drinks' collides with 'Drinks'.
        QVERIFY(!q->exec("INSERT INTO tbl_2 (NAME) VALUES ('drinks')"));
        q = manager()->inventoryQuery();
        QVERIFY(q->exec("INSERT INTO tbl_3 (CATEGORY_ID, PRODUCT_CODE, NAME) VALUES (1, 'P1', 'Water')"));
        q = manager()->inventoryQuery();
        // The product inserted above still refers to category 1, so the foreign key stops the
        // deletion.
        QVERIFY(!q->exec("DELETE FROM tbl_2 WHERE ID = 1"));

        // A connection closed behind the manager's back is opened anew and reported.
        manager()->inventoryDatabase()->close();
        QVERIFY(manager()->inventoryDatabase()->isOpen());
        QCOMPARE(window->calls, (QStringList{"setInventoryDbStatus(true)", "setInventoryDbStatus(true)"}));
        manager()->closeInventory();
        QVERIFY(!manager()->isInventoryOpen());
    }

    // A host that takes the connection and never answers: each open gives
    // up within seconds with the box that blames the server, and the opens
    // that follow at once make no new attempt.
    void silentServer()
    {
        QTcpServer silent;
        // The connection is completed by the system's queue, so the client gets through and then
        // waits for a greeting that nobody sends. This differs from the closed port above, where
        // the attempt fails at once.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        settings()->setValue(QStringLiteral("ACTIVE_INVENTORY_MYSQL_DB"), QStringLiteral("corvalo_t_silent_inv"));
        settings()->setValue(QStringLiteral("ACTIVE_SALES_MYSQL_DB"), QStringLiteral("corvalo_t_silent_sales"));
        manager()->closeServer();
        manager()->setServerCredentials(MysqlTestServer::user(), MysqlTestServer::password(), silent.serverPort(),
                                        MysqlTestServer::host());
        ModalAnswerer answerer;
        // Two answers for three attempts to open: inventory and sales each show a box,
        // serverConnection() shows none.
        answerer.answerMessageBox(QMessageBox::Ok, 15000);
        answerer.answerMessageBox(QMessageBox::Ok, 15000);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!manager()->inventoryDatabase()->isOpen());
        QVERIFY(!manager()->salesDatabase()->isOpen());
        QVERIFY(!manager()->serverConnection()->isOpen());
        // The limit covers all three calls together, so they cannot each wait for a long timeout
        // of their own.
        QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(answerer.failures().isEmpty());
        QCOMPARE(answerer.records().size(), 2);
        for (const auto& record : answerer.records()) {
            QVERIFY2(record.text.contains(QStringLiteral("Please make sure MySql server is running")),
                     qPrintable(record.text));
        }
        int attempts = 0;
        // Asking with a wait of 0 also collects connections still in the system's queue, so every
        // attempt is counted even if no event loop has handled it.
        while (silent.hasPendingConnections() || silent.waitForNewConnection(0)) {
            delete silent.nextPendingConnection();
            ++attempts;
        }
        // Three opens but one connection: after the first failure the manager remembers that this
        // server did not answer.
        QCOMPARE(attempts, 1);

        // New server settings are tried at once.
        useTestServer();
        QVERIFY(manager()->serverConnection()->isOpen());
        settings()->remove(QStringLiteral("ACTIVE_INVENTORY_MYSQL_DB"));
        settings()->remove(QStringLiteral("ACTIVE_SALES_MYSQL_DB"));
    }

    // The sales sums' indexes come with every open; one made meanwhile by
    // another terminal counts as made.
    void dashboardIndexes()
    {
        const QString sales = newName(QStringLiteral("corvalo_t_idx_sales"));
        QString error;
        QVERIFY(manager()->createSalesDatabase(sales, error, QStringLiteral("1")));
        // DISTINCT is needed because STATISTICS has one row per column of an index, so an index
        // over several columns would be listed repeatedly.
        const QString statistics = "SELECT DISTINCT INDEX_NAME FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = "
                                   + literal(sales) + " AND INDEX_NAME LIKE 'idx_tbl_2%' ORDER BY INDEX_NAME";
        const QStringList both{"idx_tbl_21_time_stamp", "idx_tbl_22_report_lines", "idx_tbl_22_transaction_returned"};
        manager()->salesDatabase();
        QVERIFY(manager()->isSalesOpen());
        QCOMPARE(rows(statistics), both);

        // One of the three is taken away. Removing the sales database then forces a real open,
        // which must restore the missing index and leave the other two as they are.
        QVERIFY(run("ALTER TABLE " + quoted(sales) + ".tbl_21 DROP INDEX idx_tbl_21_time_stamp"));
        manager()->removeSales();
        manager()->salesDatabase();
        QVERIFY(manager()->isSalesOpen());
        QCOMPARE(rows(statistics), both);
        // With all indexes present this call must still succeed, since an index that already
        // exists is the result wanted, not an error.
        QVERIFY2(MysqlIndexes::create(*manager()->salesDatabase(), &error), qPrintable(error));
        QCOMPARE(rows(statistics), both);

        // The older report index, which the new one holds whole, goes at the next open.
        QVERIFY(run("CREATE INDEX idx_tbl_22_report_sums ON " + quoted(sales) + ".tbl_22(TRANSACTION_ID, RETURNED)"));
        // Three indexes plus the older one make four; after the next open it is three again.
        QCOMPARE(rows(statistics).size(), both.size() + 1);
        manager()->removeSales();
        manager()->salesDatabase();
        QVERIFY(manager()->isSalesOpen());
        QCOMPARE(rows(statistics), both);
    }

    // An index built at the open runs off the GUI thread behind a busy
    // window that says so; the window keeps being served until it ends. The
    // build waits here on a table lock of another session until the window
    // was seen.
    void indexBuildBehindBusyWindow()
    {
        const QString sales = newName(QStringLiteral("corvalo_t_idx_busy"));
        QString error;
        QVERIFY(manager()->createSalesDatabase(sales, error, QStringLiteral("1")));
        // A new schema gains its indexes at its first open.
        QVERIFY(run("LOCK TABLES " + quoted(sales) + ".tbl_22 READ"));

        const QString text = QStringLiteral("Preparing report indexes, only once...");
        bool seen = false;
        QTimer watch;
        // The timer can fire only if events are handled while salesDatabase() is still running, so
        // reaching this code at all shows that the GUI is being served.
        QObject::connect(&watch, &QTimer::timeout, [&]() {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* busy = qobject_cast<Progress*>(widget);
                if (!seen && busy && busy->isVisible()) {
                    for (QLabel* label : busy->findChildren<QLabel*>()) {
                        // Once true it stays true, whatever the labels after the matching one say.
                        seen = seen || label->text() == text;
                    }
                    if (seen) {
                        // The picture is taken before the lock is released, as the build then
                        // finishes and the window goes away.
                        busy->grab().save(Artifacts::path(QStringLiteral("index-build.png")));
                        run(QStringLiteral("UNLOCK TABLES"));
                    }
                }
            }
        });
        // Never left waiting, should the window not come.
        QTimer safety;
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, []() { run(QStringLiteral("UNLOCK TABLES")); });
        // If the expected text never appears, the lock is released after 60 s, so the build ends
        // and the case fails on seen instead of hanging.
        safety.start(60000);
        watch.start(10);
        manager()->salesDatabase();
        watch.stop();
        // Covers the case where salesDatabase() returned without the window having been seen.
        // Unlocking again when nothing is locked does no harm.
        run(QStringLiteral("UNLOCK TABLES"));

        QVERIFY(seen);
        QVERIFY(manager()->isSalesOpen());
        // SEQ_IN_INDEX = 1 picks the first column only, so the index counts once however many
        // columns it has.
        QCOMPARE(rows("SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = " + literal(sales)
                      + " AND INDEX_NAME = 'idx_tbl_22_report_lines' AND SEQ_IN_INDEX = 1"),
                 QStringList{"1"});
    }
};

CORVALO_TEST_MAIN(TestDbManagerMysql)
#include "tst_dbmanager_mysql.moc"
