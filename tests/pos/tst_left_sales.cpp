#include "CAppContext.h"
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
        DialogRegistry::instance().unregisterRunner(QStringLiteral("settings"));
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

    // A sale left with lines and never stored keeps this terminal's
    // started-sale record while another sale is rung up, and comes back on
    // the next screen of a later run: its lines, its stock taken once, the
    // payment type of a new sale.
    void leftSaleComesBackAfterAnotherSale()
    {
        const QVariantMap settings{{"launch_pos_full_screen", true}, {"default_payment_method", "DEBIT CARD"}};
        const qint64 pens = PosFixture::stockOf(QStringLiteral("PEN")).first;
        const qint64 inks = PosFixture::stockOf(QStringLiteral("INK")).first;
        auto left = PosFixture::makeScreen(settings);
        PosFixture::scan(left.get(), QStringLiteral("PEN"));
        PosFixture::scan(left.get(), QStringLiteral("PEN"));
        const QString leftId = left->transactionId;
        // Gone without a save, as a killed program or a screen left while the server is down.
        left.reset();
        QCOMPARE(saleRow(leftId).value(0).toInt(), -1);

        auto other = PosFixture::makeScreen(settings);
        QVERIFY(other->transactionId != leftId);
        PosFixture::scan(other.get(), QStringLiteral("INK"));
        QVERIFY(other->transactionId != leftId);
        QCOMPARE(other->saveTransaction(), 0);
        other.reset();

        // The next run knows nothing of the sales this one started.
        SavedSales::offerAgain(leftId);
        auto next = PosFixture::makeScreen(settings);
        QCOMPARE(next->transactionId, leftId);
        QCOMPARE(cartRows(next.get()), 2);
        QCOMPARE(PosFixture::text(next.get(), QStringLiteral("lineEditTotal")), QStringLiteral("2.40"));
        QCOMPARE(next->findChild<QComboBox*>(QStringLiteral("comboPaymentType"))->currentText(),
                 QStringLiteral("DEBIT CARD"));
        QCOMPARE(PosFixture::stockOf(QStringLiteral("PEN")).first, pens - 2);
        QCOMPARE(PosFixture::stockOf(QStringLiteral("INK")).first, inks - 1);
        QCOMPARE(next->saveTransaction(), 0);
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT PAYMENT_TYPE FROM tbl_21 WHERE ID = ?"), {leftId})
                     .toString(),
                 QStringLiteral("DEBIT CARD"));
    }
};

CORVALO_TEST_MAIN(TestLeftSales)
#include "tst_left_sales.moc"
