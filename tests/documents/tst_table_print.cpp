/*
 * Prints tables with ReportPrinter::printTable() into a real PDF, then checks the text of the
 * file, the URLs opened and the dialogs shown. A case that expects a dialog queues its answer in
 * answerer before printing, and calls waitUntilDone() before it reads the records. The recorders
 * and the PDF path are shared by all cases, so init() clears them each time. cleanup() collects
 * the dialogs of each case, and cleanupTestCase() writes them to messages.txt.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "DocumentTestSupport.h"
#include "MessageCapture.h"
#include "MessageSettings.h"
#include "ModalAnswerer.h"
#include "PdfTools.h"
#include "ReportPrinter.h"
#include "SortingProxyModel.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "UrlRecorder.h"

#include <QDir>
#include <QListWidget>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTextEdit>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLatin1Char>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <QVariant>

using namespace DocumentTestSupport;

// Printing a list screen's table into "report.pdf" through the printer thread.
class TestTablePrint : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;
    // checkOpenedOnce() compares the whole list, so a case that prints twice has to clear it in
    // between.
    UrlRecorder urls;
    QWidget screen;
    // Every box and dialog of every case, for messages.txt.
    QStringList transcript;

    // The path is the same for each print. An old file has to be removed first, or its text could
    // be taken for the new result.
    static QString reportPdf() { return dataFile("report.pdf"); }

    // The PDF's text, or empty when no new file was written.
    static QString printed() { return QFileInfo::exists(reportPdf()) ? PdfTools::text(reportPdf()) : QString(); }

    void checkOpenedOnce()
    {
        QCOMPARE(urls.urls(), QList<QUrl>{QUrl::fromLocalFile(reportPdf())});
    }

private slots:
    // Runs once, before the first case, so the kept files come from this run alone.
    void initTestCase() { QDir(Artifacts::artifactsDir()).removeRecursively(); }

    void init()
    {
        resetSettings();
        // lockedFile() puts a folder at this path and removes it in its last line. If that case
        // stops early, the folder is cleared away here.
        removePath(reportPdf());
        urls.clear();
        answerer.clear();
    }

    // Runs after each case and each data row. The records are copied before the check, so the
    // dialogs of a failing case reach the transcript too.
    void cleanup()
    {
        for (const ModalRecord& record : answerer.records()) {
            // The four-argument arg() replaces all markers in one pass, so a "%1" inside a
            // dialog's text stays as it is.
            transcript << QString("%1 | %2 | %3 | %4")
                              .arg(QTest::currentTestFunction(), record.className, record.title, record.text);
        }
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }

    void cleanupTestCase()
    {
        QFile file(Artifacts::path("messages.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
        file.write(transcript.join('\n').toUtf8() + '\n');
    }

    void layout()
    {
        // Created before the printer so that messages from the whole print are caught.
        MessageCapture capture;
        TableFixture table;
        ReportPrinter printer(&screen);
        // The first flag asks for the column chooser, the second for PDF output without the tip
        // about printer settings. Here neither dialog may appear.
        printer.printTable("PRODUCTS REPORT", table.view.get(), false, true, "Customer: Ann", "Balance: 12.00");
        checkOpenedOnce();
        QVERIFY(answerer.records().isEmpty());
        Artifacts::keep(reportPdf());

        const QString text = printed();
        const QString date = QDate::currentDate().toString(CAppContext::instance()->dateFormat());
        for (const char* expected : {"PRODUCTS REPORT", "My Company", "Street Line", "Post Code", "City Name",
                                        "Ph: 111-222-333", "Customer: Ann", "Balance: 12.00"}) {
            QVERIFY2(text.contains(expected), qPrintable(QString(expected) + " in\n" + text));
        }
        QVERIFY(text.contains("Date: " + date));
        QVERIFY(text.indexOf("City Name") < text.indexOf("Ph: 111-222-333"));
        QVERIFY(text.indexOf("Customer: Ann") < text.indexOf("Balance: 12.00"));
        // Text taken from a PDF has varying gaps between columns, so the patterns accept any white
        // space.
        QVERIFY(text.contains(QRegularExpression("Name\\s+Qty")));
        QVERIFY(!text.contains("Notes"));
        QVERIFY(!text.contains("NOTE-HIDDEN"));
        // Matching the name together with its quantity shows that both cells landed in the same
        // row.
        const int melon = text.indexOf(QRegularExpression("Melon\\s+11"));
        const int apple = text.indexOf(QRegularExpression("Apple\\s+3"));
        // The markup in this cell has to appear on paper as typed, not as bold text.
        const int markup = text.indexOf(QRegularExpression("<b>x</b> & y\\s+5"));
        QVERIFY2(melon > 0 && melon < apple && apple < markup, qPrintable(text));
        // A line holding nothing but 7: a quantity still prints when the name beside it is blank.
        QVERIFY(text.contains(QRegularExpression("\\n\\s+7\\s*\\n")));
        for (const QString& message : capture.messages()) {
            // Qt gives this warning when a QThread object is destroyed while its thread is still
            // running.
            QVERIFY2(!message.contains("QThread: Destroyed"), qPrintable(message));
        }
        Artifacts::keep(TestEnvironment::settingsFile(), "settings.ini");
    }

    void chooseColumns()
    {
        TableFixture table;
        // This function runs later, when the chooser opens. A failing QCOMPARE in it returns from
        // the function only, before OK is clicked.
        answerer.answerWith([](QWidget* chooser) {
            auto* list = chooser->findChild<QListWidget*>("listWidget");
            // All three columns are listed, including the one hidden in the view, which starts
            // unticked.
            QCOMPARE(list->count(), 3);
            QCOMPARE(list->item(2)->checkState(), Qt::Unchecked); // "Notes", hidden in the view
            list->item(1)->setCheckState(Qt::Unchecked);          // "Qty"
            // Ticking the hidden column must not bring it back; the check for "NOTE-HIDDEN" below
            // relies on this.
            list->item(2)->setCheckState(Qt::Checked);
            chooser->findChild<QPushButton*>("pushOk")->click();
        });
        // The printer is a temporary that is gone after this statement, and the PDF is read
        // shortly afterwards. The case thus needs printTable() to have finished the file when it
        // returns.
        ReportPrinter(&screen).printTable("CHOSEN", table.view.get(), true, true, QString(), QString());
        QVERIFY(answerer.waitUntilDone());
        const QString text = printed();
        QVERIFY(text.contains("CHOSEN"));
        QVERIFY(text.contains("Melon"));
        QVERIFY(!text.contains("Qty"));
        QVERIFY(!text.contains(QRegularExpression("Melon\\s+11")));
        QVERIFY(!text.contains("NOTE-HIDDEN"));
        checkOpenedOnce();

        // Closed without OK: nothing written, opened or said.
        removePath(reportPdf());
        // init() does not run within a case, so the traces of the first print are cleared by hand.
        // Otherwise the checks below would find its file and its URL.
        urls.clear();
        answerer.clear();
        answerer.rejectDialog();
        ReportPrinter(&screen).printTable("CANCELLED", table.view.get(), true, true, QString(), QString());
        QVERIFY(answerer.waitUntilDone());
        // The one record is the chooser itself; a message about the cancelled print would make it
        // two.
        QCOMPARE(answerer.records().size(), 1);
        QCOMPARE(answerer.records().first().className, QStringLiteral("Selector"));
        QVERIFY(!QFileInfo::exists(reportPdf()));
        QVERIFY(urls.urls().isEmpty());
    }

    void destinations_data()
    {
        QTest::addColumn<bool>("tipsOn");
        QTest::addColumn<bool>("toPdf");
        QTest::addColumn<int>("printToPdf");
        QTest::addColumn<bool>("tipShown");
        // The tip needs three things: tips switched on, no explicit request for PDF, and
        // ReportPrintToPDF set to 1. Each of the next three rows changes one of them, and the tip
        // disappears.
        QTest::newRow("switch on, tip") << true << false << 1 << true;
        QTest::newRow("to pdf, no tip") << true << true << 1 << false;
        QTest::newRow("switch on, tips off") << false << false << 1 << false;
        QTest::newRow("no printer name") << true << false << 0 << false;
    }

    void destinations()
    {
        QFETCH(bool, tipsOn);
        QFETCH(bool, toPdf);
        QFETCH(int, printToPdf);
        QFETCH(bool, tipShown);
        // The stored setting is the negative of the column: tipsOn true is saved as false.
        appSettings()->setValue("do_not_show_help_messages", !tipsOn);
        appSettings()->setValue("ReportPrintToPDF", printToPdf);
        appSettings()->setValue("reportPrinter", "");
        appSettings()->remove("err_msg_2");
        // Loading comes after the settings are written, so that the shared MessageSettings
        // instance works with this row's values.
        MessageSettings::instance()->loadSettings();
        // An answer is queued only for rows that expect the tip; the count of records below covers
        // the others.
        if (tipShown) {
            answerer.clickChild("pushButton");
        }
        TableFixture table;
        ReportPrinter(&screen).printTable("DESTINATION", table.view.get(), false, toPdf, QString(), QString());
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.records().size(), tipShown ? 1 : 0);
        if (tipShown) {
            const ModalRecord tip = answerer.records().first();
            QCOMPARE(tip.className, QStringLiteral("ErrorDialog"));
            QCOMPARE(tip.title, QStringLiteral("Print to PDF"));
        }
        // All four rows end in the PDF, even the one with the switch at 0, because the printer
        // name is empty.
        QVERIFY(printed().contains("DESTINATION"));
        checkOpenedOnce();
    }

    // The tip's own text, as the dialog shows it.
    void tipText()
    {
        appSettings()->setValue("do_not_show_help_messages", false);
        appSettings()->remove("err_msg_2");
        MessageSettings::instance()->loadSettings();
        QString shown;
        // shown is captured by reference, so it has to outlive the dialog. The text is read before
        // the click that closes the tip.
        answerer.answerWith([&shown](QWidget* tip) {
            shown = tip->findChild<QTextEdit*>("txtMessage")->toPlainText();
            tip->findChild<QPushButton*>("pushButton")->click();
        });
        TableFixture table;
        // ReportPrintToPDF is not set in this case, so the tip depends on the value left by
        // resetSettings().
        ReportPrinter(&screen).printTable("TIP", table.view.get(), false, false, QString(), QString());
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(shown, QStringLiteral("Please change Report Printer settings from Settings dialog. Currently it is "
                                       "configured to print to PDF file."));
    }

    // A view on a plain model, printed by a printer without a parent.
    void plainModelWithoutParent()
    {
        TableFixture table(false);
        ReportPrinter(nullptr).printTable("PLAIN", table.view.get(), false, true, QString(), QString());
        const QString text = printed();
        const int melon = text.indexOf(QRegularExpression("Melon\\s+11"));
        const int apple = text.indexOf(QRegularExpression("Apple\\s+3"));
        QVERIFY2(melon > 0 && melon < apple, qPrintable(text));
        QVERIFY(!text.contains("NOTE-HIDDEN"));
        checkOpenedOnce();
    }

    // A query model fetches its rows in batches: every row prints.
    void longSqlTable()
    {
        {
            // The inner block ends the life of the query, the models and this handle before
            // removeDatabase(), which warns about a connection still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "long");
            db.setDatabaseName(TestEnvironment::root() + "/long.sqlite");
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec("DROP TABLE IF EXISTS items"));
            QVERIFY(query.exec("CREATE TABLE items (ID INTEGER PRIMARY KEY, NAME TEXT, QTY INTEGER)"));
            // One transaction around the 2000 inserts saves SQLite a separate commit for each of
            // them.
            db.transaction();
            query.prepare("INSERT INTO items (NAME, QTY) VALUES (?, ?)");
            for (int i = 1; i <= 2000; ++i) {
                // Numbers are padded to four digits: 7 becomes "row 0007".
                query.addBindValue(QString("row %1").arg(i, 4, 10, QLatin1Char('0')));
                query.addBindValue(i);
                QVERIFY(query.exec());
            }
            QVERIFY(db.commit());

            QSqlQueryModel model;
            model.setQuery("SELECT NAME, QTY FROM items ORDER BY ID", db);
            // Makes sure the case tests what it is meant to: part of the rows must still be
            // waiting in the query when printing starts.
            QVERIFY(model.canFetchMore());
            SortingProxyModel proxy;
            proxy.setSourceModel(&model);
            QTableView view;
            view.setModel(&proxy);
            ReportPrinter(&screen).printTable("LONG", &view, false, true, QString(), QString());
            const QString text = printed();
            QVERIFY(text.contains("row 0001"));
            // The last row, with its quantity, shows that fetching went on to the end.
            QVERIFY(text.contains(QRegularExpression("row 2000\\s+2000")));
            checkOpenedOnce();
        }
        QSqlDatabase::removeDatabase("long");
    }

    // A file that cannot be replaced: one warning naming it, nothing opened.
    void lockedFile()
    {
        // A folder at the PDF's path stands in for a locked file, since a file cannot be written
        // over it.
        QVERIFY(QDir().mkpath(reportPdf()));
        answerer.answerMessageBox(QMessageBox::Ok);
        TableFixture table;
        ReportPrinter(&screen).printTable("LOCKED", table.view.get(), false, true, QString(), QString());
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.records().size(), 1);
        QCOMPARE(answerer.records().first().title, QStringLiteral("PDF Print"));
        QCOMPARE(answerer.records().first().text,
                 QStringLiteral("File [%1] is already opened, or locked. Please close this PDF file and print again.")
                     .arg(QFileInfo(reportPdf()).absoluteFilePath()));
        QVERIFY(urls.urls().isEmpty());
        removePath(reportPdf());
    }
};

CORVALO_TEST_MAIN(TestTablePrint)
#include "tst_table_print.moc"
