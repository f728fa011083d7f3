/*
 * Rings up a sale on a till screen, deletes it through SalesStore and checks that the stock ends
 * where it should. Each data row varies whether the till's stock records were settled first, which
 * terminal deletes, and whether the sale was saved. The terminal_id setting decides on whose
 * behalf the code acts, so it is switched before each settling and before the delete. Stock is
 * compared only after several further settlings, since a second return would show up there.
 */
#include "CAppContext.h"
#include "CDBManager.h"
#include "CPOS.h"
#include "MysqlTestServer.h"
#include "PendingStock.h"
#include "PosFixture.h"
#include "PreparedQueries.h"
#include "RecordingMainWindow.h"
#include "SalesStore.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QSqlDatabase>

#include <memory>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

static const bool onServer = MysqlTestServer::selected();

// An OPEN sale deleted in the sales list gives its lines' stock back exactly
// once, whether its till's stock records are still unsettled or settled (as
// after a restart), and whether they are this terminal's or another's; a
// saved sale's stock stays taken.
class TestSalesListOpenStock : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    // Filled by createDatabases() and needed again to drop the schemas on the server; an empty
    // salesSchema means there is nothing to drop.
    QString inventorySchema;
    QString salesSchema;

    // The till's next settling of its own records.
    static void tillSettles(const QString& terminal)
    {
        // The setting stays changed after the return, so callers must set terminal_id again before
        // acting as another terminal.
        PosFixture::settings()->setValue(QStringLiteral("terminal_id"), terminal);
        PreparedQueries statements;
        PendingStock till(&statements);
        // A failed QVERIFY leaves only this helper; the test is marked as failed but its caller
        // runs on.
        QVERIFY(till.settle());
    }

private slots:
    void initTestCase()
    {
        PosFixture::resetContext(&mainWindow);
        PosFixture::resetSettings();
        if (onServer) {
            CORVALO_REQUIRE_MYSQL();
        }
        QVERIFY(PosFixture::createDatabases(onServer, QStringLiteral("corvalo_openstock"), &inventorySchema,
                                            &salesSchema));
        QVERIFY(PosFixture::addStock(PosFixture::stock("LAMP", "Lamp", 1, 20.0, 50)) > 0);
        QVERIFY(PosFixture::addStock(PosFixture::stock("BULB", "Bulb", 10, 2.0, 50)) > 0);
    }

    void cleanupTestCase()
    {
        // Connections are closed before their schemas are dropped.
        PosFixture::closeDatabases();
        if (onServer && !salesSchema.isEmpty()) {
            MysqlTestServer::dropSchemas({inventorySchema, salesSchema});
        }
    }

    void deletedOnce_data()
    {
        QTest::addColumn<bool>("settledFirst");
        QTest::addColumn<QString>("deletingTerminal");
        QTest::addColumn<bool>("saved");
        QTest::newRow("unsettled, same terminal") << false << "T1" << false;
        QTest::newRow("unsettled, another terminal") << false << "T2" << false;
        QTest::newRow("settled, same terminal") << true << "T1" << false;
        QTest::newRow("settled, another terminal") << true << "T2" << false;
        QTest::newRow("saved NOT PAID") << false << "T2" << true;
    }

    void deletedOnce()
    {
        QFETCH(bool, settledFirst);
        QFETCH(QString, deletingTerminal);
        QFETCH(bool, saved);
        // Read anew for each data row, so a row does not depend on the stock an earlier one left.
        const auto lamps = PosFixture::stockOf(QStringLiteral("LAMP"));
        const auto bulbs = PosFixture::stockOf(QStringLiteral("BULB"));

        auto till = PosFixture::makeScreen({{"terminal_id", "T1"}, {"launch_pos_full_screen", true}});
        PosFixture::scan(till.get(), QStringLiteral("LAMP"));
        PosFixture::scan(till.get(), QStringLiteral("LAMP"));
        // Zero items and three sub-items make the bulb line take part of an item, while the lamps
        // go as whole items.
        PosFixture::setText(till.get(), QStringLiteral("lineEditItems"), QStringLiteral("0"));
        PosFixture::setText(till.get(), QStringLiteral("lineEditSubItems"), QStringLiteral("3"));
        PosFixture::scan(till.get(), QStringLiteral("BULB"));
        const QString id = till->transactionId;
        // Scanning the same lamp twice gives two lines, so with the bulbs there are three.
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT COUNT(*) FROM tbl_22 WHERE TRANSACTION_ID = ?"), {id})
                     .toInt(),
                 3);
        const auto lampsTaken = PosFixture::stockOf(QStringLiteral("LAMP"));
        const auto bulbsTaken = PosFixture::stockOf(QStringLiteral("BULB"));
        QCOMPARE(lampsTaken.first, lamps.first - 2);
        QVERIFY(bulbsTaken != bulbs);
        if (saved) {
            QCOMPARE(till->saveTransaction(), 0);
        }
        // Settling first leaves the delete no unsettled records of the till to work from, yet the
        // stock must still come back.
        if (settledFirst) {
            tillSettles(QStringLiteral("T1"));
        }

        // Must come after the settling above, which leaves the setting at T1.
        PosFixture::settings()->setValue(QStringLiteral("terminal_id"), deletingTerminal);
        QVERIFY(SalesStore::deleteSales({id.toLongLong()}));
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT COUNT(*) FROM tbl_22 WHERE TRANSACTION_ID = ?"), {id})
                     .toInt(),
                 0);
        // The till settles afterwards (and again at its next start): nothing comes back twice.
        tillSettles(QStringLiteral("T1"));
        tillSettles(QStringLiteral("T1"));
        // Settles for the deleting terminal too, so that a record left under its id would also
        // show in the stock.
        tillSettles(deletingTerminal);
        // If the lamps began at 50, they stand at 48 after the two scans; deleting the OPEN sale
        // brings back 50, while the saved sale leaves 48.
        QCOMPARE(PosFixture::stockOf(QStringLiteral("LAMP")), saved ? lampsTaken : lamps);
        QCOMPARE(PosFixture::stockOf(QStringLiteral("BULB")), saved ? bulbsTaken : bulbs);
        // Counts the records of all terminals, so none may be left over, whoever held it.
        QCOMPARE(PosFixture::inventoryValue(QStringLiteral("SELECT COUNT(*) FROM tbl_pending_stock")).toInt(), 0);
        till.reset();
    }
};

CORVALO_TEST_MAIN(TestSalesListOpenStock)
#include "tst_sales_list_open_stock.moc"
