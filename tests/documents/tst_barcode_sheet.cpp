/*
 * Prints label sheets straight through the printer class, without the dialog, and reads the PDF
 * back by page count, text and decoded symbols. A test fills a Sheet, print() turns it into the
 * one shared PDF and keeps a copy, and cell() works out where each label must lie, so a symbol
 * that decodes also proves its position. init() removes the PDF before each test. The sample shop
 * tests take their codes from a temporary inventory database, and those with oversized layouts
 * decode the whole page at once because the labels no longer lie on the fixed grid.
 */
#include "Artifacts.h"
#include "BarcodePrinter.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "DocumentTestSupport.h"
#include "ModalAnswerer.h"
#include "PdfTools.h"
#include "TestMain.h"

#include <QDir>
#include <QImage>

#include <zint.h>
#include <QByteArray>
#include <QFileInfo>
#include <QLatin1Char>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QRect>
#include <QSettings>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVector>

using namespace DocumentTestSupport;

// Sheets of labels in "barcode.pdf": order, pages, texts under and over the
// symbols, decoded cell by cell.
class TestBarcodeSheet : public QObject
{
    Q_OBJECT

    // The grid of these tests: 3 columns of 250 dots and 6 rows of 180 dots
    // on the 110 dpi page, 10 dots apart across and 25 down, from (5, 20).
    static constexpr int kWidth = 250;
    // The grid fits an A4 page of 910 x 1286 dots: 5 + 3 x 250 + 2 x 10 = 775 across and 20 + 6 x
    // 180 + 5 x 25 = 1225 down. It has to stay within that, or the sheet would be shrunk and
    // cell() would point to the wrong places.
    static constexpr int kHeight = 180;
    static constexpr int kHSpacing = 10;
    static constexpr int kVSpacing = 25;
    static constexpr int kTop = 20;
    static constexpr int kLeft = 5;

    // The four lists run in parallel: entry i of each belongs to label i, so the tests give them
    // equal lengths even where a text is not printed.
    struct Sheet
    {
        QStringList codes;
        QStringList names;
        QStringList prices;
        QStringList details;
        int quantity = 1;
        bool printName = false;
        bool printPrice = false;
        bool printDetails = false;
        int symbology = BARCODE_CODE128;
    };

    static QString sheetPdf() { return dataFile("barcode.pdf"); }

    // Prints the sheet and keeps it as barcode_<name>.pdf.
    static bool print(const Sheet& sheet, const QString& name)
    {
        BarcodePrinter printer;
        // Rows come before columns in this call, 6 and then 3. The closing 25 is the longest text
        // a label may carry, as texts() shows.
        const bool written = printer.printLabels(
            sheet.symbology, 10, kWidth, kHeight, sheet.quantity, 6, 3, sheet.codes, sheet.names, sheet.prices,
            sheet.printName, sheet.printPrice, 8, kHSpacing, kVSpacing, kTop, kLeft, sheet.printDetails,
            sheet.details, 25);
        if (written) {
            Artifacts::keep(sheetPdf(), "barcode_" + name + ".pdf");
        }
        return written;
    }

    // A label's cell in dots of the 110 dpi page.
    static QRect cell(int index)
    {
        // The index counts from 0 within one page, left to right and then down. Index 7 is row 2,
        // column 1, so its corner is at x = 5 + 260 = 265 and y = 20 + 2 x 205 = 430.
        const int row = index / 3;
        const int column = index % 3;
        return QRect(kLeft + column * (kWidth + kHSpacing), kTop + row * (kHeight + kVSpacing), kWidth, kHeight);
    }

    // The cell rendered at three times the sheet's resolution and decoded.
    static QByteArray decodeCell(int page, int index, const QString& name)
    {
        const QRect c = cell(index);
        // 330 dpi is three times 110, so position and size are both tripled; cell 0 becomes (15,
        // 60), 750 x 540.
        const QRect scaled(c.x() * 3, c.y() * 3, c.width() * 3, c.height() * 3);
        return decode(renderRegion(sheetPdf(), page, 330, scaled, QString("%1_p%2_c%3.png").arg(name).arg(page).arg(index)));
    }

private slots:
    void initTestCase() { QDir(Artifacts::artifactsDir()).removeRecursively(); }

    void init()
    {
        resetSettings();
        // A PDF left by an earlier test could otherwise be read as the result of this one.
        removePath(sheetPdf());
    }

