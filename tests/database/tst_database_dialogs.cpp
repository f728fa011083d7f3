// The database dialogs of both modes, the new-sales-database dialog and the
// screenshots of every dialog of this folder.
#include "Artifacts.h"
#include "DatabaseTestSupport.h"
#include "ModalAnswerer.h"
#include "RecordingMainWindow.h"
#include "SettingsFile.h"
#include "TestMain.h"
#include "TimersPassed.h"

#include "BackupdialogExpress.h"
#include "BackupdialogNetwork.h"
#include "CAppContext.h"
#include "CorvaloDialog.h"
#include "CDBManager.h"
#include "Constants.h"
#include "CreateSalesDatabaseDialog.h"
#include "ErrorDialog.h"
#include "ManageDatabasesLite.h"
#include "ManageDatabasesNetwork.h"
#include "ServerSettingsDialog.h"
#include "SqliteBackup.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>
#include <QByteArray>
#include <QIODevice>
#include <QLatin1String>
#include <QMessageBox>
#include <QObject>
#include <QSize>
#include <QString>
#include <QWidget>
#include <QVariant>

using DatabaseTestSupport::click;

namespace {

// Reads the pointer from the CAppContext singleton at each call instead of keeping a copy, so it
// follows whatever the context holds then.
QSettings* settings()
{
    return CAppContext::instance()->settings;
}

// Shown with ctest -V.
void printSettings(const char* when)
{
    // noquote() keeps QDebug from putting the text in quotes and escaping its line breaks, so the
    // log shows the settings line by line.
    qInfo().noquote() << "settings file" << when << ":\n" << QString::fromUtf8(settingsFileBytes());
}

// Answers the value prompt with a typed text and OK.
ModalAnswerer::Action typeValue(const QString& text)
{
    // The text is captured by value because the action runs later, once the prompt is open, when
    // the reference passed in may no longer be valid.
    return [text](QWidget* w) {
        w->findChild<QLineEdit*>(QStringLiteral("lineEditValue"))->setText(text);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("pushButton")), Qt::LeftButton);
    };
}

// Looks through all recorded dialogs and not just the last, so a box that was followed by another
// one is still found. The match is by substring; with no records the answer is false.
bool sawText(const ModalAnswerer& answerer, const QString& text)
{
    for (const ModalRecord& r : answerer.records()) {
        if (r.text.contains(text)) {
            return true;
        }
    }
    return false;
}

}

// Qt Test runs the slots in the order they are declared, and several build on what earlier ones
// left behind. Shop2, made by createInventoryInPickedFolder(), is the duplicate in the next case
// and the source of the copy in selectInventoryComparesFolderAndName(). Moving a slot, or running
// one of these alone by name, takes away the files and settings it expects.
class TestDatabaseDialogs : public QObject
{
    Q_OBJECT

private:
    // Serves three roles at once: parent of the dialogs, main window of the context and listener
    // of the database manager. Its calls list holds the status reports as text, which the cases
    // clear before the step they want to observe.
    RecordingMainWindow* window = nullptr;
    // Holds Shop1, Sales1 and Shop2, and is the active data folder at the start.
    QString folderA;
    // The second location; it receives a copy of Shop2 under the same name, and Sales2.
    QString folderB;

private slots:
    void initTestCase()
    {
        // The program's 1366 x 768 screen: the dialogs at their designed sizes.
        CorvaloDialog::availableArea = [](const QWidget*) { return QRect(0, 0, 1366, 728); };
        // The window, the database type and the listener are in place before the first database is
        // created, so that the manager is the one for files and has somewhere to report to.
        window = new RecordingMainWindow;
        CAppContext::instance()->mainWindow = window;
        // Type 1 works with database files. screenshots() switches to 2 for the network dialog and
        // back again.
        CAppContext::instance()->databaseType = 1;
        CDBManager::instance()->setListener(window);
        // Without this the timed help tip could open over any case that keeps a dialog showing
        // long enough and be taken for the box that case waits for.
        settings()->setValue(QStringLiteral("do_not_show_help_messages"), true);
        // Starts inside the test root; picking a database file later overwrites it with the full
        // path of that file.
        settings()->setValue(QStringLiteral("RECENT_LOCATION"), TestEnvironment::root());

        folderA = TestEnvironment::root() + "/dataA";
        folderB = TestEnvironment::root() + "/dataB";
        QVERIFY(QDir().mkpath(folderA));
        QVERIFY(QDir().mkpath(folderB));

        // An active inventory and sales database to start from.
        QString error;
        // createInventoryDatabase() is given only a name, so the folder has to be in the settings
        // before the call. The same holds for the sales folder below.
        settings()->setValue(INVENTORY_DATA_FOLDER_PATH, folderA);
        QVERIFY2(CDBManager::instance()->createInventoryDatabase("Shop1", error), qPrintable(error));
        settings()->setValue(SALES_DATA_FOLDER_PATH, folderA);
        QVERIFY2(CDBManager::instance()->createSalesDatabase("Sales1", error, "1"), qPrintable(error));
        // Whatever the create calls left open is dropped, so inventoryDatabase() has to open the
        // active database again from the stored folder and file name.
        CDBManager::instance()->removeInventory();
        CDBManager::instance()->removeSales();
        QVERIFY(CDBManager::instance()->inventoryDatabase());
        // A pointer that is not null does not yet mean the database opened, so the open state is
        // asked separately.
        QVERIFY(CDBManager::instance()->isInventoryOpen());
    }

