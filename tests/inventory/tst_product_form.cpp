/*
 * Drives the product dialog through its named child widgets and compares the status line, the
 * fields and the stored rows with what is expected. The validation cases press Add with no
 * category, so a value that passes its own check ends at the category message and nothing is
 * saved. Settings and locale are set before a dialog is built, because they shape its fields. The
 * loading and picture cases bring stored products into the form, and some write them back with
 * Update. All cases share one inventory, so what one of them saves is there for the next.
 */
#include "AddEditProductDialog.h"
#include "Artifacts.h"
#include "CAppContext.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "ProductFixture.h"
#include "ProductStore.h"
#include "TestMain.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSqlRecord>
#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QWidget>
#include <QVariant>
#include <QSettings>

using namespace ProductFixture;

namespace {

// Overwrites the locale object that the context points to, so code that reads the context sees the
// change. The callers do this before they build the dialog.
void setLocale(const QString& name)
{
    *CAppContext::instance()->locale = QLocale(name);
}

// Fills a form that passes every check before the category, leaves the
// category empty, and presses "Add Product": nothing can be written.
QString addWithoutCategory(AddEditProductDialog* dialog)
{
    setText(dialog, QStringLiteral("comboCategory"), QString());
    click(dialog, QStringLiteral("buttonAdd"));
    return status(dialog);
}

// The category is checked after the rate and the items per unit, so this text proves that the
// value under test was accepted. A rate of "99.999" gets this far, while "100" stops earlier with
// the tax rate message.
const QString categoryRefused = QStringLiteral("Error: Please select a product category");

// Pictures saved as JPEG come back a shade off.
bool nearly(const QColor& seen, const QColor& expected)
{
    // Each channel may differ by up to 11 in either direction. Qt's dark green is (0, 128, 0), so
    // a green between 117 and 139 passes if red and blue are at most 11.
    return qAbs(seen.red() - expected.red()) < 12 && qAbs(seen.green() - expected.green()) < 12
           && qAbs(seen.blue() - expected.blue()) < 12;
}

}

