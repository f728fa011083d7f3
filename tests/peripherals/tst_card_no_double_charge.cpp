/*
 * Drives the payment dialog against a scripted card service and checks how often, and for which
 * amount, the card is charged when saves fail, dialogs are reopened or sales are edited. init()
 * gives each run a fresh service whose first launch yields T-1 and second T-2, and a test may
 * script other replies before it makes its screen. A test then rings up a sale, makes sale updates
 * fail where it needs to, and saves through save(), which answers the message boxes and returns
 * their texts with the status line. The outcome is checked in three places: those texts, the
 * launch requests the service logged, and the rows in the database. cleanup() lets sale updates
 * succeed again, since that switch outlasts a single test.
 */
#include "CPOS.h"
#include "CardServiceStandIn.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "PayDialog.h"
#include "PayingFixture.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "SavedSales.h"
#include "TestMain.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLatin1String>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariant>

#include <functional>

// Read once during static initialisation, so the same answer serves the server check and the
// database setup in initTestCase().
static const bool onServer = MysqlTestServer::selected();

// An approved card whose sale could not be stored is never charged again.
class TestCardNoDoubleCharge : public QObject
{
    Q_OBJECT

private:
    // Handed by address to PayingFixture::setUp(), so it is a member that lasts through all the
    // tests and not a local of initTestCase().
    RecordingMainWindow mainWindow;
    // Set only between init() and cleanup(). cardSettings() dereferences it without a check, so a
    // card screen can be made only inside a test function.
    CardServiceStandIn* service = nullptr;

    // Card payments through the stand-in, with the total adjustment when asked.
    QVariantMap cardSettings(bool adjustment = false) const
    {
        // The address is taken from the current service on each call. A screen made in one test
        // therefore can't be pointed at the service of the next one.
        QVariantMap settings{{"pos_epayment_enabled", 1},
                             {"pos_payment_processor", 1},
                             {"pos_base_url_cip", service->baseAddress()}};
        if (adjustment) {
            settings.insert("enable_total_adjustment", 1);
        }
        return settings;
    }

    std::unique_ptr<CPOS> cardScreen(bool adjustment = false)
    {
        auto screen = PosFixture::makeScreen(cardSettings(adjustment));
        // One HUNDRED makes a sale of 100.00, the figure the amounts in the tests build on: 100
        // pays in full, 40 is a part payment and 160 goes beyond the total.
        PayingFixture::ringUp(screen.get(), {"HUNDRED"});
        return screen;
    }

    // SAVE with CREDIT CARD and `paid`; the message boxes that come are
    // answered in order (Ok when none are given).
    static QString save(PayDialog* dialog, ModalAnswerer* answerer, const QString& paid = QString(),
                        const QList<QMessageBox::StandardButton>& answers = {QMessageBox::Ok})
    {
        // The type is chosen on every save, also on a retry. An empty `paid` leaves the amount as
        // the dialog offers it, which is how the tests check the offered value itself.
        dialog->findChild<QComboBox*>("comboPaymentType")->setCurrentText("CREDIT CARD");
        if (!paid.isEmpty()) {
            PayingFixture::type(PayingFixture::field(dialog, "line_paid_amount"), paid);
        }
        // Pass an empty answer list where no box may come. A charge would then show up both as an
        // extra text and as an extra launch.
        return answered(dialog, answerer, answers, [dialog] { PayingFixture::click(dialog, "push_save"); });
    }

