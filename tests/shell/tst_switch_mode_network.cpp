/*
 * Drives the network main window and its Switch Mode action against MySQL test schemas, with a
 * recorder in place of the call that would launch the program. A login dialog or message box
 * blocks the step that opens it, so the answer is handed to the answerer before that step and
 * waited for after it. The recorded launches and the settings are shared by the tests and kept as
 * artifacts in the cleanup.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "MainWindowNetwork.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "PasswordHash.h"
#include "ShellFixture.h"
#include "StartUp.h"
#include "TestMain.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QWidget>

// Switch Mode from the network window: usable logged in and logged out; Yes
// stores the single-user mode and starts the program once more.
class TestSwitchModeNetwork : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;
    // One entry per requested launch, program and arguments joined by spaces. yes() expects
    // exactly one in total, so no other test here may cause a start.
    QStringList starts;

    QString storedMode() const
    {
        // Syncing first writes pending changes and picks up those made outside this settings
        // object.
        CAppContext::instance()->settings->sync();
        return CAppContext::instance()->settings->value("CORVALO_MODE").toString();
    }

private slots:
    void initTestCase()
    {
        CORVALO_REQUIRE_MYSQL();
        ShellFixture::prepareSettings();
        CAppContext::instance()->settings->setValue("show_mode_switch_tip_network", false);
        const QString schema = ShellFixture::createMysqlSchemas("switch_mode_network");
        QVERIFY(!schema.isEmpty());
        QVERIFY(ShellFixture::addMysqlUser(schema, "Admin", hashPassword("secret"), "ADMINISTRATOR"));
        // Returning true reports a successful launch. The lambda holds this, so the cleanup
        // replaces it with an empty starter.
        StartUp::setStarter([this](const QString& program, const QStringList& arguments) {
            starts << (QStringList{program} + arguments).join(' ');
            return true;
        });
    }

    void cleanupTestCase()
    {
        StartUp::setStarter({});
        answerer.writeTranscript();
        QVERIFY(ShellFixture::keepLines("restart.txt", starts));
        ShellFixture::keepSettings();
    }

    void enabledLoggedOutAndIn()
    {
        // The constructor itself opens the login dialog, so the answer must be ready before the
        // window exists; cancelling leaves it logged out.
        answerer.answerWith([](QWidget* w) { child<QPushButton>(w, "buttonCancel")->click(); });
        MainWindowNetwork window;
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(child<QAction>(&window, "actionLogin")->isEnabled());
        QVERIFY(child<QAction>(&window, "actionSwitch_Mode")->isEnabled());
        answerer.answerWith([](QWidget* w) {
            child<QLineEdit>(w, "editUserName")->setText("Admin");
            child<QLineEdit>(w, "editPassword")->setText("secret");
            child<QPushButton>(w, "buttonLogin")->click();
        });
        child<QAction>(&window, "actionLogin")->trigger();
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(child<QAction>(&window, "actionLogout")->isEnabled());
        QVERIFY(child<QAction>(&window, "actionSwitch_Mode")->isEnabled());
        window.close();
    }

    void yes()
    {
        answerer.answerWith([](QWidget* w) {
            child<QLineEdit>(w, "editUserName")->setText("Admin");
            child<QLineEdit>(w, "editPassword")->setText("secret");
            child<QPushButton>(w, "buttonLogin")->click();
        });
        MainWindowNetwork window;
        QVERIFY(answerer.waitUntilDone());
        // Shown so that the last check has meaning: a window never shown would be invisible
        // anyway.
        window.show();
        answerer.answerMessageBox(QMessageBox::Yes);
        child<QAction>(&window, "actionSwitch_Mode")->trigger();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text, QStringLiteral("Corvalo mode has been changed to EXPRESS. In order to take "
                                                      "effect, Corvalo will restart now. Press Yes for auto restart, "
                                                      "or No to restart manually."));
        QCOMPARE(storedMode(), QStringLiteral("EXPRESS"));
        QCOMPARE(starts.size(), 1);
        // The leading space makes "restart" a whole argument, not the tail of a longer word.
        QVERIFY(starts.last().endsWith(" restart"));
        QVERIFY(!window.isVisible());
    }
};

CORVALO_TEST_MAIN(TestSwitchModeNetwork)
#include "tst_switch_mode_network.moc"
