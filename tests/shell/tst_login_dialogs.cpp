/*
 * Exercises the login dialog without a main window. Each dialog from the factory is given the
 * address of a LoginResult; the tests type into its fields, click its buttons and then read that
 * result, the status label and the log row. The tests share one inventory with two users, made
 * once in initTestCase, so a test that changes the tables or the global answer verifier has to put
 * them back. Status 0 stands for a finished login or a database change, 1 for no login.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "LoginDialogExpress.h"
#include "LoginDialogFactory.h"
#include "LoginDialogNetwork.h"
#include "LoginResult.h"
#include "ManageDatabasesFactory.h"
#include "ModalAnswerer.h"
#include "PasswordHash.h"
#include "SecurityAnswerCheck.h"
#include "ShellFixture.h"
#include "TestMain.h"

#include <QSettings>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QVariant>

// The login dialog on its own: the user check, the counters, the ways out
// and the factories.
class TestLoginDialogs : public QObject
{
    Q_OBJECT

private:
    QString inventory;

    // Keeps a dialog together with the result it writes to. The dialog holds the address of
    // result, so an Open is passed by reference and must stay in place while its dialog is in use.
    struct Open
    {
        QSharedPointer<LoginDialog> dialog;
        LoginResult result;
    };

    void openDialog(Open& o)
    {
        LoginDialogFactory factory(nullptr);
        o.dialog = factory.create(1);
        o.dialog->setResult(&o.result);
        o.dialog->show();
        // The window must be active before a test goes on, because the key and focus checks depend
        // on it.
        QApplication::setActiveWindow(o.dialog.data());
        QVERIFY(QTest::qWaitForWindowActive(o.dialog.data()));
    }

    // The helpers look widgets up by object name, so renaming a widget in the form breaks these
    // tests.
    QLineEdit* user(Open& o) { return child<QLineEdit>(o.dialog.data(), "editUserName"); }
    QLineEdit* password(Open& o) { return child<QLineEdit>(o.dialog.data(), "editPassword"); }
    QString status(Open& o) { return child<QLabel>(o.dialog.data(), "labelStatus")->text(); }

private slots:
    void initTestCase()
    {
        ShellFixture::prepareSettings();
        // The log row checked in acceptedNames must carry these two values, so they are set before
        // the first dialog is opened.
        CAppContext::instance()->settings->setValue("store_id", "S1");
        CAppContext::instance()->settings->setValue("terminal_id", "T7");
        inventory = ShellFixture::createInventory(Artifacts::artifactsDir(), "inventory");
        QVERIFY(!inventory.isEmpty());
        QVERIFY(ShellFixture::addUser(inventory, "admin", hashPassword("pw"), "ADMINISTRATOR"));
        QVERIFY(ShellFixture::addUser(inventory, QString::fromUtf8("Çağrı"), hashPassword("pw2"), "MANAGER"));
        CDBManager::instance()->removeInventory();
    }

    // Each row gives the typed name, the password, and the spelling and role expected back. Typing
    // "ADMIN" must return "admin", for example. The non-ASCII name is tried only in its stored
    // spelling, so the table says nothing about other cases of such letters.
    void acceptedNames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("role");
        QTest::newRow("as stored") << "admin" << "pw" << "admin" << "ADMINISTRATOR";
        QTest::newRow("upper case") << "ADMIN" << "pw" << "admin" << "ADMINISTRATOR";
        QTest::newRow("mixed case") << "aDmIn" << "pw" << "admin" << "ADMINISTRATOR";
        QTest::newRow("non-ASCII as stored") << QString::fromUtf8("Çağrı") << "pw2" << QString::fromUtf8("Çağrı") << "MANAGER";
    }

    // Any case of the name logs in; the result and the log row carry the
    // stored spelling, the session's terminal and a new row id.
    void acceptedNames()
    {
        QFETCH(QString, typed);
        QFETCH(QString, password);
        QFETCH(QString, stored);
        QFETCH(QString, role);
        Open o;
        openDialog(o);
        user(o)->setText(typed);
        // The fetched string named password hides the helper of the same name, so the helper needs
        // "this->" here.
        this->password(o)->setText(password);
        child<QPushButton>(o.dialog.data(), "buttonLogin")->click();
        QVERIFY(!o.dialog->isVisible());
        QCOMPARE(int(o.result.status), 0);
        QCOMPARE(o.result.loginName, stored);
        QCOMPARE(o.result.roleName, role);
        QCOMPARE(o.result.firstName, stored + " First");
        QVERIFY(!o.result.loginLogId.isEmpty());
        // LOG_DATE is compared with today's local date inside SQLite, which yields 1 on a match.
        // For the first row the whole line is therefore "admin|S1|T7|1".
        QCOMPARE(ShellFixture::rows(inventory, "select USER_NAME, STORE_ID, TERMINAL_ID, LOG_DATE=date('now','localtime') "
                                               "from tbl_19 where ID=" + o.result.loginLogId),
                 QStringList{stored + "|S1|T7|1"});
    }

    // Empty fields and wrong passwords share one counter; Return in the name
    // field runs the check too; the dialog stays open.
    void failedAttemptsCount()
    {
        Open o;
        openDialog(o);
        child<QPushButton>(o.dialog.data(), "buttonLogin")->click();
        QCOMPARE(status(o), QStringLiteral("Please enter valid User Name or Password (1)"));
        user(o)->setText("admin");
        password(o)->setText("wrong");
        child<QPushButton>(o.dialog.data(), "buttonLogin")->click();
        QCOMPARE(status(o), QStringLiteral("Login failed. Please try again (2)"));
        // The name "admin" is still filled in, so an empty password alone brings back the message
        // about empty fields. The count moves on to 3 instead of starting again for this kind of
        // error.
        password(o)->clear();
        QTest::keyClick(user(o), Qt::Key_Return);
        QCOMPARE(status(o), QStringLiteral("Please enter valid User Name or Password (3)"));
        QVERIFY(o.dialog->isVisible());
        // After three refusals the status is 1, the same value Cancel leaves, so a caller cannot
        // tell the two apart by status.
        QCOMPARE(int(o.result.status), 1);
    }

    // Escape and the title-bar close leave the dialog open; Cancel ends it with status 1.
    void onlyOwnPathsEnd()
    {
        Open o;
        openDialog(o);
        QTest::keyClick(o.dialog.data(), Qt::Key_Escape);
        // The second Escape goes to the name field, since a key pressed while typing reaches the
        // dialog by way of the focused widget.
        QTest::keyClick(user(o), Qt::Key_Escape);
        QVERIFY(o.dialog->isVisible());
        QCloseEvent close;
        // The event is sent to the native window, the way a close request from the window system
        // arrives.
        QCoreApplication::sendEvent(o.dialog->windowHandle(), &close);
        QVERIFY(o.dialog->isVisible());
        child<QPushButton>(o.dialog.data(), "buttonCancel")->click();
        QVERIFY(!o.dialog->isVisible());
        QCOMPARE(int(o.result.status), 1);
    }

    // Ctrl+B, the scanner prefix, puts the focus in the name field with its text selected.
    void scannerPrefix()
    {
        Open o;
        openDialog(o);
        user(o)->setText("old");
        // Focus starts in the password field, so finding it in the name field afterwards shows
        // that the shortcut moved it. The selected text means the next input replaces the old
        // name.
        password(o)->setFocus();
        QTest::keyClick(o.dialog.data(), Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(user(o)));
        QCOMPARE(user(o)->selectedText(), QStringLiteral("old"));
        o.dialog->close();
    }

    // The database change reports "DB_CHANGED" even when nothing was chosen.
    void databaseChangeReported()
    {
        Open o;
        openDialog(o);
        ModalAnswerer answerer;
        // Queued before the click, because the click brings up the database dialog. Only its close
        // button is pressed, so no file is chosen.
        answerer.clickChild("pushButtonClose");
        child<QPushButton>(o.dialog.data(), "pushLoginWithouDB")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().className, QStringLiteral("ManageDatabasesLite"));
        QCOMPARE(answerer.last().title, QStringLiteral("Change Database"));
        QVERIFY(!o.dialog->isVisible());
        QCOMPARE(int(o.result.status), 0);
        // The status is 0 although nobody logged in. A caller has to look at roleName for
        // "DB_CHANGED" before it takes status 0 for a session.
        QCOMPARE(o.result.roleName, QStringLiteral("DB_CHANGED"));
        QVERIFY(o.result.loginName.isEmpty());
    }

    // Without the security questions there is no recovery link; with them, an
    // empty name is an unknown user.
    void recoveryLink()
    {
        {
            // This dialog has a block of its own so that it is gone before a verifier is set; its
            // link has to be seen in the state without one.
            Open o;
            openDialog(o);
            QVERIFY(!child<QLabel>(o.dialog.data(), "label_forgot_password")->isEnabled());
            Artifacts::saveScreenshot(o.dialog.data(), "login_express");
            o.dialog->close();
        }
        SecurityAnswerCheck::setVerifier([](QWidget*, const QString&, const QString&) { return false; });
        Open o;
        openDialog(o);
        ModalAnswerer answerer;
        answerer.clickChild("pushButton");
        answerer.answerMessageBox(QMessageBox::Ok);
        // Emitting the signal stands in for a click on the link and avoids having to find the
        // link's position inside the label.
        emit child<QLabel>(o.dialog.data(), "label_forgot_password")->linkActivated("#");
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.records().value(0).title, QStringLiteral("Password Recovery"));
        QCOMPARE(answerer.last().title, QStringLiteral("Error"));
        QCOMPARE(answerer.last().text, QStringLiteral("This user does not exist in the system."));
        QVERIFY(o.dialog->isVisible());
        // The verifier is shared by the whole process, so it is cleared again; otherwise later
        // dialogs would be opened with recovery available.
        SecurityAnswerCheck::setVerifier({});
        o.dialog->close();
    }

    // A login whose log row cannot be written still succeeds, without a log id.
    void logInsertFails()
    {
        // Renaming the table makes the insert of the log row fail while the user table stays
        // readable, so the password check itself still passes.
        QVERIFY(ShellFixture::exec(inventory, "ALTER TABLE tbl_19 RENAME TO tbl_19_away"));
        CDBManager::instance()->removeInventory();
        Open o;
        openDialog(o);
        user(o)->setText("admin");
        password(o)->setText("pw");
        child<QPushButton>(o.dialog.data(), "buttonLogin")->click();
        QCOMPARE(int(o.result.status), 0);
        QVERIFY(o.result.loginLogId.isEmpty());
        CDBManager::instance()->removeInventory();
        // The other tests use the same file, so the log table gets its name back.
        QVERIFY(ShellFixture::exec(inventory, "ALTER TABLE tbl_19_away RENAME TO tbl_19"));
    }

    void factories()
    {
        // An unknown type yields a null pointer, not a default dialog, so callers must test for
        // null. Type 1 is the express form; 0 and 3 lie on either side of the known login types 1
        // and 2.
        LoginDialogFactory logins(nullptr);
        QVERIFY(logins.create(0).isNull());
        QVERIFY(logins.create(3).isNull());
        QVERIFY(qobject_cast<LoginDialogExpress*>(logins.create(1).data()));
        ManageDatabasesFactory databases(nullptr);
        QVERIFY(databases.create(0, true).isNull());
        QVERIFY(databases.create(-1, false).isNull());
    }

    // The network form: its connection widgets stay hidden.
    void networkForm()
    {
        LoginDialogNetwork dialog(nullptr);
        // The form has to be shown first: children of a hidden window report themselves as not
        // visible, and the two checks would then pass whatever the form does.
        dialog.show();
        QVERIFY(!child<QWidget>(&dialog, "label_mysql_server")->isVisible());
        QVERIFY(!child<QWidget>(&dialog, "pushButtonEditConnection")->isVisible());
        QCOMPARE(child<QLineEdit>(&dialog, "editUserName")->placeholderText(), QStringLiteral("Enter user name"));
        Artifacts::saveScreenshot(&dialog, "login_network");
        dialog.close();
    }
};

CORVALO_TEST_MAIN(TestLoginDialogs)
#include "tst_login_dialogs.moc"
