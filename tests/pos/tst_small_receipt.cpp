/*
 * Prints small receipts through the till screen's F4 preview and inspects the resulting PDF: page
 * size, text order, word positions and images. A test builds a screen with receiptScreen, rings up
 * goods, fills in boxes where needed and calls preview, which hands back the kept file or an empty
 * string on failure. Every preview writes to the same file name, so the data folder is cleared
 * before each one and the result is kept under a name of its own. The stock and the main window
 * are set up once for all tests.
 */
#include "Artifacts.h"
#include "CPOS.h"
#include "PdfTools.h"
#include "PosFixture.h"
#include "PrintFixture.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"
#include "UrlRecorder.h"

#include <QDir>
#include <QChar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QList>
#include <QObject>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QVariant>

#include <algorithm>

// The small till receipt ("SMALL_RECEIPT" 1), painted by the screen into its PDF file.
class TestSmallReceipt : public QObject
{
    Q_OBJECT

private:
    // setUp is given a pointer to this window, so it is a member and outlives each screen the
    // tests create.
    RecordingMainWindow mainWindow;

    // The receipt kind is inserted last and replaces an entry of the same key, so the caller's
    // settings cannot switch it off.
    static std::unique_ptr<CPOS> receiptScreen(QVariantMap settings = {})
    {
        settings.insert("SMALL_RECEIPT", 1);
        return PosFixture::makeScreen(settings);
    }

    // F4 (the preview writes and opens the PDF); the file kept as `keepAs`.
    static QString preview(CPOS* screen, const QString& keepAs)
    {
        // With the folder emptied first, a PDF left by an earlier preview cannot be taken for the
        // result of this one.
        PrintFixture::clearDataFolder();
        // Has to exist before the key press, since the PDF is opened while F4 is handled.
        UrlRecorder urls;
        PrintFixture::press(screen, Qt::Key_F4);
        const QString file = PrintFixture::dataFile("pdf_print.pdf");
        // Exactly one opened address is accepted, that of the PDF; none, another or a second one
        // gives an empty string, which callers check with isEmpty.
        if (urls.urls() != QList<QUrl>{QUrl::fromLocalFile(file)}) {
            qWarning() << "opened:" << urls.urls();
            return QString();
        }
        return Artifacts::keep(file, keepAs);
    }

    // Where each piece is found after the previous one; -1 for a piece out of order.
    static QString missingInOrder(const QString& text, const QStringList& pieces)
    {
        // Each search starts where the previous piece ended. For the text "B A" and the pieces A,
        // B, the A is found at 2, the search goes on from 3, and B is returned as the piece out of
        // order. An empty result means that all were found in turn.
        int from = 0;
        for (const QString& piece : pieces) {
            const int at = text.indexOf(piece, from);
            if (at < 0) {
                return piece;
            }
            from = at + piece.size();
        }
        return QString();
    }

    static void setReceiptNote(CPOS* screen, const QString& note)
    {
        screen->findChild<QTextEdit*>("textReceiptNotes")->setPlainText(note);
    }

private slots:
    void initTestCase()
    {
        // Old artifacts go first, before any test keeps a file, so the folder afterwards holds
        // files of this run only.
        QDir(Artifacts::artifactsDir()).removeRecursively();
        QVERIFY(PrintFixture::setUp(&mainWindow));
    }

    void paperSizeAndOrder()
    {
        // A receipt without items gives the base paper, 76 by 130 mm; the one below, with three
        // lines, a note and two promo lines, must grow to 160 mm and still be one page.
        auto empty = receiptScreen();
        const QString emptyFile = preview(empty.get(), "receipt_empty.pdf");
        QVERIFY(!emptyFile.isEmpty());
        QSizeF size = PrintFixture::pageSizeMm(emptyFile);
        QVERIFY2(qAbs(size.width() - 76) < 0.5 && qAbs(size.height() - 130) < 0.5,
                 qPrintable(QString("%1 x %2").arg(size.width()).arg(size.height())));

        auto screen = receiptScreen({{"promo", "Thank you for shopping\nSee you soon"}});
        PrintFixture::ringUp(screen.get(), 3);
        setReceiptNote(screen.get(), "Keep this receipt");
        PosFixture::setText(screen.get(), "lineEditPaid", "100");
        const QString file = preview(screen.get(), "receipt_three_lines.pdf");
        QVERIFY(!file.isEmpty());
        size = PrintFixture::pageSizeMm(file);
        QVERIFY2(qAbs(size.width() - 76) < 0.5 && qAbs(size.height() - 160) < 0.5,
                 qPrintable(QString("%1 x %2").arg(size.width()).arg(size.height())));
        QCOMPARE(PdfTools::pageCount(file), 1);

        const QString text = PdfTools::text(file);
        // Several pieces stop before the amount, as with "Change : $ ", so the check is about the
        // order of the blocks and not about each sum.
        const QString missing = missingInOrder(
            text, {"My Company", "Street Line", "Post Code", "City Name", "Ph: 111-222-333", "Date : ",
                   "Receipt Nr. : " + screen->transactionId, "Customer :", "Served By : admin", "Qty", "Product",
                   "Price", "Total", "Apple", "Bread", "Cheese", "Sub Total : $ ", "Total Sales Tax : $ ",
                   "Grand Total : $ ", "Paid : $ 100", "Change : $ ", "Payment Method : CASH", "Keep this receipt",
                   "Thank you for shopping", "See you soon"});
        QVERIFY2(missing.isEmpty(), qPrintable(missing + " not in order in\n" + text));
    }

