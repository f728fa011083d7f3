/*
 * Follows a shift's cash balance in the settings file while one sale of 45.00 is paid and then
 * saved again in the payment dialog. Each test starts the shift at 100, except for one row without
 * a shift, and reads the shift_current_balance line after each save. The texts are gathered in a
 * list inside the pay() callback and compared in order once it returns. Together the cases show
 * that the balance follows the cash the sale holds now, which is the paid amount less change, and
 * not the sum of all saves.
 */
#include "CPOS.h"
#include "ModalAnswerer.h"
#include "PayDialog.h"
#include "PayingFixture.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// Cash paid while a shift is open goes into the shift's balance, once.
class TestShiftCash : public QObject
{
    Q_OBJECT

private:
    RecordingMainWindow mainWindow;

private slots:
    void initTestCase()
    {
        QVERIFY(PayingFixture::setUp(&mainWindow));
    }

    void cleanupTestCase()
    {
        PayingFixture::dropDatabases();
    }

    void shiftBalance_data()
    {
        QTest::addColumn<bool>("shiftOpen");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("afterSave");
        QTest::addColumn<QString>("afterAdjustmentEnter");

        // 50 paid less 5 change adds 45 to the 100, and the second save adds nothing. A check
        // leaves the 100 alone, and without a shift no line is expected at all, which reads as an
        // empty text.
        QTest::newRow("cash") << true << "CASH" << "shift_current_balance=145" << "shift_current_balance=145";
        QTest::newRow("check") << true << "CHECK" << "shift_current_balance=100" << "shift_current_balance=100";
        QTest::newRow("no shift") << false << "CASH" << "" << "";
    }

    // A sale of 45.00 paid with 50 (change 5), then saved again with Enter in the adjustment field.
    void shiftBalance()
    {
        QFETCH(bool, shiftOpen);
        QFETCH(QString, type);
        QFETCH(QString, afterSave);
        QFETCH(QString, afterAdjustmentEnter);

        QVariantMap settings{{"enable_total_adjustment", 1}};
        // Without a shift neither key is set, so the test also shows that a cash sale does not
        // create a balance line.
        if (shiftOpen) {
            settings.insert("shift_started", true);
            settings.insert("shift_current_balance", 100);
        }
        auto screen = PosFixture::makeScreen(settings);
        // Makes sure the starting balance has reached the file before the sale, so that the later
        // 145 is measured from a known 100.
        QCOMPARE(PayingFixture::settingsFileLine("shift_current_balance"),
                 shiftOpen ? QStringLiteral("shift_current_balance=100") : QString());
        PayingFixture::ringUp(screen.get(), {"FORTYFIVE"});

        ModalAnswerer answerer;
        QStringList seen;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            dialog->findChild<QComboBox*>("comboPaymentType")->setCurrentText(type);
            PayingFixture::type(PayingFixture::field(dialog, "line_paid_amount"), "50");
            seen << PayingFixture::field(dialog, "line_change_amount")->text();
            PayingFixture::click(dialog, "push_save");
            seen << PayingFixture::status(dialog) << PayingFixture::settingsFileLine("shift_current_balance");
            // Nothing is changed before this second save, so a balance of 190 here would mean that
            // the same 45 had been counted twice.
            QTest::keyClick(PayingFixture::field(dialog, "line_adjustment"), Qt::Key_Return);
            seen << PayingFixture::settingsFileLine("shift_current_balance");
        }));
        QCOMPARE(seen, (QStringList{"5.00", "Payment saved successfully.", afterSave, afterAdjustmentEnter}));
        // The change is stored as a negative amount due: 45 - 50 = -5. PAID keeps the full 50,
        // though only 45 of it went into the balance.
        QCOMPARE(PayingFixture::saleRow(screen->transactionId, "PAID, AMOUNT_DUE, STATUS, PAYMENT_TYPE"),
                 (QVariantList{50.0, -5.0, 2, type}));
    }

    // A re-save that moves the payment away from cash takes its cash back,
    // and one that moves it back counts it again.
    void changedPaymentTypeMovesTheCash()
    {
        auto screen = PosFixture::makeScreen(
            {{"enable_total_adjustment", 1}, {"shift_started", true}, {"shift_current_balance", 100}});
        PayingFixture::ringUp(screen.get(), {"FORTYFIVE"});
        ModalAnswerer answerer;
        QStringList seen;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            auto* type = dialog->findChild<QComboBox*>("comboPaymentType");
            QLineEdit* adjustment = PayingFixture::field(dialog, "line_adjustment");
            type->setCurrentText("CASH");
            PayingFixture::type(PayingFixture::field(dialog, "line_paid_amount"), "50");
            PayingFixture::click(dialog, "push_save");
            seen << PayingFixture::settingsFileLine("shift_current_balance");
            // Saved as CHECK, the sale gives its 45 back and the balance falls from 145 to 100;
            // saved as CASH again, it returns to 145.
            for (const char* next : {"CHECK", "CASH"}) {
                type->setCurrentText(next);
                adjustment->setFocus();
                QTest::keyClick(adjustment, Qt::Key_Return);
                // The status text is the same after every save, so it cannot prove alone that this
                // one took place; the changed balance does.
                seen << PayingFixture::status(dialog) << PayingFixture::settingsFileLine("shift_current_balance");
            }
        }));
        QCOMPARE(seen, (QStringList{"shift_current_balance=145", "Payment saved successfully.",
                                    "shift_current_balance=100", "Payment saved successfully.",
                                    "shift_current_balance=145"}));
        // The paid amount is still 50 after three saves, so changing the type moved the cash
        // without adding another payment.
        QCOMPARE(PayingFixture::saleRow(screen->transactionId, "PAYMENT_TYPE, PAID"), (QVariantList{"CASH", 50.0}));
    }

    // A second save that changes the cash counts only the difference.
    void changedPaymentCountsTheDifference()
    {
        auto screen = PosFixture::makeScreen(
            {{"enable_total_adjustment", 1}, {"shift_started", true}, {"shift_current_balance", 100}});
        PayingFixture::ringUp(screen.get(), {"FORTYFIVE"});
        ModalAnswerer answerer;
        QStringList seen;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            // No payment type is chosen here. The 145 after the first save shows that the dialog's
            // initial choice counts as cash.
            PayingFixture::type(PayingFixture::field(dialog, "line_paid_amount"), "50");
            PayingFixture::click(dialog, "push_save");
            seen << PayingFixture::settingsFileLine("shift_current_balance");
            // 5 off: 40.00 payable, so 10 change and 40 cash taken in all.
            PayingFixture::type(PayingFixture::field(dialog, "line_adjustment"), "5");
            QTest::keyClick(PayingFixture::field(dialog, "line_adjustment"), Qt::Key_Return);
            seen << PayingFixture::status(dialog) << PayingFixture::settingsFileLine("shift_current_balance");
        }));
        // The sale now holds 40 in cash instead of 45, so the balance drops by 5 to 140. Counting
        // the second save in full would give 185, and ignoring it would leave 145.
        QCOMPARE(seen, (QStringList{"shift_current_balance=145", "Payment saved successfully.",
                                    "shift_current_balance=140"}));
    }
};

CORVALO_TEST_MAIN(TestShiftCash)
#include "tst_shift_cash.moc"
