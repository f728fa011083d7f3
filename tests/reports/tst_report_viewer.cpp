/*
 * Builds report viewers under different settings and checks what the user then gets to see. Model,
 * captions and logo are settled while a viewer is built, so the cases write their settings first
 * and build a new viewer for each change. On a server run networkSorting() is the one case that
 * does not skip; without a server it is the one that does. Settings and remembered column choices
 * outlast a case, which is why several cases reset them at the start or the end.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "ColumnConfigFile.h"
#include "MessageSettings.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "ReportFixture.h"
#include "ReportVeiwerModel.h"
#include "ReportVeiwerModelSubItems.h"
#include "ReportViewer.h"
#include "TestMain.h"
#include "TimersPassed.h"
#include "ui_ReportViewer.h"

#include <QCheckBox>
#include <QColor>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPushButton>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTextStream>
#include <QTime>

#include <memory>

static const bool onServer = MysqlTestServer::selected();

// The report viewer dialog: its model choice, captions, logo, period texts,
// the column chooser with its file, and sorting in network mode.
class TestReportViewer : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    // Shared by the cases, so its records add up over the run. columnTip() therefore compares two
    // counts instead of expecting none.
    ModalAnswerer answerer;

    // Loads the list without showing it. Columns hidden by an earlier choice are already hidden
    // when this returns, which columnFile() relies on for its second viewer.
    std::unique_ptr<ReportViewer> lowStockViewer()
    {
        auto viewer = std::make_unique<ReportViewer>(&mainWindow);
        viewer->reportTitle = "TOTAL STOCK LEVEL LESS THAN (10)";
        viewer->ui->labelHeading->setText(viewer->reportTitle);
        viewer->reportSql = ReportFixture::lowStockSql(10);
        viewer->financialReport = false;
        viewer->loadReport(false, true);
        return viewer;
    }

    // Queues two replies, one for the context menu and one for the chooser it opens, and returns
    // before either is used. That is why hide and ok are captured by value. The names in hide are
    // header texts; one that matches no entry is passed over without a message.
    void answerChooser(const QStringList& hide, bool ok)
    {
        answerer.chooseMenuEntry("Hide and Show Columns...");
        answerer.answerWith([hide, ok](QWidget* selector) {
            auto* list = selector->findChild<QListWidget*>();
            for (int row = 0; row < list->count(); ++row) {
                if (hide.contains(list->item(row)->text())) {
                    list->item(row)->setCheckState(Qt::Unchecked);
                }
            }
            selector->findChild<QPushButton*>(ok ? "pushOk" : "pushCancel")->click();
        });
    }

    // Lists the headers in column order, not in the order they were hidden, so an expected list
    // has to follow the table.
    static QStringList hiddenHeaders(QTableView* view)
    {
        QStringList hidden;
        for (int column = 0; column < view->model()->columnCount(); ++column) {
            if (view->isColumnHidden(column)) {
                hidden << view->model()->headerData(column, Qt::Horizontal).toString();
            }
        }
        return hidden;
    }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        if (onServer) {
            CORVALO_REQUIRE_MYSQL();
        }
        QVERIFY(ReportFixture::setUp(onServer, QStringLiteral("report_viewer"), &mainWindow));
        PosFixture::setSetting("locale_lang_index", 1);
        // A column file left by an earlier run would hide columns from the start.
        QFile::remove(ColumnConfigFile::path("report_prod_tbl_config"));
    }

    // Failures met while answering a menu or dialog are collected by the answerer and become test
    // failures here.
    void cleanup() { QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; "))); }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        ReportFixture::tearDown();
    }

    void modelAndCaptions()
    {
        if (onServer) {
            QSKIP("single-user cases");
        }
        PosFixture::setSetting("SUB_ITEMS_MODE", "n");
        PosFixture::setSetting("SALES_TAX_NAME", "VAT");
        {
            // The block ends this viewer before the settings change for the next one.
            ReportViewer viewer(&mainWindow);
            QVERIFY(qobject_cast<ReportVeiwerModel*>(viewer.resultsModel));
            QVERIFY2(viewer.ui->labelTotalSalesTaxLabel->text().contains("Total VAT"),
                     qPrintable(viewer.ui->labelTotalSalesTaxLabel->text()));
            QVERIFY(!viewer.ui->labelTotalSalesTaxLabel->text().contains("Total Sales Tax"));
            QVERIFY(viewer.findChild<QLabel*>("labelSalesTaxReturnLabel")->text().contains("Total Sales Tax"));
            // Single-user mode sorts by the header; the check box is not offered.
            QVERIFY(viewer.ui->tableViewItems->isSortingEnabled());
            QVERIFY(viewer.ui->checkEnableSorting->isHidden());
        }
        PosFixture::setSetting("SUB_ITEMS_MODE", "y");
        PosFixture::setSetting("SALES_TAX_NAME", "Sales Tax");
        // A second viewer is needed to pick up the new mode and tax name. The mode stays at "y"
        // from here on, since no later case sets it.
        ReportViewer viewer(&mainWindow);
        QVERIFY(qobject_cast<ReportVeiwerModelSubItems*>(viewer.resultsModel));
        QVERIFY(viewer.ui->labelTotalSalesTaxLabel->text().contains("Total Sales Tax"));
    }

    // The picture is twice as wide as high, and the logo keeps that shape: 120x60 at size 20. At
    // size 9 a width of 53 would give a height of 26.5, and 26 is expected. A missing file or a
    // size of 0 or below gives no logo, 0x0.
    void logo_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("expected");
        QTest::newRow("300x150 at 20") << "logo.png" << 20 << "logo=120x60";
        QTest::newRow("300x150 at 9") << "logo.png" << 9 << "logo=53x26";
        QTest::newRow("missing file") << "missing.png" << 20 << "logo=0x0";
        QTest::newRow("size 0") << "logo.png" << 0 << "logo=0x0";
        QTest::newRow("size -3") << "logo.png" << -3 << "logo=0x0";
    }

    void logo()
    {
        if (onServer) {
            QSKIP("single-user cases");
        }
        QFETCH(QString, file);
        QFETCH(int, size);
        QFETCH(QString, expected);
        QImage image(300, 150, QImage::Format_ARGB32);
        image.fill(QColor("#3a66dd"));
        // The picture is saved under this name for all data rows. The "missing file" row points
        // the setting at another name, which is not written here.
        const QString logoPath = Artifacts::path("logo.png");
        QVERIFY(image.save(logoPath));
        PosFixture::setSetting("REPORT_COMPANY_LOGO", Artifacts::path(file));
        PosFixture::setSetting("logoSizeLarge", size);
        ReportViewer viewer(&mainWindow);
        const QString printed = QStringLiteral("logo=%1x%2").arg(viewer.logoWidth).arg(viewer.logoHeight);
        qInfo().noquote() << QTest::currentDataTag() << printed;
        QCOMPARE(printed, expected);
        // The size kept in the viewer must match the picture on the label. Without a logo the
        // pixmap is null and its width and height are 0, so the comparison holds there too.
        const QPixmap picture = viewer.ui->labelLogo->pixmap(Qt::ReturnByValue);
        QCOMPARE(picture.width(), viewer.logoWidth);
        QCOMPARE(picture.height(), viewer.logoHeight);
        if (size == 20 && file == "logo.png") {
            viewer.ui->labelHeading->setText("LOGO CHECK");
            viewer.show();
            QVERIFY(QTest::qWaitForWindowExposed(&viewer));
            Artifacts::saveScreenshot(&viewer, "viewer_logo");
        }
    }

    void period()
    {
        if (onServer) {
            QSKIP("single-user cases");
        }
        PosFixture::setSetting("DATE_FORMAT", "DD/MM/YYYY");
        PosFixture::setSetting("time_format", 0);
        // The formats are loaded again after the settings change and before the viewer is built,
        // so the period texts use them.
        CAppContext::instance()->loadDateFormat();
        CAppContext::instance()->loadTimeFormat();
        ReportViewer viewer(&mainWindow);
        viewer.setPeriod(QTime(0, 0, 0), QTime(23, 59, 59), QDate(2024, 3, 5), QDate(2024, 3, 5));
        // 5 March comes out as 05-03-2024: day first as in the setting, but with dashes in place
        // of the slashes.
        QCOMPARE(viewer.ui->labelStarDate->text(), QStringLiteral("START DATE : 05-03-2024 00:00:00"));
        QCOMPARE(viewer.ui->labelEndDate->text(), QStringLiteral("END DATE : 05-03-2024 23:59:59"));
        // Setting a period fills the label without bringing it into view.
        QVERIFY(viewer.ui->labelStarDate->isHidden());
        // Puts the year first again for the cases after this one.
        PosFixture::setSetting("DATE_FORMAT", "YYYY/MM/DD");
        CAppContext::instance()->loadDateFormat();
    }

    void columnFile()
    {
        if (onServer) {
            QSKIP("single-user cases");
        }
        const QString file = ColumnConfigFile::path("report_prod_tbl_config");
        QFile::remove(file);
        // Both the file and the remembered columns must be gone, or the first viewer could start
        // with columns already hidden.
        CAppContext::instance()->reportTableColumns.clear();
        int columns = 0;
        {
            auto viewer = lowStockViewer();
            viewer->show();
            QVERIFY(QTest::qWaitForWindowExposed(viewer.get()));
            columns = viewer->resultsModel->columnCount();
            QCOMPARE(columns, 5);
            answerChooser({"PRODUCT CODE", "Purchase Cost"}, true);
            // Emitting the signal stands in for a right click. The replies are queued before it,
            // so they are ready when the menu opens.
            emit viewer->ui->tableViewItems->customContextMenuRequested(QPoint(10, 10));
            QVERIFY(answerer.waitUntilDone());
            QCOMPARE(hiddenHeaders(viewer->ui->tableViewItems), QStringList({"PRODUCT CODE", "Purchase Cost"}));
            Artifacts::saveScreenshot(viewer.get(), "viewer_columns_hidden");
        }
        // Looked for after the viewer's block has ended, so a file written as the viewer goes away
        // counts as well.
        QVERIFY(QFileInfo::exists(file));
        Artifacts::keep(file);
        QSettings stored(file, QSettings::IniFormat);
        // The file holds one key for each of the 5 columns, not just for the hidden ones. The two
        // hidden columns are the ones stored as true.
        QCOMPARE(stored.allKeys().size(), columns);
        QFile text(file);
        QVERIFY(text.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(text.readAll()).count("=true"), 2);

        // The next product list reads the file (the in-memory list emptied).
        CAppContext::instance()->reportTableColumns.clear();
        {
            auto viewer = lowStockViewer();
            QCOMPARE(hiddenHeaders(viewer->ui->tableViewItems), QStringList({"PRODUCT CODE", "Purchase Cost"}));
        }

        // A cancelled chooser writes nothing.
        QFile::remove(file);
        {
            auto viewer = lowStockViewer();
            viewer->show();
            QVERIFY(QTest::qWaitForWindowExposed(viewer.get()));
            answerChooser({"PRODUCT"}, false);
            emit viewer->ui->tableViewItems->customContextMenuRequested(QPoint(10, 10));
            QVERIFY(answerer.waitUntilDone());
            QVERIFY(!viewer->tableColumnsChanged);
        }
        QVERIFY(!QFileInfo::exists(file));
    }

    // The column tip comes half a second after construction, only while tips are on.
    void columnTip()
    {
        if (onServer) {
            QSKIP("single-user case");
        }
        // The setting is worded the other way round: false turns the tips on. loadSettings() has
        // to follow, so that the changed values are taken up.
        PosFixture::setSetting("do_not_show_help_messages", false);
        CAppContext::instance()->settings->remove("err_msg_45");
        MessageSettings::instance()->loadSettings();
        {
            ReportViewer viewer(&mainWindow);
            // Queuing the answer after construction is early enough, because the tip hangs on a
            // timer that cannot fire until waitUntilDone() lets events run.
            answerer.rejectDialog();
            QVERIFY(answerer.waitUntilDone());
            QCOMPARE(answerer.last().className, QStringLiteral("ErrorDialog"));
            QCOMPARE(answerer.last().title, QStringLiteral("Hide or Show Columns"));
        }
        PosFixture::setSetting("do_not_show_help_messages", true);
        MessageSettings::instance()->loadSettings();
        // An unexpected tip would add a record, so the count taken now must still hold after the
        // wait.
        const int seen = answerer.records().size();
        {
            ReportViewer viewer(&mainWindow);
            // Past the viewer's tip timer (500 ms).
            QVERIFY(timersPassed(700));
        }
        QCOMPARE(answerer.records().size(), seen);
    }

    // On a server the header does not sort until the user ticks the check box, the reverse of the
    // single-user checks in modelAndCaptions().
    void networkSorting()
    {
        if (!onServer) {
            QSKIP("network-mode case");
        }
        QCOMPARE(CAppContext::instance()->databaseType, 2);
        auto viewer = lowStockViewer();
        viewer->show();
        QVERIFY(QTest::qWaitForWindowExposed(viewer.get()));
        QVERIFY(viewer->ui->checkEnableSorting->isVisible());
        QVERIFY(!viewer->ui->checkEnableSorting->isChecked());
        QVERIFY(!viewer->ui->tableViewItems->isSortingEnabled());
        const QStringList codes = {"P-DRINK", "P-LOW", "P-OUT", "P-TWO"};
        viewer->ui->checkEnableSorting->click();
        QVERIFY(viewer->ui->tableViewItems->isSortingEnabled());
        QStringList ids;
        for (const QStringList& row : ReportFixture::rows(viewer->ui->tableViewItems)) {
            ids << row.at(0);
        }
        QStringList sorted = ids;
        // The ids are compared as numbers, since as texts "10" would come before "9".
        std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        QCOMPARE(ids, sorted);
        // Switching sorting on must also mark the first column in the header as the sorted one.
        QCOMPARE(viewer->ui->tableViewItems->horizontalHeader()->sortIndicatorSection(), 0);
        Artifacts::saveScreenshot(viewer.get(), "viewer_network_sorted");
    }
};

CORVALO_TEST_MAIN(TestReportViewer)
#include "tst_report_viewer.moc"
