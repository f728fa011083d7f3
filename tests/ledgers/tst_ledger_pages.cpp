/*
 * Drives the customer and vendor ledger pages and the ledger chooser against a small SQLite
 * database, checking both what the widgets show and what is left in the tables. initTestCase()
 * fills the database once and keeps the ids of the customer ledgers in a map, through which the
 * later slots find their rows. Qt Test runs the slots in declaration order, and that matters here:
 * remove() deletes ledgers that search() and cells() expect to find. A modal dialog blocks the
 * click that opens it, so its answers are queued on the shared answerer beforehand and waited for
 * afterwards.
 */
#include "AddEditCustomerLedger.h"
#include "Artifacts.h"
#include "CAppContext.h"
#include "CLedgerManagement.h"
#include "CLedgerSelector.h"
#include "LedgerFixture.h"
#include "ModalAnswerer.h"
#include "PdfTools.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"
#include "UrlRecorder.h"
#include "VLedgerManagement.h"
#include "ui_AddEditCustomerLedger.h"
#include "ui_CLedgerManagement.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSqlField>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QString>
#include <QTableView>
#include <QTest>
#include <QUrl>
#include <QVariant>

// The ledger pages and the chooser: searches, cells, deletes whole ledgers,
// export, PDF, and the chooser's answer.
class TestLedgerPages : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;
    RecordingMainWindow window;
    UrlRecorder urls;
    // Ids keyed by labels local to this test, such as "jack old", not by ledger names. A mistyped
    // label read through operator[] yields 0 and is inserted as well.
    QMap<QString, qlonglong> ledger;

    // Reads one column's display text from top to bottom in the model's current order, so cells()
    // can also use it on column 6 to check sorting. Column 0 holds the ledger id.
    static QStringList listedIds(LedgerPage& page, int column = 0)
    {
        QAbstractItemModel* model = page.ui->tableViewItems->model();
        QStringList ids;
        for (int r = 0; r < model->rowCount(); ++r) {
            ids << model->index(r, column).data().toString();
        }
        return ids;
    }

    // Sorts the ids as strings, so "10" comes before "9". search() sorts the listed ids the same
    // way, which makes its comparison independent of row order.
    QStringList idsOf(const QStringList& names) const
    {
        QStringList ids;
        for (const QString& name : names) {
            ids << QString::number(ledger.value(name));
        }
        ids.sort();
        return ids;
    }

    // Needs at least one row, because first() is called on the list.
    static void selectRows(QTableView* table, const QList<int>& rows)
    {
        table->setCurrentIndex(table->model()->index(rows.first(), 0));
        const int last = table->model()->columnCount() - 1;
        for (int row : rows) {
            // Spans the first to the last column, since QItemSelectionModel::selectedRows()
            // reports a row only when all its columns are selected. The Select flag adds without
            // clearing, so rows chosen in earlier passes stay selected.
            table->selectionModel()->select(
                QItemSelection(table->model()->index(row, 0), table->model()->index(row, last)),
                QItemSelectionModel::Select);
        }
    }

    // Sorting and deleting move rows, so callers look a row up by id just before using it. An id
    // that is not listed gives -1, for which index() returns an invalid index.
    static int rowOf(QTableView* table, qlonglong id)
    {
        for (int r = 0; r < table->model()->rowCount(); ++r) {
            if (table->model()->index(r, 0).data().toLongLong() == id) {
                return r;
            }
        }
        return -1;
    }

