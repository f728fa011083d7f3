/*
 * Logs in on inventory A through the main window, changes the file to B in the database dialog,
 * and logs in again there. Answers are handed to ModalAnswerer before the call that brings the
 * dialogs up, because building the window already asks for the first login. The login log, tbl_19,
 * is then read from both files to see where each login and logout was written.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "MainWindowExpress.h"
#include "ModalAnswerer.h"
#include "ShellFixture.h"
#include "TestMain.h"

#include <QSettings>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QVariant>

// Switching the inventory database mid-session logs out in the database of the
// login and logs in again on the new one.
class TestLoginDbSwitch : public QObject
{
    Q_OBJECT

private slots:
    void switchDatabase()
    {
        ShellFixture::prepareSettings();
        const QString folder = Artifacts::artifactsDir();
        QVERIFY(!ShellFixture::createSales(folder, "sales").isEmpty());
        // A is created after B, and the first login is expected to be logged in A.
        const QString b = ShellFixture::createInventory(folder, "B");
        const QString a = ShellFixture::createInventory(folder, "A");
        QVERIFY(!a.isEmpty() && !b.isEmpty());
        for (const QString& file : {a, b}) {
            QVERIFY(ShellFixture::addUser(file, "Admin", ShellFixture::legacyDigest("secret"), "ADMINISTRATOR"));
        }
        CDBManager::instance()->removeInventory();

        auto logIn = [](QWidget* w) {
            child<QLineEdit>(w, "editUserName")->setText("Admin");
            child<QLineEdit>(w, "editPassword")->setText("secret");
            child<QPushButton>(w, "buttonLogin")->click();
        };
        ModalAnswerer answerer;
        answerer.answerWith(logIn);
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(CAppContext::instance()->loginName, QStringLiteral("Admin"));
        QCOMPARE(ShellFixture::rows(a, "select count(*) from tbl_19 where LOGGED_OUT_TIME is null"), QStringList{"1"});

        answerer.answerWith([](QWidget* dialog) {
            child<QPushButton>(dialog, "pushSelectInventoryDB")->click();
            child<QPushButton>(dialog, "pushButtonClose")->click();
        });
        answerer.answerFileDialog(b);
        // The answers are queued in the order of the steps: the database dialog, the file choice
        // started by its select button, then the second login.
        answerer.answerWith(logIn);
        window.openDatabases();
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
        QCOMPARE(CAppContext::instance()->loginName, QStringLiteral("Admin"));
        QCOMPARE(child<QPushButton>(&window, "pushLoginLogout")->text(), QStringLiteral("Logout\nAdmin"));

        answerer.writeTranscript();
        ShellFixture::keepSettings();
        QCOMPARE(ShellFixture::rows(a, "select count(*) from tbl_19 where LOGGED_OUT_TIME<>''"), QStringList{"1"});
        QCOMPARE(ShellFixture::rows(a, "select count(*) from tbl_19"), QStringList{"1"});
        // For the open row LOGGED_OUT_TIME is NULL, and NULL<>'' is not true, so the count is 0.
        QCOMPARE(ShellFixture::rows(b, "select count(*) from tbl_19 where LOGGED_OUT_TIME<>''"), QStringList{"0"});
        // The sum counts rows without a logout time, so "1|1" means one row, still open.
        QCOMPARE(ShellFixture::rows(b, "select count(*), sum(LOGGED_OUT_TIME is null) from tbl_19"), QStringList{"1|1"});
    }
};

CORVALO_TEST_MAIN(TestLoginDbSwitch)
#include "tst_login_db_switch.moc"
