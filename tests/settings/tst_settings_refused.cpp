/*
 * Takes the main window and its dialogs through actions that write settings while the settings
 * file cannot be written, and checks that the user is warned and that nothing changes.
 * initTestCase() builds a window on known settings and databases, which the tests share.
 * everyRoad() records the store and the program's state, blocks the file, performs one action with
 * its dialog answers queued in advance, then compares both records and restores the file. The last
 * two tests cover a start with the file blocked and a save that succeeds.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "MainWindowExpress.h"
#include "ManageDatabasesLite.h"
#include "ModalAnswerer.h"
#include "ModeSwitch.h"
#include "PosFixture.h"
#include "QuickpayShorcuts.h"
#include "ServerSettingsDialog.h"
#include "SettingsDialog.h"
#include "SettingsFixture.h"
#include "SettingsPage.h"
#include "SettingsRunner.h"
#include "SettingsStoreWrite.h"
#include "ShellFixture.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>

namespace {

// What the running program took from the settings.
QStringList programState(QWidget* window)
{
    // A flat list of strings, so that one QCOMPARE covers formats, locale, theme, style sheets and
    // the three theme actions. Which actions are enabled belongs to it because the action of the
    // theme in force is disabled.
    const CAppContext* context = CAppContext::instance();
    QStringList state{context->dateFormatString, context->timeFormatString, context->locale->name(),
                      context->themeName, qApp->styleSheet(), window->styleSheet()};
    for (const char* name : {"action_Dark_Theme", "action_Light_Theme", "action_No_Theme"}) {
        state << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(child<QAction>(window, name)->isEnabled());
    }
    return state;
}

// Keys whose values differ between two states of the store.
QStringList differences(const QVariantMap& a, const QVariantMap& b)
{
    QStringList keys;
    // The first pass finds values that changed or went away, the second those that are new. A
    // theme going from dark to light reads "theme=dark/light"; a key missing from the second state
    // has nothing after the slash.
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        if (!b.contains(it.key()) || b.value(it.key()) != it.value()) {
            keys << QStringLiteral("%1=%2/%3").arg(it.key(), it.value().toString(), b.value(it.key()).toString());
        }
    }
    for (auto it = b.cbegin(); it != b.cend(); ++it) {
        if (!a.contains(it.key())) {
            keys << QStringLiteral("%1 added").arg(it.key());
        }
    }
    return keys;
}

// Changes every General page value the running program takes.
void changeGeneralPage(SettingsDialog& dialog)
{
    auto* date = settingsChild<QComboBox>(&dialog, "comboDateFormat");
    // One step on with wrap-around, so the selection changes whatever it was: of 3 entries, index
    // 2 goes to 0. The list needs at least two entries for that.
    date->setCurrentIndex((date->currentIndex() + 1) % date->count());
    auto* time = settingsChild<QComboBox>(&dialog, "comboTimeFormat");
    time->setCurrentIndex((time->currentIndex() + 1) % time->count());
    auto* font = settingsChild<QSpinBox>(dialog.page(0), "spin_font_size");
    font->setValue(font->value() + 3);
    // A new language makes the dialog ask about a restart, so callers queue an answer for that
    // question as well.
    settingsChild<QComboBox>(&dialog, "comboLanguage")->setCurrentText(QStringLiteral("French"));
}

}

// Every road that writes settings, with a store whose file cannot be written:
// each says so, and the program and the store stay as they were.
class TestSettingsRefused : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowExpress> window;
    QString importFile;
    // A valid sales database that is not the active one.
    QString otherSales;

    static QString settingsPath() { return TestEnvironment::settingsFile(); }

    // A folder where the file should be: as a read-only disk, even for root.
    static bool makeUnwritable()
    {
        // sync() writes pending values first, so they are not left waiting when the file is
        // replaced. remove() fails if there is no file, so each use needs one on disk beforehand.
        appSettings()->sync();
        return QFile::remove(settingsPath()) && QDir().mkpath(settingsPath());
    }

private slots:
    void initTestCase()
    {
        PosFixture::closeDatabases();
        PosFixture::resetContext(nullptr);
        ShellFixture::prepareSettings();
        QSettings* store = appSettings();
        store->setValue("do_not_show_help_messages", true);
        store->setValue("theme", "dark");
        store->setValue("DATE_FORMAT", "YYYY/MM/DD");
        store->setValue("time_format", 0);
        store->setValue("locale_lang_index", 1);
        store->setValue("text_font_size", 14);
        // No version check writes its day while a road runs.
        store->setValue("last_version_check", QDate::currentDate().day());
        // The context holds its own copies of the formats and the locale, so it is told to read
        // them again now that the store has its starting values.
        CAppContext::instance()->loadDateFormat();
        CAppContext::instance()->loadTimeFormat();
        CAppContext::instance()->reloadLocale();
        // The databases and the user have to exist before the window is built, as its constructor
        // goes through the login.
        const QString inventory = ShellFixture::createInventory(Artifacts::path("shop"), "inventory");
        QVERIFY(!inventory.isEmpty());
        otherSales = ShellFixture::createSales(Artifacts::path("other"), "sales");
        QVERIFY(!otherSales.isEmpty());
        QVERIFY(!ShellFixture::createSales(Artifacts::path("shop"), "sales").isEmpty());
        QVERIFY(ShellFixture::addUser(inventory, "Admin", ShellFixture::legacyDigest("secret"), "ADMINISTRATOR"));
        registerSettingsRunner();

        ModalAnswerer answerer;
        // Queued ahead of the window: the login runs inside the constructor, so there is no later
        // moment to queue its answer.
        ShellFixture::queueLogin(answerer, "Admin", "secret");
        window = std::make_unique<MainWindowExpress>();
        QVERIFY(answerer.waitUntilDone());
        window->applyTheme("dark");
        QCOMPARE(CAppContext::instance()->themeName, QStringLiteral("dark"));

        importFile = Artifacts::path("import.ini");
        QFile::remove(importFile);
        QSettings file(importFile, QSettings::IniFormat);
        // Values unlike those in the store, 20 against 14 for the font size and light against
        // dark, so an import that got through would show in the comparisons.
        file.setValue("DATE_FORMAT", "DD/MM/YYYY");
        file.setValue("time_format", 2);
        file.setValue("theme", "light");
        file.setValue("text_font_size", 20);
        file.setValue("locale_lang_index", 42);
        file.sync();
        QCOMPARE(file.status(), QSettings::NoError);
    }

    void cleanupTestCase()
    {
        // The window may be null if startUpWithNoStoredTheme() stopped between dropping the old
        // one and building the new. It goes before the databases are removed.
        if (window) {
            window->close();
            window.reset();
        }
        CDBManager::instance()->removeInventory();
        CDBManager::instance()->removeSales();
    }

    void everyRoad_data()
    {
        QTest::addColumn<QString>("road");
        // Each name doubles as the key for a branch in everyRoad(), so a new road needs an entry
        // here and a branch there.
        for (const char* road : {"save", "apply", "theme radio", "theme menu", "import", "server dialog",
                                 "number language", "mode switch", "quick pay", "database choice",
                                 "page refusal"}) {
            QTest::newRow(road) << QString::fromLatin1(road);
        }
    }

    void everyRoad()
    {
        QFETCH(QString, road);
        QSettings* store = appSettings();
        const QVariantMap storedBefore = SettingsStoreWrite::ownValues(store);
        const QStringList programBefore = programState(window.get());
        const QString salesBefore = CDBManager::instance()->salesDatabase()->databaseName();
        QVERIFY(makeUnwritable());

        ModalAnswerer answerer;
        // Shared end of the roads that run into the blocked file. A failed check in here returns
        // from the lambda alone: the test counts as failed, but the lines after the call still
        // run.
        const auto warned = [&] {
            QVERIFY(answerer.waitUntilDone());
            QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
            QCOMPARE(answerer.last().title, QStringLiteral("Settings"));
            QVERIFY2(answerer.last().text.startsWith("The settings could not be written to "),
                     qPrintable(answerer.last().text));
        };

        if (road == "save" || road == "apply") {
            SettingsDialog dialog(window.get());
            dialog.show();
            changeGeneralPage(dialog);
            answerer.answerMessageBox(QMessageBox::Yes); // restart for the new language
            answerer.answerMessageBox(QMessageBox::Ok);
            settingsChild<QPushButton>(&dialog, road == "save" ? "pushSave" : "pushApply")->click();
            warned();
            QCOMPARE(answerer.records().first().title, QStringLiteral("language Change"));
            QVERIFY(dialog.isVisible());
            // The user agreed to restart, yet the refused write leaves both flags false and the
            // dialog open.
            QVERIFY(!dialog.saved);
            QVERIFY(!dialog.restartWanted);
        } else if (road == "theme radio") {
            SettingsDialog dialog(window.get());
            dialog.show();
            answerer.answerMessageBox(QMessageBox::Ok);
            // The click alone tries to write the theme, with no save button. After the warning the
            // selection is back on the dark theme.
            settingsChild<QRadioButton>(&dialog, "radioLightTheme")->click();
            warned();
            QVERIFY(settingsChild<QRadioButton>(&dialog, "radioDarkTheme")->isChecked());
            QVERIFY(!settingsChild<QRadioButton>(&dialog, "radioLightTheme")->isChecked());
        } else if (road == "theme menu") {
            answerer.answerMessageBox(QMessageBox::Ok);
            child<QAction>(window.get(), "action_Light_Theme")->trigger();
            warned();
        } else if (road == "import") {
            SettingsDialog dialog(window.get());
            dialog.show();
            answerer.answerFileDialog(importFile);
            answerer.answerMessageBox(QMessageBox::Ok);
            settingsChild<QPushButton>(&dialog, "pushImportSettings")->click();
            warned();
            QVERIFY(dialog.isVisible());
        } else if (road == "server dialog") {
            ServerSettingsDialog dialog(window.get()); // its tip is off
            dialog.show();
            settingsChild<QLineEdit>(&dialog, "lineServerAddress")->setText("db.example.test");
            settingsChild<QLineEdit>(&dialog, "linePort")->setText("3307");
            settingsChild<QLineEdit>(&dialog, "lineUserPassword")->setText("other");
            answerer.answerMessageBox(QMessageBox::Ok);
            settingsChild<QPushButton>(&dialog, "pushButtonSave")->click();
            warned();
            QVERIFY(dialog.isVisible());
            QVERIFY(!dialog.settingsChanged);
        } else if (road == "number language") {
            SettingsDialog dialog(window.get());
            dialog.show();
            SettingsFixture::showRow(dialog, 2);
            answerer.answerMessageBox(QMessageBox::Ok);
            // Choosing an entry tries to write at once, so the warning comes without any button.
            settingsChild<QComboBox>(&dialog, "comboLocalLanugage")->setCurrentIndex(42);
            warned();
        } else if (road == "mode switch") {
            // Refused: no question about restarting follows the warning.
            answerer.answerMessageBox(QMessageBox::Ok);
            ModeSwitch::run(window.get());
            warned();
        } else if (road == "quick pay") {
            QuickpayShorcuts dialog(window.get());
            dialog.show();
            settingsChild<QLineEdit>(&dialog, "lineEdit_1")->setText("7");
            answerer.answerMessageBox(QMessageBox::Ok);
            settingsChild<QPushButton>(&dialog, "pushSave")->click();
            warned(); // and no "saved successfully" after it
        } else if (road == "database choice") {
            ManageDatabasesLite dialog(window.get(), false);
            dialog.show();
            answerer.answerFileDialog(otherSales);
            answerer.answerMessageBox(QMessageBox::Ok);
            settingsChild<QPushButton>(&dialog, "pushSelectSalesDB")->click();
            warned();
            // The choice could not be stored, so the program also has to go on with the database
            // it had.
            QCOMPARE(CDBManager::instance()->salesDatabase()->databaseName(), salesBefore);
        } else if (road == "page refusal") {
            // The General page saves its values, then the Tax page refuses:
            // nothing is written, nothing is applied, no restart is left asked for.
            SettingsDialog dialog(window.get());
            dialog.show();
            changeGeneralPage(dialog);
            SettingsFixture::showRow(dialog, 3);
            settingsChild<QLineEdit>(&dialog, "lineTaxDecimalPlaces")->setText("9");
            answerer.answerMessageBox(QMessageBox::Yes); // restart for the new language
            answerer.answerMessageBox(QMessageBox::Ok);
            settingsChild<QPushButton>(&dialog, "pushSave")->click();
            QVERIFY(answerer.waitUntilDone());
            QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
            // This box has the Tax page's own title, so warned(), which expects "Settings", does
            // not fit here.
            QCOMPARE(answerer.last().title, QStringLiteral("Tax Settings"));
            QVERIFY(dialog.isVisible());
            QVERIFY(!dialog.saved);
            QVERIFY(!dialog.restartWanted);
        }

        // Taken while the folder still blocks the file, so it shows what the store holds in
        // memory. The folder is removed before the comparisons, since a failed one returns at once
        // and would leave it in the way of the next road.
        const QStringList changed = differences(storedBefore, SettingsStoreWrite::ownValues(store));
        QVERIFY(QDir(settingsPath()).removeRecursively());
        QCOMPARE(programState(window.get()), programBefore);
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QStringLiteral(", "))));

        // Writable again: the store's values from before land.
        QVERIFY(SettingsStoreWrite::write(store));
        // The write above also puts a file back for the next road, whose makeUnwritable() needs
        // one to remove.
        QSettings onDisk(settingsPath(), QSettings::NativeFormat);
        QCOMPARE(onDisk.value("theme").toString(), QStringLiteral("dark"));
        QCOMPARE(onDisk.value("DATE_FORMAT").toString(), QStringLiteral("YYYY/MM/DD"));
        QVERIFY(!onDisk.contains("DB_SERVER") || onDisk.value("DB_SERVER").toString() != "db.example.test");
        answerer.writeTranscript();
    }

    // With no stored theme and a settings file that cannot be written, the
    // program starts in the default theme, writes nothing and warns of nothing.
    void startUpWithNoStoredTheme()
    {
        // The old window goes first, then the stored theme and the style sheet, so that whatever
        // theme is in the style sheet afterwards was set during the new window's start.
        window->close();
        window.reset();
        QSettings* store = appSettings();
        // Removed before the file is blocked, so that the sync() in makeUnwritable() still has a
        // writable file for the removal.
        store->remove("theme");
        qApp->setStyleSheet(QString());
        QVERIFY(makeUnwritable());
        // Runs on each way out from here, failed checks included. The folder has to go before the
        // write, and the dark theme is put back for confirmedSave(), which expects it.
        const auto writable = qScopeGuard([&] {
            QDir(settingsPath()).removeRecursively();
            store->setValue("theme", "dark");
            SettingsStoreWrite::write(store);
        });

        ModalAnswerer answerer;
        ShellFixture::queueLogin(answerer, "Admin", "secret");
        window = std::make_unique<MainWindowExpress>();
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        // Other dialogs, such as the login, may be on record, so the titles are checked one by one
        // instead of expecting an empty list.
        for (const auto& record : answerer.records()) {
            QVERIFY2(record.title != QLatin1String("Settings"), qPrintable(record.text));
        }
        QCOMPARE(CAppContext::instance()->themeName, QStringLiteral("dark"));
        QVERIFY(qApp->styleSheet().contains("font-size: 14px"));
        QCOMPARE(window->styleSheet(), qApp->styleSheet());
        // The default is used without being put into the store, not even in memory.
        QVERIFY(!store->contains("theme"));
        QVERIFY(!child<QAction>(window.get(), "action_Dark_Theme")->isEnabled());
    }

    // A confirmed save puts the new formats and font size in force.
    void confirmedSave()
    {
        // No answers are queued: the language stays as it is, so no restart question is expected.
        SettingsDialog dialog(window.get());
        dialog.show();
        auto* date = settingsChild<QComboBox>(&dialog, "comboDateFormat");
        date->setCurrentText("DD/MM/YYYY");
        settingsChild<QComboBox>(&dialog, "comboTimeFormat")->setCurrentIndex(1);
        settingsChild<QSpinBox>(dialog.page(0), "spin_font_size")->setValue(19);
        settingsChild<QPushButton>(&dialog, "pushSave")->click();
        QVERIFY(dialog.saved);
        const CAppContext* context = CAppContext::instance();
        QCOMPARE(context->timeFormatString, QStringLiteral("h:mm:ss AP"));
        // The setting is spelled DD/MM/YYYY, but Qt's date formats use a lower-case d for the day,
        // so the string in force has to start with dd.
        QVERIFY2(context->dateFormatString.startsWith("dd"), qPrintable(context->dateFormatString));
        QVERIFY(qApp->styleSheet().contains("font-size: 19px"));
        QCOMPARE(context->themeName, QStringLiteral("dark"));
    }
};

CORVALO_TEST_MAIN(TestSettingsRefused)
#include "tst_settings_refused.moc"