// The product form: the code rule, the rate and items-per-unit checks, the
// settings that shape the form, loading a product and its picture.
class TestProductForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failure in initTestCase makes Qt Test skip the test functions, so no case runs on a
        // half-built inventory.
        clearArtifacts();
        QVERIFY(setUp());
    }

    // Qt Test calls this before each test function and before each data row, so a setting changed
    // by one case, such as enable_tax, is reset ahead of the next.
    void init()
    {
        PosFixture::resetSettings();
        PosFixture::loginAdministrator();
    }

    void codeRule_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("valid");
        // These are the printable ASCII marks except the backslash, which has a refused row of its
        // own below.
        const QString punctuation = QStringLiteral("!\"#$%&'()*+,-./:;<=>?@[]^_`{|}~");
        QCOMPARE(punctuation.size(), 31);
        const QString fifty = punctuation + QStringLiteral("Az09 qQ-mixedCode");
        // 31 marks and 17 more characters make 48. Adding "xy" gives exactly 50, the longest valid
        // code, and "xyz" gives 51, the shortest that is too long.
        QCOMPARE(fifty.size() + 2, 50);
        QTest::newRow("50 characters, every mark") << fifty + QStringLiteral("xy") << true;
        // Blanks are allowed characters and are not trimmed away first, so three of them make a
        // valid code while an empty one is refused.
        QTest::newRow("blanks only") << QStringLiteral("   ") << true;
        QTest::newRow("51 characters") << fifty + QStringLiteral("xyz") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("backslash") << QStringLiteral("AB\\12") << false;
        QTest::newRow("tab") << QStringLiteral("AB\t12") << false;
        QTest::newRow("diacritic") << QStringLiteral("caf\u00e9") << false;
    }

    void codeRule()
    {
        QFETCH(QString, code);
        QFETCH(bool, valid);
        AddEditProductDialog dialog(nullptr);
        setChecked(&dialog, QStringLiteral("checkAutoGenerate"), false);
        // The rule itself: the box takes no more than 50 characters when typed into.
        qobject_cast<QLineEdit*>(child(&dialog, QStringLiteral("editCode")))->setMaxLength(32767);
        // QLineEdit also cuts text that is set from code to its maximum length. Under a limit of
        // 50 the 51-character row would lose its last character and be found valid.
        setText(&dialog, QStringLiteral("editCode"), code);
        QCOMPARE(dialog.ValidateProductCode(), valid);
        if (valid) {
            QCOMPARE(status(&dialog), QString());
        } else {
            // The message repeats the refused code as it was typed; for the empty row that leaves
            // two blanks between "code" and "is".
            QCOMPARE(status(&dialog), QStringLiteral("Product code %1 is invalid.\nAllowed alphanumeric and special "
                                                     "characters up to 50 characters. ")
                                          .arg(code));
        }
    }

    void customRate_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        // An accepted rate is written back in normal form, so ".5" becomes "0.5". A refused one
        // stays as typed for the user to correct, so "5." remains "5.".
        QTest::addColumn<QString>("fieldAfter");
        QTest::newRow("leading point") << "en_US" << ".5" << true << "0.5";
        QTest::newRow("two digits, three decimals") << "en_US" << "99.999" << true << "99.999";
        QTest::newRow("three digits") << "en_US" << "100" << false << "100";
        QTest::newRow("point without decimals") << "en_US" << "5." << false << "5.";
        QTest::newRow("four decimals") << "en_US" << "5.1234" << false << "5.1234";
        QTest::newRow("empty") << "en_US" << "" << false << "";
        // The next two rows hold the same digits, and only the decimal mark of the locale decides
        // between them.
        QTest::newRow("comma locale") << "de_DE" << "7,25" << true << "7,25";
        QTest::newRow("point in comma locale") << "de_DE" << "7.25" << false << "7.25";
    }

    void customRate()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, fieldAfter);
        setLocale(locale);
        AddEditProductDialog dialog(nullptr);
        fillNew(&dialog, QStringLiteral("Rate Case"), QString());
        // The box is ticked before the rate is typed, because the rate field is disabled while a
        // rate from the list is in use.
        setChecked(&dialog, QStringLiteral("checkBoxCustomRate"), true);
        setText(&dialog, QStringLiteral("lineEditCustomRate"), typed);
        // The error text shows the upper limit with the locale's own mark: 99.999 under en_US and
        // 99,999 under de_DE.
        const QString point = QLocale(locale).decimalPoint();
        QCOMPARE(addWithoutCategory(&dialog),
                 accepted ? categoryRefused
                          : QStringLiteral("Error: Tax rate is invalid. Please enter numeric value (0 to 99") + point
                                + QStringLiteral("999)."));
        QCOMPARE(text(&dialog, "lineEditCustomRate"), fieldAfter);
    }

    void rateListInCommaLocale()
    {
        setLocale(QStringLiteral("de_DE"));
        // The number of decimals must be set before the dialog fills its list. With 2 the first
        // entry reads "10,00 %"; the loading test, which leaves this setting alone, sees "10.000
        // %".
        PosFixture::setSetting(QStringLiteral("tax_decimal_places"), 2);
        AddEditProductDialog dialog(nullptr);
        auto* rates = qobject_cast<QComboBox*>(child(&dialog, "comboTaxRates"));
        QStringList labels;
        for (int i = 0; i < rates->count(); ++i) {
            labels << rates->itemText(i);
        }
        QCOMPARE(labels, (QStringList{"A - 10,00 %", "B - 15,00 %", "C - 20,00 %"}));
        QCOMPARE(rates->currentIndex(), 0);
        // While a listed rate is selected the custom field is disabled, so only one of the two can
        // supply the rate.
        QVERIFY(!child(&dialog, "lineEditCustomRate")->isEnabled());
    }

    void itemsPerUnit_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("negative") << "-3" << false;
        // A fraction is refused, not rounded to 2 or 3.
        QTest::newRow("fraction") << "2.5" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("one") << "1" << true;
        // The separator is read as digit grouping, so this means 1000 and not 1.
        QTest::newRow("thousand with separator") << "1,000" << true;
    }

    void itemsPerUnit()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        AddEditProductDialog dialog(nullptr);
        fillNew(&dialog, QStringLiteral("Units Case"), QString());
        setText(&dialog, QStringLiteral("editItemsPerUnit"), typed);
        // The four refused inputs share one message, although only one of them is really zero.
        QCOMPARE(addWithoutCategory(&dialog),
                 accepted ? categoryRefused
                          : QStringLiteral("Error: Items Per Unit value can not be '0'. Minimum value could be '1'."));
    }

    void taxOffAndNoSubItems()
    {
        // Both settings are written before the dialog is built, since they decide which widgets it
        // hides.
        PosFixture::setSetting(QStringLiteral("enable_tax"), 0);
        PosFixture::setSetting(QStringLiteral("SUB_ITEMS_MODE"), QStringLiteral("n"));
        AddEditProductDialog dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (const char* name : {"comboTaxRates", "checkBoxCustomRate", "labelTaxRate", "lineEditCustomRate",
                                 "editItemsPerUnit", "labelSubItems", "pushWhatIsThis", "labelSubUnitName",
                                 "lineEditSubQuantityUnitName"}) {
            // isHidden() is true for a widget that was itself hidden, not for one whose parent is
            // not on screen, so a hit means that the setting took effect.
            QVERIFY2(child(&dialog, name)->isHidden(), name);
        }
        // The hidden rate field still holds a valid "0", which lets the add below pass the rate
        // check.
        QCOMPARE(text(&dialog, "lineEditCustomRate"), QStringLiteral("0"));
        fillNew(&dialog, QStringLiteral("No Tax"), QStringLiteral("Drinks"));
        click(&dialog, QStringLiteral("buttonAdd"));
        QVERIFY(status(&dialog).endsWith(QStringLiteral("added successfully.")));
        // With both features off the product is stored with neutral values: no tax and one item
        // per unit.
        QCOMPARE(PosFixture::inventoryRows("SELECT TAX_RATE, ITEMS_PER_UNIT FROM tbl_3 WHERE NAME = 'No Tax'"),
                 (QList<QVariantList>{{0.0, 1}}));
    }

    void loading()
    {
        AddEditProductDialog dialog(nullptr);
        QVERIFY(loadIntoDialog(&dialog, QStringLiteral("RICE")));
        // RICE has a rate of 12.5, which is not among the listed 10, 15 and 20, so the form ticks
        // the custom box and puts the rate in the field.
        QVERIFY(qobject_cast<QAbstractButton*>(child(&dialog, "checkBoxCustomRate"))->isChecked());
        QCOMPARE(text(&dialog, "lineEditCustomRate"), QStringLiteral("12.5"));
        QVERIFY(!child(&dialog, "comboTaxRates")->isEnabled());
        // The disabled list still shows its first entry, so its text alone does not tell which
        // rate the product has.
        QCOMPARE(text(&dialog, "comboTaxRates"), QStringLiteral("A - 10.000 %"));
        QCOMPARE(text(&dialog, "editItemsPerUnit"), QStringLiteral("1,000"));
        const QStringList lookups = {text(&dialog, "comboCategory"), text(&dialog, "combo_attrib_1"),
                                     text(&dialog, "combo_attrib_2"), text(&dialog, "combo_attrib_3"),
                                     text(&dialog, "combo_sub_cat")};
        QCOMPARE(lookups, (QStringList{"Food", "Large", "Box", "Red", "Acme"}));
        // A loaded product already has a code, so the choice to generate one is taken off the
        // form.
        QVERIFY(child(&dialog, "checkAutoGenerate")->isHidden());

        AddEditProductDialog listed(nullptr);
        QVERIFY(loadIntoDialog(&listed, QStringLiteral("8")));
        QVERIFY(!qobject_cast<QAbstractButton*>(child(&listed, "checkBoxCustomRate"))->isChecked());
        // A rate that is in the list selects its entry and leaves the custom box unticked.
        QCOMPARE(text(&listed, "comboTaxRates"), QStringLiteral("B - 15.000 %"));
        // A product without this attribute shows an empty box, not the first entry of the list.
        QCOMPARE(text(&listed, "combo_attrib_1"), QString());

        // A service item shows 1 item per unit, and an update stores it.
        AddEditProductDialog service(nullptr);
        QVERIFY(loadIntoDialog(&service, QStringLiteral("SRV")));
        QCOMPARE(text(&service, "editItemsPerUnit"), QStringLiteral("1"));
        click(&service, QStringLiteral("pushUpdate"));
        QCOMPARE(PosFixture::inventoryValue("SELECT ITEMS_PER_UNIT FROM tbl_3 WHERE PRODUCT_CODE = 'SRV'").toInt(), 1);
    }

    void pictures()
    {
        {
            AddEditProductDialog dialog(nullptr);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            auto* label = qobject_cast<QLabel*>(child(&dialog, "labelImage"));
            // Even a form without a product shows a picture, so the label is not left blank.
            QVERIFY(!label->pixmap(Qt::ReturnByValue).isNull());
            // The short wait runs the event loop, so pending paint events are handled before the
            // screenshot is taken.
            QTest::qWait(150);
            Artifacts::saveScreenshot(&dialog, QStringLiteral("product_new"));
        }
        {
            // Stored on a Windows terminal; found by its file name in the images folder.
            PosFixture::setSetting(QStringLiteral("IMAGES_FOLDER"), picturesFolder());
            AddEditProductDialog dialog(nullptr);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QVERIFY(loadIntoDialog(&dialog, QStringLiteral("PIC")));
            QCOMPARE(status(&dialog), QString());
            auto* label = qobject_cast<QLabel*>(child(&dialog, "labelImage"));
            // A pixel inside the corner identifies the picture by its colour, compared with a
            // tolerance.
            QVERIFY(nearly(label->pixmap(Qt::ReturnByValue).toImage().pixelColor(2, 2), QColor(Qt::darkGreen)));
            QVERIFY(child(&dialog, "pushRemoveImage")->isEnabled());
            Artifacts::saveScreenshot(&dialog, QStringLiteral("product_loaded"));

            QSqlRecord record;
            QVERIFY(ProductStore::load(4, &record));
            // Field 6 holds the picture path. Of "C:\pics\missing.jpg" only the file name is kept,
            // so the message below names missing.jpg inside the images folder.
            record.setValue(6, QStringLiteral("C:\\pics\\missing.jpg"));
            dialog.setProductRecord(record);
            QCOMPARE(status(&dialog),
                     QStringLiteral("Image not found in images folder: ") + picturesFolder() + "/missing.jpg");
        }
        {
            // A file name that would end a style sheet's url.
            AddEditProductDialog dialog(nullptr);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QVERIFY(loadIntoDialog(&dialog, QStringLiteral("ODD")));
            auto* label = qobject_cast<QLabel*>(child(&dialog, "labelImage"));
            QCOMPARE(label->pixmap(Qt::ReturnByValue).toImage().pixelColor(2, 2), QColor(Qt::darkMagenta));
            // The picture must be set as a pixmap. With the file name inside a style sheet, a mark
            // in the name could end the url early and lose the picture.
            QVERIFY(!label->styleSheet().contains(QStringLiteral("url")));
            QTest::qWait(150);
            Artifacts::saveScreenshot(&dialog, QStringLiteral("odd_name"));

            // Choosing a picture stores its path as the recent location.
            ModalAnswerer answerer;
            // The answer is queued before the click, because the click does not return while the
            // file dialog is open.
            answerer.answerFileDialog(picturesFolder() + QStringLiteral("/a.jpg"));
            click(&dialog, QStringLiteral("buttonSelectImage"));
            QVERIFY(answerer.waitUntilDone());
            // Choosing a file only changes the form; the row gets the new path when Update is
            // pressed below.
            QCOMPARE(status(&dialog), QStringLiteral("Press Update Product button for saving selected image."));
            QCOMPARE(PosFixture::settings()->value("RECENT_LOCATION").toString(),
                     picturesFolder() + QStringLiteral("/a.jpg"));
            click(&dialog, QStringLiteral("pushUpdate"));
            QCOMPARE(PosFixture::inventoryValue("SELECT IMAGE_FILE FROM tbl_3 WHERE PRODUCT_CODE = 'ODD'").toString(),
                     picturesFolder() + QStringLiteral("/a.jpg"));
        }
    }

    // A picture whose path is longer than its column takes is refused when
    // chosen, by name; the form keeps its other values and its picture.
    void longPicturePathRefused()
    {
        PosFixture::setSetting(QStringLiteral("IMAGES_FOLDER"), picturesFolder());
        const QString select = QStringLiteral("SELECT IMAGE_FILE FROM tbl_3 WHERE PRODUCT_CODE = 'ODD'");
        // The two lengths lie on either side of the limit: 150 characters must be saved and 151
        // refused.
        for (const int length : {150, 151}) {
            const QString fileName = QStringLiteral("/x.jpg");
            QString folder = TestEnvironment::root() + QStringLiteral("/p%1/").arg(length);
            // Padding with "d" brings the whole path to the wanted length. With a root of 20
            // characters the folder starts at 26, the file name takes 6, and 118 letters fill it
            // up to 150. A root too long for this is caught by the size check below.
            folder += QString(length - folder.size() - fileName.size(), QLatin1Char('d'));
            const QString file = folder + fileName;
            QCOMPARE(file.size(), length);
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::copy(picturesFolder() + QStringLiteral("/a.jpg"), file));
            // In the second pass this is the 150-character path that the first pass saved.
            const QString before = PosFixture::inventoryValue(select).toString();

            AddEditProductDialog dialog(nullptr);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QVERIFY(loadIntoDialog(&dialog, QStringLiteral("ODD")));
            auto* name = qobject_cast<QLineEdit*>(child(&dialog, "editName"));
            // The name is changed before the picture is chosen, so the checks below show whether a
            // refusal throws away other edits.
            name->setText(QStringLiteral("Odd %1").arg(length));
            ModalAnswerer answerer;
            answerer.answerFileDialog(file);
            if (length > 150) {
                // The message box follows the file dialog, so its answer is queued second, and
                // only for the length that brings it up.
                answerer.answerMessageBox(QMessageBox::Ok);
            }
            click(&dialog, QStringLiteral("buttonSelectImage"));
            QVERIFY(answerer.waitUntilDone());
            if (length > 150) {
                QCOMPARE(answerer.last().text, QStringLiteral("The path of the product image is longer than 150 "
                                                              "characters. Please choose an image in a folder with a "
                                                              "shorter path."));
            }
            QCOMPARE(name->text(), QStringLiteral("Odd %1").arg(length));
            click(&dialog, QStringLiteral("pushUpdate"));
            // Update still works after a refusal: with 151 characters the row keeps its old path
            // but takes the new name.
            QCOMPARE(PosFixture::inventoryValue(select).toString(), length > 150 ? before : file);
            QCOMPARE(PosFixture::inventoryValue("SELECT NAME FROM tbl_3 WHERE PRODUCT_CODE = 'ODD'").toString(),
                     QStringLiteral("Odd %1").arg(length));
        }
    }

    void addTipAndScannerKey()
    {
        // The help tips must be on, or the add below would bring up no window to answer.
        PosFixture::setSetting(QStringLiteral("do_not_show_help_messages"), false);
        AddEditProductDialog dialog(nullptr);
        dialog.show();
        // Shortcuts and keyboard focus work only in the active window, so the test waits for
        // activation before it sends a key.
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Auto-generate on and nothing loaded: Ctrl+B leaves the focus alone.
        QTest::keyClick(&dialog, Qt::Key_B, Qt::ControlModifier);
        QVERIFY(!child(&dialog, "editCode")->hasFocus());

        fillNew(&dialog, QStringLiteral("Tip Test"), QStringLiteral("Food"));
        ModalAnswerer answerer;
        QString title;
        // The callback fills title by reference while the click below is still running. It also
        // has to close the tip, or that click would not return.
        answerer.answerWith([&title](QWidget* tip) {
            title = tip->windowTitle();
            tip->close();
        });
        click(&dialog, QStringLiteral("buttonAdd"));
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(title, QStringLiteral("Add Product"));
        QCOMPARE(answerer.last().className, QStringLiteral("ErrorDialog"));

        // The tip took the activation away, so the dialog has to get it back before the next key.
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClick(&dialog, Qt::Key_B, Qt::ControlModifier);
        auto* code = qobject_cast<QLineEdit*>(child(&dialog, "editCode"));
        QVERIFY(code->hasFocus());
        // The whole code is selected, so text that is entered next replaces it instead of being
        // added to it.
        QCOMPARE(code->selectedText(), code->text());
    }
};

CORVALO_TEST_MAIN(TestProductForm)
#include "tst_product_form.moc"
