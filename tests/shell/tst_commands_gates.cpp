/*
 * Tests the commands of menus, toolbars and navigator from three sides: an administrator finds
 * them enabled, a role without modules gets a refusal box, and the help commands open distinct
 * links. Each test builds its own window and logs in through an answer queued beforehand, while
 * the shop files and the application context are shared by the whole run. For the administrator's
 * side, commandWidgets names the widgets that belong to a command and reachable tells which of
 * them the window offers, so only widgets found by both are judged.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "DialogRegistry.h"
#include "MainWindowExpress.h"
#include "ModalAnswerer.h"
#include "Progress.h"
#include "ShellFixture.h"
#include "TestMain.h"
#include "UrlRecorder.h"

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTextStream>
#include <QToolBar>

#include <map>
#include <QIODevice>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QWidget>

// The permission gate of every command, every command available after an
// administrator's login, and the help links.
class TestCommandsGates : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;
    // Path of the shop's inventory file; empty when the set-up failed, which stops the run in
    // initTestCase.
    QString inventory;

    // Gives the object names of the widgets that start a command, for example actionHome and
    // pushHomeScreen for "Home". The keys must match the names listed in availableCommands letter
    // for letter: an unknown command gives an empty list, and availableCommands then passes over
    // it without failing.
    static QStringList commandWidgets(const QString& command)
    {
        static const std::map<QString, QStringList> table = {
            {"Home", {"actionHome", "pushHomeScreen"}},
            {"Point of sale", {"actionLanuch_POS", "pushPointOfSale"}},
            {"Support", {"action_Support"}},
            {"User Manual", {"actionUser_Manual"}},
            {"Tutorials", {"actionTutorials"}},
            {"Products", {"actionManageProducts", "pushProductManagement"}},
            {"Add product", {"actionAdd_New_Product"}},
            {"Inventory", {"actionManage_Inventory", "pushInventoryManagement"}},
            {"Add stock row", {"actionAdd_New_Batch"}},
            {"Import inventory", {"actionImport_Inventory"}},
            {"Export inventory", {"actionExport_Inventory"}},
            {"Categories", {"actionManage_Categories"}},
            {"Users", {"actionManage_Users"}},
            {"Roles", {"actionManage_Roles"}},
            {"Switch Mode", {"actionSwitch_Mode"}},
            {"Customers", {"actionManager_Customers"}},
            {"Vendors", {"actionManage_Vendors"}},
            {"Purchases", {"actionManage_Purchase", "pushPurchaseManagement"}},
            {"New purchase order", {"actionAdd_New_Purchase_Order"}},
            {"Sales", {"actionManage_Sales", "pushSalesManagement"}},
            {"Reports", {"actionReports_Management", "pushReportManagement"}},
            {"Settings", {"actionSettings"}},
            {"Barcode generator", {"actionBarcode_Generator"}},
        };
        const auto found = table.find(command);
        return found == table.end() ? QStringList() : found->second;
    }

    // Widgets the user can reach: actions of the menus and toolbars, buttons of the navigator.
    static std::map<QString, QObject*> reachable(MainWindowExpress& window)
    {
        // Keyed by object name, so an action that sits in both a menu and a toolbar is held once.
        std::map<QString, QObject*> found;
        // findChildren searches the whole tree below the menu bar, so nested menus are visited as
        // well. A menu whose own entry is hidden is left out with its actions, as the user cannot
        // open it there.
        for (QMenu* menu : window.menuBar()->findChildren<QMenu*>()) {
            if (menu->menuAction()->isVisible()) {
                for (QAction* action : menu->actions()) {
                    // Actions without an object name, as separators commonly are, could not be
                    // looked up and would all share the empty key.
                    if (action->isVisible() && !action->objectName().isEmpty()) {
                        found[action->objectName()] = action;
                    }
                }
            }
        }
        for (QToolBar* bar : window.findChildren<QToolBar*>()) {
            for (QAction* action : bar->actions()) {
                if (action->isVisible() && !action->objectName().isEmpty()) {
                    found[action->objectName()] = action;
                }
            }
        }
        for (QPushButton* button : child<QDockWidget>(&window, "dockNavigator")->findChildren<QPushButton*>()) {
            // isHidden() is true only for a button that is hidden itself; isVisible() would also
            // drop buttons whose parent is not on screen.
            if (!button->isHidden()) {
                found[button->objectName()] = button;
            }
        }
        return found;
    }

private slots:
    void initTestCase()
    {
        ShellFixture::prepareSettings();
        CAppContext::instance()->settings->setValue("do_not_show_help_messages", true);
        CAppContext::instance()->settings->setValue("launch_pos_full_screen", 0);
        inventory = ShellFixture::createShopWithTwoUsers();
        QVERIFY(!inventory.isEmpty());
    }

    void cleanupTestCase() { answerer.writeTranscript(); }

    // Every command is available after an administrator's login.
    void availableCommands()
    {
        ShellFixture::queueLogin(answerer, "Admin", "secret");
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        window.show();
        const std::map<QString, QObject*> widgets = reachable(window);
        QFile file(Artifacts::path("commands.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream out(&file);
        QStringList listed;
        // The list sets the order of the lines in commands.txt.
        for (const char* name : {"Home", "Point of sale", "Support", "User Manual", "Tutorials", "Products",
                                 "Add product", "Inventory", "Add stock row", "Import inventory", "Export inventory",
                                 "Categories", "Users", "Roles", "Switch Mode", "Customers", "Vendors", "Purchases",
                                 "New purchase order", "Sales", "Reports", "Settings", "Barcode generator"}) {
            QStringList states;
            bool allOn = true;
            for (const QString& objectName : commandWidgets(name)) {
                const auto found = widgets.find(objectName);
                // A widget the window does not offer is passed over, not counted as off; the
                // command is judged by its remaining widgets.
                if (found == widgets.end()) {
                    continue;
                }
                // QAction and QPushButton have no common base with isEnabled(), but both carry the
                // "enabled" property, so one read through QObject serves both.
                const bool on = found->second->property("enabled").toBool();
                // One disabled widget turns the whole command off: actionHome=1 with
                // pushHomeScreen=0 is written as "off" and fails the test.
                allOn = allOn && on;
                states << objectName + (on ? "=1" : "=0");
            }
            if (states.isEmpty()) {
                continue;
            }
            listed << name;
            // Written before the check, so that a command that fails still appears in the file
            // with the state of its widgets.
            out << name << '\t' << (allOn ? "available" : "off") << '\t' << states.join(' ') << '\n';
            QVERIFY2(allOn, name);
        }
        // Commands without a reachable widget are skipped, so the loop alone would pass even if
        // nothing was found; this asks for at least one known command.
        QVERIFY(listed.contains("Settings"));
        window.close();
    }

    // A role without the module is refused and the central screen stays.
    void denied_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("text");
        const QString standard = "You are not allowed to access this function. Please contact ADMINISTRATOR user of "
                                 "Corvalo and request desired permissions.";
        for (const char* action : {"actionManageProducts", "actionAdd_New_Product", "actionManage_Inventory",
                                   "actionAdd_New_Batch", "actionImport_Inventory", "actionExport_Inventory",
                                   "actionManage_Categories", "actionBarcode_Generator",
                                   "action_Backup", "actionDatabases", "actionLanuch_POS", "actionSettings",
                                   "actionManager_Customers", "actionManage_Sales", "actionManage_Users",
                                   "actionManage_Roles", "actionReports_Management", "actionManage_Vendors",
                                   "actionManage_Purchase", "actionAdd_New_Purchase_Order", "actionManage_Expenses",
                                   "action_Add_Expense", "actionCustomer_Ledgers", "actionVendors_Ledgers"}) {
            QTest::newRow(action) << action << standard;
        }
        // The navigator buttons are separate ways in and need rows of their own; a gate on the
        // menu action alone would not cover them.
        QTest::newRow("pushProductManagement") << "pushProductManagement" << standard;
        QTest::newRow("pushInventoryManagement") << "pushInventoryManagement" << standard;
        QTest::newRow("pushPointOfSale") << "pushPointOfSale" << standard;
        QTest::newRow("pushSalesManagement") << "pushSalesManagement" << standard;
        QTest::newRow("pushReportManagement") << "pushReportManagement" << standard;
        QTest::newRow("pushPurchaseManagement") << "pushPurchaseManagement" << standard;
        QTest::newRow("pushExpenseManagement") << "pushExpenseManagement" << standard;
        // This command words its refusal differently, without "of Corvalo", so it cannot share the
        // standard text.
        QTest::newRow("action_Start_Shift")
            << "action_Start_Shift"
            << "You are not allowed to access this function. Please contact ADMINISTRATOR user and request desired "
               "permissions.";
    }

    // Runs once per row with a fresh window and a fresh login, so a command that slipped through
    // cannot affect the next row.
    void denied()
    {
        QFETCH(QString, command);
        QFETCH(QString, text);
        // This runner returns at once without opening a window, so it never waits for an answer.
        // The registry outlives the test, which is why the runner is taken out again at the end of
        // the row.
        DialogRegistry::instance().registerRunner("settings", [](QWidget*, const QVariant&) { return 0; });
        ShellFixture::queueLogin(answerer, "Nia", "nia");
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(window.centralWidget()->metaObject()->className(), "HomeScreen");
        // Kept as a pointer, because the comparison at the end must show that it is still the same
        // screen; a check of the class name would also accept a newly built HomeScreen.
        QWidget* before = window.centralWidget();
        answerer.answerMessageBox(QMessageBox::Ok);
        // A row names either an action or a button. The action is tried first, and child() ends
        // the program if the name belongs to neither.
        if (auto* action = window.findChild<QAction*>(command)) {
            QVERIFY(action->isEnabled());
            action->trigger();
        } else {
            child<QPushButton>(&window, qPrintable(command))->click();
        }
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Module Permission"));
        QCOMPARE(answerer.last().text, text);
        QCOMPARE(window.centralWidget(), before);
        // Runs the event loop until the busy windows are gone, so one that is deleted with a delay
        // does not fail the row.
        QTRY_VERIFY(window.findChildren<Progress*>().isEmpty());
        DialogRegistry::instance().unregisterRunner("settings");
        window.close();
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }

    // Only the exact role name "ADMINISTRATOR" passes without modules.
    void roleName()
    {
        ShellFixture::queueLogin(answerer, "Nia", "nia");
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        CAppContext* context = CAppContext::instance();
        // Overrides the session after Nia's login. With the module list empty, only the role name
        // can let a call pass.
        context->roleName = "ADMINISTRATOR";
        context->setModulePermissions({});
        for (int module : {0, 1, 2, 7, 12, 13, 14, 15, 20}) {
            QVERIFY(window.checkPermission(module));
        }
        // The same name in lower case must be refused for the same modules, so the comparison has
        // to respect case.
        context->roleName = "administrator";
        for (int module : {0, 1, 2, 7, 12, 13, 14, 15, 20}) {
            // Each refused call opens a box and needs its own answer queued first. The passing
            // calls above queue none, since they must not open a box.
            answerer.answerMessageBox(QMessageBox::Ok);
            QVERIFY(!window.checkPermission(module));
            QVERIFY(answerer.waitUntilDone());
        }
        window.close();
    }

    void helpLinks()
    {
        ShellFixture::queueLogin(answerer, "Admin", "secret");
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        // Created before the commands are triggered, so that it is in place when the links are
        // opened.
        UrlRecorder recorder;
        for (const char* action : {"action_Support", "actionUser_Manual", "actionTutorials"}) {
            child<QAction>(&window, action)->trigger();
        }
        QCOMPARE(recorder.urls().size(), 3);
        // A set drops equal links: if two of the three commands led to the same page, its size
        // would be 2 and the last check would fail.
        QSet<QUrl> distinct;
        for (const QUrl& url : recorder.urls()) {
            QCOMPARE(url.scheme(), QStringLiteral("https"));
            QCOMPARE(url.host(), QStringLiteral("corvalodesk.example"));
            distinct.insert(url);
        }
        QCOMPARE(distinct.size(), 3);
        window.close();
    }
};

CORVALO_TEST_MAIN(TestCommandsGates)
#include "tst_commands_gates.moc"