    void order()
    {
        Sheet sheet;
        sheet.codes = QStringList{"first", "second", "third"};
        sheet.names = sheet.prices = sheet.details = QStringList{"", "", ""};
        sheet.quantity = 2;
        QVERIFY(print(sheet, "order"));
        QCOMPARE(PdfTools::pageCount(sheetPdf()), 1);
        // Copies of one code lie next to each other; the list is not repeated as a whole.
        const QList<QByteArray> expected = {"first", "first", "second", "second", "third", "third"};
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(decodeCell(1, i, "order"), expected.at(i));
        }
        // The cell after the last label holds no symbol, so no extra copy was printed.
        QCOMPARE(decodeCell(1, 6, "order"), QByteArray());
    }

    void pages()
    {
        Sheet sheet;
        for (int i = 1; i <= 19; ++i) {
            sheet.codes << QString("L%1").arg(i, 2, 10, QLatin1Char('0'));
        }
        // Builds 19 null strings, one for each code.
        sheet.names = sheet.prices = sheet.details = QVector<QString>(19).toList();
        QVERIFY(print(sheet, "pages"));
        // A page holds 6 x 3 = 18 labels, so the 19th opens a second page. Cell 17 is the last of
        // page 1 and cell 0 the first of page 2.
        QCOMPARE(PdfTools::pageCount(sheetPdf()), 2);
        QCOMPARE(decodeCell(1, 17, "pages"), QByteArray("L18"));
        QCOMPARE(decodeCell(2, 0, "pages"), QByteArray("L19"));
        QCOMPARE(decodeCell(2, 1, "pages"), QByteArray());

        // Quantity 0: one empty page.
        sheet.quantity = 0;
        QVERIFY(print(sheet, "empty"));
        QCOMPARE(PdfTools::pageCount(sheetPdf()), 1);
        QVERIFY(PdfTools::text(sheetPdf()).trimmed().isEmpty());
    }

    void texts()
    {
        Sheet sheet;
        sheet.codes = QStringList{"N1", "N2", "N3"};
        sheet.names = QStringList{"ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", "Pear", ""};
        sheet.details = QStringList{"Red L", "", ""};
        sheet.prices = QStringList{"1.5", "12", ""};
        sheet.printName = sheet.printPrice = sheet.printDetails = true;
        QVERIFY(print(sheet, "texts"));

        // Reads a cell's text as clean lines: blank ones are dropped and runs of spaces collapsed,
        // so the checks don't depend on how the text tool pads its layout. The region is given at
        // 110 dpi, so the cell needs no scaling.
        const auto lines = [](int index) {
            QStringList out;
            for (const QString& line : pdfRegionText(sheetPdf(), 1, 110, cell(index)).split('\n')) {
                if (!line.trimmed().isEmpty()) {
                    out << line.simplified();
                }
            }
            return out;
        };
        QStringList first = lines(0);
        // The 30-character name is cut to 25 including the two dots, which leaves the 23 letters A
        // to W.
        QCOMPARE(first.first(), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVW.."));
        QCOMPARE(first.at(1), QStringLiteral("Red L"));
        // The name and details come first and the price last, filled up to two decimals.
        QCOMPARE(first.last(), QStringLiteral("$ 1.50"));
        QCOMPARE(lines(1).first(), QStringLiteral("Pear"));
        QCOMPARE(lines(1).last(), QStringLiteral("$ 12.00"));
        // An empty price still prints the currency sign when prices are switched on.
        QCOMPARE(lines(2).last(), QStringLiteral("$"));
        for (int i = 0; i < 3; ++i) {
            // The added texts must not cover or squeeze the symbols so far that they stop
            // decoding.
            QCOMPARE(decodeCell(1, i, "texts"), sheet.codes.at(i).toLatin1());
        }
    }

    // The label width is no width option: CODE11 draws its symbol.
    void code11()
    {
        Sheet sheet;
        sheet.symbology = BARCODE_CODE11;
        sheet.codes = QStringList{"123-45"};
        sheet.names = sheet.prices = sheet.details = QStringList{""};
        QVERIFY(print(sheet, "code11"));
        const QString text = PdfTools::text(sheetPdf());
        QVERIFY2(!text.contains("Error"), qPrintable(text));
        QVERIFY(text.contains("123-45"));
        const QRect c = cell(0);
        const QImage image(renderRegion(sheetPdf(), 1, 330, QRect(c.x() * 3, c.y() * 3, c.width() * 3, c.height() * 3),
                                        "code11_cell.png"));
        // Counts the dark pixels on one line a third of the way down the cell, where it crosses
        // the bars. The comparison adds 1 or 0, and more than 100 of 750 pixels must be dark, so
        // an empty cell fails.
        int dark = 0;
        for (int x = 0; x < image.width(); ++x) {
            dark += qGray(image.pixel(x, image.height() / 3)) < 128;
        }
        QVERIFY2(dark > 100, qPrintable(QString::number(dark)));
    }

    // An empty code (a trailing newline in the box) carries zint's error text.
    // The grocery sample shop's stock codes.
    static QStringList grocerySampleCodes()
    {
        // Qt Test runs only slots that return void, so this helper is not taken for a test
        // although it stands among them.
        appSettings()->setValue("BUSINESS_TYPE", "GROCERY");
        QStringList codes;
        // On failure the list stays empty, which the callers catch by expecting 8 codes.
        if (!CDBManager::instance()->createSampleInventoryDatabase()) {
            return codes;
        }
        {
            // The inner block destroys the query before the inventory is removed; a live query
            // would still be using the database.
            QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
            // The fixed order lets the caller match code i with cell i.
            if (query.exec("SELECT BAR_CODE FROM tbl_10 ORDER BY ID")) {
                while (query.next()) {
                    codes << query.value(0).toString();
                }
            }
        }
        CDBManager::instance()->removeInventory();
        return codes;
    }

    // The grocery sample's stock codes printed as EAN scan back as themselves.
    void grocerySampleAsEan()
    {
        Sheet sheet;
        sheet.codes = grocerySampleCodes();
        QCOMPARE(sheet.codes.size(), 8);
        for (int i = 0; i < sheet.codes.size(); ++i) {
            // One null name for each code; the list is then shared for prices and details to keep
            // the lengths equal.
            sheet.names << QString();
        }
        sheet.prices = sheet.details = sheet.names;
        sheet.symbology = BARCODE_EANX;
        QVERIFY(print(sheet, "grocery_ean"));
        // Looks for a symbol error in the printed text first, as it says more than a failed
        // decode.
        QVERIFY(!pdfRegionText(sheetPdf(), 1, 110, QRect(0, 0, 900, 1200)).contains("Error"));
        for (int i = 0; i < sheet.codes.size(); ++i) {
            QCOMPARE(decodeCell(1, i, "grocery_ean"), sheet.codes.at(i).toLatin1());
        }
    }

    // Layouts wider or taller than the A4 page (910 x 1286 dots) are shrunk
    // onto it: every label of the sample shop's sheet decodes from the page.
    void sampleSheetOnPage_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // Across: 5 + 3 x 300 + 2 x 5 = 915 dots, just over 910. The next two rows need 1065 and
        // 1420.
        QTest::newRow("stored default, 3 x 300 ends at 915") << 3 << 6 << 300 << 180;
        QTest::newRow("card width, 3 x 350") << 3 << 6 << 350 << 180;
        QTest::newRow("4 x 350") << 4 << 6 << 350 << 180;
        // Too tall: the 8 labels fill three rows, and 20 + 3 x 450 + 2 x 25 = 1420 dots exceed
        // 1286.
        QTest::newRow("3 rows of 450 down") << 3 << 6 << 300 << 450;
    }

    void sampleSheetOnPage()
    {
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(int, width);
        QFETCH(int, height);
        const QStringList codes = grocerySampleCodes();
        QCOMPARE(codes.size(), 8);
        const QStringList empty = QVector<QString>(codes.size()).toList();
        BarcodePrinter printer;
        // The stored default layout's spacing, margins and font.
        QVERIFY(printer.printLabels(BARCODE_EANX, 10, width, height, 1, rows, columns, codes, empty, empty, false,
                                    false, 8, 5, 25, 20, 5, false, empty, 25));
        const QString name = QString("fit_%1x%2_%3x%4").arg(columns).arg(rows).arg(width).arg(height);
        Artifacts::keep(sheetPdf(), name + ".pdf");
        QCOMPARE(PdfTools::pageCount(sheetPdf()), 1);
        // This rectangle is the whole A4 page at 330 dpi, as shrinking has moved the labels away
        // from cell().
        const QString page = renderRegion(sheetPdf(), 1, 330, QRect(0, 0, 2729, 3859), name + ".png");
        // Several symbols in one image come back as separate lines. Their order need not follow
        // the sheet, so both lists are sorted; a missing or doubled code still shows up.
        QStringList decoded = QString::fromLatin1(decode(page)).split('\n', Qt::SkipEmptyParts);
        decoded.sort();
        QStringList expected = codes;
        expected.sort();
        QCOMPARE(decoded, expected);
    }

    void emptyCode()
    {
        Sheet sheet;
        sheet.codes = QStringList{"A1", ""};
        sheet.names = sheet.prices = sheet.details = QStringList{"", ""};
        // One empty code does not fail the print: its neighbour still decodes, and the error text
        // stands in the empty code's own cell.
        QVERIFY(print(sheet, "empty_code"));
        QCOMPARE(decodeCell(1, 0, "empty_code"), QByteArray("A1"));
        QVERIFY(pdfRegionText(sheetPdf(), 1, 110, cell(1)).contains("Error"));
    }

    void lockedFile()
    {
        // A directory at the PDF's path keeps the printer from opening a file there for writing.
        QVERIFY(QDir().mkpath(sheetPdf()));
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok);
        Sheet sheet;
        sheet.codes = QStringList{"LOCK"};
        sheet.names = sheet.prices = sheet.details = QStringList{""};
        QVERIFY(!print(sheet, "locked"));
        QVERIFY(answerer.waitUntilDone());
        // Waits a little longer, so a second message box would have time to appear and spoil the
        // count of one.
        QTest::qWait(200);
        QCOMPARE(answerer.records().size(), 1);
        QCOMPARE(answerer.records().first().title, QStringLiteral("PDF Print"));
        QVERIFY(answerer.records().first().text.contains(QFileInfo(sheetPdf()).absoluteFilePath()));
        QVERIFY(answerer.failures().isEmpty());
        // Removes the directory again, as no init() follows the last test.
        removePath(sheetPdf());
    }
};

CORVALO_TEST_MAIN(TestBarcodeSheet)
#include "tst_barcode_sheet.moc"
