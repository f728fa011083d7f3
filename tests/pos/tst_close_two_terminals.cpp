/*
 * Closes one till while another has an empty open sale in the same sales schema, and checks which
 * sales remain. The till under test is a real screen with one sold and one empty sale; the other
 * till is only a row inserted through a second connection. After the close, the sales table is
 * read back as "id|status|line count" strings, which are kept as an artifact and matched by
 * pattern.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CPOS.h"
#include "MysqlTestServer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QIODevice>
#include <QLatin1Char>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariant>

// Two tills on one server: closing one removes only the empty sales it
// started, never the sale another till has just begun.
class TestCloseTwoTerminals : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    // Unique names keep runs on the same server apart; they are members so that cleanupTestCase()
    // can drop the schemas.
    QString inventorySchema;
    QString salesSchema;

private slots:
    void initTestCase()
    {
        CORVALO_REQUIRE_MYSQL();
        QDir(Artifacts::artifactsDir()).removeRecursively();
        PosFixture::resetContext(&mainWindow);
        PosFixture::resetSettings();
        inventorySchema = MysqlTestServer::uniqueSchemaName(QStringLiteral("corvalo_close_inv"));
        salesSchema = MysqlTestServer::uniqueSchemaName(QStringLiteral("corvalo_close_sales"));
        QVERIFY(PosFixture::createMysqlDatabases(inventorySchema, salesSchema));
        QVERIFY(PosFixture::addStock(PosFixture::stock("SOAP", "Soap", 1, 2.0, 40, 0, 0.0)) > 0);
    }

    void cleanupTestCase()
    {
        PosFixture::closeDatabases();
        // Still empty when initTestCase() stopped before choosing the names, and then there is
        // nothing to drop.
        if (!inventorySchema.isEmpty()) {
            MysqlTestServer::dropSchemas({inventorySchema, salesSchema});
        }
    }

    void closeKeepsTheOtherTerminalsSale()
    {
        auto screen = PosFixture::makeScreen({{"launch_pos_full_screen", false}});
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        // Copied now, because pressing New gives the screen another sale number.
        const QString sold = screen->transactionId;
        // F2 saves that sale and starts an empty one of this till.
        screen->findChild<QPushButton*>(QStringLiteral("pushNew"))->click();
        const QString ownEmpty = screen->transactionId;
        // Were both numbers the same, the checks at the end would ask for one sale to be both kept
        // and removed.
        QVERIFY(ownEmpty != sold);

        // The other till has just started a sale: open, no line yet.
        qlonglong othersSale = 0;
        {
            // A separate named connection stands for the other till. The block destroys the
            // database handle and the query before removeDatabase(), which needs the connection to
            // be out of use.
            QSqlDatabase other = MysqlTestServer::connect(QStringLiteral("other_till"), salesSchema);
            QVERIFY(other.isOpen());
            QSqlQuery query(other);
            // Status -1 with no row in tbl_22 is what an empty open sale looks like, so status and
            // line count alone cannot tell this one from the till's own.
            query.prepare(QStringLiteral(
                "INSERT INTO tbl_21 (USER_ID, TIME_STAMP, GRAND_TOTAL, PAID, AMOUNT_DUE, TOTAL_TAX, INVOICE_MODE, "
                "STATUS, TOTAL_ADJUSTMENT, LAST_MODIFIED) VALUES (?, ?, 0, 0, 0, 0, 0, -1, 0, ?)"));
            query.addBindValue(QStringLiteral("CASHIER2"));
            query.addBindValue(QStringLiteral("2026-01-01 10:00:00"));
            query.addBindValue(QStringLiteral("2026-01-01 10:00:00"));
            QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
            othersSale = query.lastInsertId().toLongLong();
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other_till"));

        // Called within the same thread, the slot runs at once, so the close has done its work
        // before the table is read.
        QMetaObject::invokeMethod(screen.get(), "on_pushButtonClose_clicked");
        QCOMPARE(mainWindow.calls, QStringList{"onPOSClosed()"});

        // Counting in a subquery keeps sales without lines in the result with 0; a plain join
        // would drop the very rows this test is about.
        const QList<QVariantList> rows = PosFixture::salesRows(QStringLiteral(
            "SELECT s.ID, s.STATUS, (SELECT COUNT(*) FROM tbl_22 l WHERE l.TRANSACTION_ID = s.ID) FROM tbl_21 s "
            "ORDER BY s.ID"));
        QStringList lines;
        for (const QVariantList& row : rows) {
            lines << QStringLiteral("%1|%2|%3").arg(row.value(0).toString(), row.value(1).toString(),
                                                    row.value(2).toString());
        }
        // Written before the comparisons, so that the table is there to look at when one of them
        // fails.
        QFile file(Artifacts::path(QStringLiteral("tbl_21.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
        file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        file.close();

        // Exactly one empty open sale may remain, and it has to be the other till's.
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("\\|-1\\|0$"))),
                 QStringList{QStringLiteral("%1|-1|0").arg(othersSale)});
        // The bar after the number stops sale 1 from also matching sale 12.
        QVERIFY(!lines.filter(QRegularExpression(QStringLiteral("^%1\\|").arg(ownEmpty))).size());
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^%1\\|").arg(sold))),
                 QStringList{QStringLiteral("%1|0|1").arg(sold)});
    }
};

CORVALO_TEST_MAIN(TestCloseTwoTerminals)
#include "tst_close_two_terminals.moc"
