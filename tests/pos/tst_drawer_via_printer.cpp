/*
 * Checks the three ways a drawer request can end when no serial drawer is running: the drawer page
 * is printed, the page cannot be written, or a serial port failed at start-up and the printer
 * takes over. Requests come from Ctrl+E on the sale screen and from F7 in the payment dialog. Both
 * lead to pdf_print.pdf in the data folder, the name receipts use as well, so the tests clear or
 * remove that file between steps to know which action wrote it. A URL recorder shows whether a
 * document was also handed to the desktop.
 */
#include "Artifacts.h"
#include "CPOS.h"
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
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QFile>
#include <QList>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QUrl>

// A cash drawer wired to the receipt printer opens when the printer prints
// the drawer page; a serial drawer that is not running is skipped in silence.
class TestDrawerViaPrinter : public QObject
{
    Q_OBJECT

private:
    RecordingMainWindow mainWindow;

    // The payment dialog's status after F7.
    static QString drawerKey(CPOS* screen, ModalAnswerer* answerer)
    {
        QString status;
        const bool came = PayingFixture::pay(screen, answerer, [&](PayDialog* dialog) {
            // A key click only works as a shortcut in the active window, so activation is awaited
            // first.
            dialog->activateWindow();
            if (!QTest::qWaitForWindowActive(dialog)) {
                qWarning("payment dialog not active");
            }
            QTest::keyClick(dialog, Qt::Key_F7);
            // The key clicks its button when the animated press ends.
            for (int waited = 0; !PayingFixture::status(dialog).startsWith("Cash drawer") && waited < 5000;
                 waited += 10) {
                // Keeps events running in steps of 10 ms, for at most 5 seconds. The awaited
                // prefix fits success and failure alike, so the loop also stops early when the
                // drawer is not available.
                QTest::qWait(10);
            }
            status = PayingFixture::status(dialog);
        });
        // The marker text keeps a dialog that never came apart from an empty status.
        return came ? status : QStringLiteral("<no payment dialog>");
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
    }

    void printerWiredDrawer()
    {
        auto screen = PosFixture::makeScreen({{"cd_connected_to_receipt_printer", 1}});
        PrintFixture::ringUp(screen.get(), 1);
        UrlRecorder urls;
        PrintFixture::press(screen.get(), Qt::Key_E, Qt::ControlModifier);
        const QString page = PrintFixture::dataFile("pdf_print.pdf");
        QVERIFY(QFile::exists(page));
        // The drawer page is printed silently and not opened in a viewer, unlike the receipt in
        // serialDrawerThatDoesNotOpen().
        QVERIFY(urls.urls().isEmpty());
        const QString kept = Artifacts::keep(page, "drawer_page.pdf");
        const QSizeF size = PrintFixture::pageSizeMm(kept);
        // The page is 76 x 20 mm, give or take half a millimetre for rounding to PDF units.
        QVERIFY2(qAbs(size.width() - 76) < 0.5 && qAbs(size.height() - 20) < 0.5,
                 qPrintable(QString("%1 x %2").arg(size.width()).arg(size.height())));
        QCOMPARE(PdfTools::text(kept).simplified(), QStringLiteral("Open Cash Drawer Command"));
        QCOMPARE(PosFixture::statusText(screen.get()), QString());

        // Removed so that its return after F7 proves the dialog printed a page of its own; the
        // copy kept above is untouched.
        QFile::remove(page);
        ModalAnswerer answerer;
        QCOMPARE(drawerKey(screen.get(), &answerer), QStringLiteral("Cash drawer opened"));
        QVERIFY(QFile::exists(page));
    }

    // A folder at the file's path: the page cannot be written.
    void pageCannotBeWritten()
    {
        auto screen = PosFixture::makeScreen({{"cd_connected_to_receipt_printer", 1}});
        PrintFixture::ringUp(screen.get(), 1);
        // Creating the subfolder makes pdf_print.pdf itself a folder, and one that is not empty,
        // so it cannot simply be deleted and replaced by a file.
        QVERIFY(QDir().mkpath(PrintFixture::dataFile("pdf_print.pdf") + "/inside"));
        ModalAnswerer answerer;
        UrlRecorder urls;
        QCOMPARE(drawerKey(screen.get(), &answerer), QStringLiteral("Cash drawer is not available."));
        PrintFixture::press(screen.get(), Qt::Key_E, Qt::ControlModifier);
        QTRY_COMPARE(PosFixture::statusText(screen.get()), QStringLiteral("Cash drawer is not available."));
        QVERIFY(urls.urls().isEmpty());
        // The failure may show up only in the status text; a box titled "Print" would interrupt
        // the sale.
        for (const ModalRecord& r : answerer.records()) {
            QVERIFY2(r.title != "Print", qPrintable(r.text));
        }
    }

    // A serial drawer whose port does not open: one box at start-up, then the
    // drawer goes through the receipt printer, after printing and on Ctrl+E.
    void serialDrawerThatDoesNotOpen()
    {
        ModalAnswerer answerer;
        // The answer is prepared before the screen is built, because the box appears during
        // construction and blocks until it is closed.
        answerer.answerMessageBox(QMessageBox::Ok);
        auto screen = PosFixture::makeScreen({{"cd_connected_to_receipt_printer", 0}});
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Test"));
        QVERIFY(!screen->cashDrawer);
        QVERIFY(!screen->usesSerialCashDrawer());
        PrintFixture::ringUp(screen.get(), 1);
        UrlRecorder urls;
        PrintFixture::press(screen.get(), Qt::Key_F3);
        // Exactly one document is opened, the receipt. The file must still hold its text
        // afterwards, so no drawer page has replaced it under the shared name.
        QCOMPARE(urls.urls(), QList<QUrl>{QUrl::fromLocalFile(PrintFixture::dataFile("pdf_print.pdf"))});
        QVERIFY(PdfTools::text(PrintFixture::dataFile("pdf_print.pdf")).contains("SALES RECEIPT"));
        // Without this, the next check could read the receipt left by F3.
        PrintFixture::clearDataFolder();
        PrintFixture::press(screen.get(), Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(PdfTools::text(PrintFixture::dataFile("pdf_print.pdf")).simplified(),
                 QStringLiteral("Open Cash Drawer Command"));
        QCOMPARE(PosFixture::statusText(screen.get()), QString());
        // Still only the box from start-up: later drawer requests must not report the port again.
        QCOMPARE(answerer.records().size(), 1);
    }
};

CORVALO_TEST_MAIN(TestDrawerViaPrinter)
#include "tst_drawer_via_printer.moc"
