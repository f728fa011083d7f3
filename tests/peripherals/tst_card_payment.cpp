/*
 * Follows a card payment from the SAVE button through the polling of a scripted loopback service
 * to the message box and the stored sale row. Each test creates its own service, makes a screen
 * that points to it, and calls attempt() inside the dialog that PayingFixture::pay() opens.
 * Approvals must store the reference and the notes, while other outcomes must leave the row
 * untouched. The timing tests shorten the limits of the dialog's card client before the attempt,
 * and also check that no request follows the outcome.
 */
#include "CPOS.h"
#include "CardServiceStandIn.h"
#include "ChargeItProPayementProcessor.h"
#include "MessageCapture.h"
#include "ModalAnswerer.h"
#include "PayDialog.h"
#include "PayingFixture.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariant>

namespace {

using Reply = LoopbackHttpServer::Reply;

}

// QFETCH and addColumn need Reply as a meta type, and QList<Reply> is then covered as well. The
// macro has to stand at global scope, outside the namespace above.
Q_DECLARE_METATYPE(LoopbackHttpServer::Reply)

// A card payment from the sales screen through the dialog and the card
// client to the loopback stand-in of the service, and into the sale row.
class TestCardPayment : public QObject
{
    Q_OBJECT

private:
    RecordingMainWindow mainWindow;

    // The address is a parameter so that noAddress() can leave it empty. The location and device
    // ids are distinctive strings that approved() can search for in the debug output.
    std::unique_ptr<CPOS> cardScreen(const QString& address)
    {
        auto screen = PosFixture::makeScreen({{"pos_epayment_enabled", 1},
                                              {"pos_payment_processor", 1},
                                              {"pos_base_url_cip", address},
                                              {"pos_location_id_cip", "LOC-7731"},
                                              {"pos_device_id_cip", "DEV-5512"}});
        PayingFixture::ringUp(screen.get(), {"HUNDRED"});
        return screen;
    }

