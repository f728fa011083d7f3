/*
 * Tests how the printing page loads and saves its printer choices on a machine without printers,
 * where "Print to PDF" is the one entry of each list. Selecting the page loads it; the tests then
 * call the page's saveSettings() directly instead of pressing Save, and compare the store. A page
 * that was not selected must report success and leave the file as it was.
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
#include <QPrinterInfo>
#include <QRadioButton>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariant>
#include <QWidget>

namespace {

const int printingRow = 4;
// The order matters: the combo column of printerKeys_data() is an index into this array. The
// strings are widget object names and must match the form, "scondary" included.
const char* const comboNames[] = {"comboReceiptPrinter", "comboReportPrinter", "combo_scondary_printer"};

// Returns the raw file, so a comparison also notices changes in order or formatting. Pending
// changes are written first; a file that cannot be opened gives an empty array.
QByteArray storeBytes()
{
    CAppContext::instance()->settings->sync();
    QFile file(TestEnvironment::settingsFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}

class TestSettingsPrintingPage : public QObject
{
    Q_OBJECT

    RecordingMainWindow window;

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        // An installed printer would add entries to the lists and break the counts and fallbacks
        // expected below. A failure in initTestCase() keeps the test functions from running.
        QVERIFY2(QPrinterInfo::availablePrinters().isEmpty(), "these tests expect no installed printer");
    }

    void init() { SettingsFixture::reset(&window); }

    void emptyStore()
    {
        SettingsDialog dialog(&window);
        dialog.show();
        dialog.selectPage(printingRow);
        QWidget* page = dialog.page(printingRow);
        for (const char* name : comboNames) {
            auto* combo = settingsChild<QComboBox>(page, name);
            QCOMPARE(combo->count(), 1);
            QCOMPARE(combo->currentText(), QStringLiteral("Print to PDF"));
        }
        QVERIFY(settingsChild<QRadioButton>(page, "radioLargeReceipt")->isChecked());
        QVERIFY(!settingsChild<QCheckBox>(page, "check_auto_print_to_secondary_printer")->isChecked());
        // This check needs the dialog to be shown, since isVisible() is false for children of a
        // hidden window. printerKeys() does not show its dialog and so checks no visibility.
        QVERIFY(!settingsChild<QWidget>(page, "group_scondary_printer")->isVisible());
        Artifacts::saveScreenshot(&dialog, QStringLiteral("printing_page"));

        QVERIFY(dialog.page(printingRow)->saveSettings());
        const QString text = SettingsFixture::storeText();
        // The PDF and receipt flags are stored as 0 or 1, the automatic print switch as true or
        // false. The line break added to each entry stops "=1" from matching a longer number.
        for (const char* line : {"SMALL_RECEIPT=0", "ReceiptPrintToPDF=1", "ReportPrintToPDF=1", "SecondaryPrintToPDF=1",
                                 "receiptPrinter=Print to PDF", "reportPrinter=Print to PDF",
                                 "secondaryPrinter=Print to PDF", "auto_print_to_secondary_printer=false"}) {
            QVERIFY2(text.contains(QLatin1String(line) + QLatin1Char('\n')), line);
        }
        QVERIFY(SettingsFixture::unknownKeys().isEmpty());
        SettingsFixture::keepStore();
    }

    // Each printer key on its own: a stored value either selects the PDF item
    // (matching it exactly, or matching no installed printer) and is saved as it.
    void printerKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<int>("combo");
        QTest::addColumn<QString>("stored");
        // Runs parallel to flags and comboNames: index 1, for example, stands for reportPrinter,
        // ReportPrintToPDF and comboReportPrinter.
        const QString keys[] = {"receiptPrinter", "reportPrinter", "secondaryPrinter"};
        const QString flags[] = {"ReceiptPrintToPDF", "ReportPrintToPDF", "SecondaryPrintToPDF"};
        for (int i = 0; i < 3; ++i) {
            // "print to pdf" differs in case, so it is no exact match and takes the same fallback
            // as "Gone Printer". Three keys with three values give nine rows, named like
            // "receiptPrinter/Gone Printer".
            for (const QString& stored : {QStringLiteral("Gone Printer"), QStringLiteral("print to pdf"),
                                          QStringLiteral("Print to PDF")}) {
                QTest::newRow(qPrintable(keys[i] + QLatin1Char('/') + stored)) << keys[i] << flags[i] << i << stored;
            }
        }
    }

    void printerKeys()
    {
        QFETCH(QString, key);
        QFETCH(QString, flag);
        QFETCH(int, combo);
        QFETCH(QString, stored);
        SettingsFixture::store()->setValue(key, stored);
        // Starts at 0 so that the 1 expected after saving must have been written by the page.
        SettingsFixture::store()->setValue(flag, 0);
        // This value and the next are the opposite of what an empty store gives, so the checked
        // widgets below show that the page really loaded them.
        SettingsFixture::store()->setValue(QStringLiteral("SMALL_RECEIPT"), 1);
        SettingsFixture::store()->setValue(QStringLiteral("auto_print_to_secondary_printer"), true);
        SettingsDialog dialog(&window);
        // Selecting the page is enough to load it, even though the dialog is not shown.
        dialog.selectPage(printingRow);
        QWidget* page = dialog.page(printingRow);
        QCOMPARE(settingsChild<QComboBox>(page, comboNames[combo])->currentText(), QStringLiteral("Print to PDF"));
        QVERIFY(settingsChild<QRadioButton>(page, "radioSmallReceipt")->isChecked());
        QVERIFY(settingsChild<QCheckBox>(page, "check_auto_print_to_secondary_printer")->isChecked());
        QVERIFY(dialog.page(printingRow)->saveSettings());
        QCOMPARE(SettingsFixture::store()->value(key).toString(), QStringLiteral("Print to PDF"));
        QCOMPARE(SettingsFixture::store()->value(flag).toInt(), 1);
        QCOMPARE(SettingsFixture::store()->value(QStringLiteral("SMALL_RECEIPT")).toInt(), 1);
        QCOMPARE(SettingsFixture::store()->value(QStringLiteral("auto_print_to_secondary_printer")).toBool(), true);
    }

    void neverShownChangesNothing()
    {
        // A loaded page would replace this name with "Print to PDF", as printerKeys() shows, so an
        // unwanted save would change the file.
        SettingsFixture::store()->setValue(QStringLiteral("receiptPrinter"), QStringLiteral("Gone Printer"));
        SettingsFixture::store()->setValue(QStringLiteral("SMALL_RECEIPT"), 1);
        {
            SettingsDialog dialog(&window);
            // Taken after the dialog is built, so the comparison covers saveSettings() alone and
            // not anything the constructor may write.
            const QByteArray before = storeBytes();
            QVERIFY(dialog.page(printingRow)->saveSettings());
            QCOMPARE(storeBytes(), before);
        }
    }
};

CORVALO_TEST_MAIN(TestSettingsPrintingPage)
#include "tst_settings_printing_page.moc"
