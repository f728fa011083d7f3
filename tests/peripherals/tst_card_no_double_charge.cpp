#include "CPOS.h"
#include "CardServiceStandIn.h"
#include "ModalAnswerer.h"
#include "PayDialog.h"
#include "PayingFixture.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariant>

// An approved card whose sale could not be stored is never charged again.
class TestCardNoDoubleCharge : public QObject
{
    Q_OBJECT

private:
    RecordingMainWindow mainWindow;
    CardServiceStandIn* service = nullptr;

    std::unique_ptr<CPOS> cardScreen()
    {
        auto screen = PosFixture::makeScreen({{"pos_epayment_enabled", 1},
                                              {"pos_payment_processor", 1},
                                              {"pos_base_url_cip", service->baseAddress()}});
        PayingFixture::ringUp(screen.get(), {"HUNDRED"});
        return screen;
    }

    // SAVE with CREDIT CARD and `paid`; a message box that comes is answered.
    static QString save(PayDialog* dialog, ModalAnswerer* answerer, const QString& paid = QString())
    {
        dialog->findChild<QComboBox*>("comboPaymentType")->setCurrentText("CREDIT CARD");
        if (!paid.isEmpty()) {
            PayingFixture::type(PayingFixture::field(dialog, "line_paid_amount"), paid);
        }
        const int before = answerer->records().size();
        answerer->answerMessageBox(QMessageBox::Ok, 1500);
        PayingFixture::click(dialog, "push_save");
        answerer->waitUntilDone(3000);
        QString seen = PayingFixture::status(dialog);
        if (answerer->records().size() > before) {
            seen = answerer->records().last().text + " / " + seen;
        }
        answerer->clear();
        return seen;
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

    void init()
    {
        service = new CardServiceStandIn(this);
        service->scriptLaunch({CardServiceStandIn::launched("T-1"), CardServiceStandIn::launched("T-2")});
        service->scriptResults("T-1", {CardServiceStandIn::result(102), CardServiceStandIn::approved("XXXX1234")});
        service->scriptResults("T-2", {CardServiceStandIn::approved("XXXX9999")});
    }

    void cleanup()
    {
        QVERIFY(PayingFixture::failSaleUpdates(false));
        delete service;
        service = nullptr;
    }

    // Retried in the same dialog: saved with the first approval, one launch only.
    void retryInTheSameDialog()
    {
        auto screen = cardScreen();
        QVERIFY(PayingFixture::failSaleUpdates(true));
        ModalAnswerer answerer;
        QStringList seen;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            seen << save(dialog, &answerer, "100");
            seen << save(dialog, &answerer);
            QVERIFY(PayingFixture::failSaleUpdates(false));
            seen << save(dialog, &answerer);
        }));
        QCOMPARE(seen, (QStringList{"Payment processed successfully! / Error occurred while saving.",
                                    "Error occurred while saving.", "Payment saved successfully."}));
        QCOMPARE(service->count("/launch"), 1);
        QCOMPARE(PayingFixture::saleRow(screen->transactionId, "REFERENCE_NUMBER, NOTES, PAID, STATUS"),
                 (QVariantList{"T-1", "Masked Account: XXXX1234\nTransaction ID: T-1", 100.0, 2}));
    }

    // Retried after closing the dialog and pressing F5 again, with the same
    // amount typed again or taken as offered.
    void retryAfterReopening_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("amount offered") << QString();
        QTest::newRow("amount typed again") << "100";
        QTest::newRow("amount typed with decimals") << "100.00";
    }

    void retryAfterReopening()
    {
        QFETCH(QString, typed);
        auto screen = cardScreen();
        QVERIFY(PayingFixture::failSaleUpdates(true));
        ModalAnswerer answerer;
        QString first;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            first = save(dialog, &answerer, "100");
        }));
        QCOMPARE(first, QStringLiteral("Payment processed successfully! / Error occurred while saving."));
        QVERIFY(PayingFixture::failSaleUpdates(false));

        QStringList seen;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            seen << PayingFixture::field(dialog, "line_payable_amount")->text()
                 << PayingFixture::field(dialog, "line_paid_amount")->text();
            seen << save(dialog, &answerer, typed);
        }));
        QCOMPARE(seen, (QStringList{"100.00", "100.00", "Payment saved successfully."}));
        QCOMPARE(service->count("/launch"), 1);
        QCOMPARE(PayingFixture::saleRow(screen->transactionId, "REFERENCE_NUMBER, NOTES, PAID, AMOUNT_DUE, STATUS"),
                 (QVariantList{"T-1", "Masked Account: XXXX1234\nTransaction ID: T-1", 100.0, 0.0, 2}));
    }

    // A different amount is a new payment and goes to the card again.
    void differentAmountIsANewCharge()
    {
        auto screen = cardScreen();
        QVERIFY(PayingFixture::failSaleUpdates(true));
        ModalAnswerer answerer;
        QStringList seen;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            seen << save(dialog, &answerer, "100");
            QVERIFY(PayingFixture::failSaleUpdates(false));
            seen << save(dialog, &answerer, "60");
        }));
        QCOMPARE(seen, (QStringList{"Payment processed successfully! / Error occurred while saving.",
                                    "Payment processed successfully! / Payment saved successfully."}));
        QCOMPARE(service->count("/launch"), 2);
        QCOMPARE(PayingFixture::saleRow(screen->transactionId, "REFERENCE_NUMBER, PAID").value(0).toString(),
                 QStringLiteral("T-2"));
    }

    // A stored payment leaves no approval behind for the next card payment.
    void storedApprovalIsNotReused()
    {
        auto screen = cardScreen();
        ModalAnswerer answerer;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) { save(dialog, &answerer, "40"); }));
        QStringList seen;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            seen << PayingFixture::field(dialog, "line_paid_amount")->text();
            seen << save(dialog, &answerer, "0");
        }));
        QCOMPARE(seen.first(), QStringLiteral("0.0"));
        QCOMPARE(service->count("/launch"), 2);
    }
};

CORVALO_TEST_MAIN(TestCardNoDoubleCharge)
#include "tst_card_no_double_charge.moc"
