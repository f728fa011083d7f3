/*
 * Starts two driver processes as tills on one pair of MySQL schemas and lets them compete for the
 * same held sale. The tests send one command per line to a till's input and read one answer line
 * back, while this process prepares the rows and checks the tables itself. The tills live across
 * tests: the first test creates the schemas and starts both, and the second goes on with them, so
 * the order of the two matters.
 */
#include "CAppContext.h"
#include "MysqlTestServer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QDir>
#include <QProcess>

#include <memory>
#include <QByteArray>
#include <QLatin1String>
#include <QList>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Two tills press the button of the same held sale at the same moment: one
// opens and pays it, the other is told it was opened elsewhere.
class TestPendingClaim : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    // Empty until startTill fills them. Index 0 is terminal T1 and index 1 is T2.
    std::unique_ptr<QProcess> tills[2];

    // The next line of a till's output; empty when it ended first.
    static QString nextLine(QProcess* till)
    {
        // Output can arrive in pieces, so this waits until a whole line is there. Every wait has
        // its own limit of 60 seconds, and running into it gives an empty string as well.
        while (!till->canReadLine()) {
            if (!till->waitForReadyRead(60000)) {
                return QString();
            }
        }
        return QString::fromLocal8Bit(till->readLine()).trimmed();
    }

    // Till `i` (terminal T<i+1>, settings folder till<i+1>) on the schemas.
    void startTill(int i, const QString& inventory, const QString& sales)
    {
        const QProcessEnvironment environment = TestEnvironment::homeFor(QStringLiteral("till%1").arg(i + 1));
        // Replaces any earlier process object in this slot, which is how a killed till is started
        // again.
        tills[i] = std::make_unique<QProcess>();
        tills[i]->setProcessEnvironment(environment);
        // Error output goes straight to the test's own, so nextLine sees nothing but answers.
        tills[i]->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The macro must expand to a string literal with the driver's path, as QStringLiteral
        // accepts nothing else.
        tills[i]->start(QStringLiteral(PENDING_CLAIM_DRIVER),
                        {QStringLiteral("--inventory"), inventory, QStringLiteral("--sales"), sales,
                         QStringLiteral("--terminal"), QStringLiteral("T%1").arg(i + 1)});
    }

    void ask(int i, const QByteArray& command)
    {
        tills[i]->write(command + "\n");
    }

