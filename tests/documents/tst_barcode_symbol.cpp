/*
 * Draws barcodes through Zint::QZint and judges them from outside the class. PNG symbols are
 * decoded again and compared with the expected text, symbols that are not decoded are judged by
 * their number of dark pixels, and error texts are compared with those of the zint C library
 * called directly. Symbology, options and text are set first, then the symbol is rendered, and
 * lastError() is read after that. The pictures and the PDF go to the artifacts folder, which is
 * emptied once before the tests.
 */
#include "Artifacts.h"
#include "BarcodeSymbologies.h"
#include "DocumentTestSupport.h"
#include "PdfTools.h"
#include "TestMain.h"
#include "ZintRenderer.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <zint.h>

#include <memory>
#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QSqlError>

using namespace DocumentTestSupport;

// Symbols drawn by our zint class onto images and PDFs, read back with zbarimg.
class TestBarcodeSymbol : public QObject
{
    Q_OBJECT

    // Draws the symbol on a white image, keeps it as <name>.png and returns its path.
    static QString drawToPng(Zint::QZint& symbol, const QSize& size, const QString& name)
    {
        QImage image(size, QImage::Format_RGB32);
        // A new QImage holds uninitialised pixels. Without the fill neither the decoder nor
        // darkPixels() would have a defined background.
        image.fill(Qt::white);
        QPainter painter(&image);
        symbol.render(painter, QRectF(QPointF(0, 0), QSizeF(size)));
        // Ends the drawing so that the image is complete and no painter holds it when it is saved.
        painter.end();
        const QString path = Artifacts::path(name + ".png");
        image.save(path);
        return path;
    }

    // Dark pixels of an image: a drawn symbol has many.
    static int darkPixels(const QString& path)
    {
        // A file that cannot be read gives a null image of height 0, so the loops do not run and
        // the result is 0.
        const QImage image(path);
        int dark = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // The comparison adds 1 or 0. Gray runs from 0 for black to 255 for white, and
                // strong colours can count too: pure red has gray 87.
                dark += qGray(image.pixel(x, y)) < 128;
            }
        }
        return dark;
    }

