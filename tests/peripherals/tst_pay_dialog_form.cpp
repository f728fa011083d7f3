/*
 * Drives the payment dialog with keys, clicks and direct calls, and checks its fields, its status
 * line and what it hands over. Behind the dialog stands a FakePaymentScreen that counts saves,
 * prints and printer drawer calls, keeps the details of a save and returns the results a test has
 * set. Settings, locale, role and module permissions live in the shared application context, and
 * init puts them back before each test. A test that needs other settings writes them before it
 * makes the dialog. Printing depends on an earlier successful save, so the order of steps within a
 * test matters.
 */
#include "CAppContext.h"
#include "FakePaymentScreen.h"
#include "ModalAnswerer.h"
#include "PayDialog.h"
#include "TestMain.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QApplication>
#include <QLatin1String>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

// The payment dialog's own behaviour, over a recording stand-in of the sales screen.
class TestPayDialogForm : public QObject
{
    Q_OBJECT

private:
    QSettings* settings() { return CAppContext::instance()->settings; }

    // Looks a widget up by type and object name. A wrong name or type ends the whole run through
    // qFatal, so callers use the pointer without checking it.
    template <typename T> static T* child(PayDialog* dialog, const char* name)
    {
        T* widget = dialog->findChild<T*>(QLatin1String(name));
        if (!widget) {
            qFatal("no child %s", name);
        }
        return widget;
    }
    static QString text(PayDialog* dialog, const char* name) { return child<QLineEdit>(dialog, name)->text(); }
    static QString status(PayDialog* dialog) { return child<QLabel>(dialog, "labelStatus")->text(); }

    // A shown dialog over `screen` with the sale's texts.
    void open(PayDialog* dialog, FakePaymentScreen* screen, const QString& total, const QString& paid = "0.00",
              const QString& adjustment = "0.00", const QString& type = "CASH")
    {
        // The dialog keeps only a pointer to the screen. The tests declare the screen before the
        // dialog, so that it is destroyed after it.
        dialog->pos = screen;
        dialog->setPaymentData(type, total, "0.00", adjustment, paid, total, "0.00", "R-1");
        dialog->show();
        dialog->activateWindow();
        // Focus and key presses reach the fields only in an active window. A failure here returns
        // from open alone, and the test goes on, already marked as failed.
        QVERIFY(QTest::qWaitForWindowActive(dialog));
    }

    // Replaces a field's text as a user would, key by key. setText would skip the textEdited
    // signal, which comes only from real editing.
    static void retype(QLineEdit* edit, const QString& value)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, value);
    }

