/*
 * Checks what happens to the sale on screen when a held one is opened, and what a hold refuses to
 * write. Each test scans a sale, makes the save or the hold succeed or fail, and then compares
 * three places that must agree: the sale on screen, the rows in tbl_21 and tbl_23, and the first
 * pending button. Failures come from a switch in PosFixture that makes updates of sales fail, and
 * cleanup turns it off after each test.
 */
#include "CAppContext.h"
#include "CPOS.h"
#include "CPosButton.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QGridLayout>
#include <QLayoutItem>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>

#include <memory>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

// A held sale replaces the sale on screen only once that sale is stored,
// and a hold writes only what a save may write.
class TestPendingSavesFirst : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;

    // Returns null when the first cell is empty, which the tests also use as the check that no
    // button exists.
    static CPosButton* firstPendingButton(CPOS* screen)
    {
        auto* grid = qobject_cast<QGridLayout*>(
            screen->findChild<QWidget*>(QStringLiteral("scrollAreaPendingPaymentsContents"))->layout());
        QLayoutItem* item = grid->itemAtPosition(0, 0);
        return item ? qobject_cast<CPosButton*>(item->widget()) : nullptr;
    }

    static qint64 heldRows()
    {
        return PosFixture::salesValue(QStringLiteral("SELECT COUNT(*) FROM tbl_23")).toLongLong();
    }

    static QVariant saleValue(const char* column, const QString& id)
    {
        // A column name cannot be bound as a value, so it is put into the text; the ID is bound.
        return PosFixture::salesValue(QStringLiteral("SELECT %1 FROM tbl_21 WHERE ID = ?").arg(QLatin1String(column)),
                                      {id});
    }