    // Each row gives screen settings, texts by the object name of their box, and the pieces that
    // must or must not be printed. In the second row nothing is paid, so an amount due is
    // expected; in the last, 21.00 is exactly the total of the three lines, so the change is 0.00
    // and nothing is due.
    void totalsLines_data()
    {
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<QVariantMap>("boxes");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("no tax") << QVariantMap{{"enable_tax", 0}} << QVariantMap{{"lineEditPaid", "100"}}
                                << QStringList{"Grand Total", "Change : $ "}
                                << QStringList{"Sub Total", "Total Sales Tax", "Discounted Total"};
        QTest::newRow("negative adjustment") << QVariantMap{{"enable_total_adjustment", 1}}
                                             << QVariantMap{{"lineEditAdjustment", "-1"}}
                                             << QStringList{"Discounted Total : $ ", "Total Discount : $ -1.00",
                                                            "Amount Due : $ "}
                                             << QStringList{};
        QTest::newRow("exact payment") << QVariantMap{} << QVariantMap{{"lineEditPaid", "21.00"}}
                                       << QStringList{"Change : $ 0.00"} << QStringList{"Amount Due"};
    }

    void totalsLines()
    {
        QFETCH(QVariantMap, settings);
        QFETCH(QVariantMap, boxes);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        auto screen = receiptScreen(settings);
        PrintFixture::ringUp(screen.get(), 3);
        // The boxes are filled after the goods are rung up, so the payment or adjustment applies
        // to the finished sale.
        for (auto it = boxes.cbegin(); it != boxes.cend(); ++it) {
            PosFixture::setText(screen.get(), it.key(), it.value().toString());
        }
        const QString file = preview(screen.get(), QString(QTest::currentDataTag()).replace(' ', '_') + ".pdf");
        QVERIFY(!file.isEmpty());
        const QString text = PdfTools::text(file);
        for (const QString& piece : present) {
            QVERIFY2(text.contains(piece), qPrintable(piece + " missing in\n" + text));
        }
        for (const QString& piece : absent) {
            QVERIFY2(!text.contains(piece), qPrintable(piece + " present in\n" + text));
        }
    }

    // A name too long for its column is cut with a blank's width to spare
    // before the price, never flush against it.
    void longNameLeavesGap()
    {
        QVERIFY(PosFixture::addStock(
                    PosFixture::stock("CHEDDAR", "Cheddar Cheese 500 g Mature Farmhouse", 1, 5.49, 100)) > 0);
        auto screen = receiptScreen();
        PosFixture::scan(screen.get(), "CHEDDAR");
        const QString file = preview(screen.get(), "receipt_long_name.pdf");
        QVERIFY(!file.isEmpty());
        const QList<PrintFixture::Word> words = PrintFixture::words(file);
        // The first word of the name marks the item's line; the words that share its page and
        // height are then gathered from the whole file.
        const auto first = std::find_if(words.cbegin(), words.cend(),
                                        [](const PrintFixture::Word& w) { return w.text == "Cheddar"; });
        QVERIFY(first != words.cend());
        QList<PrintFixture::Word> line;
        for (const PrintFixture::Word& w : words) {
            if (w.page == first->page && qAbs(w.box.center().y() - first->box.center().y()) < 1.0) {
                line << w;
            }
        }
        // Words in a PDF need not be stored in reading order, so they are sorted from left to
        // right before neighbours are compared.
        std::sort(line.begin(), line.end(),
                  [](const PrintFixture::Word& a, const PrintFixture::Word& b) { return a.box.left() < b.box.left(); });
        QStringList texts;
        for (const PrintFixture::Word& w : line) {
            texts << w.text;
        }
        // The first 5.49 from the left is taken as the price, as the line total further right may
        // show the same figure. The index is -1 if it is not found; more than 1 means that at
        // least two words stand before it.
        const int price = texts.indexOf("5.49");
        QVERIFY2(price > 1, qPrintable(texts.join(' ')));
        const PrintFixture::Word& lastOfName = line.at(price - 1);
        // U+2026 is the ellipsis, which shows that the name really was cut; a name that fitted
        // would say nothing about the gap.
        QVERIFY2(lastOfName.text.endsWith(QChar(0x2026)), qPrintable(texts.join(' ')));
        const double gap = line.at(price).box.left() - lastOfName.box.right();
        qInfo("gap before the price: %.2f pt (%s)", gap, qPrintable(texts.join(' ')));
        // A blank of the 7-point body font is about 2 points wide.
        QVERIFY2(gap >= 1.5, qPrintable(QString::number(gap)));
    }

