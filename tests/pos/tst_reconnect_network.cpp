// A till whose database server is stopped and started again under it: the
// entry that meets the stopped server fails with a clear message, the next
// one after the restart works without restarting the program, and the screen
// can be left while the server is down. The server is a throw-away one of
// this test (never the shared test server), halted and resumed by the test
// command's script.
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "CPOS.h"

#include <QDialog>
#include <QDir>
#include <QGridLayout>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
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
    QString script;
    QString dataDir;
    QString port;

    // Runs the server script; its standard output, or a failure.
    bool serverScript(const QStringList& arguments, QString* output = nullptr)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(QStringLiteral("bash"), QStringList{script} + arguments);
        if (!process.waitForFinished(180000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            qWarning().noquote() << "server script" << arguments << "failed:" << process.readAllStandardError();
            return false;
        }
        if (output) {
            *output = QString::fromLocal8Bit(process.readAllStandardOutput());
        }
        return true;
    }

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
        script = QFINDTESTDATA("../mariadb-test-server.sh");
        QVERIFY(!script.isEmpty());

        // A server of this test's own; the fixture and the program use it
        // through the same variables as the shared one.
        QString exports;
        QVERIFY(serverScript({QStringLiteral("start")}, &exports));
        const QRegularExpression line(QStringLiteral("^export (CORVALO_TEST_MYSQL_[A-Z]+)=(.*)$"),
                                      QRegularExpression::MultilineOption);
        auto it = line.globalMatch(exports);
        while (it.hasNext()) {
            const auto match = it.next();
            qputenv(match.captured(1).toLatin1().constData(), match.captured(2).toLocal8Bit());
        }
        dataDir = QFileInfo(MysqlTestServer::socket()).absolutePath();
        port = QString::number(MysqlTestServer::port());
        QVERIFY(QFileInfo::exists(dataDir + QStringLiteral("/.corvalo-test-server")));

        QVERIFY(PosFixture::createMysqlDatabases(QStringLiteral("till_inventory"), QStringLiteral("till_sales")));
        CDBManager::instance()->setListener(&mainWindow);
        for (const char* code : {"SOAP", "MILK", "BREAD", "TEA"}) {
            QVERIFY(PosFixture::addStock(PosFixture::stock(QString::fromLatin1(code), QString::fromLatin1(code), 1,
                                                           2.0, 100))
                    > 0);
        }
    }

    void cleanupTestCase()
    {
        if (!dataDir.isEmpty()) {
            PosFixture::closeDatabases();
            CDBManager::instance()->closeServer();
            serverScript({QStringLiteral("stop"), dataDir});
        }
    }

    void sellsAgainAfterTheServerRestarted()
    {
        auto screen = PosFixture::makeScreen();
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        QCOMPARE(PosFixture::lineCount(), 1);

        QVERIFY(serverScript({QStringLiteral("halt"), dataDir}));
        window()->calls.clear();
        PosFixture::scan(screen.get(), QStringLiteral("MILK"));
        QCOMPARE(PosFixture::statusText(screen.get()), QStringLiteral("Error occurred while reading stock data."));
        QCOMPARE(screen->findChild<QTableView*>(QStringLiteral("tableViewItems"))->model()->rowCount(), 1);
        // The next use finds the connection gone; the lights turn red.
        QVERIFY(!reconnected());
        QVERIFY(window()->calls.contains(QStringLiteral("setInventoryDbStatus(false)")));

        QVERIFY(serverScript({QStringLiteral("resume"), dataDir, port}));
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

        QVERIFY(serverScript({QStringLiteral("halt"), dataDir}));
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
        QVERIFY(serverScript({QStringLiteral("resume"), dataDir, port}));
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

    // A held sale left while the server is down is held again once it answers.
    void heldSaleLeftWhileTheServerIsDown()
    {
        const qlonglong saleId = PosFixture::addSaleRow(false);
        QVERIFY(PosFixture::addPendingRow(saleId, 1, QStringLiteral("Window")));
        const QString id = QString::number(saleId);
        auto screen = PosFixture::makeScreen();
        screen->openSale(id, false);
        QCOMPARE(screen->transactionId, id);
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT COUNT(*) FROM tbl_23")).toInt(), 0);

        QVERIFY(serverScript({QStringLiteral("halt"), dataDir}));
        screen.reset();
        QVERIFY(serverScript({QStringLiteral("resume"), dataDir, port}));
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
