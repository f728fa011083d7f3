/*
 * Drives the expenses page through its own widgets on a SQLite or MySQL database and compares the
 * ids it lists with the rows stored in tbl_17. initTestCase() seeds six expenses with fixed ids,
 * and the later cases count on exactly those six, so a case that adds rows removes them again
 * before it ends. Replies to modal dialogs go into the shared answerer before the click that opens
 * them, and waitUntilDone() follows the click. What the filter rows listed is gathered in
 * filterLog and written out by cleanupTestCase() with the table and the dialog transcript.
 */
#include "AddEditExpenseDialog.h"
#include "Artifacts.h"
#include "CAppContext.h"
#include "ExpenseManagement.h"
#include "LedgerFixture.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "PdfTools.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"
#include "UrlRecorder.h"
#include "ui_AddEditExpenseDialog.h"
#include "ui_ExpenseManagement.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QTextStream>
#include <QUrl>
#include <QVariant>

// The expenses page: bound filters (hostile texts included), Show All, the
// formatted cells and their sorting, all-or-nothing deletes, export and PDF.
class TestExpensePage : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;
    // Handed to the database start in initTestCase() first and to the pages after that, so the
    // cases share one window and one database.
    RecordingMainWindow window;
    // output() waits on this record to learn that the PDF has been finished and opened.
    UrlRecorder urls;
    // One line per filters() row: the row's tag, a tab and the ids found, joined by commas.
    QStringList filterLog;

    // Rows are tied to categories by name, as the tests do not fix the category ids. A name that
    // is not stored gives a null value, which initTestCase() uses to see whether "Purchase" must
    // be added.
    static QVariant categoryId(const QString& name)
    {
        return LedgerFixture::value("SELECT ID FROM tbl_16 WHERE NAME = ?", {name});
    }

    // The id is given by the caller instead of the database, so expectations can name rows by
    // number. The category must already exist, or a null CATEGORY_ID is bound.
    static bool addExpense(qlonglong id, const QString& category, const QString& dated, double amount,
                           const QString& description)
    {
        return LedgerFixture::exec("INSERT INTO tbl_17 (ID, CATEGORY_ID, DATED, AMOUNT, DESCRIPTION) VALUES (?, ?, ?, ?, ?)",
                                   {id, categoryId(category), dated, amount, description});
    }

    // Reads the ids from column 0, which the view hides but the model still serves. A set is
    // returned because the row order depends on the sorting, so callers compare content only.
    static QSet<qlonglong> listed(ExpenseManagement& page)
    {
        QAbstractItemModel* model = page.ui->tableViewExpenses->model();
        QSet<qlonglong> ids;
        for (int r = 0; r < model->rowCount(); ++r) {
            ids << model->index(r, 0).data().toLongLong();
        }
        return ids;
    }

    // A row number holds only until the next sort, search or reload, so it is looked up anew for
    // each use. An id that is not listed gives -1, for which the model returns an invalid index.
    static int rowOf(QTableView* table, qlonglong id)
    {
        for (int r = 0; r < table->model()->rowCount(); ++r) {
            if (table->model()->index(r, 0).data().toLongLong() == id) {
                return r;
            }
        }
        return -1;
    }

    // Selects whole rows, from the hidden column 0 to the last, because
    // QItemSelectionModel::selectedRows() reports a row only if all its columns are selected.
    // Select adds to what is there, so {11, 12, 13} ends as three rows. The list must not be
    // empty, since first() is read for the current row; that index uses column 1, a visible one.
    static void selectIds(QTableView* table, const QList<qlonglong>& ids)
    {
        table->setCurrentIndex(table->model()->index(rowOf(table, ids.first()), 1));
        const int last = table->model()->columnCount() - 1;
        for (qlonglong id : ids) {
            const int row = rowOf(table, id);
            table->selectionModel()->select(
                QItemSelection(table->model()->index(row, 0), table->model()->index(row, last)),
                QItemSelectionModel::Select);
        }
    }

    // COUNT(*) returns a row even for an empty table, so an invalid value means that the query
    // itself failed.
    static bool tableExists() { return LedgerFixture::value("SELECT COUNT(*) FROM tbl_17").isValid(); }

