/*
 * Kills a separate driver process while it rings up items, starts it again and checks that stock
 * and stored lines agree. The two sides talk over pipes: the driver prints READY once it has
 * started, waits for GO, and may later print STAY or RESTARTED with a sale ID. The databases,
 * SQLite files or two MySQL schemas, are shared with the driver, so the test closes its own
 * connections before letting the driver go on. mismatches() compares against the stock noted in
 * initTestCase, which the tests never reset.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "MysqlTestServer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <QByteArray>
#include <QLatin1Char>
#include <QLatin1String>
#include <QList>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariant>

// A till killed at random moments while it rings up: after each restart the
// stock matches the stored lines exactly.
class TestItemEntryCrash : public QObject
{
    Q_OBJECT

private:
    RecordingMainWindow mainWindow;
    // The order matters: initTestCase assigns its products by position, and the list is handed to
    // the driver joined by commas. REPAIR is the service, which mismatches() treats separately.
    const QStringList codes{QStringLiteral("DOZEN"), QStringLiteral("LOAF"), QStringLiteral("JAR"),
                            QStringLiteral("REPAIR")};
    // Stock in sub-units before the first sale, by code. DOZEN starts at 100000 x 12 = 1200000.
    std::map<QString, qint64> startStock;
    const bool onServer = MysqlTestServer::selected();
    const QString inventorySchema = QStringLiteral("corvalo_check_crash_inv");
    const QString salesSchema = QStringLiteral("corvalo_check_crash_sales");
    // Used for SQLite runs and filled in by initTestCase, so it is set before the first driver
    // starts.
    QString folder;

    QStringList driverArguments() const
    {
        QStringList arguments =
            onServer ? QStringList{QStringLiteral("--inventory"), inventorySchema, QStringLiteral("--sales"), salesSchema}
                     : QStringList{QStringLiteral("--folder"), folder};
        return arguments << QStringLiteral("--codes") << codes.join(QLatin1Char(','));
    }

    // Returns without waiting for the process; a failed start shows up when the first expected
    // line does not come. Each start uses the same home name and the same databases, so the driver
    // acts as one till being restarted. The caller owns the process, and destroying a QProcess
    // that still runs kills it.
    std::unique_ptr<QProcess> startDriver(const QStringList& extra = {})
    {
        const QProcessEnvironment environment = TestEnvironment::homeFor(QStringLiteral("till"));
        auto driver = std::make_unique<QProcess>();
        driver->setProcessEnvironment(environment);
        driver->start(QStringLiteral(ITEM_ENTRY_CRASH_DRIVER), driverArguments() << extra);
        return driver;
    }

    static bool waitForLine(QProcess* driver, const QByteArray& start)
    {
        return !lineStarting(driver, start).isEmpty();
    }

    // The first line of the driver's output that starts so, trimmed; empty
    // when the driver ended or a minute passed first.
    static QString lineStarting(QProcess* driver, const QByteArray& start)
    {
        // Lines that do not match are read and dropped, so callers must ask for lines in the order
        // in which the driver prints them. Buffered output is used up before the state is looked
        // at; a line printed just before the driver ended is therefore still found. The wait of
        // one second at a time keeps the time limit and the state under watch.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 60000) {
            while (driver->canReadLine()) {
                const QByteArray line = driver->readLine();
                if (line.startsWith(start)) {
                    return QString::fromLocal8Bit(line).trimmed();
                }
            }
            if (driver->state() == QProcess::NotRunning) {
                return QString();
            }
            driver->waitForReadyRead(1000);
        }
        return QString();
    }

    // Stock rows whose decrease differs from the sub-units of their lines.
    int mismatches(qint64* lineCount)
    {
        int mismatched = 0;
        for (const QString& code : codes) {
            const auto stock = PosFixture::stockOf(code);
            const qint64 ipu =
                PosFixture::inventoryValue(QStringLiteral("SELECT p.ITEMS_PER_UNIT FROM tbl_10 i JOIN tbl_3 p "
                                                          "ON p.ID = i.PRODUCT_ID WHERE i.BAR_CODE = ?"),
                                           {code})
                    .toLongLong();
            const qint64 now = stock.first * ipu + stock.second;
            // Adds up what the lines say was sold, in sub-units: a line of 1 dozen and 6 counts as
            // 18. The sum does not look at RETURNED, so the check fits a driver that sells and
            // does not take back.
            const qint64 sold = PosFixture::salesValue(QStringLiteral("SELECT COALESCE(SUM(QUANTITY * ITEMS_PER_UNIT "
                                                                      "+ SUB_ITEMS), 0) FROM tbl_22 WHERE BAR_CODE = ?"),
                                                       {code})
                                    .toLongLong();
            const bool service = code == QLatin1String("REPAIR");
            // A service has lines but no stock to draw on, so its stock must not have moved at
            // all.
            if (startStock[code] - now != (service ? 0 : sold)) {
                qWarning().noquote() << code << "stock down by" << startStock[code] - now << "lines hold" << sold;
                ++mismatched;
            }
        }
        *lineCount = PosFixture::lineCount();
        return mismatched;
    }

    // Recorded changes whose line is not stored: the kill fell between the two commits.
    int changesWithoutLine()
    {
        // Stock changes and lines are in two databases, so the records are read from one and
        // looked up singly in the other by sale and line number.
        int found = 0;
        const QList<QVariantList> records = PosFixture::inventoryRows(
            QStringLiteral("SELECT TRANSACTION_ID, ITEM_INDEX FROM tbl_pending_stock"));
        for (const QVariantList& record : records) {
            if (PosFixture::salesValue(
                    QStringLiteral("SELECT COUNT(*) FROM tbl_22 WHERE TRANSACTION_ID = ? AND ITEM_INDEX = ?"),
                    {record.at(0), record.at(1)})
                    .toInt()
                == 0) {
                ++found;
            }
        }
        return found;
    }

    qint64 pendingRows()
    {
        return PosFixture::inventoryValue(QStringLiteral("SELECT COUNT(*) FROM tbl_pending_stock")).toLongLong();
    }

private slots:
    void initTestCase()
    {
        if (onServer) {
            CORVALO_REQUIRE_MYSQL();
        }
        // Clears what an earlier run left, so the files examined at the end come from this run.
        QDir(Artifacts::artifactsDir()).removeRecursively();
        CAppContext::instance()->mainWindow = &mainWindow;
        PosFixture::resetSettings();
        PosFixture::loginAdministrator();
        folder = TestEnvironment::root() + QStringLiteral("/data");
        if (onServer) {
            QVERIFY(PosFixture::createMysqlDatabases(inventorySchema, salesSchema));
        } else {
            QVERIFY(PosFixture::createSqliteDatabases(folder));
        }
        PosFixture::Stock dozen;
        dozen.code = codes.at(0);
        dozen.name = QStringLiteral("Eggs");
        dozen.itemsPerUnit = 12;
        dozen.price = 3.0;
        dozen.quantity = 100000;
        PosFixture::Stock loaf;
        loaf.code = codes.at(1);
        loaf.name = QStringLiteral("Bread");
        loaf.price = 2.0;
        loaf.quantity = 100000;
        PosFixture::Stock jar;
        jar.code = codes.at(2);
        jar.name = QStringLiteral("Honey");
        jar.itemsPerUnit = 4;
        jar.price = 5.0;
        jar.quantity = 50000;
        PosFixture::Stock repair;
        repair.code = codes.at(3);
        repair.name = QStringLiteral("Repair");
        repair.price = 10.0;
        repair.service = true;
        for (const PosFixture::Stock& stock : {dozen, loaf, jar, repair}) {
            QVERIFY(PosFixture::addStock(stock) > 0);
            // Worked out from the values just added, by the same formula that mismatches() applies
            // to the stored stock.
            startStock[stock.code] = stock.quantity * stock.itemsPerUnit + stock.subItems;
        }
        // The till has the files to itself.
        PosFixture::closeDatabases();
    }

    void killedAtRandomMoments()
    {
        // The fixed seed repeats the same series of pauses in each run. Where a kill lands still
        // varies, as it depends on how fast the driver gets on.
        std::mt19937 random(20261217u);
        std::uniform_int_distribution<int> pause(20, 400);
        const int kills = 20;
        int mismatchedAfterRecovery = 0;
        int betweenCommits = 0;
        for (int kill = 0; kill < kills; ++kill) {
            auto driver = startDriver();
            QVERIFY2(waitForLine(driver.get(), "READY"), driver->readAllStandardError().constData());
            // The restart has settled what the previous process left.
            if (kill > 0) {
                // Safe to read here because the driver is waiting for GO and nothing is being rung
                // up. The first round has no kill behind it. The connections are closed again
                // before GO.
                qint64 lines = 0;
                if (mismatches(&lines) != 0) {
                    ++mismatchedAfterRecovery;
                }
                PosFixture::closeDatabases();
            }
            driver->write("GO\n");
            QTest::qWait(pause(random));
            // A driver that has ended by itself would make the kill meaningless, so that counts as
            // a failure.
            QCOMPARE(driver->state(), QProcess::Running);
            driver->kill();
            QVERIFY(driver->waitForFinished(20000));
            // Has to be counted before the next start, which settles these records.
            betweenCommits += changesWithoutLine();
            PosFixture::closeDatabases();
        }

        // The last start settles and rings up nothing.
        auto last = startDriver({QStringLiteral("--count"), QStringLiteral("0")});
        QVERIFY(waitForLine(last.get(), "READY"));
        last->write("GO\n");
        QVERIFY(last->waitForFinished(60000));
        QCOMPARE(last->exitCode(), 0);

        // The loop checks after kills 1 to 19; this one covers the 20th, once the last driver has
        // ended normally.
        qint64 lines = 0;
        if (mismatches(&lines) != 0) {
            ++mismatchedAfterRecovery;
        }
        QCOMPARE(pendingRows(), qint64(0));
        std::printf("kills=%d lines=%lld mismatched_after_recovery=%d\n", kills, lines, mismatchedAfterRecovery);
        // How many kills fell between a stock change and its line (settled on the next start).
        std::printf("changes_caught_without_line=%d\n", betweenCommits);
        std::fflush(stdout);
        // Guards against an empty success: if nothing had been rung up, stock and lines would
        // agree without proving anything. The count of kills between commits is printed but not
        // checked, since chance may leave it at 0.
        QVERIFY(lines > kills);
        QCOMPARE(mismatchedAfterRecovery, 0);

        if (onServer) {
            PosFixture::closeDatabases();
            return;
        }
        PosFixture::keepSqliteFiles();
        for (const QString& file : {QStringLiteral("inventory.corvalodb"), QStringLiteral("sales.corvalodb")}) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
            db.setDatabaseName(Artifacts::path(file));
            QVERIFY(db.open());
            {
                // The query must be gone before the connection is closed, and the handle is
                // cleared after that, because the second file uses the connection name "check"
                // again.
                QSqlQuery query(db);
                QVERIFY(query.exec(QStringLiteral("PRAGMA integrity_check")) && query.next());
                QCOMPARE(query.value(0).toString(), QStringLiteral("ok"));
            }
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("check"));
        }
    }

    // A till killed with an unsaved sale on screen shows that sale again at
    // its next start, and saves it from there.
    void unsavedSaleComesBack()
    {
        auto driver = startDriver({QStringLiteral("--count"), QStringLiteral("3"), QStringLiteral("--stay")});
        QVERIFY(waitForLine(driver.get(), "READY"));
        driver->write("GO\n");
        const QString stay = lineStarting(driver.get(), "STAY ");
        QVERIFY2(!stay.isEmpty(), driver->readAllStandardError().constData());
        // Cuts off "STAY " and keeps the ID. The stored status of -1 marks the sale as not saved
        // yet.
        const QString saleId = stay.mid(5);
        driver->kill();
        QVERIFY(driver->waitForFinished(20000));
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT STATUS FROM tbl_21 WHERE ID = ?"), {saleId}).toInt(), -1);
        PosFixture::closeDatabases();

        auto again = startDriver({QStringLiteral("--count"), QStringLiteral("0")});
        // READY names the recovered sale and its number of lines, here the 3 rung up before the
        // kill. With --count 0 the GO adds no item, so what follows is the saving of that sale.
        QCOMPARE(lineStarting(again.get(), "READY"), QStringLiteral("READY %1 3").arg(saleId));
        again->write("GO\n");
        QVERIFY(again->waitForFinished(60000));
        QCOMPARE(again->exitCode(), 0);

        // Saved with the totals of its lines; a third start finds nothing to recover.
        const QList<QVariantList> row = PosFixture::salesRows(
            QStringLiteral("SELECT STATUS, ROUND(GRAND_TOTAL, 2), (SELECT ROUND(SUM(SUB_TOTAL + SUB_TAX), 2) FROM tbl_22 "
                           "WHERE TRANSACTION_ID = tbl_21.ID) FROM tbl_21 WHERE ID = ?"),
            {saleId});
        QCOMPARE(row.size(), 1);
        QVERIFY(row.at(0).at(0).toInt() >= 0);
        QVERIFY(row.at(0).at(1).toDouble() > 0);
        QCOMPARE(row.at(0).at(1).toDouble(), row.at(0).at(2).toDouble());
        PosFixture::closeDatabases();
        auto third = startDriver({QStringLiteral("--count"), QStringLiteral("0")});
        // A dash and 0 mean that no sale was found to recover.
        QCOMPARE(lineStarting(third.get(), "READY"), QStringLiteral("READY - 0"));
        third->write("GO\n");
        QVERIFY(third->waitForFinished(60000));
        if (!onServer) {
            PosFixture::keepSqliteFiles();
        }
        PosFixture::closeDatabases();
    }

    // A sale handed over by a restart for new settings stays this terminal's
    // started sale: killed after the restart, the till offers it again at its
    // next start, whatever the hand-over's save stored.
    void handedOverSaleComesBackAfterAKill()
    {
        auto driver = startDriver({QStringLiteral("--count"), QStringLiteral("2"), QStringLiteral("--restart")});
        QVERIFY(waitForLine(driver.get(), "READY"));
        driver->write("GO\n");
        const QStringList restarted = lineStarting(driver.get(), "RESTARTED ").split(QLatin1Char(' '));
        // Splitting the empty text of a missing line gives one part, so this also catches a driver
        // that ended or took too long.
        QVERIFY2(restarted.size() == 3, driver->readAllStandardError().constData());
        const QString saleId = restarted.at(1);
        QVERIFY(restarted.at(2).toInt() > 0);
        // Unlike the killed sale above with its -1, this one is stored with status 0. The next
        // start must offer it all the same, with the ID and line count that RESTARTED reported, so
        // recovery cannot go by a status of -1 alone.
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT STATUS FROM tbl_21 WHERE ID = ?"), {saleId}).toInt(), 0);
        driver->kill();
        QVERIFY(driver->waitForFinished(20000));
        PosFixture::closeDatabases();

        auto again = startDriver({QStringLiteral("--count"), QStringLiteral("0")});
        QCOMPARE(lineStarting(again.get(), "READY"), QStringLiteral("READY %1 %2").arg(saleId, restarted.at(2)));
        again->write("GO\n");
        QVERIFY(again->waitForFinished(60000));
        QCOMPARE(again->exitCode(), 0);
        PosFixture::closeDatabases();
        auto third = startDriver({QStringLiteral("--count"), QStringLiteral("0")});
        QCOMPARE(lineStarting(third.get(), "READY"), QStringLiteral("READY - 0"));
        third->write("GO\n");
        QVERIFY(third->waitForFinished(60000));
        PosFixture::closeDatabases();
    }
};

CORVALO_TEST_MAIN(TestItemEntryCrash)
#include "tst_item_entry_crash.moc"
