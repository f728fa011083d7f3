/*
 * Starts two driver processes that sell the same product at the same time from one pair of MySQL
 * schemas, then checks the stock, the cart lines and the sale numbers. The schemas and the stock
 * row exist before either till starts, and both are started before the first is waited for. Each
 * till reports its sale numbers as "SALE " lines on standard output, and these are matched with
 * the rows in the database.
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
#include <QLatin1Char>
#include <QLatin1String>
#include <QList>
#include <QObject>
#include <QProcessEnvironment>
#include <QSet>
#include <QString>
#include <QVariantList>

// Two tills sell from one stock row at the same time: no change is lost and
// no sale number is shared.
class TestTwoTerminals : public QObject
{
    Q_OBJECT

private:
    RecordingMainWindow mainWindow;

private slots:
    void initTestCase()
    {
        CORVALO_REQUIRE_MYSQL();
        CAppContext::instance()->mainWindow = &mainWindow;
        PosFixture::resetSettings();
        PosFixture::loginAdministrator();
    }

    void sameStockRowFromTwoTills()
    {
        // Fixed names make the schemas easy to find, since they are left in place at the end.
        const QString inventory = QStringLiteral("corvalo_check_two_terminals_inv");
        const QString sales = QStringLiteral("corvalo_check_two_terminals_sales");
        QVERIFY(PosFixture::createMysqlDatabases(inventory, sales));
        PosFixture::Stock shared;
        shared.code = QStringLiteral("SHARED");
        shared.name = QStringLiteral("Bread");
        shared.price = 2.0;
        // More than the 400 items both tills sell together, so the stock cannot run out.
        shared.quantity = 1000;
        QVERIFY(PosFixture::addStock(shared) > 0);

        const int perTill = 200;
        std::unique_ptr<QProcess> tills[2];
        for (int i = 0; i < 2; ++i) {
            const QProcessEnvironment environment = TestEnvironment::homeFor(QStringLiteral("till%1").arg(i + 1));
            tills[i] = std::make_unique<QProcess>();
            tills[i]->setProcessEnvironment(environment);
            // Keeps messages on standard error out of the output that is searched for sale
            // numbers.
            tills[i]->setProcessChannelMode(QProcess::SeparateChannels);
            // Returns without waiting for the till to finish, which lets the two overlap.
            tills[i]->start(QStringLiteral(POS_TERMINAL_DRIVER),
                            {QStringLiteral("--inventory"), inventory, QStringLiteral("--sales"), sales,
                             QStringLiteral("--code"), shared.code, QStringLiteral("--count"),
                             QString::number(perTill), QStringLiteral("--terminal"), QStringLiteral("T%1").arg(i + 1)});
        }
        QSet<QString> ids[2];
        for (int i = 0; i < 2; ++i) {
            QVERIFY(tills[i]->waitForFinished(240000));
            const QString out = QString::fromLocal8Bit(tills[i]->readAllStandardOutput());
            const QString err = QString::fromLocal8Bit(tills[i]->readAllStandardError());
            QVERIFY2(tills[i]->exitStatus() == QProcess::NormalExit && tills[i]->exitCode() == 0,
                     qPrintable(out + err.right(2000)));
            for (const QString& line : out.split(QLatin1Char('\n'))) {
                if (line.startsWith(QLatin1String("SALE "))) {
                    // Skips the five characters of "SALE ". A number that one till reports twice
                    // goes into the set once and fails the size check below.
                    ids[i] << line.mid(5).trimmed();
                }
            }
            // 200 items at 20 lines a sale make 10 sales.
            QCOMPARE(ids[i].size(), perTill / 20);
        }
        QVERIFY(!ids[0].intersects(ids[1]));

        // 1000 - 2 * 200 = 600. A lost update would leave more.
        QCOMPARE(PosFixture::stockOf(shared.code), qMakePair(qint64(1000 - 2 * perTill), qint64(0)));
        QCOMPARE(PosFixture::lineCount(), qint64(2 * perTill));
        // Every sale holds the 20 lines of exactly one till.
        const QList<QVariantList> perSale = PosFixture::salesRows(
            QStringLiteral("SELECT TRANSACTION_ID, COUNT(*) FROM tbl_22 GROUP BY TRANSACTION_ID ORDER BY 1"));
        // Both tills together: 200 / 10 = 20 sales.
        QCOMPARE(perSale.size(), perTill / 10);
        for (const QVariantList& row : perSale) {
            QCOMPARE(row.at(1).toInt(), 20);
            const QString id = row.at(0).toString();
            // Between two booleans != means exactly one of them, so a sale known to both tills or
            // to neither fails.
            QVERIFY(ids[0].contains(id) != ids[1].contains(id));
        }
        // The schemas stay for a reader with the mariadb client.
        PosFixture::closeDatabases();
    }
};

CORVALO_TEST_MAIN(TestTwoTerminals)
#include "tst_two_terminals.moc"
