/*
 * Runs the expense commands of the express main window for two users and checks who gets through.
 * Pam is refused with a message box and keeps her screen; Max gets the expenses page, the dialog
 * and a rebuilt page, and is refused as well once he has logged out. The slots are invoked by
 * name, which reaches the permission check inside the command whatever state its menu entry is in.
 * Because the boxes and dialogs are modal, each answer is queued before the slot that opens one.
 */
#include "AddEditExpenseDialog.h"
#include "Artifacts.h"
#include "CAppContext.h"
#include "ExpenseManagement.h"
#include "HomeScreen.h"
#include "MainWindowExpress.h"
#include "ModalAnswerer.h"
#include "ShellFixture.h"
#include "TestMain.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QString>
#include <QTest>
#include <QWidget>

// The expense commands of the single-user window behind module 5: the
// expenses page as the central screen and the expense dialog, which
// rebuilds the screen under it; their widgets stay hidden.
class TestExpenseCommands : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;

private slots:
    void initTestCase()
    {
        ShellFixture::prepareSettings();
        CAppContext::instance()->settings->setValue("do_not_show_help_messages", true);
        const QString inventory = ShellFixture::createInventory(Artifacts::artifactsDir(), "inventory");
        QVERIFY(!inventory.isEmpty());
        QVERIFY(!ShellFixture::createSales(Artifacts::artifactsDir(), "sales").isEmpty());
        QVERIFY(ShellFixture::addUser(inventory, "Admin", ShellFixture::legacyDigest("secret"), "ADMINISTRATOR"));
        // The two roles differ in the outcome expected below: a purchase manager is refused both
        // expense commands, a manager may use them.
        QVERIFY(ShellFixture::addUser(inventory, "Pam", ShellFixture::legacyDigest("pam"), "PURCHASE MANAGER"));
        QVERIFY(ShellFixture::addUser(inventory, "Max", ShellFixture::legacyDigest("max"), "MANAGER"));
    }

    void cleanupTestCase()
    {
        // The transcript is written before the check, because a failed QVERIFY leaves the function
        // at once. The check covers the answers of both tests, as they share one answerer.
        answerer.writeTranscript();
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }

    void purchaseManager()
    {
        ShellFixture::queueLogin(answerer, "Pam", "pam");
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        // Kept to show at the end that neither refused command has replaced the screen.
        QWidget* before = window.centralWidget();
        answerer.answerMessageBox(QMessageBox::Ok);
        // The result of invokeMethod is checked too: it is false if the window has no slot of that
        // name, so a renamed slot fails here instead of being skipped.
        QVERIFY(QMetaObject::invokeMethod(&window, "on_action_Add_Expense_triggered"));
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QString("Module Permission"));
        answerer.answerMessageBox(QMessageBox::Ok);
        QVERIFY(QMetaObject::invokeMethod(&window, "on_actionManage_Expenses_triggered"));
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QString("Module Permission"));
        QCOMPARE(window.centralWidget(), before);
        window.close();
    }

    void manager()
    {
        ShellFixture::queueLogin(answerer, "Max", "max");
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        window.resize(1000, 700);
        // A button counts as visible only when its window is shown, so this has to come before the
        // checks.
        window.show();
        // The entries are shown.
        QVERIFY(child<QAction>(&window, "actionManage_Expenses")->isVisible());
        QVERIFY(child<QAction>(&window, "action_Add_Expense")->isVisible());
        QVERIFY(child<QPushButton>(&window, "pushExpenseManagement")->isVisible());

        QVERIFY(QMetaObject::invokeMethod(&window, "on_actionManage_Expenses_triggered"));
        // The cast gives null for a screen of another class, so the next check proves the type.
        // The guarded pointer then tells later whether this page has been deleted.
        QPointer<QWidget> page = qobject_cast<ExpenseManagement*>(window.centralWidget());
        QVERIFY(page);
        QTRY_VERIFY(page->isVisible());
        // Leaves the page a moment to finish painting before the screenshot is taken.
        QTest::qWait(100);
        Artifacts::saveScreenshot(&window, "expenses_screen");

        // The dialog closed, the page is built anew.
        answerer.answerWith([](QWidget* w) {
            QVERIFY(qobject_cast<AddEditExpenseDialog*>(w));
            w->close();
        });
        QVERIFY(QMetaObject::invokeMethod(&window, "on_action_Add_Expense_triggered"));
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QString("Add/Edit Expense"));
        // Delivers outstanding deferred deletes, so that a replaced page is really gone and the
        // guard shows it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(qobject_cast<ExpenseManagement*>(window.centralWidget()));
        // Either sign is enough: the old page has been deleted, or it still exists but is no
        // longer the central widget.
        QVERIFY(page.isNull() || window.centralWidget() != page.data());

        // The navigator button's slot opens the page as well.
        QVERIFY(QMetaObject::invokeMethod(&window, "on_pushExpenseManagement_clicked"));
        QVERIFY(qobject_cast<ExpenseManagement*>(window.centralWidget()));

        // Logged out (the login that comes again is cancelled): both refuse.
        answerer.clickChild("buttonCancel");
        child<QAction>(&window, "actionLogout")->trigger();
        QVERIFY(answerer.waitUntilDone());
        // Taken after the logout has finished, because the comparison at the end concerns the
        // screen of a window with nobody logged in.
        QWidget* loggedOut = window.centralWidget();
        answerer.answerMessageBox(QMessageBox::Ok);
        QVERIFY(QMetaObject::invokeMethod(&window, "on_action_Add_Expense_triggered"));
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QString("Module Permission"));
        answerer.answerMessageBox(QMessageBox::Ok);
        QVERIFY(QMetaObject::invokeMethod(&window, "on_actionManage_Expenses_triggered"));
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QString("Module Permission"));
        // Both commands were refused, so the screen must still be the same object; opening the
        // expenses page would have replaced it.
        QCOMPARE(window.centralWidget(), loggedOut);
        window.close();
    }
};

CORVALO_TEST_MAIN(TestExpenseCommands)
#include "tst_expense_commands.moc"
