/*
 * Builds viewers for the report kinds, reads the HTML they write, and follows that document
 * through the print buttons to "report.pdf" and the request to open it. The HTML tests call
 * buildHtml() directly, so they need neither a printer nor a file. The print tests press a real
 * button and read the text back from the PDF, together with the recorded dialogs, opened URLs and
 * log messages. Settings, the PDF path and the recorders are shared, so init() resets them before
 * each data row. A viewer needs its period, title or SQL set before the call that loads its rows.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "FinancialSums.h"
#include "MessageCapture.h"
#include "MessageSettings.h"
#include "ModalAnswerer.h"
#include "PdfTools.h"
#include "PosFixture.h"
#include "Progress.h"
#include "RecordingMainWindow.h"
#include "ReportFixture.h"
#include "ReportType.h"
#include "ReportViewer.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "UrlRecorder.h"
#include "ui_ReportViewer.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QGroupBox>
#include <QIODevice>
#include <QLabel>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlQueryModel>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QTableView>
#include <QTextStream>
#include <QTime>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <memory>

// The report document: the HTML a viewer writes for each report kind, every
// inserted text escaped, and its way to the printer thread, "report.pdf" and
// the desktop.
class TestReportDocument : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    ModalAnswerer answerer;
    UrlRecorder urls;

    // Worked out anew on each call, because notWritten() redirects XDG_DATA_HOME, which this
    // location follows on Linux.
    static QString reportPdf()
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/report.pdf";
    }

    // The path can be a folder as well as a file: lockedFile() puts a folder there, which
    // QFile::remove() would not delete.
    static void removeReportPdf()
    {
        const QFileInfo info(reportPdf());
        if (info.isDir()) {
            QDir(reportPdf()).removeRecursively();
        } else if (info.exists()) {
            QFile::remove(reportPdf());
        }
    }

    // Tips on or off; the viewer's column tip stays away either way.
    static void setTips(bool on)
    {
        // The stored setting is the negative one, so switching tips on writes false.
        PosFixture::setSetting("do_not_show_help_messages", !on);
        // With the key removed, loadSettings() finds no stored choice for this message, whatever
        // an earlier test left behind.
        CAppContext::instance()->settings->remove("err_msg_2");
        PosFixture::setSetting("err_msg_45", false);
        // Must come last: MessageSettings keeps its own flags, which follow the stored values
        // after they are loaded again.
        MessageSettings::instance()->loadSettings();
    }

    // Expected dates and times use the program's own formats, so the tests do not depend on one
    // fixed pattern.
    static QString dateText(const QDate& date) { return date.toString(CAppContext::instance()->dateFormat()); }
    static QString timeText(const QTime& time) { return time.toString(CAppContext::instance()->timeFormat()); }

    // Returns the document text without starting the printer thread or showing the window, so a
    // viewer can be inspected before and after a change to its state.
    static QString htmlOf(ReportViewer* viewer)
    {
        QString html;
        QTextStream stream(&html, QIODevice::ReadWrite);
        viewer->buildHtml(stream);
        stream.flush();
        return html;
    }

    // Finds a column by its header text, so the tests do not depend on the column order; gives -1
    // when the header is missing.
    static int columnOf(QTableView* view, const QString& header)
    {
        return ReportFixture::headers(view).indexOf(header);
    }

    // A financial report of one day, filled as the generator fills it; with
    // `productSalesAndReturns` the summary box is hidden and the period shown.
    std::unique_ptr<ReportViewer> financial(const QDate& day, bool productSalesAndReturns)
    {
        auto viewer = std::make_unique<ReportViewer>(&mainWindow);
        // The period selects which sales are listed and so precedes showSales(). The summary
        // figures are fixed texts given here, while the grouped rows come from the database.
        viewer->setPeriod(QTime(0, 0), QTime(23, 59, 59), day, day);
        viewer->setReturnsSummary("-20.00", "-10.00", "0.50", "1.25", "-2");
        viewer->showSales();
        viewer->setSalesSummary("1,234.57", "50.00", "3.00", "7.50", "10", "-2");
        viewer->reportTitle = productSalesAndReturns ? QStringLiteral("PRODUCT SALES & RETURNS REPORT")
                                                     : QStringLiteral("FINANCIAL REPORT");
        viewer->ui->labelHeading->setText(viewer->reportTitle);
        // Set by hand, as are the title and the heading, because the viewer is filled here without
        // going through the chooser page.
        viewer->financialReport = true;
        if (productSalesAndReturns) {
            viewer->ui->labelStarDate->show();
            viewer->ui->labelEndDate->show();
            viewer->ui->group_summary->hide();
        }
        return viewer;
    }

    // The product list with stock details of the products below 10 units.
    std::unique_ptr<ReportViewer> productList()
    {
        auto viewer = std::make_unique<ReportViewer>(&mainWindow);
        viewer->reportTitle = QStringLiteral("TOTAL STOCK LEVEL LESS THAN (10)");
        // The heading label and reportTitle are separate, so both are set: one is seen in the
        // window, the other goes into the document.
        viewer->ui->labelHeading->setText(viewer->reportTitle);
        viewer->reportSql = ReportFixture::lowStockSql(10);
        // loadReport() runs reportSql, so the statement must be in place first. The second
        // argument asks for the table of stock details that productDetails() checks.
        viewer->loadReport(false, true);
        return viewer;
    }

    // Makes the row with this product code current, as a click would, which fills the stock
    // details. QFAIL leaves this helper and not the calling test, so the test is marked as failed
    // but its next lines still run.
    static void selectProduct(ReportViewer* viewer, const QString& code)
    {
        QTableView* table = viewer->ui->tableViewItems;
        const QList<QStringList> rows = ReportFixture::rows(table);
        for (int row = 0; row < rows.size(); ++row) {
            if (rows.at(row).value(1) == code) {
                table->setCurrentIndex(table->model()->index(row, 0));
                return;
            }
        }
        QFAIL(qPrintable("no row for " + code));
    }

    // Shows the viewer, grabs it and presses one of its buttons.
    static void press(ReportViewer* viewer, QPushButton* button, const QString& grab = QString())
    {
        // A viewer that is already visible is used as it is. The check for exposure comes before
        // the grab, which needs a painted window.
        if (!viewer->isVisible()) {
            viewer->show();
            QVERIFY(QTest::qWaitForWindowExposed(viewer));
        }
        if (!grab.isEmpty()) {
            Artifacts::saveScreenshot(viewer, grab);
        }
        // Callers read "report.pdf" as soon as this returns, so the click is expected to come back
        // only when the printing has ended.
        button->click();
    }

    // Returns an empty string when there is no regular file, so the caller's text checks fail with
    // a readable message. The PDF and its text are copied to the artifacts because init() removes
    // the original before the next test.
    static QString keptPdfText(const QString& name)
    {
        if (!QFileInfo(reportPdf()).isFile()) {
            return QString();
        }
        Artifacts::keep(reportPdf(), name + ".pdf");
        const QString text = PdfTools::text(reportPdf());
        QFile file(Artifacts::path(name + ".txt"));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(text.toUtf8());
        }
        return text;
    }

    // Looks for part of a message, since log lines may carry more than the searched words.
    static bool logged(const MessageCapture& capture, const QString& text)
    {
        for (const QString& message : capture.messages()) {
            if (message.contains(text)) {
                return true;
            }
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        QVERIFY(ReportFixture::setUp(false, QStringLiteral("report_document"), &mainWindow));
        // 2024-03-08: product names that are markup, blank or on two lines,
        // in the order the product grouping lists them (amount descending).
        QVERIFY(ReportFixture::salesExec(
            "INSERT INTO tbl_21 (ID, USER_ID, CUSTOMER, TIME_STAMP, GRAND_TOTAL, PAID, AMOUNT_DUE, TOTAL_TAX, "
            "INVOICE_MODE, STATUS, TOTAL_DISCOUNT, TOTAL_ADJUSTMENT, LAST_MODIFIED) VALUES (40, 'admin', 'Hal', "
            "'2024-03-08 10:00:00', 970, 970, 0, 0, 0, 2, 0, 0, '2024-03-08 10:00:00')"));
        // One sale line: `total` decides its place in the product grouping, and `purchase` is the
        // cost shown beside it.
        struct Line
        {
            const char* name;
            double total;
            double purchase;
        };
        // Totals fall from 500 to 20, which fixes the listing order, and add up to the sale's 970.
        // The first cost, 4321.5, is unlike the others, so its printed form "4,321.50" can be
        // searched for without a chance match.
        const Line lines[] = {{"A<B & \"C\"", 500, 4321.5},
                              {"<img src=\"/etc/hostname\">", 300, 1},
                              {"Zeta after", 100, 1},
                              {"Two\nLines", 50, 1},
                              {"   ", 20, 1}};
        int index = 0;
        for (const Line& line : lines) {
            QVERIFY(ReportFixture::salesExec(
                "INSERT INTO tbl_22 (TRANSACTION_ID, ITEM_INDEX, PRODUCT_NAME, QUANTITY, PURCHASE_PRICE, SALE_PRICE, "
                "SUB_ITEMS, DISCOUNT, SUB_TOTAL, PURCHASE_SUB_TOTAL, SUB_TAX, BAR_CODE, ITEMS_PER_UNIT, UNIT_NAME, "
                "SUB_UNIT_NAME, PRINT_UNIT_NAME, CATEGORY, TAX_RATE, RETURNED) VALUES (40, ?, ?, 1, 0, 0, 0, 0, ?, ?, "
                "0, 'X', 1, 'pcs', '', 0, 'General', 0, 0)",
                {++index, QString::fromUtf8(line.name), line.total, line.purchase}));
        }
    }

    void init()
    {
        // QtTest runs this before each data row. Tips start off, so a test that expects one must
        // switch them on itself.
        setTips(false);
        PosFixture::setSetting("SALES_TAX_NAME", "Sales Tax");
        PosFixture::setSetting("enable_tax", 1);
        // Removing the two keys, and not writing a value, gives the tests the program's behaviour
        // for settings never made.
        CAppContext::instance()->settings->remove("ReportPrintToPDF");
        CAppContext::instance()->settings->remove("reportPrinter");
        // No PDF or recorded URL may remain from the previous row; otherwise a print that did
        // nothing could pass on old results.
        removeReportPdf();
        urls.clear();
    }

    void cleanup() { QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; "))); }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        removeReportPdf();
        ReportFixture::tearDown();
    }

    // The logo, title, company block and date, with texts from the settings escaped.
    void header_data()
    {
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // Nothing is set for this row, so the company block shows the program's default texts,
        // with the line breaks of the address written as "<br>".
        QTest::newRow("defaults")
            << QVariantMap() << "STOCK CHECK"
            << QStringList{"<title>STOCK CHECK</title>",
                           "<img src=\":/resources/images/logos/sample_logo.png\" alt=\"Logo\" align=\"left\"",
                           "<H1 align=\"right\">STOCK CHECK</H1><br><br>", "<div align=\"left\"><H3>My Company</H3></div>",
                           "<div align=\"left\"><H3>Street Line <br>Post Code<br>City Name</H3></div>",
                           "<div align=\"left\"><H3>Ph: 111-222-333</H3></div>", "<div align=\"right\"><b>Date: </b>"}
            << QStringList();
        // Both switches are off: the title and date remain, while no image tag and no company line
        // may appear.
        QTest::newRow("no logo, no company")
            << QVariantMap{{"printCompanyLogoLarge", 0}, {"printCompanyInfoLarge", 0}} << "STOCK CHECK"
            << QStringList{"<H1 align=\"right\">STOCK CHECK</H1>", "<div align=\"right\"><b>Date: </b>"}
            << QStringList{"<img", "<H3>My Company", "Street Line"};
        // The texts hold tags, ampersands, quotes and a line break. In the logo path the quote
        // must become "&quot;", or it would end the src attribute early and turn the rest into an
        // attribute of its own. The line break in the address is the one thing that becomes a tag.
        QTest::newRow("markup in settings and title")
            << QVariantMap{{"REPORT_COMPANY_NAME", "Shop <b>&</b> \"Co\""},
                           {"REPORT_COMPANY_ADDRESS", "1 <Main> St\nTown & Co"},
                           {"REPORT_PHONE_NUMBER", "<img src=\"/etc/hostname\">"},
                           {"REPORT_COMPANY_LOGO", "/tmp/logo\" onerror=\"x.png"}}
            << "A<B & \"C\""
            << QStringList{"<title>A&lt;B &amp; &quot;C&quot;</title>", "<H1 align=\"right\">A&lt;B &amp; &quot;C&quot;</H1>",
                           "<H3>Shop &lt;b&gt;&amp;&lt;/b&gt; &quot;Co&quot;</H3>", "<H3>1 &lt;Main&gt; St<br>Town &amp; Co</H3>",
                           "<H3>&lt;img src=&quot;/etc/hostname&quot;&gt;</H3>",
                           "<img src=\"/tmp/logo&quot; onerror=&quot;x.png\" alt=\"Logo\""}
            << QStringList{"<b>&</b>", "<Main>", "<img src=\"/etc/hostname\">", "onerror=\"", "A<B"};
    }

    void header()
    {
        QFETCH(QVariantMap, settings);
        QFETCH(QString, title);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        // Settings are written before the viewer is created, so they apply whether it reads them
        // when built or when writing the document.
        for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
            PosFixture::setSetting(it.key(), it.value());
        }
        // A global and not a member of the viewer, so it is set here to replace the value left by
        // an earlier report.
        reportType = 11;
        QString html;
        {
            // The block ends the viewer's life before the settings are removed; `html` is declared
            // outside it to outlast the viewer.
            ReportViewer viewer(&mainWindow);
            viewer.reportTitle = title;
            viewer.ui->labelDate->setText("2024/03/10 <now>");
            html = htmlOf(&viewer);
        }
        // Done before the first check, because a failing QVERIFY returns and would leave this
        // row's texts to the following tests.
        for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
            CAppContext::instance()->settings->remove(it.key());
        }
        // The start and end are compared exactly, so any text written before the opening tag or
        // after the closing one is noticed.
        QVERIFY2(html.startsWith("<html>\n<head>\n<meta Content=\"Text/html; charset=Windows-1251\">\n"), qPrintable(html));
        QVERIFY2(html.contains("<b>Date: </b>2024/03/10 &lt;now&gt;</div><br>"), qPrintable(html));
        QVERIFY2(html.endsWith("</table>\n</body>\n</html>\n"), qPrintable(html));
        for (const QString& text : present) {
            QVERIFY2(html.contains(text), qPrintable(text + "\nnot in\n" + html));
        }
        for (const QString& text : absent) {
            QVERIFY2(!html.contains(text), qPrintable(text + "\nfound in\n" + html));
        }
    }

    // The blocks each kind of report adds between the date and the table.
    void kinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        const QString day = dateText(QDate(2024, 3, 5));
        const QString from = day + ' ' + timeText(QTime(0, 0));
        const QString to = day + ' ' + timeText(QTime(23, 59, 59));
        QTest::newRow("stock value, one category")
            << "stock"
            << QStringList{"<div align=\"left\">STOCK COUNT : 40</div><br>",
                           "<div align=\"left\">STOCK VALUE : 20.00</div><br>",
                           "<div align=\"left\">CATEGORY : Drinks</div><br>"}
            << QStringList{"START DATE", "GROUPED BY", "Summary"};
        QTest::newRow("expenses")
            << "expenses"
            << QStringList{"<br><b>START DATE :</b> " + from + "&nbsp;&nbsp;&nbsp;&nbsp;<b>END DATE :</b> " + to
                               + "<div align=\"left\"><br><br>Total Expenses : $85.50<br><br></div>"}
            << QStringList{"STOCK COUNT", "GROUPED BY", "Summary"};
        // "$NOT AVAILABLE" is ruled out because the currency sign belongs in front of an amount,
        // not in front of this text.
        QTest::newRow("expenses not read")
            << "expenses unread"
            << QStringList{"<div align=\"left\"><br><br>Total Expenses : NOT AVAILABLE<br><br></div>"}
            << QStringList{"$NOT AVAILABLE"};
        QTest::newRow("time log, all users")
            << "timelog"
            << QStringList{"<br><b>START TIME :</b> " + from + "&nbsp;&nbsp;&nbsp;&nbsp;<b>END TIME :</b> " + to,
                           "<br><br><b>Time Log Report for all users : </b><br><br></div>"}
            << QStringList{"for User Name", "Total Expenses"};
        QTest::newRow("time log, one user")
            << "timelog user"
            << QStringList{"<b>Time Log Report for User Name : O'Neil</b>"}
            << QStringList{"for all users"};
        // The absent text is the day followed by the start time: work hours cover whole days, so
        // the same period prints without its times.
        QTest::newRow("work hours, dates only")
            << "workhours"
            << QStringList{"<br><b>START DATE :</b> " + day + "&nbsp;&nbsp;&nbsp;&nbsp;<b>END DATE :</b> " + day
                               + "<div align=\"left\">",
                           "<b>Work Hours Report for all users : </b>"}
            << QStringList{from, "Time Log"};
        QTest::newRow("financial, returns tab")
            << "returns"
            << QStringList{"<br><b>START DATE :</b> " + from, "<h3>Sales Summary : </h3>",
                           "<br>Total Sales : $1,234.57", "<br><br>Total Items Returned : -2",
                           "<br><br>Total Sales Tax (for returned items): $1.25",
                           "<h3>Net Sales (Sales - Adjustments - Returns) : $1,209.57</h3>",
                           "<h3 style='display-inline'>Total Pending Amount: $1,149.57</h3>",
                           "<br><br><br><br><br><br><br><br><br><h3>RETURNS GROUPED BY CATEGORY</h3><br><table"}
            << QStringList{"SALES GROUPED BY"};
        // One unread figure spreads to what is computed from it: the net sales are not available
        // either, while the discount of 3.00, given separately, still prints.
        QTest::newRow("financial, sales not read")
            << "unread"
            << QStringList{"<br>Total Sales : NOT AVAILABLE<br>", "<br><br>Total Discount (for sold items): $3.00",
                           "<h3>Net Sales (Sales - Adjustments - Returns) : NOT AVAILABLE</h3>"}
            << QStringList{"$NOT AVAILABLE"};
        QTest::newRow("product sales and returns")
            << "products"
            << QStringList{"<br><b>START DATE :</b> " + from, "<b>END DATE :</b> " + to + "<h3>SALES GROUPED BY PRODUCT</h3><br>"}
            << QStringList{"Summary", "Net Sales", "Total Sales"};
    }

    void kinds()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        const QDate day(2024, 3, 5);
        std::unique_ptr<ReportViewer> viewer;
        if (kind == "stock") {
            viewer = std::make_unique<ReportViewer>(&mainWindow);
            viewer->reportSql = ReportFixture::stockValueSql();
            viewer->loadReport(true, false);
            // comboBoxVendors serves several reports: it holds categories here and user names in
            // the time log below.
            viewer->ui->comboBoxVendors->setCurrentIndex(viewer->ui->comboBoxVendors->findText("Drinks"));
        } else if (kind == "returns" || kind == "products" || kind == "unread") {
            viewer = financial(day, kind == "products");
            if (kind == "unread") {
                // A second call replaces the figure set by financial(), so all but the total sales
                // keep the values of the other financial rows.
                viewer->setSalesSummary(FinancialSums::notAvailable(), "50.00", "3.00", "7.50", "10", "-2");
            } else if (kind == "returns") {
                // Tab 1 holds the returns, so the document must be headed "RETURNS GROUPED BY" and
                // not name the sales grouping.
                viewer->ui->tabWidget->setCurrentIndex(1);
            } else {
                viewer->ui->radioProduct->setChecked(true);
            }
        } else {
            viewer = std::make_unique<ReportViewer>(&mainWindow);
            viewer->setPeriod(QTime(0, 0), QTime(23, 59, 59), day, day);
            // The prefix matches both "expenses" and "expenses unread"; the second differs only in
            // the text put into the total.
            if (kind.startsWith("expenses")) {
                viewer->showExpenses();
                if (kind == "expenses unread") {
                    // As the view shows a total its query could not read.
                    viewer->ui->lineTotalExpensesSummary->setText(FinancialSums::notAvailable());
                }
            } else if (kind == "workhours") {
                viewer->showWorkHours();
            } else {
                viewer->showTimeLog();
                if (kind == "timelog user") {
                    viewer->ui->comboBoxVendors->setCurrentIndex(viewer->ui->comboBoxVendors->findText("O'Neil"));
                }
            }
        }
        const QString html = htmlOf(viewer.get());
        // Cuts out the part from the date up to and including the first "<table"; 6 is the length
        // of that tag's start. Table cells therefore cannot satisfy or break the checks, and an
        // expected text may itself end in "<table".
        const int date = html.indexOf("<b>Date: </b>");
        const int table = html.indexOf("<table");
        QVERIFY(date > 0 && table > date);
        const QString blocks = html.mid(date, table - date + 6);
        for (const QString& text : present) {
            QVERIFY2(blocks.contains(text), qPrintable(text + "\nnot in\n" + blocks));
        }
        for (const QString& text : absent) {
            QVERIFY2(!blocks.contains(text), qPrintable(text + "\nfound in\n" + blocks));
        }
        // Without rows the blocks could still look right, so an empty report must not pass.
        QVERIFY2(ReportFixture::rows(viewer->ui->tableViewItems).size() > 0, "the report shows rows");
    }

    // Save as PDF of a financial report, with the tax named or switched off.
    void financialPdf_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("taxName");
        QTest::addColumn<int>("taxEnabled");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // Texts expected whatever the tax setting is; the rows below add what changes with it.
        const QStringList always{"FINANCIAL REPORT", "Net Sales (Sales - Adjustments - Returns)",
                                 "SALES GROUPED BY CATEGORY", "Total Sales : $1,234.57", "START DATE :"};
        QTest::newRow("VAT") << "financial"
                             << "VAT" << 1
                             << always + QStringList{"Total VAT (for sold items): $7.50",
                                                     "Total VAT (for returned items): $1.25"}
                             << QStringList{"Total Sales Tax"};
        // With tax switched off the two tax lines must vanish, even though financial() still
        // supplies the figures 7.50 and 1.25.
        QTest::newRow("tax off") << "financial_notax"
                                 << "Sales Tax" << 0 << always
                                 << QStringList{"Total Sales Tax (for sold items):",
                                                "Total Sales Tax (for returned items):"};
    }

    void financialPdf()
    {
        QFETCH(QString, file);
        QFETCH(QString, taxName);
        QFETCH(int, taxEnabled);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        setTips(true); // Save as PDF shows no tip: one would be an unexpected modal
        // Both settings are written before the viewer is built, because the tax name and the
        // switch decide which summary lines it has.
        PosFixture::setSetting("SALES_TAX_NAME", taxName);
        PosFixture::setSetting("enable_tax", taxEnabled);
        // Created before the viewer, so that messages from the whole print run are caught.
        MessageCapture capture;
        auto viewer = financial(QDate(2024, 3, 5), false);
        press(viewer.get(), viewer->ui->pushPrintToPDF, file);
        const QString text = keptPdfText(file);
        for (const QString& expected : present) {
            QVERIFY2(text.contains(expected), qPrintable(expected + "\nnot in\n" + text));
        }
        for (const QString& unexpected : absent) {
            QVERIFY2(!text.contains(unexpected), qPrintable(unexpected + "\nfound in\n" + text));
        }
        // Columns in the extracted text are set apart by a varying amount of white space, so the
        // pattern accepts one or more blanks.
        QVERIFY2(text.contains(QRegularExpression("General\\s+60\\.00")), qPrintable(text));
        // A heading and its figure on one line, so never on two pages.
        for (const char* heading : {"Total Adjustments: ", "Total Received Amount: ", "Total Pending Amount: ",
                                    "Net Sales \\(Sales - Adjustments - Returns\\) : ",
                                    "Gross Profit \\(Net Sales - Net Purchase Cost\\) : "}) {
            // The headings end in a plain space and "$" must follow, so a line break between them
            // does not match. The amount may be negative and have thousands separators but needs
            // two decimals, as in "$1,209.57". Parentheses are already escaped in the list, since
            // the text is used as a pattern.
            const QRegularExpression sameLine(QLatin1String(heading) + "\\$-?[0-9][0-9,]*\\.[0-9]{2}\\b");
            QVERIFY2(text.contains(sameLine), qPrintable(sameLine.pattern() + "\nnot in\n" + text));
        }
        // Comparing the complete list proves that the PDF was opened once, and nothing besides it.
        QCOMPARE(urls.urls(), QList<QUrl>{QUrl::fromLocalFile(reportPdf())});
        QVERIFY(logged(capture, "DocumentPrinter::run"));
        // Qt writes this warning when a QThread object is destroyed while its thread still runs;
        // its absence shows that the printer thread had ended first.
        QVERIFY(!logged(capture, "QThread: Destroyed"));
    }

    // Names that are markup print as they are; the rows after them and a
    // blank name are there; a hidden column is in neither header nor rows.
    void productGrouping()
    {
        auto viewer = financial(QDate(2024, 3, 8), true);
        viewer->ui->radioProduct->setChecked(true);
        QTableView* table = viewer->ui->tableViewItems;
        const int cost = columnOf(table, "PURCHASE COST");
        QVERIFY(cost > 0);
        // Proves that the cost is in the table before the column is hidden; otherwise its absence
        // from the PDF would mean nothing.
        QCOMPARE(ReportFixture::rows(table).value(0).value(cost), QStringLiteral("4,321.50"));
        table->hideColumn(cost);

        const QString html = htmlOf(viewer.get());
        QVERIFY2(html.contains("<td bkcolor=0>A&lt;B &amp; &quot;C&quot;</td>"), qPrintable(html));
        QVERIFY2(html.contains("<td bkcolor=0>&lt;img src=&quot;/etc/hostname&quot;&gt;</td>"), qPrintable(html));
        // A line break inside a name prints as a space, and a name of blanks becomes "&nbsp;", so
        // its cell is not empty.
        QVERIFY2(html.contains("<td bkcolor=0>Two Lines</td>"), qPrintable(html));
        QVERIFY2(html.contains("<td bkcolor=0>&nbsp;</td>"), qPrintable(html));
        QVERIFY(!html.contains("<img src=\"/etc"));

        press(viewer.get(), viewer->ui->pushPrintToPDF, "product_sales_returns");
        const QString text = keptPdfText("product_sales_returns");
        // simplified() joins lines and repeated blanks, so a title that wraps on the page is still
        // found.
        QVERIFY2(text.simplified().contains("PRODUCT SALES & RETURNS REPORT"), qPrintable(text));
        QVERIFY2(text.contains("SALES GROUPED BY PRODUCT"), qPrintable(text));
        QVERIFY2(!text.contains("Sales Summary"), qPrintable(text));
        // The positions must rise in the order of the totals 500, 300, 100 and 50. That shows not
        // only the order but also that the rows after the one with an image tag were not swallowed
        // by it.
        const int markup = text.indexOf("A<B & \"C\"");
        const int image = text.indexOf("<img");
        const int after = text.indexOf("Zeta after");
        const int twoLines = text.indexOf("Two Lines");
        QVERIFY2(markup > 0 && markup < image && image < after && after < twoLines, qPrintable(text));
        // The rest of the tag is searched for separately, so a line break inside the cell does not
        // matter.
        QVERIFY2(text.indexOf("src=\"/etc/") > image, qPrintable(text));
        QVERIFY2(!text.contains("PURCHASE COST"), qPrintable(text));
        QVERIFY2(!text.contains("4,321.50"), qPrintable(text));
        QCOMPARE(urls.urls().size(), 1);
    }

    // The product list with stock details: the selected product's stock rows
    // as a second table; with none selected only its header row.
    void productDetails()
    {
        auto viewer = productList();
        // Taken before a product is selected, to see the stock table with nothing to list.
        QString html = htmlOf(viewer.get());
        const QString heading = "<br><h3>Stock details for selected product : </h3><br>";
        QVERIFY2(html.contains(heading), qPrintable(html));
        // Everything before the heading is cut away, since the product table has rows of its own.
        // What remains must have header cells but no "<tr>", the tag that opens a data row.
        const QString empty = html.mid(html.indexOf(heading));
        QVERIFY2(empty.contains("<th>Vendor</th><th>Stock Code</th>"), qPrintable(empty));
        QVERIFY2(!empty.contains("<tr>"), qPrintable(empty));

        selectProduct(viewer.get(), "P-LOW");
        // Three stock columns fit the page's width; the hidden ones print nowhere.
        QTableView* stock = viewer->ui->tableViewInventory;
        for (int column = 0; column < stock->model()->columnCount(); ++column) {
            const QString header = stock->model()->headerData(column, Qt::Horizontal).toString();
            stock->setColumnHidden(column, header != "Vendor" && header != "Stock Code" && header != "Quantity");
        }
        // The columns are hidden before printing, because the document leaves out what the view
        // hides.
        press(viewer.get(), viewer->ui->pushPrintToPDF, "product_details");
        const QString text = keptPdfText("product_details");
        // Splits the text at the details heading, so a code can be looked for in the product table
        // or in the stock table alone.
        const int details = text.indexOf("Stock details for selected product :");
        QVERIFY2(details > 0, qPrintable(text));
        const QString second = text.mid(details);
        // The patterns end in a line break right after the third column, so a hidden column
        // printed behind Quantity would fail them.
        QVERIFY2(second.contains(QRegularExpression("Vendor\\s+Stock Code\\s+Quantity\\s*\\n")), qPrintable(second));
        QVERIFY2(second.contains(QRegularExpression("Acme Supplies\\s+LOW-A\\s+5\\s*\\n")), qPrintable(second));
        // LOW-B with its 100 units is listed although it is above the limit of 10: the details
        // show all stock rows of the product, not just the low ones.
        QVERIFY2(second.contains(QRegularExpression("Acme Supplies\\s+LOW-B\\s+100\\s*\\n")), qPrintable(second));
        QVERIFY2(!second.contains("Batch"), qPrintable(second));
        // OUT-A is stock of another product. P-OUT itself must still be in the first table, so the
        // selection narrows the details and not the list.
        QVERIFY2(!second.contains("OUT-A"), qPrintable(second));
        QVERIFY2(text.left(details).contains("P-OUT"), qPrintable(text));
    }

    // Print: the tip and "report.pdf" while the settings ask for PDF; the
    // same file without the tip when no printer is named or none is installed.
    void printDestinations_data()
    {
        QTest::addColumn<QVariant>("toPdf");
        QTest::addColumn<QString>("printer");
        QTest::addColumn<bool>("tip");
        // An invalid QVariant means that the settings stay as init() left them, with no stored
        // choice.
        QTest::newRow("default settings") << QVariant() << QString() << true;
        QTest::newRow("pdf off, no printer named") << QVariant(0) << QString() << false;
        // A printer name that matches nothing installed must lead to the same file as no name at
        // all.
        QTest::newRow("pdf off, printer not installed") << QVariant(0) << QString("Office Laser 9000") << false;
    }

    void printDestinations()
    {
        QFETCH(QVariant, toPdf);
        QFETCH(QString, printer);
        QFETCH(bool, tip);
        setTips(true);
        if (toPdf.isValid()) {
            PosFixture::setSetting("ReportPrintToPDF", toPdf);
            PosFixture::setSetting("reportPrinter", printer);
        }
        // An older file is replaced, not shown again.
        QFile old(reportPdf());
        // The placeholder makes a leftover file detectable: the text check below needs the
        // report's title, which "old report" does not contain.
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old report");
        old.close();

        MessageCapture capture;
        // The answerer's records grow over the whole run, so the number of new dialogs is the
        // difference from this count.
        const int seen = answerer.records().size();
        if (tip) {
            // Queued just for the row that expects the tip, since an answer that no dialog takes
            // would keep waitUntilDone() from succeeding.
            answerer.clickChild("pushButton");
        }
        auto viewer = productList();
        press(viewer.get(), viewer->ui->buttonPrint, tip ? "print_default" : QString());
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.records().size(), seen + (tip ? 1 : 0));
        if (tip) {
            QCOMPARE(answerer.last().className, QStringLiteral("ErrorDialog"));
            QCOMPARE(answerer.last().title, QStringLiteral("Print to PDF"));
        }
        const QString text = keptPdfText(tip ? "print_default" : "print_no_printer");
        // The title in the text shows that the older file was really overwritten by the new
        // document.
        QVERIFY2(text.simplified().contains("TOTAL STOCK LEVEL LESS THAN (10)"), qPrintable(text));
        QCOMPARE(urls.urls(), QList<QUrl>{QUrl::fromLocalFile(reportPdf())});
        QVERIFY(!logged(capture, "QThread: Destroyed"));
        // Unlike Save as PDF in financialPdf(), a run started with Print is expected to leave no
        // such message.
        QVERIFY(!logged(capture, "DocumentPrinter::run"));
    }

    // A "report.pdf" that cannot be replaced: one warning with its full path,
    // then nothing printed and nothing opened; the retry opens it to nobody else.
    void lockedFile_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Print") << "buttonPrint";
        QTest::newRow("Save as PDF") << "pushPrintToPDF";
    }

    void lockedFile()
    {
        QFETCH(QString, button);
        // A folder takes the place of the PDF, and the file put inside it keeps it from being
        // removed as an empty one. The path therefore stays blocked without a second program
        // holding the file open.
        QVERIFY(QDir().mkpath(reportPdf()));
        QFile inside(reportPdf() + "/open.lock");
        QVERIFY(inside.open(QIODevice::WriteOnly));
        inside.close();
        // Others may read and enter the folder at first, so the permission check at the end can
        // only pass if the print attempt took those rights away.
        QVERIFY(QFile::setPermissions(reportPdf(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                       | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                       | QFileDevice::ExeOther));

        MessageCapture capture;
        const int seen = answerer.records().size();
        answerer.answerMessageBox(QMessageBox::Ok);
        auto viewer = productList();
        // The button is found by the name in the data row, so both ways to the PDF must behave
        // alike.
        press(viewer.get(), viewer->findChild<QPushButton*>(button));
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.records().size(), seen + 1);
        QCOMPARE(answerer.last().title, QStringLiteral("PDF Print"));
        QCOMPARE(answerer.last().text,
                 QStringLiteral("File [%1] is already opened, or locked. Please close this PDF file and print again.")
                     .arg(QFileInfo(reportPdf()).absoluteFilePath()));
        // No URL and no run message: after the warning the document neither goes to the printer
        // thread nor is opened.
        QVERIFY(urls.urls().isEmpty());
        QVERIFY(!logged(capture, "DocumentPrinter::run"));
        // The blocking content must survive, so the attempt to replace the target may not delete a
        // folder's files.
        QVERIFY(QFileInfo::exists(reportPdf() + "/open.lock"));
        const QFileDevice::Permissions permissions = QFileInfo(reportPdf()).permissions();
        // Read, write and execute for others are tested together; one remaining bit is enough to
        // fail.
        QVERIFY(!(permissions & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther)));
        removeReportPdf();
    }

    // A data folder where no file can be written: the "Print" warning, nothing opened.
    void notWritten()
    {
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        // An ordinary file stands where the data folder should be, so no file can be created below
        // it, whatever rights the user running the tests has.
        const QString blocked = TestEnvironment::root() + "/not-a-folder";
        QFile file(blocked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Must be set before the button is pressed, as the target path is derived from it.
        qputenv("XDG_DATA_HOME", blocked.toLocal8Bit());
        const int seen = answerer.records().size();
        answerer.answerMessageBox(QMessageBox::Ok);
        {
            auto viewer = productList();
            press(viewer.get(), viewer->ui->pushPrintToPDF);
            QVERIFY(answerer.waitUntilDone());
        }
        // Put back before the comparisons, which return on failure, so that later tests find their
        // PDF in the usual folder again.
        qputenv("XDG_DATA_HOME", dataHome);
        QCOMPARE(answerer.records().size(), seen + 1);
        QCOMPARE(answerer.last().title, QStringLiteral("Print"));
        // The warning must name the full path that could not be written, not just the file name.
        QVERIFY2(answerer.last().text.contains(blocked + "/report.pdf"), qPrintable(answerer.last().text));
        QVERIFY(urls.urls().isEmpty());
    }

    // Every row of a long list prints; the busy window counts the lines in
    // its usual words.
    void longDocument()
    {
        const int count = 600;
        auto viewer = std::make_unique<ReportViewer>(&mainWindow);
        viewer->reportTitle = QStringLiteral("LONG LIST");
        // The recursive query counts from 1 to 600 without needing any table. Row 7 reads C7,
        // "item 0007", 7 and 1.5, so a printed line can be matched to its number.
        viewer->reportSql = QStringLiteral(
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
            "SELECT 'C' || x AS 'PRODUCT CODE', printf('item %04d', x) AS 'PRODUCT', x AS 'QUANTITY', "
            "1.5 AS 'Purchase Cost' FROM n ORDER BY x").arg(count);
        viewer->loadReport(false, false);
        // Read whole, so no statement stays open behind the table.
        QVERIFY(!viewer->resultsModel->canFetchMore());
        QCOMPARE(viewer->resultsModel->rowCount(), count);

        QStringList busyTexts;
        QTimer watch;
        // Interval 0 fires whenever events are processed. The busy window exists only during the
        // click, so its texts must be collected from inside the printing.
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, [&busyTexts] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* busy = qobject_cast<Progress*>(window);
                auto* label = busy && busy->isVisible() ? busy->findChild<QLabel*>() : nullptr;
                // A text is stored when it differs from the last one, so repeated looks at an
                // unchanged label add nothing.
                if (label && (busyTexts.isEmpty() || busyTexts.last() != label->text())) {
                    busyTexts << label->text();
                }
            }
        });
        watch.start();
        press(viewer.get(), viewer->ui->pushPrintToPDF);
        // Stopped once the click has returned, so windows of the later steps are not collected.
        watch.stop();

        const QString text = keptPdfText("long_document");
        // Items 256 and 257 lie on either side of the model's first block, where a missing fetch
        // would show.
        QVERIFY2(text.contains("item 0001") && text.contains("item 0256") && text.contains("item 0257"),
                 qPrintable(text.left(2000)));
        // The last item together with its quantity proves that the end of the list was printed as
        // a whole row.
        QVERIFY2(text.contains(QRegularExpression("item 0600\\s+600")), qPrintable(text.right(2000)));
        const QRegularExpression line("^Processing line (\\d+) of 600 for printing\\.\\.\\.$");
        QStringList counted;
        int previous = -1;
        for (const QString& busy : busyTexts) {
            if (busy.startsWith("Processing")) {
                const auto match = line.match(busy);
                QVERIFY2(match.hasMatch(), qPrintable(busy));
                const int number = match.captured(1).toInt();
                // Numbers must rise and stay below 600, but gaps are allowed, because the timer
                // may miss some texts between two events.
                QVERIFY(number > previous && number < count);
                previous = number;
                counted << busy;
            }
        }
        // The count begins at 0; value(0) gives an empty string when nothing was collected, which
        // fails here with the collected texts.
        QVERIFY2(counted.value(0) == "Processing line 0 of 600 for printing...", qPrintable(busyTexts.join('\n')));
        QVERIFY2(busyTexts.contains("Generating PDF document, please wait..."), qPrintable(busyTexts.join('\n')));
    }
};

CORVALO_TEST_MAIN(TestReportDocument)
#include "tst_report_document.moc"
