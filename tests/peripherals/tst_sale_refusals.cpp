/*
 * Checks which paid amounts and adjustments a save accepts, and what is left on screen and in the
 * database when it refuses. A test builds a screen, rings up FORTYFIVE or HUNDRED, types an amount
 * into a box or the payment dialog, saves, and reads the sale's row back by its id. The slots
 * ending in _data supply the cases for the slot of the same name. All tests share one main window
 * and one database, set up in initTestCase and dropped in cleanupTestCase, so the checks are tied
 * to ids rather than to an empty sales table.
 */
#include "CPOS.h"
#include "CPosButton.h"
#include "ModalAnswerer.h"
#include "PayDialog.h"
#include "PayingFixture.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"

#include <QGridLayout>
#include <QLayoutItem>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

// Returns paid out by a cashier, and saves refused for their amounts: the
// sale stays on screen, whole, whoever asked for the save.
class TestSaleRefusals : public QObject
{
    Q_OBJECT

private:
    RecordingMainWindow mainWindow;

    // Given to makeScreen as the second argument when a test needs the limited user. A test that
    // leaves it out gets the fixture's default user, who can save an adjustment of 30 on a sale of
    // 100.
    static const QList<int>& cashier()
    {
        // Sales screen and return mode; no unlimited discount, no sales management.
        static const QList<int> modules{0, 18};
        return modules;
    }

    // The values come back in the order the columns are named, so a test can compare them with a
    // literal list; "*" takes the whole row.
    static QVariantList row(const QString& id, const QString& columns)
    {
        return PayingFixture::saleRow(id, columns);
    }

    // Gives null when the cell at 0, 0 is empty or holds another kind of widget. Looking only
    // there is enough, because a test that calls this adds a single pending row.
    static CPosButton* firstPendingButton(CPOS* screen)
    {
        auto* grid = qobject_cast<QGridLayout*>(
            screen->findChild<QWidget*>(QStringLiteral("scrollAreaPendingPaymentsContents"))->layout());
        QLayoutItem* item = grid->itemAtPosition(0, 0);
        return item ? qobject_cast<CPosButton*>(item->widget()) : nullptr;
    }

    // Started sales never saved, from sale `from` on, apart from the one on screen.
    static qint64 openRowsLeft(const QString& from, CPOS* screen)
    {
        // The values fill the question marks in order. The lower bound leaves out rows from
        // earlier cases in the shared database, and the second id leaves out the sale the screen
        // has just begun, which may rightly still have STATUS -1.
        return PosFixture::salesValue(
                   QStringLiteral("SELECT COUNT(*) FROM tbl_21 WHERE STATUS = -1 AND ID >= ? AND ID <> ?"),
                   {from.toLongLong(), screen->transactionId.toLongLong()})
            .toLongLong();
    }