private slots:
    void initTestCase()
    {
        PosFixture::resetContext(&mainWindow);
        PosFixture::resetSettings();
        QVERIFY(PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data")));
        QVERIFY(PosFixture::addStock(PosFixture::stock("SOAP", "Soap", 1, 2.0, 400, 0, 10.0)) > 0);
    }

    void init()
    {
        CAppContext::instance()->mainWindow = &mainWindow;
        PosFixture::salesRows(QStringLiteral("DELETE FROM tbl_23"));
    }

    // Runs after a failed check too, so a test that stops early does not leave sale updates
    // failing for the next one.
    void cleanup() { QVERIFY(PosFixture::failSaleUpdates(false)); }

    void openingStoresTheSaleOnScreen()
    {
        const qlonglong held = PosFixture::addSaleRow(true);
        QVERIFY(PosFixture::addPendingRow(held, 1, QStringLiteral("Table 1")));
        auto screen = PosFixture::makeScreen({{"POS_MODE", 0}});
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        const QString unsaved = screen->transactionId;
        // The scanned sale already has its row, marked with STATUS -1 as long as it is not saved.
        QCOMPARE(saleValue("STATUS", unsaved).toInt(), -1);
        // Taken before the open, because afterwards the field belongs to the held sale.
        const QString totalShown = PosFixture::text(screen.get(), QStringLiteral("lineEditTotal"));

        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Yes);
        // Queued, so the click and its question run inside waitUntilDone, after the answer has
        // been set up.
        QMetaObject::invokeMethod(firstPendingButton(screen.get()), "click", Qt::QueuedConnection);
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        QCOMPARE(answerer.last().title, QStringLiteral("Not Paid"));
        // The answerer can be done before the click has finished its work, so the switch of sales
        // is waited for.
        QTRY_COMPARE(screen->transactionId, QString::number(held));
        QVERIFY(saleValue("STATUS", unsaved).toInt() != -1);
        // The stored number is formatted with the screen's locale and two decimals, so it can be
        // compared with the text the cashier saw.
        QCOMPARE(screen->locale->toString(saleValue("GRAND_TOTAL", unsaved).toDouble(), 'f', 2), totalShown);
        QCOMPARE(heldRows(), 0);

        // No: the held sale stays held.
        QVERIFY(PosFixture::addPendingRow(PosFixture::addSaleRow(true), 1, QStringLiteral("Table 2")));
        // The row was added behind the screen's back, and its button appears with this refresh.
        screen->on_push_payments_refresh_clicked();
        // Changes the sale just opened, so that the question comes up again.
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        answerer.clear();
        answerer.answerMessageBox(QMessageBox::No);
        QMetaObject::invokeMethod(firstPendingButton(screen.get()), "click", Qt::QueuedConnection);
        QVERIFY(answerer.waitUntilDone());
        // The sale from the first half is still on screen, and the one row left is Table 2.
        QCOMPARE(screen->transactionId, QString::number(held));
        QCOMPARE(heldRows(), 1);
    }

    void failedSaveStopsTheOpen()
    {
        QVERIFY(PosFixture::addPendingRow(PosFixture::addSaleRow(true), 1, QStringLiteral("Table 1")));
        auto screen = PosFixture::makeScreen({{"POS_MODE", 0}});
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        const QString unsaved = screen->transactionId;
        // Turned on after the scan, so the sale gets on screen normally and it is the save before
        // the open that fails.
        QVERIFY(PosFixture::failSaleUpdates(true));

        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Yes);
        QMetaObject::invokeMethod(firstPendingButton(screen.get()), "click", Qt::QueuedConnection);
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        QTRY_COMPARE(PosFixture::statusText(screen.get()),
                     QStringLiteral("Error occurred while saving. Please check sales database."));
        QCOMPARE(screen->transactionId, unsaved);
        // The line is still there as well as the ID: the cashier can try the save again without
        // scanning anew.
        QCOMPARE(screen->itemIndexes.size(), std::size_t(1));
        QCOMPARE(heldRows(), 1);
        QVERIFY(firstPendingButton(screen.get()));
    }

    void holdKeepsTheDiscountCap()
    {
        // A cashier without unlimited discounts: the adjustment may be 10 % of the total.
        auto screen = PosFixture::makeScreen({{"POS_MODE", 0}, {"enable_total_adjustment", 1}, {"pos_max_discount", 10}},
                                             {0, 3});
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        // One SOAP at 2.0 puts the cap of 10 % at about 0.2, so an adjustment of 1 is well over
        // it.
        PosFixture::setText(screen.get(), QStringLiteral("lineEditAdjustment"), QStringLiteral("1"));
        ModalAnswerer answerer;
        screen->on_pushPayLater_clicked();
        QCOMPARE(PosFixture::statusText(screen.get()), QStringLiteral("You are not allowed to enter more than 10.00% discount"));
        QCOMPARE(heldRows(), 0);
        // No prompt was opened: the limits are checked before a name is asked for.
        QVERIFY(answerer.records().isEmpty());

        // A paid amount that is no number is refused the same way.
        PosFixture::setText(screen.get(), QStringLiteral("lineEditAdjustment"), QStringLiteral("0"));
        // The adjustment is back at 0, so the paid amount is the one thing left to refuse. "1x"
        // starts with a digit and must still not pass as 1.
        PosFixture::setText(screen.get(), QStringLiteral("lineEditPaid"), QStringLiteral("1x"));
        screen->on_pushPayLater_clicked();
        QVERIFY(PosFixture::statusText(screen.get()).startsWith(QStringLiteral("Paid amount is not valid.")));
        QCOMPARE(heldRows(), 0);
    }

    void failedHeaderWriteKeepsTheSale()
    {
        auto screen = PosFixture::makeScreen({{"POS_MODE", 0}});
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        const QString sale = screen->transactionId;
        QVERIFY(PosFixture::failSaleUpdates(true));
        // The name is accepted, so the hold gets as far as writing before it fails.
        QVERIFY(PosFixture::holdAcceptingName(screen.get()));
        QTRY_COMPARE(PosFixture::statusText(screen.get()),
                     QStringLiteral("Error occurred while adding to pending payments."));
        QCOMPARE(screen->transactionId, sale);
        // State 1 is kept, so the sale still counts as unsaved and can be held or saved later.
        QCOMPARE(screen->saleState, 1);
        // Header and held row go together: nothing is held, no button.
        QCOMPARE(heldRows(), 0);
        QVERIFY(!firstPendingButton(screen.get()));
    }
};

CORVALO_TEST_MAIN(TestPendingSavesFirst)
#include "tst_pending_saves_first.moc"
