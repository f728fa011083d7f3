/*
 * Takes one main window through the logins of four users and checks which customer and ledger
 * commands each may run. Dialogs are modal, so the order is the same throughout: queue the answer,
 * run the command, wait until the answer has been used, then check. The steps form one long slot
 * because they build on each other: the session and the page in the window's centre carry over
 * from one step to the next.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "MainWindowExpress.h"
#include "ModalAnswerer.h"
#include "ShellFixture.h"
#include "TestMain.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMetaObject>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QString>
#include <QTest>
#include <QToolBar>
#include <QVariant>
#include <QWidget>

#include <functional>

// The main window's customers and ledger commands on a logged-in single-user
// window: the gates of modules 9 and 4, the hook, the chooser, and the
// logged-out window.
class TestCustomerLedgerCommands : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;

    // Changes the user in two rounds. Ending the session brings up a dialog that is cancelled,
    // which leaves the window logged out; the login action then opens the dialog that receives the
    // new name and password.
    void relogin(MainWindowExpress& window, const QString& login, const QString& password)
    {
        answerer.clickChild("buttonCancel");
        window.resetSession();
        QVERIFY(answerer.waitUntilDone());
        ShellFixture::queueLogin(answerer, login, password);
        child<QAction>(&window, "actionLogin")->trigger();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(CAppContext::instance()->loginName, login);
    }

    // Takes the command as a callable so that the answer can be queued before it runs. Menu
    // actions, slots and the hook can thus share one check.
    void expectRefusal(const std::function<void()>& command)
    {
        answerer.answerMessageBox(QMessageBox::Ok);
        command();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Module Permission"));
    }

    void expectCustomers(const std::function<void()>& command)
    {
        QString title;
        // Runs while the dialog is open, which is the moment to read its title. The captured
        // variable stays alive because this method waits for the answer before returning.
        answerer.answerWith([&title](QWidget* w) {
            title = w->windowTitle();
            w->close();
        });
        command();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(title, QStringLiteral("Manage Customers"));
    }

    // Calls the slot by name through the meta object, so it need not be public. A name that does
    // not match makes invokeMethod return false, and the check fails.
    static void invoke(QObject* window, const char* slot)
    {
        QVERIFY(QMetaObject::invokeMethod(window, slot));
    }

    // Comparing the class name as text avoids including the headers of the page classes.
    static QString central(MainWindowExpress& window)
    {
        return QString::fromLatin1(window.centralWidget()->metaObject()->className());
    }

private slots:
    void commands()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        ShellFixture::prepareSettings();
        CAppContext::instance()->settings->setValue("do_not_show_help_messages", true);
        const QString inventory = ShellFixture::createInventory(Artifacts::artifactsDir(), "inventory");
        QVERIFY(!inventory.isEmpty());
        QVERIFY(!ShellFixture::createSales(Artifacts::artifactsDir(), "sales").isEmpty());
        QVERIFY(ShellFixture::exec(inventory, "INSERT INTO tbl_11 (NAME) VALUES ('CUSTOMER DESK')"));
        // The role's id is assigned by the database, so it is looked up by name when modules 9 and
        // 0 are attached to it.
        QVERIFY(ShellFixture::exec(inventory, "INSERT INTO tbl_18 (ROLE_ID, MODULE_ID) SELECT ID, 9 FROM tbl_11 "
                                              "WHERE NAME = 'CUSTOMER DESK'"));
        QVERIFY(ShellFixture::exec(inventory, "INSERT INTO tbl_18 (ROLE_ID, MODULE_ID) SELECT ID, 0 FROM tbl_11 "
                                              "WHERE NAME = 'CUSTOMER DESK'"));
        QVERIFY(ShellFixture::addUser(inventory, "Admin", ShellFixture::legacyDigest("secret"), "ADMINISTRATOR"));
        QVERIFY(ShellFixture::addUser(inventory, "Sam", ShellFixture::legacyDigest("sam"), "SALES PERSON"));
        QVERIFY(ShellFixture::addUser(inventory, "Pat", ShellFixture::legacyDigest("pat"), "PURCHASE MANAGER"));
        QVERIFY(ShellFixture::addUser(inventory, "Cora", ShellFixture::legacyDigest("cora"), "CUSTOMER DESK"));

        // The cashier: the command is enabled, the gate refuses.
        ShellFixture::queueLogin(answerer, "Sam", "sam");
        // The login is queued before this line because building the window already asks for it.
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        auto* customers = child<QAction>(&window, "actionManager_Customers");
        // The action stays enabled for a user who may not use it; permission is checked when the
        // command runs, as the refusals below show.
        QVERIFY(customers->isEnabled());
        QVERIFY(child<QAction>(&window, "actionCustomer_Ledgers")->isVisible());
        QVERIFY(child<QAction>(&window, "actionVendors_Ledgers")->isVisible());
        // isHidden looks at the button's own state, so the answer does not depend on the window
        // being on screen.
        QVERIFY(!child<QPushButton>(&window, "pushLedgers")->isHidden());
        expectRefusal([customers] { customers->trigger(); });
        expectRefusal([&window] { window.openManageCustomers(); });

        // Modules 9 and 0: the action and the hook open the dialog.
        relogin(window, "Cora", "cora");
        expectCustomers([customers] { customers->trigger(); });
        expectCustomers([&window] { window.openManageCustomers(); });

        // The purchase manager: vendor ledgers yes, customer ledgers no.
        relogin(window, "Pat", "pat");
        invoke(&window, "on_actionVendors_Ledgers_triggered");
        QCOMPARE(central(window), QStringLiteral("VLedgerManagement"));
        // Kept for comparison with the later page and not used otherwise, since a main window
        // deletes its old central widget when a new one is set.
        QWidget* first = window.centralWidget();
        expectRefusal([&window] { invoke(&window, "on_actionCustomer_Ledgers_triggered"); });
        // The refused command must leave the vendor page where it was.
        QCOMPARE(central(window), QStringLiteral("VLedgerManagement"));
        // The chooser answered with vendors opens a new vendor page.
        answerer.answerWith([](QWidget* w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Ledger Selection"));
            child<QRadioButton>(w, "radio_vendors_ledger")->setChecked(true);
            child<QPushButton>(w, "push_ok")->click();
        });
        invoke(&window, "on_pushLedgers_clicked");
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(central(window), QStringLiteral("VLedgerManagement"));
        // Both pages have the same class name, so the pointer is what shows that a new one was
        // opened.
        QVERIFY(window.centralWidget() != first);
        // Escape goes to the customer page, behind module 9.
        answerer.rejectDialog();
        // Two dialogs follow each other here: the queued rejection closes the chooser, and the
        // answer queued inside expectRefusal then meets the permission message.
        expectRefusal([&window] { invoke(&window, "on_pushLedgers_clicked"); });

        // The administrator gets the customer ledgers through Escape.
        relogin(window, "Admin", "secret");
        // The same Escape as before, but this user passes the gate, so the customer page opens
        // without a message.
        answerer.rejectDialog();
        invoke(&window, "on_pushLedgers_clicked");
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(central(window), QStringLiteral("CLedgerManagement"));
        Artifacts::saveScreenshot(&window, "customer_ledgers_page");

        // Logged out: Tools is off and the hook is refused.
        answerer.clickChild("buttonCancel");
        // This time no login follows the cancelled dialog, so the window stays logged out for the
        // checks below.
        window.resetSession();
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(!child<QMenu>(&window, "menuTools")->isEnabled());
        QVERIFY(!child<QToolBar>(&window, "toolBarTools")->isEnabled());
        // The hook can be called without the disabled menu, so it has to refuse by itself.
        expectRefusal([&window] { window.openManageCustomers(); });

        window.close();
        // Written before the last check, so that the transcript exists even when that check fails.
        answerer.writeTranscript();
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }
};

CORVALO_TEST_MAIN(TestCustomerLedgerCommands)
#include "tst_customer_ledger_commands.moc"
