/*
 * Checks the payment dialog without a database: amounts go in as text through setAmounts, a
 * payment is typed, and the outcome is read from the fields, payment(), paidTotalText() and
 * okPressed. Due is total less already paid less this payment, recalculated while typing.
 * okPressed tells an accepted payment from an abandoned one, so the tests check it for OK, a
 * refused entry and the three ways to cancel.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "ModalAnswerer.h"
#include "POPayDialog.h"
#include "PurchaseFixture.h"
#include "PosFixture.h"
#include "TestMain.h"

#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

using PurchaseFixture::poChild;

// The payment dialog alone: what it shows, what it hands back, what it refuses.
class TestPoPayDialog : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;

private slots:
    void initTestCase() { PurchaseFixture::clearArtifacts(); }

    // Runs before each test and data row, so that a decimal_places value or an unused answer from
    // one does not carry over to the next.
    void init()
    {
        PosFixture::resetSettings();
        answerer.clear();
    }

    void cleanupTestCase() { answerer.writeTranscript(); }

    // With 100 in total and 40 already paid, a payment of 25 leaves 100 - 40 - 25 = 35 due and
    // brings the paid total to 65. More than the due is accepted and makes it negative, -10 for
    // 70; a payment of -5 takes money back, so 65 is due again.
    void amounts_data()
    {
        QTest::addColumn<QString>("decimals");
        QTest::addColumn<QString>("payment");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("paidTotal");
        QTest::addColumn<double>("value");
        QTest::newRow("opened") << "2" << "0" << "60.00" << "40.00" << 0.0;
        QTest::newRow("part") << "2" << "25" << "35.00" << "65.00" << 25.0;
        QTest::newRow("above the due") << "2" << "70" << "-10.00" << "110.00" << 70.0;
        QTest::newRow("three decimals") << "3" << "0" << "60.000" << "40.000" << 0.0;
        QTest::newRow("negative") << "2" << "-5" << "65.00" << "35.00" << -5.0;
    }

    void amounts()
    {
        QFETCH(QString, decimals);
        QFETCH(QString, payment);
        // Set before the dialog is built; the row with three decimals then expects the passed
        // "60.00" to be shown as 60.000.
        PosFixture::setSetting("decimal_places", decimals);
        POPayDialog dialog(nullptr);
        dialog.setAmounts("100.00", "40.00", "60.00");
        auto* thisPayment = poChild<QLineEdit>(&dialog, "line_this_payment");
        QCOMPARE(thisPayment->text(), QString("0"));
        // The 0 is selected, so the first key typed replaces it instead of being added to it.
        QCOMPARE(thisPayment->selectedText(), QString("0"));
        // setText() emits textChanged but not textEdited, and the due amount must follow without a
        // button being pressed.
        thisPayment->setText(payment);
        QTEST(poChild<QLineEdit>(&dialog, "line_due")->text(), "due");
        QTEST(dialog.paidTotalText(), "paidTotal");
        QTEST(dialog.payment(), "value");
        for (const char* name : {"line_total_amount", "line_already_paid", "line_due"}) {
            QVERIFY2(poChild<QLineEdit>(&dialog, name)->isReadOnly(), name);
        }
        // One picture is enough, so only this row shows the dialog.
        if (QByteArray(QTest::currentDataTag()) == "part") {
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            Artifacts::saveScreenshot(&dialog, "pay_dialog");
        }
    }

    void decimalComma()
    {
        *CAppContext::instance()->locale = QLocale(QLocale::German, QLocale::Germany);
        // Built after the locale is replaced. 12,5 must be read as 12.5, not 125, and the results
        // are written with a comma too: 40 + 12.5 = 52,50 paid and 100 - 52.5 = 47,50 due.
        POPayDialog dialog(nullptr);
        dialog.setAmounts("100,00", "40,00", "60,00");
        poChild<QLineEdit>(&dialog, "line_this_payment")->setText("12,5");
        QCOMPARE(dialog.payment(), 12.5);
        QCOMPARE(dialog.paidTotalText(), QString("52,50"));
        QCOMPARE(poChild<QLineEdit>(&dialog, "line_due")->text(), QString("47,50"));
    }

    // A payment that is no number is refused and the dialog stays open.
    void notANumber()
    {
        POPayDialog dialog(nullptr);
        dialog.setAmounts("100.00", "40.00", "60.00");
        // show() instead of exec(), so that control stays here and the same dialog can be used
        // again after the refusal.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        poChild<QLineEdit>(&dialog, "line_this_payment")->setText("abc");
        // Unreadable text counts as no payment, so the due amount stays at 100 - 40.
        QCOMPARE(poChild<QLineEdit>(&dialog, "line_due")->text(), QString("60.00"));
        answerer.answerMessageBox(QMessageBox::Ok);
        poChild<QPushButton>(&dialog, "push_ok")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QString("PO Payment"));
        QCOMPARE(answerer.last().text, QString("Please enter a valid payment amount."));
        QVERIFY(!dialog.okPressed);
        QVERIFY(dialog.isVisible());
        // The refusal leaves the dialog usable: a valid amount is then accepted without another
        // message.
        poChild<QLineEdit>(&dialog, "line_this_payment")->setText("25");
        poChild<QPushButton>(&dialog, "push_ok")->click();
        QVERIFY(dialog.okPressed);
        QVERIFY(!dialog.isVisible());
    }

    void cancelled_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Esc") << "esc";
        QTest::newRow("close button") << "close";
    }

    void cancelled()
    {
        QFETCH(QString, how);
        POPayDialog dialog(nullptr);
        dialog.setAmounts("100.00", "40.00", "60.00");
        // An amount is typed first, so that there is something to give up; okPressed must stay
        // false all the same.
        poChild<QLineEdit>(&dialog, "line_this_payment")->setText("25");
        // exec() blocks until the dialog closes, so the closing action is queued beforehand and
        // runs as soon as its event loop starts.
        QTimer::singleShot(0, &dialog, [&dialog, how]() {
            if (how == "cancel") {
                poChild<QPushButton>(&dialog, "push_cancel")->click();
            } else if (how == "esc") {
                QTest::keyClick(&dialog, Qt::Key_Escape);
            } else {
                dialog.close();
            }
        });
        dialog.exec();
        QVERIFY(!dialog.okPressed);
    }
};

CORVALO_TEST_MAIN(TestPoPayDialog)
#include "tst_po_pay_dialog.moc"