private slots:
    void initTestCase()
    {
        LedgerFixture::freshArtifacts();
        QVERIFY(LedgerFixture::startSqlite(&window));
        QVERIFY(LedgerFixture::addCustomer(1, "Jack"));
        QVERIFY(LedgerFixture::addCustomer(2, "Mac"));
        QVERIFY(LedgerFixture::addCustomer(3, "Zoe"));
        // Number order and text order differ for 9.5, 20 and 100, which the sort checks in cells()
        // depend on.
        ledger["jack active"] = LedgerFixture::addLedger(true, 1, true, "Jack main", 9.5);
        ledger["jack old"] = LedgerFixture::addLedger(true, 1, false, "Jack old", 100);
        ledger["mac active"] = LedgerFixture::addLedger(true, 2, true, "Mac main", 20);
        ledger["zoe old"] = LedgerFixture::addLedger(true, 3, false, "Zoe old", 0);
        ledger["zoe odd"] = LedgerFixture::addLedger(true, 3, false, "Zoe odd", 0);
        // Gives this ledger a third ACTIVE value. search() expects it under ALL and under party 3
        // but under neither ACTIVE nor INACTIVE, and cells() expects it to read NO.
        QVERIFY(LedgerFixture::exec("UPDATE tbl_8 SET ACTIVE = 2 WHERE ID = ?", {ledger["zoe odd"]}));
        ledger["evil"] = LedgerFixture::addLedger(true, 3, false, "../../evil", 0);
        // Each of these four ledgers gets two entries, 5/0 and 0/5. remove() relies on them: they
        // must vanish with a deleted ledger, and both must remain for "jack old" when its delete
        // fails.
        for (const char* name : {"jack old", "mac active", "zoe old", "zoe odd"}) {
            QVERIFY(LedgerFixture::addEntry(true, ledger[name], 5, 0) > 0);
            QVERIFY(LedgerFixture::addEntry(true, ledger[name], 0, 5) > 0);
        }
        // Vendor 2 has the same number as customer Mac, so vendorPage() would see the wrong name
        // if the page looked its party up among the customers.
        QVERIFY(LedgerFixture::addVendor(2, "Acme Supplies"));
        QVERIFY(LedgerFixture::addLedger(false, 2, true, "Acme Ledger", 0) > 0);
        QDir().mkpath(Artifacts::path("exports"));
    }

    void cleanupTestCase()
    {
        // Transcript and files come before the check because a failing QVERIFY2 returns at once
        // and would skip them.
        answerer.writeTranscript();
        LedgerFixture::keepFiles();
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }

    void search_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("partyId");
        QTest::addColumn<QStringList>("expected");
        const QStringList all{"jack active", "jack old", "mac active", "zoe old", "zoe odd", "evil"};
        QTest::newRow("all") << "" << "ALL" << "" << all;
        QTest::newRow("name ac") << "ac" << "ALL" << "" << QStringList{"jack active", "jack old", "mac active"};
        QTest::newRow("ACTIVE") << "" << "ACTIVE" << "" << QStringList{"jack active", "mac active"};
        QTest::newRow("INACTIVE") << "" << "INACTIVE" << "" << QStringList{"jack old", "zoe old", "evil"};
        QTest::newRow("party 3") << "" << "ALL" << "3" << QStringList{"zoe old", "zoe odd", "evil"};
        QTest::newRow("ac and ACTIVE") << "ac" << "ACTIVE" << "" << QStringList{"jack active", "mac active"};
        // The filters narrow each other: "ac" leaves both Jack ledgers and Mac's, INACTIVE leaves
        // only "jack old", and party 1 keeps it.
        QTest::newRow("ac, INACTIVE, party 1") << "ac" << "INACTIVE" << "1" << QStringList{"jack old"};
        // Two blanks are searched as typed. Trimmed to an empty filter they would list all six
        // ledgers.
        QTest::newRow("blanks") << "  " << "ALL" << "" << QStringList{};
        // In SQL LIKE an underscore stands for any single character and would match every name;
        // taken literally it occurs in none of them.
        QTest::newRow("wildcard") << "_" << "ALL" << "" << QStringList{};
    }

    void search()
    {
        QFETCH(QString, name);
        QFETCH(QString, status);
        QFETCH(QString, partyId);
        QFETCH(QStringList, expected);
        CLedgerManagement page(&window);
        page.ui->edit_customer_name->setText(name);
        page.ui->comboStatus->setCurrentText(status);
        page.ui->line_customer_id->setText(partyId);
        page.ui->buttonSearch->click();
        QStringList listed = listedIds(page);
        listed.sort();
        QCOMPARE(listed, idsOf(expected));
        // Show All drops the search, the widgets keep their text.
        page.ui->buttonShowAll->click();
        // Six is the number of customer ledgers made in initTestCase(); the vendor ledger must not
        // be counted.
        QCOMPARE(listedIds(page).size(), 6);
        QCOMPARE(page.ui->edit_customer_name->text(), name);
    }

    void cells()
    {
        QSettings* settings = CAppContext::instance()->settings;
        settings->setValue("DATE_FORMAT", "DD/MM/YYYY");
        settings->setValue("time_format", 0);
        CAppContext::instance()->loadDateFormat();
        CAppContext::instance()->loadTimeFormat();
        CLedgerManagement page(&window);
        page.resize(1000, 600);
        page.show();
        QTableView* table = page.ui->tableViewItems;
        const int jack = rowOf(table, ledger["jack active"]);
        QCOMPARE(table->model()->index(jack, 5).data().toString(), QStringLiteral("31-03-2024 14:05:09"));
        QCOMPARE(table->model()->index(jack, 3).data().toString(), QStringLiteral("YES"));
        QCOMPARE(table->model()->index(rowOf(table, ledger["zoe odd"]), 3).data().toString(), QStringLiteral("NO"));
        QCOMPARE(table->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Receivable"));
        page.ui->edit_customer_name->setText("ac");
        page.ui->buttonSearch->click();
        // Compared as text, "100.00" sorts before "20.00" and "9.50", so both checks fail unless
        // the column sorts by amount.
        table->sortByColumn(6, Qt::AscendingOrder);
        QCOMPARE(listedIds(page, 6), (QStringList{"9.50", "20.00", "100.00"}));
        table->sortByColumn(6, Qt::DescendingOrder);
        QCOMPARE(listedIds(page, 6), (QStringList{"100.00", "20.00", "9.50"}));
        Artifacts::saveScreenshot(&page, "ledger_pages");
        // Removes the setting and loads the format again, so later slots do not run with the date
        // format chosen here.
        settings->remove("DATE_FORMAT");
        CAppContext::instance()->loadDateFormat();
    }

    void output()
    {
        const QString exports = Artifacts::path("exports");
        CLedgerManagement page(&window);
        page.show();
        // Queued in the order the export raises them: the file dialog first, then the message box.
        answerer.answerFileDialog(exports);
        answerer.answerMessageBox(QMessageBox::Ok);
        page.ui->pushExport->click();
        QVERIFY(answerer.waitUntilDone());
        QStringList files = QDir(exports).entryList({"Customer_Ledgers_data_export_*.csv"}, QDir::Files);
        QCOMPARE(files.size(), 1);

        // A ledger named "../../evil" exports into the chosen folder.
        QTableView* table = page.ui->tableViewItems;
        table->setCurrentIndex(table->model()->index(rowOf(table, ledger["evil"]), 0));
        // Runs while the edit dialog is open. The answers for the dialog's own export are queued
        // before the nested click, and close() lets the outer click on buttonEdit return. A
        // failing QVERIFY in here leaves only the lambda, not output().
        answerer.answerWith([exports, this](QWidget* w) {
            auto* dialog = qobject_cast<AddEditCustomerLedger*>(w);
            QVERIFY(dialog);
            QCOMPARE(dialog->ui->line_ledger_name->text(), QStringLiteral("../../evil"));
            answerer.answerFileDialog(exports);
            answerer.answerMessageBox(QMessageBox::Ok);
            dialog->ui->pushExport->click();
            dialog->close();
        });
        page.ui->buttonEdit->click();
        QVERIFY(answerer.waitUntilDone());
        // Each slash of the ledger name becomes an underscore, so "../../evil" turns into
        // ".._.._evil". The leading dot makes the file hidden on Unix, hence QDir::Hidden.
        files = QDir(exports).entryList({".._.._evil_data_export_*.csv"}, QDir::Files | QDir::Hidden);
        QCOMPARE(files.size(), 1);
        // The two files are the page's export from above and this ledger's.
        QCOMPARE(QDir(exports).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);
        QVERIFY(QDir(Artifacts::artifactsDir()).entryList({"*evil*"}, QDir::Files | QDir::Hidden).isEmpty());

        // Save As PDF: the columns are offered, then report.pdf is written and opened.
        const QString pdf = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/report.pdf";
        // An old report is removed and the recorded URLs are cleared, so the checks below can only
        // be met by this run.
        QFile::remove(pdf);
        urls.clear();
        answerer.leaveAlone("Progress");
        answerer.clickChild("pushOk");
        page.ui->pushSaveAsPDF->click();
        QVERIFY(answerer.waitUntilDone());
        // The recorded URL is the sign that the report is finished; the file is read only after it
        // has arrived.
        QTRY_VERIFY_WITH_TIMEOUT(!urls.urls().isEmpty(), 30000);
        QCOMPARE(urls.urls().first(), QUrl::fromLocalFile(pdf));
        const QString printed = PdfTools::text(pdf);
        // simplified() folds line breaks and repeated blanks, so the layout of the extracted text
        // cannot split the title.
        QVERIFY2(printed.simplified().contains("CUSTOMERS LEDGER REPORT"), qPrintable(printed));
        Artifacts::keep(pdf, "report.pdf");
    }

    void remove()
    {
        CLedgerManagement page(&window);
        page.show();
        QTableView* table = page.ui->tableViewItems;
        // Two ledgers with their entries.
        selectRows(table, {rowOf(table, ledger["zoe old"]), rowOf(table, ledger["zoe odd"])});
        answerer.answerMessageBox(QMessageBox::Yes);
        page.ui->buttonDelete->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text, QStringLiteral("Do you really want to delete 2 selected ledger(s)?"));
        const QVariantList both{ledger["zoe old"], ledger["zoe odd"]};
        QCOMPARE(LedgerFixture::value("SELECT COUNT(*) FROM tbl_8 WHERE ID IN (?, ?)", both).toInt(), 0);
        QCOMPARE(LedgerFixture::value("SELECT COUNT(*) FROM tbl_9 WHERE LEDGER_ID IN (?, ?)", both).toInt(), 0);

        // One held by a trigger keeps its entries; the other goes.
        QVERIFY(LedgerFixture::failWhen("tbl_8", "DELETE", QStringLiteral("OLD.ID = %1").arg(ledger["jack old"])));
        // The rows are looked up again because the first delete has shifted them.
        selectRows(table, {rowOf(table, ledger["jack old"]), rowOf(table, ledger["mac active"])});
        // Yes confirms the delete and Ok closes the failure report, which is therefore the box
        // that last() returns.
        answerer.answerMessageBox(QMessageBox::Yes);
        answerer.answerMessageBox(QMessageBox::Ok);
        page.ui->buttonDelete->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Delete Customer Ledger"));
        QCOMPARE(answerer.last().text, QStringLiteral("These ledgers could not be deleted: %1.").arg(ledger["jack old"]));
        // Both entries from initTestCase() must survive, while "mac active" goes completely: one
        // failure neither strips the held ledger nor stops the other delete.
        QCOMPARE(LedgerFixture::value("SELECT COUNT(*) FROM tbl_9 WHERE LEDGER_ID = ?", {ledger["jack old"]}).toInt(), 2);
        QCOMPARE(LedgerFixture::value("SELECT COUNT(*) FROM tbl_8 WHERE ID = ?", {ledger["mac active"]}).toInt(), 0);
        QCOMPARE(LedgerFixture::value("SELECT COUNT(*) FROM tbl_9 WHERE LEDGER_ID = ?", {ledger["mac active"]}).toInt(), 0);
        QVERIFY(!listedIds(page).contains(QString::number(ledger["mac active"])));
        // Drops the trigger so that it cannot affect later deletes from the table.
        QVERIFY(LedgerFixture::dropFailure("tbl_8", "DELETE"));
    }

    void vendorPage()
    {
        VLedgerManagement page(&window);
        QCOMPARE(page.objectName(), QStringLiteral("VLedgerManagement"));
        QCOMPARE(page.ui->labelStatus->text(), QStringLiteral("VENDORS LEDGERS"));
        // Column 2 shows the party's name. Exactly one row is expected, so no customer ledger may
        // appear here.
        QCOMPARE(listedIds(page, 2), QStringList{"Acme Supplies"});
        QCOMPARE(page.ui->tableViewItems->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Payable"));
    }

    void chooser()
    {
        CLedgerSelector vendors(&window);
        answerer.answerWith([](QWidget* w) {
            w->findChild<QRadioButton*>("radio_vendors_ledger")->setChecked(true);
            w->findChild<QPushButton*>("push_ok")->click();
        });
        vendors.exec();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(vendors.selectedLedger, 2);
        QCOMPARE(answerer.last().title, QStringLiteral("Ledger Selection"));

        CLedgerSelector escaped(&window);
        answerer.answerWith([](QWidget* w) {
            w->findChild<QRadioButton*>("radio_vendors_ledger")->setChecked(true);
            // The vendors button is already checked when Escape is pressed, yet the answer must
            // stay 1: the choice takes effect through push_ok, not through the radio button.
            QTest::keyClick(w, Qt::Key_Escape);
        });
        escaped.exec();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(escaped.selectedLedger, 1);
    }
};

CORVALO_TEST_MAIN(TestLedgerPages)
#include "tst_ledger_pages.moc"
