/*
 * Starts two driver processes that add products into one MySQL schema side by side, then judges
 * the result only from what the schema holds. The test process creates the schemas and one
 * category, closes its own databases, and launches both drivers before it waits for either. Once
 * both have ended cleanly, a separate connection checks the row count, the distinct codes, the
 * leftover placeholders, the stock rows and the value of each code.
 */
#include "CAppContext.h"
#include "CDBManager.h"
#include "MysqlTestServer.h"
#include "PosFixture.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <QStringList>

#include <memory>
#include <QObject>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QLatin1Char>
#include <QLatin1String>

// Two terminals add products with generated codes into one schema at the
// same time: every product lands once, under a code of its own, with its
// first stock row, and no placeholder row is left.
class TestProductConcurrent : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        CORVALO_REQUIRE_MYSQL();
        PosFixture::resetContext();
        PosFixture::resetSettings();
        PosFixture::loginAdministrator();
    }

    void twoTerminalsGenerateCodes()
    {
        const QString inventory = QStringLiteral("corvalo_check_concurrent_inv");
        const QString sales = QStringLiteral("corvalo_check_concurrent_sales");
        QVERIFY(PosFixture::createMysqlDatabases(inventory, sales));
        QSqlQuery* query = CDBManager::instance()->inventoryQuery();
        QVERIFY(query->exec(QStringLiteral("INSERT INTO tbl_2 (NAME) VALUES ('Food')")));
        // The category is written and these databases are closed before a driver starts; the check
        // at the end opens a connection of its own.
        PosFixture::closeDatabases();

        const int perTerminal = 50;
        // The pointers own the processes. If a check returns early, destroying a QProcess kills
        // its driver, so none outlives the test.
        std::unique_ptr<QProcess> terminals[2];
        for (int i = 0; i < 2; ++i) {
            // Each driver gets its own home, terminal1 or terminal2, so the two do not share
            // configuration files as one user's processes would.
            const QString home = TestEnvironment::root() + QStringLiteral("/terminal%1").arg(i + 1);
            QDir().mkpath(home + QStringLiteral("/.config"));
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("HOME"), home);
            environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
            environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
            terminals[i] = std::make_unique<QProcess>();
            terminals[i]->setProcessEnvironment(environment);
            // start() does not wait for the driver to end, so the second driver is launched while
            // the first may still be adding. Waiting inside this loop would run them one after the
            // other and test nothing.
            terminals[i]->start(QStringLiteral(PRODUCT_TERMINAL_DRIVER),
                                {QStringLiteral("--inventory"), inventory, QStringLiteral("--count"),
                                 QString::number(perTerminal), QStringLiteral("--terminal"),
                                 QStringLiteral("T%1").arg(i + 1)});
        }
        for (auto& terminal : terminals) {
            QVERIFY(terminal->waitForFinished(240000));
            const QString out = QString::fromLocal8Bit(terminal->readAllStandardOutput());
            const QString err = QString::fromLocal8Bit(terminal->readAllStandardError());
            QStringList failures;
            // Only lines about a failed add are kept, cut to 300 characters, so the failure
            // message stays readable.
            for (const QString& line : err.split(QLatin1Char('\n'))) {
                if (line.startsWith(QLatin1String("add ")) || line.contains(QLatin1String("product add"))
                    || line.contains(QLatin1String("not added"))) {
                    failures << line.left(300);
                }
            }
            QVERIFY2(terminal->exitStatus() == QProcess::NormalExit && terminal->exitCode() == 0,
                     qPrintable(out + failures.join(QLatin1Char('\n'))));
        }

        QSqlDatabase check = MysqlTestServer::connect(QStringLiteral("product_check"), inventory);
        QVERIFY(check.isOpen());
        {
            // The query lives in an inner block so that it is destroyed before its connection is
            // closed.
            QSqlQuery rows(check);
            // Both numbers must be 100 (2 * 50). Two products sharing a code would leave the first
            // at 100 and bring the second to 99.
            QVERIFY(rows.exec(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT PRODUCT_CODE) FROM tbl_3 "
                                             "WHERE NAME LIKE 'Conc %'")));
            QVERIFY(rows.next());
            QCOMPARE(rows.value(0).toInt(), 2 * perTerminal);
            QCOMPARE(rows.value(1).toInt(), 2 * perTerminal);
            QVERIFY(rows.exec(QStringLiteral("SELECT COUNT(*) FROM tbl_3 WHERE PRODUCT_CODE LIKE 'AAAAAAAAAAAAAAAAAAAA%'")));
            QVERIFY(rows.next());
            QCOMPARE(rows.value(0).toInt(), 0);
            // The join yields one line per stock row, so a product without one brings the total
            // below 100.
            QVERIFY(rows.exec(QStringLiteral("SELECT COUNT(*) FROM tbl_10 t JOIN tbl_3 p ON p.ID = t.PRODUCT_ID "
                                             "WHERE p.NAME LIKE 'Conc %'")));
            QVERIFY(rows.next());
            QCOMPARE(rows.value(0).toInt(), 2 * perTerminal);
            // Each generated code is the smallest free number from the row's own ID.
            QVERIFY(rows.exec(QStringLiteral("SELECT ID, PRODUCT_CODE FROM tbl_3 WHERE NAME LIKE 'Conc %'")));
            while (rows.next()) {
                // A row with ID 57 must carry the code "57"; this holds as long as no other
                // product has taken that number.
                QCOMPARE(rows.value(1).toString(), rows.value(0).toString());
            }
        }
        check.close();
        // The schema stays for a reader with the mariadb client.
    }
};

CORVALO_TEST_MAIN(TestProductConcurrent)
#include "tst_product_concurrent.moc"
