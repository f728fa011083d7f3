#include "CAppContext.h"
#include "CPOS.h"
#include "CPosButton.h"
#include "CardServiceStandIn.h"
#include "ModalAnswerer.h"
#include "PayDialog.h"
#include "PayingFixture.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "SalePayment.h"
#include "SavedSales.h"
#include "TestMain.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QLatin1String>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QShortcut>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

// Every road that stores a payment stores a card type only as far as
// approved charges and other tenders cover it, and launches no more than
// the amount shown as payable; the shift counts each sale's cash once.
class TestPaymentRoads : public QObject
{
    Q_OBJECT

private:
    // Decides what is expected of a card amount the road did not charge. A Dialog road charges it
    // and stores it; Screen and Leaving roads refuse it. The refusal text in the status line is
    // compared for Screen roads only.
    enum Kind { Dialog, Screen, Leaving };

    // Holds a road as a closure that takes the test, the screen and the answerer as arguments, so
    // a list of roads can be built before any screen or service exists.
    struct Road
    {
        QString name;
        Kind kind;
        // Pays the sale on screen up to 100; `refused` when the road is
        // expected to refuse it.
        std::function<void(TestPaymentRoads*, CPOS*, ModalAnswerer*, bool refused)> pay;
    };

    // Its address is handed to the fixture once, in initTestCase, so it is a member and lives as
    // long as the test object.
    RecordingMainWindow mainWindow;
    // Set only between init and cleanup. Qt Test runs a _data function before init, so code
    // reached from there must not use it; settings(true) and launchedAmounts do.
    CardServiceStandIn* service = nullptr;

    // Gives the values a screen starts from. The shift starts at 100, so an expected balance reads
    // as 100 plus the cash kept: 140 means 40 in cash. The two quick amounts differ because the
    // dialog takes the amount still to add (60), while the Paid field of the screen takes what is
    // paid in all (100).
    QVariantMap settings(bool cardService) const
    {
        // Quick amounts that pay the rest of a sale of 100 after 40.
        QVariantMap values{{"shift_started", true},
                           {"shift_current_balance", 100},
                           {"ctrl_plus_five", "60"},
                           {"ctrl_plus_nine", "100"}};
        // With the service off the card keys are left out altogether, and card types are then
        // expected to be stored like a check, with no launch.
        if (cardService) {
            values.insert("pos_epayment_enabled", 1);
            values.insert("pos_payment_processor", 1);
            values.insert("pos_base_url_cip", service->baseAddress());
        }
        return values;
    }

    // Reads the amounts out of the service's log in the order they were asked for. Other requests
    // in the log are passed over, and the amounts stay text, so a comparison with "60.00" checks
    // the two decimals as well. The log belongs to the service of the current test run, so
    // launches of earlier runs do not show up.
    QStringList launchedAmounts() const
    {
        QStringList amounts;
        for (const CardServiceStandIn::Logged& request : service->log()) {
            if (request.path == QLatin1String("/launch")) {
                amounts << QJsonDocument::fromJson(request.body).object().value("Amount").toString();
            }
        }
        return amounts;
    }

    // Runs `step` in the dialog, answering the card's "processed" box when
    // one is expected; the dialog's status line after it.
    static QString inDialog(PayDialog* dialog, ModalAnswerer* answerer, bool cardBox, const std::function<void()>& step)
    {
        // The answer is set up before the step, because the box appears while the step or the
        // charge it starts is still running, and nobody else would close it.
        if (cardBox) {
            answerer->answerMessageBox(QMessageBox::Ok, 3000);
        }
        step();
        // Waiting here makes the status read below the one left after the box was answered, not
        // one shown while the charge was under way.
        if (cardBox) {
            answerer->waitUntilDone(5000);
        }
        return PayingFixture::status(dialog);
    }

    // Finds a shortcut by its keys so that a test can emit activated() on it, which runs the
    // connected slots without depending on window focus. The result is null when no shortcut has
    // those keys, and callers use it directly, so ask only for keys the screen binds.
    static QShortcut* shortcut(CPOS* screen, const QKeySequence& keys)
    {
        for (QShortcut* candidate : screen->findChildren<QShortcut*>()) {
            if (candidate->key() == keys) {
                return candidate;
            }
        }
        return nullptr;
    }

    // Only fills the field. Storing the amount is left to the button or key that follows, and
    // cashThenCard relies on that for its amount typed but not stored.
    static void typePaid(CPOS* screen, const QString& amount)
    {
        PosFixture::setText(screen, "lineEditPaid", amount);
    }

