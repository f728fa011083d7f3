/*
 * Makes payments and drawer openings go wrong and checks that the dialog reports the failure,
 * never a success, and that the sale row stays as it was. Failures come from a trigger on the sale
 * table, from amounts that cannot be parsed, and from a folder standing where the print file
 * should go. Status texts are collected through the whole step, so a success message that is
 * quickly replaced is noticed too. The cases share one set of databases, so a trigger or folder
 * put in place by one case has to be gone before the next.
 */
#include "CPOS.h"
#include "ModalAnswerer.h"
#include "PayDialog.h"
#include "PayingFixture.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QLatin1String>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QMessageBox>

// Payments that do not land: the dialog never says they did.
class TestPaymentFailures : public QObject
{
    Q_OBJECT

private:
    RecordingMainWindow mainWindow;

private slots:
    void initTestCase()
    {
        // Without further arguments setUp uses SQLite files, so these cases do not need the test
        // server.
        QVERIFY(PayingFixture::setUp(&mainWindow));
    }

    void cleanupTestCase()
    {
        PayingFixture::dropDatabases();
    }

    // Qt Test calls this after every case and data row, also a failed one, so a trigger left by a
    // test that stopped halfway cannot break the next. It must also succeed when there is no
    // trigger to remove.
    void cleanup()
    {
        QVERIFY(PayingFixture::failSaleUpdates(false));
    }

