/*
 * Checks what a product button shows for the picture named in its stock row: the picture itself, a
 * not-found text or the product name. Two small JPEG files are written to a folder under the test
 * root, and four stock rows point at them, at a missing file and at the placeholder. Each data row
 * then builds a new screen on that folder, finds the button by its code and checks its style
 * sheet, its label and, for a picture, the colour actually drawn.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CPOS.h"
#include "CPosButton.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QColor>
#include <QDir>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLayoutItem>
#include <QPixmap>
#include <QTabWidget>

#include <memory>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QWidget>

// Product pictures on the buttons: drawn as pixmaps whatever characters
// their file names hold, looked up in the images folder.
class TestProductButtonPictures : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    QString imagesFolder;

    static void writePicture(const QString& path, const QColor& colour)
    {
        // One flat colour lets a single pixel in the middle stand for the whole picture.
        QImage image(60, 60, QImage::Format_RGB32);
        image.fill(colour);
        QVERIFY(image.save(path, "JPG"));
    }

    static CPosButton* buttonOf(CPOS* screen, const QString& code)
    {
        auto* grid = qobject_cast<QGridLayout*>(
            screen->findChild<QWidget*>(QStringLiteral("scrollAreaPosButtonsContents"))->layout());
        for (int i = 0; i < grid->count(); ++i) {
            // The cast gives null for the grid's other widgets and for items with no widget, so
            // both are passed over. A code that is not on the current page ends in nullptr.
            auto* button = qobject_cast<CPosButton*>(grid->itemAt(i)->widget());
            if (button && button->code() == code) {
                return button;
            }
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        PosFixture::resetContext(&mainWindow);
        PosFixture::resetSettings();
        QVERIFY(PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data")));
        imagesFolder = TestEnvironment::root() + QStringLiteral("/images");
        QVERIFY(QDir().mkpath(imagesFolder));
        writePicture(imagesFolder + QStringLiteral("/IMG (1).jpg"), Qt::red);
        // The ");" in this name would close a url(...) early in a style sheet, which is why the
        // test requires that the sheet holds none.
        writePicture(imagesFolder + QStringLiteral("/a);b.jpg"), Qt::blue);

        // The first two rows name folders other than imagesFolder, so they work only if the folder
        // part is dropped and the bare file name is looked up there. gone.jpg is never written.
        const struct
        {
            const char* code;
            const char* name;
            QString imageFile;
        } rows[] = {
            {"RED", "Apples", QStringLiteral("C:\\shop\\pictures\\IMG (1).jpg")},
            {"BLUE", "Berries", QStringLiteral("/elsewhere/a);b.jpg")},
            {"GONE", "Cherries", QStringLiteral("gone.jpg")},
            {"NONE", "Dates", QStringLiteral(":/resources/images/NoImageAvailable.jpg")},
        };
        for (const auto& row : rows) {
            PosFixture::Stock stock = PosFixture::stock(row.code, row.name, 1, 1.0, 10);
            stock.imageFile = row.imageFile;
            QVERIFY(PosFixture::addStock(stock) > 0);
        }
    }

    void init() { CAppContext::instance()->mainWindow = &mainWindow; }

    void picturesOnButtons_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("shows"); // a colour name, "IMAGE NOT FOUND" or the upper-case name
        QTest::newRow("IMG (1).jpg") << "RED" << "#ff0000";
        QTest::newRow("a);b.jpg") << "BLUE" << "#0000ff";
        QTest::newRow("missing file") << "GONE" << "IMAGE NOT FOUND";
        // The three trailing spaces belong to the label's text and are compared too.
        QTest::newRow("placeholder named") << "NONE" << "DATES   ";
    }

    void picturesOnButtons()
    {
        QFETCH(QString, code);
        QFETCH(QString, shows);
        auto screen = PosFixture::makeScreen({{"IMAGES_FOLDER", imagesFolder}});
        screen->resize(1354, 727);
        QVERIFY(PosFixture::showActive(screen.get()));
        screen->findChild<QTabWidget*>(QStringLiteral("tabWidget"))->setCurrentIndex(0);
        CPosButton* button = buttonOf(screen.get(), code);
        QVERIFY(button);
        const QString sheet = button->styleSheet();
        QVERIFY(sheet.contains(QStringLiteral("min-width: 90px")));
        QVERIFY(!sheet.contains(QStringLiteral("url(")));
        const QPixmap pixmap = button->label->pixmap(Qt::ReturnByValue);
        // Rows without a colour expect text on a plain coloured button, so they end here and skip
        // the drawing check.
        if (!shows.startsWith(QLatin1Char('#'))) {
            QVERIFY(pixmap.isNull());
            QCOMPARE(button->label->text(), shows);
            QVERIFY(sheet.contains(QStringLiteral("background-color: #228B22")));
            return;
        }
        QVERIFY(!pixmap.isNull());
        QVERIFY(!sheet.contains(QStringLiteral("background-color")));
        QVERIFY(button->label->text().isEmpty());
        // The button as drawn shows the picture's colour in its middle.
        QTest::qWait(50);
        const QImage drawn = button->grab().toImage();
        const QColor middle = drawn.pixelColor(drawn.width() / 2, drawn.height() / 2);
        const QColor expected(shows);
        // JPEG is lossy, so each channel may be off by up to 39. The text button's #228B22 (34,
        // 139, 34) would miss red (255, 0, 0) by 221 on the red channel and fail.
        QVERIFY2(qAbs(middle.red() - expected.red()) < 40 && qAbs(middle.green() - expected.green()) < 40
                     && qAbs(middle.blue() - expected.blue()) < 40,
                 qPrintable(middle.name()));
        if (code == QLatin1String("BLUE")) {
            Artifacts::saveScreenshot(screen->findChild<QWidget*>(QStringLiteral("scrollAreaPosButtons")),
                                      QStringLiteral("pictures"));
        }
    }
};

CORVALO_TEST_MAIN(TestProductButtonPictures)
#include "tst_product_button_pictures.moc"
