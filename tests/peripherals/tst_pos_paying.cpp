/*
 * Works the sales screen by key presses and box texts, then compares the boxes, the messages and
 * the row stored for the sale. A test opens a screen of its own and, where it needs a sale, rings
 * up HUNDRED, worth 100; row() reads that sale back by the screen's transactionId. The databases
 * and the main window are set up once for all tests, so a test cannot count on an empty sales
 * table. Message boxes and the payment dialog go through a ModalAnswerer, which is given its
 * answers before the key that opens them.
 */
#include "CPOS.h"
#include "MessageCapture.h"
#include "ModalAnswerer.h"
#include "PayDialog.h"
#include "PayingFixture.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QApplication>
#include <QLatin1String>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

// Paying on the sales screen: the due box, the status, Enter in the paid box,
// the quick-pay keys and F5. The sales file stays in the test's artifacts.
class TestPosPaying : public QObject
{
    Q_OBJECT

private:
    RecordingMainWindow mainWindow;

    // A screen shown in a window of its own, so that its shortcuts work.
    std::unique_ptr<CPOS> openScreen(const QVariantMap& settings = {}, const QList<int>& modules = {})
    {
        auto screen = PosFixture::makeScreen(settings, modules);
        screen->resize(1354, 727);
        // Qt runs a window's shortcuts only while that window is active. The test goes on after
        // the warning, which then explains why a later key had no effect.
        if (!PosFixture::showActive(screen.get())) {
            qWarning("screen not active");
        }
        return screen;
    }

    // Finds a child by object name and type. The result is null when either does not match, and
    // callers use it unchecked, so the names have to follow the screen's own.
    template <typename T = QLineEdit> static T* w(CPOS* screen, const char* name)
    {
        return screen->findChild<T*>(QLatin1String(name));
    }