    void cleanupTestCase()
    {
        // The databases go while the window still exists, so a status report during removal
        // reaches a live listener. The context's pointer is cleared before the delete and is not
        // left pointing at a freed window.
        CDBManager::instance()->removeInventory();
        CDBManager::instance()->removeSales();
        CAppContext::instance()->mainWindow = nullptr;
        delete window;
    }

    // Each block has its own scope, so one dialog is destroyed before the next is built. Besides
    // taking the picture, most blocks check the state a dialog has right after construction.
    void screenshots()
    {
        // QVERIFY returns only from the lambda: a failure marks the test as failed, but
        // screenshots() carries on with the next dialog.
        auto shoot = [](QWidget& dialog, const char* name) {
            dialog.show();
            // The window has to be exposed before it is captured, otherwise the picture could be
            // taken before anything was painted.
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QVERIFY(QFile::exists(Artifacts::saveScreenshot(&dialog, QLatin1String(name))));
            dialog.close();
        };

        {
            // The second argument chooses the mode: false gives the full dialog titled "Create
            // Databases", true the change-only one below.
            ManageDatabasesLite dialog(window, false);
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Create Databases"));
            // The label is joined from the two stored settings, folder and file name, which gives
            // folderA followed by "/Shop1.corvalodb".
            QCOMPARE(dialog.findChild<QLabel*>("labelActiveInventoryDB")->text(),
                     "ACTIVE DATABASE : " + folderA + "/Shop1.corvalodb");
            shoot(dialog, "manage_databases_lite");
        }
        {
            ManageDatabasesLite dialog(window, true);
            // Shown before the checks because isVisible() is false for every child of a window
            // that is not on screen, which would make the hidden list below pass without proving
            // anything.
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Change Database"));
            QCOMPARE(dialog.size(), QSize(800, 300));
            for (const char* shown : {"labelActiveInventoryDB", "pushSelectInventoryDB", "pushButtonClose"}) {
                QVERIFY2(dialog.findChild<QWidget*>(shown)->isVisible(), shown);
            }
            // A child of a hidden parent also counts as not visible, so hiding a group box is
            // enough for the widgets inside it.
            for (const char* hidden : {"groupBox", "pushCreateSampleDatabases", "pushCreateInventoryDB",
                                       "label_inventory", "lineEditInventoryFolder", "pushInventoryFolderSelect"}) {
                QVERIFY2(!dialog.findChild<QWidget*>(hidden)->isVisible(), hidden);
            }
            shoot(dialog, "manage_databases_lite_change_only");
        }
        {
            // Network mode without a reachable server: empty lists that say why, stored names shown.
            settings()->setValue("ACTIVE_INVENTORY_MYSQL_DB", "corvalo_inventory");
            CAppContext::instance()->databaseType = 2;
            ModalAnswerer answerer;
            // Queued before the dialog is built, since the box can come up from inside the
            // constructor. The long limit leaves room for the connection attempt to fail first.
            answerer.answerMessageBox(QMessageBox::Ok, 15000);
            ManageDatabasesNetwork dialog(window, false);
            // Type 2 is needed only while the dialog is constructed. CDBManager::instance() goes
            // by this type, so it is put back at once for everything that follows.
            CAppContext::instance()->databaseType = 1;
            QVERIFY(answerer.waitUntilDone());
            QCOMPARE(answerer.last().text, CDBManager::unreachableText());
            QCOMPARE(dialog.findChild<QLineEdit*>("lineEditInventoryDB")->text(), QStringLiteral("corvalo_inventory"));
            QCOMPARE(dialog.findChild<QLineEdit*>("lineEdit")->text(), QStringLiteral("No Active Sales Database"));
            // isVisibleTo() tells whether the button would show if the dialog did. The dialog is
            // not shown yet, so isVisible() would be false whatever the button's own state.
            QVERIFY(!dialog.findChild<QPushButton*>("pushSelectDatabase")->isVisibleTo(&dialog));
            shoot(dialog, "manage_databases_network");
            // Taken out again so that the file cases start without a network name in their
            // settings.
            settings()->remove("ACTIVE_INVENTORY_MYSQL_DB");
        }
        {
            CreateSalesDatabaseDialog dialog(window);
            QCOMPARE(dialog.findChild<QLineEdit*>("lineInvoiceSerial")->text(), QStringLiteral("1"));
            shoot(dialog, "create_sales_database");
        }
        {
            ServerSettingsDialog dialog(window);
            QVERIFY(!dialog.findChild<QLineEdit*>("lineConnectionName")->isVisibleTo(&dialog));
            shoot(dialog, "server_settings");
        }
        {
            BackupdialogExpress dialog(window);
            QVERIFY(!dialog.findChild<QPushButton*>("pushButtonBackup")->isEnabled());
            shoot(dialog, "backup_express");
        }
        {
            BackupdialogNetwork dialog(window);
            shoot(dialog, "backup_network");
        }
    }

