/*
 * Prints test receipts from a settings page to PDF and checks the result with PdfTools. init()
 * gives each test a reset store, a cleared output path and a new dialog with the page shown;
 * cleanup() deletes the dialog and fails the test if the ModalAnswerer reports failures. A test
 * changes the form or the store, then printPdf() clicks the print button and returns the kept
 * file, whose size, text, word positions, images or rendered pixels are examined. The UrlRecorder
 * tells which file the program asked to open.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "ModalAnswerer.h"
#include "PdfTools.h"
#include "PrintOutput.h"
#include "RecordingMainWindow.h"
#include "SettingsDialog.h"
#include "SettingsFixture.h"
#include "SettingsPage.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "UrlRecorder.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QIODevice>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>
#include <QRectF>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSettings>
#include <QSpinBox>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTransform>
#include <QUrl>
#include <QVariant>

namespace {

const int receiptRow = 5;

QString testPdf()
{
    return PrintOutput::dataFilePath(QStringLiteral("pdf_print.pdf"));
}

// Page width and height in points from pdfinfo's "W x H pts" line.
QSizeF pageSizePts(const QString& file)
{
    // For "215 x 482 pts" the two captures give QSizeF(215, 482). Text without such a part gives
    // an invalid size, whose width and height of -1 fail the size checks.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("([0-9.]+) x ([0-9.]+) pts")).match(PdfTools::pageSize(file));
    return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QSizeF();
}

// The first page rendered to PNG and kept as `name`.
QImage render(const QString& pdf, const QString& name)
{
    // pdftoppm adds .png to the base name itself, and -singlefile keeps it from adding a page
    // number, so upright.png is asked for as upright. If no image can be loaded the result is a
    // null QImage.
    const QString base = Artifacts::path(QFileInfo(name).completeBaseName());
    PdfTools::run(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"),
                   QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"),
                   pdf, base});
    return QImage(base + QStringLiteral(".png"));
}

}

class TestSettingsReceiptTest : public QObject
{
    Q_OBJECT

    RecordingMainWindow window;
    ModalAnswerer answerer;
    // Both are made in init() and deleted in cleanup(), so they are null between tests.
    UrlRecorder* recorder = nullptr;
    SettingsDialog* dialog = nullptr;

    QWidget* page() { return dialog->page(receiptRow); }

    void click(const char* button)
    {
        // A click lands on what the user can see: scroll the button into view.
        auto* target = settingsChild<QPushButton>(page(), button);
        // The cast is unchecked: the page widget itself has to be a QScrollArea.
        static_cast<QScrollArea*>(page())->ensureWidgetVisible(target);
        QTest::mouseClick(target, Qt::LeftButton);
    }

    // A PDF test print with the form as it is; the file kept as `name`.
    QString printPdf(const QString& name)
    {
        // Cleared so that urls() afterwards holds what this one print opened. An empty string
        // comes back when the path holds no regular file.
        recorder->clear();
        click("push_print_pdf_test_on_main_pos_printer");
        if (!QFileInfo(testPdf()).isFile()) {
            return QString();
        }
        return Artifacts::keep(testPdf(), name);
    }

private slots:
    void initTestCase() { QDir(Artifacts::artifactsDir()).removeRecursively(); }

    void init()
    {
        SettingsFixture::reset(&window);
        answerer.clear();
        // lockedPdfStops() puts a folder at the PDF's path and may end early with it still there,
        // so both a folder and a plain file are cleared away.
        QDir(testPdf()).removeRecursively();
        QFile::remove(testPdf());
        recorder = new UrlRecorder(this);
        dialog = new SettingsDialog(&window);
        dialog->show();
        dialog->selectPage(receiptRow);
    }

    void cleanup()
    {
        // Runs after failed tests and data rows too, so the dialog goes before the window it was
        // built on.
        delete dialog;
        dialog = nullptr;
        delete recorder;
        recorder = nullptr;
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        SettingsFixture::keepStore();
    }

    void defaultsToPdf()
    {
        const QString kept = printPdf(QStringLiteral("pdf_print.pdf"));
        QVERIFY(!kept.isEmpty());
        // 76 / 25.4 * 72 is 215.4 points and 170 mm comes to 481.9, so a page of 215 x 482 is
        // within the 1.5 allowed.
        const QSizeF size = pageSizePts(kept);
        // 76 x 170 mm; Qt writes whole points.
        QVERIFY2(qAbs(size.width() - 76 / 25.4 * 72) <= 1.5, qPrintable(PdfTools::pageSize(kept)));
        QVERIFY2(qAbs(size.height() - 170 / 25.4 * 72) <= 1.5, qPrintable(PdfTools::pageSize(kept)));
        QCOMPARE(PdfTools::pageCount(kept), 1);
        const QString text = PdfTools::text(kept);
        for (const char* expected : {"*** TEST PAGE - NO REAL VALUES ***", "Receipt Nr. : 12321", "3.250Kg", "10Tab",
                                     "500g", "109.99", "109.98", "19.98", "Sub Total : $ 99.99", "Total Sales Tax : $ 9.99",
                                     "Grand Total : $ 99.99", "Payment Method : CASH", "Special Receipt Notes",
                                     "Promo text line 1", "My Company", "Ph: 111-222-333"}) {
            QVERIFY2(text.contains(QLatin1String(expected)), expected);
        }
        QVERIFY(!text.contains(QStringLiteral("Sub quantity")));
        QCOMPARE(recorder->urls(), QList<QUrl>{QUrl::fromLocalFile(testPdf())});
        Artifacts::saveScreenshot(dialog, QStringLiteral("receipt_test_page"));

        // Set in the store while the dialog stays open: the print has to pick up the setting when
        // the button is clicked, not when the page was loaded.
        SettingsFixture::store()->setValue(QStringLiteral("enable_tax"), false);
        const QString noTax = printPdf(QStringLiteral("pdf_print_notax.pdf"));
        const QString noTaxText = PdfTools::text(noTax);
        QVERIFY(!noTaxText.contains(QStringLiteral("Sub Total")));
        QVERIFY(!noTaxText.contains(QStringLiteral("Sales Tax")));
        QVERIFY(noTaxText.contains(QStringLiteral("Grand Total : $ 99.99")));
    }

    void upsideDownIsUprightTurned()
    {
        // The default bottom margin is 15 against 5 at the top. With both at 5, a half turn leaves
        // the content area in the same place, which the pixel comparison relies on.
        settingsChild<QSpinBox>(page(), "spinMarginBottom")->setValue(5);
        auto* direction = settingsChild<QComboBox>(page(), "comboPrintDirection");
        QCOMPARE(direction->currentText(), QStringLiteral("Upside Up Direction"));
        const QImage upright = render(printPdf(QStringLiteral("upright.pdf")), QStringLiteral("upright.png"));
        direction->setCurrentIndex(0);
        QCOMPARE(direction->currentText(), QStringLiteral("Upside Down Direction"));
        const QImage upsideDown = render(printPdf(QStringLiteral("upside_down.pdf")), QStringLiteral("upside_down.png"));
        QVERIFY(!upright.isNull());
        QCOMPARE(upsideDown.size(), upright.size());

        // Ink of the turned upright page finds ink within two pixels on the
        // upside-down page: half-point rounding of the page and anti-aliasing
        // shift it a little, the clock may tick between the prints.
        const QImage turned = upright.transformed(QTransform().rotate(180));
        // Dark means a grey level under 128. Points outside the page count as blank, so the search
        // around an edge pixel needs no limits of its own.
        auto ink = [](const QImage& image, int x, int y) {
            return x >= 0 && y >= 0 && x < image.width() && y < image.height() && qGray(image.pixel(x, y)) < 128;
        };
        int inked = 0;
        int unmatched = 0;
        for (int y = 0; y < turned.height(); ++y) {
            for (int x = 0; x < turned.width(); ++x) {
                if (!ink(turned, x, y)) {
                    continue;
                }
                ++inked;
                bool found = false;
                for (int dy = -2; dy <= 2 && !found; ++dy) {
                    for (int dx = -2; dx <= 2 && !found; ++dx) {
                        found = ink(upsideDown, x + dx, y + dy);
                    }
                }
                unmatched += found ? 0 : 1;
            }
        }
        // Rules out a nearly blank page and gives the limit below some room: 5000 dark pixels
        // allow at most 99 unmatched, while under 50 the integer division gives 0 and no count
        // could pass.
        QVERIFY(inked > 1000);
        QVERIFY2(unmatched < inked / 50, qPrintable(QStringLiteral("%1 of %2").arg(unmatched).arg(inked)));
        qInfo("rotated=ok");
    }

    void logoPlacement()
    {
        settingsChild<QRadioButton>(page(), "radio_top_middle_pos")->setChecked(true);
        const QString topMiddle = printPdf(QStringLiteral("top_middle.pdf"));
        // The default page is 170 mm, about 482 points; with the logo above the text it has to be
        // longer.
        QVERIFY(pageSizePts(topMiddle).height() > 482.5);
        QCOMPARE(PdfTools::imageSizes(topMiddle).size(), 1);
        const QImage rendered = render(topMiddle, QStringLiteral("top_middle.png"));
        QVERIFY(!rendered.isNull());
        // The company name is centred below the logo.
        const QList<QRectF> name = PdfTools::wordBoxes(topMiddle, 1, QStringLiteral("Company"));
        QVERIFY(!name.isEmpty());
        const QSizeF size = pageSizePts(topMiddle);
        // 5 mm of top margin is 14.2 points, so the name has to start lower than 34.2 points from
        // the top.
        QVERIFY2(name.first().top() > 5 / 25.4 * 72 + 20, "the company block starts below the logo");
        QVERIFY(qAbs(name.first().center().x() - size.width() / 2) < size.width() / 4);
    }

    void logoSources_data()
    {
        QTest::addColumn<QVariant>("logo");
        QTest::addColumn<int>("images");
        QTest::addColumn<QString>("kept");
        // An invalid QVariant leaves the key out of the store, and the receipt then carries one
        // image. A QVariant holding a null QString is still valid, so the next row does write the
        // key.
        QTest::newRow("absent") << QVariant() << 1 << "absent_logo";
        QTest::newRow("empty") << QVariant(QString()) << 0 << "empty_logo";
        QTest::newRow("broken") << QVariant(QStringLiteral("broken.png")) << 0 << "broken_logo";
        QTest::newRow("generated") << QVariant(QStringLiteral("logo.png")) << 1 << "generated_logo";
    }

    void logoSources()
    {
        QFETCH(QVariant, logo);
        QFETCH(int, images);
        QFETCH(QString, kept);
        if (logo.isValid()) {
            QString value = logo.toString();
            if (value == QLatin1String("broken.png")) {
                // The file object closes at the end of this block, so the text is on disk before
                // the print reads it.
                QFile broken(Artifacts::path(value));
                QVERIFY(broken.open(QIODevice::WriteOnly));
                broken.write("not an image");
                value = broken.fileName();
            } else if (value == QLatin1String("logo.png")) {
                QImage image(300, 150, QImage::Format_RGB32);
                image.fill(QColor(20, 40, 160));
                value = Artifacts::path(value);
                QVERIFY(image.save(value));
            }
            SettingsFixture::store()->setValue(QStringLiteral("REPORT_COMPANY_LOGO"), value);
        }
        const QString pdf = printPdf(kept + QStringLiteral(".pdf"));
        QVERIFY(!pdf.isEmpty());
        render(pdf, kept + QStringLiteral(".png"));
        QCOMPARE(PdfTools::imageSizes(pdf).size(), images);
        QVERIFY(PdfTools::text(pdf).contains(QStringLiteral("My Company")));
        if (kept == QLatin1String("generated_logo")) {
            // A third of the printable width at the image's 2:1 aspect.
            const QStringList sizes = PdfTools::imageSizes(pdf);
            const QStringList wh = sizes.first().split(QLatin1Char('x'));
            // Sizes come as "WxH": 60x30 gives 60 - 60 = 0, and the 2 allowed takes up rounding,
            // as for 61x30.
            QVERIFY(qAbs(wh.at(0).toInt() - 2 * wh.at(1).toInt()) <= 2);
        }
    }

    // No receipt printer to hand the test to: it lands in the PDF file and is opened.
    void receiptPrinterFallsBackToPdf_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::newRow("pdf item") << "Print to PDF";
        QTest::newRow("empty") << "";
        QTest::newRow("not installed") << "Gone Printer";
    }

    void receiptPrinterFallsBackToPdf()
    {
        QFETCH(QString, printer);
        SettingsFixture::store()->setValue(QStringLiteral("receiptPrinter"), printer);
        recorder->clear();
        click("push_print_test_on_main_pos_printer");
        QVERIFY(QFileInfo(testPdf()).isFile());
        QVERIFY(PdfTools::text(testPdf()).contains(QStringLiteral("TEST PAGE")));
        QCOMPARE(recorder->urls(), QList<QUrl>{QUrl::fromLocalFile(testPdf())});
    }

    void lockedPdfStops()
    {
        // A folder at the PDF's path cannot be opened as a file, and the file inside keeps it from
        // being removed as an empty one.
        QVERIFY(QDir().mkpath(testPdf()));
        QFile inside(testPdf() + QStringLiteral("/open.txt"));
        QVERIFY(inside.open(QIODevice::WriteOnly));
        inside.close();
        const int before = answerer.records().size();
        // Queued before the click, since the message box is modal and the click does not return
        // until it is answered.
        answerer.answerMessageBox(QMessageBox::Ok);
        click("push_print_pdf_test_on_main_pos_printer");
        QVERIFY(answerer.waitUntilDone());
        // Exactly one box and nothing opened: the print stops at the warning and leaves the folder
        // and its content alone.
        QCOMPARE(answerer.records().size(), before + 1);
        const ModalRecord warning = answerer.last();
        QCOMPARE(warning.title, QStringLiteral("PDF Print"));
        QVERIFY2(warning.text.contains(QFileInfo(testPdf()).absoluteFilePath()), qPrintable(warning.text));
        QVERIFY(recorder->urls().isEmpty());
        QVERIFY(QFileInfo(testPdf()).isDir());
        QVERIFY(inside.exists());
        QDir(testPdf()).removeRecursively();
    }
};

CORVALO_TEST_MAIN(TestSettingsReceiptTest)
#include "tst_settings_receipt_test.moc"
