/*
 * Logs in under different roles and calls the main window's hook for a new purchase order,
 * checking whether the order dialog or a refusal comes up. Each test queues the login before it
 * builds the window, which asks for it on starting, and checks the role in CAppContext before
 * calling the hook. The databases and users are made once and shared by the tests.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "MainWindowExpress.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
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

// The main window's New purchase order command, reached through its hook,
// behind the purchase module.
class TestPoCommand : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;
    QString inventory;

private slots:
    void initTestCase()
    {
        // Old artifacts go first, so that the databases below are created anew in an empty place.
        QDir(Artifacts::artifactsDir()).removeRecursively();
        ShellFixture::prepareSettings();
        PosFixture::setSetting("do_not_show_help_messages", true);
        inventory = ShellFixture::createInventory(Artifacts::artifactsDir(), "inventory");
        QVERIFY(!inventory.isEmpty());
        QVERIFY(!ShellFixture::createSales(Artifacts::artifactsDir(), "sales").isEmpty());
        // The passwords digested here are those the tests hand to queueLogin(); change both
        // together.
        QVERIFY(ShellFixture::addUser(inventory, "Admin", ShellFixture::legacyDigest("secret"), "ADMINISTRATOR"));
        QVERIFY(ShellFixture::addUser(inventory, "Sam", ShellFixture::legacyDigest("sam"), "SALES PERSON"));
        QVERIFY(ShellFixture::addUser(inventory, "Pam", ShellFixture::legacyDigest("pam"), "PURCHASE MANAGER"));
    }

    // Runs after each test function, so a failure of the answerer is reported against the test
    // that caused it.
    void cleanup() { QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; "))); }

    void cleanupTestCase() { answerer.writeTranscript(); }

    void salesPersonIsRefused()
    {
        ShellFixture::queueLogin(answerer, "Sam", "sam");
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(CAppContext::instance()->roleName, QString("SALES PERSON"));
        // The hook is called directly and not through the menu action, so the refusal has to come
        // from the hook itself.
        answerer.answerMessageBox(QMessageBox::Ok);
        window.openAddNewPurchaseOrder();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QString("Module Permission"));
    }

    void purchaseManagerOpensAnOrder()
    {
        ShellFixture::queueLogin(answerer, "Pam", "pam");
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(CAppContext::instance()->roleName, QString("PURCHASE MANAGER"));
        QVERIFY(window.findChild<QAction*>("actionAdd_New_Purchase_Order")->isVisible());
        // The number expected below is empty, as is a fresh QString; starting from "unset" proves
        // that the handler ran and read the field.
        QString orderNumber = "unset";
        answerer.answerWith([&orderNumber](QWidget* w) {
            orderNumber = child<QLineEdit>(w, "linePoNumber")->text();
            child<QPushButton>(w, "pushClose")->click();
        });
        window.openAddNewPurchaseOrder();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().className, QString("AddEditPurchaseOrder"));
        QCOMPARE(answerer.last().title, QString("Add/Edit Purchase Order"));
        QCOMPARE(orderNumber, QString());

        // Logged out, the hook is refused.
        answerer.clickChild("buttonCancel");
        // Logging out opens a modal, which the buttonCancel click queued above dismisses, so
        // nobody is logged in when the hook is called next.
        window.findChild<QAction*>("actionLogout")->trigger();
        QVERIFY(answerer.waitUntilDone());
        answerer.answerMessageBox(QMessageBox::Ok);
        window.openAddNewPurchaseOrder();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QString("Module Permission"));
    }
};

CORVALO_TEST_MAIN(TestPoCommand)
#include "tst_po_command.moc"
