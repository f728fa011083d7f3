/*
 * Deletes a user through ManageUsers and counts what is left in tbl_12 and tbl_13, once when the
 * delete works and once when a trigger stops it. Both tests make their own inventory file and then
 * take the same path through deleteAdminShowingSalesPerson(), so the trigger is the only
 * difference. The dialog reaches its data through the shared CDBManager, which must let go of the
 * previous file before a dialog is opened on a new one.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "ManageUsers.h"
#include "ModalAnswerer.h"
#include "ShellFixture.h"
#include "TestMain.h"
#include "UserDialogsFixture.h"

#include <QComboBox>
#include <QDir>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QStringList>

// Deleting a user takes the user's recovery answers along, whatever the role
// box shows, and a delete that fails leaves both.
class TestUsersDeleteAnswers : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;

    // A file with two administrators, the first with three answers.
    static QString makeInventory(const QString& name)
    {
        const QString file = ShellFixture::createInventory(Artifacts::artifactsDir(), name);
        // The dialogs open the new file.
        CDBManager::instance()->removeInventory();
        // An empty result tells the caller that the setup failed. Other stays in place, so
        // deleting Admin does not remove the last administrator.
        if (file.isEmpty() || !ShellFixture::addUser(file, "Admin", ShellFixture::legacyDigest("a"), "ADMINISTRATOR")
            || !ShellFixture::addUser(file, "Other", ShellFixture::legacyDigest("o"), "ADMINISTRATOR")) {
            return QString();
        }
        // The user's ID is looked up by login name, as the database assigned it. Questions 0, 1
        // and 2 make the three rows that failedDeleteKeepsBoth() expects to find again.
        for (int question = 0; question < 3; ++question) {
            ShellFixture::exec(file, QString("insert into tbl_13 (USER_ID, QUESTION_ID, ANSWER) select ID, %1, '%2' "
                                             "from tbl_12 where LOGIN_NAME='Admin'")
                                         .arg(question)
                                         .arg(ShellFixture::legacyDigest("A")));
        }
        return file;
    }

    void deleteAdminShowingSalesPerson()
    {
        ManageUsers dialog(nullptr);
        dialog.show();
        UserDialogsFixture::selectRow(&dialog, UserDialogsFixture::rowOf(&dialog, 3, "Admin"));
        auto* roles = child<QComboBox>(&dialog, "comboRole");
        // The box now differs from the stored role, so a delete that went by the box would treat
        // an administrator as a sales person.
        roles->setCurrentIndex(roles->findText("SALES PERSON"));
        // Used in this order: Yes to the confirmation, then Ok to the message with the result.
        answerer.answerMessageBox(QMessageBox::Yes);
        answerer.answerMessageBox(QMessageBox::Ok);
        child<QPushButton>(&dialog, "pushButtonDelete")->click();
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        ShellFixture::prepareSettings();
        // No login runs here, so the session is set by hand.
        UserDialogsFixture::setSession("ADMINISTRATOR", "1", {});
    }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        CDBManager::instance()->removeInventory();
    }

    void deletedWithAnswers()
    {
        const QString file = makeInventory("inventory");
        QVERIFY(!file.isEmpty());
        deleteAdminShowingSalesPerson();
        QCOMPARE(answerer.last().text, QStringLiteral("User deleted from the system."));
        QCOMPARE(ShellFixture::rows(file, "select count(*) from tbl_12 where LOGIN_NAME='Admin'"), QStringList{"0"});
        QCOMPARE(ShellFixture::rows(file, "select count(*) from tbl_13"), QStringList{"0"});
    }

    void failedDeleteKeepsBoth()
    {
        const QString file = makeInventory("delete_fail");
        QVERIFY(!file.isEmpty());
        // ABORT undoes only the statement that failed. Answers already deleted by an earlier
        // statement would return only if both deletes share a transaction that is rolled back.
        QVERIFY(ShellFixture::exec(file, "CREATE TRIGGER delete_fail BEFORE DELETE ON tbl_12 "
                                         "BEGIN SELECT RAISE(ABORT, 'delete refused'); END"));
        deleteAdminShowingSalesPerson();
        QCOMPARE(answerer.last().title, QStringLiteral("Delete User"));
        QCOMPARE(answerer.last().text, QStringLiteral("This user could not be removed from the system."));
        QCOMPARE(ShellFixture::rows(file, "select count(*) from tbl_12 where LOGIN_NAME='Admin'"), QStringList{"1"});
        QCOMPARE(ShellFixture::rows(file, "select count(*) from tbl_13"), QStringList{"3"});
    }
};

CORVALO_TEST_MAIN(TestUsersDeleteAnswers)
#include "tst_users_delete_answers.moc"
