/*
 * Checks how the restart arguments are built and what a mode switch does when the user declines,
 * when the restart fails and when it works. A replacement starter records each command line and
 * returns a chosen result, so no second program is launched. Each switch test drops the stored
 * mode, queues a login, builds a window and then runs the switch against queued answers. The
 * recorded starts pile up across the tests and are written out at the end.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "MainWindowExpress.h"
#include "ModalAnswerer.h"
#include "ModeSwitch.h"
#include "ShellFixture.h"
#include "StartUp.h"
#include "TestMain.h"

#include <QSettings>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QVariant>

// Switch Mode: the stored mode, the restart's arguments, and a restart that
// cannot start.
class TestSwitchMode : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;
    QString inventory;
    // One entry per start, the program and its arguments joined by spaces. restartArguments() adds
    // entries too, so tests compare the size with an earlier one and not with a fixed number.
    QStringList starts;
    // What the replacement starter returns; false plays a restart that cannot start. The attempt
    // is recorded either way.
    bool starterWorks = true;

    QString storedMode() const
    {
        // Syncing first also picks up a value written through another QSettings object.
        CAppContext::instance()->settings->sync();
        return CAppContext::instance()->settings->value("CORVALO_MODE").toString();
    }

private slots:
    void initTestCase()
    {
        ShellFixture::prepareSettings();
        CAppContext::instance()->settings->setValue("do_not_show_help_messages", true);
        inventory = ShellFixture::createInventory(Artifacts::artifactsDir(), "inventory");
        QVERIFY(!inventory.isEmpty());
        QVERIFY(!ShellFixture::createSales(Artifacts::artifactsDir(), "sales").isEmpty());
        QVERIFY(ShellFixture::addUser(inventory, "Admin", ShellFixture::legacyDigest("secret"), "ADMINISTRATOR"));
        StartUp::setStarter([this](const QString& program, const QStringList& arguments) {
            starts << (QStringList{program} + arguments).join(' ');
            return starterWorks;
        });
    }

    void cleanupTestCase()
    {
        // The starter captures this object, so it is taken out before the object goes away.
        StartUp::setStarter({});
        answerer.writeTranscript();
        QVERIFY(ShellFixture::keepLines("restart.txt", starts));
        ShellFixture::keepSettings();
    }

    void restartArguments_data()
    {
        QTest::addColumn<QStringList>("process");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("none") << QStringList{"/p"} << QStringList{"restart"};
        QTest::newRow("kept") << QStringList{"/p", "-x", "y"} << QStringList{"-x", "y", "restart"};
        // Earlier copies of "restart" are dropped and one is put at the end, so repeated switches
        // do not pile them up. The program path is dropped as well.
        QTest::newRow("twice") << QStringList{"/p", "restart", "a", "restart"} << QStringList{"a", "restart"};
    }

    void restartArguments()
    {
        QFETCH(QStringList, process);
        QFETCH(QStringList, expected);
        QCOMPARE(StartUp::restartArguments(process), expected);
        // Adds the real program path in front, so the kept file shows whole command lines.
        starts << (QStringList{QCoreApplication::applicationFilePath()} + StartUp::restartArguments(process)).join(' ');
    }

    void no()
    {
        // With the key gone, the NETWORK found below can only come from this switch.
        CAppContext::instance()->settings->remove("CORVALO_MODE");
        // Queued before the window is built, since the login is asked for during its start.
        ShellFixture::queueLogin(answerer, "Admin", "secret");
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        const int before = starts.size();
        answerer.answerMessageBox(QMessageBox::No);
        ModeSwitch::run(&window);
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Corvalo Mode"));
        // Declining refuses only the restart; the new mode is stored all the same and applies from
        // the next start.
        QCOMPARE(storedMode(), QStringLiteral("NETWORK"));
        QCOMPARE(starts.size(), before);
        window.close();
    }

    void starterFails()
    {
        CAppContext::instance()->settings->remove("CORVALO_MODE");
        ShellFixture::queueLogin(answerer, "Admin", "secret");
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        // Shown explicitly, so that the visibility check below can tell an open window from a
        // closed one.
        window.show();
        starterWorks = false;
        // Two answers: Yes to the restart, then Ok to the message that it failed.
        answerer.answerMessageBox(QMessageBox::Yes);
        answerer.answerMessageBox(QMessageBox::Ok);
        ModeSwitch::run(&window);
        QVERIFY(answerer.waitUntilDone());
        // Set back before the checks, because a failing one returns at once and would leave the
        // starter broken for yes().
        starterWorks = true;
        QCOMPARE(answerer.last().title, QStringLiteral("Corvalo Mode"));
        QCOMPARE(answerer.last().text, QStringLiteral("Corvalo could not restart itself. Please start Corvalo again "
                                                      "to use the new mode."));
        QVERIFY(window.isVisible());
        QCOMPARE(storedMode(), QStringLiteral("NETWORK"));
        window.close();
    }

    void yes()
    {
        CAppContext::instance()->settings->remove("CORVALO_MODE");
        ShellFixture::queueLogin(answerer, "Admin", "secret");
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        window.show();
        // Read while the session is still open, as the switch is expected to log the user out.
        const QString logId = CAppContext::instance()->loginLogId;
        // An empty id would leave the query below without a value after "ID =".
        QVERIFY(!logId.isEmpty());
        const int before = starts.size();
        answerer.answerMessageBox(QMessageBox::Yes);
        ModeSwitch::run(&window);
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(starts.size(), before + 1);
        QVERIFY(starts.last().startsWith(QCoreApplication::applicationFilePath() + ' '));
        QVERIFY(starts.last().endsWith(" restart"));
        // Counts matches in the whole line, so the program's own path must not contain the word.
        QCOMPARE(starts.last().count("restart"), 1);
        QVERIFY(!window.isVisible());
        QCOMPARE(storedMode(), QStringLiteral("NETWORK"));
        // The comparison yields 1 once a logout time is stored, so the session was closed in the
        // database and not just on screen.
        QCOMPARE(ShellFixture::rows(inventory, "select LOGGED_OUT_TIME is not null from tbl_19 where ID = " + logId),
                 QStringList{"1"});
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }
};

CORVALO_TEST_MAIN(TestSwitchMode)
#include "tst_switch_mode.moc"
