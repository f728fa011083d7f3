/*
 * Drives the inventory screen through its own widgets and checks the outcome in the table view, in
 * the database and in the files it writes. The slots share one database, filled once in
 * initTestCase, so rows a slot adds or leaves behind are seen by the slots declared after it;
 * settings, context and the in-memory column list are reset before each slot. Answers to modal
 * dialogs are queued on the shared answerer before the click that opens them, then awaited with
 * waitUntilDone. A dialog that goes wrong surfaces in cleanup, and the transcript and database are
 * kept as artifacts at the end.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "ColumnConfigFile.h"
#include "InventoryManagement.h"
#include "InventoryScreenFixture.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"
#include "UrlRecorder.h"
#include "ui_InventoryManagement.h"

#include <QDialog>
#include <QDir>
#include <QGridLayout>
#include <QPushButton>
#include <QListWidget>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QListWidgetItem>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QWidget>
#include <QVariant>

using namespace InventoryScreenFixture;

// The inventory screen on a real single-user file: search, formats,
// deletes, the column file and printing.
class TestInventoryScreen : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    // Collects its failures instead of stopping the test at the moment a dialog goes wrong;
    // cleanup turns them into a test failure and init clears them, so one slot's failures are not
    // charged to the next.
    ModalAnswerer answerer;
    UrlRecorder urls;

    // Column 3 holds the stock code, the BAR_CODE of tbl_10. The codes come back in the row order
    // of the view, so a caller that does not care about order has to sort them first, as search
    // does.
    static QStringList codes(InventoryManagement& screen) { return column(screen.ui->tableViewItems, 3); }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        // columnFile expects that a cancelled choice leaves no column file at all, so one left by
        // an earlier run would fail it. It has to go before the first screen is built.
        QFile::remove(ColumnConfigFile::path(QStringLiteral("inv_tbl_config")));
        QVERIFY(setUp());
    }

    void init()
    {
        PosFixture::resetContext(&mainWindow);
        PosFixture::resetSettings();
        // The screen also takes hidden columns from this list. Left filled, a column hidden in one
        // slot would stay hidden in the next, whatever the column file says.
        CAppContext::instance()->inventoryTableColumns.clear();
        answerer.clear();
    }

    void cleanup() { QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; "))); }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        // The databases are closed before the file is kept, so the artifact is taken when the test
        // no longer holds it open.
        PosFixture::closeDatabases();
        Artifacts::keep(PosFixture::inventoryPath(), QStringLiteral("inventory.corvalodb"));
    }

    // Percent and underscore are wildcards in an SQL LIKE pattern, and a quote ends an SQL string,
    // so these rows demand that typed text is matched as plain characters. An empty location sets
    // no limit: "50%" with no location still finds J50. Expected codes must be listed in sorted
    // order, because search sorts what it finds before comparing.
    void search_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("ab and X") << "ab" << "X" << QStringList{"ABX1"};
        QTest::newRow("percent is literal") << "50%" << "" << QStringList{"J50"};
        QTest::newRow("underscore is literal") << "5_0" << "" << QStringList{};
        QTest::newRow("quote") << "O'Brien" << "" << QStringList{"OB"};
        QTest::newRow("injection text") << "\\' OR 1=1) -- " << "" << QStringList{};
    }

    void search()
    {
        QFETCH(QString, name);
        QFETCH(QString, location);
        QFETCH(QStringList, expected);
        InventoryManagement screen(nullptr, false);
        screen.ui->editName->setText(name);
        screen.ui->lineLocation->setText(location);
        screen.ui->buttonSearch->click();
        QStringList found = codes(screen);
        found.sort();
        QCOMPARE(found, expected);
    }

    // Empty fields search like Show All; the row without its attribute row never shows.
    void emptySearchAndInnerJoins()
    {
        InventoryManagement screen(nullptr, false);
        // The list as first opened serves as the Show All result. Comparing with it after an empty
        // search checks the row order as well as the content.
        const QStringList all = codes(screen);
        QVERIFY(all.contains("MILK"));
        QVERIFY(!all.contains("NOATTR"));
        screen.ui->buttonSearch->click();
        QCOMPARE(codes(screen), all);
        screen.ui->editName->setText("Lost");
        screen.ui->buttonSearch->click();
        QVERIFY(codes(screen).isEmpty());
    }

    // Prices show in the locale and sort as numbers; the stock code sorts first.
    void formatsAndSorting()
    {
        InventoryManagement screen(nullptr, false);
        QVERIFY(screen.ui->checkEnableSorting->isHidden());
        QStringList sorted = codes(screen);
        QStringList expected = sorted;
        expected.sort();
        QCOMPARE(sorted, expected);
        // As text, "1,234.50" would come before "999.00". Sorted by number the three prices stand
        // at places n, n+1 and n+2. The check wants them adjacent and indexOf finds the first
        // match, so a stock row priced between 999 and 1500, or a second one at 999.00 or
        // 1,234.50, would break it.
        screen.ui->tableViewItems->sortByColumn(13, Qt::AscendingOrder);
        const QStringList prices = column(screen.ui->tableViewItems, 13);
        const int at999 = prices.indexOf("999.00");
        const int at1234 = prices.indexOf("1,234.50");
        const int at1500 = prices.indexOf("1,500.00");
        QVERIFY(at999 >= 0 && at1234 == at999 + 1 && at1500 == at1234 + 1);
        QVERIFY(screen.ui->tableViewItems->isColumnHidden(23));
        screen.resize(1200, 700);
        screen.show();
        // The screenshot waits until the window system has exposed the window; before that it
        // might catch an unpainted one.
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        Artifacts::saveScreenshot(&screen, "inventory_screen");
    }

    // Goes through a refused question, a full delete, a delete the database blocks and a delete of
    // a row that has already gone. A delete of several rows is all or nothing, so the counts after
    // a failure cover the rows that could have been deleted too. D4 survives and stays in the
    // database for the slots that follow.
    void deletes()
    {
        for (const QString code : {"D1", "D2", "D3", "D4", "D5"}) {
            QVERIFY(add(code, "Doomed " + code, 1) > 0);
        }
        // The trigger aborts the delete of D4 only. D5 could be deleted on its own, so finding
        // both rows afterwards shows that the whole selection was given up.
        QVERIFY(exec("CREATE TRIGGER keep_d4 BEFORE DELETE ON tbl_10 WHEN OLD.BAR_CODE = 'D4' "
                     "BEGIN SELECT RAISE(ABORT, 'kept by test'); END"));
        InventoryManagement screen(nullptr, false);
        QTableView* view = screen.ui->tableViewItems;

        selectRows(view, 3, {"D1", "D2", "D3"});
        // Queued ahead of the click, because the question is already waiting for its answer while
        // the click is being handled.
        answerer.answerMessageBox(QMessageBox::No);
        screen.ui->buttonDelete->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(PosFixture::inventoryValue("SELECT COUNT(*) FROM tbl_10 WHERE BAR_CODE IN ('D1','D2','D3')").toInt(), 3);

        selectRows(view, 3, {"D1", "D2", "D3"});
        answerer.answerMessageBox(QMessageBox::Yes);
        screen.ui->buttonDelete->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text, QStringLiteral("Do you really want to delete 3 selected stock item(s)?"));
        QCOMPARE(PosFixture::inventoryValue("SELECT COUNT(*) FROM tbl_10 WHERE BAR_CODE IN ('D1','D2','D3')").toInt(), 0);
        QVERIFY(!codes(screen).contains("D1"));

        selectRows(view, 3, {"D4", "D5"});
        answerer.answerMessageBox(QMessageBox::Yes);
        // Two boxes appear in turn: Yes confirms the question and Ok closes the failure report.
        // last() therefore refers to the report and not to the question.
        answerer.answerMessageBox(QMessageBox::Ok);
        screen.ui->buttonDelete->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Delete Inventory Item"));
        QCOMPARE(answerer.last().text, QStringLiteral("The selected stock rows could not be deleted. Nothing was deleted."));
        QCOMPARE(PosFixture::inventoryValue("SELECT COUNT(*) FROM tbl_10 WHERE BAR_CODE IN ('D4','D5')").toInt(), 2);
        QVERIFY(codes(screen).contains("D5"));
        // Without the trigger, the missing D5 is the one thing left that can stop the next delete.
        QVERIFY(exec("DROP TRIGGER keep_d4"));

        // D5 deleted on another terminal after the list was read.
        selectRows(view, 3, {"D4", "D5"});
        // The view still lists and selects D5 while the table no longer has it. D4 could be
        // deleted now but must stay, and the list is read again, so D5 disappears from it.
        QVERIFY(exec("DELETE FROM tbl_10 WHERE BAR_CODE = 'D5'"));
        answerer.answerMessageBox(QMessageBox::Yes);
        answerer.answerMessageBox(QMessageBox::Ok);
        screen.ui->buttonDelete->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text, QStringLiteral("A selected stock row was removed on another terminal. Nothing "
                                                      "was deleted; the list now shows the stock as stored."));
        QCOMPARE(PosFixture::inventoryValue("SELECT COUNT(*) FROM tbl_10 WHERE BAR_CODE = 'D4'").toInt(), 1);
        QVERIFY(!codes(screen).contains("D5"));
    }

    // A confirmed choice hides the column at once and in the file; a cancelled one changes nothing.
    void columnFile()
    {
        // The keys in the file are column numbers and the value true means hidden: unchecking
        // "Batch Number" hides column 4 and stores "4" as true, while the visible column 3 is
        // stored as false.
        const QString file = ColumnConfigFile::path(QStringLiteral("inv_tbl_config"));
        {
            InventoryManagement screen(nullptr, false);
            answerer.rejectDialog();
            chooseColumnsMenu(screen.ui->tableViewItems);
            QVERIFY(answerer.waitUntilDone());
        }
        QVERIFY(!QFileInfo::exists(file));
        {
            InventoryManagement screen(nullptr, false);
            // Runs inside the open selector. The entry is found by its caption, so renaming that
            // column means changing the text here as well.
            answerer.answerWith([](QWidget* selector) {
                auto* list = selector->findChild<QListWidget*>();
                const QList<QListWidgetItem*> items = list->findItems("Batch Number", Qt::MatchExactly);
                items.first()->setCheckState(Qt::Unchecked);
                selector->findChild<QPushButton*>("pushOk")->click();
            });
            chooseColumnsMenu(screen.ui->tableViewItems);
            QVERIFY(answerer.waitUntilDone());
            QVERIFY(screen.ui->tableViewItems->isColumnHidden(4));
        }
        QSettings written(file, QSettings::IniFormat);
        QCOMPARE(written.value("4").toString(), QStringLiteral("true"));
        QCOMPARE(written.value("3").toString(), QStringLiteral("false"));
        Artifacts::keep(file);
        // Without the in-memory list (as in a new run) the file alone decides.
        CAppContext::instance()->inventoryTableColumns.clear();
        // The file the screen wrote is replaced by one holding just these two keys. sync puts them
        // on disk before the next screen is built and reads them.
        QFile::remove(file);
        written.setValue("4", true);
        written.setValue("3", false);
        written.sync();
        InventoryManagement later(nullptr, false);
        QVERIFY(later.ui->tableViewItems->isColumnHidden(4));
        // Removed so that the screens of the later slots start with no stored column choice.
        QFile::remove(file);
    }

    void printToPdf()
    {
        PosFixture::setSetting("ReportPrintToPDF", 1);
        const QString pdf = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/report.pdf";
        // An old report would satisfy the existence check below at once, so it is removed first.
        QFile::remove(pdf);
        InventoryManagement screen(nullptr, false);
        answerer.clickChild("pushOk");
        screen.ui->pushSaveAsPDF->click();
        QVERIFY(answerer.waitUntilDone());
        // The report may appear some time after the dialog closes, so the file is polled for up to
        // 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(pdf), 20000);
        Artifacts::keep(pdf);
        QProcess text;
        // The dash sends the extracted text to standard output. pdftotext has to be on the path;
        // if it cannot start, waitForFinished returns false and the test fails.
        text.start("pdftotext", {pdf, "-"});
        QVERIFY(text.waitForFinished(20000));
        QVERIFY(text.readAllStandardOutput().contains("INVENTORY REPORT"));
    }

    // Select mode: the commands are gone; Close chooses nothing, Select the current row.
    void selectMode()
    {
        QDialog host;
        auto* layout = new QGridLayout(&host);
        // Owned by host, which lives on the stack. The screen therefore still exists after host is
        // hidden, and the chosen code can be read from it.
        auto* screen = new InventoryManagement(&host, true);
        layout->addWidget(screen);
        QVERIFY(screen->ui->groupBoxButtons->isHidden());
        QCOMPARE(screen->ui->labelStatus->text(), QStringLiteral("SELECT ANY ROW AND DOUBLE CLICK OR PRESS SELECT BUTTON."));
        host.show();
        // With no row selected yet, Select must leave the host dialog open; with MILK selected,
        // the same button closes it.
        screen->ui->pushSelect->click();
        QVERIFY(host.isVisible());
        selectRows(screen->ui->tableViewItems, 3, {"MILK"});
        screen->ui->pushSelect->click();
        QVERIFY(!host.isVisible());
        QCOMPARE(screen->selectedStockCode(), QStringLiteral("MILK"));
    }
};

CORVALO_TEST_MAIN(TestInventoryScreen)
#include "tst_inventory_screen.moc"
