/*
 * Prints a line of text through PrintOutput and checks which PDF file received it, which URL was
 * opened and which message boxes appeared. A target is chosen first with preparePdfFile() and
 * usePdfFile(), or with usePrinter(); then come begin(), the painting and end(), and openPdf()
 * works only after a successful end(). UrlRecorder and ModalAnswerer are created before the
 * output, so they catch what printing sets off. The files lie in PrintOutput's data folder, which
 * the first test deletes and lets PrintOutput create again.
 */
#include "Artifacts.h"
#include "ModalAnswerer.h"
#include "PdfTools.h"
#include "PrintOutput.h"
#include "TestMain.h"
#include "UrlRecorder.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QByteArray>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QUrl>

namespace {

// %1 takes the file's path. The two texts differ only in the brackets, so a comparison shows
// whether the caller's own wording reached the box.
const QString LOCKED = QStringLiteral("File [%1] is already opened, or locked. Please close this PDF file and print again.");
const QString LOCKED_PLAIN = QStringLiteral("File %1 is already opened, or locked. Please close this PDF file and print again.");

// Runs one whole print job. If begin() fails, nothing is painted and end() is not called;
// otherwise the result of end() decides.
bool paintLine(PrintOutput& out, const QString& text)
{
    QPainter painter;
    if (!out.begin(painter)) {
        return false;
    }
    // The point is the left end of the text's baseline in the painter's coordinates, not its upper
    // left corner.
    painter.drawText(QPointF(100, 400), text);
    return out.end(painter);
}

// Returns void because QVERIFY needs that. A failed check leaves this helper only, not the test
// that called it.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}

// XDG_DATA_HOME must name a throw-away folder, because createsTheDataFolder() deletes it with
// everything in it.
class TestPrintOutput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
    }

    // Runs first: a fresh home may have no data folder yet.
    void createsTheDataFolder()
    {
        const QString folder = QFile::decodeName(qgetenv("XDG_DATA_HOME"));
        // Has to come before the removal: a QDir with an empty path means the current directory.
        QVERIFY(!folder.isEmpty());
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(!QFileInfo::exists(folder));

        // Asking for the folder is what creates it; the check before shows that it was gone.
        QCOMPARE(PrintOutput::dataFolder(), folder);
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(PrintOutput::dataFilePath("report.pdf"), folder + "/report.pdf");
    }

    // The expected file is a bare name, which destinations() turns into a path in the data folder.
    void destinations_data()
    {
        QTest::addColumn<bool>("askPdf");
        QTest::addColumn<QString>("printerName");
        QTest::addColumn<QString>("expectedFile");

        QTest::newRow("pdf file asked for") << true << QString() << "named.pdf";
        QTest::newRow("empty printer name") << false << QString() << "fixed.pdf";
        QTest::newRow("unknown printer name") << false << "No Such Printer" << "fixed.pdf";
        // Both targets are chosen here, and the PDF file named first stays in force over the
        // printer's fallback file.
        QTest::newRow("pdf file, then unknown printer") << true << "No Such Printer" << "named.pdf";
    }

    // No printer is installed here: every printer path ends in a PDF file.
    void destinations()
    {
        QFETCH(bool, askPdf);
        QFETCH(QString, printerName);
        QFETCH(QString, expectedFile);

        const QString named = PrintOutput::dataFilePath("named.pdf");
        const QString fixed = PrintOutput::dataFilePath("fixed.pdf");
        // Both files start with bytes that are no PDF, so finding the painted line later proves
        // that the expected one was replaced.
        writeFile(named, "stale");
        writeFile(fixed, "stale");

        UrlRecorder recorder;
        ModalAnswerer answerer;
        QPrinter printer(QPrinter::HighResolution);
        PrintOutput out(&printer);
        if (askPdf) {
            QVERIFY(out.preparePdfFile(named, true, LOCKED));
            out.usePdfFile(named);
        }
        // The first row, a PDF file without a printer name, is the only one that skips this call.
        // An empty name together with askPdf false still goes in, to test the fallback.
        if (!askPdf || !printerName.isEmpty()) {
            out.usePrinter(printerName, fixed, false, LOCKED);
        }
        const QString expected = PrintOutput::dataFilePath(expectedFile);
        QVERIFY(out.isPdf());
        QCOMPARE(out.pdfPath(), expected);
        QVERIFY(!out.openPdf()); // nothing painted yet

        const QString line = QStringLiteral("Destination %1").arg(QTest::currentDataTag());
        QVERIFY(paintLine(out, line));
        QVERIFY(out.succeeded());
        QVERIFY(out.openPdf());

        // The row's name becomes a file name: "pdf file, then unknown printer" is kept as
        // pdf_file_then_unknown_printer.pdf.
        Artifacts::keep(expected, QString(QTest::currentDataTag()).replace(' ', '_').replace(',', "") + ".pdf");
        // Exactly one URL: the refused openPdf() before the painting must not have recorded
        // anything.
        QCOMPARE(recorder.urls(), QList<QUrl>{QUrl::fromLocalFile(expected)});
        QVERIFY2(PdfTools::text(expected).contains(line), qPrintable(PdfTools::text(expected)));
        // Falling back to a PDF file happens without telling the user by a message box.
        QVERIFY(answerer.records().isEmpty());
    }

    // A directory at the PDF's path stands in for a file held open by a viewer.
    void lockedFile_data()
    {
        QTest::addColumn<bool>("retry");
        QTest::addColumn<QString>("text");
        QTest::newRow("retry, bracketed text") << true << LOCKED;
        QTest::newRow("no retry, plain text") << false << LOCKED_PLAIN;
    }

    void lockedFile()
    {
        QFETCH(bool, retry);
        QFETCH(QString, text);

        const QString path = PrintOutput::dataFilePath("locked.pdf");
        // Clears a directory left by a run that stopped before its own clean-up.
        QDir(path).removeRecursively();
        QVERIFY(QDir().mkpath(path));
        // Group and others get read access on purpose, so that a retry which narrows the
        // permissions makes a visible difference.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                        | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                        | QFileDevice::ReadOther | QFileDevice::ExeOther);
        const QFileDevice::Permissions before = QFile::permissions(path);
        QVERIFY(before & QFileDevice::ReadOther);

        UrlRecorder recorder;
        ModalAnswerer answerer;
        // The answer must be waiting before the box opens, because a modal box holds up the
        // calling code until it is closed.
        answerer.answerMessageBox(QMessageBox::Ok);
        QPrinter printer(QPrinter::HighResolution);
        PrintOutput out(&printer);
        QVERIFY(!out.preparePdfFile(path, retry, text));
        // The path is set in spite of the refusal. begin() must then fail by itself, and end() and
        // openPdf() must not report success.
        out.usePdfFile(path);
        QVERIFY(!paintLine(out, "never"));
        QVERIFY(!out.succeeded());
        QVERIFY(!out.openPdf());
        QVERIFY(answerer.waitUntilDone());

        // One box: the locked-file warning; the "Print" box is left out for the same file.
        QCOMPARE(answerer.records().size(), 1);
        QCOMPARE(answerer.records().at(0).title, QString("PDF Print"));
        QCOMPARE(answerer.records().at(0).text, text.arg(QFileInfo(path).absoluteFilePath()));
        QVERIFY(recorder.urls().isEmpty());

        // The retry makes the file its owner's only; without it nothing changes.
        const QFileDevice::Permissions after = QFile::permissions(path);
        // permissions() can also report bits for the current user, so the owner's bits and those
        // of group and others are masked and compared separately.
        if (retry) {
            const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
            const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                    | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                    | QFileDevice::WriteOther | QFileDevice::ExeOther;
            // The execute bit is part of the mask, so its removal is proved as well: 0755 becomes
            // 0600.
            QCOMPARE(after & owner, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QCOMPARE(after & others, QFileDevice::Permissions());
        } else {
            QCOMPARE(after, before);
        }
        answerer.writeTranscript(QStringLiteral("messages_%1.txt").arg(retry ? "retry" : "plain"));
        QVERIFY(QDir(path).removeRecursively());
    }

    void cannotOpenTheFile_data()
    {
        QTest::addColumn<bool>("showBox");
        QTest::newRow("with box") << true;
        QTest::newRow("caller reports") << false;
    }

    // The file's folder does not exist, so preparing succeeds and the failure comes only at
    // begin(). Its second argument decides whether PrintOutput shows the box or leaves the report
    // to the caller.
    void cannotOpenTheFile()
    {
        QFETCH(bool, showBox);

        const QString path = PrintOutput::dataFilePath("no/such/folder/out.pdf");
        UrlRecorder recorder;
        ModalAnswerer answerer;
        if (showBox) {
            answerer.answerMessageBox(QMessageBox::Ok);
        }
        QPrinter printer(QPrinter::HighResolution);
        PrintOutput out(&printer);
        QVERIFY(out.preparePdfFile(path, true, LOCKED)); // nothing there to remove
        out.usePdfFile(path);
        QPainter painter;
        QVERIFY(!out.begin(painter, showBox));
        // Ending a painter that was never started must not count as a finished print.
        QVERIFY(!out.end(painter));
        QVERIFY(!out.openPdf());
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(recorder.urls().isEmpty());
        if (showBox) {
            QCOMPARE(answerer.records().size(), 1);
            // This title tells the box from the locked-file warning, which is called "PDF Print".
            QCOMPARE(answerer.records().at(0).title, QString("Print"));
            QCOMPARE(answerer.records().at(0).text,
                     QString("Nothing was printed: %1 could not be opened for printing.").arg(path));
            answerer.writeTranscript(QStringLiteral("messages_not_opened.txt"));
        } else {
            QVERIFY(answerer.records().isEmpty());
        }
    }
};

CORVALO_TEST_MAIN(TestPrintOutput)
#include "tst_print_output.moc"