    // The sale row cannot be updated: an error, no print, no cash counted.
    void failingSave_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("save button") << "push_save";
        QTest::newRow("enter in the paid field") << "enter";
        QTest::newRow("pay due") << "push_pay_due";
    }

    void failingSave()
    {
        QFETCH(QString, how);
        // The shift starts at 100, so counting the payment of 100 as cash would make it 200.
        auto screen = PosFixture::makeScreen({{"shift_started", true}, {"shift_current_balance", 100}});
        PayingFixture::ringUp(screen.get(), {"HUNDRED"});
        const QVariantList before = PayingFixture::saleRow(screen->transactionId, "*");
        // Put in place after the sale is rung up and its row is read, so only the payment meets
        // the trigger.
        QVERIFY(PayingFixture::failSaleUpdates(true));

        ModalAnswerer answerer;
        QStringList statuses;
        // Starts as true, so the check below fails unless the button was really read as disabled.
        bool printEnabled = true;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            QLineEdit* paid = PayingFixture::field(dialog, "line_paid_amount");
            PayingFixture::type(paid, "100");
            statuses = PayingFixture::statusesDuring(dialog, [&] {
                if (how == QLatin1String("enter")) {
                    QTest::keyClick(paid, Qt::Key_Return);
                    // Not saved, so the next Enter saves again instead of printing.
                    QTest::keyClick(paid, Qt::Key_Return);
                } else {
                    // In the other rows "how" is the object name of the button to click.
                    PayingFixture::click(dialog, how);
                }
            });
            printEnabled = dialog->findChild<QPushButton*>("push_print")->isEnabled();
        }));
        QCOMPARE(statuses.last(), QStringLiteral("Error occurred while saving."));
        // Looks at every text shown, since the last one alone would hide a success message that
        // came first.
        QVERIFY2(!statuses.contains(QStringLiteral("Payment saved successfully.")), qPrintable(statuses.join(" / ")));
        QVERIFY(!printEnabled);
        // Compares the line in the file on disk, not a value that QSettings may still hold in
        // memory.
        QCOMPARE(PayingFixture::settingsFileLine("shift_current_balance"), QStringLiteral("shift_current_balance=100"));
        QVERIFY(PayingFixture::failSaleUpdates(false));
        // Every column must be unchanged, not just the paid amount.
        QCOMPARE(PayingFixture::saleRow(screen->transactionId, "*"), before);
    }

    // Typed amounts that do not parse are refused; nothing reaches the sale.
    void unreadableAmounts_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("paid") << "line_paid_amount" << "abc" << "Paid amount is not valid. Example 50.75";
        // Begins like a number, so reading just the leading "1.2" would let it through; the text
        // has to parse as a whole.
        QTest::newRow("paid with two points") << "line_paid_amount" << "1.2.3"
                                              << "Paid amount is not valid. Example 50.75";
        QTest::newRow("adjustment") << "line_adjustment" << "5x" << "Adjustment is not valid. Example 50.75";
    }

    void unreadableAmounts()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        auto screen = PosFixture::makeScreen({{"enable_total_adjustment", 1}});
        PayingFixture::ringUp(screen.get(), {"HUNDRED"});
        const QVariantList before = PayingFixture::saleRow(screen->transactionId, "*");
        // The refused amount must not reach the sales screen's own paid field either, so its text
        // is kept for comparison.
        const QString screenPaid = screen->findChild<QLineEdit*>("lineEditPaid")->text();

        ModalAnswerer answerer;
        QString status;
        bool focused = false;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            // A valid amount goes in first, so in the adjustment row the adjustment is the only
            // thing wrong. In the paid rows the bad text then goes into this same field.
            PayingFixture::type(PayingFixture::field(dialog, "line_paid_amount"), "100");
            PayingFixture::type(PayingFixture::field(dialog, field), text);
            PayingFixture::click(dialog, "push_save");
            status = PayingFixture::status(dialog);
            // The refusal puts the cursor into the field at fault. This has to be read here, while
            // the dialog is still open.
            focused = PayingFixture::field(dialog, field)->hasFocus();
        }));
        QCOMPARE(status, message);
        QVERIFY(focused);
        QCOMPARE(PayingFixture::saleRow(screen->transactionId, "*"), before);
        QCOMPARE(screen->findChild<QLineEdit*>("lineEditPaid")->text(), screenPaid);
    }

    // F7: the drawer on the receipt printer opens when its page is written and
    // is not available when it cannot be. A serial drawer whose port does not
    // open is switched off at start-up, so F7 goes through the receipt printer.
    void cashDrawerNotAvailable_data()
    {
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<bool>("pageWritable");
        QTest::addColumn<QString>("status");
        QTest::newRow("drawer on the receipt printer") << QVariantMap{} << true << "Cash drawer opened";
        QTest::newRow("receipt printer, page not written") << QVariantMap{} << false << "Cash drawer is not available.";
        QTest::newRow("serial drawer that did not open") << QVariantMap{{"cd_connected_to_receipt_printer", 0}} << true
                                                         << "Cash drawer opened";
    }

    void cashDrawerNotAvailable()
    {
        QFETCH(QVariantMap, settings);
        QFETCH(bool, pageWritable);
        QFETCH(QString, status);
        // Only the serial row sets this key, so its presence tells which kind of drawer is being
        // tested.
        const bool serial = settings.contains("cd_connected_to_receipt_printer");
        ModalAnswerer answerer;
        if (serial) {
            // The serial drawer's port ("NONE") does not open at start-up.
            answerer.answerMessageBox(QMessageBox::Ok);
        }
        auto screen = PosFixture::makeScreen(settings);
        // Straight after construction the serial drawer still counts as in use. It is switched off
        // once the start-up message has come and been answered, which is why the same call is
        // checked again after waitUntilDone.
        QCOMPARE(screen->usesSerialCashDrawer(), serial);
        if (serial) {
            QVERIFY(answerer.waitUntilDone());
            QCOMPARE(answerer.last().title, QStringLiteral("Test"));
            QVERIFY(!screen->usesSerialCashDrawer());
        }
        // A folder standing at the page's file keeps it from being written.
        const QString page =
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/pdf_print.pdf");
        // Clears both things that may be at this path from before: QFile::remove takes a file,
        // removeRecursively a folder. Either call does no harm when there is nothing to remove.
        QFile::remove(page);
        QDir(page).removeRecursively();
        if (!pageWritable) {
            // The inner folder keeps the outer one from being empty, so it cannot be removed like
            // an empty folder to make room for the file.
            QVERIFY(QDir().mkpath(page + "/inside"));
        }
        PayingFixture::ringUp(screen.get(), {"HUNDRED"});
        QStringList statuses;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            dialog->activateWindow();
            // Qt runs a window's shortcuts only while that window is active, so F7 sent too early
            // could be lost.
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            statuses = PayingFixture::statusesDuring(dialog, [&] { QTest::keyClick(dialog, Qt::Key_F7); });
        }));
        // Done before the comparisons, because a failing QCOMPARE returns at once and would leave
        // the folder blocking later prints.
        QDir(page).removeRecursively();
        QCOMPARE(statuses.last(), status);
        // When the drawer is not available, the text "Cash drawer opened" must not appear even for
        // a moment before the final one.
        if (status != QLatin1String("Cash drawer opened")) {
            QVERIFY(!statuses.contains(QStringLiteral("Cash drawer opened")));
        }
    }
};

CORVALO_TEST_MAIN(TestPaymentFailures)
#include "tst_payment_failures.moc"
