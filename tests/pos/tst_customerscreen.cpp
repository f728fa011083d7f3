/*
 * Drives the customer display through its public calls and reads the outcome back from its child
 * widgets, found by object name. showItem() has to bring up page 1 of the stacked widget and
 * showPayment() page 2, both taking their amounts as text. Settings, locale and theme name are
 * shared through the application context, so a test that changes them does so before it builds its
 * screen, and init() resets the context ahead of the next test or data row. The other tests cover
 * picture lookup, the remembered window position, the countdown hint and screenshots.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CustomerScreen.h"
#include "PosFixture.h"
#include "TestMain.h"

#include <QDir>
#include <QImage>
#include <QLCDNumber>
#include <QLabel>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QByteArray>
#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLatin1String>
#include <QLocale>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QVariant>
#include <QSettings>

class TestCustomerScreen : public QObject
{
    Q_OBJECT

private:
    // Both the class and the object name must match, since findChild() returns null otherwise and
    // the callers use the pointer straight away.
    template <typename T>
    static T* part(CustomerScreen& screen, const char* name)
    {
        return screen.findChild<T*>(QLatin1String(name));
    }

    // Taking the pixmap by value turns a label without a picture into a null image, which the
    // "none" row of pictures() checks for.
    static QImage shownPicture(CustomerScreen& screen)
    {
        return part<QLabel>(screen, "label_image")->pixmap(Qt::ReturnByValue).toImage();
    }

    // The box, aspect mode and smoothing have to equal those of the screen, because QCOMPARE on
    // two images compares their pixels.
    static QImage scaledPicture(const QString& file)
    {
        return QPixmap(file).scaled(300, 300, Qt::KeepAspectRatio, Qt::SmoothTransformation).toImage();
    }

private slots:
    void init()
    {
        PosFixture::resetContext();
    }

    void paymentPage_data()
    {
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shown");
        // The sign picks the caption: a negative amount is change and is shown without its minus,
        // a positive one is still due.
        QTest::newRow("change") << "-3.50" << "Change" << "3.50";
        QTest::newRow("nothing left") << "0.00" << "Change" << "0.00";
        QTest::newRow("still owed") << "12.00" << "Due" << "12.00";
        // Text that is not a number counts as zero, and zero falls on the "Change" side.
        QTest::newRow("not a number") << "n/a" << "Change" << "0.00";
        QTest::newRow("grouped amount") << "1,234.50" << "Due" << "1,234.50";
    }

    void paymentPage()
    {
        QFETCH(QString, due);
        QFETCH(QString, caption);
        QFETCH(QString, shown);
        CustomerScreen screen(nullptr);
        // An earlier sale showed change: the caption follows each payment.
        screen.showPayment("20.00", "-1.00");
        screen.showPayment("12.00", due);
        QCOMPARE(part<QStackedWidget>(screen, "stackedWidget")->currentIndex(), 2);
        QCOMPARE(part<QLabel>(screen, "label_due")->text(), caption);
        auto* lcdDue = part<QLCDNumber>(screen, "lcd_due");
        // The display is one digit wider than its text: "3.50" has 4 characters and needs 5
        // digits, "1,234.50" has 8 and needs 9. The same rule gives 5 + 1 = 6 for the paid "12.00"
        // below.
        QCOMPARE(lcdDue->digitCount(), shown.size() + 1);
        auto* lcdPaid = part<QLCDNumber>(screen, "lcd_paid");
        QCOMPARE(lcdPaid->digitCount(), 6);
        QCOMPARE(lcdPaid->value(), 12.0);
        QCOMPARE(part<QLabel>(screen, "label_thank_you")->text(), QString("Thank You!"));
    }

    // With a German locale the comma is the decimal separator, so "-3,5" is read as minus three
    // and a half. Three decimals make it "3,500", 5 characters and therefore 6 digits; two
    // decimals would give only 5.
    void changeUsesTheFinalPrecisionAndLocale()
    {
        PosFixture::settings()->setValue("final_amount_precision", "3");
        *CAppContext::instance()->locale = QLocale(QLocale::German, QLocale::Germany);
        CustomerScreen screen(nullptr);
        screen.showPayment("20,00", "-3,5");
        QCOMPARE(part<QLabel>(screen, "label_due")->text(), QString("Change"));
        QCOMPARE(part<QLCDNumber>(screen, "lcd_due")->digitCount(), 6); // "3,500"
    }

    void itemPage()
    {
        CustomerScreen screen(nullptr);
        screen.showItem("Green Tea 100g", "2", "3.25", "6.50", QString());
        QCOMPARE(part<QStackedWidget>(screen, "stackedWidget")->currentIndex(), 1);
        QCOMPARE(part<QLabel>(screen, "label_name")->text(), QString("Green Tea 100g"));
        QCOMPARE(part<QLabel>(screen, "label_qty")->text(), QString("Qty X 2"));
        QCOMPARE(part<QLCDNumber>(screen, "lcd_item_price")->digitCount(), 5);
        QCOMPARE(part<QLCDNumber>(screen, "lcd_product_total")->value(), 6.5);
        QCOMPARE(part<QLCDNumber>(screen, "lcd_total")->value(), 6.5);
        // An empty picture path falls back to the built-in inventory image.
        QCOMPARE(shownPicture(screen), scaledPicture(":/resources/images/inventory.png"));
    }

    void pictures_data()
    {
        QTest::addColumn<bool>("useFolder");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected"); // "folder", "given", "default" or "none"
        QTest::newRow("in the folder, blanks and brackets") << true << "/elsewhere/IMG (1).jpg" << "folder";
        // Only the part after the last slash, "a);b.png", is looked up in the folder. Its bracket
        // and semicolon would end a url(...) value if the name were pasted into a style sheet.
        QTest::newRow("in the folder, style sheet text") << true << "C:/x/a);b.png" << "folder";
        QTest::newRow("missing from the folder") << true << "/elsewhere/nope.jpg" << "default";
        QTest::newRow("no folder, path as given") << false << "IMG (1).jpg" << "given";
        // The file does get saved in the temporary folder, but IMAGES_FOLDER is not set, so the
        // screen has to use the path as given and ends up with no picture, not even the default
        // one.
        QTest::newRow("no folder, missing file") << false << "/nowhere/IMG (1).jpg" << "none";
    }

    void pictures()
    {
        QFETCH(bool, useFolder);
        QFETCH(QString, given);
        QFETCH(QString, expected);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString fileName = QFileInfo(given).fileName();
        QImage red(40, 40, QImage::Format_RGB32);
        red.fill(Qt::red);
        const QString picture = folder.filePath(fileName);
        // The "default" row needs the lookup to miss, so its picture is left unsaved.
        if (expected != QLatin1String("default")) {
            QVERIFY(red.save(picture, fileName.endsWith(".png") ? "PNG" : "JPG"));
        }
        if (useFolder) {
            PosFixture::settings()->setValue("IMAGES_FOLDER", folder.path());
        }
        // In the "given" row the screen receives the full path of the saved file, not the bare
        // name from the table.
        const QString path = (expected == QLatin1String("given")) ? picture : given;

        CustomerScreen screen(nullptr);
        screen.showItem("Red", "1", "1.00", "1.00", path);
        const QImage shown = shownPicture(screen);
        if (expected == QLatin1String("none")) {
            QVERIFY(shown.isNull());
        } else if (expected == QLatin1String("default")) {
            QCOMPARE(shown, scaledPicture(":/resources/images/inventory.png"));
        } else {
            QVERIFY(!shown.isNull());
            // The 40 x 40 source is square, so keeping the aspect ratio fills the whole 300 x 300
            // box.
            QCOMPARE(shown.size(), QSize(300, 300));
            // JPEG is lossy, so the centre pixel is tested against limits for red and green
            // instead of the exact colour.
            const QColor centre = shown.pixelColor(150, 150);
            QVERIFY2(centre.red() > 200 && centre.green() < 60, qPrintable(centre.name()));
        }
    }

    void positionIsRemembered()
    {
        auto* first = new CustomerScreen(nullptr);
        first->show();
        first->move(150, 90);
        QCOMPARE(first->pos(), QPoint(150, 90));
        // The first screen is destroyed before the settings file is read, so the check covers what
        // outlives the window.
        delete first;

        const QByteArray conf = PosFixture::settingsFileText();
        QVERIFY(conf.contains("CUST_SCREEN_X=150"));
        QVERIFY(conf.contains("CUST_SCREEN_Y=90"));
        Artifacts::keep(TestEnvironment::settingsFile(), QStringLiteral("customer_screen_position.conf"));

        CustomerScreen second(nullptr);
        // The position must be in place right after construction and must still hold once the
        // window is shown.
        QCOMPARE(second.pos(), QPoint(150, 90));
        second.show();
        QCOMPARE(second.pos(), QPoint(150, 90));
    }

    // Calls the tick slot by hand instead of waiting. No event loop runs between the calls, so the
    // screen's own timer cannot add ticks: the first call gives 14, the 13 calls of the loop bring
    // it to 1, and the fifteenth reaches 0 and hides the label.
    void dragHintCountsDown()
    {
        CustomerScreen screen(nullptr);
        auto* hint = part<QLabel>(screen, "label_customer_screen_msg");
        QVERIFY(hint->text().contains("15 seconds"));
        QCOMPARE(screen.findChildren<QTimer*>().size(), 1);
        QVERIFY(screen.findChildren<QTimer*>().first()->isActive());

        screen.HideMessageBox();
        QVERIFY2(hint->text().endsWith("This message will disappear in 14 seconds"), qPrintable(hint->text()));
        for (int tick = 2; tick < 15; ++tick) {
            screen.HideMessageBox();
        }
        QVERIFY(hint->text().endsWith("disappear in 1 seconds"));
        // The screen is never shown here, so isVisible() would be false throughout; isHidden()
        // tells whether the label itself was hidden.
        QVERIFY(!hint->isHidden());
        screen.HideMessageBox();
        QVERIFY(hint->text().endsWith("disappear in 0 seconds"));
        QVERIFY(hint->isHidden());
        // Objects released with deleteLater() normally wait for the event loop, so the pending
        // deletions are delivered here before looking for the timer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(screen.findChildren<QTimer*>().isEmpty());
        // Nothing brings it back.
        screen.showItem("x", "1", "1", "1", QString());
        screen.showPayment("1", "0");
        QVERIFY(hint->isHidden());
    }

    void dragHintTicksEverySecond()
    {
        CustomerScreen screen(nullptr);
        auto* hint = part<QLabel>(screen, "label_customer_screen_msg");
        // The wait runs the event loop, so this time the timer itself must produce the first tick,
        // within 2.5 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(hint->text().contains("14 seconds"), 2500);
    }

    void darkThemeWelcome()
    {
        CAppContext::instance()->themeName = QStringLiteral("dark");
        CustomerScreen screen(nullptr);
        // The colour rule has to come last in the sheet, where it wins over earlier rules of equal
        // weight.
        QVERIFY(part<QLabel>(screen, "label_welcome")->styleSheet().endsWith(" QLabel{ color: white; }"));
    }

    void screenshots()
    {
        CustomerScreen screen(nullptr);
        QCOMPARE(screen.windowTitle(), QString("Customer Screen"));
        QVERIFY(screen.windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
        screen.resize(1000, 672);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // Sets the full message directly, so the screenshot does not depend on what the label
        // holds at this moment.
        part<QLabel>(screen, "label_welcome")->setText(screen.welcomeMessage);
        QCOMPARE(screen.welcomeMessage, QString("Welcome to My Store!"));
        QVERIFY(QFile::exists(Artifacts::saveScreenshot(&screen, "customer_screen_welcome")));
        screen.showItem("GREEN TEA 100G", "2", "3.25", "6.50", QString());
        QVERIFY(QFile::exists(Artifacts::saveScreenshot(&screen, "customer_screen_item")));
        screen.showPayment("10.00", "-3.50");
        QVERIFY(QFile::exists(Artifacts::saveScreenshot(&screen, "customer_screen_payment")));
    }
};

CORVALO_TEST_MAIN(TestCustomerScreen)
#include "tst_customerscreen.moc"
