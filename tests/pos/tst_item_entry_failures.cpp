/*
 * Provokes database errors during item entry by planting triggers that abort one kind of write,
 * then scans an item and compares the stored lines, the stock and the status text with what stood
 * before. The triggers are created and dropped through a separate connection to the same SQLite
 * file the sales screen writes to, so the screen meets a real SQL error. The test slots share one
 * pair of databases and one stocked item and run in the order declared. The first slot checks
 * absolute counts and so depends on running against fresh data; the later ones measure their own
 * starting values.
 */
#include "CAppContext.h"
#include "CPOS.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QLabel>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>

#include <memory>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariant>

// Entries the databases refuse part-way: nothing is left half-written and
// the cashier is told.
class TestItemEntryFailures : public QObject
{
    Q_OBJECT

private:
    // The application context keeps a plain pointer to this window, so it is a member that
    // outlives the screens made inside the test slots.
    RecordingMainWindow mainWindow;

    // Runs DDL on a database file through a connection of the test's own.
    static bool onFile(const QString& path, const QString& sql)
    {
        // Stays false when the file cannot be opened, so callers see a failed open and a refused
        // statement alike.
        bool done = false;
        {
            // The inner block destroys the query and the database handle before removeDatabase()
            // runs; Qt warns that the connection is still in use if either is alive then.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
            db.setDatabaseName(path);
            if (db.open()) {
                QSqlQuery query(db);
                done = query.exec(sql);
                if (!done) {
                    qWarning() << query.lastError().text();
                }
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
        return done;
    }

private slots:
    void initTestCase()
    {
        CAppContext::instance()->mainWindow = &mainWindow;
        PosFixture::resetSettings();
        QVERIFY(PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data")));
        PosFixture::Stock soap;
        soap.code = QStringLiteral("SOAP");
        soap.name = QStringLiteral("Soap");
        soap.price = 2.5;
        soap.quantity = 40;
        QVERIFY(PosFixture::addStock(soap) > 0);
    }

    void cleanupTestCase()
    {
        PosFixture::closeDatabases();
    }

    void stockUpdateFails()
    {
        auto screen = PosFixture::makeScreen();
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        QCOMPARE(PosFixture::lineCount(), 1);
        // Stock is taken at the scan, not when the sale is saved: 40 on hand less 1 leaves 39.
        QCOMPARE(PosFixture::stockOf(QStringLiteral("SOAP")), qMakePair(qint64(39), qint64(0)));

        // RAISE(ABORT) fails the UPDATE statement and undoes its changes, while reads of the stock
        // still work.
        QVERIFY(onFile(PosFixture::inventoryPath(),
                       QStringLiteral("CREATE TRIGGER no_stock_change BEFORE UPDATE ON tbl_10 "
                                      "BEGIN SELECT RAISE(ABORT, 'stock locked'); END")));
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        QCOMPARE(PosFixture::statusText(screen.get()),
                 QStringLiteral("Error occurred while updating stock. Please check inventory database."));
        // isHidden() looks at the label's own state; isVisible() would also depend on its parent
        // windows being shown.
        QVERIFY(!screen->findChild<QLabel*>(QStringLiteral("labelStatus"))->isHidden());
        // The line went again, the stock stayed, the cart and totals show the one line.
        QCOMPARE(PosFixture::lineCount(), 1);
        QCOMPARE(PosFixture::stockOf(QStringLiteral("SOAP")), qMakePair(qint64(39), qint64(0)));
        QCOMPARE(screen->findChild<QTableView*>(QStringLiteral("tableViewItems"))->model()->rowCount(), 1);
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineEditTotal")), QStringLiteral("2.50"));
        QCOMPARE(screen->itemIndexes, (std::vector<int>{1}));

        QVERIFY(onFile(PosFixture::inventoryPath(), QStringLiteral("DROP TRIGGER no_stock_change")));
        // The same screen must work again once the cause is gone. The refused scan uses up no item
        // index: the accepted scans get 1 and 2, and stock goes from 39 to 38.
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        QCOMPARE(PosFixture::lineCount(), 2);
        QCOMPARE(PosFixture::stockOf(QStringLiteral("SOAP")), qMakePair(qint64(38), qint64(0)));
        QCOMPARE(PosFixture::salesRows(QStringLiteral("SELECT ITEM_INDEX FROM tbl_22 ORDER BY ID")),
                 (QList<QVariantList>{{1}, {2}}));
    }

    void saleRowInsertFails()
    {
        // A new screen has no sale yet, so its first scan has to insert the sale row, and that is
        // the write refused here.
        QVERIFY(onFile(PosFixture::salesPath(),
                       QStringLiteral("CREATE TRIGGER no_new_sale BEFORE INSERT ON tbl_21 "
                                      "BEGIN SELECT RAISE(ABORT, 'no new sales'); END")));
        auto screen = PosFixture::makeScreen();
        // Earlier slots leave lines and lowered stock behind, so the comparison uses values read
        // just before the scan.
        const qint64 lines = PosFixture::lineCount();
        const auto stock = PosFixture::stockOf(QStringLiteral("SOAP"));
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        QCOMPARE(PosFixture::statusText(screen.get()),
                 QStringLiteral("Error occurred while logging transaction. Please check sales database connection."));
        QVERIFY(screen->transactionId.isEmpty());
        QVERIFY(PosFixture::text(screen.get(), QStringLiteral("lineReceiptNumber")).isEmpty());
        QVERIFY(PosFixture::text(screen.get(), QStringLiteral("lineInvoiceNumber")).isEmpty());
        QCOMPARE(PosFixture::lineCount(), lines);
        QCOMPARE(PosFixture::stockOf(QStringLiteral("SOAP")), stock);
        // The trigger is stored in the database file and would outlast this screen, stopping the
        // next slot from starting its sale.
        QVERIFY(onFile(PosFixture::salesPath(), QStringLiteral("DROP TRIGGER no_new_sale")));
    }

    void lineInsertFails()
    {
        auto screen = PosFixture::makeScreen();
        // This scan starts the sale before the trigger exists, so the next one fails on the line
        // insert and not on the sale row. Both failures show the same message, which alone would
        // not tell them apart.
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        QVERIFY(!screen->transactionId.isEmpty());
        QVERIFY(onFile(PosFixture::salesPath(),
                       QStringLiteral("CREATE TRIGGER no_new_line BEFORE INSERT ON tbl_22 "
                                      "BEGIN SELECT RAISE(ABORT, 'no new lines'); END")));
        // Read after the accepted scan, so that its line and its stock change count as part of the
        // starting point.
        const qint64 lines = PosFixture::lineCount();
        const auto stock = PosFixture::stockOf(QStringLiteral("SOAP"));
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        QCOMPARE(PosFixture::statusText(screen.get()),
                 QStringLiteral("Error occurred while logging transaction. Please check sales database connection."));
        QCOMPARE(PosFixture::lineCount(), lines);
        QCOMPARE(PosFixture::stockOf(QStringLiteral("SOAP")), stock);
        QVERIFY(onFile(PosFixture::salesPath(), QStringLiteral("DROP TRIGGER no_new_line")));
    }
};

CORVALO_TEST_MAIN(TestItemEntryFailures)
#include "tst_item_entry_failures.moc"
