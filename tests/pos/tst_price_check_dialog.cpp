/*
 * Opens the price check dialog on a small stock database and compares its labels and picture with
 * what each combination of settings should give. The database and two picture files are made once
 * in initTestCase(); every test then calls open(), which resets the settings, applies its own and
 * waits until the dialog is filled. The data-driven tests take rows from the function with the
 * suffix _data, so a new case is normally one more row there. The stock rows are shared, so
 * changing one affects all cases that use its code.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "PosFixture.h"
#include "PriceCheckDialog.h"
#include "RecordingMainWindow.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <memory>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// "Stock and Price Details" for one stock row: prices with their tax
// suffix, quantities, details that hide when empty, and the picture.
class TestPriceCheckDialog : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    // Set once in initTestCase() and read by the picture tests, both as the IMAGES_FOLDER setting
    // and as part of a stored path.
    QString imagesFolder;

    // Writes a small picture in a single colour, so a test can tell which file was loaded from one
    // pixel. A failed QVERIFY leaves only this helper, but the running test is still marked as
    // failed.
    static void writePicture(const QString& path, const QColor& colour)
    {
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(colour);
        QVERIFY(image.save(path, "JPG"));
    }

    // The dialog for `code`, shown and filled, under these settings.
    static std::unique_ptr<PriceCheckDialog> open(const QString& code, const QVariantMap& settings)
    {
        // Starts from reset settings each time, so a value set for one row, such as enable_tax 0,
        // cannot leak into the next.
        PosFixture::resetSettings();
        for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
            PosFixture::setSetting(it.key(), it.value());
        }
        // Must follow the loop above, so that this case's DATE_FORMAT is already stored when the
        // format is loaded.
        CAppContext::instance()->loadDateFormat();
        auto dialog = std::make_unique<PriceCheckDialog>(nullptr);
        // The code has to be set before show(), since the dialog is expected to fill itself once
        // it is shown.
        dialog->stockCode = code;
        dialog->show();
        auto* banner = dialog->findChild<QLabel*>(QStringLiteral("label_product_name"));
        // The banner serves as the sign that filling is done, because it gets a text in both
        // outcomes: the product name or the "No stock found" message. After 5 seconds the dialog
        // is returned anyway, and the caller's checks report what is missing.
        if (!QTest::qWaitFor([banner]() { return !banner->text().isEmpty(); }, 5000)) {
            qWarning("the price check dialog was not filled");
        }
        return dialog;
    }

    // Returns a pointer owned by the dialog, valid only as long as the caller keeps the unique_ptr
    // from open(). Null, after a warning, if there is no such label.
    static QLabel* label(PriceCheckDialog* dialog, const QString& name)
    {
        auto* found = dialog->findChild<QLabel*>(name);
        if (!found) {
            qWarning("no label %s", qPrintable(name));
        }
        return found;
    }

private slots:
    void initTestCase()
    {
        // Clears pictures of earlier runs, so that what is found there afterwards comes from this
        // one.
        QDir(Artifacts::artifactsDir()).removeRecursively();
        PosFixture::resetContext(&mainWindow);
        PosFixture::resetSettings();
        QVERIFY(PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data")));
        imagesFolder = TestEnvironment::root() + QStringLiteral("/images");
        QVERIFY(QDir().mkpath(imagesFolder));
        // The blank, parentheses and semicolon in these two names are legal in files but have a
        // meaning inside a style sheet url(...), so they show whether a name is passed on
        // unharmed.
        writePicture(imagesFolder + QStringLiteral("/IMG (1).jpg"), Qt::red);
        writePicture(imagesFolder + QStringLiteral("/a);b.jpg"), Qt::blue);

        // The row with every detail filled in. Its price of 10.0, quantity of 40, sub-quantity of
        // 3 and tax rate of 15.0 are the basis of the texts expected in details_data().
        PosFixture::Stock soap = PosFixture::stock("VAT10", "Hand Soap", 1, 10.0, 40, 3, 15.0);
        soap.purchasePrice = 6.5;
        soap.wholesalePrice = 9.0;
        soap.discount = 5.0;
        soap.batchNumber = QStringLiteral("B7");
        soap.expiryDate = QStringLiteral("2027-03-31");
        soap.storageLocation = QStringLiteral("Shelf 4");
        soap.description = QStringLiteral("Hand soap, 250 ml");
        soap.category = QStringLiteral("Toiletries");
        soap.subCategory = QStringLiteral("Liquid");
        soap.attribute1 = QStringLiteral("Lavender");
        soap.attribute2 = QStringLiteral("250 ml");
        soap.attribute3 = QStringLiteral("Pump");
        // A folder in Windows notation that is not the images folder; only the last part of the
        // path names a file that exists there.
        soap.imageFile = QStringLiteral("C:\\photos\\IMG (1).jpg");
        QVERIFY(PosFixture::addStock(soap) > 0);

        PosFixture::Stock service = PosFixture::stock("SERV", "Gift Wrapping", 1, 2.0, 0, 0, 15.0);
        service.service = true;
        // Given a location on purpose: the service case expects the label to hold "Counter" and
        // still be hidden.
        service.storageLocation = QStringLiteral("Counter");
        QVERIFY(PosFixture::addStock(service) > 0);

        PosFixture::Stock plain = PosFixture::stock("PLAIN", "Plain Bread", 1, 1.5, 12);
        // Leaves this row without a batch number, for the case that expects the empty details to
        // be hidden.
        plain.batchNumber.clear();
        QVERIFY(PosFixture::addStock(plain) > 0);

        // One row per way of finding a picture: foreign folder, missing file, nothing stored,
        // built-in placeholder and full path. The expected result for each code is in
        // pictures_data().
        const struct
        {
            const char* code;
            QString imageFile;
        } pictures[] = {
            {"PIC2", QStringLiteral("/elsewhere/a);b.jpg")},
            {"PIC3", QStringLiteral("missing.jpg")},
            {"PIC4", QString()},
            {"PIC5", QStringLiteral(":/resources/images/NoImageAvailable.jpg")},
            {"PIC6", imagesFolder + QStringLiteral("/a);b.jpg")},
        };
        for (const auto& picture : pictures) {
            PosFixture::Stock row = PosFixture::stock(picture.code, "Picture", 1, 1.0, 1);
            row.imageFile = picture.imageFile;
            QVERIFY(PosFixture::addStock(row) > 0);
        }
    }

    // Runs before every test function and every data row, so the pointer is in place again
    // whatever the previous one did to it.
    void init() { CAppContext::instance()->mainWindow = &mainWindow; }

    // Each row names a stock code, the settings, the expected text by label name, and the labels
    // that must be hidden or visible. Labels that a row does not list are not checked.
    void details_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<QVariantMap>("texts");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QStringList>("shown");

        const QVariantMap vat{{"SALES_TAX_NAME", "VAT"}, {"DATE_FORMAT", "DD/MM/YYYY"}};
        // A local map that hides the static function full() of the class within this function;
        // details() uses the function.
        QVariantMap full = vat;
        full.insert("product_attrib_1", "Scent");
        full.insert("product_attrib_3_show", true);
        // The wholesale labels are listed as hidden, yet the text of one is checked as well: it is
        // filled in even when not shown. The stored date 2027-03-31 is expected as 31-03-2027, day
        // first and with dashes.
        QTest::newRow("tax exclusive, every detail")
            << "VAT10" << full
            << QVariantMap{{"label_product_name", "Hand Soap"},
                           {"label_stock_code", "VAT10"},
                           {"label_category", "Toiletries"},
                           {"label_sub_cat_value", "Liquid"},
                           {"label_attrib_1", "Scent"},
                           {"label_attrib_1_value", "Lavender"},
                           {"label_attrib_2_value", "250 ml"},
                           {"label_attrib_3_value", "Pump"},
                           {"label_sale_price", "10.00 (Without VAT)"},
                           {"label_whole_sale_price", "9.00 (Without VAT)"},
                           {"label_purchase_price", "6.50"},
                           {"label_tax_rate", "15.000"},
                           {"label_discount", "5.00"},
                           {"label_qty", "40"},
                           {"label_sub_quantity", "3"},
                           {"label_location", "Shelf 4"},
                           {"label_batch_number", "B7"},
                           {"label_expiry", "31-03-2027"},
                           {"label_description", "Hand soap, 250 ml"}}
            << QStringList{"label_wsp", "label_whole_sale_price"}
            << QStringList{"label_tax_rate_label", "label_sub_qty_label", "label_location_label", "label_expiry_label",
                           "label_batch_number_label", "label_description", "label_attrib_3", "label_attrib_3_value"};

        QVariantMap inclusive = vat;
        // With 0 the tax is added to the displayed prices: 10.00 at 15 percent becomes 11.50, and
        // the wholesale price of 9.00 becomes 10.35.
        inclusive.insert("pos_custom_price_tax_exclusive", 0);
        inclusive.insert("whole_sale_pricing_enabled", true);
        QTest::newRow("tax inclusive, wholesale shown")
            << "VAT10" << inclusive
            << QVariantMap{{"label_sale_price", "11.50 (With VAT)"}, {"label_whole_sale_price", "10.35 (With VAT)"}}
            << QStringList{} << QStringList{"label_wsp", "label_whole_sale_price"};

        // Without tax the prices stay at 10.00 and 9.00 and lose their suffix altogether, and the
        // rate disappears with its caption.
        QTest::newRow("tax off")
            << "VAT10" << QVariantMap{{"enable_tax", 0}, {"whole_sale_pricing_enabled", true}}
            << QVariantMap{{"label_sale_price", "10.00"}, {"label_whole_sale_price", "9.00"}}
            << QStringList{"label_tax_rate", "label_tax_rate_label"} << QStringList{};

        // The two settings act separately: prices get three decimals, the tax rate one, and the
        // discount keeps two. As this row sets no SALES_TAX_NAME, the suffix reads "Sales Tax".
        QTest::newRow("three decimals, discount keeps two")
            << "VAT10" << QVariantMap{{"decimal_places", 3}, {"tax_decimal_places", 1}}
            << QVariantMap{{"label_sale_price", "10.000 (Without Sales Tax)"},
                           {"label_purchase_price", "6.500"},
                           {"label_tax_rate", "15.0"},
                           {"label_discount", "5.00"}}
            << QStringList{} << QStringList{};

        // A sentence replaces the number in the quantity label, and the sub-quantity and location
        // are hidden although a location is stored.
        QTest::newRow("service item")
            << "SERV" << QVariantMap{}
            << QVariantMap{{"label_qty", "Service Item and has no quantity."}, {"label_location", "Counter"}}
            << QStringList{"label_sub_qty_label", "label_sub_quantity", "label_location_label", "label_location"}
            << QStringList{};

        // The stock row has a sub-quantity of 3, so it is the setting and not an empty value that
        // hides these labels. The location must remain visible.
        QTest::newRow("sub-units off")
            << "VAT10" << QVariantMap{{"SUB_ITEMS_MODE", "n"}} << QVariantMap{{"label_qty", "40"}}
            << QStringList{"label_sub_qty_label", "label_sub_quantity"} << QStringList{"label_location_label"};

        QTest::newRow("no batch, expiry or description")
            << "PLAIN" << QVariantMap{} << QVariantMap{{"label_product_name", "Plain Bread"}}
            << QStringList{"label_batch_number_label", "label_batch_number", "label_expiry_label", "label_expiry",
                           "label_description"}
            << QStringList{};

        // Tests visibility only, hence the empty text map. The row does have a second attribute,
        // "250 ml", so the hiding comes from the setting.
        QTest::newRow("attribute not shown")
            << "VAT10" << QVariantMap{{"product_attrib_2_show", false}} << QVariantMap{}
            << QStringList{"label_attrib_2", "label_attrib_2_value"} << QStringList{"label_attrib_1"};
    }

    void details()
    {
        QFETCH(QString, code);
        QFETCH(QVariantMap, settings);
        QFETCH(QVariantMap, texts);
        QFETCH(QStringList, hidden);
        QFETCH(QStringList, shown);

        auto dialog = open(code, settings);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Stock and Price Details"));
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            QLabel* found = label(dialog.get(), it.key());
            QVERIFY(found);
            QVERIFY2(found->text() == it.value().toString(),
                     qPrintable(it.key() + QStringLiteral(": ") + found->text()));
        }
        // The label is looked up first, so a misspelt name fails instead of counting as hidden.
        // isVisible() is meaningful here because open() has shown the dialog.
        for (const QString& name : hidden) {
            QVERIFY(label(dialog.get(), name));
            QVERIFY2(!label(dialog.get(), name)->isVisible(), qPrintable(name));
        }
        for (const QString& name : shown) {
            QVERIFY(label(dialog.get(), name));
            QVERIFY2(label(dialog.get(), name)->isVisible(), qPrintable(name));
        }
        // Takes a picture for one row only, selected by its title, so renaming that row in
        // details_data() would drop the picture without any failure. A second dialog is opened
        // because the row's own settings contain no images folder.
        if (QByteArray(QTest::currentDataTag()) == "tax exclusive, every detail") {
            auto withPicture = open(code, full(settings, imagesFolder));
            Artifacts::saveScreenshot(withPicture.get(), QStringLiteral("price_check_found"));
        }
    }

    // With an unknown code the dialog still opens: the banner turns into a red message, the
    // captions stay, and the value labels remain empty.
    void unknownCode()
    {
        auto dialog = open(QStringLiteral("NOPE"), {});
        QLabel* banner = label(dialog.get(), QStringLiteral("label_product_name"));
        QCOMPARE(banner->text(), QStringLiteral("No stock found with code [NOPE]"));
        QCOMPARE(banner->styleSheet(), QStringLiteral("color:white; background-color:red;"));
        // These captions are hidden for some existing items, so the test makes sure that a failed
        // lookup does not hide or blank them.
        for (const char* caption : {"label_sub_cat", "label_batch_number_label", "label_expiry_label",
                                    "label_tax_rate_label", "label_location_label"}) {
            QVERIFY2(label(dialog.get(), caption)->isVisible(), caption);
            QVERIFY2(!label(dialog.get(), caption)->text().isEmpty(), caption);
        }
        QVERIFY(label(dialog.get(), QStringLiteral("label_stock_code"))->text().isEmpty());
        QVERIFY(label(dialog.get(), QStringLiteral("label_sale_price"))->text().isEmpty());
        Artifacts::saveScreenshot(dialog.get(), QStringLiteral("price_check_unknown"));
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("withFolder");
        QTest::addColumn<QString>("shows"); // "red", "blue", "placeholder", "NOT FOUND" or "nothing"

        // The stored folder is ignored when an images folder is set: C:\photos\IMG (1).jpg is
        // expected to load IMG (1).jpg from there, which is the red file.
        QTest::newRow("Windows path, blank and parenthesis") << "VAT10" << true << "red";
        QTest::newRow("other folder, ) and ;") << "PIC2" << true << "blue";
        QTest::newRow("missing file") << "PIC3" << true << "NOT FOUND";
        QTest::newRow("no picture stored") << "PIC4" << true << "placeholder";
        // The placeholder's path is a built-in resource. It has to be recognised before the images
        // folder is searched, where no such file exists and the result would be "NOT FOUND".
        QTest::newRow("placeholder named, with a folder") << "PIC5" << true << "placeholder";
        QTest::newRow("placeholder named, no folder") << "PIC5" << false << "placeholder";
        // Without an images folder the stored path is used as it is, and for PIC6 that is the full
        // path of the blue file.
        QTest::newRow("no folder, path as stored") << "PIC6" << false << "blue";
        QTest::newRow("no folder, missing file") << "PIC3" << false << "nothing";
    }

    void pictures()
    {
        QFETCH(QString, code);
        QFETCH(bool, withFolder);
        QFETCH(QString, shows);

        auto dialog = open(code, withFolder ? QVariantMap{{"IMAGES_FOLDER", imagesFolder}} : QVariantMap{});
        QLabel* image = label(dialog.get(), QStringLiteral("labelImage"));
        // The label keeps this size in every case, whether it holds a picture, a text or nothing.
        QCOMPARE(image->size(), QSize(170, 170));
        // This overload returns a copy, which is a null pixmap if the label has none, so no
        // pointer needs checking.
        const QPixmap pixmap = image->pixmap(Qt::ReturnByValue);
        if (shows == QLatin1String("NOT FOUND") || shows == QLatin1String("nothing")) {
            QVERIFY(pixmap.isNull());
            // "NOT FOUND" is both the name of the case and the text expected on the label; only
            // "nothing" has to be turned into an empty string.
            QCOMPARE(image->text(), shows == QLatin1String("nothing") ? QString() : shows);
            return;
        }
        QVERIFY(!pixmap.isNull());
        QVERIFY(image->text().isEmpty());
        // The picture must be set as a pixmap and not through a style sheet, where a name such as
        // a);b.jpg would end the url(...) early.
        QVERIFY(image->styleSheet().isEmpty());
        if (shows == QLatin1String("placeholder")) {
            // Compares whole images, so the placeholder has to appear in its original size; a
            // scaled copy would differ.
            QCOMPARE(pixmap.toImage(), QPixmap(QStringLiteral(":/resources/images/NoImageAvailable.jpg")).toImage());
            return;
        }
        // The middle is always inside the picture, whatever size it was scaled to: a pixmap 170
        // pixels wide is read at 85.
        const QColor centre = pixmap.toImage().pixelColor(pixmap.width() / 2, pixmap.height() / 2);
        const QColor expected = shows == QLatin1String("red") ? QColor(Qt::red) : QColor(Qt::blue);
        // JPEG is lossy, so a stored red of 255, 0, 0 may come back as 254, 0, 0. A margin of 40
        // per channel allows for that and still separates red from blue, which differ by 255 in
        // two channels.
        QVERIFY2(qAbs(centre.red() - expected.red()) < 40 && qAbs(centre.green() - expected.green()) < 40
                     && qAbs(centre.blue() - expected.blue()) < 40,
                 qPrintable(centre.name()));
    }

private:
    // Takes the map by value, so the settings fetched for the row stay unchanged. It stands under
    // a plain private section because Qt Test would treat a private slot as a test.
    static QVariantMap full(QVariantMap settings, const QString& folder)
    {
        settings.insert(QStringLiteral("IMAGES_FOLDER"), folder);
        return settings;
    }
};

CORVALO_TEST_MAIN(TestPriceCheckDialog)
#include "tst_price_check_dialog.moc"
