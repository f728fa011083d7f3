/*
 * Plays two terminals on one sales database: a screen under test, and either plain SQL run as the
 * other terminal or a second screen. A held sale is a row of tbl_21 with a companion row in
 * tbl_23; opening it removes the companion row, which serves as the claim, and leaving it unpaid
 * puts the row back under the same name. The tests follow that row through several ways out of the
 * screen and compare stored values with what the screen shows after a refused save. They share
 * their databases, SQLite files or server schemas, so those that hold sales empty tbl_23 at their
 * end.
 */
#include "CAppContext.h"
#include "CPOS.h"
#include "CPosButton.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTextEdit>

#include <memory>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

// Settled once, before the tests start; setup, cleanup and the foreign key statements all have to
// follow the same choice.
static const bool onServer = MysqlTestServer::selected();

// A sale that another terminal changes, deletes or holds while this screen
// has it: nothing of the other terminal's work is overwritten, and this
// screen can always go on.
class TestSaleOtherTerminals : public QObject
{
    Q_OBJECT

private:
    RecordingMainWindow mainWindow;
    // Both names stay empty unless the run uses a server, and cleanupTestCase() drops schemas only
    // when they are set.
    QString inventorySchema;
    QString salesSchema;

    static bool elsewhere(const QString& sql, const QVariantList& values)
    {
        return PosFixture::salesElsewhere(sql, values);
    }

    static QVariant saleValue(const QString& id, const QString& column)
    {
        // The column goes into the text as it is, so an expression works too: the deleted case
        // passes COUNT(*), which yields 0 where a plain column would find no row.
        return PosFixture::salesValue(QStringLiteral("SELECT %1 FROM tbl_21 WHERE ID = ?").arg(column), {id});
    }

    static int heldRows(const QString& id)
    {
        // 1 means the sale waits on the pending page, 0 that it is not held, for instance because
        // a screen has claimed it.
        return PosFixture::salesValue(QStringLiteral("SELECT COUNT(*) FROM tbl_23 WHERE TRANSACTION_ID = ?"), {id})
            .toInt();
    }

    static CPosButton* pendingButton(CPOS* screen, const QString& id)
    {
        for (CPosButton* button : screen->findChildren<CPosButton*>()) {
            // isHidden() asks only whether the button itself was hidden. isVisible() would also be
            // false for a button on a tab that is not in front or on a screen never shown, and so
            // miss valid ones.
            if (button->code() == id && !button->isHidden()) {
                return button;
            }
        }
        return nullptr;
    }

    // A held receipt of 10.00 under `name`.
    static QString addHeld(const QString& name)
    {
        const qlonglong saleId = PosFixture::addSaleRow(false);
        // The sale row is given a total and a debt of 10, so that entering 10 as paid settles it
        // exactly.
        PosFixture::salesRows(QStringLiteral("UPDATE tbl_21 SET GRAND_TOTAL = 10, AMOUNT_DUE = 10 WHERE ID = ?"),
                              {saleId});
        PosFixture::addPendingRow(saleId, 1, name);
        return QString::number(saleId);
    }

    // A held receipt of 10.00 under `name`, opened on the screen from its
    // button, or from the sales list (the main window's request).
    static QString openHeld(CPOS* screen, const QString& name, bool fromSalesList = false)
    {
        // An empty result tells the caller that the sale did not reach the screen, whether its
        // button was missing or the open was refused.
        const QString id = addHeld(name);
        if (fromSalesList) {
            screen->openSale(id, false);
            return screen->transactionId == id ? id : QString();
        }
        // The held row was written past this screen, so its list has to be read again before there
        // is a button to click.
        screen->on_push_payments_refresh_clicked();
        CPosButton* button = pendingButton(screen, id);
        if (!button) {
            return QString();
        }
        button->click();
        return screen->transactionId == id ? id : QString();
    }

