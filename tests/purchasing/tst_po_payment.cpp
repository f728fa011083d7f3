/*
 * Checks paying from the order dialog against the stored order. A test stores an order of 100 with
 * a given paid amount, opens AddEditPurchaseOrder on its record, queues what the payment dialog is
 * to do and presses pushButton_2. The payment is written at once, without a separate save, so the
 * checks compare both the dialog's fields and the row in tbl_14. The order dialog works on the
 * record it was opened with, and a write based on outdated figures is refused.
 */
#include "AddEditPurchaseOrder.h"
#include "Artifacts.h"
#include "MessageCapture.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "PosFixture.h"
#include "PurchaseFixture.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QSqlRecord>
#include <QTest>

#include <memory>

using PurchaseFixture::poChild;

// "Pay..." adds the payment to the stored amount: a cancelled payment saves
// nothing, a missing amount counts as 0, and two dialogs on one order keep
// both payments. The "_mysql" run does the same on MariaDB.
class TestPoPayment : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    ModalAnswerer answerer;
    // A pointer, so that capturing starts in initTestCase and ends in cleanupTestCase rather than
    // with the test object.
    std::unique_ptr<MessageCapture> capture;

    // Has to be called before the button is pressed, because the payment dialog is modal and
    // blocks the click. The amount is captured by value, since the handler runs after this
    // function has returned.
    void queuePayment(const QString& amount)
    {
        answerer.answerWith([amount](QWidget* w) {
            poChild<QLineEdit>(w, "line_this_payment")->setText(amount);
            poChild<QPushButton>(w, "push_ok")->click();
        });
    }

    // A NULL amount also reads as 0 here, so the checks expect amounts that differ from 0.
    static double paidOf(qlonglong id)
    {
        return PurchaseFixture::value("select PAID_AMOUNT from tbl_14 where ID=?", {id}).toDouble();
    }

    // Stores an order of 100 marked as partially paid. paid is a QVariant so that a test can also
    // pass an empty one for a missing amount.
    static qlonglong order(const QVariant& paid)
    {
        PurchaseFixture::Order order;
        order.total = 100.0;
        order.subTotal = 100.0;
        order.paidAmount = paid;
        order.paymentStatus = 1;
        return PurchaseFixture::addOrder(order);
    }

