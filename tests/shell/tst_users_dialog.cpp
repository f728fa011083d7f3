/*
 * Fills in the ManageUsers form, presses Add or Update, and compares both the message and the rows
 * of tbl_12 with what is expected. The tests share one inventory and depend on their order: add()
 * creates "ann", and the later tests look that user up, try to add the name again or change the
 * row. A fresh dialog is built for each test, so only the database carries state from one to the
 * next. An expected message has its answer queued before the click, because the click does not
 * return while the message is open.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "ManageUsers.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "PasswordHash.h"
#include "ShellFixture.h"
#include "TestMain.h"
#include "UserDialogsFixture.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTableView>

// The users dialog on a real inventory: adding, the refusals of Add and
// Update, an update that keeps the password, and a failing update. Built
// twice: on SQLite, and on MariaDB where login names compare without case.
class TestUsersDialog : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;
    QString inventory; // SQLite file or MariaDB schema

    // Decided once for the whole run; the setup, the queries and the tests that apply to one
    // database only all branch on it.
    const bool onServer = MysqlTestServer::selected();
    // A row comes back as one string with its columns joined by "|", and the list holds one string
    // per row.
    QStringList rows(const QString& sql)
    {
        return onServer ? ShellFixture::mysqlRows(inventory, sql) : ShellFixture::rows(inventory, sql);
    }

    // The fields are first name, last name, login name, password and repeated password, in that
    // order. value() gives an empty string for a missing entry, and a role that the box does not
    // know gives index -1, which leaves no role chosen.
    static void fill(QWidget* dialog, const QStringList& fields, const QString& role)
    {
        child<QLineEdit>(dialog, "editFirstName")->setText(fields.value(0));
        child<QLineEdit>(dialog, "editLastName")->setText(fields.value(1));
        child<QLineEdit>(dialog, "editLoginName")->setText(fields.value(2));
        child<QLineEdit>(dialog, "editPassword")->setText(fields.value(3));
        child<QLineEdit>(dialog, "editRepeastPassword")->setText(fields.value(4));
        auto* roles = child<QComboBox>(dialog, "comboRole");
        roles->setCurrentIndex(roles->findText(role));
    }

    // Empty when no such user exists. The database's own comparison decides the match, so on
    // MariaDB "ANN" would find "ann" as well.
    QString passwordOf(const QString& login)
    {
        return rows("select PASSWORD from tbl_12 where LOGIN_NAME='" + login + "'").value(0);
    }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        ShellFixture::prepareSettings();
        if (onServer) {
            CORVALO_REQUIRE_MYSQL();
            inventory = ShellFixture::createMysqlSchemas("users_dialog");
            QVERIFY(!inventory.isEmpty());
            // The user table gets an administrator on either database, stored with the same
            // hashPassword() that verifyPassword() is the counterpart of.
            QVERIFY(ShellFixture::addMysqlUser(inventory, "Admin", hashPassword("secret"), "ADMINISTRATOR"));
        } else {
            inventory = ShellFixture::createInventory(Artifacts::artifactsDir(), "inventory");
            QVERIFY(!inventory.isEmpty());
            QVERIFY(ShellFixture::addUser(inventory, "Admin", hashPassword("secret"), "ADMINISTRATOR"));
        }
        // There is no main window and so no login in this test; the dialog takes the rights of the
        // session set here.
        UserDialogsFixture::setSession("ADMINISTRATOR", "1", {});
    }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        CDBManager::instance()->removeInventory();
    }

    // A new user is stored with the house hash and the chosen role's id; the
    // form is cleared afterwards.
    void add()
    {
        ManageUsers dialog(nullptr);
        dialog.show();
        fill(&dialog, {"Ann", "Lee", "ann", "pw1", "pw1"}, "SALES PERSON");
        answerer.acceptDialog(); // the tip about the role's permissions
        child<QPushButton>(&dialog, "pushButtonAdd")->click();
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        QCOMPARE(answerer.last().title, QStringLiteral("User Role"));
        // For "ann" this gives the hash's first four characters "$p2$", its length 45, and 2 as
        // the ID of SALES PERSON. It checks the form of the hash only; verifyPassword() below
        // shows that it belongs to "pw1".
        QCOMPARE(rows("select LOGIN_NAME, substr(PASSWORD,1,4), length(PASSWORD), ROLE_ID from tbl_12 "
                      "where LOGIN_NAME='ann'"),
                 QStringList{"ann|$p2$|45|2"});
        QVERIFY(verifyPassword("pw1", passwordOf("ann")));
        for (const char* field : {"editFirstName", "editLastName", "editLoginName", "editPassword", "editRepeastPassword"}) {
            QVERIFY2(child<QLineEdit>(&dialog, field)->text().isEmpty(), field);
        }
        // An index of -1 means that no role is chosen, so the next user does not silently get the
        // role of the last one.
        QCOMPARE(child<QComboBox>(&dialog, "comboRole")->currentIndex(), -1);

        auto* view = child<QTableView>(&dialog, "tableView");
        QStringList visible;
        // The model has more columns than the user sees. Asking the view which ones are hidden
        // leaves the visible headers in model order.
        for (int column = 0; column < view->model()->columnCount(); ++column) {
            if (!view->isColumnHidden(column)) {
                visible << view->model()->headerData(column, Qt::Horizontal).toString();
            }
        }
        QCOMPARE(visible, (QStringList{"First Name", "Last Name", "Login Name", "Role"}));
        QVERIFY(UserDialogsFixture::rowOf(&dialog, 3, "ann") >= 0);
        // Column numbers are those of the model and count hidden columns too: 3 is the login name
        // and 5 the role, although the role is the fourth visible column.
        QCOMPARE(view->model()->index(UserDialogsFixture::rowOf(&dialog, 3, "ann"), 5).data().toString(),
                 QStringLiteral("SALES PERSON"));
        // Wide enough for the four columns with the test machine's larger font.
        dialog.resize(1000, dialog.height());
        // Lets the event loop handle the resize and the repaint before the picture is taken.
        QTest::qWait(50);
        Artifacts::saveScreenshot(&dialog, onServer ? "manage_users_mysql" : "manage_users");
    }

    // Add refuses a mismatch, an empty repeat, and a login name that exists
    // by the database's comparison.
    void addRefused_data()
    {
        // The login name has to be free in the rows that test the passwords or the missing last
        // name, or the refusal could have a second cause. "bo" is never stored, as those rows are
        // all refused.
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        const QString mismatch = "Password does not match with the 'Repeat Password'. Please double check the value.";
        const QString exists = "This user already exists in the system. Please choose some other user name.";
        QTest::newRow("mismatch") << QStringList{"Bo", "Ray", "bo", "pw1", "pw2"} << "Error" << mismatch;
        QTest::newRow("empty repeat") << QStringList{"Bo", "Ray", "bo", "pw1", ""} << "Error" << mismatch;
        QTest::newRow("no last name") << QStringList{"Bo", "", "bo", "pw1", "pw1"} << "Error"
                                      << "No data provided. Please enter valid data.";
        // Relies on the "ann" that add() stored.
        QTest::newRow("same name") << QStringList{"Ann", "Lee", "ann", "pw1", "pw1"} << "User Name" << exists;
        if (onServer) {
            // Added on the server only: there "ANN" equals "ann". On SQLite the same input is
            // accepted, which caseOnlyAcceptedOnSqlite() checks.
            QTest::newRow("case only") << QStringList{"Ann", "Lee", "ANN", "pw1", "pw1"} << "User Name" << exists;
        }
    }

    void addRefused()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, title);
        QFETCH(QString, text);
        // The whole table is compared before and after, so a changed row is noticed as well as an
        // added one. Ordering by ID keeps the comparison from depending on the order in which the
        // database returns rows.
        const QStringList before = rows("select * from tbl_12 order by ID");
        ManageUsers dialog(nullptr);
        dialog.show();
        fill(&dialog, fields, "SALES PERSON");
        answerer.answerMessageBox(QMessageBox::Ok);
        child<QPushButton>(&dialog, "pushButtonAdd")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, title);
        QCOMPARE(answerer.last().text, text);
        QCOMPARE(rows("select * from tbl_12 order by ID"), before);
        // After a refusal the form keeps what was typed, whereas a successful Add clears it.
        QCOMPARE(child<QLineEdit>(&dialog, "editLoginName")->text(), fields.value(2));
    }

    // SQLite compares login names exactly: "ANN" beside "ann" is a new user.
    void caseOnlyAcceptedOnSqlite()
    {
        if (onServer) {
            QSKIP("MariaDB compares login names without case");
        }
        ManageUsers dialog(nullptr);
        dialog.show();
        // The last name "Upper" marks the new row, so the query below cannot be satisfied by the
        // row of "ann", whose last name is "Lee".
        fill(&dialog, {"Ann", "Upper", "ANN", "pw2", "pw2"}, "SALES PERSON");
        answerer.acceptDialog();
        child<QPushButton>(&dialog, "pushButtonAdd")->click();
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        QCOMPARE(rows("select LAST_NAME from tbl_12 where LOGIN_NAME='ANN'"), QStringList{"Upper"});
    }

    // Both password fields empty keep the stored hash byte for byte; only the
    // repeat field filled is a mismatch.
    void updateKeepsPassword()
    {
        // Taken before the dialog opens, as the value the second save has to leave untouched.
        const QString before = passwordOf("ann");
        qInfo("PASSWORD before: %s", qPrintable(before));
        ManageUsers dialog(nullptr);
        dialog.show();
        // Selecting the row is what fills the form and enables Update, as the next two checks
        // confirm.
        UserDialogsFixture::selectRow(&dialog, UserDialogsFixture::rowOf(&dialog, 3, "ann"));
        QCOMPARE(child<QLineEdit>(&dialog, "editFirstName")->text(), QStringLiteral("Ann"));
        QVERIFY(child<QPushButton>(&dialog, "pushButtonUpdate")->isEnabled());

        // First try: the password is empty and the repeat is "x", so they differ. An update that
        // looked at the password field alone would take this for "no new password" and save.
        child<QLineEdit>(&dialog, "editRepeastPassword")->setText("x");
        answerer.answerMessageBox(QMessageBox::Ok);
        child<QPushButton>(&dialog, "pushButtonUpdate")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text,
                 QStringLiteral("Password does not match with the 'Repeat Password'. Please double check the value."));

        // Second try: both fields are empty and only the first name changes. No answer is queued,
        // since a successful update is expected to show no message.
        child<QLineEdit>(&dialog, "editRepeastPassword")->clear();
        child<QLineEdit>(&dialog, "editFirstName")->setText("Anne");
        child<QPushButton>(&dialog, "pushButtonUpdate")->click();
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        const QString after = passwordOf("ann");
        qInfo("PASSWORD after:  %s", qPrintable(after));
        QCOMPARE(after, before);
        QCOMPARE(rows("select FIRST_NAME from tbl_12 where LOGIN_NAME='ann'"), QStringList{"Anne"});
        QVERIFY(child<QLineEdit>(&dialog, "editFirstName")->text().isEmpty());
    }

    // On MariaDB a change of only the letter case of the user's own name
    // finds the user's own row and is refused.
    void ownCaseChangeOnServer()
    {
        if (!onServer) {
            QSKIP("SQLite accepts it");
        }
        ManageUsers dialog(nullptr);
        dialog.show();
        UserDialogsFixture::selectRow(&dialog, UserDialogsFixture::rowOf(&dialog, 3, "ann"));
        // The stored name is "ann". The search for an existing "Ann" meets that same row, and the
        // dialog does not make an exception for it.
        child<QLineEdit>(&dialog, "editLoginName")->setText("Ann");
        answerer.answerMessageBox(QMessageBox::Ok);
        child<QPushButton>(&dialog, "pushButtonUpdate")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text, QStringLiteral("This user already exists in the system. Please choose some other."));
        // The query matches either spelling on MariaDB, but QCOMPARE tells them apart, so this
        // proves that the stored letters did not change.
        QCOMPARE(rows("select LOGIN_NAME from tbl_12 where LOGIN_NAME='ann'"), QStringList{"ann"});
    }

    // An update the database refuses is reported and the typed text stays.
    void failingUpdate()
    {
        if (onServer) {
            QSKIP("the failure is made with an SQLite trigger");
        }
        // From here on SQLite aborts each update of tbl_12, while reading still works. The dialog
        // can therefore load and select the user, and only the save fails.
        QVERIFY(ShellFixture::exec(inventory, "CREATE TRIGGER users_dialog_fail BEFORE UPDATE ON tbl_12 "
                                              "BEGIN SELECT RAISE(ABORT, 'update refused'); END"));
        const QStringList before = rows("select * from tbl_12 order by ID");
        ManageUsers dialog(nullptr);
        dialog.show();
        UserDialogsFixture::selectRow(&dialog, UserDialogsFixture::rowOf(&dialog, 3, "ann"));
        child<QLineEdit>(&dialog, "editLastName")->setText("Changed");
        answerer.answerMessageBox(QMessageBox::Ok);
        child<QPushButton>(&dialog, "pushButtonUpdate")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Error"));
        QCOMPARE(answerer.last().text, QStringLiteral("The changes to this user could not be saved."));
        QCOMPARE(child<QLineEdit>(&dialog, "editLastName")->text(), QStringLiteral("Changed"));
        QCOMPARE(rows("select * from tbl_12 order by ID"), before);
        // The trigger lives in the shared file and would make later updates fail too, so it is
        // removed.
        QVERIFY(ShellFixture::exec(inventory, "DROP TRIGGER users_dialog_fail"));
    }
};

CORVALO_TEST_MAIN(TestUsersDialog)
#include "tst_users_dialog.moc"