    // The mode is on only around the scan. The entry keeps its sign after the mode is switched
    // off: FORTYFIVE still gives a grand total of -45.
    static void ringUpReturn(CPOS* screen, const QString& code)
    {
        screen->findChild<QPushButton*>(QStringLiteral("checkReturnMode"))->setChecked(true);
        PosFixture::scan(screen, code);
        screen->findChild<QPushButton*>(QStringLiteral("checkReturnMode"))->setChecked(false);
    }

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test functions, so none of them runs without its
        // databases.
        QVERIFY(PayingFixture::setUp(&mainWindow));
    }

    void cleanupTestCase()
    {
        PayingFixture::dropDatabases();
    }

    void init()
    {
        // Qt Test calls this before each data row as well as each plain test, so pending buttons
        // from one case do not show up in the next.
        PosFixture::salesRows(QStringLiteral("DELETE FROM tbl_23"));
    }

    // A cashier without unlimited discounts pays out a return and saves it,
    // whether total adjustments are on or off.
    void cashierPaysOutAReturn_data()
    {
        QTest::addColumn<bool>("adjustments");
        QTest::addColumn<QString>("way");
        // Two settings times two ways give four rows. The temporary string behind qPrintable lasts
        // until the end of the statement, and newRow copies the name.
        for (bool adjustments : {true, false}) {
            const char* suffix = adjustments ? ", adjustments on" : ", adjustments off";
            QTest::newRow(qPrintable(QStringLiteral("F6") + suffix)) << adjustments << "F6";
            QTest::newRow(qPrintable(QStringLiteral("F5, pay due") + suffix)) << adjustments << "F5";
        }
    }

    void cashierPaysOutAReturn()
    {
        QFETCH(bool, adjustments);
        QFETCH(QString, way);
        // The 10 percent cap is in force in all four rows, so the test also shows that it does not
        // block paying out the full -45.
        auto screen = PosFixture::makeScreen({{"enable_total_adjustment", adjustments ? 1 : 0}, {"pos_max_discount", 10}},
                                             cashier());
        ringUpReturn(screen.get(), QStringLiteral("FORTYFIVE"));
        const QString id = screen->transactionId;
        QCOMPARE(screen->grandTotal, -45.0);
        // F6 saves from the paid box on the screen itself, while F5 goes through the payment
        // dialog, where the pay due button supplies the amount.
        if (way == QLatin1String("F6")) {
            PosFixture::setText(screen.get(), QStringLiteral("lineEditPaid"), QStringLiteral("-45"));
            QCOMPARE(screen->on_pushButtonPay_clicked(), 0);
        } else {
            ModalAnswerer answerer;
            QString status;
            QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
                PayingFixture::click(dialog, "push_pay_due");
                // The status is copied while the dialog is up and compared after pay() has
                // returned.
                status = PayingFixture::status(dialog);
            }));
            QCOMPARE(status, QStringLiteral("Payment saved successfully."));
        }
        // Both ways must end in the same row: the whole -45 paid, no adjustment, and STATUS 2
        // instead of the -1 of a started sale.
        QCOMPARE(row(id, "GRAND_TOTAL, PAID, TOTAL_ADJUSTMENT, STATUS"), (QVariantList{-45.0, -45.0, 0.0, 2}));
    }

    // A held sale that carries an adjustment is paid by a cashier, even where
    // adjustments are off and the box is hidden.
    void heldSaleKeepsItsAdjustment()
    {
        QString id;
        {
            // The inner block destroys this screen before the cashier's one is made, so only the
            // database carries the sale over; its id is kept outside the block.
            auto admin = PosFixture::makeScreen({{"enable_total_adjustment", 1}});
            PayingFixture::ringUp(admin.get(), {"HUNDRED"});
            id = admin->transactionId;
            PosFixture::setText(admin.get(), QStringLiteral("lineEditAdjustment"), QStringLiteral("30"));
            QCOMPARE(admin->on_pushButtonPay_clicked(), 0);
        }
        QVERIFY(PosFixture::addPendingRow(id.toLongLong(), 1, QStringLiteral("Table 4")));

        auto screen = PosFixture::makeScreen({{"pos_max_discount", 10}}, cashier());
        CPosButton* held = firstPendingButton(screen.get());
        QVERIFY(held);
        held->click();
        // Shows that the click loaded the held sale, so the amounts typed below go to that row and
        // not to a new one.
        QCOMPARE(screen->transactionId, id);

        // A changed adjustment is capped (at 0 with adjustments off).
        PosFixture::setText(screen.get(), QStringLiteral("lineEditAdjustment"), QStringLiteral("40"));
        // 40 differs from the stored 30, so the cap applies. A refused save returns 1 and a
        // successful one returns 0.
        QCOMPARE(screen->saveTransaction(), 1);
        QCOMPARE(PosFixture::statusText(screen.get()),
                 QStringLiteral("You are not allowed to enter more than 10.00% discount"));

        // The stored adjustment typed back as "30.00" counts as unchanged although 30 is above the
        // cap. That leaves 100 - 30 = 70 to pay.
        PosFixture::setText(screen.get(), QStringLiteral("lineEditAdjustment"), QStringLiteral("30.00"));
        PosFixture::setText(screen.get(), QStringLiteral("lineEditPaid"), QStringLiteral("70"));
        QCOMPARE(screen->on_pushButtonPay_clicked(), 0);
        QCOMPARE(row(id, "PAID, TOTAL_ADJUSTMENT, STATUS"), (QVariantList{70.0, 30.0, 2}));
    }

    // The paid total keeps the sign of the grand total; a refused one is stored nowhere.
    void paidSign_data()
    {
        QTest::addColumn<bool>("isReturn");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<bool>("accepted");
        // The sign decides, not the size: 0 and 120 both pass for a sale of 100, and -20 passes
        // for a return of -45, but -5 and 5 fail on the wrong side of zero.
        QTest::newRow("sale, negative") << false << "-5" << false;
        QTest::newRow("sale, nothing") << false << "0" << true;
        QTest::newRow("sale, overpaid") << false << "120" << true;
        QTest::newRow("return, positive") << true << "5" << false;
        QTest::newRow("return, paid out") << true << "-45" << true;
        QTest::newRow("return, part") << true << "-20" << true;
    }

    void paidSign()
    {
        QFETCH(bool, isReturn);
        QFETCH(QString, paid);
        QFETCH(bool, accepted);
        auto screen = PosFixture::makeScreen({}, cashier());
        if (isReturn) {
            ringUpReturn(screen.get(), QStringLiteral("FORTYFIVE"));
        } else {
            PayingFixture::ringUp(screen.get(), {"HUNDRED"});
        }
        const QString id = screen->transactionId;
        // Taken before the amount is typed, with every column, so a refused save that wrote
        // anything at all to this row shows up in the comparison below.
        const QVariantList before = row(id, "*");
        PosFixture::setText(screen.get(), QStringLiteral("lineEditPaid"), paid);
        QCOMPARE(screen->saveTransaction(), accepted ? 0 : 1);
        if (accepted) {
            QCOMPARE(row(id, "PAID").value(0).toDouble(), paid.toDouble());
        } else {
            // The texts carry the typed amount with two decimals, so they fit only the refused
            // rows above, -5 for the sale and 5 for the return. A new refused row with another
            // amount needs its own text.
            QCOMPARE(PosFixture::statusText(screen.get()),
                     isReturn ? QStringLiteral("The paid amount 5.00 is not valid for a return of -45.00: a return "
                                               "is paid out with a negative amount.")
                              : QStringLiteral("The paid amount -5.00 is not valid for a sale of 100.00: a sale is "
                                               "paid with a positive amount."));
            QCOMPARE(row(id, "*"), before);
        }
    }

    // In the payment dialog a negative amount may correct an overpayment
    // while the total keeps its sign; beyond that it is refused before anything is stored.
    void dialogChecksTheSign_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("status");
        QTest::addColumn<double>("paid");
        // Both rows start from 120 already paid. Typing -20 gives 120 - 20 = 100, which is stored;
        // -125 would give -5, so it is refused and the row keeps 120.
        QTest::newRow("correction") << "-20" << "Payment saved successfully." << 100.0;
        QTest::newRow("below zero") << "-125"
                                    << "The paid amount -5.00 is not valid for a sale of 100.00: a sale is paid "
                                       "with a positive amount."
                                    << 120.0;
    }

    void dialogChecksTheSign()
    {
        QFETCH(QString, typed);
        QFETCH(QString, status);
        QFETCH(double, paid);
        auto screen = PosFixture::makeScreen();
        PayingFixture::ringUp(screen.get(), {"HUNDRED"});
        PosFixture::setText(screen.get(), QStringLiteral("lineEditPaid"), QStringLiteral("120"));
        // Stores the 120 first, because the amount typed in the dialog is added to what the sale
        // has already been paid.
        QCOMPARE(screen->on_pushButtonPay_clicked(), 0);
        ModalAnswerer answerer;
        QString seen;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            PayingFixture::type(PayingFixture::field(dialog, "line_paid_amount"), typed);
            PayingFixture::click(dialog, "push_save");
            seen = PayingFixture::status(dialog);
        }));
        QCOMPARE(seen, status);
        QCOMPARE(row(screen->transactionId, "PAID").value(0).toDouble(), paid);
    }

    // A save refused for its amounts keeps the sale on screen for every
    // caller; once corrected the caller goes on and leaves no started row.
    void refusalKeepsTheSale_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("caller");
        // Two causes times four callers give eight rows, so each way of leaving a sale is tried
        // against both refusals.
        for (const char* cause : {"cap", "sign"}) {
            for (const char* caller : {"F2", "mode switch", "close", "held sale"}) {
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(cause, caller))) << cause << caller;
            }
        }
    }

    void refusalKeepsTheSale()
    {
        QFETCH(QString, cause);
        QFETCH(QString, caller);
        auto screen = PosFixture::makeScreen({{"enable_total_adjustment", 1}, {"pos_max_discount", 10}}, cashier());
        if (caller == QLatin1String("held sale")) {
            // The held sale is a second sale, added before the refresh so that its button is there
            // to click once the sale under test is on screen.
            QVERIFY(PosFixture::addPendingRow(PosFixture::addSaleRow(false), 1, QStringLiteral("Table 9")));
            screen->on_push_payments_refresh_clicked();
        }
        PayingFixture::ringUp(screen.get(), {"HUNDRED"});
        const QString id = screen->transactionId;
        const bool cap = cause == QLatin1String("cap");
        // 20 off a sale of 100 is 20 percent, above the cap of 10; -5 has the wrong sign for a
        // sale. Each cause uses its own box, and the same box is corrected later.
        PosFixture::setText(screen.get(), cap ? QStringLiteral("lineEditAdjustment") : QStringLiteral("lineEditPaid"),
                            cap ? QStringLiteral("20") : QStringLiteral("-5"));
        const QString message = cap ? QStringLiteral("You are not allowed to enter more than 10.00% discount")
                                    : QStringLiteral("The paid amount -5.00 is not valid for a sale of 100.00: a sale "
                                                     "is paid with a positive amount.");

        // Runs the caller once and tells whether it got past the save. Closing reports that
        // itself; for the others the sign is that the screen has moved on to another transaction
        // id. It is called twice, first with the bad amount and then with the corrected one.
        auto act = [&]() -> bool {
            if (caller == QLatin1String("F2")) {
                screen->on_pushNew_clicked();
            } else if (caller == QLatin1String("mode switch")) {
                screen->findChild<QPushButton*>(QStringLiteral("pushInvoiceMode"))->click();
            } else if (caller == QLatin1String("close")) {
                return screen->prepareClose();
            } else {
                ModalAnswerer answerer;
                // The answer is set up before the click, since a modal box would otherwise hold
                // the test inside click().
                answerer.answerMessageBox(QMessageBox::Yes);
                firstPendingButton(screen.get())->click();
                answerer.waitUntilDone();
            }
            return screen->transactionId != id;
        };

        QVERIFY(!act());
        QCOMPARE(screen->transactionId, id);
        QCOMPARE(screen->itemIndexes.size(), std::size_t(1));
        QCOMPARE(PosFixture::statusText(screen.get()), message);
        // The row is still a started one with a total of 0, although the screen shows a sale of
        // 100: the refused save wrote neither value.
        QCOMPARE(row(id, "STATUS, GRAND_TOTAL"), (QVariantList{-1, 0.0}));

        // 0 settles both causes: no discount is left to cap, and a sale with nothing paid is
        // accepted.
        PosFixture::setText(screen.get(), cap ? QStringLiteral("lineEditAdjustment") : QStringLiteral("lineEditPaid"),
                            QStringLiteral("0"));
        QVERIFY(act());
        // The total goes from 0 to 100 only when the sale is really saved, so this shows that the
        // caller did not just drop it.
        QCOMPARE(row(id, "STATUS, GRAND_TOTAL").value(1).toDouble(), 100.0);
        // Counts from this sale's id on, so it catches this sale left as started and any extra
        // sale begun by the refused attempt.
        QCOMPARE(openRowsLeft(id, screen.get()), 0);
    }
};

// The class is defined in a .cpp file, so its moc output has to be included below, after the
// class.
CORVALO_TEST_MAIN(TestSaleRefusals)
#include "tst_sale_refusals.moc"
