/*
 * Works the payment dialog the way a cashier does and compares its texts with the sale row that
 * results. A case makes a sales screen, usually rings up a sale, and hands PayingFixture::pay a
 * lambda that runs while the dialog is open. Texts are copied out inside that lambda, since the
 * dialog is closed by the time pay returns; the stored columns are read afterwards through the
 * screen's transactionId. The cases share one main window and one set of databases, made in
 * initTestCase, so each starts a sale of its own. The STATUS values expected are -1 for a new
 * empty sale, 1 for part paid and 2 for fully paid.
 */
#include "Artifacts.h"
#include "CPOS.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "PayDialog.h"
#include "PayingFixture.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QPushButton>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QVariant>

// Fixed once at program start, so a run stays on one back end from initTestCase to
// cleanupTestCase.
static const bool onServer = MysqlTestServer::selected();

// "Process Payment" opened with F5 on the sales screen, paying into the sale row.
class TestPaymentDialog : public QObject
{
    Q_OBJECT

private:
    // A member, so it outlives the screens, which are locals of the test functions and are
    // destroyed when those return.
    RecordingMainWindow mainWindow;

    // Reads the row of whatever sale the screen holds at the time of the call. After a step that
    // may start a new sale, keep the old ID and call saleRow with it, as refusedSaveEndsThePayment
    // does.
    static QVariantList row(CPOS* screen, const QString& columns)
    {
        return PayingFixture::saleRow(screen->transactionId, columns);
    }

private slots:
    void initTestCase()
    {
        // The server has to be checked before setUp, which makes its schemas there.
        if (onServer) {
            CORVALO_REQUIRE_MYSQL();
        }
        QVERIFY(PayingFixture::setUp(&mainWindow, onServer, QStringLiteral("corvalo_pay")));
    }

    void cleanupTestCase()
    {
        PayingFixture::dropDatabases();
    }

