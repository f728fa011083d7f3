/*
 * Builds the main window on inventories that are damaged in different ways and checks that no
 * session opens. Each test prepares its file, queues the message boxes it expects, creates the
 * window and then inspects the recorded boxes, the context and the Tools menu. The first test goes
 * on to choose a readable file without an administrator and reaches the built-in session. One
 * ModalAnswerer serves the tests of the class, and its transcript is written at the end.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "DialogRegistry.h"
#include "MainWindowExpress.h"
#include "ModalAnswerer.h"
#include "ShellFixture.h"
#include "TestMain.h"

#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QAction>
#include <QIODevice>
#include <QLabel>
#include <QLatin1String>
#include <QMessageBox>
#include <QObject>
#include <QPoint>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QVariant>

// An inventory that cannot be read grants nobody a session: the window stays
// logged out, says why, and leaves only the database command and Settings.
// A readable database without an administrator still opens the built-in
// session.
class TestLoginFailClosed : public QObject
{
    Q_OBJECT

private:
    QString folder;
    // Made in initTestCase and owned by the test object as its parent, so it is not deleted by
    // hand. The tests must leave no answer waiting in it for the next one.
    ModalAnswerer* shared = nullptr;

    // Checks the state between logged out and logged in: no name or role, but a short list of
    // permissions. It expects earlier answers to be used up, since it queues two message boxes of
    // its own. The prefix keeps the screenshots of different tests apart, as in "no_users_repair".
    void checkRepairState(MainWindowExpress& window, ModalAnswerer& answerer, const QString& shotPrefix)
    {
        CAppContext* context = CAppContext::instance();
        QVERIFY(context->roleName.isEmpty());
        QVERIFY(context->loginName.isEmpty());
        // The list is compared with its order. A plain logout leaves it empty, so these two
        // entries are what sets the repair state apart in the context.
        QCOMPARE(context->modulePermissions, (std::list<int>{12, 13}));
        QCOMPARE(child<QPushButton>(&window, "pushLoginLogout")->text(), QStringLiteral("Login"));
        QVERIFY(child<QAction>(&window, "actionLogin")->isEnabled());
        QVERIFY(!child<QAction>(&window, "actionLogout")->isEnabled());

        auto* tools = child<QMenu>(&window, "menuTools");
        QVERIFY(tools->isEnabled());
        // Collecting the usable entries and comparing the whole list also catches a command that
        // is enabled by mistake, which checking the two expected ones would miss.
        QStringList enabled;
        for (QAction* action : tools->actions()) {
            if (!action->isSeparator() && action->isVisible() && action->isEnabled()) {
                enabled << action->objectName();
            }
        }
        QCOMPARE(enabled, (QStringList{"actionSettings", "actionDatabases"}));
        QTest::qWait(100);
        Artifacts::saveScreenshot(&window, shotPrefix + "repair");
        // popup returns at once, where exec would wait for a choice, so the test can take its
        // picture and hide the menu itself.
        tools->popup(window.mapToGlobal(QPoint(200, 30)));
        QTest::qWait(100);
        Artifacts::saveScreenshot(tools, shotPrefix + "tools_menu");
        tools->hide();

        answerer.answerMessageBox(QMessageBox::Ok);
        // Both commands are called directly, past their disabled menu entries, so the refusal has
        // to come from the permission check in the command.
        window.openBackupDialog();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Module Permission"));

        answerer.answerMessageBox(QMessageBox::Ok);
        window.openBarcodeGenerator();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Module Permission"));
    }

    void checkRefusal(ModalAnswerer& answerer)
    {
        bool found = false;
        // The refusal need not be the last box recorded, so the records are searched for one that
        // matches in both title and text.
        for (const ModalRecord& r : answerer.records()) {
            if (r.title == QLatin1String("Login/Logout") && r.text.contains("could not be opened or read")) {
                found = true;
            }
        }
        QVERIFY(found);
    }

private slots:
    void initTestCase()
    {
        ShellFixture::prepareSettings();
        folder = Artifacts::artifactsDir();
        QVERIFY(!ShellFixture::createSales(folder, "sales").isEmpty());
        shared = new ModalAnswerer(this);
    }

    void cleanupTestCase()
    {
        shared->writeTranscript();
        ShellFixture::keepSettings();
    }

    // A file that is no database: the light stays red and no session opens.
    // The database command then leads to a database without an administrator,
    // which opens the built-in session after the tip.
    void unreadableFile()
    {
        const QString good = ShellFixture::createInventory(folder, "no_admin");
        QVERIFY(!good.isEmpty());
        QFile broken(folder + "/broken.corvalodb");
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("not a database");
        broken.close();
        // Set after the good file has been created, so that the window starts on the broken one.
        // The good file is kept for the second half of the test.
        CAppContext::instance()->settings->setValue("ACTIVE_INVENTORY_LITE_DB", "broken.corvalodb");
        CDBManager::instance()->removeInventory();

        ModalAnswerer& answerer = *shared;
        // Two boxes are expected here, one about the file and one about the login. A file that
        // opens but lacks its user table, as in missingUserTable, brings only the second.
        answerer.answerMessageBox(QMessageBox::Ok, 8000); // the manager's "not a valid database" box
        answerer.answerMessageBox(QMessageBox::Ok, 8000); // Login/Logout refusal
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        checkRefusal(answerer);
        QCOMPARE(child<QLabel>(&window, "inventoryDbLight")->text(), QStringLiteral("Inventory DB: OFF"));
        checkRepairState(window, answerer, "");

        // Databases... from the Tools menu: choose the readable file.
        answerer.answerWith([](QWidget* dialog) {
            child<QPushButton>(dialog, "pushSelectInventoryDB")->click();
            child<QPushButton>(dialog, "pushButtonClose")->click();
        });
        answerer.answerFileDialog(good);
        // The new file is readable and has no administrator, so a tip appears in place of a login
        // dialog, and no login answer is queued.
        answerer.answerMessageBox(QMessageBox::Ok); // err_msg_5: no administrator
        // Triggering a disabled action does nothing, so this step also relies on the repair state
        // leaving the database command enabled.
        child<QAction>(&window, "actionDatabases")->trigger();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Login/Logout"));
        QCOMPARE(CAppContext::instance()->loginName, QStringLiteral("DEFAULT USER"));
        QCOMPARE(CAppContext::instance()->roleName, QStringLiteral("ADMINISTRATOR"));
        QCOMPARE(child<QPushButton>(&window, "pushLoginLogout")->text(), QStringLiteral("Logout\nDEFAULT USER"));
        QTest::qWait(100);
        Artifacts::saveScreenshot(&window, "bootstrap");
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        window.close();
    }

    // A readable file whose user table is gone: the count fails, which counts
    // as nothing, not as "no administrator".
    void missingUserTable()
    {
        const QString damaged = ShellFixture::createInventory(folder, "no_users_table");
        QVERIFY(!damaged.isEmpty());
        // The contrast is with the "no_admin" file: there the user table exists and the count is
        // zero, which opens the built-in session. Here the query itself fails, and that must not
        // be read as zero.
        QVERIFY(ShellFixture::exec(damaged, "DROP TABLE tbl_12"));
        CDBManager::instance()->removeInventory();

        ModalAnswerer& answerer = *shared;
        answerer.answerMessageBox(QMessageBox::Ok, 8000);
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        checkRefusal(answerer);
        // The light reports the connection and not the login: the file still opens without tbl_12,
        // so it is ON although the session is refused.
        QCOMPARE(child<QLabel>(&window, "inventoryDbLight")->text(), QStringLiteral("Inventory DB: ON"));
        checkRepairState(window, answerer, "no_users_");
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        window.close();
    }

    // With a settings dialog registered, the repair state offers it beside Databases.
    void repairWithSettings()
    {
        const QString damaged = ShellFixture::createInventory(folder, "no_users_settings");
        QVERIFY(!damaged.isEmpty());
        QVERIFY(ShellFixture::exec(damaged, "DROP TABLE tbl_12"));
        CDBManager::instance()->removeInventory();
        DialogRegistry::instance().registerRunner("settings", [](QWidget*, const QVariant&) { return 0; });

        ModalAnswerer& answerer = *shared;
        answerer.answerMessageBox(QMessageBox::Ok, 8000);
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        // The registry is shared by the process, so the runner is taken out before the menu
        // checks; a failed check leaves the test at once and would skip a later removal.
        DialogRegistry::instance().unregisterRunner("settings");
        QStringList enabled;
        for (QAction* action : child<QMenu>(&window, "menuTools")->actions()) {
            if (!action->isSeparator() && action->isVisible() && action->isEnabled()) {
                enabled << action->objectName();
            }
        }
        // Sorting makes the comparison independent of the menu order, which checkRepairState
        // already covers.
        enabled.sort();
        QCOMPARE(enabled, (QStringList{"actionDatabases", "actionSettings"}));
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        window.close();
    }
};

CORVALO_TEST_MAIN(TestLoginFailClosed)
#include "tst_login_fail_closed.moc"
