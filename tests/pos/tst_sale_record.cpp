/*
 * Drives the sale screen through its widgets and reads tbl_21 back to check what was stored,
 * against either a MySQL server or SQLite files. initTestCase creates the databases and the stock
 * items; after that each test makes its own screen, scans an item to open a sale, edits fields,
 * saves, and compares the row, the return code and the status text. The databases are shared and
 * not reset between tests, so sale numbers and lines pile up. For that reason most checks find
 * their row through the screen's current transactionId, and the numbering test depends on its
 * place in the order.
 */
#include "CAppContext.h"
#include "CDBManager.h"
#include "CPOS.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextEdit>

#include <memory>
#include <QDate>
#include <QDateTime>
#include <QLatin1Char>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QSettings>

// Fixed once at start-up. It picks the database set-up and the clean-up, and also the expected
// column types, because the two databases hand back dates and empty values differently.
static const bool onServer = MysqlTestServer::selected();

using Modules = QList<int>;

// The sale record on the screen, written to tbl_21: numbering, the status
// rule, what a save writes in each mode, and the saves that must not count.
class TestSaleRecord : public QObject
{
    Q_OBJECT

private:
    // CAppContext gets a plain pointer to this member, so it has to live as long as the screens
    // made by the tests.
    RecordingMainWindow mainWindow;
    // Both schema names stay empty with SQLite. They are kept as members so that cleanupTestCase
    // can drop what initTestCase created.
    QString inventorySchema;
    QString salesSchema;

    // Reads one sale as a list of values in the order of the given columns. The column text is
    // pasted into the SQL, so pass only literals; the id is bound as a number. A sale that does
    // not exist gives an empty list, and value(0).toInt() on that is 0, the same as the status of
    // an unpaid sale.
    static QVariantList saleRow(const QString& id, const QString& columns)
    {
        const QList<QVariantList> rows =
            PosFixture::salesRows(QStringLiteral("SELECT %1 FROM tbl_21 WHERE ID = ?").arg(columns), {id.toLongLong()});
        return rows.isEmpty() ? QVariantList() : rows.first();
    }

    // Snapshot of a whole row for before and after comparisons. NULL and empty text look the same
    // in it, and a missing row gives an empty string.
    static QString allColumns(const QString& id)
    {
        QStringList values;
        for (const QVariant& value : saleRow(id, QStringLiteral("*"))) {
            values << value.toString();
        }
        return values.join(QLatin1Char('|'));
    }