    // Lines beyond the paper go on to a new page, without the column heads.
    void longReceipt()
    {
        auto screen = receiptScreen({{"receipt_font_size", 2}});
        PrintFixture::ringUp(screen.get(), 200);
        const QString file = preview(screen.get(), "receipt_200_lines.pdf");
        QVERIFY(!file.isEmpty());
        QVERIFY(PdfTools::pageCount(file) > 1);
        const QString page2 = PdfTools::text(file, 2, 2).trimmed();
        QVERIFY2(!page2.startsWith("Qty"), qPrintable(page2.left(80)));
        // The first text line of page two must already hold an item, so neither the column heads
        // nor other text comes before the continued list.
        QVERIFY2(page2.section('\n', 0, 0).contains(QRegularExpression("Apple|Bread|Cheese")),
                 qPrintable(page2.left(80)));
    }

    void upsideDown()
    {
        auto screen = receiptScreen();
        PosFixture::setSetting("printDirection", 1);
        PrintFixture::ringUp(screen.get(), 1);
        const QString file = preview(screen.get(), "receipt_upside_down.pdf");
        QVERIFY(!file.isEmpty());
        const QList<PrintFixture::Word> words = PrintFixture::words(file);
        bool found = false;
        for (const auto& w : words) {
            if (w.page == 1 && w.text == "Company") {
                found = true;
                // Heights are measured from the top of the page, so a centre beyond half the
                // height lies in the lower part, where the heading lands once the receipt is
                // turned.
                QVERIFY2(w.box.center().y() > w.pageSize.height() / 2, "the company name is not at the bottom");
            }
        }
        // Without this the test would pass even if the word were never found, because the loop
        // would then check nothing.
        QVERIFY(found);
    }

    // The first row relies on the default settings for a logo at the right; a file that does not
    // exist and a size of 0 must both print no image.
    void logo_data()
    {
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<int>("images");
        QTest::newRow("right") << QVariantMap{} << 1;
        QTest::newRow("centred") << QVariantMap{{"logo_pos_right", 0}} << 1;
        QTest::newRow("missing file") << QVariantMap{{"REPORT_COMPANY_LOGO", "/nonexistent/logo.png"}} << 0;
        QTest::newRow("size 0") << QVariantMap{{"logoSize", 0}} << 0;
    }

    void logo()
    {
        QFETCH(QVariantMap, settings);
        QFETCH(int, images);
        auto screen = receiptScreen(settings);
        const QString file = preview(screen.get(), QString("logo_%1.pdf").arg(QTest::currentDataTag()).replace(' ', '_'));
        QVERIFY(!file.isEmpty());
        const QStringList sizes = PdfTools::imageSizes(file);
        QCOMPARE(sizes.size(), images);
        // 96 dpi: the printable width of 76 - 2 x 5 mm.
        const int printableWidth = qRound(66 / 25.4 * 96);
        const QSizeF page = PrintFixture::pageSizeMm(file);
        // With no logo the paper keeps its base height and the company name is the first text.
        if (images == 0) {
            QVERIFY(qAbs(page.height() - 130) < 0.5);
            QCOMPARE(PdfTools::text(file).trimmed().section('\n', 0, 0).trimmed(), QStringLiteral("My Company"));
            return;
        }
        // Sizes come as width x height, so the parts before and after the x are the two pixel
        // counts.
        const int width = sizes.first().section('x', 0, 0).toInt();
        const int height = sizes.first().section('x', 1, 1).toInt();
        QVERIFY2(qAbs(width - printableWidth / 3) <= 2, qPrintable(sizes.first()));
        // Only the centred row carries this key. There the paper grows by the logo's height plus 5
        // pixels, turned into millimetres: a logo 43 pixels high would add 48 * 25.4 / 96 = 12.7
        // mm, making 142.7 mm. At the right the logo adds no height.
        if (settings.contains("logo_pos_right")) {
            const double longer = (height + 5) * 25.4 / 96;
            QVERIFY2(qAbs(page.height() - (130 + longer)) <= 1.0,
                     qPrintable(QString("%1 mm, expected %2").arg(page.height()).arg(130 + longer)));
        } else {
            QVERIFY(qAbs(page.height() - 130) < 0.5);
        }
    }
};

CORVALO_TEST_MAIN(TestSmallReceipt)
#include "tst_small_receipt.moc"
