#include "CAppContext.h"
#include "CDBManager.h"
#include "PendingStock.h"
#include "CPOS.h"
#include "DialogRegistry.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "SavedSales.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLocale>
#include <QMessageBox>
#include <QMetaObject>
#include <QTableView>

#include <memory>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

static const bool onServer = MysqlTestServer::selected();

// Sales that leave the sales screen by a restart for new settings, or
// without being stored: they come back on the next screen as they stood,
// their stock taken once, and never stored as paid.
class TestLeftSales : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    QString inventorySchema;
    QString salesSchema;

    static QVariantList saleRow(const QString& id)
    {
        const QList<QVariantList> rows = PosFixture::salesRows(
            QStringLiteral("SELECT STATUS, ROUND(GRAND_TOTAL, 2), PAID FROM tbl_21 WHERE ID = ?"), {id});
        return rows.isEmpty() ? QVariantList() : rows.first();
    }

    static int cartRows(CPOS* screen)
    {
        return screen->findChild<QTableView*>(QStringLiteral("tableViewItems"))->model()->rowCount();
    }

    // This terminal's started-sale records of the sale.
    static int startedRecords(const QString& id)
    {
        return PosFixture::inventoryValue(QStringLiteral("SELECT COUNT(*) FROM tbl_started_sale WHERE TRANSACTION_ID = ?"),
                                          {id.toLongLong()})
            .toInt();
    }

    // Settings saved from the screen, then Close: the restart's road out.
    void restartForSettings(CPOS* screen)
    {
        DialogRegistry::instance().registerRunner(QStringLiteral("settings"),
                                                  [](QWidget*, const QVariant&) { return 1; });
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok);
        screen->openSettings();
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(screen->restartRequested);
        mainWindow.calls.clear();
        answerer.answerMessageBox(QMessageBox::Yes);
        QMetaObject::invokeMethod(screen, "on_pushButtonClose_clicked", Qt::QueuedConnection);
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        QTRY_VERIFY(mainWindow.calls.contains(QStringLiteral("onRestartPOS()")));
        DialogRegistry::instance().unregisterRunner(QStringLiteral("settings"));
    }

    // An approved card charge of the sale, as the card service's answer leaves it.
    static void addApprovedCharge(const QString& id)
    {
        PosFixture::salesRows(QStringLiteral("INSERT INTO tbl_card_charge (TRANSACTION_ID, TERMINAL_ID, HOST_NAME, "
                                             "PAYMENT_TYPE, AMOUNT, STATUS, UNIQUE_TRANS_ID, LAUNCHED) "
                                             "VALUES (?, 'T1', 'host', 'CREDIT CARD', 1.2, 1, 'TX-1', "
                                             "'2026-01-01 10:00:00')"),
                              {id.toLongLong()});
    }

    // A sale with a PEN line, left as a killed program leaves it.
    QString leftSale()
    {
        auto screen = PosFixture::makeScreen({{"launch_pos_full_screen", true}});
        PosFixture::scan(screen.get(), QStringLiteral("PEN"));
        const QString id = screen->transactionId;
        screen.reset();
        SavedSales::offerAgain(id);
        return id;
    }