    // The "Databases" tip comes 1.5 s after opening, never in change-only mode.
    void tipOnlyOutsideChangeOnlyMode()
    {
        // The setting is false before either dialog is built, so both get the chance to show the
        // tip and the mode alone decides.
        settings()->setValue(QStringLiteral("do_not_show_help_messages"), false);
        {
            ModalAnswerer answerer;
            ManageDatabasesLite changeOnly(window, true);
            changeOnly.show();
            // 1800 ms is 300 ms past the moment the tip would be due. No answer is queued, so any
            // dialog that did open would appear in the records.
            QVERIFY(timersPassed(1800));
            QVERIFY2(answerer.records().isEmpty(), qPrintable(answerer.failures().join('\n')));
        }
        {
            ModalAnswerer answerer;
            // The tip is due after 1.5 s, its answer waits up to 4 s and waitUntilDone() up to 6
            // s, so the answer's own limit runs out before the wait does.
            answerer.rejectDialog(4000);
            ManageDatabasesLite full(window, false);
            full.show();
            QVERIFY(answerer.waitUntilDone(6000));
            QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
            QCOMPARE(answerer.last().className, QStringLiteral("ErrorDialog"));
            QCOMPARE(answerer.last().title, QStringLiteral("Databases"));
        }
        // Tips are off again for the following cases, which expect only the boxes they queued
        // answers for.
        settings()->setValue(QStringLiteral("do_not_show_help_messages"), true);
    }