    static QString heldName(const QString& id)
    {
        return PosFixture::salesValue(QStringLiteral("SELECT PAYMENT_NAME FROM tbl_23 WHERE TRANSACTION_ID = ?"), {id})
            .toString();
    }

private slots:
    void initTestCase()
    {
        CAppContext::instance()->mainWindow = &mainWindow;
        PosFixture::resetSettings();
        if (onServer) {
            CORVALO_REQUIRE_MYSQL();
            // The names are stored before the schemas are created, so that cleanup can also drop
            // what a failed creation left behind.
            inventorySchema = MysqlTestServer::uniqueSchemaName(QStringLiteral("corvalo_others_inv"));
            salesSchema = MysqlTestServer::uniqueSchemaName(QStringLiteral("corvalo_others_sales"));
            QVERIFY(PosFixture::createMysqlDatabases(inventorySchema, salesSchema));
            CAppContext::instance()->databaseType = 2;
        } else {
            QVERIFY(PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data")));
        }
        QVERIFY(PosFixture::addStock(PosFixture::stock("CHAIR", "Chair", 1, 100.0, 1000)) > 0);
        QVERIFY(PosFixture::addStock(PosFixture::stock("STOOL", "Stool", 1, 50.0, 1000)) > 0);
    }

    void cleanupTestCase()
    {
        PosFixture::closeDatabases();
        if (onServer && !salesSchema.isEmpty()) {
            MysqlTestServer::dropSchemas({inventorySchema, salesSchema});
        }
    }

    // The other terminal's write lands in the same second as this screen's
    // read: only the row's content can tell.
    void refusedAfterAChangeElsewhere_data()
    {
        // `opened` decides whether the screen knows the sale from its own save or from reading it
        // back, and `deleted` what the other terminal does to it. The four rows cover each
        // combination.
        QTest::addColumn<bool>("opened");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("saved here, paid elsewhere") << false << false;
        QTest::newRow("saved here, deleted elsewhere") << false << true;
        QTest::newRow("opened here, paid elsewhere") << true << false;
        QTest::newRow("opened here, deleted elsewhere") << true << true;
    }

    void refusedAfterAChangeElsewhere()
    {
        QFETCH(bool, opened);
        QFETCH(bool, deleted);
        auto screen = PosFixture::makeScreen({}, {3});
        PosFixture::scan(screen.get(), QStringLiteral("CHAIR"));
        QCOMPARE(screen->saveTransaction(), 0);
        QString id = screen->transactionId;
        if (opened) {
            screen = PosFixture::makeScreen({}, {3});
            screen->openReceipt(id);
            QCOMPARE(screen->transactionId, id);
        }
        if (deleted) {
            // The lines go before the sale they belong to, so no foreign key from tbl_22 can stand
            // in the way.
            QVERIFY(elsewhere(QStringLiteral("DELETE FROM tbl_22 WHERE TRANSACTION_ID = ?"), {id}));
            QVERIFY(elsewhere(QStringLiteral("DELETE FROM tbl_21 WHERE ID = ?"), {id}));
        } else {
            // LAST_MODIFIED is not touched, so the change shows only in PAID, STATUS and
            // TERMINAL_ID; a check that went by the time alone would miss it.
            QVERIFY(elsewhere(QStringLiteral("UPDATE tbl_21 SET PAID = 100, STATUS = 2, TERMINAL_ID = 'T9' WHERE ID = ?"),
                              {id}));
        }

        // The 40 typed here is what an unchecked save would write over the other terminal's 100.
        PosFixture::setText(screen.get(), QStringLiteral("lineEditPaid"), QStringLiteral("40"));
        // 4 is the refusal, in contrast to 0 for a save that went through; it stands for the
        // changed and for the deleted sale alike.
        QCOMPARE(screen->saveTransaction(), 4);
        if (deleted) {
            QCOMPARE(PosFixture::statusText(screen.get()),
                     QStringLiteral("This sale was deleted on another terminal. A new sale has been started."));
            QVERIFY(!screen->transactionId.isEmpty());
            QVERIFY(screen->transactionId != id);
            QVERIFY(saleValue(id, QStringLiteral("COUNT(*)")).toInt() == 0);
        } else {
            QCOMPARE(PosFixture::statusText(screen.get()),
                     QStringLiteral("This sale was changed on another terminal, and has not been saved here. It is "
                                    "shown again as stored."));
            QCOMPARE(screen->transactionId, id);
            QCOMPARE(saleValue(id, QStringLiteral("PAID")).toDouble(), 100.0);
            QCOMPARE(saleValue(id, QStringLiteral("TERMINAL_ID")).toString(), QStringLiteral("T9"));
            // The field shows the stored 100.00, so the 40 is dropped and not offered for saving
            // again.
            QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineEditPaid")), QStringLiteral("100.00"));
        }

        // The screen is not stuck: the sale it shows now saves.
        PosFixture::scan(screen.get(), QStringLiteral("STOOL"));
        QCOMPARE(screen->saveTransaction(), 0);
        // The ID is read anew, because after a deletion the screen has moved on to a different
        // sale.
        id = screen->transactionId;
        QVERIFY(saleValue(id, QStringLiteral("STATUS")).toInt() >= 0);
    }

    // The timestamp correction is checked as a save is: after another
    // terminal's change it is refused and the sale is shown again as stored.
    void timestampAfterAChangeElsewhere()
    {
        auto screen = PosFixture::makeScreen({}, {3});
        PosFixture::scan(screen.get(), QStringLiteral("CHAIR"));
        QCOMPARE(screen->saveTransaction(), 0);
        const QString id = screen->transactionId;
        const QString stamp = saleValue(id, QStringLiteral("TIME_STAMP")).toString();
        QVERIFY(elsewhere(QStringLiteral("UPDATE tbl_21 SET PAID = 100, STATUS = 2, TERMINAL_ID = 'T9' WHERE ID = ?"),
                          {id}));
        auto* edit = screen->findChild<QDateTimeEdit*>(QStringLiteral("dateTimeReceiptTimeStamp"));
        edit->setDateTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));

