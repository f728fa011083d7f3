/*
 * Follows an e-mailed receipt or invoice from the button click to the finished message. A click
 * writes a PDF into the data folder, composeEmail() wraps it in a message file below the temporary
 * folder, and that file's URL goes to the desktop, where a recorder catches it. An external Python
 * script parses the message independently, and its printed report is what most content checks
 * search. Message files are found by a fixed name, so init() removes old ones along with the data
 * folder's contents before each test. The failure tests check that neither a message nor an opened
 * URL is left behind.
 */
#include "Artifacts.h"
#include "CPOS.h"
#include "ComposeEmail.h"
#include "ModalAnswerer.h"
#include "PdfTools.h"
#include "PosFixture.h"
#include "PrintFixture.h"
#include "RecordingMainWindow.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "UrlRecorder.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QPushButton>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLatin1String>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

// "Email to Customer...": the document as a uniquely named PDF, attached to
// an unsent message that goes to the desktop's mail client.
class TestEmailFile : public QObject
{
    Q_OBJECT

private:
    RecordingMainWindow mainWindow;

    // Searches the temporary folder and everything below it, and returns an empty string when
    // there is no message. Only the first hit is returned, so a leftover from an earlier test
    // could be mistaken for the new one.
    static QString messageFile()
    {
        QDirIterator it(QDir::tempPath(), {"CorvaloComposedEmail.eml"}, QDir::Files, QDirIterator::Subdirectories);
        return it.hasNext() ? it.next() : QString();
    }

    static void removeMessages()
    {
        for (QString file = messageFile(); !file.isEmpty(); file = messageFile()) {
            QFile::remove(file);
        }
    }

    // Without a sale the screen has a customer but no open receipt or invoice, which is the state
    // two of the refusals() rows need. The customer fields are filled in after the sale is rung
    // up.
    static std::unique_ptr<CPOS> customerSale(const QVariantMap& settings = {}, bool withSale = true)
    {
        auto screen = PosFixture::makeScreen(settings);
        if (withSale) {
            PrintFixture::ringUp(screen.get(), 3);
        }
        screen->customerId = "3";
        screen->customerName = "Ann Lee";
        screen->customerEmail = "a@example.test";
        return screen;
    }

    static void click(CPOS* screen, const char* button)
    {
        screen->findChild<QPushButton*>(QLatin1String(button))->click();
    }

