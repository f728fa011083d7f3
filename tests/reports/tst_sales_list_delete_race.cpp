#include "CAppContext.h"
#include "CPOS.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "PendingStock.h"
#include "PosFixture.h"
#include "PreparedQueries.h"
#include "RecordingMainWindow.h"
#include "SalesListFixture.h"
#include "SalesManagement.h"
#include "SalesStore.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "ui_SalesManagement.h"

#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QThread>

#include <future>
#include <memory>
#include <thread>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

static const bool onServer = MysqlTestServer::selected();

// Deleting an OPEN sale in the sales list while its till is still at work:
// the status is read again under a lock, so a sale the till saved meanwhile
// stays; and a stock record the till settles meanwhile still gives its
// stock back, once.
class TestSalesListDeleteRace : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    QString inventorySchema;
    QString salesSchema;

    // Runs `sql` in a transaction on a connection of its own to `schema` and
    // holds it until a statement starting with `waiter` runs on another
    // connection (it waits on the lock), then commits.
    static std::thread holdUntilWaitedOn(const QString& schema, const QString& sql, const QVariantList& values,
                                         const QString& waiter, std::promise<bool>& held, bool* committed)
    {
        return std::thread([=, &held]() {
            {
                QSqlDatabase db = MysqlTestServer::connect(QStringLiteral("till_elsewhere"), schema);
                QSqlQuery query(db);
                bool holding = db.transaction() && query.prepare(sql);
                for (const QVariant& value : values) {
                    query.addBindValue(value);
                }
                holding = holding && query.exec() && query.numRowsAffected() > 0;
                held.set_value(holding);
                QSqlQuery waiting(db);
                waiting.prepare(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                                               "WHERE ID <> CONNECTION_ID() AND INFO LIKE ?"));
                QDeadlineTimer limit(60000);
                bool waitedOn = false;
                while (holding && !waitedOn && !limit.hasExpired()) {
                    waiting.addBindValue(waiter + QStringLiteral("%"));
                    waitedOn = waiting.exec() && waiting.next() && waiting.value(0).toInt() > 0;
                    if (!waitedOn) {
                        QThread::msleep(5);
                    }
                }
                *committed = waitedOn && db.commit();
                if (!*committed) {
                    db.rollback();
                }
            }
            QSqlDatabase::removeDatabase(QStringLiteral("till_elsewhere"));
        });
    }

    static int lines(const QString& saleId)
    {
        return PosFixture::salesValue(QStringLiteral("SELECT COUNT(*) FROM tbl_22 WHERE TRANSACTION_ID = ?"), {saleId})
            .toInt();
    }

    // A till (T1) with two lamps on an OPEN sale.
    static std::unique_ptr<CPOS> tillWithLamps()
    {
        auto till = PosFixture::makeScreen({{"terminal_id", "T1"}, {"launch_pos_full_screen", true}});
        PosFixture::scan(till.get(), QStringLiteral("LAMP"));
        PosFixture::scan(till.get(), QStringLiteral("LAMP"));
        return till;
    }

