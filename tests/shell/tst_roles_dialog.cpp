/*
 * Drives the roles dialog by clicking its buttons and checks each outcome twice: by the message
 * box it shows and by reading the inventory tables directly. The tests share one inventory file
 * and one answerer, and they depend on their order. names() leaves a role that deleting() needs,
 * and failingPermissions() comes last because it drops the open inventory and works on a second
 * file. Every answer to a box or list is queued before the click that opens it.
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

#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QStringList>

// The roles dialog: names, the system role, deleting, and each role's modules
// written as one set or not at all.
class TestRolesDialog : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;
    // The inventory that createInventory() returned. The tests query and change it directly,
    // beside the dialog, which is how they check what was stored and how they play the part of
    // another terminal.
    QString roles;

    // A failed QVERIFY2 returns from this helper only. A missing role marks the test as failed,
    // but the calling test goes on.
    static void selectRole(QWidget* dialog, const QString& name)
    {
        const int row = UserDialogsFixture::rowOf(dialog, 1, name);
        QVERIFY2(row >= 0, qPrintable(name));
        UserDialogsFixture::selectRow(dialog, row);
    }

    // Sorted by module, so a comparison does not depend on the order in which the rows were
    // written.
    static QStringList modulesOf(const QString& file, int roleId)
    {
        return ShellFixture::rows(file, QString("select MODULE_ID from tbl_18 where ROLE_ID=%1 order by MODULE_ID").arg(roleId));
    }

    // Presses a button with one message box expected; returns its text.
    QString press(QWidget* dialog, const char* button)
    {
        // Queued before the click, because a modal box runs inside click(), which does not return
        // until the box is closed.
        answerer.answerMessageBox(QMessageBox::Ok);
        child<QPushButton>(dialog, button)->click();
        // The placeholder makes the caller's comparison fail visibly, where last() could hold the
        // text of an earlier box.
        if (!answerer.waitUntilDone()) {
            return QStringLiteral("(no answer)");
        }
        // Title and text are joined so that one comparison covers both, as in "Error | Role
        // already exists in the system".
        return answerer.last().title + " | " + answerer.last().text;
    }

private slots:
    void initTestCase()
    {
        // Must come before createInventory(), which puts its file in this same directory.
        QDir(Artifacts::artifactsDir()).removeRecursively();
        ShellFixture::prepareSettings();
        roles = ShellFixture::createInventory(Artifacts::artifactsDir(), "roles");
        QVERIFY(!roles.isEmpty());
        // This user is what makes deleting() see the MANAGER role refused.
        QVERIFY(ShellFixture::addUser(roles, "Mgr", ShellFixture::legacyDigest("m"), "MANAGER"));
        UserDialogsFixture::setSession("ADMINISTRATOR", "1", {});
    }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        CDBManager::instance()->removeInventory();
    }

    // Duplicates regardless of case, the system role's three refusals, and a
    // name kept with its blanks.
    void names()
    {
        ManageRoles dialog(nullptr);
        dialog.show();
        // Whole rows are kept, so the later comparisons catch a changed name as well as an added
        // or removed role.
        const QStringList before = ShellFixture::rows(roles, "select * from tbl_11 order by ID");
        child<QLineEdit>(&dialog, "lineEdit")->setText("manager");
        QCOMPARE(press(&dialog, "pushButtonAdd"), QStringLiteral("Error | Role already exists in the system"));
        // No other name is typed after the selection, and the update is still expected to be
        // refused: the role's own name counts as a duplicate.
        selectRole(&dialog, "MANAGER");
        QCOMPARE(press(&dialog, "pushButtonUpdate"), QStringLiteral("Error | Role already exists in the system"));
        QCOMPARE(ShellFixture::rows(roles, "select * from tbl_11 order by ID"), before);

        selectRole(&dialog, "ADMINISTRATOR");
        // Typed after the row is selected. BOSS is no existing name, so the refusal comes from the
        // role and not from a duplicate.
        child<QLineEdit>(&dialog, "lineEdit")->setText("BOSS");
        QCOMPARE(press(&dialog, "pushButtonUpdate"), QStringLiteral("Update Role | This is system role and can not be edited."));
        QCOMPARE(press(&dialog, "pushButtonDelete"), QStringLiteral("Delete Role | This is system role and can not be deleted."));
        QCOMPARE(press(&dialog, "pushSetPermissions"),
                 QStringLiteral("Set Permissions | This is system role and has access to all modules."));
        QCOMPARE(ShellFixture::rows(roles, "select * from tbl_11 order by ID"), before);

        child<QLineEdit>(&dialog, "lineEdit")->setText(" CLERK ");
        QCOMPARE(press(&dialog, "pushButtonAdd"), QStringLiteral("New Role | New role added to system."));
        // The brackets make the blanks around the name visible in the result.
        QCOMPARE(ShellFixture::rows(roles, "select '[' || NAME || ']' from tbl_11 where NAME like '%CLERK%'"),
                 QStringList{"[ CLERK ]"});
        QVERIFY(child<QLineEdit>(&dialog, "lineEdit")->text().isEmpty());
        // Adding a role also ends the selection of ADMINISTRATOR made above, so the button asks
        // for a role first.
        QCOMPARE(press(&dialog, "pushSetPermissions"),
                 QStringLiteral("Set Permissions | No role selected. Please select a role first."));
        Artifacts::saveScreenshot(&dialog, "manage_roles");
    }

    // A role users hold stays; one without users goes with its permissions.
    void deleting()
    {
        // The role was added by names(). Without it the id is empty, and the insert below fails on
        // malformed SQL.
        const QString clerk = ShellFixture::rows(roles, "select ID from tbl_11 where NAME=' CLERK '").value(0);
        // Gives the role two permission rows, so that the deletion has something to take along.
        QVERIFY(ShellFixture::exec(roles, "insert into tbl_18 (ROLE_ID, MODULE_ID) values (" + clerk + ", 0), (" + clerk + ", 3)"));
        ManageRoles dialog(nullptr);
        dialog.show();
        selectRole(&dialog, "MANAGER");
        QCOMPARE(press(&dialog, "pushButtonDelete"),
                 QStringLiteral("Error | Role can not be deleted because users exist for this role in the system"));
        QCOMPARE(ShellFixture::rows(roles, "select count(*) from tbl_11 where NAME='MANAGER'"), QStringList{"1"});

        selectRole(&dialog, " CLERK ");
        // Clicked directly and not through press(), because this deletion is expected to show no
        // box.
        child<QPushButton>(&dialog, "pushButtonDelete")->click();
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        QCOMPARE(ShellFixture::rows(roles, "select count(*) from tbl_11 where ID=" + clerk), QStringList{"0"});
        QCOMPARE(ShellFixture::rows(roles, "select count(*) from tbl_18 where ROLE_ID=" + clerk), QStringList{"0"});
    }

    // The ticked modules replace the role's; a cancelled list writes nothing
    // and shows nothing.
    void permissions()
    {
        ManageRoles dialog(nullptr);
        dialog.show();
        selectRole(&dialog, "ASSISTANT MANAGER");
        // The list is queued here and the message box inside press(), which is the order in which
        // they open.
        UserDialogsFixture::queueSelector(answerer, {"POINT OF SALE", "SALES MANAGEMENT", "REPORTS MANAGEMENT"});
        QCOMPARE(press(&dialog, "pushSetPermissions"), QStringLiteral("Permissions | Permissions updated for selected role."));
        // Role 5 is ASSISTANT MANAGER, which has modules 0, 1 and 2 in a new inventory, as
        // failingPermissions() shows. Ticking three others must therefore remove 1 and 2 as well
        // as add 3 and 8.
        QCOMPARE(modulesOf(roles, 5), (QStringList{"0", "3", "8"}));

        // Empties the records, so that the count below covers the cancelled list alone.
        answerer.clear();
        UserDialogsFixture::queueSelector(answerer, {"BACKUP"}, false);
        child<QPushButton>(&dialog, "pushSetPermissions")->click();
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        QCOMPARE(answerer.records().size(), 1); // the list only
        QCOMPARE(modulesOf(roles, 5), (QStringList{"0", "3", "8"}));
    }

    // A role another terminal deleted after the list was read: neither its
    // new name nor its modules are reported as saved.
    void removedElsewhere()
    {
        ManageRoles dialog(nullptr);
        dialog.show();
        child<QLineEdit>(&dialog, "lineEdit")->setText("TEMP");
        QCOMPARE(press(&dialog, "pushButtonAdd"), QStringLiteral("New Role | New role added to system."));
        selectRole(&dialog, "TEMP");
        // Deleted behind the dialog's back after the selection, so the dialog still holds a row
        // that no longer exists.
        QVERIFY(ShellFixture::exec(roles, "delete from tbl_11 where NAME = 'TEMP'"));
        child<QLineEdit>(&dialog, "lineEdit")->setText("TEMPORARY");
        QCOMPARE(press(&dialog, "pushButtonUpdate"),
                 QStringLiteral("Error | The role could not be saved: it was removed on another terminal."));

        // Put back before the second dialog is built, so that its list includes the role.
        QVERIFY(ShellFixture::exec(roles, "insert into tbl_11 (NAME) values ('TEMP')"));
        ManageRoles again(nullptr);
        again.show();
        selectRole(&again, "TEMP");
        // Read while the row still exists, because the last check needs the id to look for
        // leftover permissions.
        const QString id = ShellFixture::rows(roles, "select ID from tbl_11 where NAME = 'TEMP'").value(0);
        QVERIFY(ShellFixture::exec(roles, "delete from tbl_11 where NAME = 'TEMP'"));
        UserDialogsFixture::queueSelector(answerer, {"POINT OF SALE"});
        QCOMPARE(press(&again, "pushSetPermissions"),
                 QStringLiteral("Permissions | Permissions could not be updated: the role was removed on another "
                                "terminal."));
        // The pattern covers both TEMP and TEMPORARY, so neither attempt may have created the role
        // again.
        QCOMPARE(ShellFixture::rows(roles, "select count(*) from tbl_11 where NAME like 'TEMP%'"), QStringList{"0"});
        QCOMPARE(ShellFixture::rows(roles, "select count(*) from tbl_18 where ROLE_ID = " + id), QStringList{"0"});
    }

    // The users dialog's Roles button is gated by module 6.
    void rolesButtonGated()
    {
        // The session holds module 11 but not 6, so the button must refuse.
        UserDialogsFixture::setSession("SALES PERSON", "2", {11});
        ManageUsers users(nullptr);
        users.show();
        QCOMPARE(press(&users, "pushRolesManagement"),
                 QStringLiteral("Module Permission | You are not allowed to access this function. Please contact "
                                "ADMINISTRATOR user of Corvalo and request desired permissions."));
        // Puts back the session from initTestCase() for the test that follows.
        UserDialogsFixture::setSession("ADMINISTRATOR", "1", {});
    }

    // A failing insert leaves the previous modules and says so; messages.txt
    // holds this case only.
    void failingPermissions()
    {
        // Saves the messages of the earlier tests under another name before they are cleared. The
        // transcript written in cleanupTestCase() then holds only what follows.
        answerer.writeTranscript("roles_messages.txt");
        answerer.clear();
        const QString failing = ShellFixture::createInventory(Artifacts::artifactsDir(), "roles_fail");
        QVERIFY(!failing.isEmpty());
        // Drops the open inventory, so that the dialog built below works on the second file, where
        // the trigger is.
        CDBManager::instance()->removeInventory();
        // The trigger lets a role's first row in and refuses the next. If the old rows are deleted
        // first, module 0 goes in at count 0 and module 3 is refused at count 1. The failure then
        // falls in the middle of the change, and only undoing the whole set brings back 0, 1 and
        // 2.
        QVERIFY(ShellFixture::exec(failing, "CREATE TRIGGER permissions_fail BEFORE INSERT ON tbl_18 "
                                            "WHEN (SELECT count(*) FROM tbl_18 WHERE ROLE_ID = NEW.ROLE_ID) >= 1 "
                                            "BEGIN SELECT RAISE(ABORT, 'insert refused'); END"));
        ManageRoles dialog(nullptr);
        dialog.show();
        selectRole(&dialog, "ASSISTANT MANAGER");
        UserDialogsFixture::queueSelector(answerer, {"POINT OF SALE", "SALES MANAGEMENT", "REPORTS MANAGEMENT"});
        QCOMPARE(press(&dialog, "pushSetPermissions"),
                 QStringLiteral("Permissions | Permissions could not be updated. The previous permissions of this role "
                                "are kept."));
        QCOMPARE(modulesOf(failing, 5), (QStringList{"0", "1", "2"}));
        // press() returns only the last box, so this rules out a success message shown before the
        // failure.
        QVERIFY(!UserDialogsFixture::sawMessage(answerer, "Permissions", "Permissions updated for selected role."));
    }
};

CORVALO_TEST_MAIN(TestRolesDialog)
#include "tst_roles_dialog.moc"
