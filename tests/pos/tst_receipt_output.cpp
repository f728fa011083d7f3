/*
 * Presses the print keys on a sales screen, or PRINT in its payment dialog, and checks the outcome
 * from outside: the addresses handed over for opening, the files in the data folder and the titles
 * of the message boxes. Each test first gets a finished sale from saleScreen() and only then
 * creates its ModalAnswerer and UrlRecorder, so these see the printing and not the entry of the
 * sale.
 */
#include "Artifacts.h"
#include "CPOS.h"
#include "MessageCapture.h"
#include "ModalAnswerer.h"
#include "PayDialog.h"
#include "PayingFixture.h"
#include "PdfTools.h"
#include "PosFixture.h"
#include "PrintFixture.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"
#include "UrlRecorder.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

// F3, F4 and PRINT with tips on: which files are written and opened, and the boxes shown.
class TestReceiptOutput : public QObject
{
    Q_OBJECT

private:
    RecordingMainWindow mainWindow;

    // A screen with tips on and a sale of three lines.
    static std::unique_ptr<CPOS> saleScreen(const QVariantMap& settings)
    {
        auto screen = PosFixture::makeScreen(settings);
        PrintFixture::ringUp(screen.get(), 3);
        // Tips go on only after the lines are entered, as the tests have no ModalAnswerer until
        // this method returns. The folder is cleared last, so a PDF found later comes from the key
        // press under test.
        PosFixture::setSetting("do_not_show_help_messages", false);
        PrintFixture::clearDataFolder();
        return screen;
    }

    static QStringList titles(const ModalAnswerer& answerer)
    {
        QStringList list;
        for (const ModalRecord& r : answerer.records()) {
            list << r.title;
        }
        return list;
    }

    // Keeps the order of the names, so comparing with the recorder checks the sequence and number
    // of opened files as well.
    static QList<QUrl> files(const QStringList& names)
    {
        QList<QUrl> urls;
        for (const QString& name : names) {
            urls << QUrl::fromLocalFile(PrintFixture::dataFile(name));
        }
        return urls;
    }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        QVERIFY(PrintFixture::setUp(&mainWindow));
    }

    // Tips are answered by closing them as they come.
    void twoPrinters()
    {
        auto screen = saleScreen({{"auto_print_to_secondary_printer", true}});
        ModalAnswerer answerer;
        UrlRecorder urls;
        PrintFixture::press(screen.get(), Qt::Key_F3);
        answerer.writeTranscript("messages.txt");
        QCOMPARE(urls.urls(), files({"pdf_print.pdf", "pdf_print_secondary.pdf"}));
        for (const QString name : {"pdf_print.pdf", "pdf_print_secondary.pdf"}) {
            const QString kept = Artifacts::keep(PrintFixture::dataFile(name));
            // The word boundaries demand the whole id: a sale 12 is not found in a printed 112.
            QVERIFY(PdfTools::text(kept).contains(QRegularExpression("\\b" + screen->transactionId + "\\b")));
        }
        QVERIFY(titles(answerer).contains("Print to PDF"));
        QVERIFY(titles(answerer).contains("Secondary Print to PDF"));
    }

    void preview_data()
    {
        QTest::addColumn<int>("smallReceipt");
        QTest::newRow("template") << 0;
        QTest::newRow("small receipt") << 1;
    }

    // F4 writes and opens the PDF whatever the switch says; the switch is back for F3.
    void preview()
    {
        QFETCH(int, smallReceipt);
        // With ReceiptPrintToPDF at 0 the PDF can only come from F4 itself.
        auto screen = saleScreen({{"ReceiptPrintToPDF", 0}, {"SMALL_RECEIPT", smallReceipt}});
        ModalAnswerer answerer;
        UrlRecorder urls;
        PrintFixture::press(screen.get(), Qt::Key_F4);
        QCOMPARE(urls.urls(), files({"pdf_print.pdf"}));
        QVERIFY(QFile::exists(PrintFixture::dataFile("pdf_print.pdf")));
        // The same answerer covers both keys, so the title must be absent after F4 and F3
        // together, and the screen's own switch must read false again.
        PrintFixture::press(screen.get(), Qt::Key_F3);
        QVERIFY2(!titles(answerer).contains("Print to PDF"), qPrintable(titles(answerer).join(", ")));
        QVERIFY(!screen->receiptPrintToPdf);
    }

    void lockedFile_data()
    {
        QTest::addColumn<int>("smallReceipt");
        QTest::addColumn<bool>("brackets");
        // The two kinds of receipt word the message differently: the template puts the path in
        // square brackets, the small receipt shows it bare.
        QTest::newRow("template") << 0 << true;
        QTest::newRow("small receipt") << 1 << false;
    }

    // A folder standing at the file's path stands in for a file held open by a viewer.
    void lockedFile()
    {
        QFETCH(int, smallReceipt);
        QFETCH(bool, brackets);
        auto screen = saleScreen({{"SMALL_RECEIPT", smallReceipt}});
        const QString path = PrintFixture::dataFile("pdf_print.pdf");
        // A folder cannot be opened for writing as a file, and the one inside keeps it from being
        // removed as an empty folder.
        QVERIFY(QDir().mkpath(path + "/inside"));
        ModalAnswerer answerer;
        UrlRecorder urls;
        PrintFixture::press(screen.get(), Qt::Key_F3);
        QVERIFY(urls.urls().isEmpty());
        QList<ModalRecord> locked;
        for (const ModalRecord& r : answerer.records()) {
            // Other boxes, such as tips, may come up too, so they are passed over. One titled
            // "Print" fails the test, and "PDF Print" must appear exactly once.
            QVERIFY2(r.title != "Print", qPrintable(r.text));
            if (r.title == "PDF Print") {
                locked << r;
            }
        }
        QCOMPARE(locked.size(), 1);
        QVERIFY(locked.first().text.contains(brackets ? "[" + path + "]" : path));
        QCOMPARE(locked.first().text.contains("["), brackets);
        // The next test writes its PDF to this same path.
        QDir(path).removeRecursively();
    }

    // PRINT in the payment dialog goes through the screen's print routine once.
    void fromPaymentDialog()
    {
        auto screen = saleScreen({});
        // saleScreen() has just turned the tips on; they are turned off again so that none comes
        // between the steps in the payment dialog.
        PosFixture::setSetting("do_not_show_help_messages", true);
        ModalAnswerer answerer;
        UrlRecorder urls;
        MessageCapture capture;
        // The callback works on the open dialog: it enters 100, saves, and only then prints.
        QVERIFY(PayingFixture::pay(screen.get(), &answerer, [&](PayDialog* dialog) {
            PayingFixture::type(PayingFixture::field(dialog, "line_paid_amount"), "100");
            PayingFixture::click(dialog, "push_save");
            PayingFixture::click(dialog, "push_print");
        }));
        // One logged request and one opened file together show that the receipt was not printed
        // twice.
        QCOMPARE(capture.messages().filter(QRegularExpression("^Print requested for sale")).size(), 1);
        QCOMPARE(urls.urls(), files({"pdf_print.pdf"}));
        QVERIFY(PdfTools::text(PrintFixture::dataFile("pdf_print.pdf")).contains("SALES RECEIPT"));
    }
};

CORVALO_TEST_MAIN(TestReceiptOutput)
#include "tst_receipt_output.moc"