    // Cash over the total: payable, change, and the row as stored. The grab is kept.
    void cashWithChange()
    {
        auto screen = PosFixture::makeScreen();
        PayingFixture::ringUp(screen.get(), {"HUNDRED"});
        ModalAnswerer answerer;
        QStringList shown;
        // pay returns false when no dialog came, in which case the lambda's results would be
        // missing; hence the check around the whole call.
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&shown](PayDialog* dialog) {
            PayingFixture::type(PayingFixture::field(dialog, "line_paid_amount"), "120");
            shown << PayingFixture::field(dialog, "line_payable_amount")->text()
                  << PayingFixture::field(dialog, "line_change_amount")->text();
            // Lets the event loop run so that the new figures are painted before the grab.
            QTest::qWait(250);
            // One name per back end, so a server run does not overwrite the picture of a file run.
            Artifacts::saveScreenshot(dialog, onServer ? "process_payment_mysql" : "process_payment");
            PayingFixture::click(dialog, "push_save");
            shown << PayingFixture::status(dialog);
        }));
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        QCOMPARE(shown, (QStringList{"100.00", "20.00", "Payment saved successfully."}));
        // The stored due amount goes below zero by the change: 100 - 120 = -20. PAID keeps the
        // full 120 handed over, not the 100 owed.
        QCOMPARE(row(screen.get(), "PAID, AMOUNT_DUE, STATUS, PAYMENT_TYPE"),
                 (QVariantList{120.0, -20.0, 2, QStringLiteral("CASH")}));
    }

    // With 30.00 paid before, paying 70 stores a paid total of 100.
    void payingTheRest()
    {
        auto screen = PosFixture::makeScreen();
        PayingFixture::ringUp(screen.get(), {"HUNDRED"});
        // The first part is paid on the sales screen, without the dialog. saveTransaction returns
        // 0 on success, and 30 of 100 leaves the sale at STATUS 1.
        screen->findChild<QLineEdit*>("lineEditPaid")->setText("30.00");
        QCOMPARE(screen->saveTransaction(), 0);
        QCOMPARE(row(screen.get(), "PAID, STATUS"), (QVariantList{30.0, 1}));

        ModalAnswerer answerer;
        QString payable;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&payable](PayDialog* dialog) {
            payable = PayingFixture::field(dialog, "line_payable_amount")->text();
            PayingFixture::type(PayingFixture::field(dialog, "line_paid_amount"), "70");
            // Enter in the paid field saves just as push_save does, so no click is needed.
            QTest::keyClick(PayingFixture::field(dialog, "line_paid_amount"), Qt::Key_Return);
        }));
        QCOMPARE(payable, QStringLiteral("70.00"));
        // The typed amount is added to what was paid before: 30 + 70 = 100, which leaves 0 due and
        // moves STATUS from 1 to 2.
        QCOMPARE(row(screen.get(), "PAID, AMOUNT_DUE, STATUS"), (QVariantList{100.0, 0.0, 2}));
    }

    // The type chosen in the dialog is the one stored, in the screen's spelling.
    void paymentTypeStored_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("stored");
        // The dialog's list and the sale row spell this type differently, so saving has to
        // translate it, and opening the dialog again has to translate it back.
        QTest::newRow("paypal") << "PAYPAL" << "PayPal";
        QTest::newRow("online") << "ONLINE" << "ONLINE";
        QTest::newRow("bank transfer") << "BANK TRANSFER" << "BANK TRANSFER";
    }

    void paymentTypeStored()
    {
        QFETCH(QString, type);
        QFETCH(QString, stored);
        auto screen = PosFixture::makeScreen();
        PayingFixture::ringUp(screen.get(), {"HUNDRED"});
        ModalAnswerer answerer;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&type](PayDialog* dialog) {
            // On a combo box that is not editable, setCurrentText changes nothing when the list
            // lacks the text; a type missing from the list would then show up as a wrong stored
            // type below.
            dialog->findChild<QComboBox*>("comboPaymentType")->setCurrentText(type);
            PayingFixture::type(PayingFixture::field(dialog, "line_paid_amount"), "40");
            PayingFixture::click(dialog, "push_save");
        }));
        // 40 of 100 is a part payment, so STATUS is 1 and the sale can be opened for payment
        // again.
        QCOMPARE(row(screen.get(), "PAYMENT_TYPE, PAID, STATUS"), (QVariantList{stored, 40.0, 1}));

        // Opened again, the dialog shows the stored type and what is left to pay.
        QStringList shown;
        // Nothing is typed this time: the texts are what the dialog fills in from the sale by
        // itself.
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&shown](PayDialog* dialog) {
            shown << dialog->findChild<QComboBox*>("comboPaymentType")->currentText()
                  << PayingFixture::field(dialog, "line_payable_amount")->text();
        }));
        QCOMPARE(shown, (QStringList{type, "60.00"}));
    }

    // The figures are worked out also when the screen's adjustment text is
    // the one the dialog starts with.
    void figuresWithTheStartingAdjustmentText_data()
    {
        QTest::addColumn<bool>("adjustments");
        QTest::addColumn<QString>("adjustment");
        QTest::newRow("adjustments on") << true << "0.0";
        QTest::newRow("adjustments off") << false << "";
    }

    // QLineEdit sends no textChanged when it is set to the text it already holds. Filling in an
    // equal adjustment therefore triggers nothing, and the figures must be worked out without
    // relying on that signal.
    void figuresWithTheStartingAdjustmentText()
    {
        QFETCH(bool, adjustments);
        QFETCH(QString, adjustment);
        auto screen = PosFixture::makeScreen({{"enable_total_adjustment", adjustments ? 1 : 0}});
        PayingFixture::ringUp(screen.get(), {"HUNDRED"});
        screen->findChild<QLineEdit*>("lineEditPaid")->setText("40");
        screen->findChild<QLineEdit*>("lineEditAdjustment")->setText(adjustment);
        ModalAnswerer answerer;
        QStringList shown;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&shown](PayDialog* dialog) {
            shown << PayingFixture::field(dialog, "line_payable_amount")->text()
                  << PayingFixture::field(dialog, "line_change_amount")->text();
        }));
        // 100 - 40 paid on the screen leaves 60.00. The change still reads "0", without decimals,
        // because no amount has been typed in the dialog.
        QCOMPARE(shown, (QStringList{"60.00", "0"}));
    }

    // "pos_max_discount" 10 on a total of 200: the cap with its tolerance, and who may pass it.
    void adjustmentCap_data()
    {
        QTest::addColumn<QString>("adjustment");
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<bool>("accepted");
        // Ten percent of 200 is 20.00. An adjustment of 20.005 is over that by half a cent and
        // still passes, while 20.02 is refused, so the tolerance lies between the two.
        QTest::newRow("cashier, within tolerance") << "20.005" << false << true;
        QTest::newRow("cashier, above the cap") << "20.02" << false << false;
        QTest::newRow("administrator") << "20.02" << true << true;
    }

    void adjustmentCap()
    {
        QFETCH(QString, adjustment);
        QFETCH(bool, administrator);
        QFETCH(bool, accepted);
        const QVariantMap settings{{"pos_max_discount", "10"}, {"enable_total_adjustment", 1}};
        // Without a module list makeScreen logs in the administrator, so the cashier needs a list
        // that is not empty; here it holds the single module 0.
        auto screen = administrator ? PosFixture::makeScreen(settings) : PosFixture::makeScreen(settings, {0});
        PayingFixture::ringUp(screen.get(), {"TWOHUNDRED"});
        // All columns are kept, so the refused case can show that no part of the row was touched.
        const QVariantList before = row(screen.get(), "*");

        ModalAnswerer answerer;
        QString status;
        bool saved = true;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            PayingFixture::type(PayingFixture::field(dialog, "line_adjustment"), adjustment);
            PayingFixture::type(PayingFixture::field(dialog, "line_paid_amount"), "150");
            // Called directly instead of clicked, because the return value tells whether the
            // payment was saved.
            saved = dialog->on_push_save_clicked();
            status = PayingFixture::status(dialog);
        }));
        QCOMPARE(saved, accepted);
        if (accepted) {
            QCOMPARE(status, QStringLiteral("Payment saved successfully."));
            // Read as doubles, so the comparison does not depend on the type in which a back end
            // returns the column.
            QCOMPARE(row(screen.get(), "TOTAL_ADJUSTMENT, PAID").value(1).toDouble(), 150.0);
            QCOMPARE(row(screen.get(), "TOTAL_ADJUSTMENT").value(0).toDouble(), adjustment.toDouble());
        } else {
            QCOMPARE(status, QStringLiteral("You are not allowed to enter more than 10.00% discount"));
            QCOMPARE(row(screen.get(), "*"), before);
        }
    }

    // Another terminal changed or deleted the sale while the dialog was open:
    // the refused save ends the dialog's payment, and nothing it held is
    // written afterwards, by Save or by Enter.
    void refusedSaveEndsThePayment_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("changed elsewhere") << false;
        QTest::newRow("deleted elsewhere") << true;
    }

    void refusedSaveEndsThePayment()
    {
        QFETCH(bool, deleted);
        // A running shift with a balance of 0: had the refused payment been counted as cash, the
        // balance would no longer be 0 at the end.
        auto screen = PosFixture::makeScreen({{"shift_started", true}, {"shift_current_balance", 0}});
        PayingFixture::ringUp(screen.get(), {"HUNDRED"});
        // Kept now, because in the deleted case the screen moves on to a new sale and its
        // transactionId changes.
        const QString id = screen->transactionId;
        ModalAnswerer answerer;
        QStringList seen;
        // Starts as true, so if a QVERIFY in the lambda fails and leaves it early, the value
        // cannot pass for a refused save.
        bool savedAfter = true;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            QLineEdit* paid = PayingFixture::field(dialog, "line_paid_amount");
            PayingFixture::type(paid, "100");
            // The row changes only after the dialog has opened and an amount is typed, so the
            // dialog holds figures that are out of date when Enter saves.
            QVERIFY(deleted ? PosFixture::salesElsewhere("DELETE FROM tbl_21 WHERE ID = ?", {id.toLongLong()})
                            : PosFixture::salesElsewhere("UPDATE tbl_21 SET PAID = 100, AMOUNT_DUE = 0, STATUS = 2, "
                                                         "PAYMENT_TYPE = 'CHECK' WHERE ID = ?",
                                                         {id.toLongLong()}));
            // Set up before the key press, since a modal message box would keep keyClick from
            // returning until it is answered.
            answerer.answerMessageBox(QMessageBox::Ok, 1500);
            QTest::keyClick(paid, Qt::Key_Return);
            answerer.waitUntilDone(3000);
            seen << answerer.last().text << PayingFixture::status(dialog);
            QVERIFY(!dialog->isVisible());
            // The dialog is hidden but still exists until pay returns, so its fields and its save
            // slot can still be reached. None of these three tries may write the old payment.
            QTest::keyClick(paid, Qt::Key_Return);
            QTest::keyClick(PayingFixture::field(dialog, "line_adjustment"), Qt::Key_Return);
            savedAfter = dialog->on_push_save_clicked();
        }));
        const QString why =
            deleted ? "This sale was deleted on another terminal, and this payment has not been saved. A new sale "
                      "has been started."
                    : "This sale was changed on another terminal, and this payment has not been saved. The sale is "
                      "shown again as stored: pay it again from there.";
        // The message box and the status line carry the same text, hence the same string twice.
        QCOMPARE(seen, (QStringList{why, why}));
        QVERIFY(!savedAfter);
        if (deleted) {
            QVERIFY(screen->transactionId != id);
            // An empty list means there is no such row: the refused save must not bring the
            // deleted sale back.
            QCOMPARE(PayingFixture::saleRow(id, "PAID"), QVariantList());
        } else {
            // The other terminal's values stand. Its type CHECK tells them apart, as both payments
            // are for 100.
            QCOMPARE(PayingFixture::saleRow(id, "PAID, STATUS, PAYMENT_TYPE"), (QVariantList{100.0, 2, "CHECK"}));
        }
        QCOMPARE(PosFixture::settings()->value("shift_current_balance").toDouble(), 0.0);
    }

    // On a new sale without lines nothing is to be paid: a typed amount is
    // refused, in the dialog and on the sales screen, and nothing is stored.
    void paidOnAZeroTotalIsRefused_data()
    {
        QTest::addColumn<bool>("inDialog");
        QTest::addColumn<QString>("typed");
        QTest::newRow("dialog, negative") << true << "-5";
        QTest::newRow("dialog, positive") << true << "5";
        QTest::newRow("sales screen, negative") << false << "-5";
        QTest::newRow("sales screen, positive") << false << "5";
    }

    void paidOnAZeroTotalIsRefused()
    {
        QFETCH(bool, inDialog);
        QFETCH(QString, typed);
        auto screen = PosFixture::makeScreen();
        // Makes a sale that already has an ID and a row but no lines, so its total is 0.00.
        screen->on_pushNew_clicked();
        QVERIFY(!screen->transactionId.isEmpty());
        QString status;
        if (inDialog) {
            ModalAnswerer answerer;
            QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
                QLineEdit* paid = PayingFixture::field(dialog, "line_paid_amount");
                PayingFixture::type(paid, typed);
                QTest::keyClick(paid, Qt::Key_Return);
                status = PayingFixture::status(dialog);
            }));
        } else {
            auto* paid = screen->findChild<QLineEdit*>("lineEditPaid");
            paid->setText(typed);
            QTest::keyClick(paid, Qt::Key_Return);
            status = PosFixture::statusText(screen.get());
        }
        // The dialog names the amount with two decimals, so "-5" appears as -5.00; the sales
        // screen has a fixed text.
        QCOMPARE(status, inDialog ? "The paid amount " + QString::number(typed.toDouble(), 'f', 2)
                                        + " is not valid: the total of this sale is 0.00, so nothing is to be paid."
                                  : QStringLiteral("Empty invoice and nothing to pay."));
        // The row stays as pushNew made it; a stored 5 or -5 would show in PAID.
        QCOMPARE(row(screen.get(), "PAID, STATUS"), (QVariantList{0.0, -1}));
    }

    // A new valid amount, also a quick amount equal to the refused text,
    // takes the refusal off the status line.
    void newAmountClearsTheRefusal_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("another amount") << "-5";
        // The quick button puts "1" over a refused "1". The text does not change, so no
        // textChanged comes and the refusal has to be cleared in another way.
        QTest::newRow("the same text") << "1";
    }

    void newAmountClearsTheRefusal()
    {
        QFETCH(QString, typed);
        auto screen = PosFixture::makeScreen();
        screen->on_pushNew_clicked();
        ModalAnswerer answerer;
        QStringList seen;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            PayingFixture::type(PayingFixture::field(dialog, "line_paid_amount"), typed);
            PayingFixture::click(dialog, "push_save");
            seen << PayingFixture::status(dialog);
            PayingFixture::click(dialog, "push_quick_one");
            seen << PayingFixture::status(dialog) << PayingFixture::field(dialog, "line_paid_amount")->text();
        }));
        // Checked first, because at(0) below needs an entry.
        QCOMPARE(seen.size(), 3);
        QVERIFY(seen.at(0).startsWith("The paid amount"));
        // The quick amount replaces the typed one and is not added to it: both "-5" and "1" end as
        // "1", with an empty status line.
        QCOMPARE(seen.mid(1), (QStringList{QString(), "1"}));
    }
};

// The test class is declared in this .cpp file, so its moc output has to be included below;
// without it the Q_OBJECT class would not link.
CORVALO_TEST_MAIN(TestPaymentDialog)
#include "tst_payment_dialog.moc"
