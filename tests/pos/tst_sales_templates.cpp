/*
 * Rings up sales, prints them with F3 into a PDF and reads that file back to judge the result. The
 * tests share one path: a screen is made with settings, PrintFixture or PosFixture fills the cart,
 * printSale() returns a kept copy of the PDF, and the checks use its text, the positions of its
 * words or a rendered page. An empty name from printSale() means that the print did not work, so
 * callers test it first. initTestCase() must have set up the fixture before a sale can be rung up.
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
#include <QLineEdit>
#include <QHash>
#include <QImage>
#include <QList>
#include <QLocale>
#include <QAbstractItemModel>
#include <QTableView>
#include <QObject>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <algorithm>

// The sale printed through the eight sales templates, read back from the PDF.
class TestSalesTemplates : public QObject
{
    Q_OBJECT

private:
    // Given to PrintFixture::setUp() by address, so it is a member and lives as long as the tests
    // that print.
    RecordingMainWindow mainWindow;

    // F3 with the receipt printer writing PDF; the file printed, kept as `keepAs`.
    QString printSale(CPOS* screen, const QString& keepAs)
    {
        // An empty folder ensures that a pdf_print.pdf found afterwards comes from this print and
        // not from the one before.
        PrintFixture::clearDataFolder();
        // Created before the key press, so it is in place when the screen opens the finished file.
        UrlRecorder urls;
        PrintFixture::press(screen, Qt::Key_F3);
        const QString file = PrintFixture::dataFile(QStringLiteral("pdf_print.pdf"));
        // Exactly one URL, the PDF itself, counts as success. No URL, a second one or a different
        // one gives a warning and an empty string.
        if (urls.urls() != QList<QUrl>{QUrl::fromLocalFile(file)}) {
            qWarning() << "opened:" << urls.urls();
            return QString();
        }
        // The next call clears the data folder and prints under the same file name, so the PDF is
        // kept under a name of its own.
        return Artifacts::keep(file, keepAs);
    }

private slots:
    void initTestCase()
    {
        // Cleared once at the start and not after each test, so the files of the whole run stay
        // available when it has ended.
        QDir(Artifacts::artifactsDir()).removeRecursively();
        QVERIFY(PrintFixture::setUp(&mainWindow));
    }

    // Two modes, tax on or off, and an adjustment or none give 2 x 2 x 2 = 8 rows. The adjustment
    // is text because it is typed into a field. The name becomes the file name and also selects
    // the picture check in templates().
    void templates_data()
    {
        QTest::addColumn<bool>("invoice");
        QTest::addColumn<bool>("tax");
        QTest::addColumn<QString>("adjustment");
        QTest::addColumn<QString>("name");
        QTest::newRow("invoice") << true << true << "0" << "sales_invoice";
        QTest::newRow("invoice adjusted") << true << true << "5" << "sales_invoice_adjusted_total";
        QTest::newRow("invoice no tax") << true << false << "0" << "sales_invoice_no_tax";
        QTest::newRow("invoice no tax adjusted") << true << false << "5" << "sales_invoice_no_tax_adjusted_total";
        QTest::newRow("receipt") << false << true << "0" << "sales_receipt_no_subitems";
        QTest::newRow("receipt adjusted") << false << true << "5" << "sales_receipt_no_subitems_adjusted_total";
        QTest::newRow("receipt no tax") << false << false << "0" << "sales_receipt_no_subitems_no_tax";
        QTest::newRow("receipt no tax adjusted") << false << false << "5"
                                                 << "sales_receipt_no_subitems_no_tax_adjusted_total";
    }

    // Prints a sale of three products and compares the text with what its template must and must
    // not contain. The list of expected pieces starts with those common to all eight rows and
    // grows with mode, tax and adjustment.
    void templates()
    {
        QFETCH(bool, invoice);
        QFETCH(bool, tax);
        QFETCH(QString, adjustment);
        QFETCH(QString, name);

        auto screen = PosFixture::makeScreen({{"POS_MODE", invoice ? 0 : 1},
                                              {"enable_tax", tax ? 1 : 0},
                                              {"ReceiptPrintToPDF", 1},
                                              {"enable_total_adjustment", 1}});
        PrintFixture::ringUp(screen.get(), 3);
        // Taken from the screen before printing, to be searched for in the printed number below.
        const QString id = screen->transactionId;
        QVERIFY(!id.isEmpty());
        PosFixture::setText(screen.get(), "lineEditAdjustment", adjustment);
        PosFixture::setText(screen.get(), "lineEditPaid", "40");

        const QString file = printSale(screen.get(), name + ".pdf");
        QVERIFY(!file.isEmpty());
        QCOMPARE(PdfTools::pageCount(file), 1);
        QVERIFY2(PdfTools::pageSize(file).contains("(A4)"), qPrintable(PdfTools::pageSize(file)));

        const QString text = PdfTools::text(file);
        QStringList expected{"My Company", "Stock Code", "Product", "Qty", "Unit Price", "Discount", "Line Total",
                             "Apple", "Bread", "Cheese", "Total", "Paid", "Payment Method : CASH"};
        if (invoice) {
            expected << "SALES INVOICE" << "Sent Date : " << "Customer Details" << "Shipping Address" << "Due Date"
                     << "Ship Via" << "Invoice Number";
        } else {
            expected << "SALES RECEIPT" << "Date and Time" << "Receipt Number";
        }
        if (tax) {
            expected << "Line Sales Tax" << "Sub Total";
        }
        if (adjustment != "0") {
            expected << "Discounted Total";
        }
        for (const QString& piece : expected) {
            QVERIFY2(text.contains(piece), qPrintable(piece + " missing in\n" + text));
        }
        // Which of the two captions is printed depends on how the 40 paid compares with the total,
        // so either one passes.
        QVERIFY(text.contains("Amount Due") || text.contains("Change"));
        // The dot has to match line ends too, because the extracted text may put the number on a
        // later line than its caption. The word boundaries keep an id such as 12 from matching
        // inside 123.
        QVERIFY(text.contains(QRegularExpression(QString("(Invoice|Receipt) Number.*\\b%1\\b").arg(id),
                                                 QRegularExpression::DotMatchesEverythingOption)));
        // The expected pieces only prove presence. Without these checks, a template with tax
        // columns would also pass for a sale without tax.
        if (!tax) {
            QVERIFY(!text.contains("Line Sales Tax"));
            QVERIFY(!text.contains("Sub Total"));
        }
        if (adjustment == "0") {
            QVERIFY(!text.contains("Discounted Total"));
        }
        // Only the plain invoice is checked for pictures: it must contain exactly one, and its
        // size must begin with a width of 120.
        if (name == "sales_invoice") {
            QCOMPARE(PdfTools::imageSizes(file).size(), 1);
            QVERIFY2(PdfTools::imageSizes(file).first().startsWith("120x"), qPrintable(PdfTools::imageSizes(file).first()));
        }
    }

    // However many lines: every word on its page, the numbers in order under
    // the column heads of each page, the summary on page 1 up to 26 lines.
    void manyLines_data()
    {
        // The value decides what the first printed column holds: 3 gives the line's number, 1
        // gives its stock code.
        QTest::addColumn<int>("config");
        QTest::newRow("serial numbers") << 3;
        QTest::newRow("stock codes") << 1;
    }

    // One sale grows from 1 to 80 lines and is printed at each stage. The positions of the words
    // show whether lines were lost, repeated, put out of order or printed off the page.
    void manyLines()
    {
        QFETCH(int, config);
        auto screen = PosFixture::makeScreen({{"large_size_receipt_print_config", config}, {"ReceiptPrintToPDF", 1}});
        // Counts the lines already in the cart, so each round adds only the difference: 1, 25, 1,
        // 4, 1 and 48 lines. This relies on printing leaving the sale open.
        int rung = 0;
        for (int lines : {1, 26, 27, 31, 32, 80}) {
            PrintFixture::ringUp(screen.get(), lines - rung, rung);
            rung = lines;
            const QString file = printSale(screen.get(), QString("lines_%1_config_%2.pdf").arg(lines).arg(config));
            QVERIFY(!file.isEmpty());
            const QList<PrintFixture::Word> words = PrintFixture::words(file);
            QVERIFY(!words.isEmpty());
            for (const auto& w : words) {
                QVERIFY2(w.box.left() >= 0 && w.box.top() >= 0 && w.box.right() <= w.pageSize.width()
                             && w.box.bottom() <= w.pageSize.height(),
                         qPrintable(QString("%1 lines: '%2' leaves page %3").arg(lines).arg(w.text).arg(w.page)));
            }

            // The first column: its head's two words on every page that holds lines.
            const QString head = config == 1 ? "Stock" : "Serial";
            // Maps a page to the box around its column head. The head has two words, so the first
            // match on a page is united with the word after it. The loop stops one word early to
            // keep that neighbour in range.
            QHash<int, QRectF> heads;
            for (int i = 0; i + 1 < words.size(); ++i) {
                if (words.at(i).text == head && !heads.contains(words.at(i).page)) {
                    heads.insert(words.at(i).page, words.at(i).box.united(words.at(i + 1).box));
                }
            }
            QVERIFY(heads.contains(1));
            // Page 1 sets the position for all pages, so a first column that shifted on a later
            // page would lose its values here and fail the comparison.
            const double center = heads.value(1).center().x();
            // Decides whether a word can be a value of the first column. toInt() returns 0 for
            // text that is no number, so the words of the head are left out.
            auto isLineValue = [config](const QString& text) {
                return config == 1 ? PrintFixture::codes().contains(text) : text.toInt() > 0;
            };
            QStringList firstColumn;
            for (const auto& w : words) {
                // Two filters together pick the column: the word's centre lies within 12 points of
                // the head's centre, and its text looks like a line value.
                if (qAbs(w.box.center().x() - center) > 12 || !isLineValue(w.text)) {
                    continue;
                }
                // Lines on a page without a head fail as well, not only lines above one.
                QVERIFY2(heads.contains(w.page) && w.box.top() > heads.value(w.page).bottom(),
                         qPrintable(QString("%1 lines: page %2 holds lines above or without heads").arg(lines).arg(w.page)));
                firstColumn << w.text;
            }
            QStringList expected;
            for (int i = 1; i <= lines; ++i) {
                expected << (config == 1 ? PrintFixture::codes().at((i - 1) % 3) : QString::number(i));
            }
            // Comparing the whole lists catches missing, repeated and swapped lines at once.
            QCOMPARE(firstColumn, expected);

            // "Payment" marks the summary. 26 lines leave room for it on page 1 and the 27th
            // pushes it to page 2. Comparing lists also demands that the word appears just once.
            if (lines == 26 || lines == 27) {
                QList<int> paymentPages;
                for (const auto& w : words) {
                    if (w.text == "Payment") {
                        paymentPages << w.page;
                    }
                }
                QCOMPARE(paymentPages, QList<int>{lines == 26 ? 1 : 2});
            }
        }
    }

    // A saved invoice of 300 lines opens whole: every line in the cart, the
    // next line numbered after them, and all of them printed and summed.
    void savedLongSaleOpensWhole()
    {
        // The first screen only creates and stores a real sale of three lines. The rest is added
        // in the database, and a second screen then has to load it.
        auto screen = PosFixture::makeScreen(
            {{"POS_MODE", 0}, {"large_size_receipt_print_config", 3}, {"ReceiptPrintToPDF", 1}});
        PrintFixture::ringUp(screen.get(), 3);
        const QString id = screen->transactionId;
        PosFixture::setText(screen.get(), "lineEditPaid", "0");
        // The slot is called directly, without a click, so that its return value can be checked. 0
        // is expected for the stored sale.
        QCOMPARE(screen->on_pushButtonPay_clicked(), 0);
        // 297 more lines as another terminal would have stored them.
        PosFixture::salesRows(
            "WITH RECURSIVE n(i) AS (SELECT 4 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
            "INSERT INTO tbl_22 (TRANSACTION_ID, ITEM_INDEX, PRODUCT_NAME, QUANTITY, PURCHASE_PRICE, SALE_PRICE, "
            "SUB_ITEMS, DISCOUNT, SUB_TOTAL, PURCHASE_SUB_TOTAL, SUB_TAX, BAR_CODE, ITEMS_PER_UNIT, UNIT_NAME, "
            "SUB_UNIT_NAME, PRINT_UNIT_NAME, CATEGORY, TAX_RATE, RETURNED, SUB_CAT, ATTRIB_1, ATTRIB_2, ATTRIB_3, "
            "BATCH_NUMBER, P_ORIG_NAME) "
            "SELECT l.TRANSACTION_ID, n.i, l.PRODUCT_NAME, l.QUANTITY, l.PURCHASE_PRICE, l.SALE_PRICE, l.SUB_ITEMS, "
            "l.DISCOUNT, l.SUB_TOTAL, l.PURCHASE_SUB_TOTAL, l.SUB_TAX, l.BAR_CODE, l.ITEMS_PER_UNIT, l.UNIT_NAME, "
            "l.SUB_UNIT_NAME, l.PRINT_UNIT_NAME, l.CATEGORY, l.TAX_RATE, l.RETURNED, l.SUB_CAT, l.ATTRIB_1, "
            "l.ATTRIB_2, l.ATTRIB_3, l.BATCH_NUMBER, l.P_ORIG_NAME FROM n "
            "JOIN tbl_22 l ON l.ID = (SELECT MIN(ID) FROM tbl_22 WHERE TRANSACTION_ID = ?)",
            {id});
        QCOMPARE(PosFixture::salesValue("SELECT COUNT(*) FROM tbl_22 WHERE TRANSACTION_ID = ?", {id}).toInt(), 300);

        // A new screen has none of these lines in memory, so whatever openInvoice() shows must
        // come from the database.
        auto opened = PosFixture::makeScreen(
            {{"POS_MODE", 0}, {"large_size_receipt_print_config", 3}, {"ReceiptPrintToPDF", 1}});
        opened->openInvoice(id);
        QCOMPARE(opened->transactionId, id);
        // The list of indexes and the rows of the cart are counted separately, since both have to
        // cover the whole sale and not just its first part.
        QCOMPARE(int(opened->itemIndexes.size()), 300);
        QCOMPARE(opened->findChild<QTableView*>("tableViewItems")->model()->rowCount(), 300);

        const QString file = printSale(opened.get(), "saved_300_lines.pdf");
        QVERIFY(!file.isEmpty());
        QStringList serials;
        // Collects the words of all pages. Here a number only has to be present; the order and
        // position of lines are the business of manyLines().
        for (const auto& w : PrintFixture::words(file)) {
            if (w.text == "Serial") {
                continue;
            }
            serials << w.text;
        }
        QStringList expected;
        for (int i = 1; i <= 300; ++i) {
            expected << QString::number(i);
        }
        for (const QString& serial : expected) {
            QVERIFY2(serials.contains(serial), qPrintable("line " + serial + " missing"));
        }
        // The database adds up all 300 rows by itself, which gives a sum that does not depend on
        // what the screen loaded.
        const double subTotal =
            PosFixture::salesValue("SELECT SUM(SUB_TOTAL) FROM tbl_22 WHERE TRANSACTION_ID = ?", {id}).toDouble();
        QCOMPARE(opened->printSubTotal, subTotal);
        const QString text = PdfTools::text(file);
        // Formatted with a fixed locale and two decimals, so a sum of 1234.5 is searched for as
        // "1,234.50" whatever the machine's own locale is.
        const QString shown = QLocale(QLocale::English, QLocale::UnitedStates).toString(subTotal, 'f', 2);
        QVERIFY2(text.contains(shown), qPrintable(shown + " missing"));

        // The next line follows the 300.
        PosFixture::scan(opened.get(), PrintFixture::codes().at(1));
        // The highest index alone could hide a duplicate. Together with 301 distinct values it
        // shows that the new line took 301 and left the others alone. Numbering on from the three
        // original lines would give 4 a second time.
        QCOMPARE(PosFixture::salesValue("SELECT MAX(ITEM_INDEX) FROM tbl_22 WHERE TRANSACTION_ID = ?", {id}).toInt(),
                 301);
        QCOMPARE(PosFixture::salesValue("SELECT COUNT(DISTINCT ITEM_INDEX) FROM tbl_22 WHERE TRANSACTION_ID = ?", {id})
                     .toInt(),
                 301);
    }

    // A 13-digit stock code stays inside its column's borders in every
    // template: on the rendered page (2 pixels a point) no border line
    // crosses the code, and one stands on each side of it.
    void stockCodeFits()
    {
        const QString code = QStringLiteral("4006381333931");
        // Added once, before the loops, because all four screens scan the same product.
        QVERIFY(PosFixture::addStock(PosFixture::stock(code, "Long Code", 1, 3.0, 100)) > 0);
        for (const bool invoice : {true, false}) {
            for (const bool tax : {true, false}) {
                // Configuration 1 prints the stock code column that this test measures.
                auto screen = PosFixture::makeScreen({{"POS_MODE", invoice ? 0 : 1},
                                                      {"enable_tax", tax ? 1 : 0},
                                                      {"large_size_receipt_print_config", 1},
                                                      {"ReceiptPrintToPDF", 1}});
                PosFixture::scan(screen.get(), code);
                const QString name = QString("stock_code_%1_%2").arg(invoice ? "invoice" : "receipt",
                                                                     tax ? "tax" : "no_tax");
                const QString file = printSale(screen.get(), name + ".pdf");
                QVERIFY(!file.isEmpty());
                // Stays null if the code is not found as one whole word, for example because it
                // was broken over two lines. The check after the loop then fails.
                QRectF box;
                for (const PrintFixture::Word& w : PrintFixture::words(file)) {
                    if (w.text == code) {
                        box = w.box;
                    }
                }
                QVERIFY2(!box.isNull(), qPrintable(name));
                const QString base = Artifacts::path(name);
                // A PDF point is 1/72 inch, so 144 dots per inch give the 2 pixels a point used
                // below. With -singlefile the picture is named base.png, without a page number.
                PdfTools::run("pdftoppm", {"-png", "-r", "144", "-f", "1", "-l", "1", "-singlefile", file, base});
                const QImage page(base + ".png");
                QVERIFY(!page.isNull());
                // Just below the code's glyphs, inside its cell.
                const int y = int((box.bottom() + 1.5) * 2);
                // Gathers the dark pixels in one row of the picture. If the box ends at 100
                // points, the row is (100 + 1.5) * 2 = 203, under the digits, so the digits
                // themselves are not taken for borders.
                QList<int> borders;
                // Searches 30 points beyond the code on both sides. For a code from 60 to 130
                // points that is pixel 60 to 320. A line several pixels wide adds several entries,
                // which does no harm to the checks below.
                for (int x = int((box.left() - 30) * 2); x <= int((box.right() + 30) * 2); ++x) {
                    if (qGray(page.pixel(x, y)) < 128) {
                        borders << x;
                    }
                }
                const int left = int(box.left() * 2);
                // One pixel more, because int() cuts off the fraction: a right edge at 130.3
                // points is 260.6 pixels and becomes 261, so a partly covered pixel still belongs
                // to the code.
                const int right = int(box.right() * 2) + 1;
                // With no dark pixel at all this is false, but then the two border checks below
                // are false as well and the test fails.
                const bool crossed = std::any_of(borders.cbegin(), borders.cend(),
                                                 [&](int x) { return x >= left && x <= right; });
                const bool leftBorder =
                    std::any_of(borders.cbegin(), borders.cend(), [&](int x) { return x < left; });
                const bool rightBorder =
                    std::any_of(borders.cbegin(), borders.cend(), [&](int x) { return x > right; });
                QVERIFY2(!crossed && leftBorder && rightBorder,
                         qPrintable(QString("%1: code %2..%3 px, borders at %4").arg(name).arg(left).arg(right)
                                        .arg([&] {
                                            QStringList xs;
                                            for (int x : borders) {
                                                xs << QString::number(x);
                                            }
                                            return xs.join(',');
                                        }())));
            }
        }
    }
};

CORVALO_TEST_MAIN(TestSalesTemplates)
#include "tst_sales_templates.moc"
