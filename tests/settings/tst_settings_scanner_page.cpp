/*
 * Tests the barcode scanner page inside the whole SettingsDialog: the tests bring its row to the
 * front, edit fields, click Save and compare the settings store with what was typed. dialog.saved
 * tells an accepted save from a refused one, and a refused save must also leave the dialog open
 * and the store unchanged. Saving covers other pages too, so a test that compares the whole store
 * first saves once to settle their keys. Values meant to be loaded are put in the store before the
 * dialog is created.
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
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QString>
#include <QTest>
#include <QVariant>

namespace {

// Index of the page in the dialog, used for both showRow() and dialog.page(). It has to follow the
// order of the dialog's pages.
const int scannerRow = 9;

// Reads a key through a separate QSettings object after syncing the application's own. A missing
// key also gives an empty string, so a test that expects an empty value must ask contains() as
// well.
QString storedScanner(const QString& key)
{
    CAppContext::instance()->settings->sync();
    return QSettings(TestEnvironment::settingsFile(), QSettings::NativeFormat).value(key).toString();
}

QString fieldText(QObject* dialog, const char* name)
{
    return settingsChild<QLineEdit>(dialog, name)->text();
}

}

class TestSettingsScannerPage : public QObject
{
    Q_OBJECT

    RecordingMainWindow window;
    // Shared by all tests and cleared in init(); cleanup() turns its collected failures into a
    // failure of the test that just ran.
    ModalAnswerer answerer;

private slots:
    void initTestCase() { QDir(Artifacts::artifactsDir()).removeRecursively(); }

    void init()
    {
        SettingsFixture::reset(&window);
        answerer.clear();
    }

    void cleanup() { QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; "))); }

    void cleanupTestCase() { answerer.writeTranscript(); }

    // An empty store saves every key with its default; the instructions show on demand.
    void defaultsAndInstructions()
    {
        SettingsDialog dialog(nullptr);
        dialog.show();
        SettingsFixture::showRow(dialog, scannerRow);
        auto* instructions = settingsChild<QFrame>(&dialog, "frame_instructions");
        // isVisible() is true only when the parents are shown too, so the dialog must be shown and
        // the row selected before this check and the one after the click mean anything.
        QVERIFY(!instructions->isVisible());
        Artifacts::saveScreenshot(&dialog, QStringLiteral("scanner"));
        QTest::mouseClick(settingsChild<QPushButton>(&dialog, "push_view_instructions"), Qt::LeftButton);
        QVERIFY(instructions->isVisible());
        Artifacts::saveScreenshot(&dialog, QStringLiteral("scanner_instructions"));
        // Nothing was edited, so the values stored now are the ones the page filled in by itself.
        QTest::mouseClick(settingsChild<QPushButton>(&dialog, "pushSave"), Qt::LeftButton);
        QVERIFY(dialog.saved);
        // The values are compared as text. Length 4 and divisor 100 are the pair that belongs to
        // the price type, which weight() meets again when it switches back.
        const QList<QPair<const char*, const char*>> expected = {
            {"enable_embedded_code", "false"}, {"price_embedded", "1"},   {"embedded_code_prefix", "20"},
            {"embedded_code_pos", "3"},        {"embedded_code_length", "5"}, {"sub_code_pos", "9"},
            {"sub_code_length", "4"},          {"sub_divisor", "100"},
        };
        for (const auto& entry : expected) {
            QCOMPARE(storedScanner(entry.first), QString::fromLatin1(entry.second));
        }
        SettingsFixture::keepStore();
    }

    // The type switch fills its defaults; stored values replace them at load.
    void weight()
    {
        {
            // This dialog lives in its own block and is never saved, so the values tried here do
            // not reach the store used by the second half.
            SettingsDialog dialog(nullptr);
            dialog.show();
            SettingsFixture::showRow(dialog, scannerRow);
            // 7 is the default of neither type, so finding 1000 after the click proves that the
            // switch replaced the typed value.
            settingsChild<QLineEdit>(&dialog, "line_divisor")->setText(QStringLiteral("7"));
            QTest::mouseClick(settingsChild<QRadioButton>(&dialog, "radio_weight_embedded"), Qt::LeftButton);
            // The spelling "weigth" is part of the widget's object name; correcting it here alone
            // would break the lookup.
            QCOMPARE(fieldText(&dialog, "line_price_weigth_start_pos"), QStringLiteral("9"));
            QCOMPARE(fieldText(&dialog, "line_price_weight_code_length"), QStringLiteral("5"));
            QCOMPARE(fieldText(&dialog, "line_divisor"), QStringLiteral("1000"));
            QCOMPARE(settingsChild<QGroupBox>(&dialog, "group_price_weight")->title(), QStringLiteral("Weight Code"));
            QCOMPARE(settingsChild<QLabel>(&dialog, "label_divisor")->text(), QStringLiteral("Weight Divisor"));
            QTest::mouseClick(settingsChild<QRadioButton>(&dialog, "radio_price_embedded"), Qt::LeftButton);
            // Switching back gives the price defaults 4 and 100, not the 7 typed earlier: the
            // switch does not remember edits.
            QCOMPARE(fieldText(&dialog, "line_price_weight_code_length"), QStringLiteral("4"));
            QCOMPARE(fieldText(&dialog, "line_divisor"), QStringLiteral("100"));
            QCOMPARE(settingsChild<QGroupBox>(&dialog, "group_price_weight")->title(), QStringLiteral("Price Code"));
        }
        // Stored weight settings; a "price_embedded" other than 1 is weight, saved back as 0.
        QSettings* store = SettingsFixture::store();
        store->setValue(QStringLiteral("price_embedded"), 2);
        // 6 differs from the weight default of 5, so seeing 6 after loading shows that selecting
        // the stored type did not refill the length with its default.
        store->setValue(QStringLiteral("sub_code_length"), 6);
        store->setValue(QStringLiteral("sub_divisor"), 1000);
        SettingsDialog dialog(nullptr);
        dialog.show();
        SettingsFixture::showRow(dialog, scannerRow);
        QVERIFY(settingsChild<QRadioButton>(&dialog, "radio_weight_embedded")->isChecked());
        QCOMPARE(fieldText(&dialog, "line_price_weight_code_length"), QStringLiteral("6"));
        QCOMPARE(fieldText(&dialog, "line_divisor"), QStringLiteral("1000"));
        QCOMPARE(settingsChild<QGroupBox>(&dialog, "group_price_weight")->title(), QStringLiteral("Weight Code"));
        QCOMPARE(settingsChild<QLabel>(&dialog, "label_divisor")->text(), QStringLiteral("Weight Divisor"));
        QTest::mouseClick(settingsChild<QPushButton>(&dialog, "pushSave"), Qt::LeftButton);
        QVERIFY(dialog.saved);
        QCOMPARE(storedScanner("price_embedded"), QStringLiteral("0"));
        // The stored length survives a load and a save unchanged.
        QCOMPARE(storedScanner("sub_code_length"), QStringLiteral("6"));
    }

    // Fields that are not whole numbers of at least 1 are refused and nothing of the page is written.
    void refusals_data()
    {
        // Each row spoils one field and leaves the others at their loaded values, so the refusal
        // can be traced to that field.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::newRow("divisor with separator") << "line_divisor" << "1,000";
        QTest::newRow("empty start position") << "line_code_start_pos" << "";
        QTest::newRow("letters") << "line_price_weight_code_length" << "ab";
        QTest::newRow("decimal") << "line_price_weigth_start_pos" << "9.5";
        QTest::newRow("zero divisor") << "line_divisor" << "0";
        QTest::newRow("negative length") << "line_code_length" << "-5";
    }

    void refusals()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        // 21 differs from the default 20 and from the 29 typed below, so the last check can tell
        // an untouched key from a reset one and from a written one.
        SettingsFixture::store()->setValue(QStringLiteral("embedded_code_prefix"), QStringLiteral("21"));
        {
            // The pages before this one write their keys on every save: store them first.
            SettingsDialog first(nullptr);
            first.show();
            SettingsFixture::showRow(first, scannerRow);
            QTest::mouseClick(settingsChild<QPushButton>(&first, "pushSave"), Qt::LeftButton);
            QVERIFY(first.saved);
        }
        // Taken after the first save, so any later difference comes from the refused one.
        const QString before = SettingsFixture::storeText();
        SettingsDialog dialog(nullptr);
        dialog.show();
        SettingsFixture::showRow(dialog, scannerRow);
        // The prefix and the check box get acceptable new values. If the page wrote some fields
        // before checking the rest, these two would show up in the store.
        settingsChild<QLineEdit>(&dialog, "linePrefix")->setText(QStringLiteral("29"));
        settingsChild<QCheckBox>(&dialog, "check_enable_embedded_codes")->setChecked(true);
        // The buffer behind qPrintable() lasts until the end of this statement, which is long
        // enough for the lookup.
        settingsChild<QLineEdit>(&dialog, qPrintable(field))->setText(typed);
        answerer.answerMessageBox(QMessageBox::Ok);
        QTest::mouseClick(settingsChild<QPushButton>(&dialog, "pushSave"), Qt::LeftButton);
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(!dialog.saved);
        // The dialog stays open, with this page in front, so the field can be corrected.
        QVERIFY(dialog.isVisible());
        QCOMPARE(answerer.last().title, QStringLiteral("Barcode Scanner Settings"));
        QCOMPARE(answerer.last().text,
                 QStringLiteral("Enter whole numbers of at least 1, without separators, for the positions, lengths "
                                "and divisor of embedded barcodes."));
        QCOMPARE(dialog.page(scannerRow)->isVisible(), true);
        QCOMPARE(SettingsFixture::storeText(), before);
        QCOMPARE(storedScanner("embedded_code_prefix"), QStringLiteral("21"));
        // Spaces in the row's tag become underscores: "zero divisor" gives
        // refused_zero_divisor.conf.
        SettingsFixture::keepStore(QStringLiteral("refused_%1.conf").arg(QTest::currentDataTag()).replace(' ', '_'));
    }

    // The prefix is stored as typed, even empty.
    void prefixAsTyped()
    {
        SettingsDialog dialog(nullptr);
        dialog.show();
        SettingsFixture::showRow(dialog, scannerRow);
        // Replaces the default 20 with an empty text, so a save that fell back to the default
        // would be noticed.
        settingsChild<QLineEdit>(&dialog, "linePrefix")->setText(QString());
        QTest::mouseClick(settingsChild<QPushButton>(&dialog, "pushSave"), Qt::LeftButton);
        QVERIFY(dialog.saved);
        CAppContext::instance()->settings->sync();
        QSettings file(TestEnvironment::settingsFile(), QSettings::NativeFormat);
        // The key itself must exist, because value() returns an empty string for a missing key
        // too.
        QVERIFY(file.contains("embedded_code_prefix"));
        QCOMPARE(file.value("embedded_code_prefix").toString(), QString());
    }

    // The help box has its title.
    void help()
    {
        SettingsDialog dialog(nullptr);
        dialog.show();
        SettingsFixture::showRow(dialog, scannerRow);
        answerer.rejectDialog();
        // The search starts at the page and not at the dialog, since pushHelp is not a unique
        // name: the scale page has a button called the same.
        QTest::mouseClick(settingsChild<QPushButton>(dialog.page(scannerRow), "pushHelp"), Qt::LeftButton);
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Embedded Barcodes"));
    }
};

CORVALO_TEST_MAIN(TestSettingsScannerPage)
#include "tst_settings_scanner_page.moc"
