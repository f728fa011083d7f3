/*
 * Checks which sales the list shows for each search condition, and how the page reacts to clicks,
 * combo changes and a table it cannot read. The same expectations run against SQLite files or a
 * MySQL server, chosen once by `onServer`. Every test builds its own page, so typed conditions do
 * not leak, but the database and the settings are shared. A test that changes those has to put
 * them back, as tipAtEveryClick() and unreadableList() do at their end.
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
#include "TestMain.h"
#include "ui_SalesManagement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QModelIndex>
#include <QObject>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QTableView>
#include <QVariant>

// Fixed at program start; it decides how the fixture is set up and how unreadableList() makes the
// table unreadable.
static const bool onServer = MysqlTestServer::selected();

using Ids = QList<qlonglong>;
// QtTest stores data columns as QVariant, so the list type must be known to the meta-type system
// for addColumn and QFETCH.
Q_DECLARE_METATYPE(Ids)

// The search of the sales list: every condition, typed texts that must not
// change the filter, the row click and a list that cannot be read.
class TestSalesListSearch : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    ModalAnswerer answerer;

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        if (onServer) {
            CORVALO_REQUIRE_MYSQL();
        }
        QVERIFY(SalesListFixture::setUp(onServer, QStringLiteral("corvalo_saleslist"), &mainWindow));
    }

    void cleanup() { QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; "))); }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        SalesListFixture::tearDown();
    }

    // `field` picks the branch in search() and `text` is what goes into that field; for the combo
    // boxes it is the index to select. An empty field matches no branch, so that row searches with
    // the page's defaults.
    void search_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Ids>("expected");
        QTest::newRow("all fields empty") << "" << "" << Ids{1, 2, 3, 4, 5, 6, 7, 8};
        QTest::newRow("quote in a name") << "customer" << "O'Brien" << Ids{1, 4};
        // A backslash at the end could swallow the quote or wildcard that follows it in the SQL,
        // so this row needs it matched as a plain character.
        QTest::newRow("backslash at the end") << "customer" << "C:\\temp\\" << Ids{2};
        QTest::newRow("part of a name") << "customer" << "Brook" << Ids{3, 7};
        QTest::newRow("percent and underscore") << "reference" << "50%_off" << Ids{3};
        QTest::newRow("part of a reference") << "reference" << "50" << Ids{3, 8};
        // As a wildcard, "5_" would match the "50" in the references of sales 3 and 8. The empty
        // result shows that the underscore is compared literally.
        QTest::newRow("underscore is no wildcard") << "reference" << "5_" << Ids{};
        // As a wildcard this would match every customer name; taken literally it matches none.
        QTest::newRow("percent alone") << "customer" << "%" << Ids{};
        QTest::newRow("notes") << "notes" << "three" << Ids{3};
        // Spliced into the SQL unescaped, this text would close the string and add 1=1, which is
        // true for all rows. Taken as a name it finds nothing.
        QTest::newRow("quote breaking out") << "customer" << "' OR 1=1 OR CUSTOMER LIKE '" << Ids{};
        // Doubling quotes alone would not be enough on a server that treats backslash as an
        // escape: \' would become \'', where the first quote is escaped and the second ends the
        // string.
        QTest::newRow("backslash quote") << "notes" << "\\' OR 1=1 -- " << Ids{};
        QTest::newRow("sale number") << "number" << "7" << Ids{7};
        // Text that is not a number must give an empty list. If the condition were dropped
        // instead, all eight sales would appear.
        QTest::newRow("sale number with letters") << "number" << "12a" << Ids{};
        // The time of day must not matter: sale 2 is stamped 00:00:00 and sale 3 10:00:00, and
        // both belong to the day.
        QTest::newRow("transaction date") << "date" << "2024-03-05" << Ids{2, 3, 4};
        // Sales 4 and 7 fall due on the day of the run, so the text is computed and not fixed.
        QTest::newRow("due date today") << "due" << QDate::currentDate().toString("yyyy-MM-dd") << Ids{4, 7};
        // Sale 5 is expected under neither type, so the two lists together hold seven of the eight
        // sales.
        QTest::newRow("receipts") << "type" << "1" << Ids{1, 4, 6, 8};
        QTest::newRow("invoices") << "type" << "2" << Ids{2, 3, 7};
        // Sales 5 and 6 appear under none of the three payment states; a new sale in the fixture
        // may need adding to several of these lists.
        QTest::newRow("not paid") << "status" << "1" << Ids{2, 7};
        QTest::newRow("partially paid") << "status" << "2" << Ids{3};
        QTest::newRow("paid") << "status" << "3" << Ids{1, 4, 8};
    }

    void search()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(Ids, expected);
        SalesManagement page(nullptr, false, false, 0);
        Ui::SalesManagement* ui = page.ui;
        if (field == "customer") {
            ui->lineEditCustomerName->setText(text);
        } else if (field == "reference") {
            ui->line_reference_number->setText(text);
        } else if (field == "notes") {
            ui->line_notes->setText(text);
        } else if (field == "number") {
            ui->editSalesID->setText(text);
        } else if (field == "date") {
            // A date counts as a condition only while its box is ticked, so the box is set along
            // with the date.
            ui->checkBoxEnableDate->setChecked(true);
            ui->dateEdit->setDate(QDate::fromString(text, "yyyy-MM-dd"));
        } else if (field == "due") {
            ui->checkDueDate->setChecked(true);
            ui->dateEditDueDate->setDate(QDate::fromString(text, "yyyy-MM-dd"));
        } else if (field == "type") {
            ui->comboFilter->setCurrentIndex(text.toInt());
        } else if (field == "status") {
            ui->comboInvoiceStatus->setCurrentIndex(text.toInt());
        }
        ui->buttonSearch->click();
        // The comparison follows the click directly, so the search must be finished when click()
        // returns.
        QCOMPARE(SalesListFixture::ids(ui->tableViewSales), expected);
    }

    // Enter in a search field searches; Show All clears only the number and the date.
    void enterAndShowAll()
    {
        SalesManagement page(nullptr, false, false, 0);
        Ui::SalesManagement* ui = page.ui;
        ui->lineEditCustomerName->setText("O'Brien");
        QTest::keyClick(ui->lineEditCustomerName, Qt::Key_Return);
        QCOMPARE(SalesListFixture::ids(ui->tableViewSales), (Ids{1, 4}));
        // The customer name is still in its field, so the two conditions combine: sales 1 and 4 by
        // name, narrowed to 4 by number.
        ui->editSalesID->setText("4");
        QTest::keyClick(ui->editSalesID, Qt::Key_Return);
        QCOMPARE(SalesListFixture::ids(ui->tableViewSales), (Ids{4}));
        // All sales are listed here although the name remains typed, as the last check shows.
        ui->buttonShowAll->click();
        QCOMPARE(SalesListFixture::ids(ui->tableViewSales), SalesListFixture::allSales());
        QVERIFY(ui->editSalesID->text().isEmpty());
        QCOMPARE(ui->lineEditCustomerName->text(), QStringLiteral("O'Brien"));
    }

    // Choosing receipts resets the payment status; the colours follow the status.
    void saleTypeAndStatus()
    {
        SalesManagement page(nullptr, false, false, 0);
        Ui::SalesManagement* ui = page.ui;
        ui->comboInvoiceStatus->setCurrentIndex(1);
        QVERIFY(ui->comboInvoiceStatus->styleSheet().contains("background-color: red"));
        // Switching to invoices keeps the chosen status; the switch to receipts after it sets the
        // index back to 0. The order matters, since a reset has to start from a status other than
        // NONE.
        ui->comboFilter->setCurrentIndex(2);
        QCOMPARE(ui->comboInvoiceStatus->currentIndex(), 1);
        ui->comboFilter->setCurrentIndex(1);
        QCOMPARE(ui->comboInvoiceStatus->currentIndex(), 0);
        QCOMPARE(ui->comboInvoiceStatus->currentText(), QStringLiteral("NONE"));
        QVERIFY(ui->comboInvoiceStatus->styleSheet().contains("background-color: white"));
        QVERIFY(!ui->dateEdit->isEnabled());
        ui->checkBoxEnableDate->setChecked(true);
        QVERIFY(ui->dateEdit->isEnabled());
        ui->group_search->setChecked(false);
        // The page is never shown in this test, so isVisible() would be false either way.
        // isHidden() reads the frame's own state.
        QVERIFY(ui->frame_search->isHidden());
    }

    // A click shows the sale's lines and enables the commands; a double click opens the lines' tab.
    void rowClick()
    {
        SalesManagement page(nullptr, false, false, 0);
        Ui::SalesManagement* ui = page.ui;
        page.resize(1280, 720);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(!ui->buttonDelete->isEnabled());
        QVERIFY(!ui->buttonEdit->isEnabled());
        Artifacts::saveScreenshot(&page, "sales_list");
        // The capture must exist before the click, because the message with the transaction ID is
        // logged while the click is handled.
        MessageCapture debug;
        SalesListFixture::clickRow(ui->tableViewSales, SalesListFixture::rowOf(ui->tableViewSales, 3));
        QTRY_VERIFY(ui->buttonDelete->isEnabled());
        QVERIFY(ui->buttonEdit->isEnabled());
        QCOMPARE(page.selectedSaleId(), QStringLiteral("3"));
        QVERIFY(debug.messages().join('\n').contains("Transaction ID = 3"));
        // Column 3 holds the product name. Sale 3 has two separate Soap lines, and they must not
        // be merged.
        QCOMPARE(SalesListFixture::column(ui->tableViewDetails, 3), (QStringList{"Soap", "Soap", "Tea"}));
        QCOMPARE(ui->tabWidget->currentIndex(), 0);

        const int row7 = SalesListFixture::rowOf(ui->tableViewSales, 7);
        const QModelIndex cell = ui->tableViewSales->model()->index(row7, 2);
        SalesListFixture::clickRow(ui->tableViewSales, row7);
        // The signal is emitted by hand after a real click, so row 7 is already the current sale
        // when the tab changes.
        emit ui->tableViewSales->doubleClicked(cell);
        QTRY_COMPARE(ui->tabWidget->currentIndex(), 1);
        QCOMPARE(SalesListFixture::column(ui->tableViewDetails, 3), (QStringList{"Soap", "Tea"}));
        QCOMPARE(page.selectedSaleId(), QStringLiteral("7"));

        ui->tabWidget->setCurrentIndex(0);
        SalesListFixture::clickRow(ui->tableViewSales, SalesListFixture::rowOf(ui->tableViewSales, 3));
        // Sale 7 left two lines in the table, so waiting for three makes sure that those of sale 3
        // have arrived.
        QTRY_COMPARE(SalesListFixture::column(ui->tableViewDetails, 3).size(), 3);
        ui->tabWidget->setCurrentIndex(1);
        // Gives the event loop time to paint the new tab before the screenshot.
        QTest::qWait(50);
        Artifacts::saveScreenshot(&page, "sales_details");
    }

    // The tip about the lines comes at every click until it is turned off.
    void tipAtEveryClick()
    {
        PosFixture::setSetting("do_not_show_help_messages", false);
        SalesManagement page(nullptr, false, false, 0);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Both clicks hit the same row, so the second tip shows that selecting an already selected
        // sale brings it too.
        for (int click = 0; click < 2; ++click) {
            answerer.rejectDialog();
            SalesListFixture::clickRow(page.ui->tableViewSales, 0);
            QVERIFY(answerer.waitUntilDone());
            QCOMPARE(answerer.last().title, QStringLiteral("Sale Details"));
        }
        // Tips go off again because the tests that follow click rows without queuing an answer for
        // them.
        PosFixture::setSetting("do_not_show_help_messages", true);
    }

    // A sales table that cannot be read gives a warning, not an empty list in silence.
    void unreadableList()
    {
        MessageCapture debug;
        // On the server the table is renamed in place and renamed back at the end. With SQLite the
        // rename happens in a copy, so the fixture's own file is never altered.
        if (onServer) {
            QVERIFY(SalesListFixture::salesExec("RENAME TABLE tbl_21 TO tbl_21_away"));
        } else {
            const QString copy = Artifacts::path("sales_unreadable.corvalodb");
            SalesListFixture::closeDatabases();
            // QFile::copy() does not overwrite; a copy left by an earlier run would make it fail.
            QFile::remove(copy);
            QVERIFY(QFile::copy(SalesListFixture::salesFile(), copy));
            {
                // The database handle and the query must be destroyed before removeDatabase(),
                // which otherwise warns that the connection is still in use. The block ends their
                // life in time.
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "renamer");
                db.setDatabaseName(copy);
                QVERIFY(db.open());
                QSqlQuery rename(db);
                QVERIFY(rename.exec("ALTER TABLE tbl_21 RENAME TO tbl_21_away"));
                db.close();
            }
            QSqlDatabase::removeDatabase("renamer");
            PosFixture::setSetting("ACTIVE_SALES_LITE_DB", "sales_unreadable.corvalodb");
            PosFixture::setSetting("SALES_DATA_FOLDER_PATH", Artifacts::artifactsDir());
            CDBManager::instance()->salesDatabase();
        }
        const int seenBefore = answerer.records().size();
        // The page reads the list in its constructor, so the answer to the warning has to be
        // queued before the page is built.
        answerer.answerMessageBox(QMessageBox::Ok);
        {
            SalesManagement page(nullptr, false, false, 0);
            QVERIFY(answerer.waitUntilDone());
            QCOMPARE(answerer.last().title, QStringLiteral("Sales Management"));
            QCOMPARE(answerer.last().text, QStringLiteral("The sales could not be read from the database. Please "
                                                          "check the sales database connection."));
            QCOMPARE(page.ui->tableViewSales->model()->rowCount(), 0);
            answerer.answerMessageBox(QMessageBox::Ok);
            page.ui->buttonSearch->click();
            QVERIFY(answerer.waitUntilDone());
            // Exactly two dialogs are expected: one from building the page and one from the
            // search. A repeated or missing warning would change the count.
            QCOMPARE(answerer.records().size(), seenBefore + 2);
            QVERIFY(page.ui->buttonSearch->isEnabled());
        }
        QVERIFY(debug.messages().join('\n').contains("sales list not read:"));
        if (onServer) {
            QVERIFY(SalesListFixture::salesExec("RENAME TABLE tbl_21_away TO tbl_21"));
        } else {
            SalesListFixture::closeDatabases();
            const QString file = SalesListFixture::salesFile();
            // Splits the path at its last slash: "/a/b/x.db" gives "x.db" as the file and "/a/b"
            // as the folder. The connections are closed first so that reopen() starts from the
            // restored settings.
            PosFixture::setSetting("ACTIVE_SALES_LITE_DB", file.section('/', -1));
            PosFixture::setSetting("SALES_DATA_FOLDER_PATH", file.section('/', 0, -2));
            QVERIFY(SalesListFixture::reopen());
        }
        // A new page proves that the sales can be read again.
        SalesManagement again(nullptr, false, false, 0);
        QCOMPARE(SalesListFixture::ids(again.ui->tableViewSales), SalesListFixture::allSales());
    }
};

CORVALO_TEST_MAIN(TestSalesListSearch)
#include "tst_sales_list_search.moc"
