#include "CAppContext.h"
#include "CDBManager.h"
#include "CPOS.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <memory>

// The shop copies its .corvalodb files to other devices while the program
// runs: a copy of a file alone holds every saved sale, and closing the
// databases leaves no write-ahead log beside them.
class TestSaleFileCopy : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;

    // Copies `path` alone (no -wal, no -shm) and runs `sql` on the copy.
    static QVariant fromCopy(const QString& path, const QString& sql)
    {
        const QString copy = TestEnvironment::root() + QStringLiteral("/copy_") + QFileInfo(path).fileName();
        for (const char* suffix : {"", "-wal", "-shm"}) {
            QFile::remove(copy + QLatin1String(suffix));
        }
        if (!QFile::copy(path, copy)) {
            return QVariant();
        }
        QVariant value;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copy"));
            db.setDatabaseName(copy);
            QSqlQuery query(db);
            if (db.open() && query.exec(sql) && query.next()) {
                value = query.value(0);
            }
            query.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("copy"));
        return value;
    }

private slots:
    void initTestCase()
    {
        CAppContext::instance()->mainWindow = &mainWindow;
        PosFixture::resetSettings();
        QVERIFY(PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data")));
        QVERIFY(PosFixture::addStock(PosFixture::stock(QStringLiteral("CHAIR"), QStringLiteral("Chair"), 1, 25.0, 40)) > 0);
    }

    void copyHoldsTheSale()
    {
        auto screen = PosFixture::makeScreen();
        PosFixture::scan(screen.get(), QStringLiteral("CHAIR"));
        PosFixture::scan(screen.get(), QStringLiteral("CHAIR"));
        PosFixture::setText(screen.get(), QStringLiteral("lineEditPaid"), QStringLiteral("50"));
        QCOMPARE(screen->saveTransaction(), 0);
        const QString id = screen->transactionId;

        // The program still runs with both files open.
        QVERIFY(CDBManager::instance()->isSalesOpen());
        const QString sale = QStringLiteral("SELECT GRAND_TOTAL || '/' || STATUS || '/' || "
                                            "(SELECT COUNT(*) FROM tbl_22 WHERE TRANSACTION_ID = %1) "
                                            "FROM tbl_21 WHERE ID = %1")
                                 .arg(id.toLongLong());
        QCOMPARE(fromCopy(PosFixture::salesPath(), sale).toString(), QStringLiteral("50.0/2/2"));
        QCOMPARE(fromCopy(PosFixture::inventoryPath(), QStringLiteral("SELECT QUANTITY FROM tbl_10 WHERE BAR_CODE = 'CHAIR'"))
                     .toInt(),
                 38);
        screen.reset();

        CDBManager::instance()->closeInventory();
        CDBManager::instance()->closeSales();
        for (const QString& path : {PosFixture::salesPath(), PosFixture::inventoryPath()}) {
            QVERIFY2(QFileInfo::exists(path), qPrintable(path));
            QVERIFY2(!QFileInfo::exists(path + QStringLiteral("-wal")), qPrintable(path + "-wal left"));
        }
    }
};

CORVALO_TEST_MAIN(TestSaleFileCopy)
#include "tst_sale_file_copy.moc"
