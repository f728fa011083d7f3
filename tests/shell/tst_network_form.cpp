/*
 * Builds the network main window with no server to connect to and inspects the result: menus,
 * toolbars, navigator, title, status labels and the commands that stay enabled. initTestCase
 * writes the settings, queues three dialog answers and creates the window that the tests share.
 * The tests look up children by object name, so a rename in the form shows up here. They read the
 * window without changing it, except for the last one, which switches the sales light on and off
 * again.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "MainWindowNetwork.h"
#include "ModalAnswerer.h"
#include "ShellFixture.h"
#include "TestMain.h"

#include <QAction>
#include <QDockWidget>
#include <QGridLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>
#include <QString>
#include <QStringList>
#include <QToolBar>
#include <QVariant>
#include <QWidget>
#include <QWidgetAction>

// The network window as built, with no server to reach: its form, corner and
// the repair state it ends in.
class TestNetworkForm : public QObject
{
    Q_OBJECT

    MainWindowNetwork* window = nullptr;
    // Created with this object as its parent, which is why cleanupTestCase deletes the window but
    // not the answerer.
    ModalAnswerer* answerer = nullptr;

    // Lists the actions of a menu or toolbar by object name, with a bar for a separator, so that
    // one comparison covers content, grouping and order. An action without a name gives an empty
    // entry.
    static QStringList entries(QWidget* owner)
    {
        QStringList names;
        for (QAction* action : owner->actions()) {
            names << (action->isSeparator() ? QStringLiteral("|") : action->objectName());
        }
        return names;
    }

private slots:
    void initTestCase()
    {
        ShellFixture::prepareSettings();
        CAppContext* context = CAppContext::instance();
        context->databaseType = 2;
        QSettings* settings = context->settings;
        // The mode tip is wanted here: it is the third queued dialog, and its title is checked
        // below.
        settings->setValue("show_mode_switch_tip_network", true);
        // A closed loopback port: the login ends in the repair state.
        settings->setValue("DB_SERVER", "127.0.0.1");
        settings->setValue("DB_PORT", "1");
        settings->setValue("DB_USER", "nobody");
        settings->setValue("DB_PASSWORD", "Pw-Marker-7");
        answerer = new ModalAnswerer(this);
        // The answers stand in the order in which the dialogs appear. The manager's box comes
        // after a failed connection attempt, so it gets a larger allowance than the tip, 15000
        // against 8000.
        answerer->answerMessageBox(QMessageBox::Ok, 15000); // the manager's box
        answerer->answerMessageBox(QMessageBox::Ok);        // no inventory database
        answerer->rejectDialog(8000);                       // the mode tip, once per process
        window = new MainWindowNetwork();
        // The limit has to cover the whole queue: 15000 and 8000 already make 23000, which leaves
        // some room for the second box.
        QVERIFY(answerer->waitUntilDone(30000));
        // The tip is last in the queue, so finding its title here shows that both message boxes
        // came before it.
        QCOMPARE(answerer->last().title, QStringLiteral("Corvalo Mode"));
        QVERIFY(answerer->failures().isEmpty());
    }

    void cleanupTestCase()
    {
        delete window;
        answerer->writeTranscript();
    }

    void menus()
    {
        // Names are compared letter for letter as the form has them, actionLanuch_POS included.
        // The two separators at the top belong to the expected menu.
        QCOMPARE(entries(child<QMenu>(window, "menuUser")),
                 (QStringList{"|", "|", "actionLogin", "actionLogout", "actionHome", "|", "action_Start_Shift", "|",
                              "actionSwitch_Mode", "|", "actionManage_Users", "actionManage_Roles", "|",
                              "actionLanuch_POS", "|", "actionExit"}));
        QCOMPARE(entries(child<QMenu>(window, "menuTools")),
                 (QStringList{"actionBarcode_Generator", "actionManage_Categories", "actionManage_Vendors",
                              "actionManager_Customers", "|", "actionSettings", "action_Backup", "actionDatabases",
                              "actionDatabase_Server", "|", "action_Quick_Pay_Settings"}));
        // Just the last entry is fixed, so entries above it can change without touching this test.
        QCOMPARE(entries(child<QMenu>(window, "menuHelof")).last(), QStringLiteral("actionAbout_Corvalo_Network"));
        const QStringList tools = entries(child<QToolBar>(window, "toolBarTools"));
        // The server command must stand directly before Databases. If both were missing, indexOf
        // would give -1 twice, and -1 + 1 = 0 would still fail against -1.
        QCOMPARE(tools.indexOf("actionDatabase_Server") + 1, tools.indexOf("actionDatabases"));
        QCOMPARE(child<QAction>(window, "actionDatabase_Server")->text(), QStringLiteral("&MySQL Server..."));
        QCOMPARE(child<QAction>(window, "actionCustomer_Ledgers")->text(), QStringLiteral("Customers Ledgers..."));
        // Checks how the style sheet begins and leaves the rest open.
        QVERIFY(child<QToolBar>(window, "toolBarPurchase")->styleSheet().startsWith("padding-bottom: 5px;"));
        // findChild returns null for an object that does not exist, which is the wanted result:
        // the express entry must not appear in this window.
        QVERIFY(!window->findChild<QAction*>("actionAbout_Corvalo_Express"));
    }

    void toolbarsShowIcons()
    {
        for (QToolBar* bar : window->findChildren<QToolBar*>()) {
            for (QAction* action : bar->actions()) {
                // Separators, embedded widgets and unnamed actions are not expected to carry an
                // icon, so they are passed over.
                if (!action->isSeparator() && !qobject_cast<QWidgetAction*>(action) && !action->objectName().isEmpty()) {
                    // The message names the toolbar and the action, since the line number alone
                    // would not tell which pass of the loop failed.
                    QVERIFY2(!action->icon().isNull(), qPrintable(bar->objectName() + ": " + action->objectName()));
                }
            }
        }
    }

    void navigator()
    {
        auto* dock = child<QDockWidget>(window, "dockNavigator");
        QVERIFY(dock->font().bold());
        auto* grid = child<QGridLayout>(window, "gridLayout_3");
        // Positions are row, then column: the login button sits in row 11, between the spacers of
        // rows 10 and 12.
        QCOMPARE(grid->itemAtPosition(11, 0)->widget(), child<QPushButton>(window, "pushLoginLogout"));
        for (int row : {10, 12}) {
            QSpacerItem* spacer = grid->itemAtPosition(row, 0)->spacerItem();
            // spacerItem gives null when the cell holds a widget, so the pointer is checked before
            // sizeHint is called on it.
            QVERIFY(spacer);
            QCOMPARE(spacer->sizeHint(), QSize(20, 5));
        }
        // The spacer above expands while the one below merely prefers its size, so spare height
        // goes above the button and pushes it down.
        QCOMPARE(grid->itemAtPosition(10, 0)->spacerItem()->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(grid->itemAtPosition(12, 0)->spacerItem()->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
        for (const char* shown : {"pushPurchaseManagement", "pushExpenseManagement", "pushLedgers"}) {
            // isVisible is true just when the parents are shown as well, so this also covers the
            // dock and the window.
            QVERIFY(child<QPushButton>(window, shown)->isVisible());
        }
    }

    void titleCornerAndRepairState()
    {
        QCOMPARE(window->windowTitle(), QStringLiteral("Corvalo Desk for Pharmacy - Network Mode"));
        QCOMPARE(child<QLabel>(window, "modeLabel")->text(), QStringLiteral("NETWORK MODE"));
        QCOMPARE(child<QLabel>(window, "inventoryDbLight")->text(), QStringLiteral("Inventory DB: OFF"));
        QCOMPARE(child<QAction>(window, "actionSwitch_Mode")->text(), QStringLiteral("Switch to Express Mode"));
        QVERIFY(!child<QAction>(window, "action_Add_Expense")->isEnabled());
        // Nobody is logged in; only the database and server commands remain.
        CAppContext* context = CAppContext::instance();
        QVERIFY(context->loginName.isEmpty());
        // The role is kept as text, and "-1" is what it holds while nobody is logged in.
        QCOMPARE(context->roleId, QStringLiteral("-1"));
        QVERIFY(child<QAction>(window, "actionLogin")->isEnabled());
        QVERIFY(child<QAction>(window, "actionSwitch_Mode")->isEnabled());
        // The menu has to stay enabled itself, or the commands checked next could not be reached
        // through it.
        QVERIFY(child<QMenu>(window, "menuTools")->isEnabled());
        QStringList enabled;
        for (QAction* action : child<QMenu>(window, "menuTools")->actions()) {
            if (!action->isSeparator() && action->isEnabled()) {
                enabled << action->objectName();
            }
        }
        // Comparing the whole list catches a command that is enabled by mistake as well as one
        // that is missing.
        QCOMPARE(enabled, (QStringList{"actionSettings", "actionDatabases", "actionDatabase_Server"}));
        // Switches the light on by hand, with no database behind it, to check its exact style.
        window->setSalesDbStatus(true);
        QCOMPARE(child<QLabel>(window, "salesDbLight")->styleSheet(),
                 QStringLiteral("font-size: 12px; margin:4px; padding: 2px; color: white; background-color: green; "
                                "border-radius: 5px;"));
        // Back to off, so that the screenshot shows the window as it was built.
        window->setSalesDbStatus(false);
        // Lets the event loop repaint the label before the window is captured.
        QTest::qWait(100);
        Artifacts::saveScreenshot(window, "network_form");
    }
};

CORVALO_TEST_MAIN(TestNetworkForm)
#include "tst_network_form.moc"
