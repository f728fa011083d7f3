/*
 * Drives the recovery link of the login dialog with scripted answers, then checks the dialogs, the
 * application context and the database. Modal windows block the code that opens them, so a test
 * first queues its answers in answerer, then triggers the action, then calls waitUntilDone and
 * looks at failures and last. The constant mode picks the schema setup, the row reader and the
 * window class, which lets the same cases run on either database. The cases share one inventory,
 * and the last one ends by changing Admin's password.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "LoginDialog.h"
#include "LoginDialogFactory.h"
#include "LoginResult.h"
#include "MainWindowExpress.h"
#include "MainWindowNetwork.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "PasswordHash.h"
#include "Progress.h"
#include "SecurityAnswers.h"
#include "ShellFixture.h"
#include "TestMain.h"
#include "UserDialogs.h"
#include "UserDialogsFixture.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QSettings>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <memory>

// The forgotten-password road of the login dialogs with the real security
// questions: the link is offered, wrong answers keep the dialog, and right
// ones log the administrator's own row in without a login-log row. Built
// twice: single-user, and network against MariaDB.
class TestPasswordRecovery : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;
    // Holds what createMysqlSchemas returns in mode 2 and what createInventory returns in mode 1;
    // rows() hands it to the matching reader.
    QString inventory;
    const QStringList answers = {"Rome", "Paris", "Mr Smith"};

    // 2 is network and 1 single-user, the same number LoginDialogFactory::create takes.
    const int mode = MysqlTestServer::selected() ? 2 : 1;
    QStringList rows(const QString& sql)
    {
        return mode == 2 ? ShellFixture::mysqlRows(inventory, sql) : ShellFixture::rows(inventory, sql);
    }

    // An empty result becomes 0 through value(0) and toInt, so it looks the same as an empty
    // table.
    int logRows() { return rows("select count(*) from tbl_19").value(0).toInt(); }

    // The name prompt, the notice before the questions, then the questions
    // answered (and, when they stay open, closed).
    void queueRecovery(const QString& name, const QStringList& typed, bool* stayedOpen)
    {
        // The name is captured by value because this step runs after queueRecovery has returned.
        // For the same reason the bool behind stayedOpen has to live until waitUntilDone is
        // through.
        answerer.answerWith([name](QWidget* prompt) {
            child<QLineEdit>(prompt, "lineEditValue")->setText(name);
            child<QPushButton>(prompt, "pushButton")->click();
        });
        answerer.answerMessageBox(QMessageBox::Ok);
        // The box reporting the outcome opens while fillAnswers is still at work, so its answer is
        // queued first, from inside this step.
        answerer.answerWith([this, typed, stayedOpen](QWidget* questions) {
            answerer.answerMessageBox(QMessageBox::Ok);
            UserDialogsFixture::fillAnswers(questions, typed);
            *stayedOpen = questions->isVisible();
            // Right answers close the questions by themselves. After wrong ones they have to be
            // closed here, or the modal dialog would go on blocking the link's handler.
            if (*stayedOpen) {
                child<QPushButton>(questions, "pushClose")->click();
            }
        });
    }

private slots:
    void initTestCase()
    {
        // In single-user mode the databases are created in this folder, so files of an earlier run
        // have to go first.
        QDir(Artifacts::artifactsDir()).removeRecursively();
        ShellFixture::prepareSettings();
        CAppContext::instance()->settings->setValue("show_mode_switch_tip_network", false);
        if (mode == 2) {
            CORVALO_REQUIRE_MYSQL();
            inventory = ShellFixture::createMysqlSchemas("password_recovery");
            QVERIFY(!inventory.isEmpty());
            QVERIFY(ShellFixture::addMysqlUser(inventory, "Admin", hashPassword("secret"), "ADMINISTRATOR"));
            // Sam has another role than ADMINISTRATOR and serves the refusal case.
            QVERIFY(ShellFixture::addMysqlUser(inventory, "Sam", hashPassword("sam"), "SALES PERSON"));
        } else {
            const QString folder = Artifacts::artifactsDir();
            QVERIFY(!ShellFixture::createSales(folder, "sales").isEmpty());
            inventory = ShellFixture::createInventory(folder, "inventory");
            QVERIFY(!inventory.isEmpty());
            QVERIFY(ShellFixture::addUser(inventory, "Admin", hashPassword("secret"), "ADMINISTRATOR"));
            QVERIFY(ShellFixture::addUser(inventory, "Sam", hashPassword("sam"), "SALES PERSON"));
        }
        // Security answers are stored under the user's ID, not the login name, so the ID is read
        // back first.
        const QString adminId = rows("select ID from tbl_12 where LOGIN_NAME='Admin'").value(0);
        QVERIFY(SecurityAnswers::save(adminId, answers));
        CDBManager::instance()->removeInventory();
        registerUserDialogs();
    }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        CDBManager::instance()->removeInventory();
    }

    // The link is offered; a user who is not an administrator is sent to one,
    // and wrong answers keep both dialogs open.
    void refusals()
    {
        LoginDialogFactory factory(nullptr);
        QSharedPointer<LoginDialog> dialog = factory.create(mode);
        LoginResult result;
        // The outcome is read from this object; a loginName still empty at the end shows that
        // nobody was logged in.
        dialog->setResult(&result);
        dialog->show();
        auto* link = child<QLabel>(dialog.data(), "label_forgot_password");
        QVERIFY(link->isEnabled());
        Artifacts::saveScreenshot(dialog.data(), mode == 2 ? "login_forgot_network" : "login_forgot");

        // Queued by hand instead of through queueRecovery, because no questions follow for Sam:
        // the message box comes right after the name.
        answerer.answerWith([](QWidget* prompt) {
            child<QLineEdit>(prompt, "lineEditValue")->setText("Sam");
            child<QPushButton>(prompt, "pushButton")->click();
        });
        answerer.answerMessageBox(QMessageBox::Ok);
        emit link->linkActivated("#");
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(answerer.last().text.startsWith("Please contact ADMINISTRATOR user of Corvalo for resetting your password."));

        bool stayedOpen = false;
        // Two of the three answers are right, so a single wrong one has to be enough for a
        // refusal.
        queueRecovery("Admin", {"Rome", "Paris", "Mr Jones"}, &stayedOpen);
        emit link->linkActivated("#");
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        QVERIFY(stayedOpen);
        QCOMPARE(answerer.last().text, QStringLiteral("Not verified successfully. Please try again."));
        QVERIFY(dialog->isVisible());
        QVERIFY(result.loginName.isEmpty());
        dialog->close();
    }

    // Right answers log the administrator's own row in; no login-log row.
    void recoveredThroughMainWindow()
    {
        // Counted before the window exists, since building it brings up the login.
        const int before = logRows();
        // Starts as true, so the later check for false also proves that the questions step ran. In
        // refusals the start value is false for the same reason.
        bool stayedOpen = true;
        answerer.answerWith([this, &stayedOpen](QWidget* login) {
            // "rome" and "PARIS" differ from the stored answers in case alone and still have to be
            // accepted. The steps are queued from inside the login step, just before the link
            // opens the first prompt.
            queueRecovery("Admin", {"rome", "PARIS", "Mr Smith"}, &stayedOpen);
            emit child<QLabel>(login, "label_forgot_password")->linkActivated("#");
        });
        std::unique_ptr<MainWindow> window;
        if (mode == 2) {
            window = std::make_unique<MainWindowNetwork>();
        } else {
            window = std::make_unique<MainWindowExpress>();
        }
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        QVERIFY(!stayedOpen);
        QCOMPARE(CAppContext::instance()->loginName, QStringLiteral("Admin"));
        QCOMPARE(CAppContext::instance()->roleName, QStringLiteral("ADMINISTRATOR"));
        QCOMPARE(child<QPushButton>(window.get(), "pushLoginLogout")->text(), QStringLiteral("Logout\nAdmin"));
        QCOMPARE(logRows(), before);

        // The recovered administrator sets a new password in the users dialog
        // (in network mode built behind the busy window, hidden before it runs).
        answerer.answerWith([this](QWidget* users) {
            QCOMPARE(users->metaObject()->className(), "ManageUsers");
            // With no Progress under the parent the loop has nothing to check, so the same step
            // serves both modes.
            for (const Progress* busy : users->parentWidget()->findChildren<Progress*>()) {
                QVERIFY(!busy->isVisible());
            }
            // Looks for the login name in column 3; a negative row means it was not found.
            const int row = UserDialogsFixture::rowOf(users, 3, "Admin");
            QVERIFY(row >= 0);
            // The row is selected before the typing, so that Update applies to Admin.
            UserDialogsFixture::selectRow(users, row);
            child<QLineEdit>(users, "editPassword")->setText("renewed");
            child<QLineEdit>(users, "editRepeastPassword")->setText("renewed");
            answerer.answerMessageBox(QMessageBox::Ok); // the note to keep the password
            child<QPushButton>(users, "pushButtonUpdate")->click();
            child<QPushButton>(users, "pushButtonClose")->click();
        });
        child<QAction>(window.get(), "actionManage_Users")->trigger();
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        QCOMPARE(answerer.last().title, QStringLiteral("Password"));
        // Reads the stored value back and checks it with verifyPassword, which shows that the
        // update reached the database and not just the dialog.
        QVERIFY(verifyPassword("renewed", rows("select PASSWORD from tbl_12 where LOGIN_NAME='Admin'").value(0)));
        window->close();
    }
};

CORVALO_TEST_MAIN(TestPasswordRecovery)
#include "tst_password_recovery.moc"
