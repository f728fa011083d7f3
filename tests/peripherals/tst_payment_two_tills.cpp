/*
 * Starts a second program as till 2 and steers it with text commands, while this process plays
 * till 1 on the same databases. A test saves a sale of 100 at till 1, then has till 2 list and pay
 * it at a chosen moment of till 1's own payment. Till 2's replies and till 1's message boxes go
 * into one list, which is compared as a whole before the stored rows are read. Both tests share
 * the one till 2, so a reply has to be read before the next command is sent.
 */
#include "CPOS.h"
#include "CardServiceStandIn.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "PayDialog.h"
#include "PayingFixture.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Till 2, a process of its own, pays the sale while till 1's payment dialog
// is open on it: till 1 writes nothing over that payment and says why.
class TestPaymentTwoTills : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    QProcess till2;

    // The next line of till 2's output; empty when it ended first.
    QString nextLine()
    {
        // waitForReadyRead() returns on new bytes, which may be half a line, so the loop goes on
        // until a whole line is there. It returns false after 60 seconds without output or when
        // the process has ended, and the empty string then fails the caller's comparison.
        while (!till2.canReadLine()) {
            if (!till2.waitForReadyRead(60000)) {
                return QString();
            }
        }
        return QString::fromLocal8Bit(till2.readLine()).trimmed();
    }

