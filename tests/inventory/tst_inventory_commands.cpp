/*
 * Drives the main window through its menu actions, navigator buttons and open...() hooks, and
 * checks which screen ends up as central widget and which message box appears. Role and module
 * permissions sit in the shared CAppContext, so a test sets them itself before it issues a
 * command. Dialogs are modal, so their answers are queued in the answerer before the command that
 * opens them. One window serves the whole class, and loggedOut() has to stay last because the
 * window has no logged-in user after it.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "InventoryManagement.h"
#include "MainWindowExpress.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "ProductManagement.h"
#include "ShellFixture.h"
#include "TestMain.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>

#include <functional>
#include <memory>
#include <QDir>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QWidget>

// The main window, with its rebuild of the current screen in reach.
class ProbeWindow : public MainWindowExpress
{
public:
    using MainWindowExpress::rebuildCurrentScreen;
};

// The Products, Inventory and Categories commands of the single-user main
// window, their gates and the screens' own gated commands.
class TestInventoryCommands : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProbeWindow> window;
    // Shared by all tests, so its records keep growing. last() is the newest dialog, and a test
    // that wants to show that none appeared compares the number of records.
    ModalAnswerer answerer;
    // Kept from the set-up because loggedOut() adds a user to this very file.
    QString inventoryFile;

    // Replaces role and modules directly in the context, without the login dialog. The role must
    // not be ADMINISTRATOR here, or the list of modules would not decide.
    void login(const std::list<int>& modules)
    {
        CAppContext* context = CAppContext::instance();
        context->roleName = QStringLiteral("CASHIER");
        context->setModulePermissions(modules);
    }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        ShellFixture::prepareSettings();
        // Keeps help messages from opening: a dialog nobody queued an answer for would disturb the
        // order of the answers.
        PosFixture::setSetting(QStringLiteral("do_not_show_help_messages"), true);
        const QString folder = Artifacts::artifactsDir();
        QVERIFY(!ShellFixture::createSales(folder, "sales").isEmpty());
        inventoryFile = ShellFixture::createInventory(folder, "inventory");
        QVERIFY(!inventoryFile.isEmpty());
        CDBManager::instance()->removeInventory();
        window = std::make_unique<ProbeWindow>();
        // Code under test can reach the window through the context, so the pointer is set as soon
        // as the window exists.
        CAppContext::instance()->mainWindow = window.get();
        // The file has no user yet, so starting the window makes the session an administrator's
        // without asking. loggedOut() later adds a user to get the opposite.
        QCOMPARE(CAppContext::instance()->roleName, QStringLiteral("ADMINISTRATOR"));
    }

    // QTest calls this after every test and every data row, so a dialog problem is reported at the
    // row that caused it.
    void cleanup() { QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; "))); }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        // Cleared before the window is destroyed, so the context never points to a deleted window.
        CAppContext::instance()->mainWindow = nullptr;
        window.reset();
    }

    void refusals_data()
    {
        // A list grants other modules and leaves out the one the command asks for: 1 is missing
        // for products, 2 for inventory, 7 for categories and 14 for labels. The label rows do
        // hold 1 and 2, so it is the button that refuses there, not the screen.
        QTest::addColumn<QList<int>>("modules");
        QTest::addColumn<QString>("command");
        QTest::newRow("products by menu") << QList<int>{0, 2, 7, 14} << "actionManageProducts";
        QTest::newRow("products by navigator") << QList<int>{0, 2, 7, 14} << "pushProductManagement";
        QTest::newRow("products by hook") << QList<int>{0, 2, 7, 14} << "openProductManagement";
        QTest::newRow("inventory by menu") << QList<int>{0, 1, 7, 14} << "actionManage_Inventory";
        QTest::newRow("inventory by navigator") << QList<int>{0, 1, 7, 14} << "pushInventoryManagement";
        QTest::newRow("inventory by hook") << QList<int>{0, 1, 7, 14} << "openInventoryManagement";
        QTest::newRow("categories by menu") << QList<int>{0, 1, 2, 14} << "actionManage_Categories";
        QTest::newRow("categories by hook") << QList<int>{0, 1, 2, 14} << "openManageCategories";
        QTest::newRow("labels from products") << QList<int>{1, 2, 7} << "productBarcodes";
        QTest::newRow("labels from inventory") << QList<int>{1, 2, 7} << "inventoryBarcodes";
    }

    void refusals()
    {
        QFETCH(QList<int>, modules);
        QFETCH(QString, command);
        // The row before left the role at CASHIER. As administrator the inventory screen opens
        // without a box and gives a known central widget to compare with.
        CAppContext::instance()->roleName = QStringLiteral("ADMINISTRATOR");
        window->openInventoryManagement();
        QWidget* before = window->centralWidget();
        // Only after the screen is open: with the row's modules, opening it could itself be
        // refused.
        login(std::list<int>(modules.begin(), modules.end()));
        answerer.answerMessageBox(QMessageBox::Ok);
        // Hooks have no widget to click and are called by name. The label rows build a screen of
        // their own outside the window. Any other name is looked up as an action first and then as
        // a button.
        if (command == "openProductManagement") {
            window->openProductManagement();
        } else if (command == "openInventoryManagement") {
            window->openInventoryManagement();
        } else if (command == "openManageCategories") {
            window->openManageCategories();
        } else if (command == "productBarcodes") {
            ProductManagement screen(nullptr, false);
            screen.findChild<QPushButton*>("push_generate_barcodes")->click();
        } else if (command == "inventoryBarcodes") {
            InventoryManagement screen(nullptr, false);
            screen.findChild<QPushButton*>("pushBarcodes")->click();
        } else if (auto* action = window->findChild<QAction*>(command)) {
            // trigger() on a disabled action does nothing, as does click() on a disabled button.
            // The box shows that the command stays enabled for such a user and refuses when used.
            action->trigger();
        } else {
            window->findChild<QPushButton*>(command)->click();
        }
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Module Permission"));
        QCOMPARE(window->centralWidget(), before);
    }

    void screens()
    {
        CAppContext::instance()->roleName = QStringLiteral("ADMINISTRATOR");
        window->resize(1200, 800);
        window->show();
        window->findChild<QAction*>("actionManageProducts")->trigger();
        QVERIFY(qobject_cast<ProductManagement*>(window->centralWidget()));
        // Lets the event loop lay out and paint the new screen before the screenshot.
        QTest::qWait(100);
        Artifacts::saveScreenshot(window.get(), "products_central");
        // A QPointer becomes null when the screen is deleted. A plain pointer could equal the new
        // screen if that were allocated at the same address, and the comparison below would fail
        // for no reason.
        QPointer<QWidget> first = window->centralWidget();

        // Categories closes, then the current screen is built anew.
        answerer.clickChild("pushButtonClose");
        window->findChild<QAction*>("actionManage_Categories")->trigger();
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(qobject_cast<ProductManagement*>(window->centralWidget()));
        QVERIFY(window->centralWidget() != first.data());

        window->findChild<QPushButton*>("pushInventoryManagement")->click();
        QVERIFY(qobject_cast<InventoryManagement*>(window->centralWidget()));
        QTest::qWait(100);
        Artifacts::saveScreenshot(window.get(), "inventory_central");
    }

    // Runs last: the logout closes the databases.
    void loggedOut()
    {
        CAppContext::instance()->roleName = QStringLiteral("ADMINISTRATOR");
        // Leaves a real screen open, so there is something the logout must take away and the later
        // rebuild could wrongly bring back.
        window->findChild<QAction*>("actionManageProducts")->trigger();
        QVERIFY(qobject_cast<ProductManagement*>(window->centralWidget()));

        // With an administrator in the file the login asks, and is cancelled.
        QVERIFY(ShellFixture::addUser(inventoryFile, "Boss", ShellFixture::legacyDigest("secret"), "ADMINISTRATOR"));
        // The button is clicked without a name or password being entered, so the session ends with
        // an empty role and not with a new user.
        answerer.clickChild("buttonCancel");
        window->findChild<QAction*>("actionLogout")->trigger();
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(CAppContext::instance()->roleName.isEmpty());
        QWidget* placeholder = window->centralWidget();
        QVERIFY(!qobject_cast<ProductManagement*>(placeholder));

        // The name goes into the failure message, since all passes of the loop share one line.
        for (const char* name : {"menuProducts", "menuInventory"}) {
            QVERIFY2(!window->findChild<QMenu*>(name)->isEnabled(), name);
        }
        for (const char* name : {"toolBarProducts", "toolBarInventory"}) {
            QVERIFY2(!window->findChild<QToolBar*>(name)->isEnabled(), name);
        }
        for (const char* name : {"pushProductManagement", "pushInventoryManagement"}) {
            QVERIFY2(!window->findChild<QPushButton*>(name)->isEnabled(), name);
        }

        // The menus and buttons are disabled now, so only the hooks can still reach the screens.
        // Each must ask for permission by itself.
        const std::function<void()> hooks[] = {[this] { window->openProductManagement(); },
                                               [this] { window->openInventoryManagement(); },
                                               [this] { window->openManageCategories(); }};
        for (const auto& hook : hooks) {
            answerer.answerMessageBox(QMessageBox::Ok);
            hook();
            QVERIFY(answerer.waitUntilDone());
            QCOMPARE(answerer.last().title, QStringLiteral("Module Permission"));
            QCOMPARE(window->centralWidget(), placeholder);
        }

        // A dialog closing in the logged-out state does not bring back the
        // last user's screen, nor ask for its module.
        const int seen = answerer.records().size();
        window->rebuildCurrentScreen();
        QTest::qWait(50);
        QCOMPARE(answerer.records().size(), seen);
        QCOMPARE(window->centralWidget(), placeholder);
    }
};

CORVALO_TEST_MAIN(TestInventoryCommands)
#include "tst_inventory_commands.moc"
