/*
 * Drives the users and roles dialogs through their own widgets, queues the answers to the message
 * boxes before each click, then checks the text of the last box and the rows in the database.
 * initTestCase builds one inventory that both test slots share, so their order counts:
 * managerRefused needs "Admin" in place and compares the tables before and after its refused
 * steps, while lastAdministrator ends by deleting that user. Each slot sets its own session before
 * it opens a dialog.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "ManageRoles.h"
#include "ManageUsers.h"
#include "ModalAnswerer.h"
#include "ShellFixture.h"
#include "TestMain.h"
#include "UserDialogsFixture.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QStringList>

#include <functional>

// Rights cannot be raised from the users and roles dialogs: a session that
// is not ADMINISTRATOR is refused every step that would, and nobody removes
// the last administrator.
class TestUsersRights : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;
    // Names the test database in the ShellFixture calls that read or write rows. An empty value
    // means the inventory could not be made, and initTestCase stops there.
    QString inventory;
    // Compared as a whole with the text of the box, so a change of wording in the dialogs has to
    // be repeated here.
    const QString refusal = QStringLiteral("You are not allowed to access this function. Please contact ADMINISTRATOR "
                                           "user of Corvalo and request desired permissions.");
    // Expected for a refused delete and for a refused role change alike; the box title, "Delete
    // User" or "Update User", tells the two apart.
    const QString lastAdministratorText = QStringLiteral("This is the last ADMINISTRATOR user of the system. It can not be "
                                                     "deleted or given another role.");

    // Picks the role by its visible text, so the test does not depend on the order of the combo
    // box. For an unknown text findText() gives -1, and setting that index clears the selection
    // without a failure at this point.
    static void chooseRole(QWidget* dialog, const QString& role)
    {
        auto* roles = child<QComboBox>(dialog, "comboRole");
        roles->setCurrentIndex(roles->findText(role));
    }

    // Finds the login in column 3 of the users table and selects that row. When the login is
    // missing, QVERIFY2 marks the test as failed but returns from this helper only, so the calling
    // slot goes on with its next line.
    static void selectUser(QWidget* dialog, const QString& login)
    {
        const int row = UserDialogsFixture::rowOf(dialog, 3, login);
        QVERIFY2(row >= 0, qPrintable(login));
        UserDialogsFixture::selectRow(dialog, row);
    }

    // Reads the modules granted to a role from the database instead of from the dialog. The fixed
    // order lets the result be compared with a literal list.
    QStringList modulesOf(int roleId)
    {
        return ShellFixture::rows(inventory, QString("select MODULE_ID from tbl_18 where ROLE_ID=%1 order by MODULE_ID")
                                                 .arg(roleId));
    }

private slots:
    void initTestCase()
    {
        // Removes what an earlier run left behind. artifactsDir() makes the folder again on each
        // call, so the call that feeds createInventory() below hands over a path that exists.
        QDir(Artifacts::artifactsDir()).removeRecursively();
        ShellFixture::prepareSettings();
        inventory = ShellFixture::createInventory(Artifacts::artifactsDir(), "inventory");
        QVERIFY(!inventory.isEmpty());
        // Older digests keep the fixture fast; nothing here logs in.
        QVERIFY(ShellFixture::addUser(inventory, "Admin", ShellFixture::legacyDigest("secret"), "ADMINISTRATOR"));
        QVERIFY(ShellFixture::addUser(inventory, "Mgr", ShellFixture::legacyDigest("mgr"), "MANAGER"));
        // The user without special rights whom a later step tries to make an administrator.
        QVERIFY(ShellFixture::addUser(inventory, "Sam", ShellFixture::legacyDigest("sam"), "SALES PERSON"));
        // Stores answers to questions 0, 1 and 2 for "Admin", taking the user ID from the login so
        // that no ID is assumed. lastAdministrator counts these three rows to see that a refused
        // delete left them in place.
        for (int question = 0; question < 3; ++question) {
            QVERIFY(ShellFixture::exec(inventory, QString("insert into tbl_13 (USER_ID, QUESTION_ID, ANSWER) select ID, "
                                                          "%1, '%2' from tbl_12 where LOGIN_NAME='Admin'")
                                                      .arg(question)
                                                      .arg(ShellFixture::legacyDigest("A"))));
        }
        // Role 4 is the one managerRefused puts in its session, and the change of its own modules
        // is among the steps tried there.
        QVERIFY(ShellFixture::exec(inventory, "insert into tbl_18 (ROLE_ID, MODULE_ID) values (4, 6), (4, 11)"));
    }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        CDBManager::instance()->removeInventory();
    }

    // A MANAGER holding modules 6 and 11 gets "Module Permission" for every
    // step that would raise rights, and the tables stay as they were.
    void managerRefused()
    {
        UserDialogsFixture::setSession("MANAGER", "4", {0, 1, 2, 3, 4, 5, 6, 11});
        // Taken after the session is set and before the first step, so a difference in the later
        // dump can only come from the steps.
        const QString before = UserDialogsFixture::tableDump(inventory);
        UserDialogsFixture::writeArtifact("before.txt", before);

        // One attempt to raise rights. The name is the failure message, and run() gets both
        // dialogs although a step works with just one of them.
        struct Step
        {
            const char* name;
            std::function<void(ManageUsers*, ManageRoles*)> run;
        };
        // The lambdas capture this to reach the answerer. Each queues its answers before click(),
        // because a modal box keeps click() from returning until it is closed.
        const Step steps[] = {
            {"add an administrator",
             [this](ManageUsers* users, ManageRoles*) {
                 // The form is filled in completely, with both passwords equal, so that the chosen
                 // role is what remains to be refused.
                 child<QLineEdit>(users, "editFirstName")->setText("Eve");
                 child<QLineEdit>(users, "editLastName")->setText("Vil");
                 child<QLineEdit>(users, "editLoginName")->setText("eve");
                 child<QLineEdit>(users, "editPassword")->setText("pw");
                 child<QLineEdit>(users, "editRepeastPassword")->setText("pw");
                 chooseRole(users, "ADMINISTRATOR");
                 answerer.answerMessageBox(QMessageBox::Ok);
                 child<QPushButton>(users, "pushButtonAdd")->click();
             }},
            {"make a user administrator",
             [this](ManageUsers* users, ManageRoles*) {
                 selectUser(users, "Sam");
                 chooseRole(users, "ADMINISTRATOR");
                 answerer.answerMessageBox(QMessageBox::Ok);
                 child<QPushButton>(users, "pushButtonUpdate")->click();
             }},
            {"change an administrator",
             [this](ManageUsers* users, ManageRoles*) {
                 // Here the new role is lower than the old one. The refusal must come from the
                 // user being an administrator, not from the role chosen, or a manager could
                 // demote one and set a known password.
                 selectUser(users, "Admin");
                 chooseRole(users, "MANAGER");
                 child<QLineEdit>(users, "editPassword")->setText("known");
                 child<QLineEdit>(users, "editRepeastPassword")->setText("known");
                 answerer.answerMessageBox(QMessageBox::Ok);
                 child<QPushButton>(users, "pushButtonUpdate")->click();
             }},
            {"delete an administrator",
             [this](ManageUsers* users, ManageRoles*) {
                 // Two boxes are expected: the question, answered with Yes, and then the refusal.
                 // "Admin" is also the last administrator at this point, yet the loop below wants
                 // the "Module Permission" box, so the check of rights has to win over the
                 // last-administrator rule.
                 selectUser(users, "Admin");
                 answerer.answerMessageBox(QMessageBox::Yes);
                 answerer.answerMessageBox(QMessageBox::Ok);
                 child<QPushButton>(users, "pushButtonDelete")->click();
             }},
            {"an administrator's answers",
             [this](ManageUsers* users, ManageRoles*) {
                 selectUser(users, "Admin");
                 answerer.answerMessageBox(QMessageBox::Ok);
                 child<QPushButton>(users, "pushPasswordRecovery")->click();
             }},
            {"the modules of the own role",
             [this](ManageUsers*, ManageRoles* roles) {
                 // Roles are looked up by name in column 1, unlike users. No selector answer is
                 // queued, so the refusal is expected before a choice of modules is offered.
                 UserDialogsFixture::selectRow(roles, UserDialogsFixture::rowOf(roles, 1, "MANAGER"));
                 answerer.answerMessageBox(QMessageBox::Ok);
                 child<QPushButton>(roles, "pushSetPermissions")->click();
             }},
            {"a module not held",
             [this](ManageUsers*, ManageRoles* roles) {
                 UserDialogsFixture::selectRow(roles, UserDialogsFixture::rowOf(roles, 1, "SALES PERSON"));
                 // Mixes a module the session holds with one it does not. The refusal can come
                 // only after the selection, so the selector is answered first and the message box
                 // second.
                 UserDialogsFixture::queueSelector(answerer, {"POINT OF SALE", "DATABASE MANAGEMENT"});
                 answerer.answerMessageBox(QMessageBox::Ok);
                 child<QPushButton>(roles, "pushSetPermissions")->click();
             }},
        };
        for (const Step& step : steps) {
            // New dialogs for each step keep typed fields and selected rows of one step out of the
            // next.
            ManageUsers users(nullptr);
            ManageRoles roles(nullptr);
            users.show();
            roles.show();
            // Has to come before run(), which queues the answers for this step.
            answerer.clear();
            step.run(&users, &roles);
            // Waits for the queued answers to be used up before last() is read. A missing box
            // shows here or in failures(), ahead of the check of title and text.
            QVERIFY(answerer.waitUntilDone());
            QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
            QVERIFY2(answerer.last().title == "Module Permission" && answerer.last().text == refusal, step.name);
        }
        const QString after = UserDialogsFixture::tableDump(inventory);
        UserDialogsFixture::writeArtifact("after.txt", after);
        // Must stay ahead of the grant below, which is allowed and changes the modules of a role.
        QCOMPARE(after, before);

        // Modules it holds may be granted to another role.
        ManageRoles roles(nullptr);
        roles.show();
        // The counterpart to the refusals: same session and same role as in the last step, but
        // each chosen module is now one the session holds, so the grant has to succeed.
        UserDialogsFixture::selectRow(&roles, UserDialogsFixture::rowOf(&roles, 1, "SALES PERSON"));
        UserDialogsFixture::queueSelector(answerer, {"POINT OF SALE", "PRODUCT MANAGEMENT", "USERS MANAGEMENT"});
        answerer.answerMessageBox(QMessageBox::Ok);
        child<QPushButton>(&roles, "pushSetPermissions")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text, QStringLiteral("Permissions updated for selected role."));
        // Role 2 is "SALES PERSON". The three modules chosen above are stored as 0, 1 and 11, all
        // of them in the list given to setSession().
        QCOMPARE(modulesOf(2), (QStringList{"0", "1", "11"}));
    }

    // The last administrator can be neither deleted nor given another role,
    // by any session; with a second one present the delete goes through.
    void lastAdministrator()
    {
        // The strongest session there is, with an empty module list, so a refusal below comes from
        // the rule about the last administrator and not from missing rights.
        UserDialogsFixture::setSession("ADMINISTRATOR", "1", {});
        ManageUsers users(nullptr);
        users.show();
        selectUser(&users, "Admin");
        answerer.answerMessageBox(QMessageBox::Yes);
        answerer.answerMessageBox(QMessageBox::Ok);
        child<QPushButton>(&users, "pushButtonDelete")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Delete User"));
        QCOMPARE(answerer.last().text, lastAdministratorText);

        // Selects the user again so that this step does not depend on what the refused delete left
        // selected. An update asks no question first, so one answer is enough.
        selectUser(&users, "Admin");
        chooseRole(&users, "MANAGER");
        answerer.answerMessageBox(QMessageBox::Ok);
        child<QPushButton>(&users, "pushButtonUpdate")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Update User"));
        QCOMPARE(answerer.last().text, lastAdministratorText);
        // Reads role and number of answers as one row joined by "|". "ADMINISTRATOR|3" shows that
        // neither refusal changed the role and that the delete did not remove the three answers
        // before it was turned down.
        QCOMPARE(ShellFixture::rows(inventory, "select r.NAME, (select count(*) from tbl_13 a where a.USER_ID=u.ID) "
                                               "from tbl_12 u join tbl_11 r on u.ROLE_ID=r.ID where LOGIN_NAME='Admin'"),
                 QStringList{"ADMINISTRATOR|3"});

        // Written straight to the database, behind the back of the open dialog; a second dialog is
        // therefore opened after it.
        QVERIFY(ShellFixture::addUser(inventory, "Boss", ShellFixture::legacyDigest("boss"), "ADMINISTRATOR"));
        ManageUsers again(nullptr);
        again.show();
        selectUser(&again, "Admin");
        answerer.answerMessageBox(QMessageBox::Yes);
        answerer.answerMessageBox(QMessageBox::Ok);
        child<QPushButton>(&again, "pushButtonDelete")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text, QStringLiteral("User deleted from the system."));
        // "Boss" alone remains, so the delete took "Admin" and the system still has an
        // administrator.
        QCOMPARE(ShellFixture::rows(inventory, "select LOGIN_NAME from tbl_12 u join tbl_11 r on u.ROLE_ID=r.ID "
                                               "where r.NAME='ADMINISTRATOR'"),
                 QStringList{"Boss"});
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }
};

CORVALO_TEST_MAIN(TestUsersRights)
#include "tst_users_rights.moc"
