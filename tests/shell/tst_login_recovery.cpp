#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "LoginDialogExpress.h"
#include "LoginDialogFactory.h"
#include "LoginResult.h"
#include "MainWindowExpress.h"
#include "ModalAnswerer.h"
#include "PasswordHash.h"
#include "SecurityAnswerCheck.h"
#include "ShellFixture.h"
#include "TestMain.h"

#include <QSettings>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QVariant>

// Password recovery by security answers (the verify step stood in) and the
// lock screen of the sales screen.
class TestLoginRecovery : public QObject
{
    Q_OBJECT

private:
    // Handle of the inventory database, kept so that the tests can query and change its rows
    // directly, beside the application's own access.
    QString inventory;
    QStringList verified; // user ids the stand-in was asked about
    bool answersRight = true;
    // Created as the last step of initTestCase, so a null pointer means that setup stopped early.
    // The test object is its parent and owns it.
    ModalAnswerer* answerer = nullptr;

    // Gives 0 both for an empty table and for a query without a result, so the tests compare a
    // count taken before with one taken after and don't rely on a fixed number.
    int logRows() { return ShellFixture::rows(inventory, "select count(*) from tbl_19").value(0).toInt(); }

    // Queues: the name prompt, and for an administrator the notice before the questions.
    void queueRecovery(const QString& name)
    {
        // Fills in the name prompt and confirms it. Message boxes that follow the prompt are
        // queued by the caller, after this call, so that the answers stand in the order in which
        // the boxes open.
        answerer->answerWith([name](QWidget* prompt) {
            child<QLineEdit>(prompt, "lineEditValue")->setText(name);
            child<QPushButton>(prompt, "pushButton")->click();
        });
    }

private slots:
    void initTestCase()
    {
        ShellFixture::prepareSettings();
        const QString folder = Artifacts::artifactsDir();
        QVERIFY(!ShellFixture::createSales(folder, "sales").isEmpty());
        inventory = ShellFixture::createInventory(folder, "inventory");
        QVERIFY(!inventory.isEmpty());
        QVERIFY(ShellFixture::addUser(inventory, "Admin", hashPassword("secret"), "ADMINISTRATOR"));
        // Differs from the administrator in letter case alone. A lookup that ignored case could
        // take one for the other and give this sales person the administrator's recovery.
        QVERIFY(ShellFixture::addUser(inventory, "ADMIN", hashPassword("other"), "SALES PERSON"));
        CDBManager::instance()->removeInventory();
        // Replaces the question dialog: it notes the id it was asked about and returns the current
        // value of answersRight, read through the captured test object at the time of the call.
        SecurityAnswerCheck::setVerifier([this](QWidget*, const QString& id, const QString&) {
            verified << id;
            return answersRight;
        });
        answerer = new ModalAnswerer(this);
    }

    void cleanupTestCase()
    {
        // Qt Test runs this function even when initTestCase failed, so the answerer may not exist
        // yet.
        if (!answerer) {
            return;
        }
        answerer->writeTranscript();
        ShellFixture::keepSettings();
    }

    // The administrator's own row is logged in by the id that was verified;
    // another user's name only gets the advice to ask an administrator.
    void recoveryThroughMainWindow()
    {
        const int rowsBefore = logRows();
        // Runs while the login dialog is open and queues further answers from inside this one.
        // Each linkActivated call opens the prompts, so their answers have to be in the queue
        // before the signal is emitted. Both attempts use the same dialog, which must still be
        // visible after the first is turned down.
        answerer->answerWith([this](QWidget* login) {
            QVERIFY(child<QLabel>(login, "label_forgot_password")->isEnabled());
            // "ADMIN" is not an administrator.
            queueRecovery("ADMIN");
            answerer->answerMessageBox(QMessageBox::Ok);
            emit child<QLabel>(login, "label_forgot_password")->linkActivated("#");
            QVERIFY(login->isVisible());
            // "Admin" is.
            queueRecovery("Admin");
            answerer->answerMessageBox(QMessageBox::Ok);
            emit child<QLabel>(login, "label_forgot_password")->linkActivated("#");
        });
        // Building the window brings up the login, which is why the whole script above is queued
        // first.
        MainWindowExpress window;
        QVERIFY(answerer->waitUntilDone());
        QVERIFY2(answerer->failures().isEmpty(), qPrintable(answerer->failures().join("; ")));

        const QList<ModalRecord>& records = answerer->records();
        bool advised = false;
        for (const ModalRecord& r : records) {
            if (r.title == "Password Recovery" && r.text.startsWith("Please contact ADMINISTRATOR user of Corvalo")) {
                advised = true;
            }
        }
        QVERIFY(advised);
        const QString adminId = ShellFixture::rows(inventory, "select ID from tbl_12 where LOGIN_NAME='Admin'").value(0);
        // Exactly one id is expected. An entry for "ADMIN" would mean that the questions had been
        // put to a user who is not an administrator.
        QCOMPARE(verified, QStringList{adminId});
        QCOMPARE(CAppContext::instance()->loginName, QStringLiteral("Admin"));
        QCOMPARE(CAppContext::instance()->roleName, QStringLiteral("ADMINISTRATOR"));
        // Recovery sets the session's name and role but opens no login-log entry; the row count at
        // the end checks the same thing in the database.
        QVERIFY(CAppContext::instance()->loginLogId.isEmpty());
        QCOMPARE(child<QPushButton>(&window, "pushLoginLogout")->text(), QStringLiteral("Logout\nAdmin"));
        QTest::qWait(100);
        Artifacts::saveScreenshot(&window, "recovered");
        QCOMPARE(logRows(), rowsBefore);
    }