private slots:
    void initTestCase()
    {
        PosFixture::resetContext(&mainWindow);
        PosFixture::resetSettings();
        if (onServer) {
            CORVALO_REQUIRE_MYSQL();
        }
        QVERIFY(PosFixture::createDatabases(onServer, QStringLiteral("corvalo_deleterace"), &inventorySchema,
                                            &salesSchema));
        QVERIFY(PosFixture::addStock(PosFixture::stock("LAMP", "Lamp", 1, 20.0, 50)) > 0);
    }

    void cleanupTestCase()
    {
        PosFixture::closeDatabases();
        if (onServer && !salesSchema.isEmpty()) {
            MysqlTestServer::dropSchemas({inventorySchema, salesSchema});
        }
    }

    // The till saved the sale after the list found it OPEN (before the
    // delete, or while the delete waited on its lock): nothing is deleted and
    // its stock stays taken.
    void savedMeanwhileIsKept_data()
    {
        QTest::addColumn<bool>("whileWaiting");
        QTest::newRow("saved before the delete") << false;
        if (onServer) {
            QTest::newRow("saved while the delete waits") << true;
        }
    }

    void savedMeanwhileIsKept()
    {
        QFETCH(bool, whileWaiting);
        auto till = tillWithLamps();
        const QString id = till->transactionId;
        const auto taken = PosFixture::stockOf(QStringLiteral("LAMP"));
        bool readOk = false;
        const QList<qlonglong> open = SalesStore::openSales({id.toLongLong()}, &readOk);
        QVERIFY(readOk);
        QCOMPARE(open, QList<qlonglong>{id.toLongLong()});
        PosFixture::settings()->setValue(QStringLiteral("terminal_id"), QStringLiteral("T2"));

        bool deleted = true;
        bool changed = false;
        if (whileWaiting) {
            std::promise<bool> held;
            bool committed = false;
            std::thread save = holdUntilWaitedOn(salesSchema, QStringLiteral("UPDATE tbl_21 SET STATUS = 0 WHERE ID = ?"),
                                                 {id.toLongLong()}, QStringLiteral("SELECT STATUS FROM tbl_21"), held,
                                                 &committed);
            const bool holding = held.get_future().get();
            if (holding) {
                deleted = SalesStore::deleteSales({id.toLongLong()}, open, &changed);
            }
            save.join();
            QVERIFY(holding);
            QVERIFY(committed);
        } else {
            QCOMPARE(till->saveTransaction(), 0);
            deleted = SalesStore::deleteSales({id.toLongLong()}, open, &changed);
        }
        QVERIFY(!deleted);
        QVERIFY(changed);
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT STATUS FROM tbl_21 WHERE ID = ?"), {id}).toInt(), 0);
        QCOMPARE(lines(id), 2);
        QCOMPARE(PosFixture::stockOf(QStringLiteral("LAMP")), taken);
        till.reset();
    }

    // The same on the sales list: the till saves the sale while the second
    // question (delete the OPEN sales as well?) is up; the user is told.
    void savedWhileTheListAsks()
    {
        auto till = tillWithLamps();
        const QString id = till->transactionId;
        const auto taken = PosFixture::stockOf(QStringLiteral("LAMP"));
        PosFixture::settings()->setValue(QStringLiteral("terminal_id"), QStringLiteral("T2"));
        SalesManagement page(nullptr, false, false, 0);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        SalesListFixture::clickRow(page.ui->tableViewSales, SalesListFixture::rowOf(page.ui->tableViewSales, id.toLongLong()));
        SalesListFixture::selectSales(page.ui->tableViewSales, {id.toLongLong()});

        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Yes);
        answerer.answerWith([id](QWidget* question) {
            PosFixture::salesElsewhere(QStringLiteral("UPDATE tbl_21 SET STATUS = 0 WHERE ID = ?"), {id.toLongLong()});
            static_cast<QMessageBox*>(question)->button(QMessageBox::Yes)->click();
        });
        answerer.answerMessageBox(QMessageBox::Ok);
        page.ui->buttonDelete->click();
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(answerer.failures().isEmpty());
        QCOMPARE(answerer.last().text,
                 QStringLiteral("An OPEN sale was saved or deleted on a terminal meanwhile. Nothing was deleted."));
        QCOMPARE(lines(id), 2);
        QCOMPARE(PosFixture::stockOf(QStringLiteral("LAMP")), taken);
        till.reset();
    }

    // The sales list has taken the sale's stock records over (its delete is
    // under way) when the till deletes a line: the till refuses, and the
    // line's stock comes back once, with the sale's delete.
    void lineDeletedAfterTakeOver()
    {
        const auto before = PosFixture::stockOf(QStringLiteral("LAMP"));
        auto till = tillWithLamps();
        const QString id = till->transactionId;
        const auto taken = PosFixture::stockOf(QStringLiteral("LAMP"));
        PosFixture::settings()->setValue(QStringLiteral("terminal_id"), QStringLiteral("T2"));
        PreparedQueries statements;
        PendingStock list(&statements);
        QVERIFY(list.adoptSale(id.toLongLong()));

        auto* view = till->findChild<QTableView*>(QStringLiteral("tableViewItems"));
        view->setCurrentIndex(view->model()->index(0, 1));
        QMetaObject::invokeMethod(till.get(), "on_pushDeleteItem_clicked");
        QCOMPARE(PosFixture::statusText(till.get()),
                 QStringLiteral("This sale is being deleted on another terminal. The item was not deleted."));
        QCOMPARE(lines(id), 2);
        QCOMPARE(PosFixture::stockOf(QStringLiteral("LAMP")), taken);

        bool changed = true;
        QVERIFY(SalesStore::deleteSales({id.toLongLong()}, {id.toLongLong()}, &changed));
        QVERIFY(!changed);
        QCOMPARE(lines(id), 0);
        QCOMPARE(PosFixture::stockOf(QStringLiteral("LAMP")), before);
        till.reset();
        PosFixture::settings()->setValue(QStringLiteral("terminal_id"), QStringLiteral("T1"));
        PreparedQueries tillStatements;
        PendingStock tillStock(&tillStatements);
        QVERIFY(tillStock.settle());
        QCOMPARE(PosFixture::stockOf(QStringLiteral("LAMP")), before);
        QCOMPARE(PosFixture::inventoryValue(QStringLiteral("SELECT COUNT(*) FROM tbl_pending_stock")).toInt(), 0);
    }

    // The till settles a line's stock record while the delete takes the
    // sale's records over: the delete waits for it, and the line's stock
    // still comes back exactly once.
    void recordSettledWhileAdopting()
    {
        if (!onServer) {
            QSKIP("The lock wait is seen on the server's process list.");
        }
        const auto before = PosFixture::stockOf(QStringLiteral("LAMP"));
        auto till = tillWithLamps();
        const QString id = till->transactionId;
        const QList<QVariantList> records = PosFixture::inventoryRows(
            QStringLiteral("SELECT ID FROM tbl_pending_stock WHERE TRANSACTION_ID = ? ORDER BY ID"), {id});
        QCOMPARE(records.size(), 2);
        PosFixture::settings()->setValue(QStringLiteral("terminal_id"), QStringLiteral("T2"));

        std::promise<bool> held;
        bool committed = false;
        bool changed = true;
        std::thread settle = holdUntilWaitedOn(
            inventorySchema, QStringLiteral("DELETE FROM tbl_pending_stock WHERE ID = ?"), {records.first().first()},
            QStringLiteral("SELECT ID, ITEM_INDEX, KIND FROM tbl_pending_stock"), held, &committed);
        const bool holding = held.get_future().get();
        const bool deleted = holding && SalesStore::deleteSales({id.toLongLong()}, {id.toLongLong()}, &changed);
        settle.join();
        QVERIFY(holding);
        QVERIFY(committed);
        QVERIFY(deleted);
        QVERIFY(!changed);
        QCOMPARE(lines(id), 0);
        // The till's own settling afterwards gives nothing back twice.
        till.reset();
        PosFixture::settings()->setValue(QStringLiteral("terminal_id"), QStringLiteral("T1"));
        PreparedQueries statements;
        PendingStock tillStock(&statements);
        QVERIFY(tillStock.settle());
        QCOMPARE(PosFixture::stockOf(QStringLiteral("LAMP")), before);
        QCOMPARE(PosFixture::inventoryValue(QStringLiteral("SELECT COUNT(*) FROM tbl_pending_stock")).toInt(), 0);
    }
};

CORVALO_TEST_MAIN(TestSalesListDeleteRace)
#include "tst_sales_list_delete_race.moc"
