/*
 * Drives the purchase order dialog through its status box and checks both the modals that appear
 * and the rows that end up stored. Where a modal is expected, its answer is queued on the answerer
 * first; then the status goes to index 1, the test waits for the queue to be used up and reads the
 * database. The tests share one inventory and depend on their declared order: neverSaved() counts
 * the expense row left by administrator(), and withoutExpenseModule() changes the login without
 * restoring it, so it has to stay last.
 */
#include "AddEditExpenseDialog.h"
#include "AddEditPurchaseOrder.h"
#include "MessageSettings.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "PurchaseFixture.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

using PurchaseFixture::poChild;

// SENT's expense step with the tips on: the tip, then the expense dialog
// prefilled with the order's number and total, behind module 5; an order
// without a number is saved first.
class TestPoSentExpense : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    // One test object serves the whole class, so the records pile up from test to test. That is
    // why checks look at the end of the list or compare its size before and after.
    ModalAnswerer answerer;

    void queueLine(const QString& code, const QString& price, const QString& quantity)
    {
        // The strings are captured by value because the lambda runs later, when the line dialog
        // opens and queueLine() has already returned. Call this before the click that opens that
        // dialog.
        answerer.answerWith([code, price, quantity](QWidget* w) {
            poChild<QLineEdit>(w, "lineProductCode")->setText(code);
            poChild<QLineEdit>(w, "lineUnitPrice")->setText(price);
            poChild<QLineEdit>(w, "lineOrderQuantity")->setText(quantity);
            poChild<QPushButton>(w, "pushButton")->click();
            poChild<QPushButton>(w, "pushClose")->click();
        });
    }

    // The stored setting is the negative of the argument: tips(true) writes false.
    static void tips(bool on) { PosFixture::setSetting("do_not_show_help_messages", !on); }