private slots:
    void initTestCase()
    {
        PosFixture::resetContext(&mainWindow);
        PosFixture::resetSettings();
        if (onServer) {
            CORVALO_REQUIRE_MYSQL();
        }
        QVERIFY(PosFixture::createDatabases(onServer, QStringLiteral("corvalo_left"), &inventorySchema, &salesSchema));
        QVERIFY(PosFixture::addStock(PosFixture::stock("PEN", "Pen", 1, 1.2, 100)) > 0);
        QVERIFY(PosFixture::addStock(PosFixture::stock("INK", "Ink", 1, 3.5, 100)) > 0);
    }

    void init()
    {
        PosFixture::resetContext(&mainWindow);
        PosFixture::resetSettings();
    }

    void cleanupTestCase()
    {
        DialogRegistry::instance().unregisterRunner(QStringLiteral("settings"));
        PosFixture::closeDatabases();
        if (onServer && !salesSchema.isEmpty()) {
            MysqlTestServer::dropSchemas({inventorySchema, salesSchema});
        }
    }

    // Settings saved from the sales screen with another number format: the
    // screen closes with its sale stored as it stands (not PAID, its total
    // from its line) and the restarted screen opens that sale again.
    void settingsRestartKeepsTheSale()
    {
        DialogRegistry::instance().registerRunner(QStringLiteral("settings"), [](QWidget*, const QVariant&) {
            *CAppContext::instance()->locale = QLocale(QLocale::German, QLocale::Germany);
            return 1;
        });
        auto screen = PosFixture::makeScreen({{"launch_pos_full_screen", true}});
        PosFixture::scan(screen.get(), QStringLiteral("PEN"));
        const QString id = screen->transactionId;
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineEditTotal")), QStringLiteral("1.20"));

        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok);
        screen->openSettings();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text, QStringLiteral("In order for settings to take effect, POS will restart now."));
        QVERIFY(screen->restartRequested);
        answerer.answerMessageBox(QMessageBox::Yes);
        QMetaObject::invokeMethod(screen.get(), "on_pushButtonClose_clicked", Qt::QueuedConnection);
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        QTRY_VERIFY(mainWindow.calls.contains(QStringLiteral("onRestartPOS()")));

        const QVariantList stored = saleRow(id);
        QCOMPARE(stored.value(0).toInt(), 0);
        QCOMPARE(stored.value(1).toDouble(), 1.2);
        QCOMPARE(stored.value(2).toDouble(), 0.0);
        screen.reset();

        // The restarted screen, built with the new settings, opens the sale.
        QCOMPARE(CAppContext::instance()->locale->decimalPoint(), QChar(','));
        auto restarted = std::make_unique<CPOS>(nullptr);
        QCOMPARE(restarted->transactionId, id);
        QCOMPARE(cartRows(restarted.get()), 1);
        QCOMPARE(PosFixture::text(restarted.get(), QStringLiteral("lineEditTotal")), QStringLiteral("1,20"));
        QCOMPARE(PosFixture::statusText(restarted.get()),
                 QStringLiteral("The sale on screen before the restart has been opened again."));
        QCOMPARE(saleRow(id).value(0).toInt(), 0);
        QCOMPARE(PosFixture::stockOf(QStringLiteral("PEN")).first, qint64(99));
        // The hand-over's save did not end it as this terminal's started sale,
        // but marked it handed over; the cashier's save ends it.
        QCOMPARE(startedRecords(id), 1);
        QCOMPARE(PosFixture::inventoryValue(
                     QStringLiteral("SELECT HANDED_OVER FROM tbl_started_sale WHERE TRANSACTION_ID = ?"),
                     {id.toLongLong()})
                     .toInt(),
                 1);
        PosFixture::setText(restarted.get(), QStringLiteral("lineEditPaid"), QStringLiteral("1,20"));
        QCOMPARE(restarted->saveTransaction(), 0);
        QCOMPARE(saleRow(id).value(0).toInt(), 2);
        QCOMPARE(startedRecords(id), 0);
        DialogRegistry::instance().unregisterRunner(QStringLiteral("settings"));
    }

    // A sale saved on the screen is finished, whatever it was stored as: the
    // restarted screen starts a new sale and the saved one stays as stored.
    void restartAfterASaveStartsANewSale_data()
    {
        QTest::addColumn<QString>("paid");
        QTest::addColumn<int>("status");
        QTest::newRow("paid") << QStringLiteral("1.20") << 2;
        QTest::newRow("part paid") << QStringLiteral("0.50") << 1;
        QTest::newRow("not paid") << QStringLiteral("0") << 0;
    }

    void restartAfterASaveStartsANewSale()
    {
        QFETCH(QString, paid);
        QFETCH(int, status);
        auto screen = PosFixture::makeScreen({{"launch_pos_full_screen", true}});
        PosFixture::scan(screen.get(), QStringLiteral("PEN"));
        const QString id = screen->transactionId;
        PosFixture::setText(screen.get(), QStringLiteral("lineEditPaid"), paid);
        QCOMPARE(screen->saveTransaction(), 0);
        const QVariantList stored = saleRow(id);
        QCOMPARE(stored.value(0).toInt(), status);
        const qint64 pens = PosFixture::stockOf(QStringLiteral("PEN")).first;

        restartForSettings(screen.get());
        screen.reset();
        auto restarted = std::make_unique<CPOS>(nullptr);
        QVERIFY(restarted->transactionId != id);
        QCOMPARE(cartRows(restarted.get()), 0);

        PosFixture::scan(restarted.get(), QStringLiteral("PEN"));
        QVERIFY(!restarted->transactionId.isEmpty());
        QVERIFY(restarted->transactionId != id);
        QCOMPARE(cartRows(restarted.get()), 1);
        QCOMPARE(saleRow(id), stored);
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT COUNT(*) FROM tbl_22 WHERE TRANSACTION_ID = ?"), {id})
                     .toInt(),
                 1);
        QCOMPARE(PosFixture::stockOf(QStringLiteral("PEN")).first, pens - 1);
        QCOMPARE(restarted->saveTransaction(), 0);
    }

    // A held sale on screen is held again by the restart and claimed again
    // by the restarted screen.
    void settingsRestartKeepsAHeldSale()
    {
        DialogRegistry::instance().registerRunner(QStringLiteral("settings"),
                                                  [](QWidget*, const QVariant&) { return 1; });
        const qlonglong saleId = PosFixture::addSaleRow(false);
        QVERIFY(PosFixture::addPendingRow(saleId, 1, QStringLiteral("Booth")));
        const QString id = QString::number(saleId);
        auto screen = PosFixture::makeScreen({{"launch_pos_full_screen", true}});
        screen->openSale(id, false);
        QCOMPARE(screen->transactionId, id);
        PosFixture::scan(screen.get(), QStringLiteral("INK"));
        QCOMPARE(screen->transactionId, id);

        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok);
        screen->openSettings();
        QVERIFY(answerer.waitUntilDone());
        answerer.answerMessageBox(QMessageBox::Yes);
        QMetaObject::invokeMethod(screen.get(), "on_pushButtonClose_clicked", Qt::QueuedConnection);
        QVERIFY(answerer.waitUntilDone());
        QTRY_VERIFY(mainWindow.calls.contains(QStringLiteral("onRestartPOS()")));
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT PAYMENT_NAME FROM tbl_23 WHERE TRANSACTION_ID = ?"), {id})
                     .toString(),
                 QStringLiteral("Booth"));
        screen.reset();

        auto restarted = std::make_unique<CPOS>(nullptr);
        QCOMPARE(restarted->transactionId, id);
        QCOMPARE(cartRows(restarted.get()), 1);
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT COUNT(*) FROM tbl_23 WHERE TRANSACTION_ID = ?"), {id})
                     .toInt(),
                 0);
        QVERIFY(restarted->prepareClose());
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT COUNT(*) FROM tbl_23 WHERE TRANSACTION_ID = ?"), {id})
                     .toInt(),
                 1);
        PosFixture::salesRows(QStringLiteral("DELETE FROM tbl_23"));
        DialogRegistry::instance().unregisterRunner(QStringLiteral("settings"));
    }

    // Sales left with lines and never stored keep their own started-sale
    // records while other sales are rung up, and a later run offers them
    // one after the other: their lines, their stock taken once, the payment
    // type of a new sale. The scan that brings one back is not entered.
    void leftSalesComeBackOneAfterTheOther()
    {
        const QVariantMap settings{{"launch_pos_full_screen", true}, {"default_payment_method", "DEBIT CARD"}};
        const qint64 pens = PosFixture::stockOf(QStringLiteral("PEN")).first;
        const qint64 inks = PosFixture::stockOf(QStringLiteral("INK")).first;
        auto first = PosFixture::makeScreen(settings);
        PosFixture::scan(first.get(), QStringLiteral("PEN"));
        PosFixture::scan(first.get(), QStringLiteral("PEN"));
        const QString firstId = first->transactionId;
        auto second = PosFixture::makeScreen(settings);
        PosFixture::scan(second.get(), QStringLiteral("INK"));
        const QString secondId = second->transactionId;
        QVERIFY(secondId != firstId);
        // Gone without a save, as a killed program or a screen left while the server is down.
        first.reset();
        second.reset();
        QCOMPARE(saleRow(firstId).value(0).toInt(), -1);

        auto other = PosFixture::makeScreen(settings);
        PosFixture::scan(other.get(), QStringLiteral("INK"));
        const QString otherId = other->transactionId;
        QVERIFY(otherId != firstId && otherId != secondId);
        QCOMPARE(other->saveTransaction(), 0);
        other.reset();
        QCOMPARE(startedRecords(firstId), 1);
        QCOMPARE(startedRecords(secondId), 1);
        QCOMPARE(startedRecords(otherId), 0);

        // The next run knows nothing of the sales this one started: it finds
        // them through this terminal's records.
        SavedSales::offerAgain(firstId);
        SavedSales::offerAgain(secondId);
        auto next = PosFixture::makeScreen(settings);
        QCOMPARE(next->transactionId, firstId);
        QCOMPARE(cartRows(next.get()), 2);
        QCOMPARE(PosFixture::text(next.get(), QStringLiteral("lineEditTotal")), QStringLiteral("2.40"));
        QCOMPARE(next->findChild<QComboBox*>(QStringLiteral("comboPaymentType"))->currentText(),
                 QStringLiteral("DEBIT CARD"));
        QCOMPARE(next->saveTransaction(), 0);
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT PAYMENT_TYPE FROM tbl_21 WHERE ID = ?"), {firstId})
                     .toString(),
                 QStringLiteral("DEBIT CARD"));
        QCOMPARE(startedRecords(firstId), 0);

        PosFixture::scan(next.get(), QStringLiteral("PEN"));
        QCOMPARE(next->transactionId, secondId);
        QCOMPARE(cartRows(next.get()), 1);
        QCOMPARE(PosFixture::statusText(next.get()),
                 QStringLiteral("Sale %1 was not saved when the program ended. It has been recovered.").arg(secondId));
        QCOMPARE(PosFixture::stockOf(QStringLiteral("PEN")).first, pens - 2);
        QCOMPARE(PosFixture::stockOf(QStringLiteral("INK")).first, inks - 2);
        QCOMPARE(next->saveTransaction(), 0);

        PosFixture::scan(next.get(), QStringLiteral("PEN"));
        QVERIFY(next->transactionId != firstId && next->transactionId != secondId);
        QCOMPARE(cartRows(next.get()), 1);
        QCOMPARE(PosFixture::stockOf(QStringLiteral("PEN")).first, pens - 3);
        QCOMPARE(next->saveTransaction(), 0);
    }

    // A sale whose started-sale record cannot be written is not started:
    // nothing is entered, the cashier is told, and the next try works.
    void saleNotStartedWithoutItsRecord()
    {
        auto screen = PosFixture::makeScreen();
        const qint64 pens = PosFixture::stockOf(QStringLiteral("PEN")).first;
        const qint64 lines = PosFixture::lineCount();
        PosFixture::inventoryRows(QStringLiteral("ALTER TABLE tbl_started_sale RENAME TO tbl_started_sale_away"));
        PosFixture::scan(screen.get(), QStringLiteral("PEN"));
        PosFixture::inventoryRows(QStringLiteral("ALTER TABLE tbl_started_sale_away RENAME TO tbl_started_sale"));
        QCOMPARE(PosFixture::statusText(screen.get()),
                 QStringLiteral("Error occurred while logging transaction. Please check sales database connection."));
        QVERIFY(screen->transactionId.isEmpty());
        QCOMPARE(PosFixture::lineCount(), lines);
        QCOMPARE(PosFixture::stockOf(QStringLiteral("PEN")).first, pens);

        PosFixture::scan(screen.get(), QStringLiteral("PEN"));
        QVERIFY(!screen->transactionId.isEmpty());
        QCOMPARE(startedRecords(screen->transactionId), 1);
        QCOMPARE(PosFixture::stockOf(QStringLiteral("PEN")).first, pens - 1);
        QCOMPARE(screen->saveTransaction(), 0);
    }

    // A database whose started-sale table holds one sale per terminal (the
    // older shape) gains the key by sale when it opens, and keeps its row.
    void olderStartedSaleTableKeepsItsRow()
    {
        auto screen = PosFixture::makeScreen();
        PosFixture::scan(screen.get(), QStringLiteral("INK"));
        const QString leftId = screen->transactionId;
        screen.reset();
        const QList<QVariantList> identity = PosFixture::inventoryRows(
            QStringLiteral("SELECT TERMINAL_ID, HOST_NAME, SALES_DB FROM tbl_started_sale WHERE TRANSACTION_ID = ?"),
            {leftId.toLongLong()});
        QCOMPARE(identity.size(), 1);
        PosFixture::inventoryRows(QStringLiteral("DROP TABLE tbl_started_sale"));
        PosFixture::inventoryRows(
            onServer ? QStringLiteral("CREATE TABLE tbl_started_sale (TERMINAL_ID VARCHAR(50) NOT NULL, "
                                      "HOST_NAME VARCHAR(191) NOT NULL, SALES_DB VARCHAR(191) NOT NULL, "
                                      "TRANSACTION_ID BIGINT NOT NULL, PRIMARY KEY (TERMINAL_ID, HOST_NAME, SALES_DB)) "
                                      "ENGINE=InnoDB")
                     : QStringLiteral("CREATE TABLE tbl_started_sale (TERMINAL_ID TEXT NOT NULL, HOST_NAME TEXT NOT "
                                      "NULL, SALES_DB TEXT NOT NULL, TRANSACTION_ID INTEGER NOT NULL, "
                                      "PRIMARY KEY (TERMINAL_ID, HOST_NAME, SALES_DB))"));
        const QVariantList row = identity.first();
        PosFixture::inventoryRows(QStringLiteral("INSERT INTO tbl_started_sale (TERMINAL_ID, HOST_NAME, SALES_DB, "
                                                 "TRANSACTION_ID) VALUES (?, ?, ?, ?)"),
                                  {row.at(0), row.at(1), row.at(2), leftId.toLongLong()});

        // What opening the database does.
        QVERIFY(PendingStock::createTable(*CDBManager::instance()->inventoryDatabase()));
        QCOMPARE(startedRecords(leftId), 1);
        // A second sale of the same terminal has a row of its own now.
        auto other = PosFixture::makeScreen();
        PosFixture::scan(other.get(), QStringLiteral("PEN"));
        QCOMPARE(startedRecords(other->transactionId), 1);
        QCOMPARE(startedRecords(leftId), 1);
        QCOMPARE(other->saveTransaction(), 0);
        other.reset();

        SavedSales::offerAgain(leftId);
        auto next = PosFixture::makeScreen();
        QCOMPARE(next->transactionId, leftId);
        QCOMPARE(next->saveTransaction(), 0);
    }
    // A recovered sale let go because another sale is opened from the list
    // is stored first, as it stands and never as PAID: it is findable, its
    // stock stays taken once, and its record is ended.
    void recoveredSaleStoredWhenAnotherIsOpened_data()
    {
        QTest::addColumn<QString>("paid");
        QTest::addColumn<int>("status");
        QTest::newRow("nothing paid") << QStringLiteral("0") << 0;
        QTest::newRow("paid typed in full") << QStringLiteral("1.20") << 1;
    }

    void recoveredSaleStoredWhenAnotherIsOpened()
    {
        QFETCH(QString, paid);
        QFETCH(int, status);
        const QString id = leftSale();
        const QString other = QString::number(PosFixture::addSaleRow(false));
        const qint64 pens = PosFixture::stockOf(QStringLiteral("PEN")).first;
        auto screen = PosFixture::makeScreen({{"launch_pos_full_screen", true}});
        QCOMPARE(screen->transactionId, id);
        PosFixture::setText(screen.get(), QStringLiteral("lineEditPaid"), paid);

        screen->openSale(other, false);
        QCOMPARE(screen->transactionId, other);
        const QVariantList stored = saleRow(id);
        QCOMPARE(stored.value(0).toInt(), status);
        QCOMPARE(stored.value(1).toDouble(), 1.2);
        QCOMPARE(stored.value(2).toDouble(), QLocale::c().toDouble(paid));
        QCOMPARE(startedRecords(id), 0);
        QCOMPARE(PosFixture::stockOf(QStringLiteral("PEN")).first, pens);
    }

    // A sale given up without being stored stays this terminal's started
    // sale while it is OPEN with a line or an approved card charge, and the
    // next run offers it; an empty one is ended and not offered.
    void leftOpenSaleKeepsItsRecord_data()
    {
        QTest::addColumn<bool>("line");
        QTest::addColumn<bool>("charge");
        QTest::addColumn<bool>("kept");
        QTest::newRow("a line") << true << false << true;
        QTest::newRow("an approved charge, no line") << false << true << true;
        QTest::newRow("empty") << false << false << false;
    }

    void leftOpenSaleKeepsItsRecord()
    {
        QFETCH(bool, line);
        QFETCH(bool, charge);
        QFETCH(bool, kept);
        auto screen = PosFixture::makeScreen({{"launch_pos_full_screen", true}});
        PosFixture::scan(screen.get(), QStringLiteral("PEN"));
        const QString id = screen->transactionId;
        if (!line) {
            PosFixture::salesRows(QStringLiteral("DELETE FROM tbl_22 WHERE TRANSACTION_ID = ?"), {id.toLongLong()});
        }
        if (charge) {
            addApprovedCharge(id);
        }
        // The cashier is told of the charge on the way out.
        ModalAnswerer answerer;
        if (charge) {
            answerer.answerMessageBox(QMessageBox::Ok);
        }
        screen->resetSale(false, false);
        if (charge) {
            QVERIFY(answerer.waitUntilDone());
            QCOMPARE(answerer.last().title, QStringLiteral("Card payment"));
        }
        QVERIFY(screen->transactionId.isEmpty());
        QCOMPARE(startedRecords(id), kept ? 1 : 0);
        screen.reset();

        SavedSales::offerAgain(id);
        auto next = PosFixture::makeScreen({{"launch_pos_full_screen", true}});
        QCOMPARE(next->transactionId == id, kept);
        next.reset();
        PosFixture::inventoryRows(QStringLiteral("DELETE FROM tbl_started_sale WHERE TRANSACTION_ID = ?"),
                                  {id.toLongLong()});
    }

    // A crash between a save and the end of its record: a sale the cashier
    // stored is left as stored and its record ended; an OPEN sale or one a
    // restart handed over is offered again.
    void recoveryReopensOnlyOpenOrHandedOverSales_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("handedOver");
        QTest::addColumn<bool>("reopened");
        QTest::newRow("open") << -1 << 0 << true;
        QTest::newRow("stored not paid by the cashier") << 0 << 0 << false;
        QTest::newRow("part paid by the cashier") << 1 << 0 << false;
        QTest::newRow("handed over not paid") << 0 << 1 << true;
    }

    void recoveryReopensOnlyOpenOrHandedOverSales()
    {
        QFETCH(int, status);
        QFETCH(int, handedOver);
        QFETCH(bool, reopened);
        const QString id = leftSale();
        PosFixture::salesRows(QStringLiteral("UPDATE tbl_21 SET STATUS = ?, GRAND_TOTAL = 1.2, PAID = ? WHERE ID = ?"),
                              {status, status == 1 ? 0.5 : 0.0, id.toLongLong()});
        PosFixture::inventoryRows(QStringLiteral("UPDATE tbl_started_sale SET HANDED_OVER = ? WHERE TRANSACTION_ID = ?"),
                                  {handedOver, id.toLongLong()});
        const QVariantList stored = saleRow(id);

        auto screen = PosFixture::makeScreen({{"launch_pos_full_screen", true}});
        QCOMPARE(screen->transactionId == id, reopened);
        if (reopened) {
            QCOMPARE(PosFixture::statusText(screen.get()),
                     QStringLiteral("Sale %1 was not saved when the program ended. It has been recovered.").arg(id));
            QCOMPARE(screen->saveTransaction(), 0);
        } else {
            QCOMPARE(saleRow(id), stored);
        }
        QCOMPARE(startedRecords(id), 0);
    }
};

CORVALO_TEST_MAIN(TestLeftSales)
#include "tst_left_sales.moc"