    // Leaves Shop2 in folderA as the active inventory, which the next cases take as their starting
    // point.
    void createInventoryInPickedFolder()
    {
        ManageDatabasesLite dialog(window, false);
        dialog.show();
        ModalAnswerer answerer;

        // Picking the folder already shown changes nothing.
        answerer.answerFileDialog(folderA);
        click(&dialog, "pushInventoryFolderSelect");
        QCOMPARE(dialog.findChild<QLineEdit*>("lineEditInventoryFolder")->text(), folderA);
        QVERIFY(!dialog.databaseChanged());

        // Cleared right before the creation, so a status report found afterwards belongs to it and
        // not to an earlier opening.
        window->calls.clear();
        // Answers are used in the order they are queued: first the name prompt, then the success
        // box. Both must be queued before the click, because the click does not return until the
        // modal dialogs are closed.
        answerer.answerWith(typeValue("Shop2"));
        answerer.answerMessageBox(QMessageBox::Ok);
        click(&dialog, "pushCreateInventoryDB");
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        QCOMPARE(answerer.last().title, QStringLiteral("Databases"));
        QCOMPARE(answerer.last().text, QStringLiteral("New Inventory Database created successfully"));

        printSettings("after creating Shop2");
        QCOMPARE(settings()->value(INVENTORY_DATA_FOLDER_PATH).toString(), folderA);
        // Folder and file name are stored separately, and the name gains its extension: "Shop2"
        // typed becomes "Shop2.corvalodb".
        QCOMPARE(settings()->value("ACTIVE_INVENTORY_LITE_DB").toString(), QStringLiteral("Shop2.corvalodb"));
        QVERIFY(QFile::exists(folderA + "/Shop2.corvalodb"));
        QVERIFY2(window->calls.contains("setInventoryDbStatus(true)"), qPrintable(window->calls.join(' ')));
        QVERIFY(CDBManager::instance()->isInventoryOpen());
        QVERIFY(dialog.databaseChanged());
        QCOMPARE(dialog.findChild<QLabel*>("labelActiveInventoryDB")->text(),
                 "ACTIVE DATABASE : " + folderA + "/Shop2.corvalodb");
    }

    void createExistingInventoryChangesNothing()
    {
        ManageDatabasesLite dialog(window, false);
        dialog.show();
        // Taken after the dialog is open, so anything that opening it writes is not held against
        // the refused creation.
        const QByteArray before = settingsFileBytes();
        // When no earlier copy exists, remove() merely returns false and the case goes on.
        QFile::remove(Artifacts::path("settings-before-duplicate.conf"));
        Artifacts::keep(TestEnvironment::settingsFile(), "settings-before-duplicate.conf");

        ModalAnswerer answerer;
        // Shop2 already stands in folderA from the case before, which makes this a duplicate.
        answerer.answerWith(typeValue("Shop2"));
        answerer.answerMessageBox(QMessageBox::Ok);
        click(&dialog, "pushCreateInventoryDB");
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        QCOMPARE(answerer.last().title, QStringLiteral("Error"));
        QCOMPARE(answerer.last().text,
                 QStringLiteral("Can not create new database. Please check whether database with the same "
                                "name already exists at this location. "));

        Artifacts::keep(TestEnvironment::settingsFile(), "settings-after-duplicate.conf");
        // Comparing the whole file covers every key at once, including folder and active name,
        // which must not move to the refused database even for a moment that reaches the disk.
        QCOMPARE(settingsFileBytes(), before);
        QVERIFY(!dialog.databaseChanged());
    }

    void createInventoryFailureRestoresFolder()
    {
        // A folder below a regular file cannot receive the new database.
        const QString blocker = TestEnvironment::root() + "/plainfile";
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Unlike in the duplicate case, this snapshot precedes the dialog, so opening it must not
        // alter the settings either.
        const QByteArray before = settingsFileBytes();

        ManageDatabasesLite dialog(window, false);
        dialog.show();
        ModalAnswerer answerer;
        // Typed straight into the field without the folder picker: creation takes the folder from
        // this field, not from the stored setting, which still says folderA.
        dialog.findChild<QLineEdit*>("lineEditInventoryFolder")->setText(blocker + "/sub");
        answerer.answerWith(typeValue("Shop3"));
        answerer.answerMessageBox(QMessageBox::Ok);
        click(&dialog, "pushCreateInventoryDB");
        QCOMPARE(answerer.last().title, QStringLiteral("Error"));
        // Since createInventoryDatabase() reads its folder from the settings, the failed attempt
        // has to put the old folder back. Otherwise folder and active file name would no longer
        // belong together.
        QCOMPARE(settingsFileBytes(), before);
        QCOMPARE(settings()->value(INVENTORY_DATA_FOLDER_PATH).toString(), folderA);
        QVERIFY(!dialog.databaseChanged());
    }