    // Runs `step`; the message boxes seen, then the status line, joined by " / ".
    static QString answered(PayDialog* dialog, ModalAnswerer* answerer,
                            const QList<QMessageBox::StandardButton>& answers, const std::function<void()>& step)
    {
        // Records from earlier steps may still be in the list, so only those from this position on
        // belong to `step`.
        const int before = answerer->records().size();
        // The answers have to be queued before the step runs, because a modal box keeps step()
        // from returning until somebody answers it.
        for (QMessageBox::StandardButton answer : answers) {
            answerer->answerMessageBox(answer, 1500);
        }
        step();
        answerer->waitUntilDone(3000);
        QStringList seen;
        for (int i = before; i < answerer->records().size(); ++i) {
            seen << answerer->records().at(i).text;
        }
        // The status line goes last, so a save that opens no box returns the status alone. An
        // approved charge whose save fails gives "Payment processed successfully! / Error occurred
        // while saving."
        seen << PayingFixture::status(dialog);
        answerer->clear();
        return seen.join(" / ");
    }

    // The amounts of the launch requests, in order.
    QStringList launchedAmounts() const
    {
        // The amount is read as a JSON string such as "100.00". An amount sent as a JSON number
        // would turn into an empty entry and fail the comparison, so the format is checked as well
        // as the value.
        QStringList amounts;
        for (const CardServiceStandIn::Logged& request : service->log()) {
            // Result queries are logged under other paths, such as "/transactionresult/T-1", and
            // must not count as charges.
            if (request.path == QLatin1String("/launch")) {
                amounts << QJsonDocument::fromJson(request.body).object().value("Amount").toString();
            }
        }
        return amounts;
    }

private slots:
    void initTestCase()
    {
        if (onServer) {
            CORVALO_REQUIRE_MYSQL();
        }
        QVERIFY(PayingFixture::setUp(&mainWindow, onServer, QStringLiteral("corvalo_card")));
    }

    void cleanupTestCase()
    {
        PayingFixture::dropDatabases();
    }

    void init()
    {
        // Qt Test calls init() before each data row too, so the launch counts start from zero in
        // every row and not only in every test function.
        service = new CardServiceStandIn(this);
        service->scriptLaunch({CardServiceStandIn::launched("T-1"), CardServiceStandIn::launched("T-2")});
        // T-1 takes two queries, a 102 that is not final and then the approval, while T-2 is
        // approved at once. The different account endings show in the notes which charge a text
        // came from.
        service->scriptResults("T-1", {CardServiceStandIn::result(102), CardServiceStandIn::approved("XXXX1234")});
        service->scriptResults("T-2", {CardServiceStandIn::approved("XXXX9999")});
    }

    void cleanup()
    {
        // Runs after a failed test as well. A test that stopped while updates were set to fail
        // would otherwise make the saves of the following tests fail too.
        QVERIFY(PayingFixture::failSaleUpdates(false));
        delete service;
        service = nullptr;
    }

