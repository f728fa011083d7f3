/*
 * Logs a sales person into one network window and triggers its commands to check the permission
 * gates and the busy window. The denied rows run with that role and expect a refusal box and an
 * unchanged central screen. The busy tests lend the session the administrator role for a moment,
 * so that the same commands get past the gate, and then hand the old role back. Window and
 * answerer are shared by all tests, so the role has to be right again when a test ends.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "MainWindowNetwork.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "PasswordHash.h"
#include "Progress.h"
#include "ShellFixture.h"
#include "TestMain.h"

#include <QAction>
#include <QByteArray>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QObject>
#include <QPushButton>
#include <QSettings>
#include <QString>
#include <QWidget>

#include <memory>

// The permission gates of the network window's available entries: a role
// without the module gets the fixed text and the central screen stays. The
// dialogs built behind the busy window run with it hidden.
class TestNetworkCommands : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;
    // Built once with the sales person logged in, and shared by all tests; cleanupTestCase deletes
    // it.
    MainWindowNetwork* window = nullptr;

private slots:
    void initTestCase()
    {
        CORVALO_REQUIRE_MYSQL();
        ShellFixture::prepareSettings();
        CAppContext::instance()->settings->setValue("show_mode_switch_tip_network", false);
        CAppContext::instance()->settings->setValue("do_not_show_help_messages", true);
        const QString schema = ShellFixture::createMysqlSchemas("network_commands");
        QVERIFY(!schema.isEmpty());
        QVERIFY(ShellFixture::addMysqlUser(schema, "Admin", hashPassword("secret"), "ADMINISTRATOR"));
        // A sales person holds module 0 only.
        QVERIFY(ShellFixture::addMysqlUser(schema, "Sam", hashPassword("sam"), "SALES PERSON"));
        // Queued before the window is built, because its login dialog comes up then and needs this
        // answer.
        answerer.answerWith([](QWidget* w) {
            child<QLineEdit>(w, "editUserName")->setText("Sam");
            child<QLineEdit>(w, "editPassword")->setText("sam");
            child<QPushButton>(w, "buttonLogin")->click();
        });
        window = new MainWindowNetwork();
        QVERIFY(answerer.waitUntilDone());
        // The denied rows mean something only with this role; as an administrator, the commands
        // would open their screens.
        QCOMPARE(CAppContext::instance()->roleName, QStringLiteral("SALES PERSON"));
    }

    void cleanupTestCase()
    {
        delete window;
        answerer.writeTranscript();
    }

    void denied_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("text");
        const QString standard = "You are not allowed to access this function. Please contact ADMINISTRATOR user of "
                                 "Corvalo and request desired permissions.";
        // The list mixes actions, buttons and names of slots; denied() finds out which kind each
        // one is. The name also serves as the row name, so a failure points to the command.
        for (const char* entry :
             {"actionManageProducts", "pushProductManagement", "actionAdd_New_Product", "actionManage_Inventory",
              "pushInventoryManagement", "actionAdd_New_Batch", "actionImport_Inventory", "actionExport_Inventory",
              "on_actionNormal_Export_triggered", "on_actionExport_for_Scanner_triggered", "actionManage_Categories",
              "actionBarcode_Generator", "action_Backup", "actionDatabases", "actionDatabase_Server",
              "action_Quick_Pay_Settings", "actionManage_Users", "actionManage_Roles", "actionManage_Vendors",
              "actionManager_Customers", "actionManage_Purchase", "pushPurchaseManagement",
              "actionAdd_New_Purchase_Order", "actionManage_Expenses", "pushExpenseManagement", "action_Add_Expense",
              "actionCustomer_Ledgers", "actionVendors_Ledgers"}) {
            QTest::newRow(entry) << entry << standard;
        }
        // Has a row of its own because its refusal is worded differently: "of Corvalo" is not part
        // of the text.
        QTest::newRow("action_Start_Shift") << "action_Start_Shift"
                                            << "You are not allowed to access this function. Please contact "
                                               "ADMINISTRATOR user and request desired permissions.";
    }

    void denied()
    {
        QFETCH(QString, entry);
        QFETCH(QString, text);
        // Keeps the class name and not the widget, as a screen change could delete the widget. An
        // equal name afterwards shows that the refused command did not switch to another kind of
        // screen.
        const QByteArray before = window->centralWidget()->metaObject()->className();
        answerer.answerMessageBox(QMessageBox::Ok);
        // Tries an action first, then a button, and at last a slot of that name.
        // "on_actionNormal_Export_triggered", for example, is called as a method if no action or
        // button has that name; invokeMethod returns false if there is no such method, so a
        // misspelt entry fails.
        if (auto* action = window->findChild<QAction*>(entry)) {
            action->trigger();
        } else if (auto* button = window->findChild<QPushButton*>(entry)) {
            button->click();
        } else {
            QVERIFY(QMetaObject::invokeMethod(window, entry.toLatin1().constData()));
        }
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Module Permission"));
        QCOMPARE(answerer.last().text, text);
        QCOMPARE(QByteArray(window->centralWidget()->metaObject()->className()), before);
    }

    void busyWindow_data()
    {
        QTest::addColumn<QString>("entry");
        // An empty dialog name marks a command that opens no dialog, such as "home"; the checks
        // inside a dialog are then left out.
        QTest::addColumn<QString>("dialog");
        QTest::newRow("add product") << "actionAdd_New_Product" << "AddEditProductDialog";
        QTest::newRow("add stock rows") << "actionAdd_New_Batch" << "CAddNewItemsBatch";
        QTest::newRow("categories") << "actionManage_Categories" << "ManageCategories";
        QTest::newRow("vendors") << "actionManage_Vendors" << "ManageVendors";
        QTest::newRow("customers") << "actionManager_Customers" << "ManageCustomers";
        QTest::newRow("new purchase order") << "actionAdd_New_Purchase_Order" << "AddEditPurchaseOrder";
        QTest::newRow("purchase orders") << "actionManage_Purchase" << "";
        QTest::newRow("home") << "actionHome" << "";
    }

    void busyWindow()
    {
        QFETCH(QString, entry);
        QFETCH(QString, dialog);
        CAppContext* context = CAppContext::instance();
        const QString role = context->roleName;
        context->roleName = QStringLiteral("ADMINISTRATOR");
        // Stays at -1 if the answer never runs, so a dialog that failed to appear can't pass for
        // one with no busy window. With the dialog open it counts visible busy windows: one still
        // showing would give 1, and 0 is expected.
        int visibleDuringDialog = -1;
        if (!dialog.isEmpty()) {
            // Captures local variables by reference, so the answer has to run before this function
            // ends.
            answerer.answerWith([&](QWidget* w) {
                visibleDuringDialog = 0;
                for (Progress* progress : window->findChildren<Progress*>()) {
                    visibleDuringDialog += progress->isVisible() ? 1 : 0;
                }
                // Queued, so that the dialog closes after this answer has returned. The call goes
                // by name because the widget's static type has no reject().
                QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
            });
        }
        // Created just before the command, so that the count covers this command and not the
        // earlier ones.
        auto busy = std::make_unique<BusyWindowCounter>();
        child<QAction>(window, entry.toLatin1().constData())->trigger();
        QVERIFY(answerer.waitUntilDone());
        // Read before the counter is destroyed on the next line.
        const int shown = busy->shown;
        busy.reset();
        // Restored ahead of the checks below, because a failing check leaves the function at once
        // and later tests would run with the wrong role.
        context->roleName = role;
        QVERIFY(shown >= 1);
        if (!dialog.isEmpty()) {
            QCOMPARE(answerer.last().className, dialog);
            QCOMPARE(visibleDuringDialog, 0);
        }
        // Hiding is not enough: once the command is done, no busy window may be left among the
        // window's children.
        QVERIFY(window->findChildren<Progress*>().isEmpty());
    }

    // The launch keeps its busy window until it returns.
    void busyLaunch()
    {
        CAppContext* context = CAppContext::instance();
        const QString role = context->roleName;
        context->roleName = QStringLiteral("ADMINISTRATOR");
        context->settings->setValue("launch_pos_full_screen", 0);
        auto busy = std::make_unique<BusyWindowCounter>();
        child<QAction>(window, "actionLanuch_POS")->trigger();
        // Compared right after the trigger, without waiting. Exactly one means that the launch did
        // not open a second busy window on its way.
        QCOMPARE(busy->shown, 1);
        busy.reset();
        QCOMPARE(QByteArray(window->centralWidget()->metaObject()->className()), QByteArray("CPOS"));
        QVERIFY(window->findChildren<Progress*>().isEmpty());
        // Leaves the sales screen again, which also shows that the way back to the home screen
        // works after a launch.
        child<QAction>(window, "actionHome")->trigger();
        QCOMPARE(QByteArray(window->centralWidget()->metaObject()->className()), QByteArray("HomeScreen"));
        context->roleName = role;
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }
};

CORVALO_TEST_MAIN(TestNetworkCommands)
#include "tst_network_commands.moc"
