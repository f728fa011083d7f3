/*
 * Drives the images page of the settings dialog through its widgets and checks what reaches the
 * settings store at which moment. Each test seeds the store, builds a dialog, shows the row and
 * clicks; the result is then read from the line edit and from the settings file. Answers for the
 * dialogs that a click opens are queued in the shared answerer before that click, and its records
 * afterwards tell which dialogs came and in what order. The store and the answerer are cleared
 * before each test, so seeding belongs in the test itself.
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

#include <QDir>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QSettings>
#include <QString>
#include <QTest>
#include <QVariant>

namespace {

const int imagesRow = 12;

// Reads the key through a second QSettings on the same file, so a test sees what was stored and
// not what a widget holds. A missing key gives an invalid QVariant, which the tests tell apart
// from stored empty text.
QVariant storedImagesValue(const QString& key)
{
    // Without sync() a change still pending in the application's settings object might not be in
    // the file yet.
    CAppContext::instance()->settings->sync();
    return QSettings(TestEnvironment::settingsFile(), QSettings::NativeFormat).value(key);
}

}

class TestSettingsImagesPage : public QObject
{
    Q_OBJECT

    RecordingMainWindow window;
    ModalAnswerer answerer;
    QString folder;

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        folder = Artifacts::artifactsDir() + QStringLiteral("/images");
        // The file dialog is later answered with this folder, so it has to exist before the first
        // test.
        QVERIFY(QDir().mkpath(folder));
    }

    void init()
    {
        SettingsFixture::reset(&window);
        answerer.clear();
    }

    // Checking here makes an unexpected or unanswered dialog count against the test, or the data
    // row, that has just run.
    void cleanup() { QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; "))); }

    void cleanupTestCase() { answerer.writeTranscript(); }

    // The tip first, then the chooser: the folder goes to the line and to
    // RECENT_LOCATION at once, IMAGES_FOLDER only when the dialog saves.
    void chooseThenClose()
    {
        SettingsFixture::store()->setValue(QStringLiteral("IMAGES_FOLDER"), QStringLiteral("/old/images"));
        SettingsDialog dialog(nullptr);
        dialog.show();
        SettingsFixture::showRow(dialog, imagesRow);
        auto* line = settingsChild<QLineEdit>(&dialog, "lineImagesFolder");
        QCOMPARE(line->text(), QStringLiteral("/old/images"));
        Artifacts::saveScreenshot(&dialog, QStringLiteral("images"));

        // Answers are used in the order they are queued: the first meets the tip, the second the
        // file dialog. Swapping them would offer the folder to the wrong dialog.
        answerer.rejectDialog();
        answerer.answerFileDialog(folder);
        QTest::mouseClick(settingsChild<QPushButton>(&dialog, "pushSelectImagesFolder"), Qt::LeftButton);
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.records().size(), 2);
        QCOMPARE(answerer.records().at(0).className, QStringLiteral("ErrorDialog"));
        QCOMPARE(answerer.records().at(0).title, QStringLiteral("Product Images"));
        QCOMPARE(answerer.records().at(1).className, QStringLiteral("QFileDialog"));

        const QString chosen = QDir(folder).absolutePath();
        QCOMPARE(line->text(), chosen);
        QCOMPARE(storedImagesValue("RECENT_LOCATION").toString(), chosen);
        QTest::mouseClick(settingsChild<QPushButton>(&dialog, "pushClose"), Qt::LeftButton);
        QCOMPARE(storedImagesValue("IMAGES_FOLDER").toString(), QStringLiteral("/old/images"));
    }

    // A cancelled chooser changes neither the line nor the store.
    void cancel()
    {
        // This key suppresses the tip, so one queued answer is enough and exactly one record is
        // expected.
        SettingsFixture::store()->setValue(QStringLiteral("do_not_show_help_messages"), true);
        SettingsDialog dialog(nullptr);
        dialog.show();
        SettingsFixture::showRow(dialog, imagesRow);
        auto* line = settingsChild<QLineEdit>(&dialog, "lineImagesFolder");
        // The text is in no store key, so a reload or a clearing of the line would show.
        line->setText(QStringLiteral("typed"));
        answerer.rejectDialog();
        QTest::mouseClick(settingsChild<QPushButton>(&dialog, "pushSelectImagesFolder"), Qt::LeftButton);
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.records().size(), 1);
        QCOMPARE(answerer.last().className, QStringLiteral("QFileDialog"));
        QCOMPARE(line->text(), QStringLiteral("typed"));
        QVERIFY(!storedImagesValue("RECENT_LOCATION").isValid());
    }

    // Typed paths are stored as typed, existing or not; an empty line stores empty text.
    void typedPath_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("missing folder") << QStringLiteral("/no/such/folder/images");
        QTest::newRow("empty") << QString();
    }

    void typedPath()
    {
        QFETCH(QString, typed);
        SettingsFixture::store()->setValue(QStringLiteral("IMAGES_FOLDER"), QStringLiteral("/old/images"));
        SettingsDialog dialog(nullptr);
        dialog.show();
        SettingsFixture::showRow(dialog, imagesRow);
        settingsChild<QLineEdit>(&dialog, "lineImagesFolder")->setText(typed);
        QTest::mouseClick(settingsChild<QPushButton>(&dialog, "pushSave"), Qt::LeftButton);
        QVERIFY(dialog.saved);
        QCOMPARE(storedImagesValue("IMAGES_FOLDER").toString(), typed);
        // A missing key also reads as empty text, so in the "empty" row the comparison above
        // cannot tell a stored empty value from a removed key; isValid() can.
        QVERIFY(storedImagesValue("IMAGES_FOLDER").isValid());
        SettingsFixture::keepStore();
    }
};

CORVALO_TEST_MAIN(TestSettingsImagesPage)
#include "tst_settings_images_page.moc"
