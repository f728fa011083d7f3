/*
 * Prints a small two-row report to each output of ReportEngine and checks which PDF file is
 * written, whether it is opened, and which tips and warnings appear under different printer
 * settings. outputs() takes its cases from a table: it clears old files and settings, applies the
 * row's own, queues an answer for each expected dialog, prints, and compares the records. Settings
 * and main window are shared with the engine's code through CAppContext, so what one test sets
 * stays for the next unless it is reset. The dialogs met in outputs() are collected and written to
 * a text file at the end.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "MessageSettings.h"
#include "ModalAnswerer.h"
#include "PdfTools.h"
#include "PrintOutput.h"
#include "RecordingMainWindow.h"
#include "ReportEngine.h"
#include "ReportOwner.h"
#include "TestMain.h"
#include "UrlRecorder.h"

#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QSettings>
#include <QTextEdit>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLatin1String>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>
#include <QAbstractButton>

namespace {

// Travels through the test table as int, so the enum needs no registration as a metatype.
enum Output { ReceiptPrinter, ReportPrinter, SecondaryPrinter, NamedPdf, DefaultPdf };

// Each of the three tips names its own printer, so comparing the text shows which printer's
// setting was consulted.
const QString RECEIPT_TIP = QStringLiteral(
    "Please change Point of Sale printer settings from Settings dialog. Currently it is configured to print to PDF file.");
const QString REPORT_TIP = QStringLiteral(
    "Please change Report printer settings from Settings dialog. Currently it is configured to print to PDF file.");
const QString SECONDARY_TIP = QStringLiteral("Please change Secondary Point of Sale printer settings from Settings "
                                             "dialog. Currently it is configured to print to PDF file.");
const QString LOCKED = QStringLiteral("File [%1] is already opened, or locked. Please close this PDF file and print again.");
const QString NAMED = QStringLiteral("Receipt_7_1700000000.pdf");
// These are removed before each row. A key used in the table but missing here would carry its
// value over into the following rows.
const QStringList KEYS = {"ReceiptPrintToPDF", "ReportPrintToPDF", "SecondaryPrintToPDF",
                          "receiptPrinter", "reportPrinter", "secondaryPrinter"};

// The settings object the application itself uses, borrowed and not owned here. Values set through
// it are what the print code finds.
QSettings* settings()
{
    return CAppContext::instance()->settings;
}

}

// The outputs by the printer settings, with tips on. No printer is installed
// here, so every printer output ends in its fixed PDF file.
class TestReportOutput : public QObject
{
    Q_OBJECT

private:
    // Owned by this class; CAppContext only gets the pointer, which cleanupTestCase() takes back.
    RecordingMainWindow* mainWindow = nullptr;
    // One line per dialog, gathered over all rows of outputs().
    QStringList transcript;

    // Gives the engine its values, row count and template. The record numbers 0 and 1 yield the
    // amounts 1 and 2, and any other field gets a fixed text.
    void prepareEngine(ReportEngine& engine, ReportOwner& owner)
    {
        owner.answer = [](const QString& name, int recNo, int) -> QVariant {
            return name == QLatin1String("amount") ? QVariant(recNo + 1) : QVariant(QStringLiteral("Output test"));
        };
        engine.reportRowCounts = {2};
        QVERIFY(engine.openTemplate(QStringLiteral(":/test-templates/paging.xml")));
    }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        mainWindow = new RecordingMainWindow;
        // Must be in place before anything is printed, since outputs() expects the locked-file
        // warning to have this window as parent.
        CAppContext::instance()->mainWindow = mainWindow;
        // Tips stay on for the whole run, because outputs() counts on them; tipSwitchedOff()
        // changes this and sets it back.
        settings()->setValue("do_not_show_help_messages", false);
        MessageSettings::instance()->loadSettings();
    }

    void cleanupTestCase()
    {
        QFile out(Artifacts::path(QStringLiteral("messages.txt")));
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            out.write(transcript.join('\n').toUtf8() + '\n');
        }
        // Cleared before the delete, so the context does not keep a pointer to a destroyed window.
        CAppContext::instance()->mainWindow = nullptr;
        delete mainWindow;
    }

    // Runs first: a fresh home may have no data folder yet.
    void createsAMissingDataFolder()
    {
        const QString folder = QFile::decodeName(qgetenv("XDG_DATA_HOME"));
        QVERIFY(QDir(folder).removeRecursively());
        ReportEngine engine(nullptr);
        ReportOwner owner(&engine);
        prepareEngine(engine, owner);
        // A bare file name is placed in the data folder, which has to be created for it at this
        // point.
        QVERIFY(engine.printToPdf(QStringLiteral("first.pdf"), false, false));
        QVERIFY(QFileInfo::exists(folder + "/first.pdf"));
    }

    // `written` is the expected return value, `opened` tells whether the file's URL is opened, and
    // an empty tip title means that no tip may appear.
    void outputs_data()
    {
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<int>("output");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QString>("tipTitle");
        QTest::addColumn<QString>("tipText");

        const QString none;
        QTest::newRow("receipt printer as pdf")
            << QVariantMap{{"ReceiptPrintToPDF", 1}} << int(ReceiptPrinter) << false << true << "pdf_print.pdf" << true
            << "Print to PDF" << RECEIPT_TIP;
        // The switch is given as text here and as a number elsewhere. Both forms must work, since
        // settings read from a text file come back as strings.
        QTest::newRow("report printer as pdf")
            << QVariantMap{{"ReportPrintToPDF", "true"}} << int(ReportPrinter) << false << true << "pdf_print.pdf"
            << true << "Print to PDF" << REPORT_TIP;
        QTest::newRow("named file") << QVariantMap{} << int(NamedPdf) << false << true << NAMED << false << none << none;
        QTest::newRow("secondary printer")
            << QVariantMap{{"SecondaryPrintToPDF", 1}} << int(SecondaryPrinter) << false << true
            << "pdf_print_secondary.pdf" << true << "Secondary Print to PDF" << SECONDARY_TIP;
        // With the switch off and an unknown printer the report still ends in the fixed file, but
        // without a tip: the user did not choose PDF.
        QTest::newRow("no such printer")
            << QVariantMap{{"ReportPrintToPDF", 0}, {"reportPrinter", "No Such Printer"}} << int(ReportPrinter) << false
            << true << "pdf_print.pdf" << true << none << none;
        // "false" as text must switch off too, although a plain test for a non-empty string would
        // take it as on.
        QTest::newRow("switch off, no printer name")
            << QVariantMap{{"ReceiptPrintToPDF", "false"}} << int(ReceiptPrinter) << false << true << "pdf_print.pdf"
            << true << none << none;
        // The printer name is set but not installed, so the secondary output falls back to its own
        // file and not to pdf_print.pdf.
        QTest::newRow("secondary switch off, no printer")
            << QVariantMap{{"SecondaryPrintToPDF", 0}, {"secondaryPrinter", "Kitchen"}} << int(SecondaryPrinter) << false
            << true << "pdf_print_secondary.pdf" << true << none << none;
        QTest::newRow("locked file") << QVariantMap{} << int(DefaultPdf) << true << false << "pdf_print.pdf" << false
                                     << none << none;
        // The one row with two dialogs: first the tip about the setting, then the warning about
        // the file.
        QTest::newRow("locked receipt pdf") << QVariantMap{{"ReceiptPrintToPDF", 1}} << int(ReceiptPrinter) << true
                                            << false << "pdf_print.pdf" << false << "Print to PDF" << RECEIPT_TIP;
    }

    void outputs()
    {
        QFETCH(QVariantMap, values);
        QFETCH(int, output);
        QFETCH(bool, locked);
        QFETCH(bool, written);
        QFETCH(QString, file);
        QFETCH(bool, opened);
        QFETCH(QString, tipTitle);
        QFETCH(QString, tipText);

        const QString folder = PrintOutput::dataFolder();
        // The path may hold a file from a printed row or a directory from a locked one. Each of
        // the two calls handles one kind, and a failure of the other does not matter.
        for (const QString& name : {QStringLiteral("pdf_print.pdf"), QStringLiteral("pdf_print_secondary.pdf"), NAMED}) {
            QFile::remove(folder + "/" + name);
            QDir(folder + "/" + name).removeRecursively();
        }
        for (const QString& key : KEYS) {
            settings()->remove(key);
        }
        // Comes after the removal above, so just this row's settings are in force.
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            settings()->setValue(it.key(), it.value());
        }
        const QString path = folder + "/" + file;
        if (locked) {
            QVERIFY(QDir().mkpath(path)); // stands in for a file held open by a viewer
        }

        UrlRecorder recorder;
        ModalAnswerer answerer;
        QString shownTip;
        if (!tipTitle.isEmpty()) {
            // The tip's text is read from its text field while the dialog is still open, then the
            // dialog is closed so that printing can go on.
            answerer.answerWith([&shownTip](QWidget* w) {
                auto* text = w->findChild<QTextEdit*>(QStringLiteral("txtMessage"));
                shownTip = text ? text->toPlainText() : QString();
                static_cast<QDialog*>(w)->reject();
            });
        }
        QWidget* boxParent = nullptr;
        // Queued after the tip's answer because the dialogs appear in that order; swapped, each
        // handler would get the wrong dialog.
        if (locked) {
            answerer.answerWith([&boxParent](QWidget* w) {
                // Noted while the box exists, and later only compared with the main window.
                boxParent = w->parentWidget();
                static_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
            });
        }

        ReportEngine engine(nullptr);
        ReportOwner owner(&engine);
        prepareEngine(engine, owner);
        bool result = false;
        switch (output) {
        case ReceiptPrinter: result = engine.printToPrinter(0); break;
        case ReportPrinter: result = engine.printToPrinter(1); break;
        case SecondaryPrinter: result = engine.printToSecondaryPrinter(); break;
        case NamedPdf: result = engine.printToPdf(NAMED, false, true); break;
        // No name is given here, and the file expected is pdf_print.pdf.
        case DefaultPdf: result = engine.printToPdf(QString(), true, false); break;
        }
        QVERIFY(answerer.waitUntilDone());
        // Runs before the checks, so the transcript also shows the dialogs of a row that fails.
        for (const ModalRecord& record : answerer.records()) {
            // For this dialog class the text comes from the handler above; other records carry
            // their own.
            const QString text = record.className == QLatin1String("ErrorDialog") ? shownTip : record.text;
            transcript << QStringLiteral("%1: %2 | %3 | %4").arg(QTest::currentDataTag(), record.className, record.title, text);
        }
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));

        QCOMPARE(result, written);
        const int boxes = locked ? 1 : 0;
        // For "locked receipt pdf" this is 1 + 1 = 2, for "named file" 0.
        QCOMPARE(answerer.records().size(), (tipTitle.isEmpty() ? 0 : 1) + boxes);
        if (!tipTitle.isEmpty()) {
            QCOMPARE(answerer.records().first().title, tipTitle);
            QCOMPARE(shownTip, tipText);
        }
        if (locked) {
            // One box only: the locked-file warning, over the main window.
            QCOMPARE(answerer.records().last().title, QString("PDF Print"));
            QCOMPARE(answerer.records().last().text, LOCKED.arg(path));
            QCOMPARE(boxParent, static_cast<QWidget*>(mainWindow));
            QVERIFY(recorder.urls().isEmpty());
            // A directory lies at the path in these rows, so there is no printed file to examine.
            return;
        }

        QVERIFY(QFileInfo(path).isFile());
        // The amounts 1 and 2 give the sum 3, the average 1.5 and the count 2, which shows that
        // both rows were printed.
        QVERIFY(PdfTools::text(path).contains(QLatin1String("Sum: 3 Avg: 1.5 Count: 2")));
        Artifacts::keep(path, QString(QTest::currentDataTag()).replace(' ', '_').replace(',', "") + ".pdf");
        // The whole list is compared, so a file opened twice, or one opened unasked, fails as
        // well.
        QCOMPARE(recorder.urls(), opened ? QList<QUrl>{QUrl::fromLocalFile(path)} : QList<QUrl>{});
        if (output == NamedPdf) {
            QVERIFY(!QFileInfo::exists(folder + "/pdf_print_secondary.pdf"));
        }
    }

    // A tip switched off is not shown again.
    void tipSwitchedOff()
    {
        // The last row of outputs() leaves a directory at this path, which would make the print
        // fail as locked.
        QDir(PrintOutput::dataFilePath(QStringLiteral("pdf_print.pdf"))).removeRecursively();
        settings()->setValue("ReceiptPrintToPDF", 1);
        // loadSettings() is not called again, so the changed value has to take effect with the
        // next print.
        settings()->setValue("do_not_show_help_messages", true);
        UrlRecorder recorder;
        ModalAnswerer answerer;
        ReportEngine engine(nullptr);
        ReportOwner owner(&engine);
        prepareEngine(engine, owner);
        QVERIFY(engine.printToPrinter(0));
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(answerer.records().isEmpty());
        // Switching the tip off must not stop the PDF from being opened.
        QCOMPARE(recorder.urls().size(), 1);
        settings()->setValue("do_not_show_help_messages", false);
    }
};

CORVALO_TEST_MAIN(TestReportOutput)
#include "tst_report_output.moc"
