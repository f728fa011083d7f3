/*
 * Checks the E-Payments page of the settings dialog: the switch for payment processing, the
 * processor list, the groups that the list shows or hides, the identifier fields and the help
 * button. A test that needs stored values puts them into the store before it builds the dialog,
 * because the page takes them over when its row is shown. Saved values are read back as text
 * through a separate QSettings on the settings file. One ModalAnswerer serves all tests: init
 * clears it, and cleanup fails a test for which it reports failures.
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
#include "UrlRecorder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QSettings>
#include <QString>
#include <QTest>
#include <QVariant>

namespace {

// Index of the page in the dialog's list. A row added further up would move the page, and the
// tests would then look for its widgets while another page is on view.
const int epaymentsRow = 7;

// Flushes the shared store first, so that the file holds what the dialog has just set. Values come
// back as text, false as "false" and 0 as "0". A missing key gives an empty string just like a
// stored empty one, so a test that must tell them apart has to use contains().
QString storedEpayment(const QString& key)
{
    CAppContext::instance()->settings->sync();
    return QSettings(TestEnvironment::settingsFile(), QSettings::NativeFormat).value(key).toString();
}

// For saves that are expected to succeed without a question. A failed check marks the test as
// failed but leaves only this function, so the caller goes on with its next line.
void saveDialog(SettingsDialog& dialog)
{
    QTest::mouseClick(settingsChild<QPushButton>(&dialog, "pushSave"), Qt::LeftButton);
    QVERIFY(dialog.saved);
}

}

class TestSettingsEPaymentsPage : public QObject
{
    Q_OBJECT

    RecordingMainWindow window;
    ModalAnswerer answerer;

private slots:
    void initTestCase() { QDir(Artifacts::artifactsDir()).removeRecursively(); }

    void init()
    {
        SettingsFixture::reset(&window);
        answerer.clear();
    }

    // QtTest calls this after each test, so the tests need no check of failures() at their own
    // end.
    void cleanup() { QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; "))); }

    void cleanupTestCase() { answerer.writeTranscript(); }

    // An empty store: no group, and the defaults saved; identifiers lose their blanks.
    void defaultsAndIdentifiers()
    {
        SettingsDialog dialog(nullptr);
        dialog.show();
        SettingsFixture::showRow(dialog, epaymentsRow);
        // isVisible() is true only if the parents are visible too. The dialog must be shown and
        // its row selected first, or the check would hold for any group and prove nothing.
        QVERIFY(!settingsChild<QGroupBox>(&dialog, "group_chargeitpro")->isVisible());
        QVERIFY(!settingsChild<QGroupBox>(&dialog, "group_pceftpos")->isVisible());
        saveDialog(dialog);
        QCOMPARE(storedEpayment("pos_epayment_enabled"), QStringLiteral("false"));
        QCOMPARE(storedEpayment("pos_payment_processor"), QStringLiteral("0"));
        CAppContext::instance()->settings->sync();
        QSettings file(TestEnvironment::settingsFile(), QSettings::NativeFormat);
        // contains() is needed next to the empty value: it shows that the key was written, where
        // value() alone would also be empty for a missing key.
        QVERIFY(file.contains("pos_device_id_cip") && file.value("pos_device_id_cip").toString().isEmpty());
        QVERIFY(file.contains("pos_location_id_cip") && file.value("pos_location_id_cip").toString().isEmpty());
        QVERIFY(answerer.records().isEmpty());

        SettingsDialog second(nullptr);
        second.show();
        SettingsFixture::showRow(second, epaymentsRow);
        // Only the blanks at the ends go: " LOC 1 " becomes "LOC 1" with its inner blank kept, and
        // "\tDEV-7  " loses the tab as well as the two spaces.
        settingsChild<QLineEdit>(&second, "line_location_id_cip")->setText(QStringLiteral(" LOC 1 "));
        settingsChild<QLineEdit>(&second, "line_device_id_cip")->setText(QStringLiteral("\tDEV-7  "));
        saveDialog(second);
        QCOMPARE(storedEpayment("pos_location_id_cip"), QStringLiteral("LOC 1"));
        QCOMPARE(storedEpayment("pos_device_id_cip"), QStringLiteral("DEV-7"));
        SettingsFixture::keepStore();
    }

    // Stored processing on with ChargeIt Pro: its group, no box; the list switches groups.
    void storedProcessor()
    {
        // Has to happen before the dialog exists. The stored number is the index in the list, so 1
        // selects ChargeIt Pro.
        SettingsFixture::store()->setValue(QStringLiteral("pos_epayment_enabled"), true);
        SettingsFixture::store()->setValue(QStringLiteral("pos_payment_processor"), 1);
        SettingsDialog dialog(nullptr);
        dialog.show();
        SettingsFixture::showRow(dialog, epaymentsRow);
        auto* chargeItPro = settingsChild<QGroupBox>(&dialog, "group_chargeitpro");
        auto* pcEftpos = settingsChild<QGroupBox>(&dialog, "group_pceftpos");
        auto* combo = settingsChild<QComboBox>(&dialog, "combo_payment_processors");
        QVERIFY(settingsChild<QCheckBox>(&dialog, "check_enable_payment_processing")->isChecked());
        QCOMPARE(combo->currentText(), QStringLiteral("ChargeIt Pro (US & Canada)"));
        QVERIFY(chargeItPro->isVisible());
        QVERIFY(!pcEftpos->isVisible());
        // Loading a page with the switch on must not count as a click by the user, which would
        // open the box that toggling() expects.
        QVERIFY(answerer.records().isEmpty());
        Artifacts::saveScreenshot(&dialog, QStringLiteral("epayments"));

        // The groups follow the list at once, without a save: index 2 shows only the second group,
        // 1 only the first and 0 neither.
        combo->setCurrentIndex(2);
        QVERIFY(!chargeItPro->isVisible() && pcEftpos->isVisible());
        combo->setCurrentIndex(1);
        QVERIFY(chargeItPro->isVisible() && !pcEftpos->isVisible());
        combo->setCurrentIndex(0);
        QVERIFY(!chargeItPro->isVisible() && !pcEftpos->isVisible());
    }

    // Unchecking resets the list and says so; checking again only says so.
    void toggling()
    {
        SettingsFixture::store()->setValue(QStringLiteral("pos_epayment_enabled"), true);
        SettingsFixture::store()->setValue(QStringLiteral("pos_payment_processor"), 1);
        SettingsDialog dialog(nullptr);
        dialog.show();
        SettingsFixture::showRow(dialog, epaymentsRow);
        auto* check = settingsChild<QCheckBox>(&dialog, "check_enable_payment_processing");
        auto* combo = settingsChild<QComboBox>(&dialog, "combo_payment_processors");
        // The stored value starts the switch as checked, so this first click turns processing off.
        answerer.answerMessageBox(QMessageBox::Ok);
        QTest::mouseClick(check, Qt::LeftButton);
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Payment Processor"));
        QCOMPARE(answerer.last().text, QStringLiteral("Electronic payment processing is disabled."));
        QCOMPARE(combo->currentText(), QStringLiteral("NO PAYMENT PROCESSOR"));

        answerer.answerMessageBox(QMessageBox::Ok);
        QTest::mouseClick(check, Qt::LeftButton);
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(answerer.last().text.startsWith("Electronic payment processing is enabled."));
        // The earlier choice, index 1, does not come back with the switch; the list stays on its
        // first entry until the user picks a processor again.
        QCOMPARE(combo->currentIndex(), 0);
    }

    // A processor outside the list: no item, no group, saved as -1.
    void unknownProcessor()
    {
        // The list has no index 5, so the combo box is left without a selection, which Qt reports
        // as -1. The save writes the current index, so the stored 5 is replaced by -1 even though
        // the user changed nothing.
        SettingsFixture::store()->setValue(QStringLiteral("pos_payment_processor"), 5);
        SettingsDialog dialog(nullptr);
        dialog.show();
        SettingsFixture::showRow(dialog, epaymentsRow);
        QCOMPARE(settingsChild<QComboBox>(&dialog, "combo_payment_processors")->currentIndex(), -1);
        QVERIFY(!settingsChild<QGroupBox>(&dialog, "group_chargeitpro")->isVisible());
        QVERIFY(!settingsChild<QGroupBox>(&dialog, "group_pceftpos")->isVisible());
        saveDialog(dialog);
        QCOMPARE(storedEpayment("pos_payment_processor"), QStringLiteral("-1"));
    }

    // The help button hands one https address to the desktop.
    void help()
    {
        // Has to exist before the click, so that the address is recorded.
        UrlRecorder urls;
        SettingsFixture::store()->setValue(QStringLiteral("pos_payment_processor"), 1);
        SettingsDialog dialog(nullptr);
        dialog.show();
        SettingsFixture::showRow(dialog, epaymentsRow);
        QTest::mouseClick(settingsChild<QPushButton>(&dialog, "push_help_cip"), Qt::LeftButton);
        QCOMPARE(urls.urls().size(), 1);
        QCOMPARE(urls.urls().first().scheme(), QStringLiteral("https"));
        // The address is only logged. The checks cover the count and the scheme, so the page can
        // point to a different https address without breaking the test.
        qInfo("help=%s", qPrintable(urls.urls().first().toString()));
    }
};

CORVALO_TEST_MAIN(TestSettingsEPaymentsPage)
#include "tst_settings_epayments_page.moc"
