/*
 * Drives the sales list page through its PDF, print, export and column-chooser commands and checks
 * the files they leave behind. Answers for the dialogs are queued in the shared answerer before
 * the action that opens them; the test then waits on the answerer and looks at the files, the
 * dialog's title or the recorded URLs. The database fixture, the settings and the report path
 * outlive a single test. That is why init() resets tips and URLs, and why the tests remove old
 * output before they trigger new.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "ColumnConfigFile.h"
#include "MessageSettings.h"
#include "ModalAnswerer.h"
#include "PdfTools.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "SalesListFixture.h"
#include "SalesManagement.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "UrlRecorder.h"
#include "ui_SalesManagement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QListWidgetItem>
#include <QObject>
#include <QPoint>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QUrl>
#include <QVariant>

// Printing, PDF, CSV export and the column files of the sales list.
class TestSalesListOutput : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    ModalAnswerer answerer;
    UrlRecorder urls;

    // Both PDF tests delete this file before they click. A leftover from the other test would
    // otherwise satisfy their wait for its existence at once.
    static QString reportPdf()
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/report.pdf";
    }

    // The stored setting is the negation of `on`: setTips(true) writes false to
    // "do_not_show_help_messages".
    static void setTips(bool on)
    {
        PosFixture::setSetting("do_not_show_help_messages", !on);
        // These three entries go before loadSettings() runs, so a value stored for them earlier
        // cannot be loaded again.
        for (const char* id : {"err_msg_2", "err_msg_12", "err_msg_20"}) {
            CAppContext::instance()->settings->remove(QLatin1String(id));
        }
        MessageSettings::instance()->loadSettings();
    }

    // Unchecks columns in the column chooser (the named ones, or all but the
    // named ones with `keep`) and presses OK (or Cancel).
    void answerChooser(const QStringList& names, bool ok = true, bool keep = false)
    {
        // The lambda runs when the chooser opens, after this method has returned. It therefore
        // captures by value; references to the parameters would dangle by then.
        answerer.answerWith([names, ok, keep](QWidget* selector) {
            auto* list = selector->findChild<QListWidget*>();
            for (int row = 0; row < list->count(); ++row) {
                QListWidgetItem* item = list->item(row);
                // One comparison serves both modes. With keep false a listed name gives true !=
                // false and is unchecked; with keep true a listed name gives true != true and
                // stays, while an unlisted one is unchecked. Nothing is ever checked here, so a
                // column that was already off remains off.
                if (names.contains(item->text()) != keep) {
                    item->setCheckState(Qt::Unchecked);
                }
            }
            selector->findChild<QPushButton*>(ok ? "pushOk" : "pushCancel")->click();
        });
    }

    // The sales table's context menu, its one entry and the chooser answered as answerChooser.
    void chooseSalesColumns(SalesManagement& page, const QStringList& hide, bool ok = true)
    {
        // The menu answer must be queued before the chooser answer, in the order the two windows
        // appear, and both before the signal that starts the chain.
        answerer.chooseMenuEntry("Hide and Show Columns...");
        answerChooser(hide, ok);
        emit page.ui->tableViewSales->customContextMenuRequested(QPoint(10, 10));
    }

private slots:
    void initTestCase()
    {
        // Artifacts and column files survive on disk between runs, so they are removed before the
        // fixture and the first page exist. A stale column file could hide columns from the start.
        QDir(Artifacts::artifactsDir()).removeRecursively();
        QFile::remove(ColumnConfigFile::path("sales_tbl_config"));
        QFile::remove(ColumnConfigFile::path("sales_details_tbl_config"));
        QVERIFY(SalesListFixture::setUp(false, QString(), &mainWindow));
    }

    void init()
    {
        urls.clear();
        setTips(false);
    }

    // A problem the answerer notes while it handles a dialog cannot end the test function by
    // itself, so the list is checked here, after every test.
    void cleanup() { QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; "))); }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        SalesListFixture::tearDown();
    }

    void saveAsPdf()
    {
        QFile::remove(reportPdf());
        SalesManagement page(nullptr, false, false, 0);
        // The last argument selects keep mode: these three columns stay and the others are
        // unchecked.
        answerChooser({"ID", "Customer Name", "Total"}, true, true);
        page.ui->pushSaveAsPDF->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().className, QStringLiteral("Selector"));
        // The file may appear some time after the click has returned, so its existence is polled
        // for up to 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(reportPdf()), 20000);
        Artifacts::keep(reportPdf());
        const QString text = PdfTools::text(reportPdf());
        QVERIFY2(text.contains("SALES REPORT"), qPrintable(text));
        // The quote and the trailing backslash have to reach the report text unchanged.
        QVERIFY2(text.contains("O'Brien"), qPrintable(text));
        QVERIFY2(text.contains("C:\\temp\\"), qPrintable(text));
        QCOMPARE(urls.urls().size(), 1);
        QCOMPARE(urls.urls().first(), QUrl::fromLocalFile(reportPdf()));
    }

    // Print with the default settings writes the PDF after the tip; the lines' tab prints the lines.
    void printDefault()
    {
        setTips(true);
        QFile::remove(reportPdf());
        SalesManagement page(nullptr, false, false, 0);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // With tips on, the row click below opens a tip, so its rejection is queued first.
        answerer.rejectDialog();
        SalesListFixture::clickRow(page.ui->tableViewSales, SalesListFixture::rowOf(page.ui->tableViewSales, 3));
        QVERIFY(answerer.waitUntilDone());
        // The current tab decides what is printed. With the lines' tab in front, the text must
        // hold the products and not the customer name, which is what the negative check on O'Brien
        // proves.
        page.ui->tabWidget->setCurrentIndex(1);
        answerChooser({"Product Name", "Quantity", "Line Total"}, true, true);
        // This answers the second dialog, the one titled "Print to PDF" that follows the column
        // chooser.
        answerer.clickChild("pushButton");
        page.ui->pushPrint->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Print to PDF"));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(reportPdf()), 20000);
        const QString text = PdfTools::text(reportPdf());
        QVERIFY2(text.contains("SALES REPORT") && text.contains("1,500") && text.contains("Tea"), qPrintable(text));
        QVERIFY2(!text.contains("O'Brien"), qPrintable(text));
        QCOMPARE(urls.urls().size(), 1);
    }

    // Export writes both tables, each after its own tip and folder choice.
    void exportBoth()
    {
        setTips(true);
        const QString folder = TestEnvironment::root() + "/export";
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        SalesManagement page(nullptr, false, false, 0);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        answerer.rejectDialog();
        SalesListFixture::clickRow(page.ui->tableViewSales, SalesListFixture::rowOf(page.ui->tableViewSales, 3));
        QVERIFY(answerer.waitUntilDone());
        // A round queues three answers in the order the export asks: tip, folder, closing message.
        // Two rounds cover the sales and then their lines, six answers for a single click.
        for (int table = 0; table < 2; ++table) {
            answerer.rejectDialog();
            answerer.answerFileDialog(folder);
            answerer.answerMessageBox(QMessageBox::Ok);
        }
        page.ui->pushExport->click();
        QVERIFY(answerer.waitUntilDone());
        // The two patterns do not overlap, because "Sales_Details_data" does not begin with
        // "Sales_data". Each count thus covers one table, and the total of 2 below rules out a
        // third file.
        const QStringList sales = QDir(folder).entryList({"Sales_data_export_*.csv"}, QDir::Files);
        const QStringList lines = QDir(folder).entryList({"Sales_Details_data_export_*.csv"}, QDir::Files);
        QCOMPARE(sales.size(), 1);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);
        for (const QString& name : sales + lines) {
            Artifacts::keep(folder + '/' + name);
        }
        QFile file(folder + '/' + lines.first());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString csv = QString::fromUtf8(file.readAll());
        QVERIFY2(csv.contains("Soap") && csv.contains("Tea"), qPrintable(csv));
    }

    // Columns hidden through the menu are written when the page goes and
    // read by the next page; a cancelled chooser writes nothing.
    void columnFiles()
    {
        const QString salesFile = ColumnConfigFile::path("sales_tbl_config");
        const QString linesFile = ColumnConfigFile::path("sales_details_tbl_config");
        QFile::remove(salesFile);
        QFile::remove(linesFile);
        // The choices held in memory are cleared along with the files; otherwise a page could take
        // its columns from an earlier test.
        CAppContext::instance()->salesTableColumns.clear();
        CAppContext::instance()->saleItemsTableColumns.clear();
        {
            // The inner block destroys the page before the file checks, as its column choice
            // reaches the disk only then.
            SalesManagement page(nullptr, false, false, 0);
            chooseSalesColumns(page, {}, false);
            QVERIFY(answerer.waitUntilDone());
        }
        QVERIFY(!QFileInfo::exists(salesFile));
        QVERIFY(!QFileInfo::exists(linesFile));
        {
            SalesManagement page(nullptr, false, false, 0);
            chooseSalesColumns(page, {"Sales Person", "Ship Via"});
            QVERIFY(answerer.waitUntilDone());
            // "Sales Person" is column 1 and "Ship Via" is column 17; column 2 is the control that
            // must stay visible.
            QVERIFY(page.ui->tableViewSales->isColumnHidden(1));
            QVERIFY(page.ui->tableViewSales->isColumnHidden(17));
            QVERIFY(!page.ui->tableViewSales->isColumnHidden(2));
        }
        QVERIFY(QFileInfo::exists(salesFile));
        QVERIFY(!QFileInfo::exists(linesFile));
        Artifacts::keep(salesFile);
        QSettings written(salesFile, QSettings::IniFormat);
        // The keys are column numbers and the values say whether the column is hidden. Visible
        // columns are written too, as "false", which is why there are 26 entries and not two.
        QCOMPARE(written.allKeys().size(), 26);
        QCOMPARE(written.value("1").toString(), QStringLiteral("true"));
        QCOMPARE(written.value("17").toString(), QStringLiteral("true"));
        QCOMPARE(written.value("2").toString(), QStringLiteral("false"));

        // The in-memory choice holds while the program runs; a new run reads the file.
        CAppContext::instance()->salesTableColumns.clear();
        SalesManagement next(nullptr, false, false, 0);
        QVERIFY(next.ui->tableViewSales->isColumnHidden(1));
        QVERIFY(next.ui->tableViewSales->isColumnHidden(17));
        QVERIFY(!next.ui->tableViewSales->isColumnHidden(0));
        // No lines file was written, so the hidden column 0 of the lines' table is a default and
        // not a stored choice.
        QVERIFY(next.ui->tableViewDetails->isColumnHidden(0));
        QVERIFY(!next.ui->tableViewDetails->isColumnHidden(3));
    }
};

CORVALO_TEST_MAIN(TestSalesListOutput)
#include "tst_sales_list_output.moc"
