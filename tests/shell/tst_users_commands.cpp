/*
 * Opens MainWindowExpress on a freshly made SQLite inventory and checks which users reach the
 * users and roles dialogs, and by which ways. A window test queues the login in the shared
 * answerer before it builds the window, waits until that answer is used, and then queues what the
 * next click will bring up. The window tests work on one inventory file, and ownRoleAfterRename()
 * leaves an extra grant in tbl_18 and a new user behind, so a test added after it starts from that
 * data.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "DialogRegistry.h"
#include "HomeScreen.h"
#include "MainWindowExpress.h"
#include "ManageRoles.h"
#include "ManageUsers.h"
#include "ModalAnswerer.h"
#include "SecurityQuestions.h"
#include "ShellFixture.h"
#include "TestMain.h"
#include "UserDialogs.h"
#include "UserDialogsFixture.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMetaMethod>
#include <QMetaObject>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QToolBar>
#include <QVariant>
#include <QWidget>

#include <functional>

// The Users and Roles commands of the main window, their gates, the
// dashboard's way in, and the "manage_roles" runner.
class TestUsersCommands : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;
    // Kept so that the tests can write and read the tables directly, past the window.
    QString inventory;
    // Compared as a whole string, so a change of wording in the application has to be made here
    // too.
    const QString refusal = QStringLiteral("You are not allowed to access this function. Please contact ADMINISTRATOR "
                                           "user of Corvalo and request desired permissions.");

    // Runs a way in and expects the refusal.
    void expectRefused(const char* what, const std::function<void()>& run)
    {
        // The answer is queued first because a modal box holds run() until somebody presses its
        // button; queued afterwards, it would come too late. A failed QVERIFY2 here leaves only
        // this helper, so the calling test goes on to its next way in.
        answerer.answerMessageBox(QMessageBox::Ok);
        run();
        QVERIFY2(answerer.waitUntilDone(), what);
        QVERIFY2(answerer.last().title == "Module Permission" && answerer.last().text == refusal, what);
    }

private slots:
    void initTestCase()
    {
        // Leftovers of an earlier run go first, or old users and roles would mix with the ones
        // added below.
        QDir(Artifacts::artifactsDir()).removeRecursively();
        ShellFixture::prepareSettings();
        const QString folder = Artifacts::artifactsDir();
        QVERIFY(!ShellFixture::createSales(folder, "sales").isEmpty());
        inventory = ShellFixture::createInventory(folder, "inventory");
        QVERIFY(!inventory.isEmpty());
        // The two users stand for the two outcomes: Admin gets through the gates, while the role
        // SALES PERSON is turned away.
        QVERIFY(ShellFixture::addUser(inventory, "Admin", ShellFixture::legacyDigest("secret"), "ADMINISTRATOR"));
        QVERIFY(ShellFixture::addUser(inventory, "Sam", ShellFixture::legacyDigest("sam"), "SALES PERSON"));
        // Has to come before the tests that ask DialogRegistry for "manage_roles".
        registerUserDialogs();
    }

    void cleanupTestCase() { answerer.writeTranscript(); }

    // Enabled for a logged-in administrator (User menu, and Users on the
    // tools toolbar), disabled while logged out; closing the users dialog
    // builds the dashboard anew.
    void administrator()
    {
        // Queued before the constructor runs, since the login is answered before show() is
        // reached.
        ShellFixture::queueLogin(answerer, "Admin", "secret");
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        window.show();
        auto* users = child<QAction>(&window, "actionManage_Users");
        auto* roles = child<QAction>(&window, "actionManage_Roles");
        QVERIFY(users->isEnabled());
        QVERIFY(roles->isEnabled());
        QVERIFY(child<QMenu>(&window, "menuUser")->actions().contains(users));
        QVERIFY(child<QMenu>(&window, "menuUser")->actions().contains(roles));
        QVERIFY(child<QToolBar>(&window, "toolBarTools")->actions().contains(users));
        QVERIFY(child<QToolBar>(&window, "toolBarTools")->isEnabled());

        // The old dashboard may be deleted while the dialog closes. A QPointer then turns null, so
        // the comparison below still tells old from new; a plain pointer could match by chance if
        // the new widget got the same address.
        QPointer<QWidget> home = window.centralWidget();
        QCOMPARE(home->metaObject()->className(), "HomeScreen");
        // Runs while trigger() is still waiting in the dialog. The click on Close is what lets
        // trigger() return.
        answerer.answerWith([](QWidget* dialog) {
            QCOMPARE(dialog->metaObject()->className(), "ManageUsers");
            child<QPushButton>(dialog, "pushButtonClose")->click();
        });
        users->trigger();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(window.centralWidget()->metaObject()->className(), "HomeScreen");
        QVERIFY(window.centralWidget() != home.data());

        // The runner of the settings page opens the same dialog.
        answerer.answerWith([](QWidget* dialog) {
            QCOMPARE(dialog->metaObject()->className(), "ManageRoles");
            child<QPushButton>(dialog, "pushButtonClose")->click();
        });
        // The runner returns 0 once the dialog has been opened and closed; for a session without
        // the right, refusedWithoutModules() gets -1 from the same name.
        QCOMPARE(DialogRegistry::instance().run("manage_roles", &window, QVariant(), 99), 0);
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));

        // Logging out brings up a dialog again. Cancelling it leaves nobody logged in, which is
        // the state the two checks below need.
        answerer.answerWith([](QWidget* w) { child<QPushButton>(w, "buttonCancel")->click(); });
        child<QAction>(&window, "actionLogout")->trigger();
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(!users->isEnabled());
        QVERIFY(!roles->isEnabled());
        window.close();
    }

    // The three dialogs declare their slots in this order, and no signals.
    void dialogSlots()
    {
        // Pairs a class's meta-object with the signatures moc should hold for it, in declaration
        // order.
        const struct
        {
            const QMetaObject* meta;
            QStringList expected;
        } dialogs[] = {
            {&ManageUsers::staticMetaObject,
             {"on_pushButtonClose_clicked()", "on_pushButtonAdd_clicked()", "OnUserSelected()",
              "OnPushButtonDeleteClicked()", "OnPushButtonUpdateClicked()", "IsEmptyText(bool)", "IsEmptyText()",
              "on_pushRolesManagement_clicked()", "on_pushPasswordRecovery_clicked()", "on_pushGenerateCard_clicked()"}},
            {&ManageRoles::staticMetaObject,
             {"on_pushButtonClose_clicked()", "on_pushButtonAdd_clicked()", "OnCategorySelected()",
              "OnPushButtonDeleteClicked()", "OnPushButtonUpdateClicked()", "IsEmptyText()", "IsSameText()",
              "on_pushSetPermissions_clicked()"}},
            {&SecurityQuestions::staticMetaObject, {"on_pushSave_clicked()", "on_pushClose_clicked()"}},
        };
        for (const auto& dialog : dialogs) {
            QStringList declared;
            // Starting at methodOffset() skips what is inherited from the Qt base classes. A slot
            // with a default argument has an entry for each form it can be called in, so adding a
            // default lengthens the list.
            for (int i = dialog.meta->methodOffset(); i < dialog.meta->methodCount(); ++i) {
                const QMetaMethod method = dialog.meta->method(i);
                // A signal or a Q_INVOKABLE method has another method type and fails here, before
                // the lists are compared.
                QVERIFY2(method.methodType() == QMetaMethod::Slot, method.methodSignature().constData());
                declared << QString::fromLatin1(method.methodSignature());
            }
            QCOMPARE(declared, dialog.expected);
        }
    }

    // A role without modules 11 and 6 is refused at every way in.
    void refusedWithoutModules()
    {
        ShellFixture::queueLogin(answerer, "Sam", "sam");
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        window.show();
        // Makes sure that the login worked, so that the refusals below come from the role and not
        // from a missing session.
        QCOMPARE(CAppContext::instance()->roleName, QStringLiteral("SALES PERSON"));
        expectRefused("users action", [&] { child<QAction>(&window, "actionManage_Users")->trigger(); });
        // Called directly, without an action or button in front, so the gate has to be in the
        // function itself.
        expectRefused("openManageUsers", [&] { window.openManageUsers(); });
        auto* home = qobject_cast<HomeScreen*>(window.centralWidget());
        QVERIFY(home);
        // click() does nothing on a disabled button, so the dashboard button must be enabled for
        // the refusal to appear.
        expectRefused("dashboard button", [&] { child<QPushButton>(home, "pushUsers")->click(); });
        expectRefused("roles action", [&] { child<QAction>(&window, "actionManage_Roles")->trigger(); });
        // The refusal is told twice: by the message box to the user and by -1 to the caller.
        expectRefused("roles runner", [&] { QCOMPARE(DialogRegistry::instance().run("manage_roles", &window), -1); });
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        window.close();
    }

    // The login makes the session's own user known by its ID: renamed in the
    // users dialog, a manager still cannot change his own role.
    void ownRoleAfterRename()
    {
        // Gives role 4 the module 11 before the login, so that the manager can open the users
        // dialog at all.
        QVERIFY(ShellFixture::exec(inventory, "insert into tbl_18 (ROLE_ID, MODULE_ID) values (4, 11)"));
        QVERIFY(ShellFixture::addUser(inventory, "Mgr", ShellFixture::legacyDigest("mgr"), "MANAGER"));
        ShellFixture::queueLogin(answerer, "Mgr", "mgr");
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        window.show();
        // Two saves in one dialog. The first turns Mgr into Boss, and the row is then looked up
        // under the new name in column 3; the second tries MANAGER to PURCHASE MANAGER and must be
        // refused, although the login name typed at the start of the session no longer exists.
        answerer.answerWith([this](QWidget* dialog) {
            UserDialogsFixture::selectRow(dialog, UserDialogsFixture::rowOf(dialog, 3, "Mgr"));
            child<QLineEdit>(dialog, "editLoginName")->setText("Boss");
            child<QPushButton>(dialog, "pushButtonUpdate")->click();
            UserDialogsFixture::selectRow(dialog, UserDialogsFixture::rowOf(dialog, 3, "Boss"));
            auto* roles = child<QComboBox>(dialog, "comboRole");
            roles->setCurrentIndex(roles->findText("PURCHASE MANAGER"));
            // Queued only now, because the first save shows no message and this one does.
            answerer.answerMessageBox(QMessageBox::Ok);
            child<QPushButton>(dialog, "pushButtonUpdate")->click();
            child<QPushButton>(dialog, "pushButtonClose")->click();
        });
        child<QAction>(&window, "actionManage_Users")->trigger();
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        QCOMPARE(answerer.last().text,
                 QStringLiteral("You can not change your own role. Please contact ADMINISTRATOR user of Corvalo."));
        // Asking for both names proves two things with one row: the rename was stored, and the
        // role stayed MANAGER.
        QCOMPARE(ShellFixture::rows(inventory, "select u.LOGIN_NAME, r.NAME from tbl_12 u join tbl_11 r on r.ID = "
                                               "u.ROLE_ID where u.LOGIN_NAME in ('Mgr', 'Boss')"),
                 QStringList{"Boss|MANAGER"});
        answerer.answerWith([](QWidget* w) { child<QPushButton>(w, "buttonCancel")->click(); });
        child<QAction>(&window, "actionLogout")->trigger();
        QVERIFY(answerer.waitUntilDone());
        window.close();
    }
};

// The class is declared in a .cpp file, so moc's output is included below; without it the Q_OBJECT
// parts would not link.
CORVALO_TEST_MAIN(TestUsersCommands)
#include "tst_users_commands.moc"
