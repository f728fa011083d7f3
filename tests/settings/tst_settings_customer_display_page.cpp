/*
 * Tests the settings dialog's customer display page, both the bytes its test buttons send and the
 * keys it saves. For the sending tests a socat pair stands in for the serial line: the dialog is
 * pointed at one end and the test reads what arrives at the other. The remaining tests cover a
 * port that will not open, a command set that is not in the list, and the help box. The helpers
 * look up widgets on the page and need it to be showing before a click can reach them.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "ModalAnswerer.h"
#include "RecordingMainWindow.h"
#include "SettingsDialog.h"
#include "SettingsFixture.h"
#include "SettingsPage.h"
#include "SocatPair.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QVariant>

namespace {

const int displayRow = 8;

// A button of the page, scrolled into view so that a click reaches it.
QPushButton* displayButton(SettingsDialog& dialog, const char* name)
{
    auto* button = settingsChild<QPushButton>(dialog.page(displayRow), name);
    dialog.page(displayRow)->ensureWidgetVisible(button);
    return button;
}

// Shows the page with the pole display, a command set and the port chosen.
void useDisplayPort(SettingsDialog& dialog, const QString& port, int commandSet)
{
    // The page has to be visible first, since the check box is switched by a real mouse click.
    dialog.show();
    SettingsFixture::showRow(dialog, displayRow);
    QTest::mouseClick(settingsChild<QCheckBox>(&dialog, "check_pole_display"), Qt::LeftButton);
    settingsChild<QComboBox>(&dialog, "comboCommandSet")->setCurrentIndex(commandSet);
    auto* combo = settingsChild<QComboBox>(dialog.page(displayRow), "comboPortName");
    // The path of a test port is not expected in the page's own list, so it is appended and then
    // picked as the last entry. The lookup starts at this page, so a combo of the same name
    // elsewhere in the dialog cannot be taken by mistake.
    combo->addItem(port);
    combo->setCurrentIndex(combo->count() - 1);
}

// Flushes pending writes before reading the file. The QVariant is returned as it is, so that a
// caller can tell a missing key, which is invalid, from one stored with an empty value.
QVariant storedDisplayValue(const QString& key)
{
    CAppContext::instance()->settings->sync();
    return QSettings(TestEnvironment::settingsFile(), QSettings::NativeFormat).value(key);
}

}

class TestSettingsCustomerDisplayPage : public QObject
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

    // Fails the test that has just run if a dialog appeared that the answerer could not deal with.
    void cleanup() { QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; "))); }

    void cleanupTestCase() { answerer.writeTranscript(); }

    // "Display Text" with the sample lines reaches the display as its command
    // set writes them, and a second press sends the same again.
    void displayText()
    {
        SocatPair pair;
        CORVALO_START_SOCAT(pair);
        SettingsDialog dialog(nullptr);
        useDisplayPort(dialog, pair.devicePath(), 1);
        const QByteArray expected = QByteArray::fromHex(
            "0c0b506169643a2020202020202020202036302e35300b0a184475653a202020202020202020202033392e3530");
        QTest::mouseClick(displayButton(dialog, "pushTest"), Qt::LeftButton);
        // The bytes and the screenshot are saved before the comparison, because a failing QCOMPARE
        // leaves the function at once and the evidence is needed most in that case.
        const QByteArray sent = pair.take(expected.size());
        SocatPair::save(QStringLiteral("epson_test"), sent);
        Artifacts::saveScreenshot(&dialog, QStringLiteral("customer_display"));
        // Both sides are compared as hex so that control bytes stay readable in a failure message.
        QCOMPARE(sent.toHex(), expected.toHex());
        // The second press uses the same dialog and port, so the first one must leave the port
        // ready for another send.
        QTest::mouseClick(displayButton(dialog, "pushTest"), Qt::LeftButton);
        QCOMPARE(pair.take(expected.size()).toHex(), expected.toHex());
        QVERIFY(answerer.records().isEmpty());
    }

    // "Display Welcome Message" with the UTC set.
    void welcome()
    {
        SocatPair pair;
        CORVALO_START_SOCAT(pair);
        SettingsDialog dialog(nullptr);
        useDisplayPort(dialog, pair.devicePath(), 4);
        settingsChild<QLineEdit>(&dialog, "line_welcome")->setText(QStringLiteral("HELLO"));
        QTest::mouseClick(displayButton(dialog, "pushTestWelcome"), Qt::LeftButton);
        // Seven bytes are the two leading ones plus the five letters of "HELLO". Only this
        // beginning is checked, so whatever follows the text does not matter.
        const QByteArray sent = pair.take(7);
        SocatPair::save(QStringLiteral("utc_welcome"), sent);
        QVERIFY2(sent.startsWith(QByteArray::fromHex("1000") + "HELLO"), sent.toHex().constData());
    }

    // A port that will not open gives the display's "Test" box.
    void failedOpen()
    {
        SettingsDialog dialog(nullptr);
        // "NONE" is not a device that can be opened, so the press must end in the error box
        // instead of sending anything.
        useDisplayPort(dialog, QStringLiteral("NONE"), 1);
        answerer.answerMessageBox(QMessageBox::Ok);
        QTest::mouseClick(displayButton(dialog, "pushTest"), Qt::LeftButton);
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Test"));
        QCOMPARE(answerer.last().text, QStringLiteral("Error occurred while opening pole display serial port. Please "
                                                      "check all parameters and try again."));
    }

    // A command set outside the list: the test buttons do nothing.
    void noCommandSet()
    {
        SettingsFixture::store()->setValue(QStringLiteral("pole_command_set"), 7);
        SettingsDialog dialog(nullptr);
        dialog.show();
        SettingsFixture::showRow(dialog, displayRow);
        // The stored 7 matches no entry, so the combo has no selection at all rather than falling
        // back to the first set.
        QCOMPARE(settingsChild<QComboBox>(&dialog, "comboCommandSet")->currentIndex(), -1);
        QTest::mouseClick(displayButton(dialog, "pushTest"), Qt::LeftButton);
        QTest::mouseClick(displayButton(dialog, "pushClearDisplay"), Qt::LeftButton);
        // In failedOpen() a press with an unusable port brings up a box. Here no dialog may be
        // recorded, so the buttons have to stop quietly.
        QVERIFY(answerer.records().isEmpty());
    }

    // The fifteen keys after a save; both type boxes unchecked store the pole display mode.
    void keys()
    {
        SettingsFixture::store()->setValue(QStringLiteral("enable_customer_display"), false);
        SettingsFixture::store()->setValue(QStringLiteral("enable_pole_display"), true);
        // The seeded port stands for a device that is no longer present. The save is expected to
        // replace it with "NONE" rather than keep a name the page cannot offer.
        SettingsFixture::store()->setValue(QStringLiteral("pole_port"), QStringLiteral("ttyGone9"));
        SettingsDialog dialog(nullptr);
        dialog.show();
        SettingsFixture::showRow(dialog, displayRow);
        QVERIFY(settingsChild<QCheckBox>(&dialog, "checkEnablePoleDisplay")->isChecked());
        auto* dual = settingsChild<QCheckBox>(&dialog, "check_dual_screen");
        auto* stack = settingsChild<QStackedWidget>(&dialog, "stackedWidget");
        QVERIFY(dual->isChecked());
        QCOMPARE(stack->currentIndex(), 1);
        QCOMPARE(stack->maximumWidth(), 600);
        // Switching off the dual screen box does not switch on the pole display box, so the page
        // is saved with neither type checked.
        QTest::mouseClick(dual, Qt::LeftButton);
        QVERIFY(!dual->isChecked());
        QVERIFY(!settingsChild<QCheckBox>(&dialog, "check_pole_display")->isChecked());
        QTest::mouseClick(settingsChild<QPushButton>(&dialog, "pushSave"), Qt::LeftButton);
        QVERIFY(dialog.saved);
        const QStringList keys = {"enable_customer_display", "pole_port", "pole_port_speed", "pole_data_bits",
                                  "pole_parity", "pole_stop_bits", "pole_flow_control", "enable_pole_display",
                                  "pole_command_set", "pole_line_count", "pole_char_count", "welcome_msg",
                                  "customer_screen_mode", "display_welcome_msg", "display_thankyou_msg"};
        // This loop only proves that each key exists in the file, so a missing one is reported by
        // name. The values that matter are compared below.
        for (const QString& key : keys) {
            QVERIFY2(storedDisplayValue(key).isValid(), qPrintable(key));
        }
        // The store began with false for this key and true for enable_pole_display, so the true
        // found here was written by the save.
        QCOMPARE(storedDisplayValue("enable_customer_display").toString(), QStringLiteral("true"));
        QCOMPARE(storedDisplayValue("pole_port").toString(), QStringLiteral("NONE"));
        QCOMPARE(storedDisplayValue("customer_screen_mode").toString(), QStringLiteral("false"));
        QCOMPARE(storedDisplayValue("display_welcome_msg").toString(), QStringLiteral("Welcome to My Store!"));
        SettingsFixture::keepStore();
    }

    // The help box has its title.
    void help()
    {
        SettingsDialog dialog(nullptr);
        dialog.show();
        SettingsFixture::showRow(dialog, displayRow);
        answerer.rejectDialog();
        // The button is found and scrolled into view at once; only the click is put off until the
        // event loop runs. The test can therefore reach waitUntilDone() before the help box opens
        // and takes over.
        QTimer::singleShot(0, displayButton(dialog, "push_more_help"), &QPushButton::click);
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Sub Items Help"));
    }
};

CORVALO_TEST_MAIN(TestSettingsCustomerDisplayPage)
#include "tst_settings_customer_display_page.moc"