    // A second connection that deletes a sale behind the screen's back.
    static bool deleteSaleElsewhere(const QString& id)
    {
        // The open screen is not told, so it still holds the old transactionId and only finds out
        // at its next save.
        return PosFixture::salesElsewhere(QStringLiteral("DELETE FROM tbl_21 WHERE ID = ?"), {id.toLongLong()});
    }

private slots:
    void initTestCase()
    {
        // Set before the first makeScreen call, as are the settings, so that no screen starts with
        // leftovers from elsewhere.
        CAppContext::instance()->mainWindow = &mainWindow;
        PosFixture::resetSettings();
        if (onServer) {
            CORVALO_REQUIRE_MYSQL();
            inventorySchema = MysqlTestServer::uniqueSchemaName(QStringLiteral("corvalo_salerec_inv"));
            salesSchema = MysqlTestServer::uniqueSchemaName(QStringLiteral("corvalo_salerec_sales"));
            // The last argument is the first sale number, which numbersFromTheDatabase expects to
            // see. The SQLite branch passes the same one.
            QVERIFY(PosFixture::createMysqlDatabases(inventorySchema, salesSchema, QStringLiteral("1000")));
        } else {
            QVERIFY(PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data"),
                                                      QStringLiteral("1000")));
        }
        // Round prices keep the expected totals easy to check by hand. The other items start as
        // copies of this one and so share its purchase price and its large quantity, which leaves
        // plenty of stock for all the scans in the run.
        PosFixture::Stock hundred;
        hundred.code = QStringLiteral("HUNDRED");
        hundred.name = QStringLiteral("Chair");
        hundred.price = 100.0;
        hundred.purchasePrice = 60.0;
        hundred.quantity = 100000;
        QVERIFY(PosFixture::addStock(hundred) > 0);
        PosFixture::Stock fifty = hundred;
        fifty.code = QStringLiteral("FIFTY");
        fifty.name = QStringLiteral("Stool");
        fifty.price = 50.0;
        QVERIFY(PosFixture::addStock(fifty) > 0);
        PosFixture::Stock taxed = hundred;
        taxed.code = QStringLiteral("TAXED");
        taxed.name = QStringLiteral("Desk");
        taxed.price = 80.0;
        // 80.00 plus 10% tax gives the 88.00 total that receiptModeSave expects.
        taxed.taxRate = 10.0;
        QVERIFY(PosFixture::addStock(taxed) > 0);
    }

    void cleanupTestCase()
    {
        // Connections are closed before the schemas they use are dropped. Qt Test also calls this
        // slot when initTestCase failed or was skipped, so the schema name may still be empty here
        // even on the server.
        PosFixture::closeDatabases();
        if (onServer && !salesSchema.isEmpty()) {
            MysqlTestServer::dropSchemas({inventorySchema, salesSchema});
        }
    }

    // Runs first: the database was made with first number 1000.
    void numbersFromTheDatabase()
    {
        // Qt Test runs the slots in the order they are declared. A test placed above this one
        // would use up number 1000 and break the checks below.
        auto screen = PosFixture::makeScreen();
        // A new screen has no sale yet; the number is taken when the first item is scanned.
        QVERIFY(screen->transactionId.isEmpty());
        PosFixture::scan(screen.get(), QStringLiteral("HUNDRED"));
        QCOMPARE(screen->transactionId, QStringLiteral("1000"));
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineReceiptNumber")), QStringLiteral("1000"));
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineInvoiceNumber")), QStringLiteral("1000"));
        // The row is already there after the scan, before any save. STATUS -1 marks it as not
        // saved yet, and 0 is the receipt mode that the default screen starts in.
        QCOMPARE(saleRow(QStringLiteral("1000"), QStringLiteral("STATUS, USER_ID, INVOICE_MODE")),
                 (QVariantList{-1, QStringLiteral("admin"), 0}));
        // The button saves the open sale and at once opens the next one, so 1001 is set without
        // another scan.
        screen->findChild<QPushButton*>(QStringLiteral("pushNew"))->click();
        QCOMPARE(screen->transactionId, QStringLiteral("1001"));
        // The first sale was saved on the way.
        QCOMPARE(saleRow(QStringLiteral("1000"), QStringLiteral("STATUS")).value(0).toInt(), 0);
    }

    // Status 0 means nothing paid, 1 partly paid, 2 paid in full or more. Returns follow the same
    // rule with the signs turned round: -20 against -50 leaves -30 open, so the status is 1, while
    // -60 leaves +10, which counts as settled just as 120 against 100 does.
    void statusRule_data()
    {
        QTest::addColumn<bool>("returnSale");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<int>("status");
        // A sale of 100.00, and a return of 50.00 (total -50.00).
        QTest::newRow("100, nothing paid") << false << "0" << 0;
        QTest::newRow("100, 40 paid") << false << "40" << 1;
        QTest::newRow("100, 100 paid") << false << "100" << 2;
        QTest::newRow("100, 120 paid") << false << "120" << 2;
        QTest::newRow("-50, nothing paid out") << true << "0" << 0;
        QTest::newRow("-50, 20 paid out") << true << "-20" << 1;
        QTest::newRow("-50, 50 paid out") << true << "-50" << 2;
        QTest::newRow("-50, 60 paid out") << true << "-60" << 2;
    }

    void statusRule()
    {
        QFETCH(bool, returnSale);
        QFETCH(QString, paid);
        QFETCH(int, status);

        auto screen = PosFixture::makeScreen();
        // Return mode has to be on before the scan, since it is what makes the total -50 instead
        // of 50. The widget is looked up as a QPushButton despite its name; findChild matches the
        // type too and returns null for a wrong one.
        screen->findChild<QPushButton*>(QStringLiteral("checkReturnMode"))->setChecked(returnSale);
        PosFixture::scan(screen.get(), returnSale ? QStringLiteral("FIFTY") : QStringLiteral("HUNDRED"));
        QCOMPARE(screen->grandTotal, returnSale ? -50.0 : 100.0);
        // The test fills in both boxes itself. With 40 paid on 100 the change box gets "60.00";
        // with -20 on -50 it gets "-30.00".
        PosFixture::setText(screen.get(), QStringLiteral("lineEditPaid"), paid);
        // The amount due as the paying logic keeps it: total minus paid.
        PosFixture::setText(screen.get(), QStringLiteral("lineEditChange"),
                            QString::number(screen->grandTotal - paid.toDouble(), 'f', 2));
        QCOMPARE(screen->on_pushButtonPay_clicked(), 0);
        QCOMPARE(PosFixture::statusText(screen.get()), QStringLiteral("Saved successfully"));
        QCOMPARE(saleRow(screen->transactionId, QStringLiteral("STATUS")).value(0).toInt(), status);
        // The combo box entries are in the same order as the STATUS values, so index and column
        // can be compared directly.
        QCOMPARE(screen->findChild<QComboBox*>(QStringLiteral("comboReceiptStatus"))->currentIndex(), status);
        // A successful save leaves saleState at 2 and clears the modified flag; a newly started
        // sale has state 1, as saveOfADeletedSale shows.
        QCOMPARE(screen->saleState, 2);
        QVERIFY(!screen->saleModified);
    }

    void receiptModeSave()
    {
        // The store and terminal ids come from the settings and must turn up in the saved row as
        // STORE_ID and TERMINAL_ID.
        auto screen = PosFixture::makeScreen({{"store_id", "S1"}, {"terminal_id", "T7"}});
        PosFixture::scan(screen.get(), QStringLiteral("TAXED"));
        PosFixture::setText(screen.get(), QStringLiteral("lineEditPaid"), QStringLiteral("88"));
        PosFixture::setText(screen.get(), QStringLiteral("lineRefNumber_receipt"), QStringLiteral("R-9"));
        screen->findChild<QTextEdit*>(QStringLiteral("textReceiptNotes"))->setPlainText(QStringLiteral("Thanks"));
        auto* stamp = screen->findChild<QDateTimeEdit*>(QStringLiteral("dateTimeReceiptTimeStamp"));
        // A receipt has one time stamp, and its date goes into both SENT_DATE and DUE_DATE.
        stamp->setDateTime(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        QCOMPARE(screen->saveTransaction(), 0);
        // The item costs 80.00 plus 8.00 tax, and the 88 paid covers it, hence status 2. In this
        // mode SHIP_TO_CUSTOMER_ADDR is stored as 1 and SHIP_VIA as a single space. Variants of
        // different types do not simply compare as equal here, so the expected date is a QDate on
        // the server and text with SQLite.
        QCOMPARE(saleRow(screen->transactionId,
                         QStringLiteral("CUSTOMER, GRAND_TOTAL, PAID, TOTAL_TAX, INVOICE_MODE, STATUS, SENT_DATE, "
                                        "DUE_DATE, SHIP_TO_CUSTOMER_ADDR, SHIP_VIA, NOTES, PAYMENT_TYPE, "
                                        "REFERENCE_NUMBER, STORE_ID, TERMINAL_ID, TOTAL_ADJUSTMENT, TOTAL_DISCOUNT")),
                 (QVariantList{QStringLiteral("NOT SELECTED"), 88.0, 88.0, 8.0, 0, 2,
                               onServer ? QVariant(QDate(2024, 3, 5)) : QVariant(QStringLiteral("2024-03-05")),
                               onServer ? QVariant(QDate(2024, 3, 5)) : QVariant(QStringLiteral("2024-03-05")), 1,
                               QStringLiteral(" "), QStringLiteral("Thanks"), QStringLiteral("CASH"),
                               QStringLiteral("R-9"), QStringLiteral("S1"), QStringLiteral("T7"), 0.0, 0.0}));
        // No customer: an empty customer id (NULL on the server, whose column takes no empty text).
        const QVariant customerId = saleRow(screen->transactionId, QStringLiteral("CUSTOMER_ID")).value(0);
        QVERIFY2(onServer ? customerId.isNull() : customerId.toString().isEmpty(), qPrintable(customerId.toString()));
    }

    void invoiceModeSave()
    {
        // POS_MODE 0 opens the screen in invoice mode, which reads its dates, notes and reference
        // number from other widgets than receipt mode does.
        auto screen = PosFixture::makeScreen({{"POS_MODE", 0}});
        QVERIFY(screen->invoiceMode);
        PosFixture::scan(screen.get(), QStringLiteral("HUNDRED"));
        // The mode is written when the sale is opened by the scan, not only when it is saved.
        QCOMPARE(saleRow(screen->transactionId, QStringLiteral("INVOICE_MODE")).value(0).toInt(), 1);
        screen->findChild<QDateEdit*>(QStringLiteral("dateSentDate"))->setDate(QDate(2024, 4, 1));
        screen->findChild<QDateEdit*>(QStringLiteral("dateDueDate"))->setDate(QDate(2024, 5, 1));
        // Unchecked, so the row gets 0 where a receipt gets 1, and the shipping fields typed below
        // are stored.
        screen->findChild<QCheckBox*>(QStringLiteral("checkShipToCustomerAddress"))->setChecked(false);
        PosFixture::setText(screen.get(), QStringLiteral("lineShipName"), QStringLiteral("Ann"));
        PosFixture::setText(screen.get(), QStringLiteral("lineShipContact"), QStringLiteral("555"));
        PosFixture::setText(screen.get(), QStringLiteral("lineShipVia"), QStringLiteral("Courier"));
        screen->findChild<QTextEdit*>(QStringLiteral("textShipAddress"))->setPlainText(QStringLiteral("1 Road"));
        screen->findChild<QTextEdit*>(QStringLiteral("textNotes"))->setPlainText(QStringLiteral("Net 30"));
        PosFixture::setText(screen.get(), QStringLiteral("lineRefNumber_invoice"), QStringLiteral("I-1"));
        QCOMPARE(screen->saveTransaction(), 0);
        const QVariantList row = saleRow(screen->transactionId,
                                         QStringLiteral("SENT_DATE, DUE_DATE, SHIP_TO_CUSTOMER_ADDR, SHIP_NAME, "
                                                        "SHIP_CONTACT, SHIP_VIA, SHIP_ADDRESS, NOTES, "
                                                        "REFERENCE_NUMBER, INVOICE_MODE, STATUS"));
        // toDate() accepts both a real date and ISO text, so these two columns need no separate
        // expectation for each database. The rest of the row is compared as one list from index 2
        // on.
        QCOMPARE(row.value(0).toDate(), QDate(2024, 4, 1));
        QCOMPARE(row.value(1).toDate(), QDate(2024, 5, 1));
        QCOMPARE(row.mid(2), (QVariantList{0, QStringLiteral("Ann"), QStringLiteral("555"), QStringLiteral("Courier"),
                                           QStringLiteral("1 Road"), QStringLiteral("Net 30"), QStringLiteral("I-1"), 1,
                                           0}));
    }

    void savesThatDoNotWrite()
    {
        // One screen goes through all the steps in turn, and each step builds on the boxes left by
        // the one before, so their order matters.
        auto screen = PosFixture::makeScreen();
        // No sale open: nothing to do, nothing said.
        QCOMPARE(screen->saveTransaction(), 0);
        QVERIFY(screen->findChild<QLabel*>(QStringLiteral("labelStatus"))->isHidden());

        PosFixture::scan(screen.get(), QStringLiteral("HUNDRED"));
        const QString id = screen->transactionId;

        // Paid amount that is not a number.
        PosFixture::setText(screen.get(), QStringLiteral("lineEditPaid"), QStringLiteral("abc"));
        // Taken after the bad amount is typed but before the save, so any difference later could
        // only come from a save that wrote something.
        const QString before = allColumns(id);
        QCOMPARE(screen->saveTransaction(), 1);
        QCOMPARE(PosFixture::statusText(screen.get()), QStringLiteral("Paid amount is not valid. Example 50.75"));
        QCOMPARE(allColumns(id), before);

        // Adjustment that is not a number.
        PosFixture::setText(screen.get(), QStringLiteral("lineEditPaid"), QString());
        // An empty paid box is not an error, so the check moves on to the adjustment, which is
        // what fails this time with the same code 1.
        PosFixture::setText(screen.get(), QStringLiteral("lineEditAdjustment"), QStringLiteral("1,2,x"));
        QCOMPARE(screen->saveTransaction(), 1);
        QCOMPARE(PosFixture::statusText(screen.get()), QStringLiteral("Adjustment is not valid. Example 50.75"));
        QCOMPARE(allColumns(id), before);
        // The empty paid box became 0 on the way.
        QCOMPARE(PosFixture::text(screen.get(), QStringLiteral("lineEditPaid")), QStringLiteral("0"));

        // A save, then an unchanged second save.
        PosFixture::setText(screen.get(), QStringLiteral("lineEditAdjustment"), QStringLiteral("0"));
        QCOMPARE(screen->saveTransaction(), 0);
        // Both saves return 0, so only the status text tells a save that wrote from one that had
        // nothing to do.
        QCOMPARE(screen->saveTransaction(), 0);
        QCOMPARE(PosFixture::statusText(screen.get()), QStringLiteral("Nothing changed and already saved."));

        // The reference number alone is not a change.
        PosFixture::setText(screen.get(), QStringLiteral("lineRefNumber_receipt"), QStringLiteral("X"));
        QCOMPARE(screen->saveTransaction(), 0);
        QCOMPARE(PosFixture::statusText(screen.get()), QStringLiteral("Nothing changed and already saved."));
    }

    void saveOfADeletedSale()
    {
        auto screen = PosFixture::makeScreen();
        PosFixture::scan(screen.get(), QStringLiteral("HUNDRED"));
        // Kept now, because the failed save puts a new number into transactionId.
        const QString id = screen->transactionId;
        QVERIFY(deleteSaleElsewhere(id));
        // Code 4 stands for a sale whose row is gone, as opposed to 1 for refused input and 2 for
        // missing permission.
        QCOMPARE(screen->saveTransaction(), 4);
        // The screen says why and goes on with a new sale.
        QCOMPARE(PosFixture::statusText(screen.get()),
                 QStringLiteral("This sale was deleted on another terminal. A new sale has been started."));
        QCOMPARE(screen->saleState, 1);
        QVERIFY(!screen->transactionId.isEmpty());
        QVERIFY(screen->transactionId != id);
        // The save must not bring the deleted row back. COUNT(*) returns a row even when no sale
        // matches, so the 0 is a real count.
        QCOMPARE(saleRow(id, QStringLiteral("COUNT(*)")).value(0).toInt(), 0);
    }

    void changeOfASavedSaleWithoutSalesManagement()
    {
        // Only module 0 is enabled. The first save below still works, because the restriction is
        // on changing a sale that was already saved.
        auto screen = PosFixture::makeScreen({}, Modules{0});
        PosFixture::scan(screen.get(), QStringLiteral("HUNDRED"));
        QCOMPARE(screen->saveTransaction(), 0);
        const QString id = screen->transactionId;
        const QString before = allColumns(id);
        // Unlike the reference number, the notes do count as a change; without one there would be
        // nothing for the permission check to refuse.
        screen->findChild<QTextEdit*>(QStringLiteral("textReceiptNotes"))->setPlainText(QStringLiteral("changed"));
        QVERIFY(screen->saleModified);

        ModalAnswerer answerer;
        // The answer is set up before the click, because a modal box would otherwise hold the call
        // until somebody closed it.
        answerer.answerMessageBox(QMessageBox::Ok);
        QCOMPARE(screen->on_pushButtonPay_clicked(), 2);
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Permission"));
        QVERIFY(answerer.last().text.startsWith(
            QStringLiteral("You are not allowed to make any changes to already paid or saved invoices and receipts.")));
        QCOMPARE(allColumns(id), before);
    }

    void adjustmentCap_data()
    {
        QTest::addColumn<Modules>("modules");
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<QString>("adjustment");
        QTest::addColumn<int>("result");
        // The scanned item costs 100.00, so an adjustment amount equals its percentage. With a cap
        // of 10, 10.01 still passes and 10.02 is refused, which puts the tolerance at 0.01.
        const QVariantMap cap10{{"enable_total_adjustment", 1}, {"pos_max_discount", "10"}};
        QTest::newRow("over the cap") << Modules{0, 3} << cap10 << "10.02" << 1;
        QTest::newRow("within the tolerance") << Modules{0, 3} << cap10 << "10.01" << 0;
        QTest::newRow("adjustments off: cap 0") << Modules{0, 3} << QVariantMap{} << "0.02" << 1;
        QTest::newRow("negative is never capped") << Modules{0, 3} << QVariantMap{} << "-5" << 0;
        // This module lifts the cap: 60 is accepted although the settings allow 10.
        QTest::newRow("module 19") << Modules{0, 3, 19} << cap10 << "60" << 0;
    }

    void adjustmentCap()
    {
        QFETCH(Modules, modules);
        QFETCH(QVariantMap, settings);
        QFETCH(QString, adjustment);
        QFETCH(int, result);

        auto screen = PosFixture::makeScreen(settings, modules);
        PosFixture::scan(screen.get(), QStringLiteral("HUNDRED"));
        const QString id = screen->transactionId;
        // The scan has already created the row, so there is something to compare with when the
        // save is refused.
        const QString before = allColumns(id);
        PosFixture::setText(screen.get(), QStringLiteral("lineEditAdjustment"), adjustment);
        QCOMPARE(screen->saveTransaction(), result);
        if (result != 0) {
            // The message gives the percentage with two decimals: 10.00 for the capped settings,
            // 100.00 for the row with empty settings.
            QCOMPARE(PosFixture::statusText(screen.get()),
                     QStringLiteral("You are not allowed to enter more than %1% discount")
                         .arg(settings.isEmpty() ? QStringLiteral("100.00") : QStringLiteral("10.00")));
            QCOMPARE(allColumns(id), before);
        } else {
            // An accepted adjustment is stored as typed, sign included, so -5 stays -5.
            QCOMPARE(saleRow(id, QStringLiteral("TOTAL_ADJUSTMENT")).value(0).toDouble(), adjustment.toDouble());
        }
    }

    void failedSaveStopsTheNextItem()
    {
        auto screen = PosFixture::makeScreen();
        PosFixture::scan(screen.get(), QStringLiteral("HUNDRED"));
        QCOMPARE(screen->saveTransaction(), 0);
        const QString id = screen->transactionId;
        PosFixture::setText(screen.get(), QStringLiteral("lineEditPaid"), QStringLiteral("5"));
        // Changing the notes marks the saved sale as modified again, so the next scan has
        // something to save before it can add its item.
        screen->findChild<QTextEdit*>(QStringLiteral("textReceiptNotes"))->setPlainText(QStringLiteral("later"));
        QVERIFY(deleteSaleElsewhere(id));
        const qint64 lines = PosFixture::lineCount();
        PosFixture::scan(screen.get(), QStringLiteral("FIFTY"));
        // The scanned item is dropped altogether; it is not carried over to the new sale either.
        // It has to be scanned again, and the count then goes up by exactly one.
        QCOMPARE(PosFixture::lineCount(), lines);
        // The sale is gone: the screen says so and goes on with a new one.
        QVERIFY(screen->transactionId != id);
        QCOMPARE(PosFixture::statusText(screen.get()),
                 QStringLiteral("This sale was deleted on another terminal. A new sale has been started."));
        PosFixture::scan(screen.get(), QStringLiteral("FIFTY"));
        QCOMPARE(PosFixture::lineCount(), lines + 1);
        QCOMPARE(screen->saveTransaction(), 0);
    }

    void timestampCorrection()
    {
        auto screen = PosFixture::makeScreen();
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok);
        // No item has been scanned, so there is no sale whose time stamp could be updated, and the
        // screen reports the failure in a message box.
        screen->on_pushUpdateReceiptTimestamp_clicked();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text, QStringLiteral("Error occurred. Failed to update timestamp"));

        PosFixture::scan(screen.get(), QStringLiteral("HUNDRED"));
        screen->findChild<QDateTimeEdit*>(QStringLiteral("dateTimeReceiptTimeStamp"))
            ->setDateTime(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58)));
        // Each expected box needs its own answer, so a second one is set up for the success
        // message.
        answerer.answerMessageBox(QMessageBox::Ok);
        screen->on_pushUpdateReceiptTimestamp_clicked();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text, QStringLiteral("Receipt timestamp updated successfully"));
        // The button writes the time stamp by itself; no save is called in between. The value may
        // come back with a T between date and time and with milliseconds, so
        // "2023-12-31T23:59:58.000" is turned into the 19 characters "2023-12-31 23:59:58" before
        // comparing.
        QCOMPARE(saleRow(screen->transactionId, QStringLiteral("TIME_STAMP")).value(0).toString().replace('T', ' ').left(19),
                 QStringLiteral("2023-12-31 23:59:58"));
    }
};

// The Q_OBJECT class is defined in a .cpp file, so the moc output has to be included after it;
// without that include its meta-object code would be missing at link time.
CORVALO_TEST_MAIN(TestSaleRecord)
#include "tst_sale_record.moc"
