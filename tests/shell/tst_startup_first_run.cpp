/*
 * Takes the application from no settings file at all to a ready main window in a single test. All
 * the answers to the expected dialogs are queued first, and building the window then sets off the
 * sequence that uses them up in order. The recorded dialogs, the window and the stored settings
 * are checked next. Last, the databases are released, copied to the artifacts and read back from
 * there.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "MainWindowExpress.h"
#include "ModalAnswerer.h"
#include "SettingsDialog.h"
#include "SettingsRunner.h"
#include "ShellFixture.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QVariant>

// The very first start on a new machine: business type, sample databases,
// the built-in session on them, and the maximised window.
class TestStartupFirstRun : public QObject
{
    Q_OBJECT

private slots:
    void firstRun()
    {
        // A settings file left by anything else would make this an ordinary start, and the
        // first-run dialogs would not match the queue.
        QVERIFY(!QFile::exists(TestEnvironment::settingsFile()));
        // Databases kept by an earlier run.
        QDir kept(Artifacts::artifactsDir());
        // Removed so that the versions read at the end can only come from databases made in this
        // run.
        for (const QString& old : kept.entryList({"*.corvalodb"}, QDir::Files)) {
            kept.remove(old);
        }
        ModalAnswerer answerer;
        // The checks inside these callbacks return only from the callback when they fail; the test
        // function itself goes on.
        answerer.answerWith([](QWidget* config) {
            QCOMPARE(config->metaObject()->className(), "ConfigDialog");
            Artifacts::saveScreenshot(config, "business_type");
            // This choice is seen again below, as PHARMACY in the settings and as "for Pharmacy"
            // in the window title.
            child<QPushButton>(config, "push_pharmacy")->click();
            // Next with the currency still empty is refused (the "Error" answer is queued next).
            child<QPushButton>(config, "push_next")->click();
            child<QLineEdit>(config, "line_currency")->setText("Rs");
            Artifacts::saveScreenshot(config, "details");
            child<QPushButton>(config, "push_next")->click();
        });
        answerer.answerMessageBox(QMessageBox::Ok);       // "Error": no currency yet
        answerer.answerMessageBox(QMessageBox::Ok, 8000); // "Sample Databases"
        answerer.answerMessageBox(QMessageBox::Ok, 30000); // "Settings": the samples are made
        answerer.answerWith([](QWidget* dialog) {          // the settings dialog, on General
            QVERIFY(qobject_cast<SettingsDialog*>(dialog));
            Artifacts::saveScreenshot(dialog, "settings_dialog");
            child<QPushButton>(dialog, "pushClose")->click();
        });
        answerer.rejectDialog(30000);                    // "Login/Logout" tip: no administrator yet
        answerer.rejectDialog(8000);                     // "Corvalo Mode" tip

        // Has to come before the window, since the settings dialog is part of the sequence that
        // the window starts.
        registerSettingsRunner();
        // Built only after the whole queue is in place. The test never calls show(), so the
        // maximised state checked below comes from start-up itself.
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone(60000));
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));

        QStringList titles;
        for (const ModalRecord& r : answerer.records()) {
            titles << r.title;
        }
        // The positions matter for the checks that follow: 3 is the "Settings" message box and 4
        // the settings dialog of the same title. The extra parentheses keep the commas in the
        // braces from splitting the macro's arguments.
        QCOMPARE(titles, (QStringList{"Select Business Type", "Error", "Sample Databases", "Settings", "Settings",
                                      "Login/Logout", "Corvalo Mode"}));
        QCOMPARE(answerer.records().at(1).text, QStringLiteral("Please type the currency symbol that you want to use."));
        // Only the first line is compared; the text after the line break is left open.
        QVERIFY(answerer.records().at(3).text.startsWith("Sample databases have been create successfully.\n"));
        QCOMPARE(answerer.records().at(4).className, QStringLiteral("SettingsDialog"));

        QCOMPARE(window.windowTitle(), QStringLiteral("Corvalo Desk for Pharmacy - Express Mode"));
        QVERIFY(window.isMaximized());
        QCOMPARE(child<QLabel>(&window, "inventoryDbLight")->text(), QStringLiteral("Inventory DB: ON"));
        QCOMPARE(child<QLabel>(&window, "salesDbLight")->text(), QStringLiteral("Sales DB: ON"));
        // "Logout" on the button shows that a session is open, although no login was ever queued.
        QCOMPARE(child<QPushButton>(&window, "pushLoginLogout")->text(), QStringLiteral("Logout\nDEFAULT USER"));
        QCOMPARE(CAppContext::instance()->themeName, QStringLiteral("dark"));
        // Lets pending paint events run, so the screenshot shows the finished window.
        QTest::qWait(200);
        Artifacts::saveScreenshot(&window, "main_window");

        QSettings* settings = CAppContext::instance()->settings;
        settings->sync();
        QCOMPARE(settings->value("BUSINESS_TYPE").toString(), QStringLiteral("PHARMACY"));
        QCOMPARE(settings->value("CURRENCY_SYMBOL").toString(), QStringLiteral("Rs"));
        QCOMPARE(settings->value("REPORT_COMPANY_NAME").toString(), QStringLiteral("My Company Name"));
        QCOMPARE(settings->value("SUB_ITEMS_MODE").toString(), QStringLiteral("y"));
        QCOMPARE(settings->value("config_applied").toString(), QStringLiteral("true"));
        // A later start must no longer count as the first one; StartUp::recordLargeScreen, for
        // one, acts only while this is 1.
        QCOMPARE(settings->value("FIRST_TIME_START").toInt(), 0);
        // The default theme is shown; only a user's choice is stored.
        QCOMPARE(CAppContext::instance()->themeName, QStringLiteral("dark"));
        QVERIFY(!settings->contains("theme"));

        window.close();
        answerer.writeTranscript();
        ShellFixture::keepSettings();
        // Keep both databases, complete, under their own names.
        CDBManager::instance()->removeInventory();
        CDBManager::instance()->removeSales();
        for (const char* key : {"ACTIVE_INVENTORY_LITE_DB", "ACTIVE_SALES_LITE_DB"}) {
            const QString name = settings->value(key).toString();
            // Pairs each database with its folder: ACTIVE_INVENTORY_LITE_DB contains "INVENTORY"
            // and gets the inventory folder, ACTIVE_SALES_LITE_DB does not and gets the sales
            // folder.
            const QString folderKey = QString(key).contains("INVENTORY") ? "INVENTORY_DATA_FOLDER_PATH" : "SALES_DATA_FOLDER_PATH";
            const QString file = settings->value(folderKey).toString() + "/" + name;
            QVERIFY2(QFile::exists(file), qPrintable(file));
            Artifacts::keep(file, name);
        }
        // From here on the kept copies are read, not the originals, so the copying is tested too.
        const QString inventory = Artifacts::path(settings->value("ACTIVE_INVENTORY_LITE_DB").toString());
        const QString sales = Artifacts::path(settings->value("ACTIVE_SALES_LITE_DB").toString());
        // The two databases carry separate version numbers, 26 here and 25 for sales. Comparing
        // with a one-element list also requires exactly one row.
        QCOMPARE(ShellFixture::rows(inventory, "select DB_VERSION from tbl_1"), QStringList{"26"});
        QCOMPARE(ShellFixture::rows(sales, "select DB_VERSION from tbl_20"), QStringList{"25"});
    }
};

CORVALO_TEST_MAIN(TestStartupFirstRun)
#include "tst_startup_first_run.moc"