    // One card attempt in the open dialog: CREDIT CARD, paid 100, SAVE; the
    // success or warning box is answered. Returns the box's text.
    // `confirm`: the cashier is first asked to check the terminal and says Yes.
    static QString attempt(PayDialog* dialog, ModalAnswerer* answerer, bool* saved = nullptr, bool confirm = false)
    {
        dialog->findChild<QComboBox*>("comboPaymentType")->setCurrentText("CREDIT CARD");
        PayingFixture::type(PayingFixture::field(dialog, "line_paid_amount"), "100");
        // The records are not cleared between attempts, so the count tells whether this attempt
        // opened a box at all.
        const int before = answerer->records().size();
        // Queued ahead of the Ok because the question about the terminal comes before the box with
        // the outcome.
        if (confirm) {
            answerer->answerMessageBox(QMessageBox::Yes, 2000);
        }
        answerer->answerMessageBox(QMessageBox::Ok, 20000);
        // The slot is called directly for its return value. It comes back only after the polling
        // has ended and the box is answered, hence the generous 20 seconds for the Ok.
        const bool ok = dialog->on_push_save_clicked();
        if (saved) {
            *saved = ok;
        }
        answerer->waitUntilDone(2000);
        // Gives title and text, as in "Payment|Payment processed successfully!", or an empty
        // string when no box came. With `confirm` two boxes are recorded, and the last one is the
        // outcome.
        return answerer->records().size() > before ? answerer->records().last().title + "|"
                                                         + answerer->records().last().text
                                                   : QString();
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

    // Approved after two answers that were not final: the success box, the
    // transaction id as reference and the approval in the notes.
    void approved()
    {
        // Declared before the screen and so destroyed after it: the service stays up as long as
        // the screen that talks to it.
        CardServiceStandIn service;
        service.scriptLaunch({CardServiceStandIn::launched("T-1")});
        service.scriptResults("T-1", {CardServiceStandIn::result(102), CardServiceStandIn::result(102),
                                      CardServiceStandIn::approved("XXXXXXXXXXXX1234")});
        auto screen = cardScreen(service.baseAddress());
        MessageCapture capture;
        ModalAnswerer answerer;
        QString box;
        QString status;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            box = attempt(dialog, &answerer);
            status = PayingFixture::status(dialog);
        }));
        QCOMPARE(box, QStringLiteral("Payment|Payment processed successfully!"));
        QCOMPARE(status, QStringLiteral("Payment saved successfully."));
        QCOMPARE(service.count("/launch"), 1);
        // Two answers of 102 and the approval make three queries, all for the one transaction that
        // was launched.
        QCOMPARE(service.count("/transactionresult/T-1"), 3);
        QCOMPARE(PayingFixture::saleRow(screen->transactionId, "REFERENCE_NUMBER, NOTES, PAID, PAYMENT_TYPE, STATUS"),
                 (QVariantList{"T-1", "Masked Account: XXXXXXXXXXXX1234\nTransaction ID: T-1", 100.0, "CREDIT CARD", 2}));

        // Nothing of the requests or replies reaches the debug output.
        const QString all = capture.messages().join('\n');
        // These two lines must be there, which proves that the capture works. Without them,
        // finding none of the texts below would mean nothing.
        QVERIFY(all.contains("Terminal Launched successfully: Unique ID: T-1"));
        QVERIFY(all.contains("Status Code: 102"));
        // The ids come from the settings and "1234" from the masked account. The other two are key
        // names that would appear if a request or reply body were logged.
        for (const QString& secret : {QStringLiteral("LOC-7731"), QStringLiteral("DEV-5512"), QStringLiteral("1234"),
                                      QStringLiteral("\"Amount\""), QStringLiteral("ResultStatus")}) {
            QVERIFY2(!all.contains(secret), qPrintable(secret));
        }
    }

    // Outcomes that are not an approval: the warning box, and nothing stored.
    void notApproved_data()
    {
        QTest::addColumn<QList<Reply>>("launch");
        QTest::addColumn<QList<Reply>>("results");
        QTest::addColumn<QString>("message");
        // The status code 200 makes the reply final but not approved: the "false" in ResultStatus
        // decides.
        QTest::newRow("declined") << QList<Reply>{CardServiceStandIn::launched("T-1")}
                                  << QList<Reply>{CardServiceStandIn::json(
                                         "{\"StatusCode\":200,\"Result\":{\"ResultStatus\":\"false\"}}")}
                                  << "Transaction Error: Payment was not approved successfully.";
        // The launch itself is refused, so there is no transaction and no result has to be
        // scripted.
        QTest::newRow("terminal not started") << QList<Reply>{CardServiceStandIn::json("{\"StatusCode\":400}", 400)}
                                              << QList<Reply>{}
                                              << "Error: Could not initiate payment. Please check whether payment "
                                                 "device is configured and connected correctly.";
    }

    void notApproved()
    {
        QFETCH(QList<Reply>, launch);
        QFETCH(QList<Reply>, results);
        QFETCH(QString, message);
        CardServiceStandIn service;
        service.scriptLaunch(launch);
        service.scriptResults("T-1", results);
        auto screen = cardScreen(service.baseAddress());
        // The whole row is taken after the ring-up and compared again at the end, so a change in
        // any column is noticed.
        const QVariantList before = PayingFixture::saleRow(screen->transactionId, "*");
        ModalAnswerer answerer;
        QString box;
        QString status;
        // Starts as true, so the check below passes only if the slot really returned false.
        bool saved = true;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            box = attempt(dialog, &answerer, &saved);
            status = PayingFixture::status(dialog);
        }));
        QVERIFY(!saved);
        QCOMPARE(box, "Payment|" + message);
        QCOMPARE(answerer.records().last().className, QStringLiteral("QMessageBox"));
        QCOMPARE(status, QStringLiteral("Payment processing failed."));
        QCOMPARE(PayingFixture::saleRow(screen->transactionId, "*"), before);
    }

    // A second attempt in the same dialog starts afresh and polls again, once
    // the cashier has checked the terminal of the attempt that timed out.
    void secondAttemptInTheSameDialog()
    {
        CardServiceStandIn service;
        service.scriptLaunch({CardServiceStandIn::launched("T-1"), CardServiceStandIn::launched("T-2")});
        service.scriptResults("T-1", {CardServiceStandIn::result(102, 20)});
        service.scriptResults("T-2", {CardServiceStandIn::result(102), CardServiceStandIn::approved("XX55")});
        auto screen = cardScreen(service.baseAddress());
        ModalAnswerer answerer;
        QStringList boxes;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            // Cuts the polling of T-1 short, as it never gets a final answer. The limit also
            // applies to the second attempt, whose two queries have to fit into it.
            dialog->cardPaymentClient()->setResultTimeLimit(600);
            boxes << attempt(dialog, &answerer);
            // The first attempt timed out with its outcome open, so the question about the
            // terminal comes first and has to be answered with Yes.
            boxes << attempt(dialog, &answerer, nullptr, true);
        }));
        QCOMPARE(boxes, (QStringList{"Payment|Transaction Error: Operation timed out and did not receive successful "
                                     "response from server.",
                                     "Payment|Payment processed successfully!"}));
        QCOMPARE(service.count("/transactionresult/T-2"), 2);
        QCOMPARE(PayingFixture::saleRow(screen->transactionId, "REFERENCE_NUMBER").value(0).toString(),
                 QStringLiteral("T-2"));
    }

    // The dialog's wait ends within the limits whatever the service does.
    void waitEnds_data()
    {
        QTest::addColumn<QList<Reply>>("launch");
        QTest::addColumn<QList<Reply>>("results");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("requestLimit");
        QTest::addColumn<int>("withinMs");
        const QString noAnswer = "Payment|Timeout Error. Server did not respond to request.";
        // `withinMs` is the limit that ends the wait plus some slack. Here the request limit of
        // 1000 ends it, which leaves 1500 of the 2500.
        QTest::newRow("launch never answered") << QList<Reply>{CardServiceStandIn::silent()} << QList<Reply>{}
                                               << noAnswer << 1000 << 2500;
        // A query may start just before the result limit of 2000 and then use up its own 1000. The
        // wait can thus take about 3000 and still stay under 4500.
        QTest::newRow("result queries never answered")
            << QList<Reply>{CardServiceStandIn::launched("T-1")}
            << QList<Reply>{CardServiceStandIn::result(102), CardServiceStandIn::silent()}
            << "Payment|Transaction Error: Operation timed out and did not receive successful response from server."
            << 1000 << 4500;
        QTest::newRow("never final") << QList<Reply>{CardServiceStandIn::launched("T-1")}
                                     << QList<Reply>{CardServiceStandIn::result(102, 20)}
                                     << "Payment|Transaction Error: Operation timed out and did not receive "
                                        "successful response from server."
                                     << 1000 << 3500;
        // The request limit of 5000 lies above the result limit of 2000, so a query already under
        // way when the result limit passes may finish. Its approval has to count, as the card was
        // charged.
        QTest::newRow("approval in flight at the limit")
            << QList<Reply>{CardServiceStandIn::launched("T-1")}
            << QList<Reply>{CardServiceStandIn::result(102), CardServiceStandIn::approved("X42", 3000)}
            << "Payment|Payment processed successfully!" << 5000 << 5000;
    }

    void waitEnds()
    {
        QFETCH(QList<Reply>, launch);
        QFETCH(QList<Reply>, results);
        QFETCH(QString, box);
        QFETCH(int, requestLimit);
        QFETCH(int, withinMs);
        CardServiceStandIn service;
        service.scriptLaunch(launch);
        service.scriptResults("T-1", results);
        auto screen = cardScreen(service.baseAddress());
        ModalAnswerer answerer;
        QString shown;
        qint64 waited = -1;
        // Stays at -1 if neither signal arrives, and the last check then fails for any request
        // that was sent.
        qint64 endedAt = -1;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            ChargeItProPayementProcessor* client = dialog->cardPaymentClient();
            // The limits must be set before the attempt starts. The short retry delay makes a
            // client that goes on polling after the outcome show up quickly.
            client->setRequestTimeout(requestLimit);
            client->setResultTimeLimit(2000);
            client->setRetryDelay(50);
            // Both outcomes note the time on the service's own clock, so it can be compared
            // directly with lastRequestAt().
            connect(client, &ChargeItProPayementProcessor::PaymentError_CIP, this,
                    [&] { endedAt = service.elapsedMs(); });
            connect(client, &ChargeItProPayementProcessor::PaymentSuccessful_CIP, this,
                    [&] { endedAt = service.elapsedMs(); });
            QElapsedTimer clock;
            clock.start();
            shown = attempt(dialog, &answerer);
            waited = clock.elapsed();
            // Keeps the dialog open for 700 ms, many times the retry delay of 50, so that a late
            // query would reach the service. The time waited is measured before this and doesn't
            // include it.
            QTest::qWait(700);
        }));
        QCOMPARE(shown, box);
        QVERIFY2(waited < withinMs, qPrintable(QString::number(waited)));
        QVERIFY2(service.lastRequestAt() <= endedAt, "a request was sent after the outcome");
    }

    // Without a usable address the attempt ends at once, the message names
    // the setting, and nothing is sent or stored.
    void noAddress()
    {
        CardServiceStandIn service;
        // Only the address differs from the other tests, so the refusal can't come from another
        // setting.
        auto screen = cardScreen(QString());
        const QVariantList before = PayingFixture::saleRow(screen->transactionId, "*");
        ModalAnswerer answerer;
        QString box;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) { box = attempt(dialog, &answerer); }));
        QCOMPARE(box, QStringLiteral("Payment|Card payment is not set up: the card service address (setting "
                                     "\"pos_base_url_cip\") is empty."));
        // The log must be empty altogether, as neither a launch nor a result query may be tried.
        QVERIFY(service.log().isEmpty());
        QCOMPARE(PayingFixture::saleRow(screen->transactionId, "*"), before);
    }
};

CORVALO_TEST_MAIN(TestCardPayment)
#include "tst_card_payment.moc"
