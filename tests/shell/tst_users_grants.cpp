/*
 * Plays a session with a chosen role, lets it change users or roles through the dialogs, and
 * checks from the message and the tables what it was allowed to do. No login runs: a test sets the
 * role, its modules and the user's ID in CAppContext and UserRights before it opens a dialog.
 * Setup and checks use the connection of CDBManager, so the inventory has to be created before the
 * first query. The tests share that inventory, so they put back or delete the users they depend on
 * before they start.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "ManageRoles.h"
#include "ManageUsers.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "PasswordHash.h"
#include "RoleStore.h"
#include "ShellFixture.h"
#include "TestMain.h"
#include "UserDialogsFixture.h"
#include "UserRights.h"

#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

// What the users dialog lets a session grant, run on SQLite and (the "_mysql"
// run) on MariaDB: an administrator anything, anybody else only roles whose
// modules he holds, never a new role for himself (also after renaming
// himself), and no changes to or deletion of a user whose role holds modules
// he lacks.
class TestUsersGrants : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;
    // Needed by addUser() only; the queries of this class go through CDBManager instead.
    QString inventory;
    const bool onServer = MysqlTestServer::selected();

    // The database's message is logged here because the callers see just true or false.
    static bool exec(const QString& sql)
    {
        QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
        if (!query.exec(sql)) {
            qWarning() << sql << query.lastError().text();
            return false;
        }
        return true;
    }

    static QString value(const QString& sql)
    {
        QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
        return query.exec(sql) && query.next() ? query.value(0).toString() : QStringLiteral("<none>");
    }

    static QString roleOf(const QString& login)
    {
        return value("select r.NAME from tbl_12 u join tbl_11 r on r.ID = u.ROLE_ID where u.LOGIN_NAME = '" + login
                     + "'");
    }

    // The login name doubles as the password, so "Sam" is stored with the hash of "Sam".
    bool addUser(const QString& login, const QString& role)
    {
        return onServer ? ShellFixture::addMysqlUser(inventory, login, hashPassword(login), role)
                        : ShellFixture::addUser(inventory, login, hashPassword(login), role);
    }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        ShellFixture::prepareSettings();
        // With the help messages off, adding a user brings up no tip about the role. The
        // successful rows of grants() therefore need no queued answer.
        CAppContext::instance()->settings->setValue("do_not_show_help_messages", true);
        if (onServer) {
            CORVALO_REQUIRE_MYSQL();
            inventory = ShellFixture::createMysqlSchemas("users_grants");
        } else {
            inventory = ShellFixture::createInventory(Artifacts::artifactsDir(), "inventory");
        }
        QVERIFY(!inventory.isEmpty());
        // MANAGER (4) holds modules 0-5 and the users module; AUDITOR holds
        // module 12, which the manager lacks.
        QVERIFY(exec("insert into tbl_18 (ROLE_ID, MODULE_ID) values (4, 11)"));
        QVERIFY(exec("insert into tbl_11 (NAME) values ('AUDITOR')"));
        // The ID of AUDITOR was assigned by the database, so it is looked up by name.
        QVERIFY(exec("insert into tbl_18 (ROLE_ID, MODULE_ID) select ID, 12 from tbl_11 where NAME = 'AUDITOR'"));
        // Module 0 is one the manager holds too. AUDITOR thus overlaps with his role and still
        // must be refused to him: holding some of a role's modules is not enough.
        QVERIFY(exec("insert into tbl_18 (ROLE_ID, MODULE_ID) select ID, 0 from tbl_11 where NAME = 'AUDITOR'"));
        // The first element names the pair type, and the plain braces after it take their type
        // from there. Admin2 is not used by any row; it keeps an administrator in the table while
        // a row turns Admin into a MANAGER.
        for (const auto& user : {std::pair<const char*, const char*>{"Admin", "ADMINISTRATOR"},
                                 {"Admin2", "ADMINISTRATOR"},
                                 {"Mgr", "MANAGER"},
                                 {"Sam", "SALES PERSON"},
                                 {"Aud", "AUDITOR"}}) {
            QVERIFY(addUser(user.first, user.second));
        }
    }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        CDBManager::instance()->removeInventory();
    }

    void grants_data()
    {
        QTest::addColumn<QString>("session");  // login of the session
        QTest::addColumn<QString>("action");   // "save", "rename, then save" (the target first renamed) or "delete"
        QTest::addColumn<QString>("target");   // user to change; empty: a new user "Newbie"
        QTest::addColumn<QString>("role");     // role chosen in the dialog
        QTest::addColumn<bool>("password");    // a new password typed
        QTest::addColumn<QString>("refusal");  // start of the message; empty: saved
        // Where several reasons apply, the rows also fix which one is reported. Sam asking for
        // MANAGER for himself lacks its modules, yet gets the message about his own role. Sam
        // giving Mgr the role PURCHASE MANAGER, which he does not hold either, gets the message
        // about the stronger user.
        const QString notHeld = "You can not give this role: it holds modules that you do not have.";
        const QString ownRole = "You can not change your own role. Please contact ADMINISTRATOR user of Corvalo.";
        const QString stronger = "You can not change this user: the user's role holds modules that you do not have.";
        const QString refused = "You are not allowed to access this function. Please contact ADMINISTRATOR user of "
                                "Corvalo and request desired permissions.";
        QTest::newRow("administrator: anyone to AUDITOR") << "Admin" << "save" << "Sam" << "AUDITOR" << false << "";
        QTest::newRow("administrator: his own role") << "Admin" << "save" << "Admin" << "MANAGER" << false << "";
        QTest::newRow("administrator: a new AUDITOR") << "Admin" << "save" << "" << "AUDITOR" << true << "";
        QTest::newRow("manager: a held role") << "Mgr" << "save" << "Sam" << "PURCHASE MANAGER" << false << "";
        QTest::newRow("manager: a new cashier") << "Mgr" << "save" << "" << "SALES PERSON" << true << "";
        // The role is sent along with the form but is the one he already has, so this is not a
        // change of role and his new password is saved.
        QTest::newRow("manager: his own details") << "Mgr" << "save" << "Mgr" << "MANAGER" << true << "";
        // AUDITOR holds modules 0 and 12. The manager has 0 but not 12, and the one missing module
        // is enough for the refusal.
        QTest::newRow("manager: a role not held") << "Mgr" << "save" << "Sam" << "AUDITOR" << false << notHeld;
        QTest::newRow("manager: a new user, role not held") << "Mgr" << "save" << "" << "AUDITOR" << true << notHeld;
        QTest::newRow("manager: his own role") << "Mgr" << "save" << "Mgr" << "SALES PERSON" << false << ownRole;
        QTest::newRow("manager: a stronger user's password") << "Mgr" << "save" << "Aud" << "AUDITOR" << true << stronger;
        // The role asked for is one the manager may give, so the refusal can only come from the
        // role Aud has at present. Without that check he could demote somebody who holds more than
        // he does.
        QTest::newRow("manager: a stronger user to cashier") << "Mgr" << "save" << "Aud" << "SALES PERSON" << false << stronger;
        QTest::newRow("cashier: another role for someone") << "Sam" << "save" << "Mgr" << "PURCHASE MANAGER" << false << stronger;
        QTest::newRow("cashier: a role not held") << "Sam" << "save" << "" << "PURCHASE MANAGER" << true << notHeld;
        QTest::newRow("cashier: his own role") << "Sam" << "save" << "Sam" << "MANAGER" << false << ownRole;
        // After the rename, the session's login name "Mgr" no longer matches any row. Only a
        // comparison by ID still recognises him as the user being changed.
        QTest::newRow("manager: renamed, then his own role")
            << "Mgr" << "rename, then save" << "Mgr" << "SALES PERSON" << false << ownRole;
        // A refused delete shows the general message about permissions, not the one a refused
        // update gives.
        QTest::newRow("manager: deletes a stronger user") << "Mgr" << "delete" << "Aud" << "" << false << refused;
        QTest::newRow("manager: deletes a cashier") << "Mgr" << "delete" << "Sam" << "" << false << "";
    }

    // Resets the users, sets up the session, then follows one of three paths: a delete, which ends
    // the test early, an update of an existing user, or an Add when the target is empty. A rename
    // is done first where the row asks for it.
    void grants()
    {
        QFETCH(QString, session);
        QFETCH(QString, action);
        QFETCH(QString, target);
        QFETCH(QString, role);
        QFETCH(bool, password);
        QFETCH(QString, refusal);
        // Every row starts from the same users.
        QVERIFY(exec("delete from tbl_12 where LOGIN_NAME = 'Newbie'"));
        // Undoes the rename row before the loop below counts logins; otherwise "Mgr" would seem to
        // be missing and a second manager would be added.
        QVERIFY(exec("update tbl_12 set LOGIN_NAME = 'Mgr' where LOGIN_NAME = 'Renamed'"));
        for (const auto& user : {std::pair<const char*, const char*>{"Admin", "ADMINISTRATOR"},
                                 {"Mgr", "MANAGER"},
                                 {"Sam", "SALES PERSON"},
                                 {"Aud", "AUDITOR"}}) {
            // A row that deletes a user leaves him missing for the next one, so he is added again.
            if (value(QStringLiteral("select count(*) from tbl_12 where LOGIN_NAME = '%1'").arg(user.first)) == "0") {
                QVERIFY(addUser(user.first, user.second));
            }
            // "First" is a marker. The test types "Changed", so a later look at FIRST_NAME tells
            // whether the form was saved, even in rows that keep the role.
            QVERIFY(exec(QStringLiteral("update tbl_12 set ROLE_ID = (select ID from tbl_11 where NAME = '%1'), "
                                        "FIRST_NAME = 'First' where LOGIN_NAME = '%2'")
                             .arg(user.second, user.first)));
        }
        // Read after the reset, so the session matches the stored role. In the row that changes
        // Admin to MANAGER, the rights are still those of an administrator when the save starts.
        const QString sessionRole = roleOf(session);
        const QString roleId = value("select ID from tbl_11 where NAME = '" + sessionRole + "'");
        QList<int> modules;
        QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
        QVERIFY(query.exec("select MODULE_ID from tbl_18 where ROLE_ID = " + roleId));
        while (query.next()) {
            modules << query.value(0).toInt();
        }
        UserDialogsFixture::setSession(sessionRole, roleId, modules);
        CAppContext::instance()->loginName = session;
        // The ID is set besides the login name because it stays the same when the user renames
        // himself.
        UserRights::setSessionUserId(value("select ID from tbl_12 where LOGIN_NAME = '" + session + "'"));
        // Compared after each refused save. It matters most in the row that types a new password
        // for Aud.
        const QString passwordBefore = value("select PASSWORD from tbl_12 where LOGIN_NAME = 'Aud'");
        const QString roleBefore = target.isEmpty() ? QString() : roleOf(target);

        ManageUsers dialog(nullptr);
        dialog.show();
        if (action == "rename, then save") {
            // The login name changed in a save of its own; the role comes next.
            UserDialogsFixture::selectRow(&dialog, UserDialogsFixture::rowOf(&dialog, 3, target));
            child<QLineEdit>(&dialog, "editLoginName")->setText("Renamed");
            child<QPushButton>(&dialog, "pushButtonUpdate")->click();
            // Finding the old role under the new name shows that the rename was saved and left the
            // role alone.
            QCOMPARE(roleOf("Renamed"), roleBefore);
            // QFETCH made a local copy, so changing it affects this run only. The lookups that
            // follow need the name as it is now stored.
            target = QStringLiteral("Renamed");
        }
        if (action == "delete") {
            UserDialogsFixture::selectRow(&dialog, UserDialogsFixture::rowOf(&dialog, 3, target));
            // Both outcomes take two boxes: the confirmation first, then either the success
            // message or the refusal. The right is thus judged after the user has said Yes.
            answerer.answerMessageBox(QMessageBox::Yes);
            answerer.answerMessageBox(QMessageBox::Ok);
            child<QPushButton>(&dialog, "pushButtonDelete")->click();
            QVERIFY(answerer.waitUntilDone());
            QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
            QCOMPARE(answerer.last().text, refusal.isEmpty() ? QStringLiteral("User deleted from the system.") : refusal);
            QCOMPARE(value("select count(*) from tbl_12 where LOGIN_NAME = '" + target + "'"),
                     refusal.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
            if (!refusal.isEmpty()) {
                QCOMPARE(roleOf(target), roleBefore);
            }
            // Clears the answerer before the early return, so that the next row does not start
            // with what this one left.
            answerer.clear();
            return;
        }
        if (!target.isEmpty()) {
            // A missing user would give a negative row, and the test would then press Update with
            // nobody selected.
            const int row = UserDialogsFixture::rowOf(&dialog, 3, target);
            QVERIFY(row >= 0);
            UserDialogsFixture::selectRow(&dialog, row);
        } else {
            child<QLineEdit>(&dialog, "editLoginName")->setText("Newbie");
            child<QLineEdit>(&dialog, "editLastName")->setText("New");
        }
        child<QLineEdit>(&dialog, "editFirstName")->setText("Changed");
        // Otherwise the fields stay empty, which on an update means that the stored password is
        // kept.
        if (password) {
            child<QLineEdit>(&dialog, "editPassword")->setText("taken-over");
            child<QLineEdit>(&dialog, "editRepeastPassword")->setText("taken-over");
        }
        auto* roles = child<QComboBox>(&dialog, "comboRole");
        roles->setCurrentIndex(roles->findText(role));
        // A role name missing from the box would give -1, and the test would then be checking a
        // form without a role.
        QVERIFY(roles->currentIndex() >= 0);
        // A save that succeeds shows nothing. An answer queued for it would stay unused, and the
        // wait below is for all of them to be used.
        if (!refusal.isEmpty()) {
            answerer.answerMessageBox(QMessageBox::Ok);
        }
        child<QPushButton>(&dialog, target.isEmpty() ? "pushButtonAdd" : "pushButtonUpdate")->click();
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));

        const QString changed = target.isEmpty() ? QStringLiteral("Newbie") : target;
        if (refusal.isEmpty()) {
            QCOMPARE(roleOf(changed), role);
            QCOMPARE(value("select FIRST_NAME from tbl_12 where LOGIN_NAME = '" + changed + "'"), QString("Changed"));
        } else {
            QCOMPARE(answerer.last().text, refusal);
            QCOMPARE(value("select count(*) from tbl_12 where LOGIN_NAME = 'Newbie'"), QString("0"));
            if (!target.isEmpty()) {
                QCOMPARE(roleOf(target), roleBefore);
                QCOMPARE(value("select FIRST_NAME from tbl_12 where LOGIN_NAME = '" + target + "'"), QString("First"));
            }
            // Holds for all refused rows, whoever the target was: a refusal must not have stored
            // the typed password for Aud.
            QCOMPARE(value("select PASSWORD from tbl_12 where LOGIN_NAME = 'Aud'"), passwordBefore);
        }
        answerer.clear();
    }

    // A manager moved to SALES PERSON while logged in: his session still
    // lists MANAGER's modules, but what he may grant follows his role as
    // stored now, on the roles screen and on the users screen.
    void demotedDuringSession_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("role"); // role edited, or given to a new user
        QTest::addColumn<QString>("refusal");
        const QString refused = "You are not allowed to access this function. Please contact ADMINISTRATOR user of "
                                "Corvalo and request desired permissions.";
        // The two roles screens differ in when they refuse. His present role is refused at once,
        // while for another role the module selector opens first and the refusal follows his
        // choice.
        QTest::newRow("roles: his new role") << "roles" << "SALES PERSON" << refused;
        QTest::newRow("roles: another role, a module he had") << "roles" << "PURCHASE MANAGER" << refused;
        QTest::newRow("users: a new user with his old role")
            << "users" << "MANAGER" << "You can not give this role: it holds modules that you do not have.";
    }

    // The session is built while he is a MANAGER and the stored role is changed afterwards, so the
    // two disagree when the dialog opens. The checks then show which of them the dialog goes by.
    void demotedDuringSession()
    {
        QFETCH(QString, screen);
        QFETCH(QString, role);
        QFETCH(QString, refusal);
        QVERIFY(exec("delete from tbl_12 where LOGIN_NAME = 'Newbie'"));
        const QString manager = value("select ID from tbl_11 where NAME = 'MANAGER'");
        const QString cashier = value("select ID from tbl_11 where NAME = 'SALES PERSON'");
        const QString edited = value("select ID from tbl_11 where NAME = '" + role + "'");
        QList<int> modules;
        QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
        QVERIFY(query.exec("select MODULE_ID from tbl_18 where ROLE_ID = " + manager));
        while (query.next()) {
            modules << query.value(0).toInt();
        }
        // Without module 11 in the session's list, a refusal would prove nothing, as the stale
        // list alone would already explain it.
        QVERIFY(modules.contains(11));
        QVERIFY(exec("update tbl_12 set ROLE_ID = " + manager + " where LOGIN_NAME = 'Mgr'"));
        UserDialogsFixture::setSession("MANAGER", manager, modules);
        CAppContext::instance()->loginName = "Mgr";
        UserRights::setSessionUserId(value("select ID from tbl_12 where LOGIN_NAME = 'Mgr'"));
        // Another administrator demotes him.
        QVERIFY(exec("update tbl_12 set ROLE_ID = " + cashier + " where LOGIN_NAME = 'Mgr'"));
        // Runs on each way out of the function, including a failed check that returns early, so
        // Mgr is a manager again for the next test.
        const auto restore = qScopeGuard([this, manager] {
            exec("update tbl_12 set ROLE_ID = " + manager + " where LOGIN_NAME = 'Mgr'");
        });
        const QString permissionsBefore = value("select count(*) from tbl_18 where ROLE_ID = " + edited);

        if (screen == "roles") {
            // The role being edited must lack module 11 at the start. Ticking it is then a real
            // new grant, which the counts at the end would reveal.
            QCOMPARE(value("select count(*) from tbl_18 where MODULE_ID = 11 and ROLE_ID = " + edited), QString("0"));
            // The selector works with texts, so the IDs from tbl_18 are translated through
            // RoleStore::modules(). The list ends up as the modules the role already has plus
            // "USERS MANAGEMENT", so the attempt adds one module and takes none away.
            QStringList ticked{"USERS MANAGEMENT"};
            QVERIFY(query.exec("select MODULE_ID from tbl_18 where ROLE_ID = " + edited));
            while (query.next()) {
                for (const RoleStore::Module& module : RoleStore::modules()) {
                    if (module.id == query.value(0).toInt()) {
                        ticked << module.text;
                    }
                }
            }
            ManageRoles dialog(nullptr);
            dialog.show();
            // In the roles dialog the name is in column 1; the users dialog has the login name in
            // column 3.
            UserDialogsFixture::selectRow(&dialog, UserDialogsFixture::rowOf(&dialog, 1, role));
            // His own present role is refused before the selector opens, so a selector answer
            // queued for it would never be used.
            if (role != "SALES PERSON") {
                UserDialogsFixture::queueSelector(answerer, ticked);
            }
            answerer.answerMessageBox(QMessageBox::Ok);
            child<QPushButton>(&dialog, "pushSetPermissions")->click();
        } else {
            ManageUsers dialog(nullptr);
            dialog.show();
            child<QLineEdit>(&dialog, "editLoginName")->setText("Newbie");
            child<QLineEdit>(&dialog, "editFirstName")->setText("New");
            child<QLineEdit>(&dialog, "editLastName")->setText("User");
            child<QLineEdit>(&dialog, "editPassword")->setText("newbie");
            child<QLineEdit>(&dialog, "editRepeastPassword")->setText("newbie");
            auto* roles = child<QComboBox>(&dialog, "comboRole");
            // MANAGER is the role he had when the session began. By his session's list he could
            // still give it, by his stored role he can not.
            roles->setCurrentIndex(roles->findText(role));
            answerer.answerMessageBox(QMessageBox::Ok);
            child<QPushButton>(&dialog, "pushButtonAdd")->click();
        }
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        QCOMPARE(answerer.last().text, refusal);
        QCOMPARE(value("select count(*) from tbl_18 where ROLE_ID = " + edited), permissionsBefore);
        // MANAGER was given module 11 in initTestCase() and has to keep it; the two roles edited
        // on the roles screen must still be without it.
        QCOMPARE(value("select count(*) from tbl_18 where MODULE_ID = 11 and ROLE_ID = " + edited),
                 QString(role == "MANAGER" ? "1" : "0"));
        QCOMPARE(value("select count(*) from tbl_12 where LOGIN_NAME = 'Newbie'"), QString("0"));
        answerer.clear();
    }

    // A user another terminal deleted after the list was read: neither the
    // update nor the delete is reported as done.
    void removedElsewhere()
    {
        // An administrator's session keeps the checks on rights out of the way, so the only thing
        // that can go wrong is the missing user.
        UserDialogsFixture::setSession("ADMINISTRATOR", value("select ID from tbl_11 where NAME = 'ADMINISTRATOR'"), {});
        UserRights::setSessionUserId(value("select ID from tbl_12 where LOGIN_NAME = 'Admin'"));
        QVERIFY(addUser("Gone", "SALES PERSON"));
        for (const char* button : {"pushButtonUpdate", "pushButtonDelete"}) {
            // The first pass uses the user added above and deletes him. The second pass finds the
            // count at "0" and adds him again.
            if (value("select count(*) from tbl_12 where LOGIN_NAME = 'Gone'") == "0") {
                QVERIFY(addUser("Gone", "SALES PERSON"));
            }
            ManageUsers dialog(nullptr);
            dialog.show();
            // Selected while he still exists and deleted right after, so the dialog goes on
            // showing a user who is gone. An UPDATE or DELETE that matches no row is not an error
            // in SQL, so the dialog has to notice by itself that nothing was changed.
            UserDialogsFixture::selectRow(&dialog, UserDialogsFixture::rowOf(&dialog, 3, "Gone"));
            QVERIFY(exec("delete from tbl_12 where LOGIN_NAME = 'Gone'"));
            child<QLineEdit>(&dialog, "editFirstName")->setText("Back");
            // Wrapped in a QByteArray to compare the text; comparing two const char pointers would
            // compare addresses.
            const bool update = QByteArray(button) == "pushButtonUpdate";
            // Delete asks for confirmation before it reports, whereas Update goes straight to the
            // message.
            if (!update) {
                answerer.answerMessageBox(QMessageBox::Yes);
            }
            answerer.answerMessageBox(QMessageBox::Ok);
            child<QPushButton>(&dialog, button)->click();
            QVERIFY(answerer.waitUntilDone());
            QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
            QCOMPARE(answerer.last().text, update ? QString("This user was removed on another terminal. The changes "
                                                            "were not saved.")
                                                  : QString("This user was removed on another terminal."));
            // Looking for "Back" as well catches an update that brought the user back or wrote the
            // typed name into somebody else's row.
            QCOMPARE(value("select count(*) from tbl_12 where LOGIN_NAME = 'Gone' or FIRST_NAME = 'Back'"),
                     QString("0"));
            answerer.clear();
        }
    }
};

CORVALO_TEST_MAIN(TestUsersGrants)
#include "tst_users_grants.moc"