private slots:
    void initTestCase()
    {
        CORVALO_REQUIRE_MYSQL();
        CAppContext::instance()->mainWindow = &mainWindow;
        PosFixture::resetSettings();
        PosFixture::loginAdministrator();
    }

    void cleanupTestCase()
    {
        for (auto& till : tills) {
            // A slot is still empty if no till was started, for example when initTestCase did not
            // get through.
            if (till) {
                till->write("QUIT\n");
                // Sends the end of input after QUIT; the wait then gives the till up to 30 seconds
                // to leave.
                till->closeWriteChannel();
                till->waitForFinished(30000);
            }
        }
    }

    void oneTillPaysEachHeldSale()
    {
        // The second test passes the same two names as literals when it restarts a till, so both
        // places must change together.
        const QString inventory = QStringLiteral("corvalo_check_claim_inv");
        const QString sales = QStringLiteral("corvalo_check_claim_sales");
        QVERIFY(PosFixture::createMysqlDatabases(inventory, sales));

        // Both are started before either is waited for, so they come up side by side. READY then
        // has to arrive from both before the first command.
        for (int i = 0; i < 2; ++i) {
            startTill(i, inventory, sales);
        }
        for (auto& till : tills) {
            QCOMPARE(nextLine(till.get()), QStringLiteral("READY"));
        }

        // The outcome depends on timing, so the race is run ten times, with a new sale in each
        // round.
        for (int round = 1; round <= 10; ++round) {
            // A receipt of 10.00, held under a name.
            const qlonglong saleId = PosFixture::addSaleRow(false);
            QVERIFY(saleId > 0);
            PosFixture::salesRows(QStringLiteral("UPDATE tbl_21 SET GRAND_TOTAL = 10, AMOUNT_DUE = 10 WHERE ID = ?"),
                                  {saleId});
            QVERIFY(PosFixture::addPendingRow(saleId, 1, QStringLiteral("Table %1").arg(round)));

            // Both tills list the sale first, then press its button together.
            for (auto& till : tills) {
                till->write("LIST " + QByteArray::number(saleId) + "\n");
            }
            // Both answers are awaited before any OPEN is sent. Otherwise one till could take the
            // sale before the other had listed it, and there would be no race.
            for (auto& till : tills) {
                QCOMPARE(nextLine(till.get()), QStringLiteral("LISTED %1").arg(saleId));
            }
            // Sent to both tills before either answer is read, so neither gets to finish first.
            for (auto& till : tills) {
                till->write("OPEN " + QByteArray::number(saleId) + "\n");
            }
            QStringList answers;
            for (auto& till : tills) {
                answers << nextLine(till.get());
            }
            const QString id = QString::number(saleId);
            // Gives the index of the till that paid, or -1 if neither did. If both paid, the
            // result is 0 and the check for the refusal of till 1 fails below.
            const int paidBy = answers.at(0) == QStringLiteral("PAID %1 0").arg(id)   ? 0
                               : answers.at(1) == QStringLiteral("PAID %1 0").arg(id) ? 1
                                                                                       : -1;
            QVERIFY2(paidBy >= 0, qPrintable(answers.join(QLatin1String(" | "))));
            QCOMPARE(answers.at(1 - paidBy),
                     QStringLiteral("REFUSED %1 This sale has already been opened on another terminal.").arg(id));

            const QList<QVariantList> row = PosFixture::salesRows(
                QStringLiteral("SELECT PAID, STATUS, TERMINAL_ID FROM tbl_21 WHERE ID = ?"), {saleId});
            QCOMPARE(row.size(), 1);
            QCOMPARE(row.at(0).at(0).toDouble(), 10.0);
            QCOMPARE(row.at(0).at(1).toInt(), 2);
            // The terminal stored with the sale must be that of the winner: index 0 is T1.
            QCOMPARE(row.at(0).at(2).toString(), QStringLiteral("T%1").arg(paidBy + 1));
            // The held entry must be gone once the sale is paid.
            QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT COUNT(*) FROM tbl_23 WHERE TRANSACTION_ID = ?"),
                                            {saleId})
                         .toInt(),
                     0);
        }
        // One payment per round and nothing else paid.
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT COUNT(*) FROM tbl_21 WHERE PAID <> 0")).toInt(), 10);
    }

    // Opened by Open in POS, a held sale is claimed: the other till cannot
    // open it from its pending list. Killed with the sale on screen, the
    // till holds it again when it starts.
    void claimedByOpenInPosAndHeldAgainAfterAKill()
    {
        const qlonglong saleId = PosFixture::addSaleRow(false);
        QVERIFY(saleId > 0);
        QVERIFY(PosFixture::addPendingRow(saleId, 1, QStringLiteral("Corner")));
        const QByteArray id = QByteArray::number(saleId);
        // Till 1 lists the sale while it is still held, so its list is out of date by the time it
        // tries to open it.
        ask(1, "LIST " + id);
        QCOMPARE(nextLine(tills[1].get()), QStringLiteral("LISTED %1").arg(saleId));

        ask(0, "SALE " + id);
        QCOMPARE(nextLine(tills[0].get()), QStringLiteral("OPENED %1").arg(saleId));
        ask(1, "OPEN " + id);
        QCOMPARE(nextLine(tills[1].get()),
                 QStringLiteral("REFUSED %1 This sale has already been opened on another terminal.").arg(saleId));

        // A kill gives the till no chance to put the sale back. Waiting for its end makes sure
        // that the check below sees what it left behind: no held entry.
        tills[0]->kill();
        QVERIFY(tills[0]->waitForFinished(30000));
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT COUNT(*) FROM tbl_23 WHERE TRANSACTION_ID = ?"),
                                        {saleId})
                     .toInt(),
                 0);
        // The same index gives the new process the same settings folder and terminal as the killed
        // one.
        startTill(0, QStringLiteral("corvalo_check_claim_inv"), QStringLiteral("corvalo_check_claim_sales"));
        QCOMPARE(nextLine(tills[0].get()), QStringLiteral("READY"));
        // The sale is held again under its old name, and by the time READY arrives.
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT PAYMENT_NAME FROM tbl_23 WHERE TRANSACTION_ID = ?"),
                                        {saleId})
                     .toString(),
                 QStringLiteral("Corner"));
        // Lists again to pick up the new entry; the other till can now open and pay the sale that
        // it was refused before.
        ask(1, "LIST " + id);
        QCOMPARE(nextLine(tills[1].get()), QStringLiteral("LISTED %1").arg(saleId));
        ask(1, "OPEN " + id);
        QCOMPARE(nextLine(tills[1].get()), QStringLiteral("PAID %1 0").arg(saleId));
        PosFixture::closeDatabases();
    }
};

CORVALO_TEST_MAIN(TestPendingClaim)
#include "tst_pending_claim.moc"