    // When the verified user's row cannot be read, the dialog says so and stays.
    void failingRowRead()
    {
        LoginDialogFactory factory(nullptr);
        QSharedPointer<LoginDialog> dialog = factory.create(1);
        LoginResult result;
        dialog->setResult(&result);
        dialog->show();
        SecurityAnswerCheck::setVerifier([this](QWidget*, const QString&, const QString&) {
            // The row goes away between the lookup and the read.
            ShellFixture::exec(inventory, "UPDATE tbl_12 SET ROLE_ID = 999 WHERE LOGIN_NAME='Admin'");
            return true;
        });
        queueRecovery("Admin");
        // Two boxes are expected in this order: the notice before the questions, then the read
        // error. The error is therefore the last record checked below.
        answerer->answerMessageBox(QMessageBox::Ok);
        answerer->answerMessageBox(QMessageBox::Ok);
        emit child<QLabel>(dialog.data(), "label_forgot_password")->linkActivated("#");
        QVERIFY(answerer->waitUntilDone());
        QCOMPARE(answerer->last().title, QStringLiteral("Error"));
        QCOMPARE(answerer->last().text, QStringLiteral("The user could not be read from the database. Please try again."));
        QVERIFY(dialog->isVisible());
        // The result must look as if no login had happened: the status is still 1 and no name was
        // filled in.
        QCOMPARE(int(result.status), 1);
        QVERIFY(result.loginName.isEmpty());
        // Gives the administrator the proper role again, looked up by name because the id is not
        // fixed here. The lock screen test logs in with this same user.
        ShellFixture::exec(inventory, "UPDATE tbl_12 SET ROLE_ID = (SELECT ID FROM tbl_11 WHERE NAME='ADMINISTRATOR') "
                                      "WHERE LOGIN_NAME='Admin'");
        dialog->close();
    }

    // The lock screen: fixed user, no Cancel, a wrong password counts, the
    // right one closes it without a login-log row.
    void lockScreen()
    {
        const int rowsBefore = logRows();
        LoginDialogFactory factory(nullptr);
        QSharedPointer<LoginDialog> dialog = factory.create(1);
        dialog->lockScreen("Admin");
        dialog->setModal(true);
        // Holds the status text between the two attempts. The second attempt may change the label
        // or close the dialog, so the text is copied while it can still be read.
        QString firstStatus;
        answerer->answerWith([&firstStatus](QWidget* w) {
            QVERIFY(!child<QLineEdit>(w, "editUserName")->isEnabled());
            QCOMPARE(child<QLineEdit>(w, "editUserName")->text(), QStringLiteral("Admin"));
            QVERIFY(!child<QPushButton>(w, "buttonCancel")->isVisible());
            QVERIFY(!child<QWidget>(w, "groupTop")->isVisible());
            QCOMPARE(child<QLabel>(w, "labelStatus")->text(), QStringLiteral("Enter password to unlock the screen."));
            Artifacts::saveScreenshot(w, "locked");
            child<QLineEdit>(w, "editPassword")->setText("wrong");
            child<QPushButton>(w, "buttonLogin")->click();
            firstStatus = child<QLabel>(w, "labelStatus")->text();
            child<QLineEdit>(w, "editPassword")->setText("secret");
            // The wrong password goes through the button and the right one through the Return key,
            // so both ways of submitting are covered.
            QTest::keyClick(child<QLineEdit>(w, "editPassword"), Qt::Key_Return);
        });
        // Blocks until the dialog closes. The queued answer does the unlocking from within this
        // call, so it has to be set up first.
        dialog->exec();
        QVERIFY(answerer->waitUntilDone());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("POS Locked"));
        // The number counts failed attempts and starts at one: a single wrong password gives
        // "(1)".
        QCOMPARE(firstStatus, QStringLiteral("Login failed. Please try again (1)"));
        QVERIFY(!dialog->isVisible());
        QCOMPARE(logRows(), rowsBefore);
    }
};

CORVALO_TEST_MAIN(TestLoginRecovery)
#include "tst_login_recovery.moc"