        ModalAnswerer answerer;
        // The slot opens a message box and returns only when that is closed, so the answer has to
        // be waiting before the call.
        answerer.answerMessageBox(QMessageBox::Ok);
        screen->on_pushUpdateReceiptTimestamp_clicked();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text, QStringLiteral("Error occurred. Failed to update timestamp"));
        QCOMPARE(saleValue(id, QStringLiteral("TIME_STAMP")).toString(), stamp);
        QCOMPARE(saleValue(id, QStringLiteral("TERMINAL_ID")).toString(), QStringLiteral("T9"));
        QCOMPARE(PosFixture::statusText(screen.get()),
                 QStringLiteral("This sale was changed on another terminal, and has not been saved here. It is "
                                "shown again as stored."));
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineEditPaid")), QStringLiteral("100.00"));

        // Shown again, the stored sale takes the correction.
        edit->setDateTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
        answerer.answerMessageBox(QMessageBox::Ok);
        screen->on_pushUpdateReceiptTimestamp_clicked();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text, QStringLiteral("Receipt timestamp updated successfully"));
        // Only the date is compared, since the two kinds of database may write the time of day
        // differently.
        QVERIFY(saleValue(id, QStringLiteral("TIME_STAMP")).toString().startsWith(QStringLiteral("2020-01-02")));
        QCOMPARE(saleValue(id, QStringLiteral("PAID")).toDouble(), 100.0);
    }

    // A held sale opened here and left without being paid goes back to the
    // pending page under its name; a paid one does not.
    void heldSaleLeftUnpaid_data()
    {
        // In all rows `heldAgain` is the opposite of `paid`: neither the way out nor the way in
        // may change that. `leaving` picks the branch in the test, and any word other than new,
        // destroy or held ends in the closing branch.
        QTest::addColumn<QString>("leaving");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<bool>("heldAgain");
        QTest::addColumn<bool>("fromSalesList");
        QTest::newRow("new sale") << "new" << false << true << false;
        QTest::newRow("another held sale") << "held" << false << true << false;
        QTest::newRow("closing") << "close" << false << true << false;
        QTest::newRow("exit, screen destroyed") << "destroy" << false << true << false;
        QTest::newRow("paid, new sale") << "new" << true << false << false;
        QTest::newRow("paid, closing") << "close" << true << false << false;
        QTest::newRow("paid, screen destroyed") << "destroy" << true << false << false;
        QTest::newRow("sales list, new sale") << "new" << false << true << true;
        QTest::newRow("sales list, closing") << "close" << false << true << true;
        QTest::newRow("sales list, screen destroyed") << "destroy" << false << true << true;
        QTest::newRow("sales list, paid, closing") << "close" << true << false << true;
    }

    void heldSaleLeftUnpaid()
    {
        QFETCH(QString, leaving);
        QFETCH(bool, paid);
        QFETCH(bool, heldAgain);
        QFETCH(bool, fromSalesList);
        // Destroying a central screen is the main window's exit or mode switch.
        auto screen = leaving == QLatin1String("destroy") ? PosFixture::makeScreen({{"launch_pos_full_screen", false}})
                                                          : PosFixture::makeScreen();
        const QString id = openHeld(screen.get(), QStringLiteral("Table 7"), fromSalesList);
        QVERIFY(!id.isEmpty());
        // Opening takes the sale off the pending table, so no other screen can claim it meanwhile.
        QCOMPARE(heldRows(id), 0);
        if (paid) {
            PosFixture::setText(screen.get(), QStringLiteral("lineEditPaid"), QStringLiteral("10"));
            QCOMPARE(screen->on_pushButtonPay_clicked(), 0);
            QCOMPARE(saleValue(id, QStringLiteral("STATUS")).toInt(), 2);
        } else {
            // Changed here but not saved as PAID.
            PosFixture::scan(screen.get(), QStringLiteral("STOOL"));
        }

        if (leaving == QLatin1String("new")) {
            screen->findChild<QPushButton*>(QStringLiteral("pushNew"))->click();
        } else if (leaving == QLatin1String("destroy")) {
            screen.reset();
        } else if (leaving == QLatin1String("held")) {
            // The unpaid sale on screen is saved as it is on the way.
            ModalAnswerer answerer;
            if (!paid) {
                answerer.answerMessageBox(QMessageBox::Yes);
            }
            // A second held sale takes the place of the first, so Table 7 has to return to the
            // pending page while Table 8 leaves it.
            QVERIFY(!openHeld(screen.get(), QStringLiteral("Table 8")).isEmpty());
            QVERIFY(answerer.waitUntilDone());
        } else {
            ModalAnswerer answerer;
            // No refuses the closing, so the screen still has the sale afterwards, and
            // prepareClose() then does the leaving.
            answerer.answerMessageBox(QMessageBox::No);
            screen->on_pushButtonClose_clicked();
            QVERIFY(answerer.waitUntilDone());
            const QString question = answerer.last().text;
            // The question names the held sale only if it would go back unpaid; for a paid one the
            // name must be absent.
            QCOMPARE(question.contains(QStringLiteral("\"Table 7\"")), !paid);
            QVERIFY(question.startsWith(QStringLiteral("Do you really want to close POS?")));
            QCOMPARE(screen->transactionId, id);
            QVERIFY(screen->prepareClose());
        }
        QCOMPARE(heldRows(id), heldAgain ? 1 : 0);
        if (heldAgain) {
            QCOMPARE(heldName(id), QStringLiteral("Table 7"));
            // After destroy there is no screen to look at. Otherwise the button must be back
            // without a refresh by the test.
            QVERIFY(!screen || pendingButton(screen.get(), id));
        }
        // Nothing is left to hold again on a later screen.
        screen.reset();
        // Building another screen must not add a second row: the count stays 1, or 0 for a paid
        // sale.
        auto next = PosFixture::makeScreen();
        QCOMPARE(heldRows(id), heldAgain ? 1 : 0);
        // Every held sale goes, Table 8 included, so the next data row starts with an empty
        // pending table.
        PosFixture::salesRows(QStringLiteral("DELETE FROM tbl_23"));
    }

    // A held sale whose open fails after the claim stays held.
    void heldSaleFailedOpen()
    {
        auto screen = PosFixture::makeScreen();
        const QString id = addHeld(QStringLiteral("Table 3"));
        screen->on_push_payments_refresh_clicked();
        CPosButton* button = pendingButton(screen.get(), id);
        QVERIFY(button);
        // Meanwhile it became an invoice: the receipt screen cannot open it.
        QVERIFY(elsewhere(QStringLiteral("UPDATE tbl_21 SET INVOICE_MODE = 1 WHERE ID = ?"), {id}));
        button->click();
        QVERIFY(screen->transactionId != id);
        QCOMPARE(PosFixture::statusText(screen.get()), QStringLiteral("This is not a valid receipt, but an invoice."));
        // The claim had removed the row before the open failed, so it must be back, once and with
        // its old name.
        QCOMPARE(heldRows(id), 1);
        QCOMPARE(heldName(id), QStringLiteral("Table 3"));
        PosFixture::salesRows(QStringLiteral("DELETE FROM tbl_23"));
    }

    // A hold refused because another terminal changed the sale holds nothing.
    void holdRefusedAfterAChangeElsewhere()
    {
        auto screen = PosFixture::makeScreen({}, {3});
        PosFixture::scan(screen.get(), QStringLiteral("CHAIR"));
        QCOMPARE(screen->saveTransaction(), 0);
        const QString id = screen->transactionId;
        QVERIFY(elsewhere(QStringLiteral("UPDATE tbl_21 SET PAID = 100, STATUS = 2, TERMINAL_ID = 'T9' WHERE ID = ?"),
                          {id}));
        // The hold has to save the sale, and that save meets the other terminal's change. The
        // message is waited for because it may come only after further events have run.
        QVERIFY(PosFixture::holdAcceptingName(screen.get()));
        QTRY_COMPARE(PosFixture::statusText(screen.get()),
                     QStringLiteral("This sale was changed on another terminal, and has not been saved here. It is "
                                    "shown again as stored."));
        QCOMPARE(heldRows(id), 0);
        QVERIFY(!pendingButton(screen.get(), id));
        QCOMPARE(screen->transactionId, id);
        QCOMPARE(saleValue(id, QStringLiteral("TERMINAL_ID")).toString(), QStringLiteral("T9"));
    }

    // Two screens of one process open the same held sale from their lists:
    // the second is told, and its list follows.
    void heldSaleOpenedOnce()
    {
        auto first = PosFixture::makeScreen();
        auto second = PosFixture::makeScreen();
        const qlonglong saleId = PosFixture::addSaleRow(false);
        QVERIFY(PosFixture::addPendingRow(saleId, 1, QStringLiteral("Table 9")));
        const QString id = QString::number(saleId);
        // Both lists are read before the sale is opened, so the second screen keeps a button for a
        // sale that the first is about to take.
        first->on_push_payments_refresh_clicked();
        second->on_push_payments_refresh_clicked();
        QVERIFY(pendingButton(second.get(), id));
        pendingButton(first.get(), id)->click();
        QCOMPARE(first->transactionId, id);
        // Only the database can tell the second screen that its button is out of date: whoever
        // removes the tbl_23 row has the sale.
        pendingButton(second.get(), id)->click();
        QVERIFY(second->transactionId != id);
        QCOMPARE(PosFixture::statusText(second.get()),
                 QStringLiteral("This sale has already been opened on another terminal."));
        QVERIFY(!pendingButton(second.get(), id));
        PosFixture::salesRows(QStringLiteral("DELETE FROM tbl_23"));
    }

    // Opened from the sales list, a held sale is claimed: the pending button
    // of another screen, and the sales list there, are refused.
    void heldSaleOpenedFromSalesListOnce()
    {
        auto first = PosFixture::makeScreen();
        auto second = PosFixture::makeScreen();
        const QString id = addHeld(QStringLiteral("Table 4"));
        second->on_push_payments_refresh_clicked();
        QVERIFY(pendingButton(second.get(), id));
        // This way in bypasses the first screen's pending page, yet it has to take the same claim.
        first->openSale(id, false);
        QCOMPARE(first->transactionId, id);
        QCOMPARE(heldRows(id), 0);
        pendingButton(second.get(), id)->click();
        QVERIFY(second->transactionId != id);
        QCOMPARE(PosFixture::statusText(second.get()),
                 QStringLiteral("This sale has already been opened on another terminal."));
        // Closed unpaid on the first screen, it is held again and opens on the second.
        QVERIFY(first->prepareClose());
        QCOMPARE(heldName(id), QStringLiteral("Table 4"));
        second->openSale(id, false);
        QCOMPARE(second->transactionId, id);
        QCOMPARE(heldRows(id), 0);
        // Leaving the second screen holds the sale once more, which is why the table is emptied
        // after this.
        QVERIFY(second->prepareClose());
        PosFixture::salesRows(QStringLiteral("DELETE FROM tbl_23"));
    }

    // Taking back a line whose stock row has gone, or whose product lost the
    // rows it is listed with.
    void reversalOfALineWithoutItsRows_data()
    {
        QTest::addColumn<QString>("loss");
        QTest::newRow("stock row deleted") << "stock";
        QTest::newRow("category gone") << "category";
    }

    void reversalOfALineWithoutItsRows()
    {
        QFETCH(QString, loss);
        // Each data row gets a product of its own, GONE_STOCK or GONE_CATEGORY, so the damage done
        // by one does not reach the other.
        const QString code = QStringLiteral("GONE_") + loss.toUpper();
        QVERIFY(PosFixture::addStock(PosFixture::stock(code, "Lamp", 1, 20.0, 10)) > 0);
        auto screen = PosFixture::makeScreen();
        PosFixture::scan(screen.get(), QStringLiteral("CHAIR"));
        PosFixture::scan(screen.get(), code);
        // Scanning took one of the 10 out of stock at once, before any save.
        QCOMPARE(PosFixture::stockOf(code).first, qint64(9));
        if (loss == QLatin1String("stock")) {
            PosFixture::inventoryRows(QStringLiteral("DELETE FROM tbl_10 WHERE BAR_CODE = ?"), {code});
        } else {
            // 999999 is meant to match no category, so the foreign key check has to be off for the
            // update. Both settings apply to the current connection only and are switched on again
            // straight after.
            const QString checks = onServer ? QStringLiteral("SET FOREIGN_KEY_CHECKS = %1")
                                            : QStringLiteral("PRAGMA foreign_keys = %1");
            PosFixture::inventoryRows(checks.arg(onServer ? "0" : "OFF"));
            const QVariant product =
                PosFixture::inventoryValue(QStringLiteral("SELECT PRODUCT_ID FROM tbl_10 WHERE BAR_CODE = ?"), {code});
            PosFixture::inventoryRows(QStringLiteral("UPDATE tbl_3 SET CATEGORY_ID = 999999 WHERE ID = ?"), {product});
            PosFixture::inventoryRows(checks.arg(onServer ? "1" : "ON"));
            QCOMPARE(PosFixture::inventoryValue(QStringLiteral("SELECT CATEGORY_ID FROM tbl_3 WHERE ID = ?"), {product})
                         .toInt(),
                     999999);
        }
        auto* view = screen->findChild<QTableView*>(QStringLiteral("tableViewItems"));
        // Rows count from 0, so row 1 is the second scan, the product that lost its rows; the
        // chair is row 0.
        view->setCurrentIndex(view->model()->index(1, 1));

        QMetaObject::invokeMethod(screen.get(), "on_pushDeleteItem_clicked");

        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT COUNT(*) FROM tbl_22 WHERE TRANSACTION_ID = ?"),
                                        {screen->transactionId})
                     .toInt(),
                 1);
        // The database, the line index and the total have to agree: one line is left, and 120 less
        // the lamp's 20 gives 100.
        QCOMPARE(int(screen->itemIndexes.size()), 1);
        QCOMPARE(screen->grandTotal, 100.0);
        if (loss == QLatin1String("stock")) {
            QCOMPARE(PosFixture::statusText(screen.get()),
                     QStringLiteral("No stock found with code %1: the line was deleted without a stock change.")
                         .arg(code));
        } else {
            // With the stock row still there, the one lamp goes back: 9 + 1 = 10.
            QCOMPARE(PosFixture::stockOf(code).first, qint64(10));
        }
    }
};

CORVALO_TEST_MAIN(TestSaleOtherTerminals)
#include "tst_sale_other_terminals.moc"