private slots:
    void initTestCase()
    {
        CORVALO_REQUIRE_MYSQL();
        QVERIFY(PayingFixture::setUp(&mainWindow, true, QStringLiteral("corvalo_paytill")));
        const QProcessEnvironment environment = TestEnvironment::homeFor(QStringLiteral("till2"));
        // Environment and channel mode have to be set before start(). Till 2's error output is
        // forwarded to this process's own, which leaves its standard output to the replies read by
        // nextLine().
        till2.setProcessEnvironment(environment);
        till2.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QSettings* settings = PosFixture::settings();
        till2.start(QStringLiteral(PENDING_CLAIM_DRIVER),
                    {QStringLiteral("--inventory"), settings->value("ACTIVE_INVENTORY_MYSQL_DB").toString(),
                     QStringLiteral("--sales"), settings->value("ACTIVE_SALES_MYSQL_DB").toString(),
                     QStringLiteral("--terminal"), QStringLiteral("T2")});
        // start() does not wait for the program. Reading READY here also keeps it from being taken
        // for the reply to the first LIST.
        QCOMPARE(nextLine(), QStringLiteral("READY"));
    }

    void cleanupTestCase()
    {
        // Till 2 gets up to 30 seconds to end, so that it is not still using the databases when
        // they are dropped.
        till2.write("QUIT\n");
        till2.closeWriteChannel();
        till2.waitForFinished(30000);
        PayingFixture::dropDatabases();
    }

    void otherTillPaysWhileTheDialogIsOpen()
    {
        auto screen = PosFixture::makeScreen({{"terminal_id", "T1"}});
        PayingFixture::ringUp(screen.get(), {"HUNDRED"});
        QCOMPARE(screen->saveTransaction(), 0);
        const QString id = screen->transactionId;

        ModalAnswerer answerer;
        QStringList seen;
        // A QVERIFY that fails in here leaves only the lambda; the list is then too short and
        // fails the comparison after pay().
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            QLineEdit* paid = PayingFixture::field(dialog, "line_paid_amount");
            PayingFixture::type(paid, "60");
            // Till 2 takes the sale from its pending list and pays it in full.
            QVERIFY(PosFixture::addPendingRow(id.toLongLong(), 1, QStringLiteral("Table 1")));
            // The PAID reply is awaited before Save is clicked, so till 2's 100 is stored while
            // till 1's box still holds 60.
            till2.write("LIST " + id.toLatin1() + "\n");
            seen << nextLine();
            till2.write("OPEN " + id.toLatin1() + "\n");
            seen << nextLine();

            // The answer is queued ahead of the click, as a modal box holds up the code that
            // opened it until it is answered.
            answerer.answerMessageBox(QMessageBox::Ok, 3000);
            PayingFixture::click(dialog, "push_save");
            answerer.waitUntilDone(5000);
            seen << answerer.last().text;
            // Neither Enter nor a direct second save gets the 60 through: the slot returns 0, and
            // the row below still shows 100 from T2.
            QTest::keyClick(paid, Qt::Key_Return);
            seen << QString::number(dialog->on_push_save_clicked());
        }));
        QCOMPARE(seen, (QStringList{"LISTED " + id, "PAID " + id + " 0",
                                    "This sale was changed on another terminal, and this payment has not been "
                                    "saved. The sale is shown again as stored: pay it again from there.",
                                    "0"}));
        QCOMPARE(PayingFixture::saleRow(id, "PAID, STATUS, TERMINAL_ID"), (QVariantList{100.0, 2, "T2"}));
    }

    // Till 2 pays the sale while till 1's card charge is on its way: the
    // approved charge is named to till 1's cashier as one to refund,
    // recorded so in the card charges and noted with the sale; till 2's
    // cash is kept there as another tender's.
    void chargeForASalePaidElsewhereIsToRefund()
    {
        CardServiceStandIn service;
        service.scriptLaunch({CardServiceStandIn::launched("T-9")});
        service.scriptResults("T-9", {CardServiceStandIn::approved("XXXX4242")});
        auto screen = PosFixture::makeScreen({{"terminal_id", "T1"},
                                              {"pos_epayment_enabled", 1},
                                              {"pos_payment_processor", 1},
                                              {"pos_base_url_cip", service.baseAddress()}});
        PayingFixture::ringUp(screen.get(), {"HUNDRED"});
        QCOMPARE(screen->saveTransaction(), 0);
        const QString id = screen->transactionId;
        QVERIFY(PosFixture::addPendingRow(id.toLongLong(), 2, QStringLiteral("Table 2")));

        QStringList seen;
        // The handler blocks in nextLine() until till 2 has reported its payment, so the sale gets
        // paid elsewhere once the charge has been requested.
        connect(&service, &CardServiceStandIn::requested, this, [&](const QString& path) {
            if (path == QLatin1String("/launch")) {
                till2.write("LIST " + id.toLatin1() + "\n");
                seen << nextLine();
                till2.write("OPEN " + id.toLatin1() + "\n");
                seen << nextLine();
            }
        });
        ModalAnswerer answerer;
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            dialog->findChild<QComboBox*>("comboPaymentType")->setCurrentText("CREDIT CARD");
            // Earlier records are skipped, so that only the boxes of this charge are added: the
            // success message and the refusal, with one queued answer for each.
            const int before = answerer.records().size();
            answerer.answerMessageBox(QMessageBox::Ok, 5000);
            answerer.answerMessageBox(QMessageBox::Ok, 5000);
            PayingFixture::click(dialog, "push_pay_due");
            answerer.waitUntilDone(10000);
            for (int i = before; i < answerer.records().size(); ++i) {
                seen << answerer.records().at(i).text;
            }
        }));
        QCOMPARE(seen, (QStringList{"LISTED " + id, "PAID " + id + " 0", "Payment processed successfully!",
                                    "This sale was changed on another terminal, and this payment has not been "
                                    "saved. The sale is shown again as stored: pay it again from there.\n\n"
                                    "The card was charged 100.00 (transaction T-9) for this sale, which was paid on "
                                    "another terminal meanwhile: refund 100.00 to the customer's card."}));
        QCOMPARE(PayingFixture::saleRow(id, "PAID, STATUS, TERMINAL_ID, NOTES"),
                 (QVariantList{100.0, 2, "T2",
                               "To refund: card charge 100.00, transaction T-9 (paid on another terminal)"}));
        // In ID order the card charge comes first: status 5 with T-9 is the one to refund, status
        // 4 without a transaction id is till 2's cash.
        QCOMPARE(PosFixture::salesRows("SELECT AMOUNT, STATUS, UNIQUE_TRANS_ID FROM tbl_card_charge "
                                       "WHERE TRANSACTION_ID = ? ORDER BY ID",
                                       {id.toLongLong()}),
                 (QList<QVariantList>{{100.0, 5, "T-9"}, {100.0, 4, ""}}));
    }
};

CORVALO_TEST_MAIN(TestPaymentTwoTills)
#include "tst_payment_two_tills.moc"
