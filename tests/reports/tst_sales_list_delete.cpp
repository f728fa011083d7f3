/*
 * Presses the Delete button of the sales list against a filled sales database and checks the rows
 * left, the ids still listed and the wording of the boxes. The slots run in declaration order on
 * one shared database, so each starts from what the one before left: sales 1 to 8 at first, 1, 2,
 * 6, 7, 8 after deleteThree, 1, 2, 6 after openSalesAskedAgain, and 2, 6 at the end. Answers to
 * the modal boxes are queued on one shared answerer before the click that opens them, and
 * cleanup() fails a test whose boxes did not go as queued.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "MessageCapture.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "SalesListFixture.h"
#include "SalesManagement.h"
#include "SalesStore.h"
#include "TestMain.h"
#include "ui_SalesManagement.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QVariant>

// Besides the set-up, this picks the trigger syntax and decides whether the file-based steps (the
// kept copy and the query plan) run, as those need SQLite.
static const bool onServer = MysqlTestServer::selected();

using Ids = QList<qlonglong>;

// Deleting sales from the list: with their lines and pending payments, all
// or nothing, stock untouched.
class TestSalesListDelete : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    ModalAnswerer answerer;
    // Baseline read once after the fixture is filled; deleteThree compares against it.
    QString stockBefore;

    // Joins the row counts for sales 3, 4 and 5 into one string: "3 5 3" is three sales with five
    // lines and three pending payments, all present, and "0 0 0" is all of them gone. One compare
    // thus catches a delete that reached only some of the tables.
    static QString counts()
    {
        QStringList values;
        for (const char* sql : {"SELECT COUNT(*) FROM tbl_21 WHERE ID IN (3,4,5)",
                                "SELECT COUNT(*) FROM tbl_22 WHERE TRANSACTION_ID IN (3,4,5)",
                                "SELECT COUNT(*) FROM tbl_23 WHERE TRANSACTION_ID IN (3,4,5)"}) {
            values << SalesListFixture::salesValue(QString::fromLatin1(sql)).toString();
        }
        return values.join(' ');
    }

    // An aggregate SELECT gives one row even for an empty table, so an empty string here means the
    // query itself gave nothing back.
    static QString stock()
    {
        const QList<QVariantList> rows = PosFixture::inventoryRows("SELECT SUM(QUANTITY), SUM(SUB_ITEMS) FROM tbl_10");
        return rows.isEmpty() ? QString() : rows.first().value(0).toString() + '|' + rows.first().value(1).toString();
    }

    // Asks SQLite how it would run `sql` on the database `file`, without running it. If opening or
    // explaining fails the result is empty, so a caller looking for an index name fails too
    // instead of passing by accident.
    static QString plan(const QString& file, const QString& sql)
    {
        QStringList details;
        {
            // The connection handle and the query must be gone before removeDatabase() below, or
            // Qt warns that the connection is still in use; the inner block ends their life in
            // time.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "planner");
            db.setDatabaseName(file);
            if (db.open()) {
                QSqlQuery query(db);
                if (query.exec("EXPLAIN QUERY PLAN " + sql)) {
                    while (query.next()) {
                        // Column 3 of EXPLAIN QUERY PLAN is the readable detail, which names the
                        // index used.
                        details << query.value(3).toString();
                    }
                }
            }
            db.close();
        }
        QSqlDatabase::removeDatabase("planner");
        return details.join('\n');
    }

private slots:
    void initTestCase()
    {
        // Drops what an earlier run left, so files found here afterwards come from this run.
        QDir(Artifacts::artifactsDir()).removeRecursively();
        if (onServer) {
            CORVALO_REQUIRE_MYSQL();
        }
        QVERIFY(SalesListFixture::setUp(onServer, QStringLiteral("corvalo_salesdelete"), &mainWindow));
        stockBefore = stock();
        qInfo().noquote() << "stock before the deletes (sum of QUANTITY|SUB_ITEMS):" << stockBefore;
        // The later checks build on these counts, so a changed fixture shows up here first.
        QCOMPARE(counts(), QStringLiteral("3 5 3"));
    }

    void cleanup() { QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; "))); }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        if (!onServer) {
            SalesListFixture::tearDown();
            const QString kept = Artifacts::path("sales.corvalodb");
            // The plan is taken from the database file after tearDown(). A lookup by
            // TRANSACTION_ID has to go through the index; without it each deleted sale would scan
            // the whole table.
            const QString used = plan(kept, "DELETE FROM tbl_23 WHERE TRANSACTION_ID=3");
            qInfo().noquote() << "plan of a pending-payment delete:" << used;
            QVERIFY2(used.contains("idx_tbl_23_transaction_id"), qPrintable(used));
        } else {
            SalesListFixture::tearDown();
        }
    }

    // Nothing selected, or No: nothing changes.
    void nothingDeleted()
    {
        SalesManagement page(nullptr, false, false, 0);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(!page.ui->buttonDelete->isEnabled());
        SalesListFixture::clickRow(page.ui->tableViewSales, 0);
        QVERIFY(page.ui->buttonDelete->isEnabled());
        // Clearing the selection leaves the button enabled, so the click handler itself has to
        // cope with an empty selection.
        page.ui->tableViewSales->clearSelection();
        answerer.answerMessageBox(QMessageBox::Ok);
        page.ui->buttonDelete->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Delete Sale"));
        QCOMPARE(answerer.last().text, QStringLiteral("Please select row from sales table, and then press delete."));

        SalesListFixture::selectSales(page.ui->tableViewSales, {3, 4, 5});
        answerer.answerMessageBox(QMessageBox::No);
        page.ui->buttonDelete->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(counts(), QStringLiteral("3 5 3"));
    }

    // A statement that fails rolls back every sale of the delete, and the user is told.
    void failedDeleteKeepsEverything()
    {
        // Only sale 5 is refused, so sales 3 and 4 may already be deleted inside the transaction
        // when the error comes. Both forms fail just the statement and leave the transaction open,
        // so the counts return to "3 5 3" only if the delete code rolls back.
        const QString trigger =
            onServer ? "CREATE TRIGGER keep_sale_5 BEFORE DELETE ON tbl_21 FOR EACH ROW "
                       "IF OLD.ID = 5 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'sale 5 kept by test'; END IF"
                     : "CREATE TRIGGER keep_sale_5 BEFORE DELETE ON tbl_21 WHEN OLD.ID = 5 "
                       "BEGIN SELECT RAISE(ABORT, 'sale 5 kept by test'); END";
        QVERIFY(SalesListFixture::salesExec(trigger));
        MessageCapture debug;
        {
            // The page lives in an inner block so that it is destroyed before the databases are
            // closed below.
            SalesManagement page(nullptr, false, false, 0);
            page.show();
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            SalesListFixture::clickRow(page.ui->tableViewSales, 0);
            SalesListFixture::selectSales(page.ui->tableViewSales, {3, 4, 5});
            // Yes answers the delete question, Ok the notice that follows the failure.
            answerer.answerMessageBox(QMessageBox::Yes);
            answerer.answerMessageBox(QMessageBox::Ok);
            page.ui->buttonDelete->click();
            QVERIFY(answerer.waitUntilDone());
            QCOMPARE(answerer.last().title, QStringLiteral("Delete Sale"));
            QCOMPARE(answerer.last().text, QStringLiteral("The selected sales could not be deleted. Nothing was deleted."));
            QCOMPARE(SalesListFixture::ids(page.ui->tableViewSales), SalesListFixture::allSales());
        }
        // The trigger's own text in the log shows that the delete failed for the planned reason
        // and not for some other one.
        QVERIFY(debug.messages().join('\n').contains("sale 5 kept by test"));
        QCOMPARE(counts(), QStringLiteral("3 5 3"));
        if (!onServer) {
            // The file is copied with its connections closed; they must be reopened for the DROP
            // TRIGGER and the tests that follow.
            SalesListFixture::closeDatabases();
            Artifacts::keep(SalesListFixture::salesFile(), "sales_failed.corvalodb");
            QVERIFY(SalesListFixture::reopen());
        }
        // Left in place, the trigger would also stop deleteThree, which deletes sale 5.
        QVERIFY(SalesListFixture::salesExec("DROP TRIGGER keep_sale_5"));
    }

    // Three sales go with their lines and pending payments; stock stays.
    void deleteThree()
    {
        SalesManagement page(nullptr, false, false, 0);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The click makes sale 3 the chosen one before the wider selection, so the checks at the
        // end can show that the choice is dropped with the sale.
        SalesListFixture::clickRow(page.ui->tableViewSales, SalesListFixture::rowOf(page.ui->tableViewSales, 3));
        QCOMPARE(page.selectedSaleId(), QStringLiteral("3"));
        SalesListFixture::selectSales(page.ui->tableViewSales, {3, 4, 5});
        answerer.answerMessageBox(QMessageBox::Yes);
        page.ui->buttonDelete->click();
        QVERIFY(answerer.waitUntilDone());
        // The confirmation is still the last box, so no question about OPEN sales followed it.
        QCOMPARE(answerer.last().text,
                 QStringLiteral("Do you really want to delete [3] selected sales and associated details?"));
        QCOMPARE(counts(), QStringLiteral("0 0 0"));
        QCOMPARE(SalesListFixture::ids(page.ui->tableViewSales), (Ids{1, 2, 6, 7, 8}));
        QCOMPARE(page.ui->tableViewDetails->model()->rowCount(), 0);
        // Counts the whole table: the five lines of the deleted sales are gone and the two of
        // other sales remain.
        QCOMPARE(SalesListFixture::salesValue("SELECT COUNT(*) FROM tbl_22").toInt(), 2);
        QCOMPARE(stock(), stockBefore);

        // The chosen sale went with the delete.
        QVERIFY(page.selectedSaleId().isEmpty());
        // Edit stays enabled without a chosen sale, so its handler has to refuse; the empty call
        // list then shows that the main window was not asked for anything.
        QVERIFY(page.ui->buttonEdit->isEnabled());
        answerer.answerMessageBox(QMessageBox::Ok);
        page.ui->buttonEdit->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Open Sale"));
        QCOMPARE(answerer.last().text, QStringLiteral("No row is selected. Please select a row first."));
        QVERIFY(mainWindow.calls.isEmpty());
    }

    // OPEN sales (a till may still ring them up) go only after a second
    // question that names them; answered No, the others go alone.
    void openSalesAskedAgain()
    {
        // STATUS -1 marks a sale as OPEN. Sale 8 keeps its status, so the selection below mixes
        // both kinds.
        QVERIFY(SalesListFixture::salesExec("UPDATE tbl_21 SET STATUS = -1 WHERE ID IN (6, 7)"));
        SalesManagement page(nullptr, false, false, 0);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        SalesListFixture::clickRow(page.ui->tableViewSales, SalesListFixture::rowOf(page.ui->tableViewSales, 6));
        SalesListFixture::selectSales(page.ui->tableViewSales, {6, 7, 8});
        // Yes to the delete, No to the OPEN sales: 8 goes, 6 and 7 stay.
        answerer.answerMessageBox(QMessageBox::Yes);
        answerer.answerMessageBox(QMessageBox::No);
        page.ui->buttonDelete->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text,
                 QStringLiteral("Sales 6, 7 are OPEN: a terminal may still be ringing them up, and its sale would be "
                                "lost. Do you want to delete the OPEN sales as well?"));
        QCOMPARE(SalesListFixture::ids(page.ui->tableViewSales), (Ids{1, 2, 6, 7}));

        // A sale left by a terminal that never comes back stays removable.
        SalesListFixture::selectSales(page.ui->tableViewSales, {7});
        // With Yes to both questions sale 7 goes; sale 6 stays OPEN, which chargedSaleKept relies
        // on.
        answerer.answerMessageBox(QMessageBox::Yes);
        answerer.answerMessageBox(QMessageBox::Yes);
        page.ui->buttonDelete->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(SalesListFixture::ids(page.ui->tableViewSales), (Ids{1, 2, 6}));
        QCOMPARE(SalesListFixture::salesValue("SELECT COUNT(*) FROM tbl_21 WHERE ID IN (7, 8)").toInt(), 0);
    }
    // A sale holding an approved card charge is not deleted: the list names
    // its amount and transaction and deletes the others; the store refuses
    // it too when asked directly.
    void chargedSaleKept()
    {
        // Sale 2 gets a charge with STATUS 1, which counts as approved and holds the sale; sale 1
        // gets one with STATUS 2, which does not. So of the selected pair sale 1 is deleted, and
        // sale 2 is named with its amount 40 shown as 40.00.
        QVERIFY(SalesListFixture::salesExec(
            "INSERT INTO tbl_card_charge (TRANSACTION_ID, TERMINAL_ID, HOST_NAME, PAYMENT_TYPE, AMOUNT, STATUS, "
            "UNIQUE_TRANS_ID, LAUNCHED) VALUES (2, 'T1', 'host', 'CREDIT CARD', 40, 1, 'TX-40', '2026-01-01 10:00:00'), "
            "(1, 'T1', 'host', 'CREDIT CARD', 15, 2, 'TX-15', '2026-01-01 10:00:00')"));
        SalesManagement page(nullptr, false, false, 0);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        SalesListFixture::clickRow(page.ui->tableViewSales, SalesListFixture::rowOf(page.ui->tableViewSales, 1));
        SalesListFixture::selectSales(page.ui->tableViewSales, {1, 2});
        answerer.answerMessageBox(QMessageBox::Yes);
        answerer.answerMessageBox(QMessageBox::Ok);
        page.ui->buttonDelete->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text, QStringLiteral("These sales hold approved card charges and are not deleted:\n"
                                                      "Sale 2: 40.00, transaction TX-40"));
        QCOMPARE(SalesListFixture::ids(page.ui->tableViewSales), (Ids{2, 6}));

        bool charged = false;
        // Sale 6 is still OPEN and is passed as accepted, so the charge on sale 2 is what remains
        // to refuse the call. Sale 6 must survive as well, since one held sale stops the whole
        // delete.
        QVERIFY(!SalesStore::deleteSales({2, 6}, {6}, nullptr, &charged));
        QVERIFY(charged);
        QCOMPARE(SalesListFixture::salesValue("SELECT COUNT(*) FROM tbl_21 WHERE ID IN (2, 6)").toInt(), 2);
    }
};

CORVALO_TEST_MAIN(TestSalesListDelete)
#include "tst_sales_list_delete.moc"