    // Runs the message check; its output, kept as `keepAs`.
    static QString check(const QString& message, const QString& keepAs, const QString& attachmentOut)
    {
        QProcess python;
        // The script gets the message and a path for the decoded attachment, and prints its
        // findings. A timeout of 30 seconds or a non-zero exit code gives an empty result, which
        // fails the callers' searches for expected text.
        python.start("python3", {QFINDTESTDATA("../eml_check.py"), message, attachmentOut});
        if (!python.waitForFinished(30000) || python.exitCode() != 0) {
            qWarning() << python.readAllStandardError();
            return QString();
        }
        const QByteArray out = python.readAllStandardOutput();
        QFile keep(Artifacts::path(keepAs));
        keep.open(QIODevice::WriteOnly | QIODevice::Truncate);
        keep.write(out);
        return QString::fromUtf8(out);
    }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        QVERIFY(PrintFixture::setUp(&mainWindow));
    }

    void init()
    {
        PrintFixture::clearDataFolder();
        removeMessages();
    }

    void receiptEmail()
    {
        auto screen = customerSale();
        QCOMPARE(screen->transactionId, QStringLiteral("7"));
        UrlRecorder urls;
        // The file name carries a time in seconds, so the clock is read on both sides of the click
        // and the value must lie between the two.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        click(screen.get(), "pushEmailReceiptToCustomer");
        const qint64 after = QDateTime::currentSecsSinceEpoch();

        const QStringList pdfs = QDir(PrintFixture::dataFolder()).entryList({"Receipt_7_*.pdf"}, QDir::Files);
        QCOMPARE(pdfs.size(), 1);
        // Takes the third part between underscores and cuts it at the dot: "Receipt_7_1000.pdf"
        // gives "1000.pdf" and then 1000. A part that is not a number gives 0 and fails the range
        // check.
        const qint64 seconds = pdfs.first().section('_', 2, 2).section('.', 0, 0).toLongLong();
        QVERIFY(seconds >= before && seconds <= after);
        const QString pdf = PrintFixture::dataFile(pdfs.first());

        const QString message = messageFile();
        QVERIFY(!message.isEmpty());
        // The message must sit in a folder of its own, not directly in the shared temporary
        // folder. Mode 700 below means that only the owner can enter that folder.
        QCOMPARE(QFileInfo(message).absolutePath() == QDir::tempPath(), false);
        QProcess stat;
        stat.start("stat", {"-c", "%a", QFileInfo(message).absolutePath()});
        QVERIFY(stat.waitForFinished(10000));
        QCOMPARE(stat.readAllStandardOutput().trimmed(), QByteArray("700"));
        QCOMPARE(urls.urls(), QList<QUrl>{QUrl::fromLocalFile(message)});
        Artifacts::keep(message);

        const QString attachment = Artifacts::path("attachment.pdf");
        const QString out = check(message, "eml_check.txt", attachment);
        QVERIFY(!out.isEmpty());
        // The script prints line breaks in the body as the visible characters \r\n, so the
        // expected text holds escaped backslashes.
        for (const QString& line :
             {QString("header To: 'a@example.test'"), QString("header Subject: 'Receipt No. 7'"),
              QString("header X-Unsent: '1'"), QString("type: multipart/mixed"), QString("parts: 2"),
              QString("part: text/plain"), QString("part: application/pdf"),
              QString("body: Please find attached the receipt.\\r\\nATTACHED FILE PATH: " + pdf),
              QString("attachment name: " + pdfs.first()), QString("attachment filename: " + pdfs.first()),
              QString("defects: 0")}) {
            QVERIFY2(out.contains(line), qPrintable(line + " missing in\n" + out));
        }
        // MIME allows at most 76 characters on an encoded line. If the label is missing from the
        // report the number becomes 0, which the lower bound catches.
        const int longest = out.section("base64 longest line: ", 1, 1).section('\n', 0, 0).toInt();
        QVERIFY(longest > 0 && longest <= 76);
        // The decoded attachment has to equal the PDF on disk byte for byte.
        QFile a(attachment), b(pdf);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), b.readAll());
        QVERIFY(PdfTools::text(attachment).contains("Receipt Number"));
    }

    void refusals_data()
    {
        QTest::addColumn<bool>("customer");
        QTest::addColumn<bool>("invoice");
        QTest::addColumn<QString>("status");
        QTest::newRow("no customer") << false << false << "No customer selected.";
        QTest::newRow("no receipt") << true << false << "Please start new receipt first.";
        QTest::newRow("no invoice") << true << true << "Please start new invoice first.";
    }

    void refusals()
    {
        QFETCH(bool, customer);
        QFETCH(bool, invoice);
        QFETCH(QString, status);
        // Each row lacks exactly one thing. Without a customer there is a sale, so the message can
        // only be about the customer; with a customer there is no sale. POS_MODE 0 selects
        // invoices and 1 receipts.
        auto screen = customerSale({{"POS_MODE", invoice ? 0 : 1}}, !customer);
        if (!customer) {
            screen->customerId.clear();
        }
        UrlRecorder urls;
        click(screen.get(), invoice ? "pushEmailInvoiceToCustomer" : "pushEmailReceiptToCustomer");
        QCOMPARE(PosFixture::statusText(screen.get()), status);
        // A refusal must come before any work: no URL, no PDF and no message file.
        QVERIFY(urls.urls().isEmpty());
        QVERIFY(QDir(PrintFixture::dataFolder()).entryList(QDir::Files).isEmpty());
        QVERIFY(messageFile().isEmpty());
    }

    void headerInjection()
    {
        auto screen = customerSale();
        // A line break inside the address would start a header line of its own. Both characters
        // are expected to be dropped, which leaves the rest as part of the To value and no Bcc
        // header.
        screen->customerEmail = "a@example.test\r\nBcc: x@example.test";
        UrlRecorder urls;
        click(screen.get(), "pushEmailReceiptToCustomer");
        const QString out = check(messageFile(), "eml_check_injection.txt", Artifacts::path("injection.pdf"));
        QVERIFY(out.contains("header To: 'a@example.testBcc: x@example.test'"));
        QVERIFY(!out.contains("header Bcc"));
    }

    // With the small receipt configured the attachment is still the template.
    void invoiceEmail_data()
    {
        QTest::addColumn<bool>("invoice");
        QTest::addColumn<int>("smallReceipt");
        QTest::newRow("invoice") << true << 0;
        QTest::newRow("receipt, small receipt configured") << false << 1;
    }

    void invoiceEmail()
    {
        QFETCH(bool, invoice);
        QFETCH(int, smallReceipt);
        auto screen = customerSale({{"POS_MODE", invoice ? 0 : 1}, {"SMALL_RECEIPT", smallReceipt}});
        UrlRecorder urls;
        click(screen.get(), invoice ? "pushEmailInvoiceToCustomer" : "pushEmailReceiptToCustomer");
        // The number that follows comes from the screen, so the pattern matches only the PDF of
        // this very document.
        const QString prefix = invoice ? "Invoice_" : "Receipt_";
        const QStringList pdfs =
            QDir(PrintFixture::dataFolder()).entryList({prefix + screen->transactionId + "_*.pdf"}, QDir::Files);
        QCOMPARE(pdfs.size(), 1);
        const QString out = check(messageFile(), QString("eml_check_%1.txt").arg(prefix), Artifacts::path("a.pdf"));
        QVERIFY(out.contains(QString("header Subject: '%1 No. %2'").arg(invoice ? "Invoice" : "Receipt",
                                                                         screen->transactionId)));
        // The heading inside the PDF has to match the document type too, not just its file name.
        QVERIFY(PdfTools::text(PrintFixture::dataFile(pdfs.first())).contains(invoice ? "Invoice Number" : "Receipt Number"));
    }

    // The file written directly: an "=" and a long line survive the body's
    // encoding, text outside Latin-1 becomes "?", and a second call replaces the first.
    void messageText()
    {
        const QString folder = TestEnvironment::root() + "/a=b";
        QVERIFY(QDir().mkpath(folder));
        const QString attachment = folder + "/Doc=1.pdf";
        QFile file(attachment);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The content need not be a real PDF. As base64, 100 bytes become 136 characters, so the
        // encoder has to break them over at least two lines.
        file.write(QByteArray(100, '\x01'));
        file.close();
        UrlRecorder urls;
        QVERIFY(composeEmail("first@example.test", "", "First", "", attachment));
        const QString body = "Line one = " + QString(90, 'x') + "\r\nPath: " + attachment;
        QVERIFY(composeEmail("shop@example.test", QString::fromUtf8("Caf\u00e9 \u20ac"),
                             QString::fromUtf8("Fa\u00e7ade \u20ac"), body, attachment));
        QCOMPARE(urls.urls().size(), 2);
        // Both calls open the same path, so the second message took the place of the first.
        QCOMPARE(urls.urls().first(), urls.urls().last());
        const QString out = check(messageFile(), "eml_check_direct.txt", Artifacts::path("direct.bin"));
        QVERIFY2(out.contains("header To: 'shop@example.test'"), qPrintable(out));
        QFile message(messageFile());
        QVERIFY(message.open(QIODevice::ReadOnly));
        const QByteArray raw = message.readAll();
        // The raw bytes are compared because Latin-1 stores the accented letter as the single byte
        // E9, while the euro sign has no place in it and turns into a question mark.
        QVERIFY(raw.contains("\r\nFrom: Caf\xe9 ?\r\n"));
        // The literal is split after \xe7 because the letters "ade" are hex digits too and would
        // be read as part of the escape.
        QVERIFY(raw.contains("\r\nSubject: Fa\xe7" "ade ?\r\n"));
        // The body is followed by two line breaks of the message and then the newline that ends
        // the script's own output line.
        QVERIFY(out.contains("body: " + QString(body).replace("\r\n", "\\r\\n") + "\\r\\n\\r\\n\n"));
        QVERIFY(out.contains("attachment name: Doc=1.pdf"));
        QVERIFY(out.contains("defects: 0"));
        QFile decoded(Artifacts::path("direct.bin"));
        QVERIFY(decoded.open(QIODevice::ReadOnly));
        QCOMPARE(decoded.readAll(), QByteArray(100, '\x01'));
        // An attachment that cannot be read: nothing is written or opened.
        QVERIFY(!composeEmail("a@example.test", "", "Missing", "", folder + "/missing.pdf"));
        // The count stays at 2, so the failed call opened nothing.
        QCOMPARE(urls.urls().size(), 2);
    }

    // A regular file where the data folder should be: the PDF cannot be written.
    void pdfCannotBeWritten()
    {
        auto screen = customerSale();
        // The old value is kept because the variable belongs to the whole process and later code
        // needs the real data folder.
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        const QString blocker = TestEnvironment::root() + "/not-a-folder";
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // A path below a regular file can never be created as a folder. It is set only after the
        // sale, so the setup still works with the normal folder.
        qputenv("XDG_DATA_HOME", QFile::encodeName(blocker + "/data"));
        ModalAnswerer answerer;
        UrlRecorder urls;
        click(screen.get(), "pushEmailReceiptToCustomer");
        // Restored right after the click and before the first check, since a failing check returns
        // from the function at once.
        qputenv("XDG_DATA_HOME", dataHome);
        QStringList titles;
        for (const ModalRecord& r : answerer.records()) {
            titles << r.title;
        }
        // The print failure is reported in its own box, and the status text then says that no
        // message was created.
        QVERIFY2(titles.contains("Print"), qPrintable(titles.join(", ")));
        QVERIFY(messageFile().isEmpty());
        QVERIFY(urls.urls().isEmpty());
        QCOMPARE(PosFixture::statusText(screen.get()), QStringLiteral("The e-mail message could not be created."));
    }
};

CORVALO_TEST_MAIN(TestEmailFile)
#include "tst_email_file.moc"
