/*
 * Builds one express window on fresh databases without users and checks its menus, toolbars,
 * navigator, status lights, themes and commands against fixed expectations. The window and the
 * answerer are made in initTestCase and shared by the tests, which Qt Test runs in the order of
 * their declaration. What one test changes is therefore still there for the next, and several
 * tests end by putting back the state they altered. Dialogs are handled by answers queued before
 * the command that opens them.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "MainWindowExpress.h"
#include "ModalAnswerer.h"
#include "ShellFixture.h"
#include "TestMain.h"

#include <QAction>
#include <QDockWidget>
#include <QMenuBar>
#include <QSettings>
#include <QToolBar>
#include <QWidgetAction>
#include <QDialog>
#include <QLabel>
#include <QLatin1String>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QVariant>

// The single-user window as built: its menus, toolbars, navigator, corner
// lights and its commands.
class TestMainWindowForm : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests and owned by this class: built in initTestCase and deleted in
    // cleanupTestCase.
    MainWindowExpress* window = nullptr;
    ModalAnswerer* answerer = nullptr;

    // What an open menu shows: separators collapse at the top and in runs.
    static QStringList shownEntries(QMenu* menu)
    {
        // Polishing and resizing make the menu lay out its actions without being opened. Without a
        // layout, the geometry read below would not tell what is shown.
        menu->ensurePolished();
        menu->adjustSize();
        QStringList shown;
        for (QAction* action : menu->actions()) {
            // Hidden actions and collapsed separators take up no space, so an empty rectangle
            // means that the user would not see the entry.
            if (menu->actionGeometry(action).isEmpty()) {
                continue;
            }
            // Separators become "|" and other entries give their object name, so the result reads
            // from top to bottom, as in "actionTutorials", "|", "actionAbout_Corvalo_Express".
            shown << (action->isSeparator() ? QStringLiteral("|") : action->objectName());
        }
        return shown;
    }

private slots:
    void initTestCase()
    {
        ShellFixture::prepareSettings();
        CAppContext::instance()->settings->setValue("err_msg_5", false);
        // Switched on so that the tip surely appears while the window is built, where the queued
        // rejection closes it. The title check below confirms that it was this dialog.
        CAppContext::instance()->settings->setValue("show_mode_switch_tip_express", true);
        const QString folder = Artifacts::artifactsDir();
        QVERIFY(!ShellFixture::createSales(folder, "sales").isEmpty());
        QVERIFY(!ShellFixture::createInventory(folder, "inventory").isEmpty());
        // Done after the new database files exist and before the window is built, so that the
        // window doesn't go on with an inventory object from earlier.
        CDBManager::instance()->removeInventory();
        answerer = new ModalAnswerer(this);
        answerer->rejectDialog(8000); // the mode tip, once per process
        window = new MainWindowExpress();
        QVERIFY(answerer->waitUntilDone());
        QCOMPARE(answerer->last().title, QStringLiteral("Corvalo Mode"));
    }

    void cleanupTestCase()
    {
        // Looks at the whole run: a dialog that went wrong in an earlier test shows up here even
        // if that test did not check for it.
        QVERIFY(answerer->failures().isEmpty());
        delete window;
        answerer->writeTranscript();
    }

    void menusLeftToRight()
    {
        QStringList titles;
        // Hidden menus are left out, so the list is what the user sees. The comparison covers
        // order, wording and the "&" that marks the shortcut letter.
        for (QAction* action : window->menuBar()->actions()) {
            if (action->isVisible()) {
                titles << action->text();
            }
        }
        QCOMPARE(titles, (QStringList{"&User", "&Products", "P&urchase", "&Sales", "&Inventory", "&Expenses", "&Reports",
                                      "&Tools", "&Ledgers", "&View", "&Help"}));
    }

    void menusShowNoStraySeparators()
    {
        for (QMenu* menu : window->findChildren<QMenu*>()) {
            const QStringList shown = shownEntries(menu);
            // A menu without visible entries has no first entry to check.
            if (shown.isEmpty()) {
                continue;
            }
            QVERIFY2(shown.first() != "|", qPrintable(menu->objectName()));
            // Joining makes neighbours easy to find: "a", "|", "|", "b" becomes "a,|,|,b", which
            // contains "|,|", while a single separator gives "a,|,b" and passes.
            QVERIFY2(!shown.join(',').contains("|,|"), qPrintable(menu->objectName()));
        }
        QCOMPARE(shownEntries(child<QMenu>(window, "menuHelof")),
                 (QStringList{"action_Support", "actionUser_Manual", "actionTutorials", "|", "actionAbout_Corvalo_Express"}));
    }

    void toolbarsShowIcons()
    {
        for (QToolBar* bar : window->findChildren<QToolBar*>()) {
            for (QAction* action : bar->actions()) {
                // Separators, embedded widgets and actions without an object name need no icon.
                // The remaining commands do, because the bars are set to show icons without text.
                if (!action->isSeparator() && !qobject_cast<QWidgetAction*>(action) && !action->objectName().isEmpty()) {
                    QVERIFY2(!action->icon().isNull(), qPrintable(bar->objectName() + ": " + action->objectName()));
                }
            }
            QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
        }
        QVERIFY(child<QToolBar>(window, "toolBarPurchase")->isVisible());
        QVERIFY(child<QToolBar>(window, "toolBarExpenses")->isVisible());
    }

    void navigator()
    {
        auto* dock = child<QDockWidget>(window, "dockNavigator");
        QVERIFY(dock->maximumWidth() <= 300);
        QCOMPARE(dock->allowedAreas(), Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
        QVERIFY(dock->features() & QDockWidget::DockWidgetClosable);
        QVERIFY(dock->features() & QDockWidget::DockWidgetFloatable);
        // The navigator may be docked left or right and starts on the left.
        QCOMPARE(window->dockWidgetArea(dock), Qt::LeftDockWidgetArea);
        for (const char* shown : {"pushPurchaseManagement", "pushExpenseManagement", "pushLedgers"}) {
            QVERIFY(child<QPushButton>(window, shown)->isVisible());
        }

        // The show and hide commands mirror the dock: the one that would change nothing is
        // disabled. The test goes through hiding and showing by command first.
        child<QAction>(window, "action_Hide_Navigator")->trigger();
        QVERIFY(!dock->isVisible());
        QVERIFY(child<QAction>(window, "action_Show_Navigator")->isEnabled());
        QVERIFY(!child<QAction>(window, "action_Hide_Navigator")->isEnabled());
        child<QAction>(window, "action_Show_Navigator")->trigger();
        QVERIFY(dock->isVisible());
        QVERIFY(!child<QAction>(window, "action_Show_Navigator")->isEnabled());
        // Closes the dock directly, as its own close button would, not through the command. The
        // show command must become available all the same, so its state has to follow the dock and
        // not just the menu.
        dock->close();
        QVERIFY(child<QAction>(window, "action_Show_Navigator")->isEnabled());
        // Leaves the navigator visible for the tests that follow.
        dock->show();
    }

    void titleAndLights()
    {
        QCOMPARE(window->windowTitle(), QStringLiteral("Corvalo Desk for Pharmacy - Express Mode"));
        auto* inventory = child<QLabel>(window, "inventoryDbLight");
        auto* sales = child<QLabel>(window, "salesDbLight");
        // Starts with the off state so that the change to on is seen as well. Text and colour are
        // both checked, since they could get out of step.
        window->setInventoryDbStatus(false);
        QCOMPARE(inventory->text(), QStringLiteral("Inventory DB: OFF"));
        QVERIFY(inventory->styleSheet().contains("background-color: red"));
        window->setInventoryDbStatus(true);
        QCOMPARE(inventory->text(), QStringLiteral("Inventory DB: ON"));
        QVERIFY(inventory->styleSheet().contains("background-color: green"));
        window->setSalesDbStatus(true);
        QCOMPARE(sales->text(), QStringLiteral("Sales DB: ON"));
        QCOMPARE(sales->toolTip(), QStringLiteral("Sales database connected and running."));
        QCOMPARE(child<QLabel>(window, "modeLabel")->text(), QStringLiteral("EXPRESS MODE"));
    }

    // The built-in session on a database without users opens the dashboard
    // with every command available.
    void bootstrapSession()
    {
        // Setup adds no user to the inventory database, and that is what brings up this built-in
        // session instead of a login.
        QCOMPARE(CAppContext::instance()->loginName, QStringLiteral("DEFAULT USER"));
        QCOMPARE(child<QPushButton>(window, "pushLoginLogout")->text(), QStringLiteral("Logout\nDEFAULT USER"));
        QCOMPARE(window->centralWidget()->metaObject()->className(), "HomeScreen");
        for (const char* available : {"actionSettings", "actionHome", "actionLanuch_POS", "action_Support", "actionSwitch_Mode", "actionManage_Users",
                                     "actionManager_Customers"}) {
            // The name is passed as the message, so a failure tells which command of the loop was
            // disabled.
            QVERIFY2(child<QAction>(window, available)->isEnabled(), available);
        }
        for (const char* available : {"pushHomeScreen", "pushPointOfSale", "pushSalesManagement",
                                      "pushReportManagement"}) {
            QVERIFY2(child<QPushButton>(window, available)->isEnabled(), available);
        }
        QVERIFY(child<QAction>(window, "action_Backup")->isEnabled());
        QVERIFY(child<QAction>(window, "actionBarcode_Generator")->isEnabled());
        QVERIFY(child<QAction>(window, "actionDatabases")->isEnabled());
        QVERIFY(child<QAction>(window, "actionLogout")->isEnabled());
        // Lets the event loop run for a moment so that pending layout and painting are done before
        // the picture is taken.
        QTest::qWait(100);
        Artifacts::saveScreenshot(window, "main_window");
    }

    // Each row gives the name passed in, the value expected in the settings and the one theme
    // command that must be disabled. The row "empty" shows that an empty name is stored as
    // "no_theme" and not as an empty value.
    void themeHook_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("disabled");
        QTest::newRow("dark") << "dark" << "dark" << "action_Dark_Theme";
        QTest::newRow("light") << "light" << "light" << "action_Light_Theme";
        QTest::newRow("empty") << "" << "no_theme" << "action_No_Theme";
        QTest::newRow("no_theme") << "no_theme" << "no_theme" << "action_No_Theme";
    }

    void themeHook()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        QFETCH(QString, disabled);
        window->applyTheme(name);
        QCOMPARE(CAppContext::instance()->settings->value("theme").toString(), stored);
        for (const char* action : {"action_Dark_Theme", "action_Light_Theme", "action_No_Theme"}) {
            // The command of the active theme is disabled and the other two stay enabled. For
            // "dark", action_Dark_Theme must be off while action_Light_Theme and action_No_Theme
            // are on. The names are compared by content, not by pointer.
            QCOMPARE(child<QAction>(window, action)->isEnabled(), disabled != QLatin1String(action));
        }
        // Runs after each row that passes, so the next row and the later tests start from the dark
        // theme.
        window->applyTheme("dark");
    }

    // Hiding and showing the toolbars takes the purchase and expense bars along.
    void toolbarSwitches()
    {
        child<QAction>(window, "actionHide_Toolbars")->trigger();
        // Goes through all toolbars of the window, so a bar added later has to be hidden by this
        // command too.
        for (QToolBar* bar : window->findChildren<QToolBar*>()) {
            QVERIFY2(!bar->isVisible(), qPrintable(bar->objectName()));
        }
        // The choice is also stored: 1 while the bars are hidden and 0 once they are shown again.
        QCOMPARE(CAppContext::instance()->settings->value("tool_bars_hidden").toInt(), 1);
        child<QAction>(window, "actionShow_Tool_bars")->trigger();
        QVERIFY(child<QToolBar>(window, "mainToolBar")->isVisible());
        QVERIFY(child<QToolBar>(window, "toolBar_View")->isVisible());
        QVERIFY(child<QToolBar>(window, "toolBarPurchase")->isVisible());
        QVERIFY(child<QToolBar>(window, "toolBarExpenses")->isVisible());
        QCOMPARE(CAppContext::instance()->settings->value("tool_bars_hidden").toInt(), 0);
        QVERIFY(child<QToolBar>(window, "toolBar_View")->actions().contains(child<QAction>(window, "actionHide_Toolbars")));
    }

    // The shift command: refused without module 20, else the dialog and the
    // button's look follow its state.
    void shift()
    {
        CAppContext* context = CAppContext::instance();
        // The window was started with the built-in session, which may use everything. The gate can
        // be seen only with a lesser role, so the test takes one here and sets the administrator
        // role at its end.
        context->roleName = "SALES PERSON";
        context->setModulePermissions({0});
        // Queued before the command, because the refusal is a modal box and toggleShift would
        // otherwise wait on it.
        answerer->answerMessageBox(QMessageBox::Ok);
        window->toggleShift();
        QVERIFY(answerer->waitUntilDone());
        QCOMPARE(answerer->last().title, QStringLiteral("Module Permission"));
        QCOMPARE(answerer->last().text, QStringLiteral("You are not allowed to access this function. Please contact "
                                                       "ADMINISTRATOR user and request desired permissions."));

        context->setModulePermissions({20});
        // Runs inside the shift dialog. The answer for the message box is queued before the start
        // button is clicked, since the click opens that box. Rejecting the dialog afterwards just
        // closes it: the shift has already started, which the "Stop Shift" texts below confirm.
        answerer->answerWith([this](QWidget* dialog) {
            QCOMPARE(dialog->metaObject()->className(), "ManageShift");
            child<QLineEdit>(dialog, "line_initial_balance")->setText("100");
            answerer->answerMessageBox(QMessageBox::Ok);
            child<QPushButton>(dialog, "push_start_shif")->click();
            static_cast<QDialog*>(dialog)->reject();
        });
        child<QPushButton>(window, "push_start_shift")->click();
        QVERIFY(answerer->waitUntilDone());
        QCOMPARE(child<QPushButton>(window, "push_start_shift")->text(), QStringLiteral("Stop Shift"));
        QCOMPARE(child<QAction>(window, "action_Start_Shift")->text(), QStringLiteral("Stop Shift"));
        // Calls the update directly to show that the button text follows the argument, without
        // going through the dialog again.
        window->updateShiftButton(false);
        QCOMPARE(child<QPushButton>(window, "push_start_shift")->text(), QStringLiteral("Start Shift"));
        context->roleName = "ADMINISTRATOR";
    }

    void about()
    {
        // The dialog has to be rejected from the queue because triggering the command opens it
        // modally; its class name then proves which dialog came up.
        answerer->rejectDialog();
        child<QAction>(window, "actionAbout_Corvalo_Express")->trigger();
        QVERIFY(answerer->waitUntilDone());
        QCOMPARE(answerer->last().className, QStringLiteral("AboutDialog"));
    }
};

CORVALO_TEST_MAIN(TestMainWindowForm)
#include "tst_mainwindow_form.moc"