private slots:
    void initTestCase()
    {
        PurchaseFixture::clearArtifacts();
        if (PurchaseFixture::mysqlRun()) {
            CORVALO_REQUIRE_MYSQL();
        }
        // Set up before the database is opened, so that messages written while connecting are
        // captured as well.
        capture = std::make_unique<MessageCapture>();
        QVERIFY(PurchaseFixture::setUp(&mainWindow, "payment"));
    }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        // The server's password must not appear in a message logged during the run. The pointer is
        // tested because it stays null until initTestCase creates it.
        if (capture && PurchaseFixture::mysqlRun()) {
            for (const QString& message : capture->messages()) {
                QVERIFY(!message.contains(MysqlTestServer::password()));
            }
        }
        capture.reset();
        PurchaseFixture::keepInventory();
    }

    void payAndCancel()
    {
        const qlonglong id = order(40.0);
        QSqlRecord record = PurchaseFixture::orderRecord(id);
        AddEditPurchaseOrder dialog(&mainWindow, &record);
        QCOMPARE(poChild<QLineEdit>(&dialog, "line_paid_amount")->text(), QString("40.00"));
        QVERIFY(poChild<QLineEdit>(&dialog, "line_paid_amount")->isReadOnly());

        queuePayment("25");
        poChild<QPushButton>(&dialog, "pushButton_2")->click();
        QVERIFY(answerer.waitUntilDone());
        // 40 stored plus 25 paid makes 65, which leaves 35 of the 100 due and keeps the order
        // partially paid.
        QCOMPARE(poChild<QLineEdit>(&dialog, "lineDue")->text(), QString("35.00"));
        QCOMPARE(poChild<QComboBox>(&dialog, "comboPaymentStatus")->currentText(), QString("PARTIALLY PAID"));
        QCOMPARE(paidOf(id), 65.0);
        QCOMPARE(PurchaseFixture::value("select PAYMENT_STATUS from tbl_14 where ID=?", {id}).toInt(), 1);

        // The whole row is compared, so a cancelled payment may not even touch a column such as
        // the time stamp.
        const QStringList before = PurchaseFixture::rows("select * from tbl_14 where ID=?", {id});
        answerer.clickChild("push_cancel");
        poChild<QPushButton>(&dialog, "pushButton_2")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(PurchaseFixture::rows("select * from tbl_14 where ID=?", {id}), before);
        QCOMPARE(poChild<QLineEdit>(&dialog, "line_paid_amount")->text(), QString("65.00"));
    }

    // In SQL, NULL + 10 is NULL, so a plain addition to a missing amount would lose the payment;
    // 10 must be stored.
    void missingAmount()
    {
        const qlonglong id = order(QVariant());
        QSqlRecord record = PurchaseFixture::orderRecord(id);
        AddEditPurchaseOrder dialog(&mainWindow, &record);
        queuePayment("10");
        poChild<QPushButton>(&dialog, "pushButton_2")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(paidOf(id), 10.0);
    }

    // A new order is saved first, then paid.
    void newOrder()
    {
        AddEditPurchaseOrder dialog(&mainWindow, nullptr);
        queuePayment("15");
        poChild<QPushButton>(&dialog, "pushButton_2")->click();
        QVERIFY(answerer.waitUntilDone());
        // orderId is filled once the order has a row, and the payment needs that row. No item was
        // added, so the 15 covers the order and the status reads PAID.
        QVERIFY(!dialog.orderId.isEmpty());
        QCOMPARE(paidOf(dialog.orderId.toLongLong()), 15.0);
        QCOMPARE(poChild<QComboBox>(&dialog, "comboPaymentStatus")->currentText(), QString("PAID"));
    }

    // Two dialogs opened on the same order: the second, holding the figures
    // from before the first one's payment, is refused and closes; the first
    // goes on with the stamp its own write left.
    void twoDialogs()
    {
        const qlonglong id = order(0.0);
        QSqlRecord record = PurchaseFixture::orderRecord(id);
        AddEditPurchaseOrder first(&mainWindow, &record);
        AddEditPurchaseOrder second(&mainWindow, &record);
        // Shown, so that isVisible() turning false below proves that the refusal closed it.
        second.show();
        queuePayment("10");
        poChild<QPushButton>(&first, "pushButton_2")->click();
        QVERIFY(answerer.waitUntilDone());
        // The payment dialog still opens and takes the 10; the refusal comes when the amount is to
        // be stored, hence the message box answer after it. The stored amount stays at 10, not 20.
        queuePayment("10");
        answerer.answerMessageBox(QMessageBox::Ok);
        poChild<QPushButton>(&second, "pushButton_2")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text, QString("This purchase order was changed or removed on another terminal. "
                                               "Nothing was changed; please open it again."));
        QVERIFY(!second.isVisible());
        QCOMPARE(paidOf(id), 10.0);
        // Saving must succeed although this dialog's own payment changed the row since it was
        // opened, and it must leave the 10 as it is.
        poChild<QPushButton>(&first, "pushSave")->click();
        QCOMPARE(poChild<QLabel>(&first, "labelStatus")->text(), QString("Purchase order saved successfully."));
        QCOMPARE(paidOf(id), 10.0);
        PurchaseFixture::keepRows("tbl_14.tsv", "select ID, VENDOR_ID, STATUS, TOTAL, PAYMENT_STATUS, PAID_AMOUNT "
                                                "from tbl_14 order by ID");
    }

    // A payment that cannot be stored changes nothing.
    void failingPayment()
    {
        const qlonglong id = order(40.0);
        QSqlRecord record = PurchaseFixture::orderRecord(id);
        AddEditPurchaseOrder dialog(&mainWindow, &record);
        // Switched on after the dialog has loaded the order, so that the payment is the write that
        // fails.
        QVERIFY(PurchaseFixture::failUpdates("tbl_14", true));
        queuePayment("25");
        poChild<QPushButton>(&dialog, "pushButton_2")->click();
        QVERIFY(answerer.waitUntilDone());
        // Switched off before the checks, so that a failing comparison cannot leave updates of the
        // table blocked.
        QVERIFY(PurchaseFixture::failUpdates("tbl_14", false));
        QTRY_COMPARE(poChild<QLabel>(&dialog, "labelStatus")->text(),
                     QString("Error occurred while saving purchase order."));
        QCOMPARE(paidOf(id), 40.0);
        // The field must go back to the stored 40.00 or stay there, not show the 65.00 that was
        // never written.
        QCOMPARE(poChild<QLineEdit>(&dialog, "line_paid_amount")->text(), QString("40.00"));
    }
};

CORVALO_TEST_MAIN(TestPoPayment)
#include "tst_po_payment.moc"