    // Expected lists have to keep this column order: paid, adjustment, due, status. A saved part
    // payment of 50 with 10 off reads {50, 10, 40, 1}.
    static QVariantList row(CPOS* screen)
    {
        return PayingFixture::saleRow(screen->transactionId, QStringLiteral("PAID, TOTAL_ADJUSTMENT, AMOUNT_DUE, STATUS"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(PayingFixture::setUp(&mainWindow));
    }

    void cleanupTestCase()
    {
        PayingFixture::dropDatabases();
    }

    // The due box and the status follow the paid and adjustment boxes; F6 stores them.
    void dueAndStatus_data()
    {
        QTest::addColumn<QString>("adjustment");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("due");
        QTest::addColumn<int>("status");
        QTest::addColumn<QVariantList>("stored");

        // Due is 100 less adjustment and paid: 100 - 10 - 50 = 40, and 100 - 10 - 95 = -5, which
        // is change to give. The status is 0 with nothing paid, 1 while something is due and 2
        // once nothing is.
        QTest::newRow("partly paid") << "10" << "50" << "40.00" << 1 << QVariantList{50.0, 10.0, 40.0, 1};
        QTest::newRow("change given") << "10" << "95" << "-5.00" << 2 << QVariantList{95.0, 10.0, -5.0, 2};
        QTest::newRow("no adjustment") << "0" << "95" << "5.00" << 1 << QVariantList{95.0, 0.0, 5.0, 1};
        QTest::newRow("paid cleared") << "10" << "" << "90.00" << 0 << QVariantList{0.0, 10.0, 90.0, 0};
        QTest::newRow("unreadable paid counts as 0") << "0" << "x" << "100.00" << 0 << QVariantList{};
        QTest::newRow("paid with adjustment") << "10" << "90" << "0.00" << 2 << QVariantList{90.0, 10.0, 0.0, 2};
    }

    void dueAndStatus()
    {
        QFETCH(QString, adjustment);
        QFETCH(QString, paid);
        QFETCH(QString, due);
        QFETCH(int, status);
        QFETCH(QVariantList, stored);

        auto screen = openScreen({{"enable_total_adjustment", 1}});
        PayingFixture::ringUp(screen.get(), {"HUNDRED"});
        QCOMPARE(screen->grandTotal, 100.0);
        // QLineEdit signals textChanged only when the text differs. Starting from "1" makes the
        // later text a real change in each row, also where the box is to end up empty.
        w(screen.get(), "lineEditPaid")->setText("1");
        w(screen.get(), "lineEditAdjustment")->setText(adjustment);
        w(screen.get(), "lineEditPaid")->setText(paid);
        QCOMPARE(w(screen.get(), "lineEditChange")->text(), due);
        QCOMPARE(w<QComboBox>(screen.get(), "comboReceiptStatus")->currentIndex(), status);
        QVERIFY(screen->saleModified);
        // An empty list marks a row that checks the boxes alone and is not saved.
        if (stored.isEmpty()) {
            return;
        }
        QTest::keyClick(w(screen.get(), "lineEditBarCode"), Qt::Key_F6);
        // The row is polled until it matches, so the save need not be finished when the key click
        // returns.
        QTRY_COMPARE(row(screen.get()), stored);
    }

    // Ctrl+1 ... Ctrl+9 pay a quick amount and save; Ctrl+0 does nothing.
    void quickPayKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QVariantList>("stored");

        // The key picks the amount and the sale of 100 does the rest: 5 leaves 95 due with status
        // 1, while 1000 gives -900 and status 2.
        QTest::newRow("Ctrl+3") << int(Qt::Key_3) << QVariantMap{} << "5" << QVariantList{5.0, 0.0, 95.0, 1};
        QTest::newRow("Ctrl+7") << int(Qt::Key_7) << QVariantMap{} << "100" << QVariantList{100.0, 0.0, 0.0, 2};
        QTest::newRow("Ctrl+9") << int(Qt::Key_9) << QVariantMap{} << "1000" << QVariantList{1000.0, 0.0, -900.0, 2};
        // The setting ctrl_plus_one replaces the amount behind Ctrl+1, and a fraction is kept: 100
        // - 12.5 = 87.5.
        QTest::newRow("Ctrl+1 set to 12.5") << int(Qt::Key_1) << QVariantMap{{"ctrl_plus_one", "12.5"}} << "12.5"
                                            << QVariantList{12.5, 0.0, 87.5, 1};
        // Ringing up already creates the row, with zeros and status -1. These values staying in
        // place show that Ctrl+0 saved nothing.
        QTest::newRow("Ctrl+0") << int(Qt::Key_0) << QVariantMap{} << "0" << QVariantList{0.0, 0.0, 0.0, -1};
    }

    void quickPayKeys()
    {
        QFETCH(int, key);
        QFETCH(QVariantMap, settings);
        QFETCH(QString, paid);
        QFETCH(QVariantList, stored);

        auto screen = openScreen(settings);
        PayingFixture::ringUp(screen.get(), {"HUNDRED"});
        QTest::keyClick(w(screen.get(), "lineEditBarCode"), Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(w(screen.get(), "lineEditPaid")->text(), paid);
        // Read once without polling, so the save has to happen within the key click.
        QCOMPARE(row(screen.get()), stored);
    }

    // With no sale open a quick-pay key fills the box and saves nothing, silently.
    void quickPayWithoutSale()
    {
        auto screen = openScreen();
        // The table may hold sales of other tests, so the count is compared with itself before and
        // after, not with 0.
        const qint64 sales = PosFixture::salesValue("SELECT COUNT(*) FROM tbl_21").toLongLong();
        QTest::keyClick(w(screen.get(), "lineEditBarCode"), Qt::Key_3, Qt::ControlModifier);
        QCOMPARE(w(screen.get(), "lineEditPaid")->text(), QStringLiteral("5"));
        QCOMPARE(PosFixture::statusText(screen.get()), QString());
        QCOMPARE(PosFixture::salesValue("SELECT COUNT(*) FROM tbl_21").toLongLong(), sales);
    }

    // Enter in the paid box: save, print, save; a failed save is not followed by a print.
    void enterSavesPrintsSaves()
    {
        auto screen = openScreen();
        PayingFixture::ringUp(screen.get(), {"HUNDRED"});
        QLineEdit* paid = w(screen.get(), "lineEditPaid");
        paid->setText("100");
        // Capturing starts before the first Enter. A print is recognised by its log message, and
        // the count covers the whole capture, so it only grows: 0, 1, 1, 2, 2, 3 in the steps
        // below.
        MessageCapture capture;
        const auto printCalls = [&capture] {
            return capture.messages().filter(QRegularExpression(QStringLiteral("^Print requested for sale"))).size();
        };
        // The counter is one for the whole process and starts at 0.
        QTest::keyClick(paid, Qt::Key_Return);
        // The first Enter saves only if the process-wide counter is still at 0. Another test that
        // pressed Enter in a paid box an odd number of times before this one would make it print
        // instead.
        QCOMPARE(row(screen.get()), (QVariantList{100.0, 0.0, 0.0, 2}));
        QCOMPARE(printCalls(), 0);
        // Typed before the print step on purpose: the row still holds 100 after the print, so that
        // step stores nothing, and the 60 goes in with the third Enter.
        paid->setText("60");
        QTest::keyClick(paid, Qt::Key_Return);
        QCOMPARE(printCalls(), 1);
        QCOMPARE(row(screen.get()), (QVariantList{100.0, 0.0, 0.0, 2}));
        // Focus may sit on the products box itself or on a widget inside it, such as the line edit
        // of an editable combo box, so both are accepted.
        QVERIFY(w<QWidget>(screen.get(), "comboBoxProducts")->hasFocus()
                || w<QWidget>(screen.get(), "comboBoxProducts")->isAncestorOf(QApplication::focusWidget()));
        // The key is sent to the paid box directly, so it arrives there although the focus has
        // moved on.
        QTest::keyClick(paid, Qt::Key_Return);
        QCOMPARE(row(screen.get()), (QVariantList{60.0, 0.0, 40.0, 1}));
        QCOMPARE(printCalls(), 1);
        // Back at "print" now; the print resets it.
        QTest::keyClick(paid, Qt::Key_Return);
        QCOMPARE(printCalls(), 2);

        // A save that fails leaves the counter at "save".
        QVERIFY(PayingFixture::failSaleUpdates(true));
        // This Enter is a save step, as the print before it reset the counter. The update fails,
        // so the step has to be repeated.
        paid->setText("70");
        QTest::keyClick(paid, Qt::Key_Return);
        QCOMPARE(PosFixture::statusText(screen.get()),
                 QStringLiteral("Error occurred while saving. Please check sales database."));
        QVERIFY(PayingFixture::failSaleUpdates(false));
        // The same step runs again: the 70 is stored with 30 due and the print count stays at 2.
        // Only the Enter after it prints.
        QTest::keyClick(paid, Qt::Key_Return);
        QCOMPARE(printCalls(), 2);
        QCOMPARE(row(screen.get()), (QVariantList{70.0, 0.0, 30.0, 1}));
        QTest::keyClick(paid, Qt::Key_Return);
        QCOMPARE(printCalls(), 3);
    }

    // F5 with no sale open says so and opens no dialog.
    void payWithoutSale()
    {
        auto screen = openScreen();
        // No answer is queued; the answerer is here to record, and its empty list shows that
        // nothing opened.
        ModalAnswerer answerer;
        QTest::keyClick(w(screen.get(), "lineEditBarCode"), Qt::Key_F5);
        QTRY_COMPARE(PosFixture::statusText(screen.get()), QStringLiteral("Empty invoice and nothing to pay."));
        QVERIFY(answerer.records().isEmpty());
    }

    // F5 on a saved sale for a user without sales management: the permission box only.
    void payOfSavedSaleWithoutSalesManagement()
    {
        auto screen = openScreen({}, {0});
        PayingFixture::ringUp(screen.get(), {"HUNDRED"});
        // Saved first, because the permission asked for here concerns sales that are already
        // stored.
        QCOMPARE(screen->saveTransaction(), 0);
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok);
        QTest::keyClick(w(screen.get(), "lineEditBarCode"), Qt::Key_F5);
        // F5 is handled within the key click: any box it opens has come and gone.
        QVERIFY(answerer.waitUntilDone());
        // Exactly one record: the permission box was not followed by another.
        QCOMPARE(answerer.records().size(), 1);
        QCOMPARE(answerer.records().first().title, QStringLiteral("Permission"));
        QVERIFY(answerer.records().first().text.startsWith(
            QStringLiteral("You are not allowed to make any changes to already paid or saved invoices")));
        QVERIFY(answerer.failures().isEmpty());
    }

    // F5 hands the sale's figures to the dialog, as texts of the numbers held.
    void payHandsTheSaleToTheDialog()
    {
        auto screen = openScreen({{"enable_total_adjustment", 1}});
        // 100 and 45 make the grand total of 145; less 5 adjustment and 20 already paid, 120 is
        // payable.
        PayingFixture::ringUp(screen.get(), {"HUNDRED", "FORTYFIVE"});
        w(screen.get(), "lineEditAdjustment")->setText("5");
        w(screen.get(), "lineEditPaid")->setText("20");
        w(screen.get(), "lineRefNumber_receipt")->setText("REF-9");
        ModalAnswerer answerer;
        QStringList seen;
        // The fields are read inside the callback, while the dialog is open. The order of the
        // names is the order of the expected list, and "5" typed on the screen arrives as "5.00".
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&seen](PayDialog* dialog) {
            for (const char* name : {"line_reference_number", "line_grand_total", "line_adjustment", "line_payable_amount",
                                     "line_change_amount"}) {
                seen << PayingFixture::field(dialog, name)->text();
            }
            seen << dialog->findChild<QComboBox*>("comboPaymentType")->currentText();
            seen << dialog->windowTitle();
        }));
        QCOMPARE(seen, (QStringList{"REF-9", "145.00", "5.00", "120.00", "0", "CASH", "Process Payment"}));
        QVERIFY(answerer.failures().isEmpty());
    }

    // What the dialog hands back lands in the screen's boxes.
    void paymentDetails_data()
    {
        QTest::addColumn<bool>("invoice");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("shownType");
        // The type is matched without regard to case, and the box shows its own spelling: PAYPAL
        // selects PayPal. A type that is not in the box leaves the selection alone.
        QTest::newRow("paypal, receipt") << false << "PAYPAL" << "PayPal";
        QTest::newRow("online, invoice") << true << "ONLINE" << "ONLINE";
        QTest::newRow("lower case") << false << "bank transfer" << "BANK TRANSFER";
        QTest::newRow("unknown keeps the type") << false << "VOUCHER" << "CHECK";
    }

    void paymentDetails()
    {
        QFETCH(bool, invoice);
        QFETCH(QString, type);
        QFETCH(QString, shownType);
        // POS_MODE 0 puts the screen in invoice mode and 1 in receipt mode, which decides the
        // reference box that is filled.
        auto screen = openScreen({{"POS_MODE", invoice ? 0 : 1}, {"enable_total_adjustment", 1}});
        QCOMPARE(screen->invoiceMode, invoice);
        PayingFixture::ringUp(screen.get(), {"HUNDRED"});
        // CHECK is none of the known types handed over below, so a changed selection shows, and so
        // does one left as it was.
        w<QComboBox>(screen.get(), "comboPaymentType")->setCurrentText("CHECK");
        screen->setPaymentDetails(type, "2.50", "97.50", "T-77");
        QCOMPARE(w<QComboBox>(screen.get(), "comboPaymentType")->currentText(), shownType);
        QCOMPARE(w(screen.get(), "lineEditAdjustment")->text(), QStringLiteral("2.50"));
        QCOMPARE(w(screen.get(), "lineEditPaid")->text(), QStringLiteral("97.50"));
        // Not handed over but worked out by the screen: 100 - 2.50 - 97.50 = 0.00.
        QCOMPARE(w(screen.get(), "lineEditChange")->text(), QStringLiteral("0.00"));
        // Each mode has a reference box of its own: the number has to be in the current one, and
        // the other has to stay empty.
        QCOMPARE(w(screen.get(), invoice ? "lineRefNumber_invoice" : "lineRefNumber_receipt")->text(),
                 QStringLiteral("T-77"));
        QCOMPARE(w(screen.get(), invoice ? "lineRefNumber_receipt" : "lineRefNumber_invoice")->text(), QString());
    }
};

CORVALO_TEST_MAIN(TestPosPaying)
#include "tst_pos_paying.moc"