private slots:
    void initTestCase()
    {
        PurchaseFixture::clearArtifacts();
        QVERIFY(PurchaseFixture::setUp(&mainWindow, "sent_expense"));
        // The order dialog's own start-up tip comes on a timer, whenever a
        // busy machine gets to it: kept off, so only the expense step's tip shows.
        MessageSettings::instance()->messageFlags[QStringLiteral("err_msg_15")] = MessageFlags{false, false};
    }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        PurchaseFixture::keepRows("expenses.tsv", "select e.ID, c.NAME, e.DESCRIPTION, e.AMOUNT, e.DATED from tbl_17 e "
                                                  "join tbl_16 c on c.ID = e.CATEGORY_ID order by e.ID");
        PurchaseFixture::keepInventory();
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }

    void administrator()
    {
        tips(false);
        AddEditPurchaseOrder dialog(&mainWindow, nullptr);
        QVERIFY(dialog.orderId.isEmpty());
        queueLine("P15", "23.00", "2");
        poChild<QPushButton>(&dialog, "pushAddItem")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(poChild<QLineEdit>(&dialog, "lineTotal")->text(), QString("46.00"));
        // Adding the line has given the order its number, which was empty when the dialog opened.
        // The copy is used in the expense text and in the queries below.
        const QString id = dialog.orderId;
        // A fixed date in the past shows that the expense takes the order's sent date and not
        // today's.
        poChild<QDateEdit>(&dialog, "dateSent")->setDate(QDate(2024, 3, 5));

        tips(true);
        // Two answers in the order the modals come: this one closes the tip, the next one handles
        // the expense dialog.
        answerer.clickChild("pushButton");
        answerer.answerWith([id](QWidget* w) {
            auto* expense = qobject_cast<AddEditExpenseDialog*>(w);
            // A failing check in here leaves only the lambda, so the rest of the test function
            // still runs.
            QVERIFY(expense);
            QCOMPARE(poChild<QComboBox>(w, "comboCategories")->currentText(), QString("PURCHASE ORDERS"));
            QCOMPARE(poChild<QLineEdit>(w, "lineAmount")->text(), QString("46.00"));
            QCOMPARE(poChild<QPlainTextEdit>(w, "textDescription")->toPlainText(), "Purchase Order Number: " + id);
            QCOMPARE(poChild<QDateEdit>(w, "date")->date(), QDate(2024, 3, 5));
            poChild<QPushButton>(w, "pushAdd")->click();
            QCOMPARE(poChild<QLabel>(w, "labelStatus")->text(), QString("$46.00 added under PURCHASE ORDERS category "));
            expense->close();
        });
        poChild<QComboBox>(&dialog, "comboStatus")->setCurrentIndex(1);
        QVERIFY(answerer.waitUntilDone());
        // Adding the line opened a modal too, so only the last two records belong to the expense
        // step.
        const QList<ModalRecord> seen = answerer.records().mid(answerer.records().size() - 2);
        QCOMPARE(seen.at(0).title, QString("Purchase Order Expense"));
        QCOMPARE(seen.at(1).title, QString("Add/Edit Expense"));
        // The whole expense table is compared, so no expense may exist before this test. Columns
        // are joined by a bar, and the stored number reads 46.0 where the field showed 46.00.
        QCOMPARE(PurchaseFixture::rows("select c.NAME, e.DESCRIPTION, e.AMOUNT from tbl_17 e join tbl_16 c "
                                       "on c.ID = e.CATEGORY_ID"),
                 QStringList{"PURCHASE ORDERS|Purchase Order Number: " + id + "|46.0"});
        QCOMPARE(PurchaseFixture::value("select STATUS from tbl_14 where ID=?", {id}).toInt(), 1);
        tips(false);
    }

    // A never-saved order is saved before the expense names it.
    void neverSaved()
    {
        tips(true);
        AddEditPurchaseOrder dialog(&mainWindow, nullptr);
        QString described;
        answerer.clickChild("pushButton");
        // The lambda writes to a local of this function, so the wait below must finish before the
        // function ends.
        answerer.answerWith([&described](QWidget* w) {
            described = poChild<QPlainTextEdit>(w, "textDescription")->toPlainText();
            poChild<QPushButton>(w, "pushClose")->click();
        });
        poChild<QComboBox>(&dialog, "comboStatus")->setCurrentIndex(1);
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(!dialog.orderId.isEmpty());
        QCOMPARE(described, "Purchase Order Number: " + dialog.orderId);
        QCOMPARE(PurchaseFixture::value("select STATUS from tbl_14 where ID=?", {dialog.orderId}).toInt(), 1);
        // The single row is the one from administrator(); closing the dialog without adding stores
        // nothing.
        QCOMPARE(PurchaseFixture::value("select count(*) from tbl_17").toInt(), 1);
        tips(false);
    }

    // When that first save fails, the expense step is left out.
    void saveFails()
    {
        tips(true);
        AddEditPurchaseOrder dialog(&mainWindow, nullptr);
        // No answer is queued, since no modal may open; an unchanged count proves it.
        const int seen = answerer.records().size();
        QVERIFY(PurchaseFixture::failInserts("tbl_14", true));
        poChild<QComboBox>(&dialog, "comboStatus")->setCurrentIndex(1);
        // Inserts are allowed again before the results are checked, because a failing check
        // returns at once and would leave them blocked for the next test.
        QVERIFY(PurchaseFixture::failInserts("tbl_14", false));
        QCOMPARE(answerer.records().size(), seen);
        QCOMPARE(poChild<QLabel>(&dialog, "labelStatus")->text(), QString("Error occurred while saving purchase order."));
        QVERIFY(dialog.orderId.isEmpty());
        tips(false);
    }

    // A purchase manager (module 4, no expenses).
    void withoutExpenseModule()
    {
        PosFixture::loginWithModules({4});
        tips(true);
        const int before = PurchaseFixture::value("select count(*) from tbl_17").toInt();
        AddEditPurchaseOrder dialog(&mainWindow, nullptr);
        // Even with the tips on, one answer is enough: the refusal comes in place of the tip and
        // the expense dialog.
        answerer.answerMessageBox(QMessageBox::Ok);
        poChild<QComboBox>(&dialog, "comboStatus")->setCurrentIndex(1);
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QString("Module Permission"));
        QCOMPARE(PurchaseFixture::value("select count(*) from tbl_17").toInt(), before);
        QVERIFY(!dialog.orderId.isEmpty());
        // Only the expense is refused; the order itself is still saved as sent.
        QCOMPARE(PurchaseFixture::value("select STATUS from tbl_14 where ID=?", {dialog.orderId}).toInt(), 1);
        tips(false);
    }
};

CORVALO_TEST_MAIN(TestPoSentExpense)
#include "tst_po_sent_expense.moc"