private slots:
    // Qt Test calls this before every test function and every data row, so settings, role and
    // permissions changed by one row do not reach the next.
    void init()
    {
        settings()->clear();
        settings()->setValue(QStringLiteral("do_not_show_help_messages"), true);
        settings()->setValue(QStringLiteral("enable_total_adjustment"), 1);
        *CAppContext::instance()->locale = QLocale(QLocale::English, QLocale::UnitedStates);
        CAppContext* context = CAppContext::instance();
        context->loginName = QStringLiteral("cashier");
        // A role other than ADMINISTRATOR and permissions without module 19 leave the discount cap
        // in force unless a test lifts it.
        context->roleName = QStringLiteral("CASHIER");
        context->setModulePermissions({0});
    }

    // Payable, change and total discount follow the paid and adjustment fields.
    void recalculation_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("alreadyPaid");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("payable");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("totalDiscount");

        // The due amount goes below zero by the same sum that the change shows: 100 - 120 = -20.
        QTest::newRow("paid over total") << "100.00" << "0" << "line_paid_amount" << "120" << "100.00" << "20.00"
                                         << "-20.00" << "0.00";
        // With too little paid the change is a bare 0. Once the payable amount is reached it has
        // two decimals, as the next row shows with 0.00.
        QTest::newRow("paid under total") << "100.00" << "0" << "line_paid_amount" << "60" << "100.00" << "0"
                                          << "40.00" << "0.00";
        QTest::newRow("paid exactly") << "100.00" << "0" << "line_paid_amount" << "100" << "100.00" << "0.00"
                                      << "0.00" << "0.00";
        // What was paid before lowers the payable amount, 100 - 30 = 70, so typing 70 settles the
        // sale.
        QTest::newRow("paid before") << "100.00" << "30.00" << "line_paid_amount" << "70" << "70.00" << "0.00"
                                     << "0.00" << "0.00";
        // Here the adjustment field is edited and not the paid one, and the change stays a bare 0
        // although nothing is due.
        QTest::newRow("adjustment to exact") << "100.00" << "100.00" << "line_adjustment" << "0" << "0.00" << "0"
                                             << "0.00" << "0.00";
        QTest::newRow("adjustment") << "100.00" << "0" << "line_adjustment" << "10" << "90.00" << "0" << "90.00"
                                    << "10.00";
        // The percentage is taken from the total: 10% of 250 is 25 off, which leaves 225 to pay.
        QTest::newRow("percent") << "250.00" << "0" << "line_adjustment_percent" << "10" << "225.00" << "0"
                                 << "225.00" << "25.00";
        // While typing, text that is no number raises no error; only a save refuses it.
        QTest::newRow("unreadable paid counts as 0")
            << "100.00" << "0" << "line_paid_amount" << "abc" << "100.00" << "0" << "100.00" << "0.00";
    }

    void recalculation()
    {
        QFETCH(QString, total);
        QFETCH(QString, alreadyPaid);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, payable);
        QFETCH(QString, change);
        QFETCH(QString, due);
        QFETCH(QString, totalDiscount);

        FakePaymentScreen screen;
        PayDialog dialog(nullptr);
        open(&dialog, &screen, total, alreadyPaid);
        // The field to type in comes from the row, so one body covers the paid amount, the
        // adjustment and the percentage.
        retype(child<QLineEdit>(&dialog, qPrintable(field)), typed);
        QCOMPARE(text(&dialog, "line_payable_amount"), payable);
        QCOMPARE(text(&dialog, "line_change_amount"), change);
        QCOMPARE(text(&dialog, "line_due_amount"), due);
        QCOMPARE(text(&dialog, "line_total_discount"), totalDiscount);
    }

    // The keypad types into the focused field and keeps it focused.
    void keypad_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("result");

        // A text of 0.00 or 0 counts as untouched, and the first digit replaces it.
        QTest::newRow("0 on 0.00") << "0.00" << QStringList{"push0"} << "0";
        QTest::newRow("5 on 0") << "0" << QStringList{"push5"} << "5";
        // 0.0 is taken as an amount half typed, so the digit is added at the end and gives 0.05.
        QTest::newRow("5 on 0.0") << "0.0" << QStringList{"push5"} << "0.05";
        QTest::newRow("digits and dot") << "" << QStringList{"push1", "push2", "pushDot", "push5"} << "12.5";
        QTest::newRow("back") << "123" << QStringList{"pushBack"} << "12";
        QTest::newRow("sign of positive") << "12" << QStringList{"push_plus_minus"} << "-12";
        QTest::newRow("sign of negative") << "-12" << QStringList{"push_plus_minus"} << "12";
        // Zero has no sign; the field must not turn into -0.
        QTest::newRow("sign of zero") << "0" << QStringList{"push_plus_minus"} << "0";
        // A quick amount replaces the text instead of adding to it: 7 becomes 20 and not 720.
        QTest::newRow("quick amount") << "7" << QStringList{"push_quick_five"} << "20";
    }

    void keypad()
    {
        QFETCH(QString, start);
        QFETCH(QStringList, buttons);
        QFETCH(QString, result);

        FakePaymentScreen screen;
        PayDialog dialog(nullptr);
        open(&dialog, &screen, "100.00");
        QLineEdit* paid = child<QLineEdit>(&dialog, "line_paid_amount");
        paid->setText(start);
        paid->setFocus();
        // Puts the cursor at the end and drops any selection, so that a digit is added to the text
        // and does not overwrite it.
        paid->end(false);
        for (const QString& button : buttons) {
            QTest::mouseClick(child<QPushButton>(&dialog, qPrintable(button)), Qt::LeftButton);
        }
        QCOMPARE(paid->text(), result);
        // A click on an ordinary button can take the focus away; here it has to stay, or the next
        // key typed would miss the field.
        QCOMPARE(QApplication::focusWidget(), paid);
    }

    // Quick buttons show the currency with the amounts; the longest sets the width.
    void quickButtonsAndWidth_data()
    {
        QTest::addColumn<QString>("fifth");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("width");
        QTest::newRow("defaults") << QString() << "$20" << 820;
        // The longer caption $1000 widens the dialog by 24 pixels, from 820 to 844, while the
        // height stays at 650.
        QTest::newRow("four digits") << "1000" << "$1000" << 844;
    }

    void quickButtonsAndWidth()
    {
        QFETCH(QString, fifth);
        QFETCH(QString, caption);
        QFETCH(int, width);
        // The settings have to be there before the dialog is made: it is neither filled nor shown
        // in this test, so captions and width come from its constructor.
        settings()->setValue(QStringLiteral("CURRENCY_SYMBOL"), QStringLiteral("$"));
        if (!fifth.isEmpty()) {
            settings()->setValue(QStringLiteral("ctrl_plus_five"), fifth);
        }
        PayDialog dialog(nullptr);
        QCOMPARE(child<QPushButton>(&dialog, "push_quick_one")->text(), QStringLiteral("$1"));
        QCOMPARE(child<QPushButton>(&dialog, "push_quick_five")->text(), caption);
        QCOMPARE(dialog.width(), width);
        QCOMPARE(dialog.height(), 650);
    }

    // The adjustment cap: 10% of 200 with 0.01 tolerance, lifted by module 19.
    void adjustmentCap_data()
    {
        QTest::addColumn<bool>("adjustments");
        QTest::addColumn<QString>("adjustment");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("saved");

        // 10% of 200 is 20.00, and with the tolerance 20.01 is the limit, so 20.005 passes and
        // 20.02 in the next row does not.
        QTest::newRow("within tolerance") << true << "20.005" << "CASHIER" << true;
        QTest::newRow("above the cap") << true << "20.02" << "CASHIER" << false;
        QTest::newRow("administrator") << true << "20.02" << "ADMINISTRATOR" << true;
        QTest::newRow("unlimited discount module") << true << "50" << "DISCOUNTS" << true;
        // The cap holds for discounts only; a negative adjustment raises the total and passes at
        // any size tried here.
        QTest::newRow("negative") << true << "-500" << "CASHIER" << true;
        // With adjustments off the limit falls to the tolerance alone: 5 is refused and 0.01 still
        // passes. The message names the 10.00% all the same.
        QTest::newRow("adjustments off") << false << "5" << "CASHIER" << false;
        QTest::newRow("adjustments off, tiny") << false << "0.01" << "CASHIER" << true;
    }

    void adjustmentCap()
    {
        QFETCH(bool, adjustments);
        QFETCH(QString, adjustment);
        QFETCH(QString, role);
        QFETCH(bool, saved);

        settings()->setValue(QStringLiteral("pos_max_discount"), QStringLiteral("10"));
        settings()->setValue(QStringLiteral("enable_total_adjustment"), adjustments ? 1 : 0);
        CAppContext* context = CAppContext::instance();
        context->roleName = role;
        // Only the DISCOUNTS row gets module 19. The administrator has the same permissions as the
        // cashier, so there the role name itself lifts the cap.
        context->setModulePermissions(role == QLatin1String("DISCOUNTS") ? std::list<int>{0, 19} : std::list<int>{0});

        FakePaymentScreen screen;
        PayDialog dialog(nullptr);
        open(&dialog, &screen, "200.00", "0.00", adjustment);
        child<QLineEdit>(&dialog, "line_adjustment_percent")->setText("10");
        // The adjustment is set after the percentage, because a change of the percentage works out
        // a discount of its own and would otherwise have the last word.
        child<QLineEdit>(&dialog, "line_adjustment")->setText(adjustment);
        child<QLineEdit>(&dialog, "line_paid_amount")->setText("50");
        QCOMPARE(dialog.on_push_save_clicked(), saved);
        QCOMPARE(screen.saves, saved ? 1 : 0);
        if (!saved) {
            QCOMPARE(status(&dialog), QStringLiteral("You are not allowed to enter more than 10.00% discount"));
            QVERIFY(screen.details.isEmpty());
            // A refused save keeps the adjustment for correcting but empties the percentage, which
            // was filled with 10 above so that the clearing can be seen.
            QCOMPARE(text(&dialog, "line_adjustment"), adjustment);
            QCOMPARE(text(&dialog, "line_adjustment_percent"), QString());
            // The focus is checked only where adjustments are on and the cashier can correct the
            // amount.
            if (adjustments) {
                QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(&dialog, "line_adjustment"));
            }
        }
    }

    // What a save hands to the screen, and the states of the buttons after it.
    void saveHandsOverAndSwitchesButtons()
    {
        FakePaymentScreen screen;
        PayDialog dialog(nullptr);
        // 30 of the 100 is already paid, so the 70 typed below settles the sale.
        open(&dialog, &screen, "100.00", "30.00", "0.00", "PayPal");
        QCOMPARE(child<QComboBox>(&dialog, "comboPaymentType")->currentText(), QStringLiteral("PAYPAL"));
        retype(child<QLineEdit>(&dialog, "line_paid_amount"), "70");
        QVERIFY(!child<QPushButton>(&dialog, "push_print")->isEnabled());
        QVERIFY(dialog.on_push_save_clicked());
        // The type is handed over as the combo box spells it, PAYPAL, and not as the PayPal that
        // was passed in.
        QCOMPARE(screen.details, QStringList{"PAYPAL|0.00|100.00|R-1"});
        QCOMPARE(status(&dialog), QStringLiteral("Payment saved successfully."));
        QVERIFY(child<QPushButton>(&dialog, "push_print")->isEnabled());
        // Saving is switched off after a success, so the same payment cannot be stored twice by a
        // second click.
        QVERIFY(!child<QPushButton>(&dialog, "push_save")->isEnabled());
        QVERIFY(!child<QPushButton>(&dialog, "push_pay_due")->isEnabled());

        // A later change must be saved again before printing.
        retype(child<QLineEdit>(&dialog, "line_paid_amount"), "71");
        QVERIFY(!child<QPushButton>(&dialog, "push_print")->isEnabled());
    }

    // Payment types match without regard to case; unknown text leaves CASH.
    void paymentTypeMatching_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("shown");
        QTest::newRow("screen spelling") << "PayPal" << "PAYPAL";
        QTest::newRow("lower case") << "debit card" << "DEBIT CARD";
        QTest::newRow("online") << "ONLINE" << "ONLINE";
        // VOUCHER is not in the list, so the combo box stays on CASH instead of showing an empty
        // entry.
        QTest::newRow("unknown") << "VOUCHER" << "CASH";
    }

    void paymentTypeMatching()
    {
        QFETCH(QString, given);
        QFETCH(QString, shown);
        FakePaymentScreen screen;
        PayDialog dialog(nullptr);
        // The dialog is filled but never shown, as matching the type needs no active window.
        dialog.pos = &screen;
        dialog.setPaymentData(given, "10.00", "0.00", "0.00", "0.00", "10.00", "0.00", QString());
        QCOMPARE(child<QComboBox>(&dialog, "comboPaymentType")->currentText(), shown);
    }

    // Enter in the paid field: save, print, then the already-saved notice.
    void enterSavesThenPrints()
    {
        FakePaymentScreen screen;
        PayDialog dialog(nullptr);
        open(&dialog, &screen, "100.00");
        QLineEdit* paid = child<QLineEdit>(&dialog, "line_paid_amount");
        retype(paid, "100");
        // The same key does three things in turn, depending on what has been done: the first press
        // saves, the second prints, and the third only tells that both are done and leaves the
        // dialog open.
        QTest::keyClick(paid, Qt::Key_Return);
        QCOMPARE(screen.saves, 1);
        QCOMPARE(screen.prints, 0);
        QTest::keyClick(paid, Qt::Key_Return);
        QCOMPARE(screen.saves, 1);
        QCOMPARE(screen.prints, 1);
        QTest::keyClick(paid, Qt::Key_Return);
        QCOMPARE(screen.saves, 1);
        QCOMPARE(screen.prints, 1);
        QCOMPARE(status(&dialog), QStringLiteral("Payment already saved and printed."));
        QVERIFY(dialog.isVisible());
    }

    // A save the screen does not store is never reported as stored.
    void refusedSaveIsAnError_data()
    {
        QTest::addColumn<int>("result");
        // Each of these results must leave the payment unsaved in the dialog's eyes: printing
        // stays off and saving stays on.
        QTest::newRow("not a number") << 1;
        QTest::newRow("refused") << 2;
        QTest::newRow("database error") << 4;
    }

    void refusedSaveIsAnError()
    {
        QFETCH(int, result);
        FakePaymentScreen screen;
        screen.saveResult = result;
        PayDialog dialog(nullptr);
        open(&dialog, &screen, "100.00");
        QLineEdit* paid = child<QLineEdit>(&dialog, "line_paid_amount");
        retype(paid, "100");
        QTest::keyClick(paid, Qt::Key_Return);
        QCOMPARE(status(&dialog), QStringLiteral("Error occurred while saving."));
        QVERIFY(!child<QPushButton>(&dialog, "push_print")->isEnabled());
        QVERIFY(child<QPushButton>(&dialog, "push_save")->isEnabled());
        // The next Enter saves again instead of printing.
        screen.saveResult = 0;
        QTest::keyClick(paid, Qt::Key_Return);
        // The screen counts attempts and not successes, so the refused save and the repeated one
        // make 2.
        QCOMPARE(screen.saves, 2);
        QCOMPARE(screen.prints, 0);
    }

    // Typed amounts that do not parse are refused before anything is handed over.
    void unreadableAmountsAreRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::newRow("paid") << "line_paid_amount" << "Paid amount is not valid. Example 50.75";
        QTest::newRow("adjustment") << "line_adjustment" << "Adjustment is not valid. Example 50.75";
    }

    void unreadableAmountsAreRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, message);
        FakePaymentScreen screen;
        PayDialog dialog(nullptr);
        open(&dialog, &screen, "100.00");
        QLineEdit* edit = child<QLineEdit>(&dialog, qPrintable(field));
        edit->setText("abc");
        // The focus is moved to the save button first. Otherwise the check that it is back in the
        // faulty field would hold without the dialog doing anything.
        child<QPushButton>(&dialog, "push_save")->setFocus();
        QVERIFY(!dialog.on_push_save_clicked());
        QCOMPARE(status(&dialog), message);
        QCOMPARE(QApplication::focusWidget(), edit);
        // Neither details nor a save may reach the screen, since the amounts are checked before
        // the first of them is handed over.
        QVERIFY(screen.details.isEmpty());
        QCOMPARE(screen.saves, 0);

        // Empty fields count as 0.
        edit->clear();
        QVERIFY(dialog.on_push_save_clicked());
    }

    // A card type with e-payments on but another processor stops the save and says why.
    void otherProcessorIsNotAvailable()
    {
        // E-payments are on, but the chosen processor has no client in the dialog, so
        // cardPaymentClient gives null. The save must then stop instead of storing a card payment
        // that was never charged.
        settings()->setValue(QStringLiteral("pos_epayment_enabled"), 1);
        settings()->setValue(QStringLiteral("pos_payment_processor"), 2);
        FakePaymentScreen screen;
        ModalAnswerer answerer;
        PayDialog dialog(nullptr);
        open(&dialog, &screen, "100.00", "0.00", "0.00", "CREDIT CARD");
        QVERIFY(!dialog.cardPaymentClient());
        retype(child<QLineEdit>(&dialog, "line_paid_amount"), "100");
        QVERIFY(!dialog.on_push_save_clicked());
        QCOMPARE(status(&dialog), QStringLiteral("Card payment is not available: the chosen payment processor is not "
                                                 "supported. Choose another payment type."));
        QCOMPARE(text(&dialog, "line_reference_number"), QString());
        QCOMPARE(screen.saves, 0);
        // Leaves time for a box that opens late. The answerer also records the payment dialog
        // itself, so the loop allows that class and no other.
        QTest::qWait(100);
        for (const ModalRecord& record : answerer.records()) {
            QCOMPARE(record.className, QStringLiteral("PayDialog"));
        }
    }

    // F7 reports an opened drawer only when a command went out.
    void cashDrawer_data()
    {
        QTest::addColumn<bool>("serial");
        QTest::addColumn<bool>("printerResult");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("printerCalls");
        QTest::newRow("printer drawer opened") << false << true << "Cash drawer opened" << 1;
        QTest::newRow("printer drawer absent") << false << false << "Cash drawer is not available." << 1;
        // The printer would succeed here, yet it must not be asked: with a serial drawer chosen
        // the dialog does not fall back to the printer, hence 0 calls.
        QTest::newRow("serial drawer not running") << true << true << "Cash drawer is not available." << 0;
    }

    void cashDrawer()
    {
        QFETCH(bool, serial);
        QFETCH(bool, printerResult);
        QFETCH(QString, message);
        QFETCH(int, printerCalls);
        FakePaymentScreen screen;
        screen.serialDrawer = serial;
        screen.printerDrawerResult = printerResult;
        PayDialog dialog(nullptr);
        open(&dialog, &screen, "100.00");
        QTest::keyClick(&dialog, Qt::Key_F7);
        // The message is polled for, as it need not be there the moment the key press returns.
        QTRY_COMPARE(status(&dialog), message);
        QCOMPARE(screen.printerDrawerCalls, printerCalls);
    }

    // The status line shows neutral first and its kind's colour 200 ms later.
    void statusLineColour()
    {
        FakePaymentScreen screen;
        PayDialog dialog(nullptr);
        open(&dialog, &screen, "100.00");
        QLabel* label = child<QLabel>(&dialog, "labelStatus");
        QTest::mouseClick(child<QPushButton>(&dialog, "push_open_cash_drawer"), Qt::LeftButton);
        // Text and neutral colour are checked straight after the click, because the colour changes
        // 200 ms later; a wait in between would miss the gray.
        QCOMPARE(label->text(), QStringLiteral("Cash drawer is not available."));
        QVERIFY(label->styleSheet().contains(QLatin1String("gray")));
        // The limit of 1000 ms is well above the 200 ms, so a slow machine does not fail the test.
        QTRY_VERIFY_WITH_TIMEOUT(label->styleSheet().contains(QLatin1String("red")), 1000);
    }

    // The function keys reach their buttons.
    void functionKeys()
    {
        FakePaymentScreen screen;
        PayDialog dialog(nullptr);
        open(&dialog, &screen, "100.00");
        // The order matters: F5 saves, which allows F3 to print, and Escape comes last because it
        // closes the dialog.
        QTest::keyClick(&dialog, Qt::Key_F5);
        QTRY_COMPARE(screen.details, QStringList{"CASH|0.00|100.00|R-1"});
        QTest::keyClick(&dialog, Qt::Key_F3);
        QTRY_COMPARE(screen.prints, 1);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
    }
};

CORVALO_TEST_MAIN(TestPayDialogForm)
#include "tst_pay_dialog_form.moc"
