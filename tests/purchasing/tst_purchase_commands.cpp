/*
 * Logs users of different roles into the main window and calls its purchase and vendor hooks
 * directly, so a refusal comes from the hook and not from a hidden menu entry. The login answers
 * are queued before the window is constructed, since the login comes up with it. An allowed hook
 * either replaces the central widget or opens a dialog, while a refused one shows a message box.
 * All tests use the same users, created once at the start.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "MainWindowExpress.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "PurchaseManagement.h"
#include "ShellFixture.h"
#include "TestMain.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QWidget>

// The main window's Purchases and Vendors commands through their hooks,
// behind their modules, and refused when logged out.
class TestPurchaseCommands : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;
    QString inventory;

private slots:
    void initTestCase()
    {
        // Empties the whole artifacts folder, so it must come before the inventory and sales files
        // are created in it.
        QDir(Artifacts::artifactsDir()).removeRecursively();
        ShellFixture::prepareSettings();
        // Tips would be extra modals with no answer queued for them.
        PosFixture::setSetting("do_not_show_help_messages", true);
        inventory = ShellFixture::createInventory(Artifacts::artifactsDir(), "inventory");
        QVERIFY(!inventory.isEmpty());
        QVERIFY(!ShellFixture::createSales(Artifacts::artifactsDir(), "sales").isEmpty());
        QVERIFY(ShellFixture::addUser(inventory, "Admin", ShellFixture::legacyDigest("secret"), "ADMINISTRATOR"));
        QVERIFY(ShellFixture::addUser(inventory, "Sam", ShellFixture::legacyDigest("sam"), "SALES PERSON"));
        QVERIFY(ShellFixture::addUser(inventory, "Pam", ShellFixture::legacyDigest("pam"), "PURCHASE MANAGER"));
    }

    // Runs after each test, so an unexpected modal is reported against the test that caused it.
    void cleanup() { QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; "))); }

    void cleanupTestCase() { answerer.writeTranscript(); }

    void purchasesNeedTheirModule()
    {
        {
            ShellFixture::queueLogin(answerer, "Sam", "sam");
            // Lives in its own block, so this window is gone before the next user logs in.
            MainWindowExpress window;
            QVERIFY(answerer.waitUntilDone());
            answerer.answerMessageBox(QMessageBox::Ok);
            window.openPurchaseManagement();
            QVERIFY(answerer.waitUntilDone());
            QCOMPARE(answerer.last().title, QString("Module Permission"));
            // The message alone would not prove the refusal; the purchase screen must not have
            // been put in place either.
            QVERIFY(!qobject_cast<PurchaseManagement*>(window.centralWidget()));
        }
        ShellFixture::queueLogin(answerer, "Pam", "pam");
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        window.resize(1200, 800);
        // A widget reports itself visible only when its window is shown, which the button check
        // below needs.
        window.show();
        window.openPurchaseManagement();
        QVERIFY(qobject_cast<PurchaseManagement*>(window.centralWidget()));
        QVERIFY(window.findChild<QAction*>("actionManage_Purchase")->isVisible());
        QVERIFY(window.findChild<QWidget*>("pushPurchaseManagement")->isVisible());
        Artifacts::saveScreenshot(&window, "purchases_screen");

        // Logged out, the hook is refused.
        answerer.clickChild("buttonCancel");
        // Logging out brings up a modal with a cancel button. The answer queued above dismisses
        // it, so nobody is logged in when the hook is called again.
        window.findChild<QAction*>("actionLogout")->trigger();
        QVERIFY(answerer.waitUntilDone());
        answerer.answerMessageBox(QMessageBox::Ok);
        window.openPurchaseManagement();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QString("Module Permission"));
    }

    void vendorsNeedTheirModule()
    {
        ShellFixture::queueLogin(answerer, "Pam", "pam");
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        // Proves that the login worked, so the refusal below is due to the role and not to a
        // missing user. The same user may open purchases, which shows that the two permissions are
        // separate.
        QCOMPARE(CAppContext::instance()->roleName, QString("PURCHASE MANAGER"));
        answerer.answerMessageBox(QMessageBox::Ok);
        window.openManageVendors();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QString("Module Permission"));
    }

    void administratorOpensVendors()
    {
        ShellFixture::queueLogin(answerer, "Admin", "secret");
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        // An action's visibility is its own property, so this works although the window is never
        // shown.
        QVERIFY(window.findChild<QAction*>("actionManage_Vendors")->isVisible());
        // The dialog is modal, so the answer that closes it must be waiting before the hook is
        // called.
        answerer.answerWith([](QWidget* w) { child<QPushButton>(w, "pushButtonClose")->click(); });
        window.openManageVendors();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().className, QString("ManageVendors"));
        QCOMPARE(answerer.last().title, QString("Manage Vendors"));

        // Logged out, the hook is refused.
        answerer.clickChild("buttonCancel");
        window.findChild<QAction*>("actionLogout")->trigger();
        QVERIFY(answerer.waitUntilDone());
        answerer.answerMessageBox(QMessageBox::Ok);
        window.openManageVendors();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QString("Module Permission"));
    }
};

CORVALO_TEST_MAIN(TestPurchaseCommands)
#include "tst_purchase_commands.moc"
