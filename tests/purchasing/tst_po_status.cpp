/*
 * Opens stored orders in the purchase order dialog, moves the status box and compares the modals
 * and the database after each step. The index of the box is also the number stored in STATUS, and
 * a change of index is saved without pressing a save button. Both tests queue the answers before
 * the action that opens the modals, including the start-up tip that follows showing the dialog.
 */
#include "AddEditPurchaseOrder.h"
#include "Artifacts.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "PurchaseFixture.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"

#include <QComboBox>
#include <QObject>
#include <QSqlRecord>
#include <QTest>

using PurchaseFixture::poChild;

// The status life cycle with the tips on: SENT runs the expense step, stamps and saves, the two
// receiving states give their tip and change no stock.
class TestPoStatus : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    // Shared by both tests; its records keep growing, so checks read them from the end.
    ModalAnswerer answerer;

private slots:
    void initTestCase()
    {
        PurchaseFixture::clearArtifacts();
        QVERIFY(PurchaseFixture::setUp(&mainWindow, "status"));
        // The setting is a negative, so false turns the tips on. Without them the queued answers
        // would find no modal to act on.
        PosFixture::setSetting("do_not_show_help_messages", false);
    }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        PurchaseFixture::keepInventory();
    }

    void sent()
    {
        const qlonglong id = PurchaseFixture::addOrder(PurchaseFixture::Order());
        QSqlRecord record = PurchaseFixture::orderRecord(id);
        AddEditPurchaseOrder dialog(&mainWindow, &record);
        answerer.clickChild("pushButton"); // the start-up tip
        QVERIFY(PurchaseFixture::showWhole(&dialog));
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QString("Purchase Order"));

        auto* status = poChild<QComboBox>(&dialog, "comboStatus");
        // The expense step: its tip, then the expense dialog, closed without adding.
        answerer.clickChild("pushButton");
        answerer.rejectDialog();
        status->setCurrentIndex(1);
        QVERIFY(answerer.waitUntilDone());
        // The tip comes before the dialog, so it is the last record but one.
        QCOMPARE(answerer.records().at(answerer.records().size() - 2).title, QString("Purchase Order Expense"));
        QCOMPARE(answerer.last().title, QString("Add/Edit Expense"));
        QCOMPARE(PurchaseFixture::value("select STATUS from tbl_14 where ID=?", {id}).toInt(), 1);
        // A missing row would give an empty text, which differs as well; the STATUS check just
        // above proves that the row is there.
        QVERIFY(PurchaseFixture::rows("select LAST_MODIFIED from tbl_14 where ID=?", {id}).value(0)
                != "2024-03-01 09:00:00");
        QVERIFY(status->styleSheet().contains("blue"));
        Artifacts::saveScreenshot(&dialog, "status_sent");
    }

    // The receiving states on another order, so the kept file still shows the SENT one.
    void receivingStates()
    {
        const qlonglong id = PurchaseFixture::addOrder(PurchaseFixture::Order());
        QSqlRecord record = PurchaseFixture::orderRecord(id);
        // Quantities are taken before the status moves, in a fixed order, so the two lists can be
        // compared as a whole.
        const QStringList stockBefore = PurchaseFixture::rows("select BAR_CODE, QUANTITY from tbl_10 order by ID");
        AddEditPurchaseOrder dialog(&mainWindow, &record);
        answerer.clickChild("pushButton"); // the start-up tip
        QVERIFY(PurchaseFixture::showWhole(&dialog));
        QVERIFY(answerer.waitUntilDone());
        auto* status = poChild<QComboBox>(&dialog, "comboStatus");
        // Each code gets its own tip and is stored under the same number, so index 2 must leave
        // STATUS at 2 before index 3 is tried.
        for (int code : {2, 3}) {
            answerer.clickChild("pushButton");
            status->setCurrentIndex(code);
            QVERIFY(answerer.waitUntilDone());
            QCOMPARE(answerer.last().className, QString("ErrorDialog"));
            QCOMPARE(answerer.last().title, QString("Receive Stock"));
            QCOMPARE(PurchaseFixture::value("select STATUS from tbl_14 where ID=?", {id}).toInt(), code);
        }
        QCOMPARE(PurchaseFixture::rows("select BAR_CODE, QUANTITY from tbl_10 order by ID"), stockBefore);

        // Going back to 0 queues no answer, as no modal is expected on this step.
        status->setCurrentIndex(0);
        QCOMPARE(PurchaseFixture::value("select STATUS from tbl_14 where ID=?", {id}).toInt(), 0);
        QVERIFY(answerer.failures().isEmpty());
    }
};

CORVALO_TEST_MAIN(TestPoStatus)
#include "tst_po_status.moc"
