/*
 * Runs the inventory CSV export and import against a live MariaDB server and compares rows, log
 * text and outcome fields with exact expectations. The tests share the database made in
 * initTestCase and build on one another's leftovers, so most of them work under a category or name
 * prefix of their own. Lost links and locks are staged from helper threads: one holds a row lock
 * over its own connection, another relays the import's traffic and cuts it. Each of these tests
 * waits for its helper to be ready, runs the import on the test thread and checks the result.
 * Where a helper thread is a local variable, it is joined before the first check that can leave
 * the function.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "CsvRecordReader.h"
#include "ImportFixture.h"
#include "InventoryCsv.h"
#include "InventoryImport.h"
#include "ModalAnswerer.h"
#include "MysqlConnection.h"
#include "MysqlTestServer.h"
#include "MysqlTextConversion.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTextStream>

#include <QDeadlineTimer>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>
#include <vector>
#include <QByteArray>
#include <QIODevice>
#include <QLatin1Char>
#include <QObject>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace {
// Also the DB filter of the process list queries below, so that a session on another database is
// not taken for the import's.
const QString INVENTORY = QStringLiteral("corvalo_check_import_inv");

// A loopback relay to the test server that breaks the link at the client's
// COMMIT: after the server has answered it (the commit landed) or before it
// passes it on (the server rolls back). Later connections are relayed plainly.
class CommitCutter
{
public:
    enum Mode { Landed, Dropped };

    // Binds with port 0, so the system picks a free port, and reads that port back with
    // getsockname. If any step fails, the port stays 0 and no thread starts, which lostCommit
    // catches with its check on port().
    explicit CommitCutter(Mode mode) : mode(mode)
    {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(listener, 8) != 0
            || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            return;
        }
        listening = ntohs(address.sin_port);
        // Started last, when the listener and its port are ready; the thread uses the listener at
        // once.
        acceptor = std::thread([this]() { acceptAll(); });
    }

    // The order matters. The flag is set first so that the relays leave their loops, then the
    // shutdown wakes the accept that acceptAll blocks in. The acceptor is joined before the relays
    // because it may still be appending to that vector.
    ~CommitCutter()
    {
        stopping = true;
        ::shutdown(listener, SHUT_RDWR);
        ::close(listener);
        if (acceptor.joinable()) {
            acceptor.join();
        }
        for (std::thread& relay : relays) {
            relay.join();
        }
    }

    int port() const { return listening; }
    // Lets the test prove that a COMMIT was recognised and cut. Without it, a run in which the
    // link never broke could pass for the landed case.
    bool didCut() const { return cut; }

private:
    // Returns -1 when the server cannot be reached; relay then skips its loop and just closes the
    // client.
    static int connectServer()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(MysqlTestServer::port()));
        ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    // A COM_QUERY packet whose whole text is COMMIT.
    static bool holdsCommit(const QByteArray& data)
    {
        // The first five bytes are the packet header and the command: a length of 7, sequence
        // number 0 and command 3. The length counts the command byte and the six letters, so a
        // longer statement that merely begins with COMMIT does not match.
        static const QByteArray packet = QByteArray::fromHex("0700000003") + "COMMIT";
        // Data shorter than the 11 bytes of the packet never enters the loop.
        for (int i = 0; i + packet.size() <= data.size(); ++i) {
            // The five leading bytes must match exactly, the letters in either case, so a driver
            // that sends "commit" is recognised too.
            if (data.mid(i, 5) == packet.left(5) && data.mid(i + 5, 6).toUpper() == packet.mid(5)) {
                return true;
            }
        }
        return false;
    }

    // Gives each connection a thread of its own, because the import opens a second one after the
    // cut. It ends when accept fails, which the destructor brings about.
    void acceptAll()
    {
        while (!stopping) {
            const int client = ::accept(listener, nullptr, nullptr);
            if (client < 0) {
                return;
            }
            // The socket is captured by value, since the variable is gone by the next round of the
            // loop.
            relays.emplace_back([this, client]() { relay(client); });
        }
    }

    // Copies bytes both ways until a side closes, a write falls short, the COMMIT is cut or the
    // object is being destroyed. Every way out closes both sockets, and that closing is what the
    // client sees as a broken link and what makes the server drop an open transaction.
    void relay(int client)
    {
        const int server = connectServer();
        pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        char buffer[65536];
        while (server >= 0 && !stopping) {
            // The 200 ms timeout bounds how long an idle relay takes to notice the stopping flag.
            if (::poll(fds, 2, 200) <= 0) {
                continue;
            }
            // Hang-up and error count as readable here: the read then returns 0 or less, which
            // ends the loop instead of letting poll report the same event over and over.
            if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::read(client, buffer, sizeof(buffer));
                if (n <= 0) {
                    break;
                }
                const QByteArray data(buffer, int(n));
                // Only the first COMMIT is cut. The flag is shared by all relays, so the
                // connection the import opens afterwards can commit undisturbed.
                if (!cut && holdsCommit(data)) {
                    cut = true;
                    if (mode == Landed) {
                        ::write(server, buffer, size_t(n));
                        // The server's answer to the COMMIT never reaches the client.
                        pollfd answer{server, POLLIN, 0};
                        // Waits up to 30 seconds for the reply and throws it away. The reply shows
                        // that the server has finished the commit, so closing the link afterwards
                        // cannot undo the batch.
                        if (::poll(&answer, 1, 30000) > 0) {
                            ::read(server, buffer, sizeof(buffer));
                        }
                    }
                    break;
                }
                if (::write(server, buffer, size_t(n)) != n) {
                    break;
                }
            }
            // The server's replies pass unexamined; only the client's side is searched for the
            // COMMIT.
            if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::read(server, buffer, sizeof(buffer));
                if (n <= 0 || ::write(client, buffer, size_t(n)) != n) {
                    break;
                }
            }
        }
        ::close(client);
        if (server >= 0) {
            ::close(server);
        }
    }

    const Mode mode;
    int listener = -1;
    // Stays 0 until the listener is ready, so 0 means that the relay could not be set up.
    int listening = 0;
    std::atomic<bool> stopping{false};
    // Set on a relay thread and read from the test thread, hence atomic, as is the stopping flag.
    std::atomic<bool> cut{false};
    std::thread acceptor;
    std::vector<std::thread> relays;
};

}

// The export and the import on MariaDB: a round trip with day-first dates,
// two importers at once, and a batch that meets another terminal's lock.
class TestImportMysql : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    // Answers the importer dialog in serverLostMidImport; cleanup turns whatever failures it
    // recorded into a failure of the test that caused them.
    ModalAnswerer answerer;

    // Holds an unfinished insert of `code` on a connection of its own; once
    // the import's insert of the same code waits on it, kills the import's
    // connection, as a server that goes away mid-import. `held` and `killed`
    // tell how far it came.
    static std::thread killImportAt(const QString& categoryId, const QString& code, std::promise<bool>& held,
                                    std::atomic<bool>& killed)
    {
        // The id and the code are copied into the thread, but the promise and the flag are held by
        // reference, so the caller must keep both alive until it has joined the thread.
        return std::thread([categoryId, code, &held, &killed]() {
            {
                // Opened inside the thread because Qt allows a database connection to be used only
                // from the thread that created it.
                QSqlDatabase db = MysqlTestServer::connect(QStringLiteral("import_killer"), INVENTORY);
                QSqlQuery query(db);
                const bool holding = db.transaction() && query.prepare("INSERT INTO tbl_3 (CATEGORY_ID, PRODUCT_CODE, "
                                                                       "NAME) VALUES (?, ?, 'held elsewhere')");
                query.addBindValue(categoryId.toLongLong());
                query.addBindValue(code);
                // Set on failure as well as on success, so the caller waiting on the future is not
                // left hanging when the lock could not be taken.
                held.set_value(holding && query.exec());
                QSqlQuery waiting(db);
                // INFO is the statement a session is running at that moment. A session on this
                // database that stays in an insert into tbl_3 is the import waiting for the lock;
                // the killer's own session is excluded by its id.
                waiting.prepare("SELECT ID FROM information_schema.PROCESSLIST WHERE DB = ? AND ID <> CONNECTION_ID() "
                                "AND INFO LIKE 'INSERT INTO tbl_3%'");
                // After two minutes without a waiting insert the id stays 0, nothing is killed and
                // the caller's check on the flag fails.
                QDeadlineTimer limit(120000);
                qlonglong importer = 0;
                while (!limit.hasExpired() && importer == 0) {
                    waiting.addBindValue(INVENTORY);
                    if (waiting.exec() && waiting.next()) {
                        importer = waiting.value(0).toLongLong();
                    } else {
                        QThread::msleep(20);
                    }
                }
                QSqlQuery kill(db);
                kill.prepare("KILL CONNECTION ?");
                kill.addBindValue(importer);
                killed = importer != 0 && kill.exec();
                // Gives up the lock only after the kill. Released earlier, it would let the
                // waiting insert go through and the batch could be stored.
                db.rollback();
            }
            // The inner block has ended, so the connection object and its queries are gone; Qt
            // warns about a connection still in use if it is removed while they exist.
            QSqlDatabase::removeDatabase(QStringLiteral("import_killer"));
        });
    }

    // Fifteen new products "Lost 1" … with the codes `category`1 ….
    static QString lostFile(const QString& category)
    {
        QByteArray text = ImportFixture::header();
        for (int i = 1; i <= 15; ++i) {
            text += ImportFixture::line(ImportFixture::fields(category, QStringLiteral("Lost %1").arg(i),
                                                              category + QString::number(i), {{23, "2"}, {25, "4"}}));
        }
        return ImportFixture::writeFile(Artifacts::path(category + ".csv"), text);
    }

private slots:
    void initTestCase()
    {
        CORVALO_REQUIRE_MYSQL();
        QDir(Artifacts::artifactsDir()).removeRecursively();
        PosFixture::resetContext();
        PosFixture::resetSettings();
        PosFixture::loginAdministrator();
        // Stored before the format is loaded just below. roundTrip relies on it when it expects
        // 2026-03-15 to be exported as 15/03/2026.
        PosFixture::setSetting("DATE_FORMAT", "DD/MM/YYYY");
        CAppContext::instance()->loadDateFormat();
        CAppContext::instance()->loadTimeFormat();
        QVERIFY(PosFixture::createMysqlDatabases(INVENTORY, QStringLiteral("corvalo_check_import_sales")));
        CAppContext::instance()->mainWindow = &mainWindow;
    }

    // Runs after each test and each of its data rows, so a dialog that went wrong is reported
    // against the row that opened it.
    void cleanup() { QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; "))); }

    // Stores five products, exports them, checks the file, blanks some stock columns and imports
    // the file again. The final count covers the whole of tbl_3, so this test has to come before
    // those that add other products.
    void roundTrip()
    {
        for (int i = 1; i <= 5; ++i) {
            ImportFixture::Row row;
            row.category = i % 2 ? "Drinks" : "Food";
            row.name = QStringLiteral("Round %1").arg(i);
            row.productCode = QStringLiteral("R%1").arg(i);
            row.stockCode = QStringLiteral("RS%1").arg(i);
            row.taxRate = 7.3;
            row.purchasePrice = 2.5;
            // Gives 5 to 9. Row 2 is the one checked at the end: price 6, quantity 2, code RS2.
            row.salePrice = 4 + i;
            row.quantity = i;
            row.discount = 10.1;
            row.expiry = "2026-03-15";
            // Only row 2 has a description, and its comma makes the export quote the field;
            // unquoted, it would shift the later columns and break the field count of 32.
            row.description = i == 2 ? "with, comma" : QString();
            QVERIFY(ImportFixture::addRow(row));
        }
        const QString path = Artifacts::path("round_trip.csv");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
            QTextStream stream(&file);
            stream.setCodec("UTF-8");
            QVERIFY(writeInventoryCsv(stream, true, false));
        }
        // The block above has closed the file, so everything the stream had buffered is on disk
        // before it is read back.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QTextStream stream(&file);
        stream.setCodec("UTF-8");
        CsvRecordReader reader(stream, QLatin1Char(','));
        // Passes over the header, so that the count below covers products only.
        reader.skipLine();
        CsvRecordReader::Record record;
        int rows = 0;
        while (reader.next(&record)) {
            ++rows;
            QCOMPARE(record.fields.size(), 32);
            QVERIFY2(!record.fields.at(31).isEmpty(), qPrintable(record.fields.join(',')));
            QCOMPARE(record.fields.at(18), QStringLiteral("15/03/2026"));
        }
        QCOMPARE(rows, 5);
        file.close();

        // Blanks the values that are compared after the import. Without this, an import that
        // changed nothing would pass as well.
        QVERIFY(ImportFixture::exec("UPDATE tbl_10 SET QUANTITY = 0, DISCOUNT = 0, EXPIRY_DATE = NULL"));
        int records = 0;
        bool good = false;
        const QString log = ImportFixture::runImport(path, Artifacts::path("round_trip_log.txt"), &records, &good);
        QCOMPARE(log, QString());
        QVERIFY(good);
        QCOMPARE(records, 5);
        QCOMPARE(ImportFixture::rows("SELECT BAR_CODE, QUANTITY, DISCOUNT, EXPIRY_DATE, SALE_PRICE FROM tbl_10 "
                                     "WHERE BAR_CODE = 'RS2'"),
                 QStringList{"RS2|2|10.1|2026-03-15|6"});
        QCOMPARE(ImportFixture::value("SELECT DESCRIPTION FROM tbl_3 WHERE PRODUCT_CODE = 'R2'"),
                 QStringLiteral("with, comma"));
        // Still five: the import found the products by their codes and updated them instead of
        // adding them a second time.
        QCOMPARE(ImportFixture::value("SELECT COUNT(*) FROM tbl_3"), QStringLiteral("5"));
    }

    // A batch of new, updated, repeated and refused lines comes out of the
    // set-based writer as out of the line-by-line path: the same rows, names,
    // log and counts. A batch with lines the server refuses (a value too long
    // for its column, two codes equal only by the collation) or a code under
    // another category falls back, and only the bad lines are undone.
    void setBasedEqualsLineByLine_data()
    {
        QTest::addColumn<int>("badLines");
        QTest::addColumn<QString>("expectedLog");
        QTest::addColumn<int>("expectedRecords");
        const QString stock = QStringLiteral("Error at line 11. Error occurred while adding stock.\n");
        QTest::newRow("set-based") << 0 << ImportFixture::mixedLog() << 7;
        QTest::newRow("a write fails") << 3 << ImportFixture::mixedLog() + stock << 9;
        QTest::newRow("a code under another category")
            << 4 << ImportFixture::mixedLog() + stock
                        + QStringLiteral("Error at line 14. Error occurred while adding the product.\n")
            << 9;
    }

    // Imports one file twice, and the runs differ only in the last argument of runImport and the
    // name of the log. Each run starts with a reset, so the second does not meet the rows the
    // first one stored.
    void setBasedEqualsLineByLine()
    {
        QFETCH(int, badLines);
        QFETCH(QString, expectedLog);
        QFETCH(int, expectedRecords);
        const QString path = ImportFixture::writeFile(Artifacts::path("mixed.csv"), ImportFixture::mixedFile(badLines));
        QStringList dumps[2];
        for (int run = 0; run < 2; ++run) {
            QVERIFY(ImportFixture::resetMixed());
            int records = 0;
            // Starts as true, so the check that it is false shows that the import reported the
            // refused lines.
            bool good = true;
            const QString log = ImportFixture::runImport(
                path, Artifacts::path(QStringLiteral("mixed_log_%1.txt").arg(run)), &records, &good, run == 0);
            QCOMPARE(log, expectedLog);
            QCOMPARE(records, expectedRecords);
            QVERIFY(!good);
            dumps[run] = ImportFixture::mixedRows();
        }
        QCOMPARE(dumps[0].join('\n'), dumps[1].join('\n'));
        // Comparing the two dumps alone would miss a mistake both ways of writing share, so the
        // rows are also held against a fixed expectation. It is the same for 3 and 4 bad lines:
        // the fourth must leave nothing behind.
        QCOMPARE(dumps[0].join('\n'), ImportFixture::mixedExpected(badLines >= 3).join('\n'));
    }

    // The file of stray quotes and inch marks gives the rows and the log it
    // gives on SQLite (tst_import_malformed).
    void strayQuotesAndInchMarks()
    {
        const QString path = ImportFixture::writeFile(Artifacts::path("quotes.csv"), ImportFixture::quotesFile());
        int records = 0;
        bool good = true;
        const QString log = ImportFixture::runImport(path, Artifacts::path("quotes_log.txt"), &records, &good);
        QCOMPARE(log, ImportFixture::quotesLog());
        QCOMPARE(records, 7);
        QVERIFY(!good);
        QCOMPARE(ImportFixture::quotesRows(), ImportFixture::quotesExpected());
    }

    // The server goes away while a batch waits: the batches before it stay,
    // nothing from its first line on is stored, the import stops there and
    // says so in the log and in its closing message.
    void serverLostMidImport_data()
    {
        QTest::addColumn<bool>("throughDialog");
        QTest::addColumn<bool>("setBased");
        QTest::addColumn<QString>("category");
        // Each row has its own category, which also prefixes the product codes, so no row meets
        // products left by another.
        QTest::newRow("batches of five") << false << true << "LOSTR";
        QTest::newRow("batches of five, line by line") << false << false << "LOSTL";
        QTest::newRow("importer dialog") << true << true << "LOSTD";
    }

    // The killer takes its lock on one product code, the import runs into it and loses its
    // connection, and the test then reads over a new connection what was stored.
    void serverLostMidImport()
    {
        QFETCH(bool, throughDialog);
        QFETCH(bool, setBased);
        QFETCH(QString, category);
        // The dialog's first batch holds the whole file: its first line waits.
        const QString heldCode = category + (throughDialog ? "1" : "6");
        const QString lostLog = QStringLiteral("Error at line %1. The connection to the server was lost; nothing from "
                                               "this line on was stored.\n");
        // Stored before the killer starts, because its insert needs the id of a category that
        // already exists.
        QVERIFY(ImportFixture::exec("INSERT INTO tbl_2 (NAME) VALUES (?)", {category}));
        const QString categoryId = ImportFixture::value("SELECT ID FROM tbl_2 WHERE NAME = ?", {category});
        const QString path = lostFile(category);
        const QString logPath = Artifacts::path(category + "_log.txt");

        std::promise<bool> held;
        std::future<bool> holding = held.get_future();
        std::atomic<bool> killed{false};
        std::thread killer = killImportAt(categoryId, heldCode, held, killed);
        // Blocks until the killer has tried to take its lock. An import started earlier could get
        // past the held code and never wait.
        const bool holdingLock = holding.get();
        InventoryImport::Outcome outcome;
        QString log;
        // From the start of the killer to its join, failures are only remembered, not checked with
        // QVERIFY. That macro returns from the function, and destroying a thread that has not been
        // joined ends the whole program.
        if (holdingLock && !throughDialog) {
            QFile data(path);
            QFile logFile(logPath);
            if (data.open(QIODevice::ReadOnly | QIODevice::Text) && logFile.open(QIODevice::WriteOnly | QIODevice::Text)) {
                QTextStream in(&data);
                QTextStream out(&logFile);
                // Runs on the application's shared connection, which is the one that gets killed;
                // the queries further down use it again.
                InventoryImport import(*CDBManager::instance()->inventoryDatabase());
                import.batchLines = 5;
                import.setBased = setBased;
                outcome = import.run(in, out);
            }
            // The block above has closed the log, so its buffered text can be read in full.
            log = QString::fromUtf8(ImportFixture::readFile(logPath));
        } else if (holdingLock) {
            ImportFixture::importThroughDialog(answerer, path, QMessageBox::No);
        }
        killer.join();
        QVERIFY(holdingLock);
        QVERIFY(killed);

        // The connection is opened again on its next use.
        const QStringList stored = ImportFixture::rows(
            "SELECT p.NAME FROM tbl_3 p JOIN tbl_10 i ON i.PRODUCT_ID = p.ID WHERE p.CATEGORY_ID = ? ORDER BY p.ID",
            {categoryId.toLongLong()});
        if (throughDialog) {
            QVERIFY(stored.isEmpty());
            const QString text = answerer.last().text;
            const QString start = QStringLiteral(
                "0 records processed. The connection to the server was lost during the import: nothing from line 1 on "
                "was stored. Import the lines from line 1 on again once the server can be reached. The import log file "
                "is ");
            QVERIFY2(text.startsWith(start), qPrintable(text));
            // The message goes on after the file name, so the name is cut out: what follows the
            // fixed start, up to the first ".txt", with that ending put back.
            const QString logName = text.mid(start.size()).section(QStringLiteral(".txt"), 0, 0) + ".txt";
            QCOMPARE(QString::fromUtf8(ImportFixture::readFile(logName)), lostLog.arg(1));
            return;
        }
        // A batch may end early on its clock: whichever batch met the loss, lines before it stay, none after.
        QVERIFY2(outcome.lostAtLine >= 2 && outcome.lostAtLine <= 6, qPrintable(QString::number(outcome.lostAtLine)));
        QVERIFY(!outcome.good);
        QCOMPARE(outcome.records, outcome.lostAtLine - 1);
        QCOMPARE(log, lostLog.arg(outcome.lostAtLine));
        QStringList expected;
        for (int i = 1; i < outcome.lostAtLine; ++i) {
            expected << QStringLiteral("Lost %1").arg(i);
        }
        QCOMPARE(stored, expected);
    }

    // The link breaks during the import's COMMIT. The import finds out over a
    // new connection whether the batch landed, by a product it added, and
    // says so; a batch that added no product cannot tell, and says that.
    void lostCommit_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("newProducts");
        QTest::addColumn<bool>("setBased");
        QTest::newRow("landed") << int(CommitCutter::Landed) << true << true;
        QTest::newRow("landed, line by line") << int(CommitCutter::Landed) << true << false;
        QTest::newRow("rolled back") << int(CommitCutter::Dropped) << true << true;
        // The server does roll back here too, but the import has no added product to look for and
        // so cannot tell this from a batch that landed.
        QTest::newRow("no new product: unknown") << int(CommitCutter::Dropped) << false << true;
    }

    void lostCommit()
    {
        QFETCH(int, mode);
        QFETCH(bool, newProducts);
        QFETCH(bool, setBased);
        // Numbers the data rows, so each works in a category of its own, Cut1 to Cut4, and counts
        // only its own products.
        static int run = 0;
        const QString category = QStringLiteral("Cut%1").arg(++run);
        QVERIFY(ImportFixture::exec("INSERT INTO tbl_2 (NAME) VALUES (?)", {category}));
        QByteArray text = ImportFixture::header();
        for (int i = 1; i <= 3; ++i) {
            // Without a code each line adds a product; with one of an existing
            // product it only changes that product.
            const QString code = newProducts ? QString() : category + QString::number(i);
            if (!newProducts) {
                PosFixture::Stock stock = PosFixture::stock(code, QStringLiteral("Known %1").arg(i), 1, 2.0, 1);
                stock.category = category;
                // The known products get the codes that the file uses, so its lines change them
                // and add none.
                QVERIFY(PosFixture::addStock(stock, code) > 0);
            }
            text += ImportFixture::line(ImportFixture::fields(category, QStringLiteral("%1 item %2").arg(category).arg(i),
                                                              code, {{23, "2"}, {25, "9"}}));
        }
        const QString path = ImportFixture::writeFile(Artifacts::path(category + ".csv"), text);
        const QString products = QStringLiteral("SELECT COUNT(*) FROM tbl_3 p JOIN tbl_2 c ON c.ID = p.CATEGORY_ID "
                                                "WHERE c.NAME = ? AND p.NAME LIKE '%item%'");

        // Declared outside the block that holds the connection, so the relay outlives it and can
        // still serve the connection the import opens after the cut.
        CommitCutter cutter{static_cast<CommitCutter::Mode>(mode)};
        QVERIFY(cutter.port() > 0);
        InventoryImport::Outcome outcome;
        QString log;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("import_cut"));
            // The numeric address is needed: for "localhost" the MySQL client library uses the
            // Unix socket, ignores the port and would bypass the relay.
            db.setHostName(QStringLiteral("127.0.0.1"));
            db.setPort(cutter.port());
            db.setUserName(MysqlTestServer::user());
            db.setPassword(MysqlTestServer::password());
            db.setDatabaseName(INVENTORY);
            MysqlConnection::setTimeouts(db);
            QVERIFY2(db.open(), qPrintable(db.lastError().text()));
            MysqlTextConversion::useFourByteConnection(db);
            QFile data(path);
            QFile logFile(path + ".log");
            QVERIFY(data.open(QIODevice::ReadOnly | QIODevice::Text));
            QVERIFY(logFile.open(QIODevice::WriteOnly | QIODevice::Text));
            QTextStream in(&data);
            QTextStream out(&logFile);
            {
                InventoryImport import(db);
                import.setBased = setBased;
                outcome = import.run(in, out);
            }
            // Closed before the log is read, so that text still buffered in the stream reaches the
            // file.
            logFile.close();
            log = QString::fromUtf8(ImportFixture::readFile(path + ".log"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("import_cut"));
        QVERIFY(cutter.didCut());

        if (mode == CommitCutter::Landed) {
            QCOMPARE(log, QString());
            QVERIFY(outcome.good);
            QCOMPARE(outcome.records, 3);
            // 0 means that no line was lost: the import found its products over the new connection
            // and counted the batch as stored.
            QCOMPARE(outcome.lostAtLine, 0);
            QCOMPARE(ImportFixture::value(products, {category}), QStringLiteral("3"));
        } else if (newProducts) {
            QCOMPARE(log, QStringLiteral("Error at line 1. The connection to the server was lost; nothing from this "
                                         "line on was stored.\n"));
            QVERIFY(!outcome.good);
            QCOMPARE(outcome.records, 0);
            QCOMPARE(outcome.lostAtLine, 1);
            // 0 means there is no doubt: the added products were looked for and are absent, so the
            // whole batch can be imported again.
            QCOMPARE(outcome.unsureFromLine, 0);
            QCOMPARE(ImportFixture::value(products, {category}), QStringLiteral("0"));
        } else {
            QCOMPARE(log, QStringLiteral("Error at line 1. The connection to the server was lost while lines 1 to 3 "
                                         "were being stored; whether they were stored could not be found out. "
                                         "Importing them again may add a second product for each of them without a "
                                         "product code.\n"));
            QVERIFY(!outcome.good);
            QCOMPARE(outcome.records, 0);
            QCOMPARE(outcome.unsureFromLine, 1);
            QCOMPARE(outcome.lostAtLine, 4);
        }
    }

    // Two processes each add 200 products without a code at the same time, so the codes the import
    // makes up for them must not clash.
    void twoImporters()
    {
        QVERIFY(ImportFixture::exec("INSERT INTO tbl_2 (NAME) VALUES ('Twins')"));
        PosFixture::closeDatabases();
        QStringList paths;
        for (int t = 1; t <= 2; ++t) {
            QByteArray text = ImportFixture::header();
            for (int i = 0; i < 200; ++i) {
                text += ImportFixture::line(ImportFixture::fields(
                    "Twins", QStringLiteral("Twin %1 %2").arg(t).arg(i), QString(), {{23, "1.5"}, {25, "3"}}));
            }
            paths << ImportFixture::writeFile(Artifacts::path(QStringLiteral("twins_%1.csv").arg(t)), text);
        }

        std::unique_ptr<QProcess> terminals[2];
        for (int i = 0; i < 2; ++i) {
            // Each process gets its own home and configuration directories, so the two do not
            // share settings files.
            const QString home = TestEnvironment::root() + QStringLiteral("/importer%1").arg(i + 1);
            QDir().mkpath(home + QStringLiteral("/.config"));
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("HOME"), home);
            environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
            environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
            terminals[i] = std::make_unique<QProcess>();
            terminals[i]->setProcessEnvironment(environment);
            // Both are started before the next loop waits for either, so that their imports can
            // overlap.
            terminals[i]->start(QStringLiteral(IMPORT_TERMINAL_DRIVER),
                                {QStringLiteral("--inventory"), INVENTORY, QStringLiteral("--file"), paths.at(i),
                                 QStringLiteral("--log"), Artifacts::path(QStringLiteral("twins_%1_log.txt").arg(i + 1))});
        }
        for (auto& terminal : terminals) {
            QVERIFY(terminal->waitForFinished(240000));
            const QString out = QString::fromLocal8Bit(terminal->readAllStandardOutput());
            const QString err = QString::fromLocal8Bit(terminal->readAllStandardError());
            QVERIFY2(terminal->exitStatus() == QProcess::NormalExit && terminal->exitCode() == 0,
                     qPrintable(out + err.right(2000)));
            QVERIFY2(out.contains("RECORDS 200 GOOD 1"), qPrintable(out));
        }

        QSqlDatabase check = MysqlTestServer::connect(QStringLiteral("import_check"), INVENTORY);
        QVERIFY(check.isOpen());
        QSqlQuery rows(check);
        QVERIFY(rows.exec("SELECT COUNT(*), COUNT(DISTINCT PRODUCT_CODE) FROM tbl_3 WHERE NAME LIKE 'Twin %'"));
        QVERIFY(rows.next());
        // Two files of 200 lines make 400 products. The distinct count skips NULL, so 400 there
        // means that every product has a code and no code occurs twice.
        QCOMPARE(rows.value(0).toInt(), 400);
        QCOMPARE(rows.value(1).toInt(), 400);
        // Looks at the whole table, not only at the twins.
        QVERIFY(rows.exec("SELECT COUNT(*) FROM tbl_3 WHERE PRODUCT_CODE LIKE 'AAAAAAAAAAAAAAAAAAAA%'"));
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toInt(), 0);
        QVERIFY(rows.exec("SELECT COUNT(*) FROM tbl_10 i JOIN tbl_3 p ON i.PRODUCT_ID = p.ID WHERE p.NAME LIKE 'Twin %' "
                          "AND i.QUANTITY = 3"));
        QVERIFY(rows.next());
        // The join finds the stock row of each product, with the quantity 3 that every line
        // carries.
        QCOMPARE(rows.value(0).toInt(), 400);
    }

    // Another connection holds an unfinished insert of a code the batch adds.
    // The import waits for it until the lock wait times out, rolls the whole
    // batch back and runs it again once the lock is gone: every good line lands
    // once, those before the locked one included. With a bad second line (a
    // code taken under another category) the batch goes line by line, and that
    // line is undone alone and logged once; without it the batch is written
    // set-based, the retry too.
    void lockedLineRetriesItsBatch_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("badLine");
        QTest::newRow("line by line") << "L" << true;
        QTest::newRow("set-based") << "K" << false;
    }

    // The holder thread keeps its lock until the import has given up on it once, so the import can
    // succeed only by running the batch again.
    void lockedLineRetriesItsBatch()
    {
        QFETCH(QString, prefix);
        QFETCH(bool, badLine);
        const QString category = QStringLiteral("Locks ") + prefix;
        const QString heldCode = prefix + QStringLiteral("X");
        QSqlDatabase* inventory = CDBManager::instance()->inventoryDatabase();
        QVERIFY(inventory && inventory->isOpen());
        QVERIFY(ImportFixture::exec("INSERT INTO tbl_2 (NAME) VALUES (?)", {category}));
        const QString categoryId = ImportFixture::value("SELECT ID FROM tbl_2 WHERE NAME = ?", {category});
        QVERIFY(!categoryId.isEmpty());
        QSqlQuery session(*inventory);
        // One second instead of the server's usual, much longer wait, so the import gives up soon.
        // It applies to this session alone and is set back after the holder is joined.
        QVERIFY(session.exec("SET SESSION innodb_lock_wait_timeout = 1"));

        QByteArray text = ImportFixture::header();
        // The empty entry marks the bad line. For prefix L the lines carry LA1, LA1 again under
        // "Locks L elsewhere", LA2, LX and LA3. Without it four lines remain, so 4 records are
        // expected either way, with one good line after the held code.
        QStringList codes{prefix + "A1", QString(), prefix + "A2", heldCode, prefix + "A3"};
        if (!badLine) {
            codes.removeAt(1);
        }
        for (const QString& own : codes) {
            text += ImportFixture::line(ImportFixture::fields(own.isEmpty() ? category + " elsewhere" : category,
                                                              QStringLiteral("Lock %1").arg(own),
                                                              own.isEmpty() ? prefix + "A1" : own,
                                                              {{23, "2"}, {25, "4"}}));
        }
        const QString path = ImportFixture::writeFile(Artifacts::path("locked_" + prefix + ".csv"), text);

        std::promise<bool> holding;
        std::atomic<bool> sawWait{false};
        std::atomic<bool> released{false};
        // Captures the locals by reference, so the function must not return before the join; the
        // checks on the results therefore come after it.
        std::thread holder([&]() {
            {
                QSqlDatabase db = MysqlTestServer::connect(QStringLiteral("lock_holder"), INVENTORY);
                QSqlQuery query(db);
                const bool held = db.transaction() && query.prepare("INSERT INTO tbl_3 (CATEGORY_ID, PRODUCT_CODE, NAME) "
                                                                    "VALUES (?, ?, 'held elsewhere')");
                query.addBindValue(categoryId.toLongLong());
                query.addBindValue(heldCode);
                holding.set_value(held && query.exec());
                // The import's insert of that code waits on the lock, then gives up on it.
                const auto waits = [&]() {
                    QSqlQuery count(db);
                    count.prepare("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB = ? AND ID <> "
                                  "CONNECTION_ID() AND INFO LIKE 'INSERT INTO tbl_3%'");
                    count.addBindValue(INVENTORY);
                    return count.exec() && count.next() ? count.value(0).toInt() : -1;
                };
                QDeadlineTimer limit(120000);
                // The first loop waits for the import's insert to appear, the second for it to
                // vanish, which happens when its lock wait times out. Both share one limit of two
                // minutes.
                while (!limit.hasExpired() && waits() == 0) {
                    QThread::msleep(20);
                }
                sawWait = !limit.hasExpired();
                while (!limit.hasExpired() && waits() > 0) {
                    QThread::msleep(20);
                }
                // Frees the code and removes the holder's own row, so the repeated batch can add
                // the product itself.
                db.rollback();
                released = true;
            }
            QSqlDatabase::removeDatabase(QStringLiteral("lock_holder"));
        });
        // The import starts only when the lock is in place. If it could not be taken, the import
        // is skipped and the check after the join fails.
        const bool held = holding.get_future().get();
        int records = 0;
        bool good = false;
        const QString log = held ? ImportFixture::runImport(path, Artifacts::path("locked_log_" + prefix + ".txt"), &records, &good)
                                 : QString();
        holder.join();
        session.exec("SET SESSION innodb_lock_wait_timeout = DEFAULT");
        QVERIFY(held);
        QVERIFY(sawWait);
        QVERIFY(released);
        QCOMPARE(log, badLine ? QStringLiteral("Error at line 2. Error occurred while adding the product.\n") : QString());
        QCOMPARE(good, !badLine);
        QCOMPARE(records, 4);
        // The bad line was the only one to name this category, so undoing the line must also
        // remove a category created for it.
        QCOMPARE(ImportFixture::value("SELECT COUNT(*) FROM tbl_2 WHERE NAME = ?", {category + " elsewhere"}),
                 QStringLiteral("0"));
        // In code order the held X comes after A1 to A3. One row for each code with quantity 4
        // shows that the repeated batch stored nothing twice, and the product names show that the
        // holder's row is gone.
        QCOMPARE(ImportFixture::rows("SELECT p.PRODUCT_CODE, p.NAME, i.QUANTITY FROM tbl_3 p JOIN tbl_10 i ON i.PRODUCT_ID "
                                     "= p.ID WHERE p.CATEGORY_ID = ? ORDER BY p.PRODUCT_CODE",
                                     {categoryId.toLongLong()}),
                 (QStringList{prefix + "A1|Lock " + prefix + "A1|4", prefix + "A2|Lock " + prefix + "A2|4",
                              prefix + "A3|Lock " + prefix + "A3|4", heldCode + "|Lock " + heldCode + "|4"}));
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output is included below it;
// without that the meta-object would be undefined at link time.
CORVALO_TEST_MAIN(TestImportMysql)
#include "tst_import_mysql.moc"
