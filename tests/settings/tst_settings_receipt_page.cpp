/*
 * Checks how one page of SettingsDialog reads the settings store into its form and writes the form
 * back. The tests start from the store that SettingsFixture::reset() leaves in init(), put a value
 * in it where needed, build the dialog on it and call the page's saveSettings() directly, not
 * through a button. What was saved is then read from the settings file, as text, bytes or a single
 * value.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "RecordingMainWindow.h"
#include "SettingsDialog.h"
#include "SettingsFixture.h"
#include "SettingsPage.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QObject>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QString>
#include <QTest>
#include <QVariant>
#include <QWidget>

namespace {

const int receiptRow = 5;

// sync() comes first, so that values still held in memory reach the file before it is read. A file
// that cannot be opened gives an empty array.
QByteArray storeBytes()
{
    CAppContext::instance()->settings->sync();
    QFile file(TestEnvironment::settingsFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}

class TestSettingsReceiptPage : public QObject
{
    Q_OBJECT

    RecordingMainWindow window;

private slots:
    void initTestCase() { QDir(Artifacts::artifactsDir()).removeRecursively(); }

    void init() { SettingsFixture::reset(&window); }

    void emptyStoreSavesDefaults()
    {
        SettingsDialog dialog(&window);
        dialog.show();
        dialog.selectPage(receiptRow);
        QWidget* page = dialog.page(receiptRow);
        QVERIFY(settingsChild<QRadioButton>(page, "radio_right_side_pos")->isChecked());
        auto* direction = settingsChild<QComboBox>(page, "comboPrintDirection");
        // Combo index and stored value run opposite ways: the upright direction is entry 1 of
        // entries 0 and 1, yet it is saved below as printDirection=0.
        QCOMPARE(direction->count(), 2);
        QCOMPARE(direction->itemText(0), QStringLiteral("Upside Down Direction"));
        QCOMPARE(direction->currentText(), QStringLiteral("Upside Up Direction"));
        QVERIFY(!settingsChild<QWidget>(page, "groupBox_secondary_printer_test")->isVisible());
        Artifacts::saveScreenshot(&dialog, QStringLiteral("receipt_page"));

        QVERIFY(dialog.page(receiptRow)->saveSettings());
        const QString text = SettingsFixture::storeText();
        // The newline ends the match, so logoSize=10 does not pass for logoSize=100.
        for (const char* line : {"printLogo=true", "logoSize=10", "logo_pos_right=true", "paperWidth=76", "marginLeft=5",
                                 "marginTop=5", "marginRight=5", "marginBottom=15", "product_text_margin=12",
                                 "unit_price_text_margin=40", "receipt_font_size=7", "receipt_font_bold=false",
                                 "printDirection=0"}) {
            QVERIFY2(text.contains(QLatin1String(line) + QLatin1Char('\n')), line);
        }
        QVERIFY(SettingsFixture::unknownKeys().isEmpty());
        SettingsFixture::keepStore();
    }

    void storedValuesShowAndSave_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("saved");
        // 150 is more than the spin box takes, so the form shows 99 and a save writes 99. A logo
        // size of 0 is raised to 1 in the same way.
        QTest::newRow("top margin clamps") << "marginTop" << QVariant(150) << "99";
        QTest::newRow("paper width") << "paperWidth" << QVariant(58) << "58";
        QTest::newRow("logo size clamps") << "logoSize" << QVariant(0) << "1";
        QTest::newRow("upside down") << "printDirection" << QVariant(1) << "1";
        QTest::newRow("top middle") << "logo_pos_right" << QVariant(false) << "false";
        QTest::newRow("bold") << "receipt_font_bold" << QVariant(true) << "true";
    }

    void storedValuesShowAndSave()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QString, saved);
        SettingsFixture::store()->setValue(key, stored);
        SettingsDialog dialog(&window);
        dialog.selectPage(receiptRow);
        if (key == QLatin1String("marginTop")) {
            QCOMPARE(settingsChild<QSpinBox>(dialog.page(receiptRow), "spinMarginTop")->value(), 99);
        }
        QVERIFY(dialog.page(receiptRow)->saveSettings());
        CAppContext::instance()->settings->sync();
        // Compared as text, so that one column serves numbers and booleans: 58 reads as "58", true
        // as "true".
        QCOMPARE(QSettings(TestEnvironment::settingsFile(), QSettings::NativeFormat).value(key).toString(), saved);
    }

    void neverShownWritesNothing()
    {
        {
            SettingsDialog dialog(&window);
            // Taken after the dialog is built, so the comparison covers saveSettings() alone, on a
            // page that selectPage() was not called for.
            const QByteArray before = storeBytes();
            QVERIFY(dialog.page(receiptRow)->saveSettings());
            QCOMPARE(storeBytes(), before);
        }
    }
};

CORVALO_TEST_MAIN(TestSettingsReceiptPage)
#include "tst_settings_receipt_page.moc"
