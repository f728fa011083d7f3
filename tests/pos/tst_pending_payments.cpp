/*
 * Drives Pay Later and the pending page of the POS screen on SQLite files shared by the whole run.
 * Sales and held rows are put into the tables first, then a screen is made that loads them, and
 * the checks compare its buttons, tab title and status text with what the tables hold. Prompts are
 * modal, so a test arms a ModalAnswerer, triggers the prompt and waits for the answerer before it
 * looks at the result. init empties the held rows before each test, while the sales themselves
 * pile up, so checks on a sale go by its ID.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "CPOS.h"
#include "CPosButton.h"
#include "ModalAnswerer.h"
#include "PendingPayments.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QDir>
#include <QGridLayout>
#include <QLayoutItem>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QTabWidget>

#include <memory>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

// Held sales: Pay Later with its name prompt and refusals, the pending
// buttons of the current mode, and opening a held sale again.
class TestPendingPayments : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;

public:
    // Walks the grid cell by cell, so the list is in reading order: index 4 is the first button of
    // the second row of buttons. Empty cells, such as the grid rows between the button rows, are
    // passed over.
    static QList<CPosButton*> pendingButtons(CPOS* screen)
    {
        auto* grid = qobject_cast<QGridLayout*>(
            screen->findChild<QWidget*>(QStringLiteral("scrollAreaPendingPaymentsContents"))->layout());
        QList<CPosButton*> buttons;
        for (int row = 0; row < grid->rowCount(); ++row) {
            for (int column = 0; column < grid->columnCount(); ++column) {
                if (QLayoutItem* item = grid->itemAtPosition(row, column)) {
                    buttons << qobject_cast<CPosButton*>(item->widget());
                }
            }
        }
        return buttons;
    }

    // The page is looked up by its widget, because its tab position depends on whether the product
    // buttons are shown.
    static QString pendingTitle(CPOS* screen)
    {
        auto* tabs = screen->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        return tabs->tabText(tabs->indexOf(screen->pendingPaymentsTab));
    }

    // Counts the held rows of all sales and both modes, which works as an exact check because init
    // starts each test at zero.
    static qint64 heldRows()
    {
        return PosFixture::salesValue(QStringLiteral("SELECT COUNT(*) FROM tbl_23")).toLongLong();
    }

    // Answers the name prompt: `typed` replaces the proposal (OK), or Cancel when null.
    static void answerName(ModalAnswerer& answerer, const QString& typed, QString* proposed = nullptr,
                           int* maxLength = nullptr)
    {
        // The lambda runs later, when the prompt is up. It copies the text and the two pointers,
        // so the variables behind the pointers must live until waitUntilDone has returned.
        answerer.answerWith([typed, proposed, maxLength](QWidget* prompt) {
            auto* value = prompt->findChild<QLineEdit*>(QStringLiteral("lineEditValue"));
            // The proposal and the limit are read before the typing below replaces the text.
            if (proposed) {
                *proposed = value->text();
            }
            if (maxLength) {
                *maxLength = value->maxLength();
            }
            // A null string and an empty one differ here: QString() presses Cancel, while ""
            // clears the field and presses OK.
            if (typed.isNull()) {
                prompt->findChild<QPushButton*>(QStringLiteral("pushButton_2"))->click();
                return;
            }
            value->clear();
            // The name is typed key by key, so the field's length limit cuts it as it would for a
            // cashier.
            QTest::keyClicks(value, typed);
            prompt->findChild<QPushButton*>(QStringLiteral("pushButton"))->click();
        });
    }

    static void payLater(CPOS* screen)
    {
        // The queued click is delivered by the event loop, so this returns before any prompt
        // opens. The answerer must be armed before the call and waited for after it.
        QMetaObject::invokeMethod(screen->findChild<QPushButton*>(QStringLiteral("pushPayLater")), "click",
                                  Qt::QueuedConnection);
    }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        PosFixture::resetContext(&mainWindow);
        PosFixture::resetSettings();
        QVERIFY(PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data")));
        // The price of 2.0 is what the totals below rest on: two scans make 4.0.
        QVERIFY(PosFixture::addStock(PosFixture::stock("SOAP", "Soap", 1, 2.0, 400)) > 0);
    }

    void init()
    {
        CAppContext::instance()->mainWindow = &mainWindow;
        // Clearing at the start also removes rows written after a test's last check, since a
        // screen that goes out of scope with an unpaid held sale open holds it again.
        PosFixture::salesRows(QStringLiteral("DELETE FROM tbl_23"));
    }

    void cleanupTestCase() { PosFixture::keepSqliteFiles(); }

    void holding()
    {
        // The gap after 2 is deliberate: the next proposal has to be Payment_6, not Payment_3.
        for (int index : {1, 2, 5}) {
            QVERIFY(PosFixture::addPendingRow(PosFixture::addSaleRow(true), index,
                                              QStringLiteral("Table %1").arg(index)));
        }
        auto screen = PosFixture::makeScreen({{"POS_MODE", 0}});
        screen->resize(1354, 727);
        // The F8 key further down is sent to the screen itself, so the screen is shown and active
        // first.
        QVERIFY(PosFixture::showActive(screen.get()));
        QCOMPARE(pendingTitle(screen.get()), QStringLiteral("Pending (3)"));
        QCOMPARE(pendingButtons(screen.get()).size(), 3);

        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        // Noted now, because a successful hold puts a new sale with another ID on the screen.
        const QString held = screen->transactionId;
        QVERIFY(!held.isEmpty());

        ModalAnswerer answerer;
        QString proposed;
        int maxLength = 0;
        answerName(answerer, QStringLiteral("Payment_6"), &proposed, &maxLength);
        // F8 takes the same path as the Pay Later button, which the other tests click.
        QTest::keyClick(screen.get(), Qt::Key_F8);
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        QCOMPARE(answerer.last().title, QStringLiteral("Pending Payment"));
        QCOMPARE(proposed, QStringLiteral("Payment_6"));
        QCOMPARE(maxLength, 50);

        QVERIFY(!screen->transactionId.isEmpty());
        // The held sale has left the screen and a fresh one has its own ID already, so the cashier
        // can go on scanning at once.
        QVERIFY(screen->transactionId != held);
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineInvoiceNumber")), screen->transactionId);
        QCOMPARE(pendingTitle(screen.get()), QStringLiteral("Pending (4)"));
        QCOMPARE(pendingButtons(screen.get()).size(), 4);
        // The new hold gets index 6, behind 1, 2 and 5, so its button comes last.
        QCOMPARE(pendingButtons(screen.get()).last()->code(), held);
        // Holding also writes the sale's header: STATUS is 0 and the total is that of two SOAP at
        // 2.0 each.
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT STATUS FROM tbl_21 WHERE ID = ?"), {held}).toInt(), 0);
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT GRAND_TOTAL FROM tbl_21 WHERE ID = ?"), {held})
                     .toDouble(),
                 4.0);

        // Next to the screen's file, a copy with the four held sales.
        screen.reset();
        const QString sales = PosFixture::salesPath();
        // The file is copied while no connection has it open. The path is asked for beforehand,
        // and the calls after the copy open both databases again for the tests that follow.
        PosFixture::closeDatabases();
        Artifacts::keep(sales, QStringLiteral("held.corvalodb"));
        CDBManager::instance()->inventoryDatabase();
        CDBManager::instance()->salesDatabase();
        QVERIFY(CDBManager::instance()->isSalesOpen());
    }

    void proposedIndex_data()
    {
        QTest::addColumn<QList<int>>("held");
        QTest::addColumn<int>("proposed");
        // The proposal is one above the highest index held, or 1 when nothing is held. Gaps are
        // not filled, so 1, 3, 4 gives 5 and not 2. Order does not matter either: 7, 3 gives 8,
        // where going by the last entry would give 4.
        QTest::newRow("none") << QList<int>{} << 1;
        QTest::newRow("1, 2, 5") << QList<int>{1, 2, 5} << 6;
        QTest::newRow("2 of 1-4 opened") << QList<int>{1, 3, 4} << 5;
        QTest::newRow("out of order") << QList<int>{7, 3} << 8;
    }

    void proposedIndex()
    {
        QFETCH(QList<int>, held);
        QFETCH(int, proposed);
        // The entries carry nothing but an index, and nextIndex is called without a screen or a
        // database.
        QList<PendingPaymentEntry> entries;
        for (int index : held) {
            PendingPaymentEntry entry;
            entry.buttonIndex = index;
            entries << entry;
        }
        QCOMPARE(PendingPayments::nextIndex(entries), proposed);
    }

    void refusals()
    {
        auto screen = PosFixture::makeScreen({{"POS_MODE", 0}});
        QVERIFY(screen->transactionId.isEmpty());
        // Called directly, since this refusal shows up as status text and there is no prompt to
        // answer.
        screen->on_pushPayLater_clicked();
        QCOMPARE(PosFixture::statusText(screen.get()),
                 QStringLiteral("Nothing to add to pending payment. First create a sale."));

        // New gives the sale an ID but no lines, which leads to the second refusal instead of the
        // first.
        screen->on_pushNew_clicked();
        QVERIFY(!screen->transactionId.isEmpty());
        screen->on_pushPayLater_clicked();
        QCOMPARE(PosFixture::statusText(screen.get()),
                 QStringLiteral("No items exist in sale. Nothing to add to pending payment."));

        // Cancel, and an empty name, hold nothing; the prompt takes 50 characters.
        PosFixture::scan(screen.get(), QStringLiteral("SOAP"));
        const QString sale = screen->transactionId;
        // The first round cancels the prompt, the second confirms it with an empty field. Both
        // must leave the same sale on screen and no row or button behind.
        for (const QString& typed : {QString(), QStringLiteral("")}) {
            ModalAnswerer answerer;
            answerName(answerer, typed);
            payLater(screen.get());
            QVERIFY(answerer.waitUntilDone());
            QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
            QCOMPARE(heldRows(), 0);
            QCOMPARE(screen->transactionId, sale);
            QVERIFY(pendingButtons(screen.get()).isEmpty());
        }
        ModalAnswerer answerer;
        // Sixty characters are typed into a field that takes 50, so the stored name is the first
        // 50.
        answerName(answerer, QString(60, QLatin1Char('x')));
        payLater(screen.get());
        QVERIFY(answerer.waitUntilDone());
        // The query needs no condition, because the two rounds above held nothing and this is the
        // one row in the table.
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT PAYMENT_NAME FROM tbl_23")).toString(),
                 QString(50, QLatin1Char('x')));

        // A sale saved on this screen is held only with the sales-management module.
        auto cashier = PosFixture::makeScreen({{"POS_MODE", 0}}, {0});
        PosFixture::scan(cashier.get(), QStringLiteral("SOAP"));
        cashier->on_pushSaveInvoice_clicked();
        // State 2 is what the save leaves behind, and the refusal below depends on it.
        QCOMPARE(cashier->saleState, 2);
        // The answerer is used again, so its old records are dropped first and last() can only
        // mean the message box.
        answerer.clear();
        answerer.answerMessageBox(QMessageBox::Ok);
        payLater(cashier.get());
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        QCOMPARE(answerer.last().title, QStringLiteral("Already paid!"));
        // The one row is the hold with the 50 characters from above; the saved sale has added
        // none.
        QCOMPARE(heldRows(), 1);
    }

    void opening()
    {
        const qlonglong sale = PosFixture::addSaleRow(true);
        // One sale is held twice under different indexes, so one open has to clear two rows.
        QVERIFY(PosFixture::addPendingRow(sale, 1, QStringLiteral("Window")));
        QVERIFY(PosFixture::addPendingRow(sale, 2, QStringLiteral("Window again")));
        auto screen = PosFixture::makeScreen({{"POS_MODE", 0}});
        QList<CPosButton*> buttons = pendingButtons(screen.get());
        QCOMPARE(buttons.size(), 2);
        buttons.first()->click();
        QCOMPARE(screen->transactionId, QString::number(sale));
        QCOMPARE(PosFixture::statusText(screen.get()), QStringLiteral("Pending invoice opened"));
        // The rows go by sale, so both are deleted, while on the page only the clicked button is
        // taken away.
        QCOMPARE(heldRows(), 0);
        // The other button of the same sale stays until the next refresh.
        QCOMPARE(pendingButtons(screen.get()).size(), 1);
        QCOMPARE(pendingTitle(screen.get()), QStringLiteral("Pending (1)"));
        // The refresh builds the page from the table again, which drops the button whose row is
        // gone.
        screen->on_push_payments_refresh_clicked();
        QVERIFY(pendingButtons(screen.get()).isEmpty());
        QCOMPARE(pendingTitle(screen.get()), QStringLiteral("Pending"));
    }

    // A stored name longer than the prompt takes (an older file's) is held
    // again whole when the screen leaves the sale.
    void longStoredNameHeldAgainWhole()
    {
        // The name has 63 characters. The END at its tail would be missing if the name had been
        // cut to the prompt's 50 on the way.
        const QString name = QString(60, QLatin1Char('h')) + QStringLiteral("END");
        const qlonglong sale = PosFixture::addSaleRow(true);
        QVERIFY(PosFixture::addPendingRow(sale, 1, name));
        auto screen = PosFixture::makeScreen({{"POS_MODE", 0}});
        pendingButtons(screen.get()).first()->click();
        QCOMPARE(screen->transactionId, QString::number(sale));
        // With the row deleted, the screen has the only copy of the held name until it writes it
        // back.
        QCOMPARE(heldRows(), 0);
        // Destroying the screen leaves the unpaid sale, and that holds it again without a prompt,
        // so the 50 character limit does not come into play.
        screen.reset();
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT PAYMENT_NAME FROM tbl_23 WHERE TRANSACTION_ID = ?"),
                                        {sale})
                     .toString(),
                 name);
    }

    void openingLastOneRetitles()
    {
        const qlonglong sale = PosFixture::addSaleRow(false);
        QVERIFY(PosFixture::addPendingRow(sale, 1, QStringLiteral("Counter")));
        // With POS_MODE 1 both texts differ from those of invoices: the status speaks of a
        // payment, and the title without a count is "Pending Payments" instead of "Pending".
        auto screen = PosFixture::makeScreen({{"POS_MODE", 1}});
        pendingButtons(screen.get()).first()->click();
        QCOMPARE(PosFixture::statusText(screen.get()), QStringLiteral("Pending payment opened"));
        QCOMPARE(pendingTitle(screen.get()), QStringLiteral("Pending Payments"));
        QCOMPARE(screen->transactionId, QString::number(sale));
    }

    void modes()
    {
        // Three invoices against one receipt, so the counts alone tell which mode the page is
        // showing. Index 1 occurs in both modes without a clash.
        for (int index : {1, 2, 3}) {
            QVERIFY(PosFixture::addPendingRow(PosFixture::addSaleRow(true), index, QStringLiteral("Invoice")));
        }
        QVERIFY(PosFixture::addPendingRow(PosFixture::addSaleRow(false), 1, QStringLiteral("Receipt")));
        auto screen = PosFixture::makeScreen({{"POS_MODE", 1}});
        QCOMPARE(pendingButtons(screen.get()).size(), 1);
        QCOMPARE(pendingButtons(screen.get()).first()->text(), QStringLiteral("Receipt"));
        QCOMPARE(pendingTitle(screen.get()), QStringLiteral("Pending (1)"));

        // Switching the mode reloads the page by itself; no refresh is clicked before the counts
        // are read.
        screen->findChild<QPushButton*>(QStringLiteral("pushInvoiceMode"))->click();
        QVERIFY(screen->invoiceMode);
        QCOMPARE(pendingButtons(screen.get()).size(), 3);
        QCOMPARE(pendingTitle(screen.get()), QStringLiteral("Pending (3)"));

        // Without the product buttons the pending page is the second tab.
        auto bare = PosFixture::makeScreen({{"POS_MODE", 1}, {"show_pos_buttons", 0}});
        auto* tabs = bare->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        QCOMPARE(tabs->indexOf(bare->pendingPaymentsTab), 1);
        QCOMPARE(tabs->tabText(1), QStringLiteral("Pending (1)"));
    }

    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("toolTip");
        // Up to 13 characters are shown whole and need no tool tip. With 14 the button shows the
        // first 10 plus " ..", which is 13 again, and the full name moves to the tool tip.
        QTest::newRow("13 characters") << "Table 13 Hall" << "Table 13 Hall" << "";
        QTest::newRow("14 characters") << "Table 14 Halls" << "Table 14 H .." << "Table 14 Halls";
    }

    void names()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QFETCH(QString, toolTip);
        QVERIFY(PosFixture::addPendingRow(PosFixture::addSaleRow(true), 1, name));
        auto screen = PosFixture::makeScreen({{"POS_MODE", 0}});
        const QList<CPosButton*> buttons = pendingButtons(screen.get());
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons.first()->text(), shown);
        QCOMPARE(buttons.first()->toolTip(), toolTip);
    }

    void layoutAndGrab()
    {
        // Six buttons fill one row of four and start a second one with two.
        for (int index = 1; index <= 6; ++index) {
            QVERIFY(PosFixture::addPendingRow(PosFixture::addSaleRow(true), index, QStringLiteral("Table %1").arg(index)));
        }
        auto screen = PosFixture::makeScreen({{"POS_MODE", 0}});
        auto* grid = qobject_cast<QGridLayout*>(
            screen->findChild<QWidget*>(QStringLiteral("scrollAreaPendingPaymentsContents"))->layout());
        // Four to a row, every other grid row; row groups take their colours.
        const QList<CPosButton*> buttons = pendingButtons(screen.get());
        QCOMPARE(buttons.size(), 6);
        // Button 3 ends the first row. Button 5 is the second of the next row, which lies in grid
        // row 2 because row 1 is left free.
        QCOMPARE(grid->itemAtPosition(0, 3)->widget(), static_cast<QWidget*>(buttons.at(3)));
        QCOMPARE(grid->itemAtPosition(2, 1)->widget(), static_cast<QWidget*>(buttons.at(5)));
        // Buttons 0 and 4 are the first of their rows, so the colour has to change between them.
        QVERIFY(buttons.at(0)->styleSheet().contains(QStringLiteral("background-color: #228B22;")));
        QVERIFY(buttons.at(4)->styleSheet().contains(QStringLiteral("background-color: #FF5309;")));
        // Without a focus policy, a click on a pending button leaves the keyboard focus where it
        // was.
        QCOMPARE(buttons.at(0)->focusPolicy(), Qt::NoFocus);

        screen->resize(1354, 727);
        QVERIFY(PosFixture::showActive(screen.get()));
        auto* tabs = screen->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        tabs->setCurrentWidget(screen->pendingPaymentsTab);
        // Gives the tab change time to be laid out and painted before the picture is taken.
        QTest::qWait(50);
        Artifacts::saveScreenshot(screen.get(), QStringLiteral("pending_page"));
    }
};

CORVALO_TEST_MAIN(TestPendingPayments)
#include "tst_pending_payments.moc"