private slots:
    // Removes what an earlier run left, so a picture found later was written by this run.
    void initTestCase() { QDir(Artifacts::artifactsDir()).removeRecursively(); }

    // The expected text has its own column because a reader may report more than was put in, as
    // for UPC-A.
    void decodes_data()
    {
        QTest::addColumn<int>("symbology");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("expected");
        QTest::newRow("code128") << BARCODE_CODE128 << "ABC123" << QSize(400, 150) << "ABC123";
        QTest::newRow("eanx") << BARCODE_EANX << "5901234123457" << QSize(400, 200) << "5901234123457";
        QTest::newRow("code39") << BARCODE_CODE39 << "CODE39" << QSize(600, 150) << "CODE39";
        QTest::newRow("qrcode") << BARCODE_QRCODE << "Corvalo" << QSize(300, 300) << "Corvalo";
        QTest::newRow("code93") << BARCODE_CODE93 << "SHOP-93" << QSize(500, 150) << "SHOP-93";
        // This code packs digits in pairs. Eight digits need no padding, so the text read back
        // equals the input.
        QTest::newRow("interleaved 2 of 5") << BARCODE_C25INTER << "12345678" << QSize(500, 150) << "12345678";
        // Eleven digits go in. The check digit follows from 3 * (7+5+7+7+0+0) + (2+2+2+3+7) = 94,
        // which needs 6 to reach a multiple of ten. The EAN-13 form adds a 0 in front.
        QTest::newRow("upca") << BARCODE_UPCA << "72527273070" << QSize(400, 200) << "0725272730706"; // zbar reads UPC-A as EAN-13
        // The accented letters take two bytes each in UTF-8, so this row fails if the text is
        // passed on in another encoding.
        QTest::newRow("utf-8 text") << BARCODE_QRCODE << QString::fromUtf8("Crème brûlée") << QSize(300, 300)
                                    << QString::fromUtf8("Crème brûlée");
    }

    // Each row is drawn and decoded twice, by an object made here and by one from createWidget().
    void decodes()
    {
        QFETCH(int, symbology);
        QFETCH(QString, value);
        QFETCH(QSize, size);
        QFETCH(QString, expected);
        Zint::QZint symbol;
        symbol.setSymbol(symbology);
        // Black with alpha 0, so the white of the image stays visible. Painted as opaque, this
        // colour would swallow the dark bars.
        symbol.setBgColor(QColor(0, 0, 0, 0));
        // Readers need a blank margin beside the bars to find where a symbol starts and ends.
        symbol.setWhitespace(10);
        symbol.setText(value);
        const QString png = drawToPng(symbol, size, QTest::currentDataTag());
        // Checked before decoding, so a rejected value is reported with zint's own words and not
        // as a mere mismatch of texts.
        QVERIFY2(symbol.lastError().isEmpty(), qPrintable(symbol.lastError()));
        QCOMPARE(QString::fromUtf8(decode(png)), expected);

        // The factory's object draws the same way.
        std::unique_ptr<Zint::QZint> made(createWidget());
        // Background and whitespace are not set on this object; its picture must be readable with
        // what createWidget() hands out.
        made->setSymbol(symbology);
        made->setText(value);
        // The suffix keeps this picture from overwriting the first one of the same row.
        QCOMPARE(QString::fromUtf8(decode(drawToPng(*made, size, QString(QTest::currentDataTag()) + "_made"))),
                 expected);
    }

    // Symbols zbar cannot read: drawn, without an error text.
    void drawsWithoutError_data()
    {
        QTest::addColumn<int>("symbology");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("width");
        // Counterpart of widthOption(): the same symbology and text, with a width that zint
        // accepts.
        QTest::newRow("code11 with width option 0") << BARCODE_CODE11 << "123-45" << 0;
        QTest::newRow("datamatrix") << BARCODE_DATAMATRIX << "Corvalo" << 0;
        QTest::newRow("pdf417") << BARCODE_PDF417 << "Corvalo Desk" << 0;
        QTest::newRow("maxicode") << BARCODE_MAXICODE << "Corvalo" << 0;
        QTest::newRow("aztec") << BARCODE_AZTEC << "Corvalo" << 0;
    }

    void drawsWithoutError()
    {
        QFETCH(int, symbology);
        QFETCH(QString, value);
        QFETCH(int, width);
        Zint::QZint symbol;
        symbol.setSymbol(symbology);
        symbol.setWidth(width);
        symbol.setText(value);
        const QString png = drawToPng(symbol, QSize(300, 300), QTest::currentDataTag());
        QVERIFY2(symbol.lastError().isEmpty(), qPrintable(symbol.lastError()));
        // More than 2000 of the 90000 pixels, about 2.2 percent, must be dark. A blank image or a
        // missing PNG gives 0.
        QVERIFY(darkPixels(png) > 2000);
    }

    // The width option reaches zint: 300 is no valid check-digit mode for CODE11.
    void widthOption()
    {
        Zint::QZint symbol;
        symbol.setSymbol(BARCODE_CODE11);
        symbol.setWidth(300);
        symbol.setText("123-45");
        drawToPng(symbol, QSize(300, 100), "code11_width_300");
        // Asked for after the drawing, as in the other tests; the picture itself is not checked.
        QVERIFY(!symbol.lastError().isEmpty());
    }

    // A value the symbology rejects: zint's own error text is drawn instead.
    void errorText()
    {
        // The deleter frees the symbol also when a failing check leaves the test early.
        std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> direct(ZBarcode_Create(), ZBarcode_Delete);
        direct->symbology = BARCODE_EANX;
        direct->input_mode = UNICODE_MODE;
        // Results below ZINT_ERROR are warnings with a usable symbol, so the value must reach that
        // limit to count as rejected.
        QVERIFY(ZBarcode_Encode(direct.get(), reinterpret_cast<const unsigned char*>("ABC"), 3) >= ZINT_ERROR);
        const QString libraryText = QString::fromUtf8(direct->errtxt);
        QVERIFY(!libraryText.isEmpty());

        const QString pdf = Artifacts::path("eanx_error.pdf");
        {
            // The block closes the PDF before it is read: the painter is destroyed first, then the
            // writer, which completes the file.
            QPdfWriter writer(pdf);
            // Sets the unit of the rectangles below: at 110 dots per inch, 400 by 120 is about 3.6
            // by 1.1 inches.
            writer.setResolution(110);
            QPainter painter(&writer);
            painter.setFont(QFont("DejaVu Sans", 8));
            Zint::QZint symbol;
            symbol.setSymbol(BARCODE_EANX);
            symbol.setText("ABC");
            symbol.render(painter, QRectF(20, 20, 400, 120));
            QCOMPARE(symbol.lastError(), libraryText);

            std::unique_ptr<Zint::QZint> made(createWidget());
            made->setSymbol(BARCODE_EANX);
            made->setText("ABC");
            // Starts at 300, well below the first rectangle, which ends at 140, so the two texts
            // cannot run into each other.
            made->render(painter, QRectF(20, 300, 400, 120));
        }
        // Line breaks and runs of blanks become single blanks, so a text wrapped at a blank is
        // still found.
        const QString text = PdfTools::text(pdf).simplified();
        QCOMPARE(text.count(libraryText), 2);
    }

    // Every name the designer offers is a symbology of the installed library.
    void designerList()
    {
        const auto& list = barcodeSymbologies();
        // Size, first and last entry are pinned, so adding, dropping or moving an entry at either
        // end shows up here.
        QCOMPARE(int(list.size()), 69);
        QCOMPARE(list.front().first, QStringLiteral("CODE128"));
        QCOMPARE(list.back(), std::make_pair(QStringLiteral("HIBC_AZTEC"), 112));
        for (const auto& entry : list) {
            QVERIFY2(ZBarcode_ValidID(entry.second), qPrintable(entry.first));
        }
    }
};

CORVALO_TEST_MAIN(TestBarcodeSymbol)
#include "tst_barcode_symbol.moc"
