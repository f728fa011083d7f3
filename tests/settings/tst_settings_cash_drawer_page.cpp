/*
 * Tests the cash drawer page of SettingsDialog: the open code sent to a serial port, the two
 * connection boxes, a port that fails to open, the stored keys and the help box. init() resets the
 * store before each test, and each test builds its own dialog. useDrawerPort() shows the page and
 * picks a port; for the open codes it comes from a SocatPair, from which the sent bytes are taken
 * back. Message boxes go to the shared `answerer`, which is given its answer before the click, and
 * cleanup() fails a test that left failures in it.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CorvaloDialog.h"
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
#include <QGroupBox>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QSettings>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QVariant>

namespace {

// Index of the page both in the page list and for dialog.page().
const int drawerRow = 10;

// Shows the page with the direct connection and the pair's port chosen.
void useDrawerPort(SettingsDialog& dialog, const QString& port)
{
    dialog.show();
    SettingsFixture::showRow(dialog, drawerRow);
    auto* serial = settingsChild<QCheckBox>(&dialog, "check_connected_to_serial_port");
    if (!serial->isChecked()) {
        QTest::mouseClick(serial, Qt::LeftButton);
    }
    // Searched under the page and not the dialog: findChild() returns a single match, so a name
    // used on several pages could give the wrong box.
    auto* combo = settingsChild<QComboBox>(dialog.page(drawerRow), "comboPortName");
    combo->addItem(port);
    // addItem() appends, so the last index is the new entry even if the list already holds the
    // same text.
    combo->setCurrentIndex(combo->count() - 1);
}

}

class TestSettingsCashDrawerPage : public QObject
{
    Q_OBJECT

    RecordingMainWindow window;
    ModalAnswerer answerer;

private slots:
    void initTestCase()
    {
        // Files of an earlier run are removed once, before the tests write theirs.
        QDir(Artifacts::artifactsDir()).removeRecursively();
        // The program's 1366 x 768 screen: the dialog at its designed size, as
        // the pages are clicked at once after showing.
        CorvaloDialog::availableArea = [](const QWidget*) { return QRect(0, 0, 1366, 728); };
    }

    void init()
    {
        SettingsFixture::reset(&window);
        answerer.clear();
    }

    // Runs after each test and data row, so a failure noted by the answerer is put down to the
    // test that caused it.
    void cleanup() { QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; "))); }

    void cleanupTestCase() { answerer.writeTranscript(); }

    // The open code on the form reaches the device byte for byte, twice.
    void openCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QByteArray>("bytes");
        // 27, 112, 0, 50 and 250 are 1b, 70, 00, 32 and fa in hex.
        QTest::newRow("example") << "27,112,0,50,250" << QByteArray::fromHex("1b700032fa");
        // Only the low byte is expected: 300 - 256 = 44, which is 2c.
        QTest::newRow("above 255") << "300" << QByteArray::fromHex("2c");
        // Blanks around a number do not count, and a part without a number, like the x in the next
        // row, gives a zero byte.
        QTest::newRow("blanks and empty part") << " 27 , ,5" << QByteArray::fromHex("1b0005");
        QTest::newRow("letters") << "27,x" << QByteArray::fromHex("1b00");
        // An empty code sends nothing, not a single zero byte.
        QTest::newRow("empty") << "" << QByteArray();
    }

    void openCodes()
    {
        QFETCH(QString, code);
        QFETCH(QByteArray, bytes);
        SocatPair pair;
        CORVALO_START_SOCAT(pair);
        // Declared after the pair, so the dialog is destroyed first, while the pair still exists.
        SettingsDialog dialog(nullptr);
        useDrawerPort(dialog, pair.devicePath());
        settingsChild<QLineEdit>(&dialog, "line_drawer_code")->setText(code);
        auto* test = settingsChild<QPushButton>(dialog.page(drawerRow), "pushTest");
        QTest::mouseClick(test, Qt::LeftButton);
        const QByteArray sent = pair.take(bytes.size());
        // Only this row keeps its bytes and a picture. The tag is wrapped in a QByteArray because
        // comparing two char pointers would compare addresses.
        if (QByteArray(QTest::currentDataTag()) == "example") {
            SocatPair::save(QStringLiteral("open_code"), sent);
            Artifacts::saveScreenshot(&dialog, QStringLiteral("cash_drawer"));
        }
        QCOMPARE(sent.toHex(), bytes.toHex());
        // A second test closes the first port and opens it again.
        QTest::mouseClick(test, Qt::LeftButton);
        QCOMPARE(pair.take(bytes.size()).toHex(), bytes.toHex());
        QVERIFY(answerer.records().isEmpty());
    }

    // Exactly one connection box is checked whatever is clicked.
    void connectionBoxes()
    {
        SettingsDialog dialog(nullptr);
        dialog.show();
        SettingsFixture::showRow(dialog, drawerRow);
        auto* printer = settingsChild<QCheckBox>(&dialog, "check_connected_to_receipt_printer");
        auto* serial = settingsChild<QCheckBox>(&dialog, "check_connected_to_serial_port");
        auto* portGroup = settingsChild<QGroupBox>(&dialog, "group_cash_drawer_port_settings");
        auto* note = settingsChild<QGroupBox>(&dialog, "group_cash_drawer_connected_to_receipt_printer");
        QVERIFY(printer->isChecked() && !serial->isChecked());
        QVERIFY(note->isVisible() && !portGroup->isVisible());
        // The repeats matter: another click on the same box must not leave both off or both on.
        // Which box is on afterwards is not asked, only that it is exactly one and that the two
        // groups follow.
        for (QCheckBox* box : {printer, serial, serial, printer, printer, serial}) {
            QTest::mouseClick(box, Qt::LeftButton);
            QVERIFY(printer->isChecked() != serial->isChecked());
            QCOMPARE(portGroup->isVisible(), serial->isChecked());
            QCOMPARE(note->isVisible(), printer->isChecked());
        }
    }

    // A port that will not open gives the drawer's "Test" box; "NONE" too.
    void failedOpen_data()
    {
        QTest::addColumn<QString>("port");
        QTest::newRow("missing path") << Artifacts::artifactsDir() + QStringLiteral("/no-such-port");
        QTest::newRow("NONE") << "NONE";
    }

    void failedOpen()
    {
        QFETCH(QString, port);
        SettingsDialog dialog(nullptr);
        useDrawerPort(dialog, port);
        settingsChild<QLineEdit>(&dialog, "line_drawer_code")->setText(QStringLiteral("27,112"));
        answerer.answerMessageBox(QMessageBox::Ok);
        QTest::mouseClick(settingsChild<QPushButton>(dialog.page(drawerRow), "pushTest"), Qt::LeftButton);
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Test"));
        QCOMPARE(answerer.last().text, QStringLiteral("Error occurred while opening cash drawer serial port. Please "
                                                      "check all parameters and try again."));
    }

    // The eight keys after a save; the receipt printer keeps the hidden values.
    void keys()
    {
        SettingsDialog dialog(nullptr);
        dialog.show();
        SettingsFixture::showRow(dialog, drawerRow);
        settingsChild<QComboBox>(dialog.page(drawerRow), "comboParity")->setCurrentText(QStringLiteral("ODD"));
        // The blanks have to survive the save: the code is stored as typed and not trimmed.
        settingsChild<QLineEdit>(&dialog, "line_drawer_code")->setText(QStringLiteral(" 27,112 "));
        QTest::mouseClick(settingsChild<QPushButton>(&dialog, "pushSave"), Qt::LeftButton);
        QVERIFY(dialog.saved);
        CAppContext::instance()->settings->sync();
        // The values are read by path through a second QSettings after the sync above, and
        // compared as text, so the boolean has to read "true".
        QSettings file(TestEnvironment::settingsFile(), QSettings::NativeFormat);
        const QList<QPair<const char*, const char*>> expected = {
            {"cd_connected_to_receipt_printer", "true"}, {"cd_port", "NONE"},      {"cd_port_speed", "9600"},
            {"cd_data_bits", "8"},                       {"cd_parity", "ODD"},     {"cd_stop_bits", "1"},
            {"cd_flow_control", "NONE"},                 {"cd_open_code", " 27,112 "},
        };
        for (const auto& entry : expected) {
            QCOMPARE(file.value(entry.first).toString(), QString::fromLatin1(entry.second));
        }
        SettingsFixture::keepStore();
    }

    // Stored values that are not among the items leave the first item.
    void unknownStoredTexts()
    {
        SettingsFixture::store()->setValue(QStringLiteral("cd_connected_to_receipt_printer"), false);
        SettingsFixture::store()->setValue(QStringLiteral("cd_port_speed"), QStringLiteral("14400"));
        // Differs from the item "ODD" in case alone, and still must not select it.
        SettingsFixture::store()->setValue(QStringLiteral("cd_parity"), QStringLiteral("Odd"));
        SettingsDialog dialog(nullptr);
        dialog.show();
        SettingsFixture::showRow(dialog, drawerRow);
        QVERIFY(settingsChild<QCheckBox>(&dialog, "check_connected_to_serial_port")->isChecked());
        QCOMPARE(settingsChild<QComboBox>(dialog.page(drawerRow), "comboBitsPerSecond")->currentText(), QStringLiteral("1200"));
        QCOMPARE(settingsChild<QComboBox>(dialog.page(drawerRow), "comboParity")->currentText(), QStringLiteral("NONE"));
    }

    // The help box has its title.
    void help()
    {
        SettingsFixture::store()->setValue(QStringLiteral("cd_connected_to_receipt_printer"), false);
        SettingsDialog dialog(nullptr);
        dialog.show();
        SettingsFixture::showRow(dialog, drawerRow);
        auto* helpButton = settingsChild<QPushButton>(dialog.page(drawerRow), "pushHelp");
        answerer.rejectDialog();
        // The click is put off to the event loop, which waitUntilDone() has to run for it to
        // happen, so a modal help box cannot hold up this function before it gets there.
        QTimer::singleShot(0, helpButton, &QPushButton::click);
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Cash Drawer Setup"));
    }
};

CORVALO_TEST_MAIN(TestSettingsCashDrawerPage)
#include "tst_settings_cash_drawer_page.moc"