    void selectInventoryComparesFolderAndName()
    {
        QString error;
        // The copy keeps the file name, so the two candidates differ in their folder alone. A
        // comparison by name only would take the second pick below for the active database.
        QVERIFY2(SqliteBackup::copyDatabase(folderA + "/Shop2.corvalodb", folderB + "/Shop2.corvalodb", error),
                 qPrintable(error));

        ManageDatabasesLite dialog(window, false);
        dialog.show();
        ModalAnswerer answerer;

        // The active file again: no change.
        answerer.answerFileDialog(folderA + "/Shop2.corvalodb");
        click(&dialog, "pushSelectInventoryDB");
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        // Checked before the second pick on the same dialog, so the true value further down can
        // only come from picking the other folder.
        QVERIFY(!dialog.databaseChanged());

        // The same file name in another folder is another database.
        window->calls.clear();
        answerer.answerFileDialog(folderB + "/Shop2.corvalodb");
        click(&dialog, "pushSelectInventoryDB");
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        printSettings("after selecting dataB/Shop2.corvalodb");
        QCOMPARE(settings()->value(INVENTORY_DATA_FOLDER_PATH).toString(), folderB);
        QCOMPARE(settings()->value("ACTIVE_INVENTORY_LITE_DB").toString(), QStringLiteral("Shop2.corvalodb"));
        // The recent location keeps the full file path, while the data folder setting above keeps
        // the folder alone.
        QCOMPARE(settings()->value("RECENT_LOCATION").toString(), folderB + "/Shop2.corvalodb");
        QVERIFY(dialog.databaseChanged());
        QVERIFY(window->calls.contains("setInventoryDbStatus(true)"));
    }

