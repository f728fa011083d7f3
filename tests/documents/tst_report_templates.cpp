/*
 * Covers templates that the engine refuses and templates that contain images. The first test opens
 * a good template, then a refused one, and prints to show that nothing of either remains. The
 * second prints an image from the owner next to one from a file, checks the sizes stored in the
 * PDF, then renders the page to pixels and measures where the owner's image landed. Engine, owner
 * and data are set up anew for each row.
 */
#include "Artifacts.h"
#include "MessageCapture.h"
#include "PdfTools.h"
#include "PrintOutput.h"
#include "ReportEngine.h"
#include "ReportOwner.h"
#include "TestMain.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QColor>
#include <QFile>
#include <QLatin1String>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

class TestReportTemplates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
    }

    // Refused templates: nothing of them is used, and an output still makes an
    // empty page instead of failing.
    void refusedTemplates_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("debugLine");

        QTest::newRow("not well-formed") << ":/test-templates/broken.xml" << "is not well-formed XML";
        QTest::newRow("no page width") << ":/test-templates/no_width.xml"
                                       << "report 1 (Report) has no printable area";
        // An empty text means that no message is checked for this row; the refusal itself still
        // is.
        QTest::newRow("missing resource") << ":/test-templates/none.xml" << QString();
        QTest::newRow("file on disk") << "disk" << "not a resource path";
    }

    void refusedTemplates()
    {
        QFETCH(QString, path);
        QFETCH(QString, debugLine);
        // "disk" is a marker and not a path: the real one depends on the machine's temporary
        // directory and is filled in here.
        if (path == QLatin1String("disk")) {
            // A readable copy of a good template outside the resources.
            path = QDir::temp().filePath(QStringLiteral("paging.xml"));
            // QFile::copy does not overwrite, so a copy left by an earlier run would make the next
            // line fail.
            QFile::remove(path);
            QVERIFY(QFile::copy(QStringLiteral(":/test-templates/paging.xml"), path));
        }

        ReportEngine engine(nullptr);
        ReportOwner owner(&engine);
        engine.reportRowCounts = {3};
        QVERIFY(engine.openTemplate(QStringLiteral(":/test-templates/paging.xml")));
        // Created after the good template is open, so the messages checked below belong to the
        // refused one.
        MessageCapture capture(MessageCapture::Swallow);
        QVERIFY(!engine.openTemplate(path));
        if (!debugLine.isEmpty()) {
            QVERIFY2(capture.messages().join('\n').contains(debugLine), qPrintable(capture.messages().join('\n')));
        }

        // The template opened before is gone too.
        const QString file = QStringLiteral("refused_%1.pdf").arg(QTest::currentDataTag()).replace(' ', '_');
        QVERIFY(engine.printToPdf(file, false, false));
        const QString pdf = PrintOutput::dataFilePath(file);
        Artifacts::keep(pdf);
        QCOMPARE(PdfTools::pageCount(pdf), 1);
        QCOMPARE(PdfTools::text(pdf).trimmed(), QString());
        // Three records are still set on the engine, yet no value is asked, because no template is
        // left to ask for one.
        QVERIFY(owner.asked.isEmpty());
    }

    // The owner's image ("labelImage") and an image file ("image").
    void images_data()
    {
        QTest::addColumn<bool>("answerLogo");
        QTest::addColumn<QStringList>("sizes");
        QTest::newRow("logo answered") << true << QStringList{"200x100", "40x30"};
        QTest::newRow("null logo") << false << QStringList{"40x30"};
    }

    void images()
    {
        QFETCH(bool, answerLogo);
        QFETCH(QStringList, sizes);

        ReportEngine engine(nullptr);
        ReportOwner owner(&engine);
        // Stays a null image when the logo is not answered. It is inserted all the same, so the
        // owner has an entry that holds no picture.
        QImage logo;
        if (answerLogo) {
            logo = QImage(200, 100, QImage::Format_RGB32);
            logo.fill(QColor(20, 120, 60));
            QPainter p(&logo);
            // The white quarter marks the top left corner. The green that remains still touches
            // all four edges, so its bounding box is that of the whole image.
            p.fillRect(QRect(0, 0, 100, 50), Qt::white);
        }
        owner.images.insert(QStringLiteral("logo"), logo);
        const QString file = answerLogo ? QStringLiteral("images.pdf") : QStringLiteral("images_null.pdf");
        const QString pdf = renderTemplate(&engine, QStringLiteral(":/test-templates/images.xml"), {}, file);
        QVERIFY(!pdf.isEmpty());
        Artifacts::keep(pdf);
        // One question in either case: a null answer does not make the engine ask again.
        QCOMPARE(owner.askedImages.size(), 1);
        QVERIFY(owner.askedImages.first().startsWith(QLatin1String("logo@")));
        // The stored sizes are the images' own pixels, independent of the size at which they are
        // drawn; a null logo leaves no entry.
        QCOMPARE(PdfTools::imageSizes(pdf), sizes);

        if (answerLogo) {
            // Drawn at (width - 1) by (height - 1) template units: 199 x 99 quarter millimetres.
            PdfTools::run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                                                       QStringLiteral("-singlefile"), pdf,
                                                       Artifacts::path(QStringLiteral("images"))});
            // With -singlefile pdftoppm adds just the extension to the given name, hence
            // images.png.
            const QImage page(Artifacts::path(QStringLiteral("images.png")));
            QVERIFY(!page.isNull());
            QRect green;
            for (int y = 0; y < page.height() / 3; ++y) {
                for (int x = 0; x < page.width() / 2; ++x) {
                    const QColor c = page.pixelColor(x, y);
                    // The bounds surround the fill colour 20, 120, 60 with room for rendering
                    // differences, and white fails them on red and blue.
                    if (c.green() > 100 && c.red() < 60 && c.blue() < 90) {
                        // Uniting with a null rectangle gives the pixel itself, so the box starts
                        // at the first match and grows from there.
                        green |= QRect(x, y, 1, 1);
                    }
                }
            }
            // At 100 dots per inch a millimetre is about 3.94 pixels: the left edge is expected
            // near 78.7, the width near 195.9 and the height near 97.4, each within 3 pixels.
            const double pixelsPerMm = 100 / 25.4;
            QVERIFY(!green.isNull());
            QVERIFY2(qAbs(green.left() - 20.0 * pixelsPerMm) < 3, qPrintable(QString::number(green.left())));
            QVERIFY2(qAbs(green.width() - 199 / 4.0 * pixelsPerMm) < 3, qPrintable(QString::number(green.width())));
            QVERIFY2(qAbs(green.height() - 99 / 4.0 * pixelsPerMm) < 3, qPrintable(QString::number(green.height())));
        }
    }
};

CORVALO_TEST_MAIN(TestReportTemplates)
#include "tst_report_templates.moc"
