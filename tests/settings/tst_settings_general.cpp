/*
 * Checks the General page of the settings dialog: date format, language, theme, font size,
 * scaling, and the restart that a save offers after some of these changes. Theme changes are read
 * from the calls that RecordingMainWindow notes, and questions are answered by a shared
 * ModalAnswerer. StartUp::setStarter replaces the start of a new process by a function of the
 * test, which can report failure or record what it was given. Such a function has to be set before
 * the click on Save, because the restart is decided while the save is handled.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "ModalAnswerer.h"
#include "RecordingMainWindow.h"
#include "SettingsDialog.h"
#include "SettingsFixture.h"
#include "SettingsPage.h"
#include "StartUp.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QLocale>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>

namespace {

void clickSave(SettingsDialog& dialog)
{
    QTest::mouseClick(settingsChild<QPushButton>(&dialog, "pushSave"), Qt::LeftButton);
}

// The line of a key as the settings file on disk holds it right now.
QString lineOnDisk(const QString& key)
{
    // Reads the raw file, because a QSettings object in the same process can answer from memory
    // with values that are not written yet.
    QFile file(TestEnvironment::settingsFile());
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        // The '=' belongs to the comparison, so a longer key that begins with the same letters
        // does not match. A missing key or file gives a null string.
        if (line.startsWith(key + '=')) {
            return line;
        }
    }
    return QString();
}

// A quit asked for outside an event loop stays pending until the next one runs.
void endPendingQuit()
{
    // The zero timer ends the loop as soon as it runs, so exec() returns even if no quit was
    // pending.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

}

class TestSettingsGeneral : public QObject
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

    void cleanup()
    {
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        StartUp::setStarter(nullptr);
    }

    void cleanupTestCase() { answerer.writeTranscript(); }

    // Without a stored date format one is derived from the locale's short
    // date and written at once, even when the dialog is closed.
    void dateFormatFromLocale()
    {
        *CAppContext::instance()->locale = QLocale();
        // Guards the expected result: DD/MM/YYYY can only come from a locale that puts the day
        // first. With another default locale the test stops here and not at a puzzling comparison
        // further down.
        QVERIFY(QLocale().dateFormat(QLocale::ShortFormat).startsWith('d'));
        {
            SettingsDialog dialog(nullptr);
            dialog.show();
            QTest::mouseClick(settingsChild<QPushButton>(&dialog, "pushClose"), Qt::LeftButton);
        }
        QVERIFY(SettingsFixture::storeText().contains("\nDATE_FORMAT=DD/MM/YYYY\n"));
        // Compares the full key list, so opening and closing the dialog may write the date format
        // and nothing else.
        QCOMPARE(CAppContext::instance()->settings->allKeys(), QStringList{"DATE_FORMAT"});
    }

    void languages()
    {
        SettingsDialog dialog(nullptr);
        auto* combo = settingsChild<QComboBox>(&dialog, "comboLanguage");
        // The count and the last entry are checked together, so a language added to the list means
        // changing this test. English is the choice when no language is stored.
        QCOMPARE(combo->count(), 15);
        QCOMPARE(combo->itemText(combo->count() - 1), QStringLiteral("Bengali"));
        QCOMPARE(combo->currentText(), QStringLiteral("English"));
    }

    // The theme applies the moment a radio is checked; saving stores it.
    void theme()
    {
        SettingsDialog dialog(nullptr);
        dialog.show();
        QVERIFY(settingsChild<QRadioButton>(&dialog, "radioDarkTheme")->isChecked());
        // Opening the dialog applies the theme exactly once, and without a stored theme that is
        // the dark one. Later, "no theme" reaches the window as an empty argument but is stored as
        // the word no_theme.
        QCOMPARE(window.calls, QStringList{"applyTheme(dark)"});
        settingsChild<QRadioButton>(&dialog, "radioButtonNoTheme")->click();
        QCOMPARE(window.calls.last(), QStringLiteral("applyTheme()"));
        clickSave(dialog);
        QVERIFY(SettingsFixture::storeText().contains("\ntheme=no_theme\n"));
    }

    // A new font size re-applies the theme and asks nothing.
    void fontSize()
    {
        SettingsFixture::store()->setValue("theme", "light");
        SettingsDialog dialog(nullptr);
        dialog.show();
        // Drops the call made while the dialog opened. The list below then holds only what the new
        // size and the save caused, which must be a single call.
        window.calls.clear();
        // The spin box is looked up inside page 0 and not in the whole dialog, so a widget of the
        // same name on another page cannot be picked.
        settingsChild<QSpinBox>(dialog.page(0), "spin_font_size")->setValue(18);
        clickSave(dialog);
        QCOMPARE(window.calls, QStringList{"applyTheme(light)"});
        QVERIFY(answerer.records().isEmpty());
        QVERIFY(SettingsFixture::storeText().contains("\ntext_font_size=18\n"));
    }

    // Manual at 3 to Auto stores mode 1 and factor 1 and asks the mode question.
    void scalingModeChange()
    {
        SettingsFixture::store()->setValue("scaling_mode", 0);
        SettingsFixture::store()->setValue("scaling_factor", 3);
        SettingsDialog dialog(nullptr);
        dialog.show();
        QCOMPARE(settingsChild<QSlider>(&dialog, "slider_scaling")->value(), 3);
        settingsChild<QRadioButton>(&dialog, "radio_auto")->click();
        QVERIFY(!settingsChild<QSlider>(&dialog, "slider_scaling")->isEnabled());
        // No declines the restart but not the save: the new mode and factor are on disk while
        // restartStarted() stays false.
        answerer.answerMessageBox(QMessageBox::No);
        clickSave(dialog);
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Scaling"));
        QVERIFY(answerer.last().text.startsWith("Scaling mode has been changed."));
        const QString text = SettingsFixture::storeText();
        QVERIFY(text.contains("\nscaling_mode=1\n"));
        QVERIFY(text.contains("\nscaling_factor=1\n"));
        QVERIFY(!StartUp::restartStarted());
    }

    // A detected factor is offered once and only announced, never restarted.
    void detectedScalingFactor()
    {
        SettingsFixture::store()->setValue("detected_scaling_factor", 3);
        {
            SettingsDialog dialog(nullptr);
            dialog.show();
            QCOMPARE(settingsChild<QSlider>(&dialog, "slider_scaling")->value(), 3);
            // Opening the dialog already replaces the detected factor by -1, before anything is
            // saved. This is what keeps the offer from being made twice.
            QCOMPARE(SettingsFixture::store()->value("detected_scaling_factor").toInt(), -1);
            answerer.answerMessageBox(QMessageBox::Ok);
            clickSave(dialog);
            QVERIFY(answerer.waitUntilDone());
            QVERIFY(answerer.last().text.startsWith("Scaling factor has been changed according to your display"));
        }
        // The detected factor is used up by now, so the 3 on this slider has to come from what the
        // first dialog saved.
        SettingsDialog again(nullptr);
        QCOMPARE(settingsChild<QSlider>(&again, "slider_scaling")->value(), 3);
    }

    // A failed start is reported, and the program keeps running.
    void restartThatFails()
    {
        // Returning false stands for a process that could not be started, so the test launches
        // nothing.
        StartUp::setStarter([](const QString&, const QStringList&) { return false; });
        SettingsDialog dialog(nullptr);
        dialog.show();
        settingsChild<QComboBox>(&dialog, "comboLanguage")->setCurrentText("German");
        // The answers are used in order: Yes to the restart question, then Ok to the report that
        // the restart failed.
        answerer.answerMessageBox(QMessageBox::Yes);
        answerer.answerMessageBox(QMessageBox::Ok);
        clickSave(dialog);
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Settings"));
        QVERIFY(answerer.last().text.startsWith("Corvalo could not restart itself."));
        // The save is complete although the restart failed, so the new language is in the store
        // and takes no second attempt to keep.
        QVERIFY(dialog.saved);
        QVERIFY(!StartUp::restartStarted());
        QVERIFY(SettingsFixture::storeText().contains("\nlanguage=German\n"));
    }

    // Two Yes answers start one new program, after the store is on disk.
    void restartOnceAfterSaving()
    {
        const QString record = Artifacts::path("restart.txt");
        // The starter below appends to this file, so a record from before would add to the line
        // count.
        QFile::remove(record);
        StartUp::setStarter([record](const QString& program, const QStringList& arguments) {
            QFile file(record);
            // Append makes a second start visible: each call writes two lines, so two starts would
            // leave four and the size check at the end would fail.
            if (!file.open(QIODevice::Append)) {
                return false;
            }
            file.write((QStringList{program} + arguments).join(' ').toUtf8() + '\n');
            // Read at the moment of the start. If the program were started before the store was
            // written, this line would be empty or hold the old language.
            file.write(lineOnDisk("language").toUtf8() + '\n');
            return true;
        });
        // Shown so that the check for a hidden window further down means something; a window that
        // was never shown would pass it too.
        window.show();
        SettingsDialog dialog(nullptr);
        dialog.show();
        settingsChild<QComboBox>(&dialog, "comboLanguage")->setCurrentText("German");
        settingsChild<QSlider>(&dialog, "slider_scaling")->setValue(4);
        settingsChild<QRadioButton>(&dialog, "radio_manual")->click();
        // Language and scaling each bring their own question, and both are answered with Yes. Only
        // the record can tell whether that led to one start or two.
        answerer.answerMessageBox(QMessageBox::Yes);
        answerer.answerMessageBox(QMessageBox::Yes);
        clickSave(dialog);
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(StartUp::restartStarted());
        QVERIFY(!dialog.isVisible());
        QVERIFY(!window.isVisible());
        // The restart asks the application to quit while no event loop is running, so the request
        // is used up here and cannot end a loop that is started later.
        endPendingQuit();

        QFile file(record);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(0).endsWith(" restart"));
        // The word boundaries count "restart" only as a whole word, and it must occur once: the
        // argument is passed a single time although two questions were answered with Yes.
        QCOMPARE(lines.at(0).count(QRegularExpression("\\brestart\\b")), 1);
        QCOMPARE(lines.at(1), QStringLiteral("language=German"));
        SettingsFixture::keepStore();
    }
};

CORVALO_TEST_MAIN(TestSettingsGeneral)
#include "tst_settings_general.moc"