    // A new sales database becomes active; the session's inventory stays.
    void createSalesDatabaseInPickedFolder()
    {
        ManageDatabasesLite dialog(window, false);
        dialog.show();
        ModalAnswerer answerer;
        answerer.answerFileDialog(folderB);
        click(&dialog, "pushButtonSelect");
        QCOMPARE(dialog.findChild<QLineEdit*>("lineEdit")->text(), folderB);

        window->calls.clear();
        // Runs inside the nested dialog opened by the click below. The serial is typed as "0500"
        // to show that leading zeros do not disturb the numbering.
        answerer.answerWith([](QWidget* w) {
            w->findChild<QLineEdit*>(QStringLiteral("lineSalesDBName"))->setText("Sales2");
            w->findChild<QLineEdit*>(QStringLiteral("lineInvoiceSerial"))->setText("0500");
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("pushOk")), Qt::LeftButton);
        });
        answerer.answerMessageBox(QMessageBox::Ok);
        click(&dialog, "pushButtonCreateSalesDB");
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        QCOMPARE(answerer.last().title, QStringLiteral("Sales Database"));
        QCOMPARE(answerer.last().text, QStringLiteral("New Sales Database created successfully"));
        QCOMPARE(settings()->value(SALES_DATA_FOLDER_PATH).toString(), folderB);
        QCOMPARE(settings()->value("ACTIVE_SALES_LITE_DB").toString(), QStringLiteral("Sales2.corvalodb"));
        QVERIFY(window->calls.contains("setSalesDbStatus(true)"));
        // The flag stands for the inventory only; a new or another sales database leaves it false.
        QVERIFY(!dialog.databaseChanged());

        // The first sale gets the number typed.
        QSqlQuery* query = CDBManager::instance()->salesQuery();
        // The ID is left out so that the database assigns it: "0500" has to come back as 500 for
        // the first row.
        QVERIFY(query->exec("INSERT INTO tbl_21 (USER_ID, TIME_STAMP, GRAND_TOTAL, PAID, AMOUNT_DUE, TOTAL_TAX, "
                            "INVOICE_MODE, STATUS, LAST_MODIFIED) VALUES ('t', '2025-01-31 10:00:00', 0, 0, 0, 0, "
                            "0, 2, '2025-01-31 10:00:00')"));
        QCOMPARE(query->lastInsertId().toInt(), 500);
        QVERIFY(query->exec("DELETE FROM tbl_21"));

        // Back to the first sales database for the cases below.
        answerer.answerFileDialog(folderA + "/Sales1.corvalodb");
        click(&dialog, "pushSelectSalesDB");
        QCOMPARE(settings()->value("ACTIVE_SALES_LITE_DB").toString(), QStringLiteral("Sales1.corvalodb"));
        QVERIFY(!dialog.databaseChanged());
    }

    void salesFileRefusedAsInventory()
    {
        // Read from the settings instead of assumed, since which inventory is active depends on
        // the cases before.
        const QString folderBefore = settings()->value(INVENTORY_DATA_FOLDER_PATH).toString();
        const QString fileBefore = settings()->value("ACTIVE_INVENTORY_LITE_DB").toString();

        ManageDatabasesLite dialog(window, false);
        dialog.show();
        ModalAnswerer answerer;
        // Sales1 is an intact database file of the other kind, so the refusal must come from
        // looking into it, not from a failure to open it.
        answerer.answerFileDialog(folderA + "/Sales1.corvalodb");
        answerer.answerMessageBox(QMessageBox::Ok);
        click(&dialog, "pushSelectInventoryDB");
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        QCOMPARE(answerer.last().title, QStringLiteral("Inventory Database"));
        QCOMPARE(answerer.last().text,
                 QStringLiteral("This is not a valid inventory database for this version. Please select "
                                "another inventory database, or create a new database."));
        QCOMPARE(settings()->value(INVENTORY_DATA_FOLDER_PATH).toString(), folderBefore);
        QCOMPARE(settings()->value("ACTIVE_INVENTORY_LITE_DB").toString(), fileBefore);
        QVERIFY(!dialog.databaseChanged());
    }

    void failingSampleCreationWarns()
    {
        // The sample folder cannot be made where a regular file stands.
        const QString blocker = QDir::homePath() + "/Corvalo";
        // Whatever stands under this path in the home folder is deleted, so the run needs a home
        // folder of its own. The path must be free before a regular file can take its place.
        QDir(blocker).removeRecursively();
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The full path of the inventory that was active before. The warning must name it, which
        // tells the user which database stays in use.
        const QString inventoryBefore = settings()->value(INVENTORY_DATA_FOLDER_PATH).toString() + "/" +
                                        settings()->value("ACTIVE_INVENTORY_LITE_DB").toString();

        ManageDatabasesLite dialog(window, false);
        dialog.show();
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok);
        click(&dialog, "pushCreateSampleDatabases");
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        // All records are searched, because last() would miss a success box shown ahead of the
        // warning.
        QVERIFY(!sawText(answerer, "Sample databases created successfully"));
        // Tells the plain message box from the ErrorDialog class, which the "Databases" tip uses.
        QCOMPARE(answerer.last().className, QStringLiteral("QMessageBox"));
        QCOMPARE(answerer.last().title, QStringLiteral("Sample Databases"));
        QVERIFY(answerer.last().text.contains("could not be created"));
        QVERIFY2(answerer.last().text.contains(inventoryBefore), qPrintable(answerer.last().text));
        QVERIFY(!dialog.databaseChanged());
        QVERIFY(CDBManager::instance()->isInventoryOpen());
        // The next case creates the samples for real and needs this path free again.
        QVERIFY(QFile::remove(blocker));
    }

    void sampleCreationSwitchesBothDatabases()
    {
        ManageDatabasesLite dialog(window, false);
        dialog.show();
        ModalAnswerer answerer;
        // Creating and filling two databases takes far longer than showing a box, hence the 60 s
        // limit.
        answerer.answerMessageBox(QMessageBox::Ok, 60000);
        click(&dialog, "pushCreateSampleDatabases");
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        QCOMPARE(answerer.last().title, QStringLiteral("Sample Databases"));
        QCOMPARE(answerer.last().text, QStringLiteral("Sample databases created successfully"));
        // Only the prefixes are checked; the rest of the generated names is left open.
        QVERIFY(settings()->value("ACTIVE_INVENTORY_LITE_DB").toString().startsWith("INV_"));
        QVERIFY(settings()->value("ACTIVE_SALES_LITE_DB").toString().startsWith("SALES_"));
        QVERIFY(CDBManager::instance()->isInventoryOpen());
        QVERIFY(CDBManager::instance()->isSalesOpen());
        QVERIFY(dialog.databaseChanged());
    }

    // Each row gives what is typed, the box expected and the text the serial field must hold after
    // OK. That last column differs from the typed text in one row only: "0000" is reset to "1".
    void salesSerial_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("title");    // empty: accepted
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("serialAfter");

        const QString valid = "Please enter valid numeric value greater than zero for the serial number.";
        const QString zero = "Please enter numeric value greater than zero for the serial number.";
        const QString noName = "Database name is empty. Please enter name for sales database.";

        QTest::newRow("one") << "Shop" << "1" << "" << "" << "1";
        QTest::newRow("leading zeros") << "Shop" << "0007" << "" << "" << "0007";
        // 2147483647 is the largest signed 32-bit number and passes; 2147483648, one more, is
        // refused in the row "above the key range".
        QTest::newRow("largest key") << "Shop" << "2147483647" << "" << "" << "2147483647";
        QTest::newRow("blanks around name") << "  Shop  " << "5" << "" << "" << "5";
        QTest::newRow("zeros") << "Shop" << "0000" << "Serial" << zero << "1";
        QTest::newRow("above the key range") << "Shop" << "2147483648" << "Serial" << valid << "2147483648";
        QTest::newRow("eleven digits") << "Shop" << "12345678901" << "Serial" << valid << "12345678901";
        QTest::newRow("minus") << "Shop" << "-5" << "Serial" << valid << "-5";
        QTest::newRow("decimal point") << "Shop" << "1.5" << "Serial" << valid << "1.5";
        QTest::newRow("leading blank") << "Shop" << " 7" << "Serial" << valid << " 7";
        QTest::newRow("empty") << "Shop" << "" << "Serial" << valid << "";
        QTest::newRow("name of blanks") << "   " << "1" << "Database Name" << noName << "1";
    }

    void salesSerial()
    {
        QFETCH(QString, name);
        QFETCH(QString, serial);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, serialAfter);

        CreateSalesDatabaseDialog dialog(window);
        dialog.show();
        dialog.findChild<QLineEdit*>("lineSalesDBName")->setText(name);
        dialog.findChild<QLineEdit*>("lineInvoiceSerial")->setText(serial);
        ModalAnswerer answerer;
        // An answer is queued only where a box is expected, so an accepted row that shows one
        // fails on its records.
        if (!title.isEmpty()) {
            answerer.answerMessageBox(QMessageBox::Ok);
        }
        click(&dialog, "pushOk");
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        QCOMPARE(dialog.findChild<QLineEdit*>("lineInvoiceSerial")->text(), serialAfter);
        if (title.isEmpty()) {
            QVERIFY(answerer.records().isEmpty());
            QVERIFY(dialog.accepted);
            QVERIFY(!dialog.isVisible());
            // Name and serial come back exactly as typed: "  Shop  " keeps its blanks and "0007"
            // its zeros. A name made only of blanks is still refused as empty.
            QCOMPARE(dialog.databaseName(), name);
            QCOMPARE(dialog.startSerial(), serial);
        } else {
            QCOMPARE(answerer.records().size(), 1);
            QCOMPARE(answerer.last().title, title);
            QCOMPARE(answerer.last().text, message);
            QVERIFY(!dialog.accepted);
            // After a refusal the dialog stays open, so the user can correct the entry without
            // typing the name again.
            QVERIFY(dialog.isVisible());
        }
    }

    // A refused OK must not leave the accepted flag set, or the caller would take the later Cancel
    // for consent and create the database.
    void cancelAfterRefusedOk()
    {
        CreateSalesDatabaseDialog dialog(window);
        dialog.show();
        dialog.findChild<QLineEdit*>("lineSalesDBName")->setText("Shop");
        dialog.findChild<QLineEdit*>("lineInvoiceSerial")->setText("x");
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok);
        click(&dialog, "pushOk");
        QCOMPARE(answerer.last().title, QStringLiteral("Serial"));
        click(&dialog, "pushCancel");
        QVERIFY(!dialog.accepted);
        QVERIFY(!dialog.isVisible());
    }
};

CORVALO_TEST_MAIN(TestDatabaseDialogs)
#include "tst_database_dialogs.moc"