    // Builds the whole list anew on each call. everyRoad_data stores a position in it and
    // everyRoad looks that position up in a second list, so the order must not depend on anything
    // that changes between the two calls.
    static QList<Road> roads()
    {
        // Wraps a step made inside the pay dialog. The step is captured by value, since the
        // returned Road outlives the argument it was built from.
        auto dialogRoad = [](const QString& name, const std::function<void(PayDialog*)>& press) {
            return Road{name, Dialog, [press](TestPaymentRoads* test, CPOS* screen, ModalAnswerer* answerer, bool) {
                            // A box is expected only when the service is on and the sale has a
                            // card type. The type is read from the screen, which keeps the one the
                            // first payment of 40 was stored under; the road itself never selects
                            // a type.
                            const bool card =
                                test->cardOn && screen->findChild<QComboBox*>("comboPaymentType")
                                                    ->currentText()
                                                    .endsWith(QLatin1String("CARD"));
                            // A failing QVERIFY leaves only this closure. The failure is recorded,
                            // but everyRoad goes on to its own comparisons, so one broken road can
                            // report more than once.
                            QVERIFY(PayingFixture::pay(screen, answerer, [&](PayDialog* dialog) {
                                inDialog(dialog, answerer, card, [&] { press(dialog); });
                            }));
                        }};
        };
        // Wraps a step made on the screen itself. It types 100 and not 60, because the Paid field
        // holds all that is paid, the 40 already stored included.
        auto screenRoad = [](const QString& name, Kind kind, const std::function<void(CPOS*)>& press) {
            return Road{name, kind, [press](TestPaymentRoads*, CPOS* screen, ModalAnswerer* answerer, bool refused) {
                            typePaid(screen, "100");
                            // On the way out an amount not charged is told in a box.
                            if (refused && answerer) {
                                answerer->answerMessageBox(QMessageBox::Ok, 3000);
                            }
                            press(screen);
                            // Refused is also true for Screen roads, whose refusal is checked in
                            // the status line, so whether a box really came is not asserted here.
                            if (refused && answerer) {
                                answerer->waitUntilDone(5000);
                            }
                        }};
        };
        // Looks the button up by object name when the road runs, not when the list is built, so
        // the closure can be made without a screen.
        auto click = [](const char* button) {
            return [button](CPOS* screen) { screen->findChild<QPushButton*>(button)->click(); };
        };
        return {
            dialogRoad("dialog Save",
                       [](PayDialog* dialog) {
                           // 60 is the rest of 100 after the 40 already stored; the dialog adds it
                           // to that.
                           PayingFixture::type(PayingFixture::field(dialog, "line_paid_amount"), "60");
                           PayingFixture::click(dialog, "push_save");
                       }),
            dialogRoad("dialog Pay Due", [](PayDialog* dialog) { PayingFixture::click(dialog, "push_pay_due"); }),
            dialogRoad("dialog Enter",
                       [](PayDialog* dialog) {
                           // Types the same 60 but confirms with the Return key in the field,
                           // without touching the Save button.
                           QLineEdit* paid = PayingFixture::field(dialog, "line_paid_amount");
                           PayingFixture::type(paid, "60");
                           QTest::keyClick(paid, Qt::Key_Return);
                       }),
            dialogRoad("dialog quick amount",
                       [](PayDialog* dialog) {
                           // The quick amount is the 60 given in settings(), so the Save that
                           // follows completes the sale just as the typed amount does.
                           PayingFixture::click(dialog, "push_quick_five");
                           PayingFixture::click(dialog, "push_save");
                       }),
            screenRoad("screen Enter in Paid", Screen,
                       [](CPOS* screen) {
                           // On a refused road the status line holds the refusal and not the
                           // success text, so the second Enter is not sent.
                           auto* paid = screen->findChild<QLineEdit*>("lineEditPaid");
                           QTest::keyClick(paid, Qt::Key_Return);
                           // The next Enter prints: the count of Enters starts again.
                           if (PosFixture::statusText(screen) == QLatin1String("Saved successfully")) {
                               QTest::keyClick(paid, Qt::Key_Return);
                           }
                       }),
            screenRoad("screen F6", Screen, click("pushButtonPay")),
            screenRoad("screen Save of the details page", Screen, click("pushSaveInvoice")),
            screenRoad("screen new sale", Screen, click("pushNew")),
            screenRoad("mode switch", Leaving, click("pushInvoiceMode")),
            screenRoad("screen opening a held sale", Screen,
                       [](CPOS* screen) {
                           // Creates a second sale with a pending row so that there is something
                           // held to open. The refresh has to come after both rows, since the
                           // button is looked for among those then on the screen; it is matched by
                           // the sale's id and hidden ones are skipped. Opening it means leaving
                           // the current sale, which first has to store or refuse the 100 typed.
                           const QString other = QString::number(PosFixture::addSaleRow(false));
                           QVERIFY(PosFixture::addPendingRow(other.toLongLong(), 7, QStringLiteral("Other")));
                           screen->findChild<QPushButton*>("push_payments_refresh")->click();
                           for (CPosButton* held : screen->findChildren<CPosButton*>()) {
                               if (held->code() == other && !held->isHidden()) {
                                   held->click();
                                   return;
                               }
                           }
                           QFAIL("The held sale has no button.");
                       }),
            screenRoad("screen Ctrl+9", Screen,
                       [](CPOS* screen) { emit shortcut(screen, QKeySequence(Qt::CTRL + Qt::Key_9))->activated(); }),
            Road{"screen Pay Later", Screen,
                 [](TestPaymentRoads*, CPOS* screen, ModalAnswerer* answerer, bool refused) {
                     // Written out instead of using screenRoad because the answer goes the other
                     // way round: here it is the accepted payment that opens a prompt, while a
                     // refused one returns from the click with only the status text.
                     typePaid(screen, "100");
                     if (refused) {
                         screen->findChild<QPushButton*>("pushPayLater")->click();
                         return;
                     }
                     // The held sale's name is accepted as offered.
                     answerer->answerWith([](QWidget* prompt) {
                         prompt->findChild<QPushButton*>(QStringLiteral("pushButton"))->click();
                     });
                     // The click is queued, so it is delivered while waitUntilDone is already
                     // running and the prompt opens during that wait. The result of the wait and
                     // the list of failures then tell whether the prompt was really answered.
                     QMetaObject::invokeMethod(screen->findChild<QPushButton*>("pushPayLater"), "click",
                                               Qt::QueuedConnection);
                     QVERIFY(answerer->waitUntilDone());
                     QVERIFY2(answerer->failures().isEmpty(), qPrintable(answerer->failures().join(" / ")));
                 }},
            screenRoad("close", Leaving, [](CPOS* screen) { QVERIFY(screen->prepareClose()); }),
        };
    }

public:
    // Tells the dialog roads whether a card box will come. It keeps its value from one test to the
    // next, so it has to be set before a road is run.
    bool cardOn = false;

private slots:
    void initTestCase()
    {
        QVERIFY(PayingFixture::setUp(&mainWindow));
        // An article without a price, which lets a sale have a line and still a total of 0;
        // zeroTotalRefusalIsShownInTheDialog rings it up.
        QVERIFY(PosFixture::addStock(PosFixture::stock("FREE", "free", 1, 0.0, 1000)) > 0);
    }