    // Retried in the same dialog: saved with the first approval, one launch only.
    void retryInTheSameDialog()
    {
        auto screen = cardScreen();
        // Switched on after the ring-up, so the sale exists and only the saving of its payment
        // fails.
        QVERIFY(PayingFixture::failSaleUpdates(true));
        ModalAnswerer answerer;
        QStringList seen;
        // A QVERIFY that fails inside the lambda returns from the lambda only. The checks after
        // pay() still run, and then see fewer entries in `seen`.
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            // Three saves follow: the first charges and fails to store, the second fails to store
            // again, and the third stores once updates work. Only the first may reach the card.
            seen << save(dialog, &answerer, "100");
            seen << save(dialog, &answerer);
            QVERIFY(PayingFixture::failSaleUpdates(false));
            seen << save(dialog, &answerer);
        }));
        // The second and third entries hold no box text, which shows that neither of those saves
        // went through the card service.
        QCOMPARE(seen, (QStringList{"Payment processed successfully! / Error occurred while saving.",
                                    "Error occurred while saving.", "Payment saved successfully."}));
        QCOMPARE(service->count("/launch"), 1);
        // PAID is 100.0 and not 200.0 or 300.0, so the repeated saves did not add up. STATUS is 2
        // for a sale paid in full; a part payment gives 1.
        QCOMPARE(PayingFixture::saleRow(screen->transactionId, "REFERENCE_NUMBER, NOTES, PAID, STATUS"),
                 (QVariantList{"T-1", "Masked Account: XXXX1234\nTransaction ID: T-1", 100.0, 2}));
    }

    // Retried after closing the dialog and pressing F5 again, with the same
    // amount typed again or taken as offered.
    void retryAfterReopening_data()
    {
        QTest::addColumn<QString>("typed");
        // The null string makes save() type nothing. The other two rows make sure that "100" and
        // "100.00" are both taken as the approved amount and not as a new payment.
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
        // pay() returns with the approval known but not stored, so the knowledge of it has to
        // outlive this dialog.
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            first = save(dialog, &answerer, "100");
        }));
        QCOMPARE(first, QStringLiteral("Payment processed successfully! / Error occurred while saving."));
        // Updates work again before the dialog is reopened, so the second save can only fail for a
        // reason of its own.
        QVERIFY(PayingFixture::failSaleUpdates(false));

        QStringList seen;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            // Read before the save changes anything. The payable amount is still 100.00 because
            // the sale row never received the payment, and the paid field already offers the
            // approved 100.00.
            seen << PayingFixture::field(dialog, "line_payable_amount")->text()
                 << PayingFixture::field(dialog, "line_paid_amount")->text();
            seen << save(dialog, &answerer, typed);
        }));
        // No box text stands before the last status, although save() had an Ok ready for one.
        QCOMPARE(seen, (QStringList{"100.00", "100.00", "Payment saved successfully."}));
        QCOMPARE(service->count("/launch"), 1);
        // The reference and the notes are those of the first dialog's approval, so they were
        // carried over along with the amount.
        QCOMPARE(PayingFixture::saleRow(screen->transactionId, "REFERENCE_NUMBER, NOTES, PAID, AMOUNT_DUE, STATUS"),
                 (QVariantList{"T-1", "Masked Account: XXXX1234\nTransaction ID: T-1", 100.0, 0.0, 2}));
    }

    // A save that follows a stored card payment in the same dialog stores it
    // again without a charge.
    void resaveInTheSameDialog_data()
    {
        // Each row names the line edit in which Return is pressed, as both fields can trigger a
        // save of their own.
        QTest::addColumn<QString>("field");
        QTest::newRow("Enter in the adjustment") << "line_adjustment";
        QTest::newRow("Enter in the percent") << "line_adjustment_percent";
    }

    void resaveInTheSameDialog()
    {
        QFETCH(QString, field);
        // The total adjustment is switched on because this test sends Return to its two fields.
        auto screen = cardScreen(true);
        ModalAnswerer answerer;
        QStringList seen;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            seen << save(dialog, &answerer, "100");
            QLineEdit* edit = PayingFixture::field(dialog, field);
            edit->setFocus();
            // No answer is queued, as storing the payment again must not open a box.
            seen << answered(dialog, &answerer, {}, [edit] { QTest::keyClick(edit, Qt::Key_Return); });
            seen << save(dialog, &answerer, QString(), {});
        }));
        QCOMPARE(seen, (QStringList{"Payment processed successfully! / Payment saved successfully.",
                                    "Payment saved successfully.", "Payment saved successfully."}));
        // Three saves and a single launch: the list would hold further entries if Return or the
        // last SAVE had charged again.
        QCOMPARE(launchedAmounts(), QStringList{"100.00"});
        QCOMPARE(PayingFixture::saleRow(screen->transactionId, "REFERENCE_NUMBER, NOTES, PAID, STATUS"),
                 (QVariantList{"T-1", "Masked Account: XXXX1234\nTransaction ID: T-1", 100.0, 2}));
    }

    // An approved payment whose save failed counts as paid: a larger amount
    // charges only the difference and keeps both transactions in the notes,
    // a smaller one charges nothing and stores what was approved.
    void differentAmountAfterFailedSave_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QString>("seen");
        QTest::addColumn<QVariantList>("row");
        // The second amount is the whole payment and not an addition: 160 typed with 100 approved
        // launches 160 - 100 = 60. The reference becomes T-2, the later transaction, and PAID is
        // 160.0.
        QTest::newRow("larger") << "160" << QStringList{"100.00", "60.00"}
                                << "Payment processed successfully! / Payment saved successfully."
                                << QVariantList{"T-2",
                                                "Masked Account: XXXX1234\nTransaction ID: T-1\n"
                                                "Masked Account: XXXX9999\nTransaction ID: T-2",
                                                160.0};
        // 60 is less than the 100 already approved, so nothing is launched. The row stores 100.0,
        // what the card was really charged, and the status line tells the cashier why it differs
        // from the typed amount.
        QTest::newRow("smaller") << "60" << QStringList{"100.00"}
                                 << "Payment saved successfully. 100.00 is paid or charged to the card for this "
                                    "sale already: that amount is stored and nothing more was charged."
                                 << QVariantList{"T-1", "Masked Account: XXXX1234\nTransaction ID: T-1", 100.0};
    }

    void differentAmountAfterFailedSave()
    {
        QFETCH(QString, second);
        QFETCH(QStringList, amounts);
        QFETCH(QString, seen);
        QFETCH(QVariantList, row);
        auto screen = cardScreen();
        QVERIFY(PayingFixture::failSaleUpdates(true));
        ModalAnswerer answerer;
        QStringList saves;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            saves << save(dialog, &answerer, "100");
            QVERIFY(PayingFixture::failSaleUpdates(false));
            // Two expected amounts mean that the second save charges and shows the success box, so
            // one Ok is queued. With a single expected amount no box may come.
            saves << save(dialog, &answerer, second, amounts.size() > 1 ? QList<QMessageBox::StandardButton>{QMessageBox::Ok}
                                                                        : QList<QMessageBox::StandardButton>{});
        }));
        QCOMPARE(saves, (QStringList{"Payment processed successfully! / Error occurred while saving.", seen}));
        QCOMPARE(launchedAmounts(), amounts);
        QCOMPARE(PayingFixture::saleRow(screen->transactionId, "REFERENCE_NUMBER, NOTES, PAID"), row);
    }

    // A result query that meets a dropped connection is repeated for the same
    // transaction until its answer comes.
    void transportErrorMidPoll()
    {
        // Takes the place of the T-1 script from init(). The drop comes after a launch that
        // succeeded, so the client knows the transaction and can ask for it again.
        service->scriptResults("T-1", {CardServiceStandIn::result(102), CardServiceStandIn::dropped(),
                                       CardServiceStandIn::approved("XXXX1234")});
        auto screen = cardScreen();
        ModalAnswerer answerer;
        QString seen;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer,
                                   [&](PayDialog* dialog) { seen = save(dialog, &answerer, "100"); }));
        QCOMPARE(seen, QStringLiteral("Payment processed successfully! / Payment saved successfully."));
        QCOMPARE(launchedAmounts(), QStringList{"100.00"});
        // Three queries, one for the 102, one for the dropped connection and one for the approval.
        // A new launch after the drop would have shown up in the amounts above.
        QCOMPARE(service->count("/transactionresult/T-1"), 3);
        QCOMPARE(PayingFixture::saleRow(screen->transactionId, "REFERENCE_NUMBER, PAID, STATUS"),
                 (QVariantList{"T-1", 100.0, 2}));
    }

    // A launch that got no answer may have charged the card: the next save
    // asks the cashier to check the terminal before charging again.
    void unansweredLaunchIsCheckedFirst()
    {
        // The first launch request arrives and is logged, but its connection is dropped without a
        // reply. The dialog thus has no transaction id to query.
        service->scriptLaunch({CardServiceStandIn::dropped(), CardServiceStandIn::launched("T-2")});
        auto screen = cardScreen();
        ModalAnswerer answerer;
        QStringList seen;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            seen << save(dialog, &answerer, "100");
            // No answers the question about the terminal, and the launch count checked next must
            // still be 1.
            seen << save(dialog, &answerer, QString(), {QMessageBox::No});
            QCOMPARE(service->count("/launch"), 1);
        }));
        // The dialog is opened anew, and the question must come again: neither the No nor the
        // closing settles the open charge. Yes answers the question and Ok the success box after
        // it.
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            seen << save(dialog, &answerer, "100", {QMessageBox::Yes, QMessageBox::Ok});
        }));
        const QString question =
            "An earlier card payment of this sale got no final answer from the card service, so the card may have "
            "been charged. Please check the card terminal before charging again.\n\nCharge 100.00 to the card now?";
        QCOMPARE(seen, (QStringList{"Error occurred. Response received from payment server is not valid.\nCODE: "
                                    "LAUNCH_TERMINAL_OPERATION / Payment processing failed.",
                                    question + " / Check the card terminal before charging the card again.",
                                    question + " / Payment processed successfully! / Payment saved successfully."}));
        // Both launches carry the full 100.00. Unlike an approved charge, an unanswered one is not
        // deducted from what is still to be paid.
        QCOMPARE(launchedAmounts(), (QStringList{"100.00", "100.00"}));
        QCOMPARE(PayingFixture::saleRow(screen->transactionId, "REFERENCE_NUMBER, PAID"), (QVariantList{"T-2", 100.0}));
    }

    // A stored card payment opened again from the receipts and saved charges nothing.
    void storedPaymentIsNotChargedAgain_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("status");
        // The expected STATUS is 2 for 100 paid of 100 and 1 for 40 paid of 100.
        QTest::newRow("paid in full, nothing typed") << "100" << QString() << 2;
        // With 60 still open, a zero is typed so that the second save asks for no further money.
        // PAID must then stay at 40.0.
        QTest::newRow("part paid, zero typed") << "40" << "0" << 1;
    }

    void storedPaymentIsNotChargedAgain()
    {
        QFETCH(QString, first);
        QFETCH(QString, typed);
        QFETCH(int, status);
        auto screen = cardScreen();
        ModalAnswerer answerer;
        // This payment only sets the scene, so its texts are dropped. The launch it makes is still
        // the one expected in the amounts below.
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) { save(dialog, &answerer, first); }));
        const QString id = screen->transactionId;
        // Moves the screen to a new sale first, so that openReceipt() really has to load the
        // stored one and can't work from what the screen still holds.
        screen->on_pushNew_clicked();
        screen->openReceipt(id);
        QCOMPARE(screen->transactionId, id);
        QStringList seen;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            seen << save(dialog, &answerer, typed, {});
        }));
        QCOMPARE(seen, QStringList{"Payment saved successfully."});
        // The service receives two decimals, so "40" typed is expected as "40.00".
        QCOMPARE(launchedAmounts(), QStringList{first + ".00"});
        QCOMPARE(PayingFixture::saleRow(id, "REFERENCE_NUMBER, PAID, STATUS"),
                 (QVariantList{"T-1", first.toDouble(), status}));
    }

    // Each charge of a sale as recorded: amount, outcome, transaction.
    static QList<QVariantList> charges(const QString& saleId)
    {
        // Ordered by ID, so the rows come in the order they were recorded. An approved charge
        // reads {100.0, 1, "T-1"}, and one whose outcome stayed open has STATUS 3 and an empty
        // transaction id.
        return PosFixture::salesRows("SELECT AMOUNT, STATUS, UNIQUE_TRANS_ID FROM tbl_card_charge "
                                     "WHERE TRANSACTION_ID = ? ORDER BY ID",
                                     {saleId.toLongLong()});
    }

    // Approved, its save failed, and the sale was then deleted on another
    // terminal: the charge stays recorded and the cashier is told of it.
    void approvedChargeOfADeletedSale()
    {
        auto screen = cardScreen();
        // Kept aside because the screen moves to another sale during the second save, and the
        // checks below need the id of the deleted one.
        const QString id = screen->transactionId;
        QVERIFY(PayingFixture::failSaleUpdates(true));
        ModalAnswerer answerer;
        QStringList seen;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            seen << save(dialog, &answerer, "100");
            // Updates must work here. Otherwise the second save would end with the same storing
            // error as the first and never show how a missing sale is handled.
            QVERIFY(PayingFixture::failSaleUpdates(false));
            QVERIFY(PosFixture::salesElsewhere("DELETE FROM tbl_21 WHERE ID = ?", {id.toLongLong()}));
            // Two boxes are expected, the one about the kept charge and the one about the deleted
            // sale. The dialog then closes by itself.
            seen << save(dialog, &answerer, QString(), {QMessageBox::Ok, QMessageBox::Ok});
            QVERIFY(!dialog->isVisible());
        }));
        QCOMPARE(seen.value(0), QStringLiteral("Payment processed successfully! / Error occurred while saving."));
        const QString deleted = "This sale was deleted on another terminal, and this payment has not been saved. A "
                                "new sale has been started.";
        // The text about the deleted sale appears twice because it is both the second box and the
        // final status line.
        QCOMPARE(seen.value(1), "The card holds 100.00 for sale " + id
                                    + " that is not stored with the sale (card transactions of the sale: T-1). The "
                                      "charge is kept: do not charge the card for it again. / "
                                    + deleted + " / " + deleted);
        QVERIFY(screen->transactionId != id);
        QCOMPARE(service->count("/launch"), 1);
        // The sale row is gone, but its charge is still found under the old sale id, with the
        // transaction to look it up by.
        QCOMPARE(charges(id), (QList<QVariantList>{{100.0, 1, "T-1"}}));
    }

    // A stored cash payment switched to a card type is charged to the card
    // before it is stored as a card payment, also by Enter in the adjustment.
    void cashResavedAsCardIsCharged()
    {
        auto screen = cardScreen(true);
        ModalAnswerer answerer;
        QStringList seen;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            // The payment type is left as the dialog opens it, so this first save stores cash and
            // involves no card.
            PayingFixture::type(PayingFixture::field(dialog, "line_paid_amount"), "50");
            PayingFixture::click(dialog, "push_save");
            seen << PayingFixture::status(dialog);
            dialog->findChild<QComboBox*>("comboPaymentType")->setCurrentText("CREDIT CARD");
            QLineEdit* adjustment = PayingFixture::field(dialog, "line_adjustment");
            adjustment->setFocus();
            // Return in the adjustment saves without the SAVE button. Exactly one Ok is queued for
            // the success box of the charge that has to come before the storing.
            seen << answered(dialog, &answerer, {QMessageBox::Ok},
                             [adjustment] { QTest::keyClick(adjustment, Qt::Key_Return); });
        }));
        QCOMPARE(seen, (QStringList{"Payment saved successfully.",
                                    "Payment processed successfully! / Payment saved successfully."}));
        // The stored 50 was cash, so it doesn't count as charged. Switching the type charges the
        // whole 50.00.
        QCOMPARE(launchedAmounts(), QStringList{"50.00"});
        QCOMPARE(PayingFixture::saleRow(screen->transactionId, "PAYMENT_TYPE, PAID, REFERENCE_NUMBER"),
                 (QVariantList{"CREDIT CARD", 50.0, "T-1"}));
        QCOMPARE(charges(screen->transactionId), (QList<QVariantList>{{50.0, 1, "T-1"}}));
    }

    // A second charge after a stored card payment keeps both in the notes.
    void everyChargeStaysInTheNotes()
    {
        auto screen = cardScreen();
        ModalAnswerer answerer;
        QStringList seen;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer,
                                   [&](PayDialog* dialog) { seen << save(dialog, &answerer, "40"); }));
        // The first 40 is stored, so the 60 typed here is a further payment: 60.00 is launched and
        // PAID becomes 40 + 60 = 100. After a failed save the typed amount is the whole payment
        // instead, as in differentAmountAfterFailedSave().
        QVERIFY(PayingFixture::pay(screen.get(), &answerer,
                                   [&](PayDialog* dialog) { seen << save(dialog, &answerer, "60"); }));
        QCOMPARE(seen, (QStringList{"Payment processed successfully! / Payment saved successfully.",
                                    "Payment processed successfully! / Payment saved successfully."}));
        QCOMPARE(launchedAmounts(), (QStringList{"40.00", "60.00"}));
        // REFERENCE_NUMBER holds only the latest transaction, so the notes are the one place in
        // the sale row where T-1 can still be found.
        QCOMPARE(PayingFixture::saleRow(screen->transactionId, "REFERENCE_NUMBER, NOTES, PAID, STATUS"),
                 (QVariantList{"T-2",
                               "Masked Account: XXXX1234\nTransaction ID: T-1\n"
                               "Masked Account: XXXX9999\nTransaction ID: T-2",
                               100.0, 2}));
    }

    // A reply that leaves open whether the terminal started a charge: the
    // next charge of the sale first asks for the terminal to be checked.
    void openOutcomeIsCheckedFirst_data()
    {
        QTest::addColumn<QByteArray>("launchReply");
        QTest::addColumn<QByteArray>("resultReply");
        QTest::addColumn<QString>("message");
        // The first two rows already fail on the launch reply and script no result. The third
        // launches properly and fails on the final reply, which has a status code but no result.
        QTest::newRow("202 without transaction id")
            << QByteArray("{\"StatusCode\":202,\"Result\":{}}") << QByteArray()
            << "Error: Could not find unique transaction ID in response from server.";
        QTest::newRow("launch reply without status code")
            << QByteArray("{\"Result\":{\"UniqueTransId\":\"T-1\"}}") << QByteArray()
            << "Invalid response: Did not receive status code from server.";
        QTest::newRow("final reply without result")
            << QByteArray("{\"StatusCode\":202,\"Result\":{\"UniqueTransId\":\"T-1\"}}")
            << QByteArray("{\"StatusCode\":200}") << "Invalid response: Did not receive any result from server.";
    }

    void openOutcomeIsCheckedFirst()
    {
        QFETCH(QByteArray, launchReply);
        QFETCH(QByteArray, resultReply);
        QFETCH(QString, message);
        service->scriptLaunch({CardServiceStandIn::json(launchReply), CardServiceStandIn::launched("T-2")});
        // Rows without a result reply leave the T-1 script from init() in place.
        if (!resultReply.isEmpty()) {
            service->scriptResults("T-1", {CardServiceStandIn::json(resultReply)});
        }
        auto screen = cardScreen();
        ModalAnswerer answerer;
        QStringList seen;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            seen << save(dialog, &answerer, "100");
            seen << save(dialog, &answerer, QString(), {QMessageBox::Yes, QMessageBox::Ok});
        }));
        const QString question =
            "An earlier card payment of this sale got no final answer from the card service, so the card may have "
            "been charged. Please check the card terminal before charging again.\n\nCharge 100.00 to the card now?";
        QCOMPARE(seen, (QStringList{message + " / Payment processing failed.",
                                    question + " / Payment processed successfully! / Payment saved successfully."}));
        QCOMPARE(launchedAmounts(), (QStringList{"100.00", "100.00"}));
        // The open charge is recorded with an empty transaction id in all three rows, also where a
        // reply named T-1. The confirmed second charge gets a row of its own and doesn't overwrite
        // the first.
        QCOMPARE(charges(screen->transactionId), (QList<QVariantList>{{100.0, 3, ""}, {100.0, 1, "T-2"}}));
    }

    // A card payment stored while the card service was off counts as charged
    // once it is on: only what goes beyond it is charged.
    void cardPaymentStoredWithTheServiceOff()
    {
        // Declared outside the block because the screen that creates the sale is destroyed at its
        // end, before the second screen is made.
        QString id;
        ModalAnswerer answerer;
        {
            // Made without the card settings, so CREDIT CARD is only a payment type here and
            // saving it launches nothing.
            auto plain = PosFixture::makeScreen();
            PayingFixture::ringUp(plain.get(), {"HUNDRED"});
            id = plain->transactionId;
            QVERIFY(PayingFixture::pay(plain.get(), &answerer,
                                       [&](PayDialog* dialog) { save(dialog, &answerer, "40", {}); }));
        }
        QCOMPARE(PayingFixture::saleRow(id, "PAYMENT_TYPE, PAID"), (QVariantList{"CREDIT CARD", 40.0}));
        auto screen = PosFixture::makeScreen(cardSettings());
        screen->openReceipt(id);
        QCOMPARE(screen->transactionId, id);
        QString seen;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer,
                                   [&](PayDialog* dialog) { seen = save(dialog, &answerer, "60"); }));
        QCOMPARE(seen, QStringLiteral("Payment processed successfully! / Payment saved successfully."));
        // Only the 60.00 typed now is launched. The 40 stored earlier is neither charged
        // afterwards nor left out of the 100.0 paid in the end.
        QCOMPARE(launchedAmounts(), QStringList{"60.00"});
        QCOMPARE(PayingFixture::saleRow(id, "PAID, STATUS"), (QVariantList{100.0, 2}));
    }

    // Approved, its save failed, and the screen that knew it is gone: the sale
    // opened on a new screen counts the charge as paid and charges nothing.
    // (Last: the old screen stays alive, as a killed program leaves it behind.)
    void chargeCountsOnANewScreen()
    {
        auto screen = cardScreen();
        const QString id = screen->transactionId;
        QVERIFY(PayingFixture::failSaleUpdates(true));
        ModalAnswerer answerer;
        QString first;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer,
                                   [&](PayDialog* dialog) { first = save(dialog, &answerer, "100"); }));
        QCOMPARE(first, QStringLiteral("Payment processed successfully! / Error occurred while saving."));
        QVERIFY(PayingFixture::failSaleUpdates(false));
        // release() gives up ownership without deleting, so the screen's destructor doesn't run
        // and can't tidy up the open sale. Hiding and disabling it keeps it from taking part in
        // what follows.
        CPOS* gone = screen.release();
        gone->hide();
        gone->setEnabled(false);

        // As after a restart: the new screen recovers the sale left open.
        SavedSales::offerAgain(id);
        // Made directly and not with cardScreen(), which would ring up another HUNDRED. The sale
        // has to come from the recovery, as the next check confirms.
        auto next = PosFixture::makeScreen(cardSettings());
        QCOMPARE(next->transactionId, id);
        QStringList seen;
        QVERIFY(PayingFixture::pay(next.get(), &answerer, [&](PayDialog* dialog) {
            // The new screen never saw the approval, so the 100.00 offered here must come from
            // what was recorded outside the old one.
            seen << PayingFixture::field(dialog, "line_paid_amount")->text();
            seen << save(dialog, &answerer, QString(), {});
        }));
        QCOMPARE(seen, (QStringList{"100.00", "Payment saved successfully."}));
        QCOMPARE(service->count("/launch"), 1);
        QCOMPARE(PayingFixture::saleRow(id, "REFERENCE_NUMBER, NOTES, PAID, STATUS"),
                 (QVariantList{"T-1", "Masked Account: XXXX1234\nTransaction ID: T-1", 100.0, 2}));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the generated .moc file has to be included
// after it or the program won't link.
CORVALO_TEST_MAIN(TestCardNoDoubleCharge)
#include "tst_card_no_double_charge.moc"