private slots:
    void initTestCase()
    {
        LedgerFixture::freshArtifacts();
        if (MysqlTestServer::selected()) {
            CORVALO_REQUIRE_MYSQL();
            QVERIFY(LedgerFixture::startMysql(&window, QStringLiteral("expenses")));
        } else {
            QVERIFY(LedgerFixture::startSqlite(&window));
        }
        // The setting is loaded here, before a page is built. It is written with slashes, yet
        // cellsAndSorting() expects the cells with dashes: 2024-03-31 shows as 03-31-2024.
        CAppContext::instance()->settings->setValue("DATE_FORMAT", "MM/DD/YYYY");
        CAppContext::instance()->loadDateFormat();
        // The server's seed has no "Purchase" category.
        if (categoryId("Purchase").isNull()) {
            QVERIFY(LedgerFixture::exec("INSERT INTO tbl_16 (NAME) VALUES ('Purchase')"));
        }
        // The rows overlap so that one filter alone is not enough to tell them apart: 1 and 3
        // share the day and the word Fuel but not the category, 1 and 2 the category but not the
        // day. The amounts 9, 12.5 and 100 sort differently as text and as numbers, which
        // cellsAndSorting() relies on.
        QVERIFY(addExpense(1, "Transport", "2024-03-31", 9, "Fuel for van"));
        QVERIFY(addExpense(2, "Transport", "2024-04-01", 12.5, "100% refund"));
        QVERIFY(addExpense(3, "Wages", "2024-03-31", 100, "Fuel allowance"));
        QVERIFY(addExpense(4, "Utility Bills", "2024-03-31", 20, "Power_bill"));
        QVERIFY(addExpense(5, "Purchase", "2024-04-02", 30, "C:\\temp\\it's"));
        QVERIFY(addExpense(6, "Purchase", "2024-04-02", 40, "Powerbill"));
    }

    void cleanupTestCase()
    {
        QFile file(Artifacts::path("filters.tsv"));
        // A log that cannot be opened is left out without failing the run.
        if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
            QTextStream out(&file);
            for (const QString& line : filterLog) {
                out << line << '\n';
            }
        }
        LedgerFixture::keepTable("expenses.tsv", "SELECT ID, CATEGORY_ID, DATED, AMOUNT, DESCRIPTION FROM tbl_17 ORDER BY ID");
        // Written before the first QVERIFY, because a failing QVERIFY returns from the slot at
        // once.
        answerer.writeTranscript();
        QVERIFY(tableExists());
        LedgerFixture::keepFiles();
        // The cases do not look at failures() themselves, so trouble the answerer noted along the
        // way fails the run here.
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }

    void filters_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QDate>("day");
        // The ids must be in ascending order, as filters() sorts what it finds before comparing.
        QTest::addColumn<QList<qlonglong>>("expected");
        // An invalid date means no day filter; filters() then leaves the date box unchecked.
        const QDate none;
        // The category matches on a part of the name: "port" is found inside "Transport", which
        // rows 1 and 2 have.
        QTest::newRow("category part") << "port" << "" << none << QList<qlonglong>{1, 2};
        QTest::newRow("description and day") << "" << "Fuel" << QDate(2024, 3, 31) << QList<qlonglong>{1, 3};
        QTest::newRow("category and description") << "port" << "Fuel" << none << QList<qlonglong>{1};
        QTest::newRow("day only") << "" << "" << QDate(2024, 4, 1) << QList<qlonglong>{2};
        // Taken as a LIKE wildcard, a lone % would list all six rows. Taken literally, it is found
        // only in "100% refund".
        QTest::newRow("percent literal") << "" << "%" << none << QList<qlonglong>{2};
        QTest::newRow("underscore literal") << "" << "r_b" << none << QList<qlonglong>{4};
        // The text typed is \it's, with one backslash; row 5 is stored as C:\temp\it's, so both
        // special characters have to reach the comparison unchanged.
        QTest::newRow("backslash and quote") << "" << "\\it's" << none << QList<qlonglong>{5};
        // If the OR took effect, rows would come back. As a plain value the text occurs in no
        // description, so the list is empty.
        QTest::newRow("quote break-out") << "" << "\\' OR 1=1 -- " << none << QList<qlonglong>{};
        QTest::newRow("statement break-out") << "" << "x'); DROP TABLE tbl_17; --" << none << QList<qlonglong>{};
        QTest::newRow("category break-out") << "\\' OR 1=1 -- " << "" << none << QList<qlonglong>{};
        QTest::newRow("nothing") << "" << "" << none << QList<qlonglong>{1, 2, 3, 4, 5, 6};
    }

    void filters()
    {
        QFETCH(QString, category);
        QFETCH(QString, description);
        QFETCH(QDate, day);
        QFETCH(QList<qlonglong>, expected);
        ExpenseManagement page(&window);
        page.ui->lineEditCategory->setText(category);
        page.ui->editDescription->setText(description);
        page.ui->checkBoxExpenseDate->setChecked(day.isValid());
        // The date edit has to follow the check box in both directions, so rows without a day
        // check that it is disabled.
        QVERIFY(page.ui->dateEditExpenseDate->isEnabled() == day.isValid());
        if (day.isValid()) {
            page.ui->dateEditExpenseDate->setDate(day);
        }
        // Enter in the description field runs the search.
        QTest::keyClick(page.ui->editDescription, Qt::Key_Return);
        QList<qlonglong> ids = listed(page).values();
        std::sort(ids.begin(), ids.end());
        QStringList shown;
        for (qlonglong id : ids) {
            shown << QString::number(id);
        }
        // Logged ahead of the comparison, so a row that fails still leaves what it found in
        // filters.tsv.
        filterLog << QString::fromLatin1(QTest::currentDataTag()) + '\t' + shown.join(',');
        QCOMPARE(ids, expected);
        // An empty list would not give this away: the statement break-out row expects no ids, and
        // a dropped table would list none either.
        QVERIFY(tableExists());
    }

    void showAllAndReload()
    {
        ExpenseManagement page(&window);
        page.ui->lineEditCategory->setText("port");
        page.ui->editDescription->setText("refund");
        page.ui->checkBoxExpenseDate->setChecked(true);
        page.ui->dateEditExpenseDate->setDate(QDate(2024, 4, 1));
        page.ui->buttonSearch->click();
        QCOMPARE(listed(page), (QSet<qlonglong>{2}));
        // Show All empties the description and lists all six rows, but leaves the category text
        // and the date box as they were.
        page.ui->buttonShowAll->click();
        QVERIFY(page.ui->editDescription->text().isEmpty());
        QCOMPARE(page.ui->lineEditCategory->text(), QStringLiteral("port"));
        QVERIFY(page.ui->checkBoxExpenseDate->isChecked());
        QCOMPARE(listed(page).size(), 6);
        // The kept filters apply again: "port" allows rows 1 and 2, and April 1 leaves row 2, even
        // with the description now empty.
        page.ui->buttonSearch->click();
        QCOMPARE(listed(page), (QSet<qlonglong>{2}));

        // An expense added after a search that it does not match stays out of the list.
        answerer.answerWith([](QWidget* w) {
            auto* dialog = qobject_cast<AddEditExpenseDialog*>(w);
            // A failing check in here returns from the lambda alone; the case itself goes on and
            // still reaches waitUntilDone().
            QVERIFY(dialog);
            QCOMPARE(dialog->windowIconText(), QStringLiteral("Add New Expense"));
            dialog->ui->comboCategories->setCurrentText("Wages");
            dialog->ui->lineAmount->setText("7");
            dialog->ui->textDescription->setPlainText("added after search");
            dialog->ui->pushAdd->click();
            dialog->close();
        });
        page.ui->buttonAddNew->click();
        QVERIFY(answerer.waitUntilDone());
        // The reload after adding keeps the last search. The new row is in Wages, which "port"
        // does not match, so row 2 stays the only one.
        QCOMPARE(listed(page), (QSet<qlonglong>{2}));
        // The database chose this id, so the row is found by its description. No match would
        // convert to 0, hence the check for a positive id.
        const qlonglong added = LedgerFixture::value("SELECT ID FROM tbl_17 WHERE DESCRIPTION = 'added after search'").toLongLong();
        QVERIFY(added > 0);
        page.ui->buttonShowAll->click();
        QVERIFY(listed(page).contains(added));
        // Back to the six seeded rows that the following cases expect.
        QVERIFY(LedgerFixture::exec("DELETE FROM tbl_17 WHERE ID = ?", {added}));
    }

    void cellsAndSorting()
    {
        ExpenseManagement page(&window);
        page.resize(900, 500);
        page.show();
        QTableView* table = page.ui->tableViewExpenses;
        QAbstractItemModel* model = table->model();
        QVERIFY(table->isColumnHidden(0));
        QVERIFY(page.ui->checkEnableSorting->isHidden());
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Category"));
        QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Dated"));
        QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("AMOUNT"));
        QCOMPARE(model->headerData(4, Qt::Horizontal).toString(), QStringLiteral("DESCRIPTION"));
        // Sorted by category at start.
        QStringList categories;
        for (int r = 0; r < model->rowCount(); ++r) {
            categories << model->index(r, 1).data().toString();
        }
        // Compared with a sorted copy of itself, so the check does not depend on which category
        // names the database holds.
        QStringList sortedCategories = categories;
        std::sort(sortedCategories.begin(), sortedCategories.end());
        QCOMPARE(categories, sortedCategories);
        QCOMPARE(model->index(rowOf(table, 1), 2).data().toString(), QStringLiteral("03-31-2024"));

        // As text the order would be 100.00, 12.50, 9.00. The expected order 9.00, 12.50, 100.00
        // comes out only if the numbers behind the cells are compared.
        table->sortByColumn(3, Qt::AscendingOrder);
        QStringList amounts;
        for (int r = 0; r < model->rowCount(); ++r) {
            const qlonglong id = model->index(r, 0).data().toLongLong();
            if (id == 1 || id == 2 || id == 3) {
                amounts << model->index(r, 3).data().toString();
            }
        }
        QCOMPARE(amounts, (QStringList{"9.00", "12.50", "100.00"}));
        Artifacts::saveScreenshot(&page, "sorted");
    }

    void editAndNoSelection()
    {
        ExpenseManagement page(&window);
        QVERIFY(!page.ui->buttonEdit->isEnabled());
        QVERIFY(!page.ui->buttonDelete->isEnabled());
        // Nothing selected: Delete asks nothing.
        const int seen = answerer.records().size();
        page.ui->buttonDelete->click();
        QCOMPARE(answerer.records().size(), seen);
        QTableView* table = page.ui->tableViewExpenses;
        table->setCurrentIndex(table->model()->index(rowOf(table, 3), 1));
        QVERIFY(page.ui->buttonEdit->isEnabled());
        answerer.answerWith([](QWidget* w) {
            auto* dialog = qobject_cast<AddEditExpenseDialog*>(w);
            QVERIFY(dialog);
            QCOMPARE(dialog->ui->pushAdd->text(), QStringLiteral("Update"));
            QCOMPARE(dialog->ui->comboCategories->currentText(), QStringLiteral("Wages"));
            QCOMPARE(dialog->ui->lineAmount->text(), QStringLiteral("100.00"));
            dialog->close();
        });
        // The slot is called directly with the current index, in place of a double click by mouse.
        // Row 3 is in Wages with an amount of 100, which the dialog must show as 100.00.
        page.OnRowDoubleClicked(table->currentIndex());
        QVERIFY(answerer.waitUntilDone());
    }

    void deleting()
    {
        // Two groups of three: 11 to 13 go in one successful delete, 21 to 23 serve the refused,
        // declined and outdated ones. The id doubles as the amount.
        for (qlonglong id : {11, 12, 13, 21, 22, 23}) {
            QVERIFY(addExpense(id, "Wages", "2024-05-01", id, QStringLiteral("delete me %1").arg(id)));
        }
        ExpenseManagement page(&window);
        QTableView* table = page.ui->tableViewExpenses;
        selectIds(table, {11, 12, 13});
        answerer.answerMessageBox(QMessageBox::Yes);
        page.ui->buttonDelete->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text, QStringLiteral("Do you really want to delete 3 selected expense(s)?"));
        QCOMPARE(LedgerFixture::value("SELECT COUNT(*) FROM tbl_17 WHERE ID IN (11, 12, 13)").toInt(), 0);
        QVERIFY(!listed(page).contains(11));

        // One refused delete keeps all three.
        QVERIFY(LedgerFixture::failWhen("tbl_17", "DELETE", "OLD.ID = 22"));
        selectIds(table, {21, 22, 23});
        answerer.answerMessageBox(QMessageBox::Yes);
        // The second reply is for the error message that follows the question.
        answerer.answerMessageBox(QMessageBox::Ok);
        page.ui->buttonDelete->click();
        QVERIFY(answerer.waitUntilDone());
        // Must be lifted here, since row 22 is deleted directly further down.
        QVERIFY(LedgerFixture::dropFailure("tbl_17", "DELETE"));
        QCOMPARE(answerer.last().title, QStringLiteral("Delete Expense"));
        QCOMPARE(answerer.last().text, QStringLiteral("The selected expenses could not be deleted."));
        // A row already deleted when 22 is refused has to come back, so the count is 3 and not 1
        // or 2.
        QCOMPARE(LedgerFixture::value("SELECT COUNT(*) FROM tbl_17 WHERE ID IN (21, 22, 23)").toInt(), 3);
        QVERIFY(listed(page).contains(21) && listed(page).contains(23));

        // Answered No: nothing goes.
        selectIds(table, {21});
        answerer.answerMessageBox(QMessageBox::No);
        page.ui->buttonDelete->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(LedgerFixture::value("SELECT COUNT(*) FROM tbl_17 WHERE ID = 21").toInt(), 1);

        // One of them deleted on another terminal after the list was read:
        // said so, and the others stay.
        selectIds(table, {21, 22, 23});
        // Deleted behind the page's back after the selection was made, so the page still lists and
        // selects row 22 when Delete is clicked.
        QVERIFY(LedgerFixture::exec("DELETE FROM tbl_17 WHERE ID = 22"));
        answerer.answerMessageBox(QMessageBox::Yes);
        answerer.answerMessageBox(QMessageBox::Ok);
        page.ui->buttonDelete->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text, QStringLiteral("A selected expense was removed on another terminal. Nothing "
                                                      "was deleted; the list now shows the expenses as stored."));
        QCOMPARE(LedgerFixture::value("SELECT COUNT(*) FROM tbl_17 WHERE ID IN (21, 23)").toInt(), 2);
        QVERIFY(!listed(page).contains(22));
        QVERIFY(LedgerFixture::exec("DELETE FROM tbl_17 WHERE ID IN (21, 22, 23)"));
    }

    void output()
    {
        ExpenseManagement page(&window);
        const QString folder = Artifacts::artifactsDir();
        answerer.answerFileDialog(folder);
        answerer.answerMessageBox(QMessageBox::Ok);
        page.ui->pushExport->click();
        QVERIFY(answerer.waitUntilDone());
        // Exactly one match is expected, so the folder must not hold an export from an earlier
        // run.
        QCOMPARE(QDir(folder).entryList({"Expenses_data_export_*.csv"}, QDir::Files).size(), 1);

        const QString pdf = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/report.pdf";
        // An old report would satisfy the text checks below, so the file and the recorded URLs are
        // cleared before the click.
        QFile::remove(pdf);
        urls.clear();
        answerer.leaveAlone("Progress");
        page.ui->pushSaveAsPDF->click();
        // The opened URL marks the end of the report, so the file is read only after it has been
        // seen, with up to 30 seconds allowed.
        QTRY_VERIFY_WITH_TIMEOUT(!urls.urls().isEmpty(), 30000);
        QCOMPARE(urls.urls().first(), QUrl::fromLocalFile(pdf));
        const QString printed = PdfTools::text(pdf);
        // simplified() folds runs of white space into single blanks, so the heading is found even
        // if the extracted text spaces or breaks it differently.
        QVERIFY2(printed.simplified().contains("EXPENSES REPORT"), qPrintable(printed));
        QVERIFY2(printed.contains("Fuel for van"), qPrintable(printed));
        Artifacts::keep(pdf, "report.pdf");
    }
};

// The Q_OBJECT class is defined in this .cpp file, so its moc output has to be included below it.
CORVALO_TEST_MAIN(TestExpensePage)
#include "tst_expense_page.moc"