    void cleanupTestCase()
    {
        PayingFixture::dropDatabases();
    }

    void init()
    {
        // Two launches are scripted because a road test charges at most twice, 40 first and then
        // 60. Each transaction has its own approval, so a stored reference can be traced back to
        // its charge. A test that needs other answers scripts them again before it pays.
        service = new CardServiceStandIn(this);
        service->scriptLaunch({CardServiceStandIn::launched("T-1"), CardServiceStandIn::launched("T-2")});
        service->scriptResults("T-1", {CardServiceStandIn::approved("XXXX1234")});
        service->scriptResults("T-2", {CardServiceStandIn::approved("XXXX9999")});
    }

    void cleanup()
    {
        // Deleted here although the test object is its parent, since the parent would keep it
        // until the end of the run. The next test run then starts with a fresh log and script.
        delete service;
        service = nullptr;
    }

    // A sale of 100 with 40 stored by the dialog under `type`, then the rest
    // paid by the road under the same type (the screen keeps the sale's type).
    void everyRoad_data()
    {
        // Holds a position in roads() and not the Road itself, as a column needs a type known to
        // Qt's meta-type system.
        QTest::addColumn<int>("road");
        QTest::addColumn<bool>("cardService");
        QTest::addColumn<QString>("type");
        const QList<Road> all = roads();
        // Thirteen roads, two states of the service and four types give 104 rows. The row name
        // carries all three, so a failure can be run again alone.
        for (int i = 0; i < all.size(); ++i) {
            for (bool cardService : {true, false}) {
                for (const char* type : {"CREDIT CARD", "DEBIT CARD", "CASH", "CHECK"}) {
                    QTest::addRow("%s, card service %s, %s", qPrintable(all.at(i).name), cardService ? "on" : "off",
                                  type)
                        << i << cardService << QString(type);
                }
            }
        }
    }

    void everyRoad()
    {
        QFETCH(int, road);
        QFETCH(bool, cardService);
        QFETCH(QString, type);
        const Road tested = roads().at(road);
        cardOn = cardService;
        // Matches CREDIT CARD and DEBIT CARD and leaves out CASH and CHECK; the dialog roads use
        // the same test to decide whether to wait for a box.
        const bool cardType = type.endsWith(QLatin1String("CARD"));
        const bool charged = cardService && cardType;

        auto screen = PosFixture::makeScreen(settings(cardService));
        PayingFixture::ringUp(screen.get(), {"HUNDRED"});
        // Kept now because some roads, such as the new sale or the opening of a held one, move the
        // screen on to another sale, and the checks below are about this one.
        const QString id = screen->transactionId;
        {
            // The first payment has an answerer of its own, which is gone before the one for the
            // road is created, so an answer left over from here cannot be used up by the road.
            ModalAnswerer first;
            QVERIFY(PayingFixture::pay(screen.get(), &first, [&](PayDialog* dialog) {
                dialog->findChild<QComboBox*>("comboPaymentType")->setCurrentText(type);
                const QString status = inDialog(dialog, &first, charged, [&] {
                    PayingFixture::type(PayingFixture::field(dialog, "line_paid_amount"), "40");
                    PayingFixture::click(dialog, "push_save");
                });
                QCOMPARE(status, QStringLiteral("Payment saved successfully."));
            }));
        }
        // Read after the part payment and before the road, since a refusal must leave the sale
        // exactly in this state. A sale paid in full is expected to have status 2 instead.
        const QVariant statusBefore = PayingFixture::saleRow(id, "STATUS").value(0);

        // Off the dialog, a card amount not charged is not stored as paid.
        const bool refused = charged && tested.kind != Dialog;
        ModalAnswerer answerer;
        tested.pay(this, screen.get(), &answerer, refused);

        // With the service on and CREDIT CARD, "screen F6" must leave 40 paid, the old status and
        // the one launch of 40.00, while "dialog Save" gives 100, status 2 and launches of 40.00
        // and 60.00. With CASH both give 100 and no launch.
        const double paid = refused ? 40.0 : 100.0;
        QCOMPARE(PayingFixture::saleRow(id, "PAID, PAYMENT_TYPE, STATUS"),
                 (QVariantList{paid, type, refused ? statusBefore : QVariant(2)}));
        QCOMPARE(launchedAmounts(),
                 charged ? (tested.kind == Dialog ? QStringList{"40.00", "60.00"} : QStringList{"40.00"})
                         : QStringList());
        // The amount named is 100 typed less 40 charged. Leaving roads are skipped because they
        // tell the refusal in a box and the screen does not stay on the sale.
        if (refused && tested.kind == Screen) {
            QCOMPARE(PosFixture::statusText(screen.get()),
                     QStringLiteral("60.00 is not charged to the card, so it cannot be stored as paid by %1. Pay by "
                                    "card with F5.")
                         .arg(type));
        }
        // Cash makes 100 + 40 + 60 = 200. If the road counted the whole 100 in Paid again, the 40
        // would be in twice and the balance would be 240. Card and check sales leave it at 100,
        // also when the service is off.
        QCOMPARE(PayingFixture::settingsFileLine("shift_current_balance"),
                 type == QLatin1String("CASH") ? QStringLiteral("shift_current_balance=200")
                                               : QStringLiteral("shift_current_balance=100"));
    }

