// A till whose database server is stopped and started again under it: the
// entry that meets the stopped server fails with a clear message, the next
// one after the restart works without restarting the program, and the screen
// can be left while the server is down. The server is a throw-away one of
// this test (never the shared test server), halted and resumed by the test
// command's script.
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "OwnMysqlServer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "CPOS.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QTableView>

#include <memory>
#include <QObject>
#include <QString>
#include <QStringList>

class TestReconnectNetwork : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    OwnMysqlServer server;

    // Every entry of the screen reconnects once the server answers again.
    static bool reconnected()
    {
        CDBManager* manager = CDBManager::instance();
        manager->inventoryDatabase();
        manager->salesDatabase();
        return manager->isInventoryOpen() && manager->isSalesOpen();
    }

private slots:
    void initTestCase()
    {
        PosFixture::resetContext(&mainWindow);
        PosFixture::resetSettings();
        CORVALO_REQUIRE_MYSQL();
        // A server of this test's own; the fixture and the program use it
        // through the same variables as the shared one.
        QVERIFY(server.start());

        QVERIFY(PosFixture::createMysqlDatabases(QStringLiteral("till_inventory"), QStringLiteral("till_sales")));
        CDBManager::instance()->setListener(&mainWindow);
        for (const char* code : {"SOAP", "MILK", "BREAD", "TEA"}) {
            QVERIFY(PosFixture::addStock(PosFixture::stock(QString::fromLatin1(code), QString::fromLatin1(code), 1,
                                                           2.0, 100))
                    > 0);
        }
    }

    // A test that failed during an outage leaves the server answering.
    void cleanup()
    {
        if (server.isHalted()) {
            QVERIFY(server.resume());
        }
    }

    void cleanupTestCase()
    {
        PosFixture::closeDatabases();
        CDBManager::instance()->closeServer();
        server.stop();
    }

    void sellsAgainAfterTheServerRestarted()
    {
        auto screen = PosFixture::makeScreen();
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        QCOMPARE(PosFixture::lineCount(), 1);

        QVERIFY(server.halt());
        window()->calls.clear();
        PosFixture::scan(screen.get(), QStringLiteral("MILK"));
        QCOMPARE(PosFixture::statusText(screen.get()),
                 QStringLiteral("Error occurred while reading stock data. The database server cannot be reached."));
        QCOMPARE(screen->findChild<QTableView*>(QStringLiteral("tableViewItems"))->model()->rowCount(), 1);
        // The next use finds the connection gone; the lights turn red.
        QVERIFY(!reconnected());
        QVERIFY(window()->calls.contains(QStringLiteral("setInventoryDbStatus(false)")));

        QVERIFY(server.resume());
        QTRY_VERIFY_WITH_TIMEOUT(reconnected(), 30000);
        QVERIFY(window()->calls.contains(QStringLiteral("setInventoryDbStatus(true)")));
        QVERIFY(window()->calls.contains(QStringLiteral("setSalesDbStatus(true)")));

        PosFixture::scan(screen.get(), QStringLiteral("BREAD"));
        QCOMPARE(screen->findChild<QTableView*>(QStringLiteral("tableViewItems"))->model()->rowCount(), 2);
        screen->findChild<QPushButton*>(QStringLiteral("pushSaveInvoice"))->click();
        QCOMPARE(PosFixture::statusText(screen.get()), QStringLiteral("Saved successfully"));

        // What the server holds: the two lines entered while it answered,
        // their stock moved once each, the failed entry nowhere.
        QCOMPARE(PosFixture::lineCount(), 2);
        QCOMPARE(PosFixture::stockOf(QStringLiteral("SOAP")).first, qint64(99));
        QCOMPARE(PosFixture::stockOf(QStringLiteral("MILK")).first, qint64(100));
        QCOMPARE(PosFixture::stockOf(QStringLiteral("BREAD")).first, qint64(99));
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT COUNT(*) FROM tbl_22 WHERE BAR_CODE = 'MILK'")).toInt(),
                 0);
    }

    // A screen left running while the server is halted and resumed, with
    // nothing else touching the server: the action during the outage fails
    // with its message, the first one after the server answers works.
    void eachStateWorksAfterAnOutage_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("failure");
        const QString unread =
            QStringLiteral("Error occurred while reading stock data. The database server cannot be reached.");
        QTest::newRow("no sale started") << "fresh" << unread;
        QTest::newRow("sale under way") << "sale" << unread;
        QTest::newRow("after a failed New") << "new"
                                            << "Error occurred while saving. Please check sales database. The database "
                                               "server cannot be reached.";
        QTest::newRow("held sale opened from Pending")
            << "pending"
            << "Error occurred while opening pending payment. Please check sales database. The database server cannot "
               "be reached.";
    }

    void eachStateWorksAfterAnOutage()
    {
        QFETCH(QString, state);
        QFETCH(QString, failure);
        const qlonglong held = state == QLatin1String("pending") ? PosFixture::addSaleRow(true) : 0;
        if (held) {
            QVERIFY(PosFixture::addPendingRow(held, 1, QStringLiteral("Terrace")));
        }
        auto screen = PosFixture::makeScreen({{"POS_MODE", 0}});
        if (state != QLatin1String("fresh") && !held) {
            PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
            QCOMPARE(PosFixture::statusText(screen.get()), QString());
        }
        auto* refresh = screen->findChild<QPushButton*>(QStringLiteral("push_payments_refresh"));
        auto pendingButton = [&]() {
            auto* grid = qobject_cast<QGridLayout*>(
                screen->findChild<QWidget*>(QStringLiteral("scrollAreaPendingPaymentsContents"))->layout());
            for (int i = 0; i < grid->count(); ++i) {
                if (auto* button = qobject_cast<QPushButton*>(grid->itemAt(i)->widget())) {
                    return button;
                }
            }
            return static_cast<QPushButton*>(nullptr);
        };
        if (held) {
            refresh->click();
            QVERIFY(pendingButton());
        }
        const qint64 lines = PosFixture::lineCount();
        const qint64 milk = PosFixture::stockOf(QStringLiteral("MILK")).first;

        ModalAnswerer answerer;
        QVERIFY(server.halt());
        if (state == QLatin1String("new")) {
            screen->findChild<QPushButton*>(QStringLiteral("pushNew"))->click();
        } else if (held) {
            pendingButton()->click();
        } else {
            PosFixture::scan(screen.get(), QStringLiteral("MILK"));
        }
        QCOMPARE(PosFixture::statusText(screen.get()), failure);
        QVERIFY(server.resume());

        if (held) {
            refresh->click();
            QVERIFY(pendingButton());
            pendingButton()->click();
            QCOMPARE(screen->transactionId, QString::number(held));
            QCOMPARE(PosFixture::statusText(screen.get()), QStringLiteral("Pending invoice opened"));
        } else {
            PosFixture::scan(screen.get(), QStringLiteral("MILK"));
            QCOMPARE(PosFixture::statusText(screen.get()), QString());
            QCOMPARE(PosFixture::lineCount(), lines + 1);
            QCOMPARE(PosFixture::stockOf(QStringLiteral("MILK")).first, milk - 1);
        }
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
    }

    // A host that takes connections and never answers: opening the screen,
    // a scan and Close each end within seconds, with words that name the server.
    void silentHost()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        CDBManager* manager = CDBManager::instance();
        // The till's own server again afterwards, whatever the outcome.
        const auto restore = qScopeGuard([manager]() {
            manager->removeInventory();
            manager->removeSales();
            manager->setServerCredentials(MysqlTestServer::user(), MysqlTestServer::password(),
                                          MysqlTestServer::port(), MysqlTestServer::host());
        });
        manager->removeInventory();
        manager->removeSales();
        manager->setServerCredentials(MysqlTestServer::user(), MysqlTestServer::password(), silent.serverPort(),
                                      MysqlTestServer::host());
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok, 20000);
        answerer.answerMessageBox(QMessageBox::Ok, 20000);
        answerer.answerMessageBox(QMessageBox::Yes, 20000);
        QElapsedTimer clock;
        clock.start();
        auto screen = PosFixture::makeScreen();
        QVERIFY2(clock.restart() < 15000, "opening the sales screen");
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        QVERIFY2(clock.restart() < 15000, "a scan");
        QCOMPARE(PosFixture::statusText(screen.get()),
                 QStringLiteral("Error occurred while reading stock data. The database server cannot be reached."));
        QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("pushButtonClose")), Qt::LeftButton);
        QVERIFY2(clock.restart() < 15000, "Close");
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        QCOMPARE(answerer.records().size(), 3);
        for (int i = 0; i < 2; ++i) {
            QVERIFY2(answerer.records().at(i).text.contains(QStringLiteral("Please make sure MySql server is running")),
                     qPrintable(answerer.records().at(i).text));
        }
        QCOMPARE(answerer.last().title, QStringLiteral("Close POS?"));
        QVERIFY(window()->calls.contains(QStringLiteral("onPOSClosed()")));
    }

    // Close while the server is down asks whether to leave, and leaves.
    void closesWhileTheServerIsDown()
    {
        PosFixture::settings()->setValue("launch_pos_full_screen", true);
        // The host stands in for the main window's full-screen dialog.
        QDialog host;
        auto* layout = new QGridLayout(&host);
        auto* screen = new CPOS(&host);
        layout->addWidget(screen);
        host.resize(1354, 727);
        QVERIFY(PosFixture::showActive(&host));
        PosFixture::scan(screen, QStringLiteral("TEA"));
        QVERIFY(screen->saleModified);
        const QString leftId = screen->transactionId;

        QVERIFY(server.halt());
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Yes, 30000);
        answerer.answerMessageBox(QMessageBox::Yes, 30000);
        QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("pushButtonClose")), Qt::LeftButton);
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        QCOMPARE(answerer.records().size(), 2);
        QCOMPARE(answerer.last().title, QStringLiteral("Server cannot be reached"));
        QVERIFY(answerer.last().text.endsWith(QStringLiteral("Leave the sales screen anyway?")));
        QVERIFY(!screen->isVisible());
        QVERIFY(window()->calls.contains(QStringLiteral("onPOSClosed()")));

        // Once the server is back the till works again (the never-saved sale
        // is offered again by the screen's start-up check of this terminal).
        QVERIFY(server.resume());
        QTRY_VERIFY_WITH_TIMEOUT(reconnected(), 30000);
        QVERIFY(PosFixture::salesValue(QStringLiteral("SELECT COUNT(*) FROM tbl_22 WHERE BAR_CODE = 'TEA'")).toInt()
                == 1);

        // The next sales screen of this run opens the left sale first, its stock taken once.
        auto next = PosFixture::makeScreen();
        QCOMPARE(next->transactionId, leftId);
        QCOMPARE(next->findChild<QTableView*>(QStringLiteral("tableViewItems"))->model()->rowCount(), 1);
        QCOMPARE(PosFixture::stockOf(QStringLiteral("TEA")).first, qint64(99));
        QCOMPARE(next->saveTransaction(), 0);
    }

    // A sale left while the server is down comes back on a screen opened
    // during the outage, once the server answers: the first scan brings it
    // back instead of starting a new sale, and is not entered itself.
    void leftSaleComesBackOnAScreenOpenedDuringTheOutage()
    {
        auto screen = PosFixture::makeScreen();
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        const QString leftId = screen->transactionId;
        const qint64 milk = PosFixture::stockOf(QStringLiteral("MILK")).first;

        QVERIFY(server.halt());
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Yes, 30000);
        answerer.answerMessageBox(QMessageBox::Yes, 30000);
        QMetaObject::invokeMethod(screen.get(), "on_pushButtonClose_clicked", Qt::QueuedConnection);
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        QCOMPARE(answerer.last().title, QStringLiteral("Server cannot be reached"));
        screen.reset();

        auto during = PosFixture::makeScreen();
        QVERIFY(during->transactionId.isEmpty());
        QVERIFY(server.resume());
        QTRY_VERIFY_WITH_TIMEOUT(reconnected(), 30000);

        PosFixture::scan(during.get(), QStringLiteral("MILK"));
        QCOMPARE(during->transactionId, leftId);
        QCOMPARE(during->findChild<QTableView*>(QStringLiteral("tableViewItems"))->model()->rowCount(), 1);
        QCOMPARE(PosFixture::statusText(during.get()),
                 QStringLiteral("Sale %1 was not saved when the program ended. It has been recovered.").arg(leftId));
        QCOMPARE(PosFixture::stockOf(QStringLiteral("MILK")).first, milk);
        PosFixture::scan(during.get(), QStringLiteral("MILK"));
        QCOMPARE(during->transactionId, leftId);
        QCOMPARE(during->findChild<QTableView*>(QStringLiteral("tableViewItems"))->model()->rowCount(), 2);
        QCOMPARE(during->saveTransaction(), 0);
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT STATUS FROM tbl_21 WHERE ID = ?"), {leftId}).toInt(), 0);
    }

    // A held sale left while the server is down is held again once it answers.
    void heldSaleLeftWhileTheServerIsDown()
    {
        const qlonglong saleId = PosFixture::addSaleRow(false);
        QVERIFY(PosFixture::addPendingRow(saleId, 1, QStringLiteral("Window")));
        const QString id = QString::number(saleId);
        auto screen = PosFixture::makeScreen();
        screen->openSale(id, false);
        QCOMPARE(screen->transactionId, id);
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT COUNT(*) FROM tbl_23 WHERE TRANSACTION_ID = ?"), {id})
                     .toInt(),
                 0);

        QVERIFY(server.halt());
        screen.reset();
        QVERIFY(server.resume());
        QTRY_VERIFY_WITH_TIMEOUT(reconnected(), 30000);
        auto next = PosFixture::makeScreen();
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT PAYMENT_NAME FROM tbl_23 WHERE TRANSACTION_ID = ?"), {id})
                     .toString(),
                 QStringLiteral("Window"));
    }

private:
    RecordingMainWindow* window() { return &mainWindow; }
};

CORVALO_TEST_MAIN(TestReconnectNetwork)
#include "tst_reconnect_network.moc"
