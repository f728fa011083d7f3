/*
 * Takes one user through a complete session and checks the window, the shared CAppContext and the
 * database after each stage. Building the window asks for the login, resetSession ends the session
 * and asks again, and a command called afterwards must be refused. The context carries the
 * session's name, role, log id and permissions, so it has to be filled by the login and emptied by
 * the logout. Each dialog's answer is queued before the call that opens it.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "LoginDialogExpress.h"
#include "MainWindowExpress.h"
#include "ModalAnswerer.h"
#include "ShellFixture.h"
#include "TestMain.h"

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QVariant>

// A whole session in the single-user window: a refused and an accepted login,
// the login log, the rewrite of an older password digest, the logout and the
// closed session's rights.
class TestLoginExpress : public QObject
{
    Q_OBJECT

private slots:
    void session()
    {
        ShellFixture::prepareSettings();
        const QString inventory = ShellFixture::createInventory(Artifacts::artifactsDir(), "inventory");
        QVERIFY(!inventory.isEmpty());
        QVERIFY(!ShellFixture::createSales(Artifacts::artifactsDir(), "sales").isEmpty());
        // The stored name is "Admin" with an older digest, while the login below types "admin".
        // One login thus covers both the case-insensitive match and the rewrite of the digest.
        QVERIFY(ShellFixture::addUser(inventory, "Admin", ShellFixture::legacyDigest("secret"), "ADMINISTRATOR"));

        ModalAnswerer answerer;
        QString failedText;
        // Both attempts fit into one answer because a refused login leaves the dialog open. The
        // label is copied before the second click, while it still shows the refusal; the
        // comparison is made later in the test itself.
        answerer.answerWith([&failedText](QWidget* w) {
            QCOMPARE(w->metaObject()->className(), "LoginDialogExpress");
            child<QLineEdit>(w, "editUserName")->setText("admin");
            child<QLineEdit>(w, "editPassword")->setText("nope");
            child<QPushButton>(w, "buttonLogin")->click();
            failedText = child<QLabel>(w, "labelStatus")->text();
            Artifacts::saveScreenshot(w, "login_failed");
            child<QLineEdit>(w, "editPassword")->setText("secret");
            child<QPushButton>(w, "buttonLogin")->click();
        });

        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(failedText, QStringLiteral("Login failed. Please try again (1)"));

        CAppContext* context = CAppContext::instance();
        QCOMPARE(context->loginName, QStringLiteral("Admin"));
        QCOMPARE(context->roleName, QStringLiteral("ADMINISTRATOR"));
        QVERIFY(!context->loginLogId.isEmpty());
        QCOMPARE(child<QPushButton>(&window, "pushLoginLogout")->text(), QStringLiteral("Logout\nAdmin"));
        QVERIFY(!child<QAction>(&window, "actionLogin")->isEnabled());
        QVERIFY(child<QAction>(&window, "actionLogout")->isEnabled());
        // A login opens the dashboard with its commands enabled.
        QVERIFY(child<QAction>(&window, "actionLanuch_POS")->isEnabled());
        QVERIFY(child<QPushButton>(&window, "pushHomeScreen")->isEnabled());
        QCOMPARE(window.centralWidget()->metaObject()->className(), "HomeScreen");
        QVERIFY(child<QAction>(&window, "actionManager_Customers")->isEnabled());
        QVERIFY(child<QAction>(&window, "actionManage_Users")->isEnabled());
        QVERIFY(child<QPushButton>(&window, "pushReportManagement")->isEnabled());
        QVERIFY(child<QAction>(&window, "action_Backup")->isEnabled());
        // The 1 is the result of "is null": the row exists from the login on and stays without a
        // logout time while the session is open.
        QCOMPARE(ShellFixture::rows(inventory, "select USER_NAME, LOGGED_OUT_TIME is null from tbl_19"),
                 QStringList{"Admin|1"});
        const QStringList stored = ShellFixture::rows(inventory, "select PASSWORD from tbl_12 where LOGIN_NAME='Admin'");
        // The accepted password has replaced the older digest in the table. The new form starts
        // with "$p2$" and is 45 characters long, prefix included.
        QVERIFY(stored.first().startsWith("$p2$"));
        QCOMPARE(stored.first().size(), 45);
        QTest::qWait(100);
        Artifacts::saveScreenshot(&window, "logged_in");

        // Logout writes the logout time, the login comes again and is cancelled,
        // and the closed session keeps no rights.
        answerer.clickChild("buttonCancel");
        window.resetSession();
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(context->loginLogId.isEmpty());
        QVERIFY(context->loginName.isEmpty());
        QVERIFY(context->roleName.isEmpty());
        // A closed session has the role id "-1", not an empty string, unlike the name, role name
        // and log id above.
        QCOMPARE(context->roleId, QStringLiteral("-1"));
        QVERIFY(context->modulePermissions.empty());
        QCOMPARE(child<QPushButton>(&window, "pushLoginLogout")->text(), QStringLiteral("Login"));
        QVERIFY(!child<QMenu>(&window, "menuTools")->isEnabled());
        QTest::qWait(100);
        Artifacts::saveScreenshot(&window, "logged_out");

        answerer.answerMessageBox(QMessageBox::Ok);
        // The method is called directly, so a disabled menu cannot be what stops it. With an empty
        // permission list it must answer with a message box.
        window.openBackupDialog();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Module Permission"));

        window.close();
        QVERIFY(answerer.failures().isEmpty());
        answerer.writeTranscript();
        ShellFixture::keepSettings();
        // Exactly one row is expected, so the cancelled second login has left none. "Admin|1|1"
        // means that both the login and the logout time are filled.
        QCOMPARE(ShellFixture::rows(inventory, "select USER_NAME, LOGGED_IN_TIME<>'', LOGGED_OUT_TIME<>'' from tbl_19"),
                 QStringList{"Admin|1|1"});
    }
};

CORVALO_TEST_MAIN(TestLoginExpress)
#include "tst_login_express.moc"
