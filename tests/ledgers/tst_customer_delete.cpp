/*
 * Presses Delete in the customers dialog and counts what is left of the customer, its ledgers and
 * their entries. The set-up gives customers 17, 30 and 31 two ledgers and three entries each, nine
 * entries in total, and each test slot then uses one customer. The slots share the database and
 * its counts, so the total checked for customer 30 relies on customer 17 having been refused
 * before.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "LedgerFixture.h"
#include "ManageCustomers.h"
#include "ModalAnswerer.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"

#include <QAbstractItemModel>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QTableView>
#include <QTest>
#include <QVariant>

// Deleting a customer: refused while sales name it; otherwise its entries,
// ledgers and row go in one transaction, all or nothing.
class TestCustomerDelete : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;
    RecordingMainWindow window;

    // Looks the customer up by the id text in column 0. True means the row was found and the
    // button pressed, not that the deletion succeeded; false means the list has no such id.
    static bool deleteCustomer(ManageCustomers& dialog, const QString& id)
    {
        auto* view = dialog.findChild<QTableView*>("tableView");
        QAbstractItemModel* model = view->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->index(r, 0).data().toString() == id) {
                // The row is made current before the click, because the click itself carries no
                // customer id.
                view->setCurrentIndex(model->index(r, 0));
                dialog.findChild<QPushButton*>("pushButtonDelete")->click();
                return true;
            }
        }
        return false;
    }

    static qlonglong count(const QString& sql) { return LedgerFixture::value(sql).toLongLong(); }

private slots:
    void initTestCase()
    {
        LedgerFixture::freshArtifacts();
        QVERIFY(LedgerFixture::startSqlite(&window));
        QVERIFY(LedgerFixture::addCustomer(17, "Sold To", 5));
        QVERIFY(LedgerFixture::addCustomer(30, "Two Ledgers"));
        QVERIFY(LedgerFixture::addCustomer(31, "Held By Trigger"));
        // The sale goes into the sales database, while the customer lives in the inventory one. It
        // is what sets 17 apart from the other two customers, which have ledgers but no sales.
        QVERIFY(LedgerFixture::execSales(
            "INSERT INTO tbl_21 (USER_ID, CUSTOMER_ID, TIME_STAMP, GRAND_TOTAL, PAID, AMOUNT_DUE, TOTAL_TAX, "
            "INVOICE_MODE, STATUS, LAST_MODIFIED) VALUES ('cashier', 17, '2024-03-01', 10, 0, 10, 0, 0, -1, "
            "'2024-03-01 10:00:00')"));
        for (qlonglong customer : {17, 30, 31}) {
            const qlonglong first = LedgerFixture::addLedger(true, customer, true, "first");
            // The second ledger is inactive, so a deletion that took care of active ledgers alone
            // would leave rows behind.
            const qlonglong second = LedgerFixture::addLedger(true, customer, false, "second");
            QVERIFY(first > 0 && second > 0);
            QVERIFY(LedgerFixture::addEntry(true, first, 10, 0) > 0);
            QVERIFY(LedgerFixture::addEntry(true, first, 0, 4) > 0);
            QVERIFY(LedgerFixture::addEntry(true, second, 7, 0) > 0);
        }
    }

    // The transcript and files are kept before the final check, since a failing QVERIFY2 returns
    // at once.
    void cleanupTestCase()
    {
        answerer.writeTranscript();
        LedgerFixture::keepFiles();
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }

    void withSales()
    {
        ManageCustomers dialog(&window, false);
        dialog.show();
        // The answer is queued before the click, because a modal message box holds up click()
        // until it is closed.
        answerer.answerMessageBox(QMessageBox::Ok);
        QVERIFY(deleteCustomer(dialog, "17"));
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(answerer.last().text.startsWith(
            "Can not delete this customer as sales records exist against this customer."));
        QCOMPARE(count("SELECT COUNT(*) FROM tbl_7 WHERE ID = 17"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM tbl_8 WHERE CUSTOMER_ID = 17"), 2);
    }

    void whole()
    {
        ManageCustomers dialog(&window, false);
        dialog.show();
        // No answer is queued here: a deletion that goes through is expected to show no message
        // box.
        QVERIFY(deleteCustomer(dialog, "30"));
        QCOMPARE(count("SELECT COUNT(*) FROM tbl_7 WHERE ID = 30"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM tbl_8 WHERE CUSTOMER_ID = 30"), 0);
        // An entry is tied to a customer only through its ledger, so once the ledgers are gone the
        // leftovers are found as entries without a ledger.
        QCOMPARE(count("SELECT COUNT(*) FROM tbl_9 WHERE LEDGER_ID NOT IN (SELECT ID FROM tbl_8)"), 0);
        // Nine entries less the three of customer 30 leave six, so the other customers' entries
        // were not touched.
        QCOMPARE(count("SELECT COUNT(*) FROM tbl_9"), 6);
    }

    void failedRowDelete()
    {
        // The trigger refuses the customer row itself. Finding both ledgers and the three entries
        // afterwards shows that no part of the deletion was kept.
        QVERIFY(LedgerFixture::failWhen("tbl_7", "DELETE", "OLD.ID = 31"));
        ManageCustomers dialog(&window, false);
        dialog.show();
        answerer.answerMessageBox(QMessageBox::Ok);
        QVERIFY(deleteCustomer(dialog, "31"));
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text, QStringLiteral("The customer could not be deleted."));
        QCOMPARE(count("SELECT COUNT(*) FROM tbl_7 WHERE ID = 31"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM tbl_8 WHERE CUSTOMER_ID = 31"), 2);
        QCOMPARE(count("SELECT COUNT(*) FROM tbl_9 WHERE LEDGER_ID IN (SELECT ID FROM tbl_8 WHERE CUSTOMER_ID = 31)"), 3);
        // Dropped again so that the trigger is not in the database files kept at the end.
        QVERIFY(LedgerFixture::dropFailure("tbl_7", "DELETE"));
    }
};

CORVALO_TEST_MAIN(TestCustomerDelete)
#include "tst_customer_delete.moc"
