/*
 * Drives real sales screens against SQLite databases and checks what each way of leaving a screen
 * does to the sale's row in tbl_21 and to the calls the main window records. A test builds a
 * screen, starts or scans a sale, notes its transactionId, leaves through close() or by destroying
 * the screen, and reads the row back with sale(). An open sale has STATUS -1 and a stored one 0.
 * The databases, the SOAP item and the main window serve the whole run, so rows left by one test
 * are still there for the next.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CPOS.h"
#include "CardCharges.h"
#include "DialogRegistry.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QList>
#include <QMessageBox>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariant>

// Closing the sales screen: empty open sales go, a changed sale is saved,
// and a save that fails keeps the screen.
class TestPosClosing : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;

    // Presses CLOSE on a hosted screen and answers the question.
    void close(CPOS* screen, QMessageBox::StandardButton answer)
    {
        // The answer is registered before the slot starts, because the question box blocks the
        // slot until something answers it.
        ModalAnswerer answerer;
        answerer.answerMessageBox(answer);
        // Queued, so the slot starts from the event loop while waitUntilDone() waits, and this
        // helper is not itself stuck behind the box.
        QMetaObject::invokeMethod(screen, "on_pushButtonClose_clicked", Qt::QueuedConnection);
        // A failing check here returns from this helper only; the calling test then goes on to its
        // own checks.
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        QCOMPARE(answerer.last().title, QStringLiteral("Close POS?"));
    }

    // Gives STATUS, PAID and GRAND_TOTAL in that order, so value(0) is the status and value(1) the
    // paid amount. An empty list means that no row has this ID, which is how the tests recognise a
    // removed sale.
    static QVariantList sale(const QString& id)
    {
        const QList<QVariantList> rows =
            PosFixture::salesRows(QStringLiteral("SELECT STATUS, PAID, GRAND_TOTAL FROM tbl_21 WHERE ID = ?"), {id});
        return rows.isEmpty() ? QVariantList() : rows.first();
    }

    // Counts over the whole table, not just the sale of the running test, so a test that needs a
    // comparison takes its own count first.
    static int openSales()
    {
        return PosFixture::salesValue(QStringLiteral("SELECT COUNT(*) FROM tbl_21 WHERE STATUS = -1")).toInt();
    }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        PosFixture::resetContext(&mainWindow);
        PosFixture::resetSettings();
        QVERIFY(PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data")));
        // The price of 2.0 is what the tests rely on: one scan of SOAP gives a GRAND_TOTAL of 2.0.
        QVERIFY(PosFixture::addStock(PosFixture::stock("SOAP", "Soap", 1, 2.0, 40, 0, 0.0)) > 0);
    }

    // Runs before each test and each data row. The tests compare the whole list of recorded calls,
    // so calls from an earlier test must not remain.
    void init()
    {
        CAppContext::instance()->mainWindow = &mainWindow;
        mainWindow.calls.clear();
    }

    void cleanupTestCase()
    {
        // Whatever road a test took, its sale must have ended up stored or removed; one sale left
        // at -1 fails the run here.
        QCOMPARE(openSales(), 0);
        PosFixture::keepSqliteFiles();
    }

    // The New button writes a row with STATUS -1 at once, before anything is scanned. Closing with
    // no lines must delete that row rather than store an empty sale.
    void newSaleThenClose()
    {
        auto screen = PosFixture::makeScreen();
        screen->findChild<QPushButton*>(QStringLiteral("pushNew"))->click();
        const QString id = screen->transactionId;
        QVERIFY(!id.isEmpty());
        QCOMPARE(sale(id).value(0).toInt(), -1);
        close(screen.get(), QMessageBox::Yes);
        QVERIFY(sale(id).isEmpty());
        QCOMPARE(mainWindow.calls, QStringList{"onPOSClosed()"});
    }

    void unsavedSaleWithLines()
    {
        auto screen = PosFixture::makeScreen();
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        const QString id = screen->transactionId;
        close(screen.get(), QMessageBox::Yes);
        // One SOAP at 2.0, stored with nothing paid: status 0, paid 0.0, total 2.0.
        QCOMPARE(sale(id), (QVariantList{0, 0.0, 2.0}));
        QCOMPARE(openSales(), 0);
        QCOMPARE(mainWindow.calls, QStringList{"onPOSClosed()"});
    }

    // No must change nothing: the screen, the open row, the line count and the recorded calls are
    // compared with their state before the question. The same screen is then closed with Yes,
    // which shows that the refusal left it usable.
    void answeredNo()
    {
        auto screen = PosFixture::makeScreen();
        screen->resize(800, 600);
        // A widget that was never shown reports isVisible() as false, so without this the
        // visibility checks below would say nothing about closing.
        screen->show();
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        const QString id = screen->transactionId;
        const int open = openSales();
        const qint64 lines = PosFixture::lineCount();
        close(screen.get(), QMessageBox::No);
        QVERIFY(screen->isVisible());
        QVERIFY(mainWindow.calls.isEmpty());
        QCOMPARE(openSales(), open);
        QCOMPARE(sale(id).value(0).toInt(), -1);
        QCOMPARE(PosFixture::lineCount(), lines);

        close(screen.get(), QMessageBox::Yes);
        QVERIFY(!screen->isVisible());
        QCOMPARE(sale(id).value(0).toInt(), 0);
    }

    void failedSaveKeepsScreen()
    {
        auto screen = PosFixture::makeScreen();
        screen->resize(800, 600);
        screen->show();
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        const QString id = screen->transactionId;
        // The whole row is kept, so a partial write of status, paid amount or total would be
        // noticed after the failed save.
        const QVariantList before = sale(id);
        QVERIFY(PosFixture::failSaleUpdates(true));
        close(screen.get(), QMessageBox::Yes);
        // Switched off before the checks, since a failing check returns from the test and would
        // leave updates failing for the tests that follow.
        QVERIFY(PosFixture::failSaleUpdates(false));
        QVERIFY(screen->isVisible());
        QCOMPARE(PosFixture::statusText(screen.get()),
                 QStringLiteral("Error occurred while saving. Please check sales database."));
        QVERIFY(mainWindow.calls.isEmpty());
        QCOMPARE(sale(id), before);
        // The sale must still count as changed, so that the second close tries to save it again.
        QVERIFY(screen->saleModified);

        // Once the database takes it, the close goes through and stores the sale.
        close(screen.get(), QMessageBox::Yes);
        QVERIFY(!screen->isVisible());
        QCOMPARE(sale(id).value(0).toInt(), 0);
        QCOMPARE(mainWindow.calls, QStringList{"onPOSClosed()"});
    }

    // An unreadable paid amount must stop the close in the same way as a failed save: the screen
    // stays, the main window hears nothing and the status line gives the reason. Replacing "abc"
    // with "2", the total of the one SOAP, lets the same screen close.
    void paidAmountNotANumber()
    {
        auto screen = PosFixture::makeScreen();
        screen->resize(800, 600);
        screen->show();
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        screen->findChild<QPushButton*>(QStringLiteral("pushButtonPay"))->click();
        QCOMPARE(screen->saleState, 2);
        PosFixture::setText(screen.get(), QStringLiteral("lineEditPaid"), QStringLiteral("abc"));
        // The edit alone must mark the sale as changed, which makes the close go through the save
        // and its check of the amount.
        QVERIFY(screen->saleModified);
        close(screen.get(), QMessageBox::Yes);
        QVERIFY(screen->isVisible());
        QVERIFY(mainWindow.calls.isEmpty());
        QVERIFY(PosFixture::statusText(screen.get()).startsWith(QStringLiteral("Paid amount is not valid.")));
        PosFixture::setText(screen.get(), QStringLiteral("lineEditPaid"), QStringLiteral("2"));
        close(screen.get(), QMessageBox::Yes);
        QVERIFY(!screen->isVisible());
    }

    // With launch_pos_full_screen off, the sale is stored by destroying the screen, with no close
    // button pressed and no question answered.
    void centralScreenStoresItsSale()
    {
        auto screen = PosFixture::makeScreen({{"launch_pos_full_screen", false}});
        QVERIFY(!screen->hostedFullScreen);
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        const QString id = screen->transactionId;
        QCOMPARE(sale(id).value(0).toInt(), -1);
        // The row is still open one line earlier, so the stored values below can only come from
        // this destruction.
        screen.reset();
        QCOMPARE(sale(id), (QVariantList{0, 0.0, 2.0}));
    }

    // The window is hidden by the base destructor: the scanner box losing the
    // focus then must not reach the screen's slots.
    void destroyedWithScannerFocused()
    {
        auto screen = PosFixture::makeScreen({{"launch_pos_full_screen", false}});
        QVERIFY(PosFixture::showActive(screen.get()));
        auto* scanner = screen->findChild<QWidget*>(QStringLiteral("lineBarcodeScannerInput"));
        QVERIFY(scanner);
        scanner->setFocus();
        QTRY_VERIFY(scanner->hasFocus());
        auto* ready = screen->findChild<QPushButton*>(QStringLiteral("pushReadyForScanner"));
        // The checked button shows that the screen has reacted to the focus, so the destruction
        // below starts with the scanner box really in use.
        QTRY_VERIFY(ready->isChecked());
        screen.reset();
        QVERIFY(!QApplication::focusWidget());
    }

    // An approved card charge the sale does not store is named to the
    // cashier (amount and transaction) on every road out, and a sale that
    // holds one is never removed as empty.
    void cardChargeNamedOnTheWayOut_data()
    {
        // The row name is also the value of the column; the test picks its steps by comparing this
        // text, so a renamed road must be renamed there too.
        QTest::addColumn<QString>("road");
        for (const char* road : {"close", "close without lines", "restart", "mode switch", "central screen destroyed"}) {
            QTest::newRow(road) << QString::fromLatin1(road);
        }
    }

    void cardChargeNamedOnTheWayOut()
    {
        QFETCH(QString, road);
        const bool central = road == QLatin1String("central screen destroyed");
        auto screen = PosFixture::makeScreen({{"launch_pos_full_screen", !central}});
        // This road leaves a sale with no lines, which newSaleThenClose() shows is normally
        // deleted; here only the card charge keeps it.
        if (road == QLatin1String("close without lines")) {
            screen->findChild<QPushButton*>(QStringLiteral("pushNew"))->click();
        } else {
            PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        }
        const QString id = screen->transactionId;
        QVERIFY(!id.isEmpty());
        const QString transaction = QStringLiteral("T-") + id;
        // The charge of 1.5 is recorded as approved straight through CardCharges, so the screen's
        // sale has no payment for it.
        const qlonglong charge = CardCharges::launch(id.toLongLong(), QStringLiteral("CREDIT CARD"), 1.5);
        QVERIFY(charge > 0);
        QVERIFY(CardCharges::answer(charge, CardCharges::Outcome::Approved, transaction, QStringLiteral("XXXX1234")));

        ModalAnswerer answerer;
        if (road == QLatin1String("restart")) {
            // A runner that returns 1 stands in for the settings dialog. The message box that
            // openSettings() then raises is answered with OK, and the runner is removed again so
            // that later rows do not find it.
            DialogRegistry::instance().registerRunner(QStringLiteral("settings"),
                                                      [](QWidget*, const QVariant&) { return 1; });
            answerer.answerMessageBox(QMessageBox::Ok);
            screen->openSettings();
            QVERIFY(answerer.waitUntilDone());
            DialogRegistry::instance().unregisterRunner(QStringLiteral("settings"));
            answerer.clear();
        }
        // Answers are queued in the order the boxes appear. The roads that use the close button
        // get "Close POS?" first and then the card notice; the mode switch and the destruction get
        // the card notice alone.
        if (road.startsWith(QLatin1String("close")) || road == QLatin1String("restart")) {
            answerer.answerMessageBox(QMessageBox::Yes);
        }
        answerer.answerMessageBox(QMessageBox::Ok);
        if (central) {
            // The notice is raised while the screen is being destroyed, so its answer has to be
            // waiting already.
            screen.reset();
        } else if (road == QLatin1String("mode switch")) {
            QMetaObject::invokeMethod(screen->findChild<QPushButton*>(QStringLiteral("pushInvoiceMode")), "click",
                                      Qt::QueuedConnection);
        } else {
            QMetaObject::invokeMethod(screen.get(), "on_pushButtonClose_clicked", Qt::QueuedConnection);
        }
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        QCOMPARE(answerer.last().title, QStringLiteral("Card payment"));
        // The charge of 1.5 has to be shown with two decimals, as 1.50, next to its transaction,
        // which is "T-" followed by the sale's ID.
        QVERIFY2(answerer.last().text.contains(QStringLiteral("1.50")) && answerer.last().text.contains(transaction),
                 qPrintable(answerer.last().text));
        // Stored as it stood, the charge not counted as paid.
        QCOMPARE(sale(id).value(1).toDouble(), 0.0);
        if (road == QLatin1String("close without lines")) {
            QVERIFY(!sale(id).isEmpty());
            // The screen has rightly kept this row, so the test deletes it itself once the check
            // is done.
            PosFixture::salesRows(QStringLiteral("DELETE FROM tbl_21 WHERE ID = ?"), {id.toLongLong()});
        }
        screen.reset();
        if (road == QLatin1String("restart")) {
            // The restarted screen opens the sale again.
            auto restarted = PosFixture::makeScreen();
            QCOMPARE(restarted->transactionId, id);
        }
    }
};

CORVALO_TEST_MAIN(TestPosClosing)
#include "tst_pos_closing.moc"
