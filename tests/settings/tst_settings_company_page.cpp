/*
 * Tests the settings dialog's company page by driving its real widgets and then reading back what
 * reached the settings file. Each test starts from a reset store, may seed keys, then builds a
 * dialog and selects the page before touching it. Selecting matters, because a page that was never
 * selected saves nothing. Saving goes through the page's saveSettings(), and the helpers flush the
 * application's settings so that the file can be checked. One shared answerer handles the modal
 * dialogs, and whatever it could not handle fails the test in cleanup().
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "ModalAnswerer.h"
#include "RecordingMainWindow.h"
#include "SettingsDialog.h"
#include "SettingsFixture.h"
#include "SettingsPage.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSize>
#include <QSlider>
#include <QString>
#include <QTest>
#include <QVariant>

namespace {

const int companyRow = 1;

// Flushes the application's settings object first, so that pending writes are in the file before a
// second QSettings reads it. A missing key comes back as an invalid QVariant, whose toString() is
// empty, so a comparison with QString() cannot tell an absent key from an empty one.
QVariant onDisk(const QString& key)
{
    CAppContext::instance()->settings->sync();
    return QSettings(TestEnvironment::settingsFile(), QSettings::NativeFormat).value(key);
}

// Saves the page only and leaves the dialog open; the dialog goes when the caller's variable
// leaves its scope. A failed QVERIFY returns from this helper alone, so the calling test is marked
// as failed but still runs its next lines.
void saveAndClose(SettingsDialog& dialog)
{
    QVERIFY(dialog.page(companyRow)->saveSettings());
    CAppContext::instance()->settings->sync();
}

}

// Qt Test runs the private slots in order, with init() and cleanup() around each test function and
// each data row. A slot ending in _data supplies the rows for the slot it is named after.
class TestSettingsCompanyPage : public QObject
{
    Q_OBJECT

    RecordingMainWindow window;
    ModalAnswerer answerer;

private slots:
    // Old artifacts are removed once per run, so whatever is there afterwards comes from this run.
    void initTestCase() { QDir(Artifacts::artifactsDir()).removeRecursively(); }

    void init()
    {
        SettingsFixture::reset(&window);
        answerer.clear();
    }

    // The check sits here rather than in the tests so that an unexpected or unanswered dialog
    // fails the very test that raised it.
    void cleanup() { QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; "))); }

    void cleanupTestCase() { answerer.writeTranscript(); }

    void emptyStoreShowsDefaultsAndSavesThem()
    {
        SettingsDialog dialog(&window);
        // The dialog has to be shown for the visibility check below to mean anything, since
        // isVisible() is false for every child of a hidden window.
        dialog.show();
        dialog.selectPage(companyRow);
        QWidget* page = dialog.page(companyRow);
        QCOMPARE(settingsChild<QLineEdit>(page, "editCompanyName")->text(), QStringLiteral("My Company"));
        QCOMPARE(settingsChild<QPlainTextEdit>(page, "textCompanyAddress")->toPlainText(),
                 QStringLiteral("Street Line \nPost Code\nCity Name"));
        QCOMPARE(settingsChild<QLineEdit>(page, "editPhoneNumber")->text(), QStringLiteral("Ph: 111-222-333"));
        QVERIFY(settingsChild<QCheckBox>(page, "checkPrintCompanyInfo")->isChecked());
        QVERIFY(settingsChild<QCheckBox>(page, "checkPrintCompanyLogo")->isChecked());
        QCOMPARE(settingsChild<QSlider>(page, "horizontalSlider")->value(), 20);
        QCOMPARE(settingsChild<QLabel>(page, "labelSize")->text(), QStringLiteral("20"));
        // With the slider at its default of 20 the preview is 120 pixels wide, the same pair as
        // the "20" row of previewWidths.
        QCOMPARE(settingsChild<QLabel>(page, "labelLogo")->pixmap(Qt::ReturnByValue).width(), 120);
        QVERIFY(!settingsChild<QGroupBox>(page, "groupShipDetails")->isVisible());
        Artifacts::saveScreenshot(&dialog, QStringLiteral("company"));

        saveAndClose(dialog);
        // None of these keys was set by the test, so the values come from the defaults on the
        // page: saving writes them out even though the user changed nothing.
        QCOMPARE(onDisk("logoSizeLarge").toString(), QStringLiteral("20"));
        QCOMPARE(onDisk("printCompanyInfoLarge").toString(), QStringLiteral("true"));
        QCOMPARE(onDisk("printCompanyLogoLarge").toString(), QStringLiteral("true"));
        QCOMPARE(onDisk("REPORT_COMPANY_NAME").toString(), QStringLiteral("My Company"));
        QCOMPARE(onDisk("REPORT_COMPANY_LOGO").toString(), QString());
        // The first save on a fresh store copies the company's details as later saves do.
        QCOMPARE(onDisk("SHIPPING_NAME").toString(), QStringLiteral("My Company"));
        QCOMPARE(onDisk("SHIPPING_ADDRESS").toString(), QStringLiteral("Street Line \nPost Code\nCity Name"));
        QCOMPARE(onDisk("SHIPPING_CONTACT").toString(), QStringLiteral("Ph: 111-222-333"));
        QVERIFY(SettingsFixture::unknownKeys().isEmpty());
    }

    void previewWidths_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("width");
        QTest::newRow("1") << 1 << 6;
        // Six pixels per step would give 54 here, but 53 is expected. This row therefore catches a
        // change in the rounding that 1, 20 and 40 would let through, as they give exactly 6, 120
        // and 240.
        QTest::newRow("9") << 9 << 53;
        QTest::newRow("20") << 20 << 120;
        QTest::newRow("40") << 40 << 240;
    }

    void previewWidths()
    {
        QFETCH(int, value);
        QFETCH(int, width);
        SettingsDialog dialog(&window);
        dialog.selectPage(companyRow);
        QWidget* page = dialog.page(companyRow);
        settingsChild<QSlider>(page, "horizontalSlider")->setValue(value);
        QCOMPARE(settingsChild<QLabel>(page, "labelSize")->text(), QString::number(value));
        const QPixmap preview = settingsChild<QLabel>(page, "labelLogo")->pixmap(Qt::ReturnByValue);
        QVERIFY(!preview.isNull());
        QCOMPARE(preview.width(), width);
        const QImage sample(QStringLiteral(":/resources/images/logos/sample_logo.png"));
        // The height follows the sample image's aspect ratio and is cut down to a whole number,
        // not rounded. The order of the float operations matters too, since a different order can
        // land on the other side of a whole number.
        QCOMPARE(preview.height(), static_cast<int>(float(sample.height()) * float(width) / float(sample.width())));
    }

    void storedSizeZeroClamps()
    {
        // Zero lies below the slider's lowest value. The page shows 1 with the matching 6 pixel
        // preview, and the save replaces the stored 0 with 1.
        SettingsFixture::store()->setValue(QStringLiteral("logoSizeLarge"), 0);
        SettingsDialog dialog(&window);
        dialog.selectPage(companyRow);
        QWidget* page = dialog.page(companyRow);
        QCOMPARE(settingsChild<QSlider>(page, "horizontalSlider")->value(), 1);
        QCOMPARE(settingsChild<QLabel>(page, "labelLogo")->pixmap(Qt::ReturnByValue).width(), 6);
        saveAndClose(dialog);
        QCOMPARE(onDisk("logoSizeLarge").toString(), QStringLiteral("1"));
    }

    void choosingLogo()
    {
        const QString logo = Artifacts::path(QStringLiteral("logo.png"));
        QImage image(300, 150, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        QVERIFY(image.save(logo));

        {
            SettingsDialog dialog(&window);
            dialog.show();
            dialog.selectPage(companyRow);
            QWidget* page = dialog.page(companyRow);
            // The answer is queued before the click, because a modal dialog opened by the click
            // would keep control until something closes it.
            answerer.rejectDialog();
            QTest::mouseClick(settingsChild<QPushButton>(page, "selectImage"), Qt::LeftButton);
            QVERIFY(answerer.waitUntilDone());
            // A cancelled file dialog must leave no trace, neither a remembered location nor a
            // path in the field.
            QVERIFY(!SettingsFixture::store()->contains(QStringLiteral("RECENT_LOCATION")));
            QCOMPARE(settingsChild<QLineEdit>(page, "editCompanyLogo")->text(), QString());

            answerer.answerFileDialog(logo);
            QTest::mouseClick(settingsChild<QPushButton>(page, "selectImage"), Qt::LeftButton);
            QVERIFY(answerer.waitUntilDone());
            // The location is stored as soon as a file is picked, before any save, and so it
            // outlives the rejected dialog. The logo path itself waits for a save, as the check
            // after this block shows.
            QCOMPARE(onDisk("RECENT_LOCATION").toString(), QFileInfo(logo).absoluteFilePath());
            QCOMPARE(settingsChild<QLineEdit>(page, "editCompanyLogo")->text(), QFileInfo(logo).absoluteFilePath());
            // 120 wide at the image's 2:1 aspect.
            QCOMPARE(settingsChild<QLabel>(page, "labelLogo")->pixmap(Qt::ReturnByValue).size(), QSize(120, 60));
            Artifacts::saveScreenshot(&dialog, QStringLiteral("company_logo"));
            dialog.reject();
        }
        QVERIFY(!SettingsFixture::store()->contains(QStringLiteral("REPORT_COMPANY_LOGO")));

        // A fresh dialog reads the store again, so an empty logo field proves that the rejected
        // choice was dropped.
        SettingsDialog dialog(&window);
        dialog.selectPage(companyRow);
        QWidget* page = dialog.page(companyRow);
        QCOMPARE(settingsChild<QLineEdit>(page, "editCompanyLogo")->text(), QString());
        settingsChild<QLineEdit>(page, "editCompanyLogo")->setText(logo);
        saveAndClose(dialog);
        QCOMPARE(onDisk("REPORT_COMPANY_LOGO").toString(), logo);
    }

    void shippingFollowsCompany_data()
    {
        QTest::addColumn<QVariant>("storedShipName");
        QTest::addColumn<QString>("firstSave");
        QTest::addColumn<QString>("secondSave");
        // "Warehouse 2" differs from the company name "Old Co", so it counts as the user's own and
        // survives both saves.
        QTest::newRow("own value") << QVariant(QStringLiteral("Warehouse 2")) << "Warehouse 2" << "Warehouse 2";
        // A shipping name equal to the stored company name is treated as a copy, so it moves on to
        // "New Co" when the company is renamed.
        QTest::newRow("copy") << QVariant(QStringLiteral("Old Co")) << "Old Co" << "New Co";
        // The invalid QVariant means that the key is never set. The first save fills it with "Old
        // Co", which makes it a copy for the second save.
        QTest::newRow("absent") << QVariant() << "Old Co" << "New Co";
    }

    void shippingFollowsCompany()
    {
        QFETCH(QVariant, storedShipName);
        QFETCH(QString, firstSave);
        QFETCH(QString, secondSave);
        SettingsFixture::store()->setValue(QStringLiteral("REPORT_COMPANY_NAME"), QStringLiteral("Old Co"));
        if (storedShipName.isValid()) {
            SettingsFixture::store()->setValue(QStringLiteral("SHIPPING_NAME"), storedShipName);
        }
        {
            // The first save changes nothing on the page. Its dialog is destroyed before the
            // second one is built, so the second starts from what was stored.
            SettingsDialog dialog(&window);
            dialog.selectPage(companyRow);
            saveAndClose(dialog);
        }
        QCOMPARE(onDisk("SHIPPING_NAME").toString(), firstSave);

        SettingsDialog dialog(&window);
        dialog.selectPage(companyRow);
        QWidget* page = dialog.page(companyRow);
        QVERIFY(!settingsChild<QGroupBox>(page, "groupShipDetails")->isVisible());
        settingsChild<QLineEdit>(page, "editCompanyName")->setText(QStringLiteral("New Co"));
        settingsChild<QLineEdit>(page, "editPhoneNumber")->setText(QStringLiteral("Ph: 9"));
        saveAndClose(dialog);
        QCOMPARE(onDisk("SHIPPING_NAME").toString(), secondSave);
        // Each shipping field is judged by itself: the contact follows the new phone number even
        // in the row where the shipping name is kept.
        QCOMPARE(onDisk("SHIPPING_CONTACT").toString(), QStringLiteral("Ph: 9"));
        QCOMPARE(onDisk("REPORT_COMPANY_NAME").toString(), QStringLiteral("New Co"));
        SettingsFixture::keepStore();
    }

    // saveSettings() reports success for a page that was never selected, yet the company name key
    // stays absent. Saving the dialog must not fill the store with defaults of pages the user did
    // not open.
    void neverShownWritesNothing()
    {
        SettingsDialog dialog(&window);
        QVERIFY(dialog.page(companyRow)->saveSettings());
        QVERIFY(!SettingsFixture::store()->contains(QStringLiteral("REPORT_COMPANY_NAME")));
    }
};

CORVALO_TEST_MAIN(TestSettingsCompanyPage)
#include "tst_settings_company_page.moc"