    // Cash 40 stored, then the rest by card: one launch of 60, stored 100,
    // the shift holds the cash; saved again, nothing more is charged. The
    // same with 40 typed on the screen and not stored.
    void cashThenCard_data()
    {
        QTest::addColumn<bool>("storedFirst");
        QTest::newRow("cash stored first") << true;
        QTest::newRow("cash typed on the screen") << false;
    }

    void cashThenCard()
    {
        QFETCH(bool, storedFirst);
        cardOn = true;
        auto screen = PosFixture::makeScreen(settings(true));
        PayingFixture::ringUp(screen.get(), {"HUNDRED"});
        const QString id = screen->transactionId;
        ModalAnswerer answerer;
        if (storedFirst) {
            // No type is chosen here, so the 40 goes in under the type a sale starts with, which
            // the expected shift of 140 shows to be cash.
            QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
                PayingFixture::type(PayingFixture::field(dialog, "line_paid_amount"), "40");
                PayingFixture::click(dialog, "push_save");
            }));
        } else {
            typePaid(screen.get(), "40");
        }
        // Collected inside the dialog and compared after it, so that a mismatch ends the whole
        // test and not just the closure.
        QStringList seen;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            seen << PayingFixture::field(dialog, "line_payable_amount")->text();
            dialog->findChild<QComboBox*>("comboPaymentType")->setCurrentText("CREDIT CARD");
            seen << inDialog(dialog, &answerer, true, [&] { PayingFixture::click(dialog, "push_pay_due"); });
        }));
        // The dialog must offer 60.00 in both rows, so an amount merely typed on the screen counts
        // as tendered just as a stored one does.
        QCOMPARE(seen, (QStringList{"60.00", "Payment saved successfully."}));
        QCOMPARE(launchedAmounts(), QStringList{"60.00"});
        QCOMPARE(PayingFixture::saleRow(id, "PAID, PAYMENT_TYPE, STATUS"), (QVariantList{100.0, "CREDIT CARD", 2}));
        QCOMPARE(PayingFixture::settingsFileLine("shift_current_balance"), QStringLiteral("shift_current_balance=140"));

        // Opened again on a new screen and saved by card: nothing more is charged.
        QVariantMap values = settings(true);
        // The new screen starts from the balance already reached. Counting the sale's cash a
        // second time would then show as 180.
        values.insert("shift_current_balance", 140);
        auto next = PosFixture::makeScreen(values);
        next->openReceipt(id);
        QCOMPARE(next->transactionId, id);
        QVERIFY(PayingFixture::pay(next.get(), &answerer, [&](PayDialog* dialog) {
            PayingFixture::type(PayingFixture::field(dialog, "line_adjustment"), "0");
            seen << inDialog(dialog, &answerer, false, [&] { PayingFixture::click(dialog, "push_save"); });
        }));
        // Goes over the same sale from the screen as well. The 100 is covered by the card charge
        // of 60 and the 40 in cash, so it is neither refused nor charged again.
        typePaid(next.get(), "100");
        next->findChild<QPushButton*>("pushButtonPay")->click();
        QCOMPARE(launchedAmounts(), QStringList{"60.00"});
        QCOMPARE(PayingFixture::saleRow(id, "PAID, PAYMENT_TYPE"), (QVariantList{100.0, "CREDIT CARD"}));
        QCOMPARE(PayingFixture::settingsFileLine("shift_current_balance"), QStringLiteral("shift_current_balance=140"));
    }

    // Cash 50 stored in one dialog, then stored as a check in a second: the
    // shift is back where it was.
    void cashResavedAsCheckInASecondDialog()
    {
        cardOn = false;
        auto screen = PosFixture::makeScreen(settings(false));
        PayingFixture::ringUp(screen.get(), {"FORTYFIVE"});
        ModalAnswerer answerer;
        QStringList seen;
        // The sale is 45, so 50 in cash leaves 45 in the drawer after change and the shift goes
        // from 100 to 145. Storing it again as a check must take those same 45 out, not the 50
        // typed, which brings it back to 100.
        for (const char* type : {"CASH", "CHECK"}) {
            QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
                dialog->findChild<QComboBox*>("comboPaymentType")->setCurrentText(type);
                PayingFixture::type(PayingFixture::field(dialog, "line_paid_amount"), "50");
                PayingFixture::click(dialog, "push_save");
            }));
            // The screen shows what was paid in all: the next dialog starts from it.
            typePaid(screen.get(), "0");
            seen << PayingFixture::settingsFileLine("shift_current_balance");
        }
        QCOMPARE(seen, (QStringList{"shift_current_balance=145", "shift_current_balance=100"}));
        QCOMPARE(PayingFixture::saleRow(screen->transactionId, "PAID, PAYMENT_TYPE"), (QVariantList{50.0, "CHECK"}));
    }

    // After a card sale the next sale starts on the default type: Ctrl+3
    // stores cash, with no launch.
    void nextSaleStartsOnTheDefaultType()
    {
        cardOn = true;
        auto screen = PosFixture::makeScreen(settings(true));
        PayingFixture::ringUp(screen.get(), {"HUNDRED"});
        ModalAnswerer answerer;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            dialog->findChild<QComboBox*>("comboPaymentType")->setCurrentText("CREDIT CARD");
            inDialog(dialog, &answerer, true, [&] { PayingFixture::click(dialog, "push_pay_due"); });
        }));
        // Has to put the type back to the default. If CREDIT CARD were carried over, the quick
        // payment below would be taken for a card amount.
        screen->findChild<QPushButton*>("pushNew")->click();
        PayingFixture::ringUp(screen.get(), {"FORTYFIVE"});
        const QString id = screen->transactionId;
        emit shortcut(screen.get(), QKeySequence(Qt::CTRL + Qt::Key_3))->activated();
        // Only 5 of the 45 is paid, so all of it stays in the drawer and the shift becomes 105.
        // The one launch of 100.00 belongs to the first sale.
        QCOMPARE(PayingFixture::saleRow(id, "PAID, PAYMENT_TYPE"), (QVariantList{5.0, "CASH"}));
        QCOMPARE(launchedAmounts(), QStringList{"100.00"});
        QCOMPARE(PayingFixture::settingsFileLine("shift_current_balance"), QStringLiteral("shift_current_balance=105"));
    }

    // An approved charge whose save failed, offered again on the recovered
    // sale, is stored under the card type it was charged on, with its
    // transaction; the shift counts no cash for it.
    void approvedChargeOfferedAgainIsStoredAsCard()
    {
        cardOn = true;
        auto screen = PosFixture::makeScreen(settings(true));
        PayingFixture::ringUp(screen.get(), {"HUNDRED"});
        const QString id = screen->transactionId;
        // Makes the update of the sale fail while the charge itself still goes through, which
        // leaves an approved charge without a stored payment.
        QVERIFY(PayingFixture::failSaleUpdates(true));
        ModalAnswerer answerer;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            dialog->findChild<QComboBox*>("comboPaymentType")->setCurrentText("DEBIT CARD");
            QCOMPARE(inDialog(dialog, &answerer, true, [&] { PayingFixture::click(dialog, "push_pay_due"); }),
                     QStringLiteral("Error occurred while saving."));
        }));
        // Switched back before the sale is offered again, or the second attempt would fail in the
        // same way.
        QVERIFY(PayingFixture::failSaleUpdates(false));
        // Released and not destroyed, so no cleanup of this screen touches the half-saved sale. It
        // is hidden and disabled to keep it out of the way of the next screen.
        CPOS* gone = screen.release();
        gone->hide();
        gone->setEnabled(false);

        // Comes before the new screen is made, because that screen has to start on the recovered
        // sale by itself; the comparison of the ids checks it.
        SavedSales::offerAgain(id);
        auto next = PosFixture::makeScreen(settings(true));
        QCOMPARE(next->transactionId, id);
        QStringList seen;
        // Nothing is chosen or typed: the dialog must open on the type and amount of the earlier
        // charge. No box is answered either, since Enter is expected to store the approval at hand
        // and not to launch a second one.
        QVERIFY(PayingFixture::pay(next.get(), &answerer, [&](PayDialog* dialog) {
            seen << dialog->findChild<QComboBox*>("comboPaymentType")->currentText();
            QLineEdit* paid = PayingFixture::field(dialog, "line_paid_amount");
            seen << paid->text();
            QTest::keyClick(paid, Qt::Key_Return);
            seen << PayingFixture::status(dialog);
        }));
        QCOMPARE(seen, (QStringList{"DEBIT CARD", "100.00", "Payment saved successfully."}));
        QCOMPARE(launchedAmounts(), QStringList{"100.00"});
        // The reference and the notes come from the approval scripted in init for T-1, which shows
        // that the first charge was stored and not a new one.
        QCOMPARE(PayingFixture::saleRow(id, "PAID, PAYMENT_TYPE, REFERENCE_NUMBER, NOTES"),
                 (QVariantList{100.0, "DEBIT CARD", "T-1", "Masked Account: XXXX1234\nTransaction ID: T-1"}));
        QCOMPARE(PayingFixture::settingsFileLine("shift_current_balance"), QStringLiteral("shift_current_balance=100"));
    }

    // A sale of 100 paid in full (card 60 then cash 40, or all by card):
    // another card tender in the dialog launches nothing, whatever is typed,
    // and the shift holds only the cash taken.
    void paidSaleLaunchesNoMore_data()
    {
        QTest::addColumn<QStringList>("tenders");
        QTest::addColumn<QString>("shift");
        // Card 60 followed by cash 40 brings the shift from 100 to 140; a sale paid wholly by card
        // leaves it at 100.
        QTest::newRow("card then cash") << QStringList{"CREDIT CARD", "CASH"} << "shift_current_balance=140";
        QTest::newRow("all by card") << QStringList{"CREDIT CARD"} << "shift_current_balance=100";
    }

    void paidSaleLaunchesNoMore()
    {
        QFETCH(QStringList, tenders);
        QFETCH(QString, shift);
        cardOn = true;
        auto screen = PosFixture::makeScreen(settings(true));
        PayingFixture::ringUp(screen.get(), {"HUNDRED"});
        const QString id = screen->transactionId;
        ModalAnswerer answerer;
        for (const QString& type : tenders) {
            QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
                dialog->findChild<QComboBox*>("comboPaymentType")->setCurrentText(type);
                const bool card = type == QLatin1String("CREDIT CARD");
                QCOMPARE(inDialog(dialog, &answerer, card,
                                  [&] {
                                      // Only the card part of the two-tender row types an amount.
                                      // Otherwise Pay Due takes what is left: 40 for the cash that
                                      // follows, or the full 100 for the card alone.
                                      if (tenders.size() > 1 && card) {
                                          PayingFixture::type(PayingFixture::field(dialog, "line_paid_amount"), "60");
                                          PayingFixture::click(dialog, "push_save");
                                      } else {
                                          PayingFixture::click(dialog, "push_pay_due");
                                      }
                                  }),
                         QStringLiteral("Payment saved successfully."));
            }));
        }
        QCOMPARE(PayingFixture::settingsFileLine("shift_current_balance"), shift);

        QStringList seen;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            dialog->findChild<QComboBox*>("comboPaymentType")->setCurrentText("CREDIT CARD");
            QLineEdit* paid = PayingFixture::field(dialog, "line_paid_amount");
            seen << PayingFixture::field(dialog, "line_payable_amount")->text() << paid->text();
            // Tries to charge 20 more on a sale with nothing left to pay. No answer is set up for
            // a box, because no charge may start.
            PayingFixture::type(paid, "20");
            QTest::keyClick(paid, Qt::Key_Return);
        }));
        QCOMPARE(seen, (QStringList{"0.00", "0.0"}));
        QCOMPARE(launchedAmounts(), tenders.size() > 1 ? QStringList{"60.00"} : QStringList{"100.00"});
        QCOMPARE(PayingFixture::saleRow(id, "PAID"), (QVariantList{100.0}));
        QCOMPARE(PayingFixture::settingsFileLine("shift_current_balance"), shift);
    }

    // Cash 40 stored, then saved under a card type with nothing charged:
    // the cash stays recorded as another tender, so saving again leaves the
    // shift where it was.
    void cardTypeOverStoredCashKeepsTheCash()
    {
        cardOn = true;
        auto screen = PosFixture::makeScreen(settings(true));
        PayingFixture::ringUp(screen.get(), {"HUNDRED"});
        const QString id = screen->transactionId;
        ModalAnswerer answerer;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            PayingFixture::type(PayingFixture::field(dialog, "line_paid_amount"), "40");
            PayingFixture::click(dialog, "push_save");
        }));
        // The second save is the one that matters. By then the sale carries a card type, and if
        // the 40 were not recorded as cash of its own, the shift would drop from 140 back to 100.
        for (int i = 0; i < 2; ++i) {
            QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
                dialog->findChild<QComboBox*>("comboPaymentType")->setCurrentText("CREDIT CARD");
                // An empty amount adds nothing, so the save changes the type alone and there is
                // nothing to charge.
                PayingFixture::field(dialog, "line_paid_amount")->clear();
                PayingFixture::click(dialog, "push_save");
            }));
            QCOMPARE(PayingFixture::settingsFileLine("shift_current_balance"),
                     QStringLiteral("shift_current_balance=140"));
        }
        QCOMPARE(launchedAmounts(), QStringList());
        QCOMPARE(PayingFixture::saleRow(id, "PAID, PAYMENT_TYPE"), (QVariantList{40.0, "CREDIT CARD"}));
        // One row is expected although the sale was saved twice under the card type, so the tender
        // must not be recorded again with each save.
        QCOMPARE(PosFixture::salesRows("SELECT AMOUNT, PAYMENT_TYPE FROM tbl_card_charge WHERE TRANSACTION_ID = ? "
                                       "AND STATUS = ?",
                                       {id.toLongLong(), int(CardCharges::Kind::Tendered)}),
                 (QList<QVariantList>{{40.0, "CASH"}}));
    }

    // A declined card tender after cash leaves no record of other tenders:
    // they are written only with a save.
    void declinedChargeRecordsNoTender()
    {
        cardOn = true;
        // Launches under a transaction of its own, whose result comes back with ResultStatus
        // false, so the tender of the remaining 60 is turned down.
        service->scriptLaunch({CardServiceStandIn::launched("T-D")});
        service->scriptResults(
            "T-D", {CardServiceStandIn::json("{\"StatusCode\":200,\"Result\":{\"ResultStatus\":\"false\"}}")});
        auto screen = PosFixture::makeScreen(settings(true));
        PayingFixture::ringUp(screen.get(), {"HUNDRED"});
        const QString id = screen->transactionId;
        ModalAnswerer answerer;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            PayingFixture::type(PayingFixture::field(dialog, "line_paid_amount"), "40");
            PayingFixture::click(dialog, "push_save");
        }));
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            dialog->findChild<QComboBox*>("comboPaymentType")->setCurrentText("CREDIT CARD");
            // A declined charge shows a box as well, so the answer is set up before the click here
            // too.
            answerer.answerMessageBox(QMessageBox::Ok, 3000);
            PayingFixture::click(dialog, "push_pay_due");
            answerer.waitUntilDone(5000);
        }));
        // Shows that the charge was really sent, so the unchanged sale below is the result of the
        // decline and not of a launch that never took place.
        QCOMPARE(launchedAmounts(), QStringList{"60.00"});
        QCOMPARE(PayingFixture::saleRow(id, "PAID, PAYMENT_TYPE"), (QVariantList{40.0, "CASH"}));
        QCOMPARE(PosFixture::salesValue("SELECT COUNT(*) FROM tbl_card_charge WHERE TRANSACTION_ID = ? AND STATUS = ?",
                                        {id.toLongLong(), int(CardCharges::Kind::Tendered)})
                     .toInt(),
                 0);
    }

    // A sale paid before the shift counted sales (no shift row) moves the
    // shift only by a change of its cash.
    void saleWithoutShiftRow_data()
    {
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("shift");
        // The sale is 45, so 50 in cash counts as 45. Paying 50 again changes nothing, while 30
        // gives 145 - 45 + 30 = 130. Taking the missing row for no cash counted would add it anew
        // and give 190 or 175.
        QTest::newRow("cash unchanged") << "50" << "shift_current_balance=145";
        QTest::newRow("cash lowered") << "30" << "shift_current_balance=130";
    }

    void saleWithoutShiftRow()
    {
        QFETCH(QString, paid);
        QFETCH(QString, shift);
        cardOn = false;
        auto screen = PosFixture::makeScreen(settings(false));
        PayingFixture::ringUp(screen.get(), {"FORTYFIVE"});
        const QString id = screen->transactionId;
        ModalAnswerer answerer;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            PayingFixture::type(PayingFixture::field(dialog, "line_paid_amount"), "50");
            PayingFixture::click(dialog, "push_save");
        }));
        QCOMPARE(PayingFixture::settingsFileLine("shift_current_balance"), QStringLiteral("shift_current_balance=145"));
        // Removes the record of how much of this sale the shift has counted, leaving the sale as
        // one stored without it. The next save has to work out the earlier cash from the sale
        // itself.
        QVERIFY(PosFixture::salesElsewhere("DELETE FROM tbl_card_charge WHERE TRANSACTION_ID = ? AND STATUS = ?",
                                           {id.toLongLong(), int(CardCharges::Kind::ShiftCash)}));
        // With Paid at 0 the dialog's amount becomes all that is paid, instead of being added to
        // the 50 stored before.
        typePaid(screen.get(), "0");
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            PayingFixture::type(PayingFixture::field(dialog, "line_paid_amount"), paid);
            PayingFixture::click(dialog, "push_save");
        }));
        QCOMPARE(PayingFixture::saleRow(id, "PAID"), (QVariantList{paid.toDouble()}));
        QCOMPARE(PayingFixture::settingsFileLine("shift_current_balance"), shift);
    }

    // A charge to refund is noted with the sale without cutting the notes
    // already there; a charge that cannot be marked changes nothing.
    void refundNoteKeepsTheNotes()
    {
        auto screen = PosFixture::makeScreen(settings(false));
        PayingFixture::ringUp(screen.get(), {"HUNDRED"});
        const qlonglong id = screen->transactionId.toLongLong();
        // Saves the sale first, so that its row is there for the notes and the charge; 0 means the
        // save went through.
        QCOMPARE(screen->saveTransaction(), 0);
        // The length is chosen to leave room for part of the note only: 240 characters, a line
        // break and the 9 of "To refund" make 250, the same limit manyApprovalsFitTheNotes checks.
        // The new text is what gets cut, never the notes already there.
        const QString notes = QString(240, QLatin1Char('n'));
        QVERIFY(PosFixture::salesElsewhere("UPDATE tbl_21 SET NOTES = ? WHERE ID = ?", {notes, id}));
        const qlonglong charge = CardCharges::launch(id, "CREDIT CARD", 100);
        QVERIFY(charge > 0);

        // The charge belongs to another sale than the id given, so it cannot be marked. The call
        // must report that and write no note, which the next line checks.
        QVERIFY(!SalePayment::recordRefund(id + 1, charge, "To refund: T-1"));
        QCOMPARE(PayingFixture::saleRow(QString::number(id), "NOTES"), (QVariantList{notes}));
        QVERIFY(SalePayment::recordRefund(id, charge, "To refund: card charge 100.00, transaction T-1"));
        QCOMPARE(PayingFixture::saleRow(QString::number(id), "NOTES"), (QVariantList{notes + "\nTo refund"}));
        QCOMPARE(PosFixture::salesValue("SELECT STATUS FROM tbl_card_charge WHERE ID = ?", {charge}).toInt(),
                 int(CardCharges::Kind::ToRefund));
    }

    // A sale with no lines and nothing paid takes no payment on any road;
    // the dialog says why.
    void emptySaleTakesNoPayment()
    {
        cardOn = false;
        auto screen = PosFixture::makeScreen(settings(false));
        PayingFixture::ringUp(screen.get(), {"HUNDRED"});
        // Moves on to a fresh sale without lines. The sale rung up before it only gives the screen
        // something to leave.
        screen->findChild<QPushButton*>("pushNew")->click();
        const QString id = screen->transactionId;
        QVERIFY(!id.isEmpty());
        ModalAnswerer answerer;
        QString seen;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            PayingFixture::click(dialog, "push_pay_due");
            seen = PayingFixture::status(dialog);
        }));
        QCOMPARE(seen, QStringLiteral("Empty invoice and nothing to pay."));
        typePaid(screen.get(), "5");
        screen->findChild<QPushButton*>("pushButtonPay")->click();
        QCOMPARE(PosFixture::statusText(screen.get()), QStringLiteral("Empty invoice and nothing to pay."));
        // Saves off the payment keys report the refusal too.
        typePaid(screen.get(), "5");
        // Returns the result of the save, where 1 stands for the refusal, in contrast to the 0 of
        // a save that worked.
        QCOMPARE(screen->on_lineRefNumber_returnPressed(), 1);
        // The refused amount also keeps the screen from moving on, so the id must still be that of
        // the empty sale.
        screen->findChild<QPushButton*>("pushNew")->click();
        QCOMPARE(screen->transactionId, id);
        QCOMPARE(PayingFixture::saleRow(id, "PAID, STATUS"), (QVariantList{0.0, -1}));
        QCOMPARE(PayingFixture::settingsFileLine("shift_current_balance"), QStringLiteral("shift_current_balance=100"));
    }

    // On a sale of total 0, an amount typed on the screen and then paid in
    // the dialog is refused there with its reason.
    void zeroTotalRefusalIsShownInTheDialog()
    {
        cardOn = false;
        auto screen = PosFixture::makeScreen(settings(false));
        PayingFixture::ringUp(screen.get(), {"FREE"});
        typePaid(screen.get(), "5");
        ModalAnswerer answerer;
        QString seen;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            // Saves without typing in the dialog: the 5.00 in the refusal is the amount carried
            // over from the screen.
            PayingFixture::click(dialog, "push_save");
            seen = PayingFixture::status(dialog);
        }));
        QCOMPARE(seen, QStringLiteral("The paid amount 5.00 is not valid: the total of this sale is 0.00, so nothing "
                                      "is to be paid."));
        QCOMPARE(PayingFixture::saleRow(screen->transactionId, "PAID, STATUS"), (QVariantList{0.0, -1}));
    }

    // Each approval goes into the notes; the notes stay within their column
    // and keep the latest transactions, the card charges keep them all.
    void manyApprovalsFitTheNotes()
    {
        cardOn = true;
        QList<LoopbackHttpServer::Reply> launches;
        for (int i = 1; i <= 5; ++i) {
            const QString id = QStringLiteral("TRANSACTION-%1").arg(i);
            launches << CardServiceStandIn::launched(id);
            // Pads the number to four digits, so the fifth approval ends in 0005 and can be told
            // from the others in the notes.
            service->scriptResults(id, {CardServiceStandIn::approved(QStringLiteral("XXXXXXXXXXXX%1").arg(i, 4, 10,
                                                                                                       QChar('0')))});
        }
        service->scriptLaunch(launches);
        auto screen = PosFixture::makeScreen(settings(true));
        PayingFixture::ringUp(screen.get(), {"HUNDRED"});
        const QString id = screen->transactionId;
        ModalAnswerer answerer;
        // Five payments of 20 pay the 100 exactly, so each one has something left to charge and
        // each launches once.
        for (int i = 0; i < 5; ++i) {
            QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
                dialog->findChild<QComboBox*>("comboPaymentType")->setCurrentText("CREDIT CARD");
                QCOMPARE(inDialog(dialog, &answerer, true, [&] {
                             PayingFixture::type(PayingFixture::field(dialog, "line_paid_amount"), "20");
                             PayingFixture::click(dialog, "push_save");
                         }),
                         QStringLiteral("Payment saved successfully."));
            }));
        }
        const QVariantList row = PayingFixture::saleRow(id, "PAID, REFERENCE_NUMBER, NOTES");
        QCOMPARE(row.mid(0, 2), (QVariantList{100.0, "TRANSACTION-5"}));
        const QString notes = row.at(2).toString();
        // One entry takes 62 characters: 32 for the account line, a line break and 29 for the
        // transaction line. Five need at least 310, so the older ones have to give way for the
        // notes to stay within 250, and the last must still be whole.
        QVERIFY2(notes.length() <= 250, qPrintable(notes));
        QVERIFY2(notes.endsWith("Masked Account: XXXXXXXXXXXX0005\nTransaction ID: TRANSACTION-5"), qPrintable(notes));
        QCOMPARE(PosFixture::salesValue("SELECT COUNT(*) FROM tbl_card_charge WHERE TRANSACTION_ID = ? AND STATUS = 1",
                                        {id.toLongLong()})
                     .toInt(),
                 5);
    }

    // A sale opened part-paid, then the number format changes under the
    // screen: its amounts are the numbers stored, in the dialog and in the
    // save on the way out.
    void numberFormatChangesUnderTheScreen()
    {
        cardOn = false;
        QVariantMap values = settings(false);
        // Three decimals make the text ambiguous between the two formats: "1.200" is 1.2 here, but
        // with the German group separator it reads as 1200.
        values.insert("final_amount_precision", 3);
        auto screen = PosFixture::makeScreen(values);
        PayingFixture::ringUp(screen.get(), {"HUNDRED"});
        const QString id = screen->transactionId;
        typePaid(screen.get(), "1.2");
        screen->findChild<QPushButton*>("pushButtonPay")->click();
        // Opened again so that the field shows the stored amount in the old format, the text that
        // is still there when the locale changes.
        screen->openReceipt(id);
        QCOMPARE(PosFixture::text(screen.get(), "lineEditPaid"), QStringLiteral("1.200"));

        PosFixture::setSetting("locale_lang_index", int(QLocale::German));
        CAppContext::instance()->reloadLocale();
        // Adds a line after the change, so the totals are worked out again under the new format:
        // 100 + 45 = 145.
        PayingFixture::ringUp(screen.get(), {"FORTYFIVE"});
        ModalAnswerer answerer;
        QString payable;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            // Only reads the dialog and stores nothing, so the save checked below is the one
            // prepareClose makes.
            payable = PayingFixture::field(dialog, "line_payable_amount")->text();
        }));
        // The result is kept and checked after the locale has been put back, since a failing
        // QVERIFY returns at once and would leave later screens in German format.
        const bool closed = screen->prepareClose();
        PosFixture::setSetting("locale_lang_index", 0);
        CAppContext::instance()->reloadLocale();
        QVERIFY(closed);
        // 145 less the stored 1.2 is 143.8, written with a decimal comma and three decimals.
        // Reading the old text as 1200 would spoil this figure as well as the PAID value below.
        QCOMPARE(payable, QStringLiteral("143,800"));
        QCOMPARE(PayingFixture::saleRow(id, "PAID, GRAND_TOTAL"), (QVariantList{1.2, 145.0}));
    }
};

CORVALO_TEST_MAIN(TestPaymentRoads)
#include "tst_payment_roads.moc"
