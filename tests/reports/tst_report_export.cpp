/*
 * Clicks the viewer's export button and checks the files that reach the disk. Each test empties
 * its own folder, fills a fresh viewer, queues the dialog answers, clicks, waits for the answers
 * to be used up and then reads the folder. The main window, the answerer and the data prepared
 * once at the start are shared by the tests, so what one test changes in the data is still changed
 * for those after it.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "MessageSettings.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "ReportFixture.h"
#include "ReportViewer.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "ui_ReportViewer.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTime>

#include <memory>

// CSV export from the report viewer: the results table under the report's
// title, and for the product list with stock details a second file.
class TestReportExport : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    // Shared by the tests. Answers are queued before the click that needs them, and cleanup()
    // reports its failures after each test.
    ModalAnswerer answerer;

    // Returns a set so that a listing taken before an export can be subtracted from one taken
    // after it, leaving just the new files. Hidden and system files are included, so a stray dot
    // file counts too.
    static QSet<QString> filesUnder(const QString& folder)
    {
        QSet<QString> files;
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The toolkit's folder dialog keeps its own history there.
            if (!path.endsWith("/.config/QtProject.conf")) {
                files.insert(path);
            }
        }
        return files;
    }

    // A file that can't be opened gives an empty list; callers read lines with value(), which then
    // yields an empty string and fails the check instead of asserting. Empty lines are dropped, so
    // the newline at the end of the file doesn't add to the line count.
    static QStringList csvLines(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            return {};
        }
        Artifacts::keep(path);
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // A new empty folder the folder dialog is answered with.
    static QString exportFolder(const QString& name)
    {
        const QString folder = TestEnvironment::root() + "/exports/" + name;
        // Files left by an earlier run would upset the file counts. mkpath() also creates missing
        // parents, as "stock/inner" needs.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        return folder;
    }

    // Each table: the folder dialog, then the "Export" box.
    void answerExports(const QString& folder, int tables)
    {
        // The answers are queued in the order the dialogs appear: two tables give folder, OK,
        // folder, OK.
        for (int table = 0; table < tables; ++table) {
            answerer.answerFileDialog(folder);
            answerer.answerMessageBox(QMessageBox::Ok);
        }
    }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        QVERIFY(ReportFixture::setUp(false, QStringLiteral("report_export"), &mainWindow));
        // The setting is written before loadSettings() so that the reload comes after the change.
        PosFixture::setSetting("err_msg_45", false);
        MessageSettings::instance()->loadSettings();
    }

    void cleanup() { QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; "))); }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        ReportFixture::tearDown();
    }

    // A title with a path in it names a file inside the chosen folder; the
    // selected product's stock rows, visible columns only, are the second file.
    void productListWithDetails()
    {
        // The folder is nested on purpose: if the "../x" in the title were followed, the file
        // would land in exports/stock, still under the root that filesUnder() scans, and the
        // folder check would catch it.
        const QString folder = exportFolder("stock/inner");
        auto viewer = std::make_unique<ReportViewer>(&mainWindow);
        viewer->reportTitle = QStringLiteral("TOTAL STOCK LEVEL LESS THAN (../x)");
        viewer->ui->labelHeading->setText(viewer->reportTitle);
        viewer->reportSql = ReportFixture::lowStockSql(10);
        viewer->loadReport(false, true);
        QTableView* table = viewer->ui->tableViewItems;
        const QList<QStringList> rows = ReportFixture::rows(table);
        // The current row decides whose stock goes into the second file, so P-LOW has to be
        // selected before the export.
        for (int row = 0; row < rows.size(); ++row) {
            if (rows.at(row).value(1) == "P-LOW") {
                table->setCurrentIndex(table->model()->index(row, 0));
            }
        }
        viewer->show();
        QVERIFY(QTest::qWaitForWindowExposed(viewer.get()));
        Artifacts::saveScreenshot(viewer.get(), "product_list");

        // Taken after the screenshot, so that only files written from here on count as added.
        const QSet<QString> before = filesUnder(TestEnvironment::root());
        answerExports(folder, 2);
        viewer->ui->pushExport->click();
        QVERIFY(answerer.waitUntilDone());
        const QSet<QString> added = filesUnder(TestEnvironment::root()) - before;
        QStringList names;
        for (const QString& path : added) {
            QVERIFY2(QFileInfo(path).absolutePath() == QFileInfo(folder).absoluteFilePath(), qPrintable(path));
            names << QFileInfo(path).fileName();
        }
        // A set has no fixed order. Sorted, "STOCK_..." comes before "TOTAL_...", so index 0 is
        // the details file and index 1 the product list.
        names.sort();
        QCOMPARE(names.size(), 2);
        QVERIFY2(QDir::match("STOCK_DETAILS_OF_SELECTED_PRODUCT_data_export_*.csv", names.at(0)), qPrintable(names.at(0)));
        QVERIFY2(names.at(1).startsWith("TOTAL_STOCK_LEVEL_LESS_THAN_") && names.at(1).endsWith(".csv"),
                 qPrintable(names.at(1)));

        const QStringList products = csvLines(folder + '/' + names.at(1));
        QVERIFY2(products.value(0).startsWith("ID,PRODUCT CODE,PRODUCT,QUANTITY"), qPrintable(products.join('\n')));
        // One header line plus one line for each row shown in the table.
        QCOMPARE(products.size(), rows.size() + 1);
        const QStringList stock = csvLines(folder + '/' + names.at(0));
        QVERIFY2(stock.value(0).startsWith("Vendor,Stock Code,"), qPrintable(stock.join('\n')));
        // The header and two stock rows, both checked below for vendor and code prefix.
        QCOMPARE(stock.size(), 3);
        QVERIFY2(stock.value(1).startsWith("Acme Supplies,LOW-") && stock.value(2).startsWith("Acme Supplies,LOW-"),
                 qPrintable(stock.join('\n')));
    }

    // A grouped sales report: one file, its header line naming the sales column.
    void groupedSales()
    {
        const QString folder = exportFolder("sales");
        auto viewer = std::make_unique<ReportViewer>(&mainWindow);
        // Covers the whole of one day, from 00:00:00 to 23:59:59.
        viewer->setPeriod(QTime(0, 0), QTime(23, 59, 59), QDate(2024, 3, 5), QDate(2024, 3, 5));
        viewer->setReturnsSummary(QString(), QString(), QString(), QString(), QString());
        viewer->showSales();
        viewer->setSalesSummary(QString(), QString(), QString(), QString(), QString(), QString());
        viewer->reportTitle = QStringLiteral("FINANCIAL REPORT");
        viewer->financialReport = true;

        answerExports(folder, 1);
        viewer->ui->pushExport->click();
        QVERIFY(answerer.waitUntilDone());
        const QStringList files = QDir(folder).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        QVERIFY2(QDir::match("FINANCIAL_REPORT_data_export_*.csv", files.first()), qPrintable(files.first()));
        const QStringList lines = csvLines(folder + '/' + files.first());
        // Splitting first demands a column called exactly "SALES"; a longer heading that merely
        // contains the word would not pass.
        QVERIFY2(lines.value(0).split(',').contains("SALES"), qPrintable(lines.join('\n')));
        // The header plus one line for each of the two groups, General and Drinks, in either
        // order.
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines.join('\n').contains("General") && lines.join('\n').contains("Drinks"), qPrintable(lines.join('\n')));
    }

    // A time log with no users to list has run no statement: the export
    // still ends, with a file of the empty table. (Runs last: it removes the users.)
    void reportThatRanNoStatement()
    {
        // Nothing here puts the rows back. Qt Test runs the slots in declaration order, so a new
        // test that needs users belongs above this one.
        QVERIFY(ReportFixture::inventoryExec("DELETE FROM tbl_12"));
        const QString folder = exportFolder("time_log");
        auto viewer = std::make_unique<ReportViewer>(&mainWindow);
        viewer->setPeriod(QTime(0, 0), QTime(23, 59, 59), QDate(2024, 3, 5), QDate(2024, 3, 5));
        viewer->showTimeLog();
        viewer->reportTitle = QStringLiteral("TIME LOG REPORT");
        // Confirms the starting condition: with an entry in the list, this would no longer be the
        // case without a statement.
        QCOMPARE(viewer->ui->comboBoxVendors->count(), 0);

        answerExports(folder, 1);
        viewer->ui->pushExport->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(QDir(folder).entryList({"TIME_LOG_REPORT_data_export_*.csv"}, QDir::Files).size(), 1);
    }
};

// The .moc include that follows is needed because a class with Q_OBJECT is defined in a source
// file rather than a header.
CORVALO_TEST_MAIN(TestReportExport)
#include "tst_report_export.moc"
