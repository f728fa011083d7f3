/*
 * Checks the start-up helpers in two ways: by calling the StartUp functions directly with rows of
 * input, and by launching the built program as child processes and watching whether they stay
 * alive. Child processes are collected in one list, which cleanup() empties after each test
 * function or data row. Settings are shared state on disk: the direct tests clear or overwrite
 * what they use, and the network test has to write its values out before the children start.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "ModalAnswerer.h"
#include "SingleInstanceGuard.h"
#include "StartUp.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QProcess>
#include <QSettings>
#include <QTranslator>

#include <csignal>
#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QVariant>

// Start-up: the scale text, the mode, the restart argument, the large-screen
// rule, the translation and, with the built program, the single instance.
class TestStartUp : public QObject
{
    Q_OBJECT

private:
    // Holds the processes started by the current test. They are also children of this object, but
    // cleanup() deletes them earlier, and deleting a QObject detaches it from its parent, so none
    // is deleted twice.
    QList<QProcess*> children;

    QProcess* startProgram(const QStringList& arguments = {})
    {
        auto* process = new QProcess(this);
        process->setProgram(QStringLiteral(CORVALO_DESK_PATH));
        process->setArguments(arguments);
        // Passes the child's error output on to the test's own stderr. Nothing is then left to
        // read from the process, which is why networkModeRunsTwice sets up its processes itself.
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start();
        // Listed even if the start fails, so cleanup() still deletes it.
        children << process;
        return process;
    }

    // Still running after a while: it got past the single-instance guard and
    // waits in its first-run dialog.
    static bool keepsRunning(QProcess* process)
    {
        if (!process->waitForStarted(5000)) {
            return false;
        }
        // waitForFinished() returns false on a timeout but also when the process has already
        // ended, so the state is checked as well. A positive answer therefore takes the full three
        // seconds.
        return !process->waitForFinished(3000) && process->state() == QProcess::Running;
    }

    static void stop(QProcess* process)
    {
        // Does nothing for a process that has ended, so a test may stop one itself and leave it in
        // the list for cleanup().
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
    }

private slots:
    void cleanup()
    {
        // Runs after failed tests too. A failing QVERIFY returns at once and may leave children
        // running, which could block the next single-instance start.
        for (QProcess* process : children) {
            stop(process);
        }
        qDeleteAll(children);
        children.clear();
    }

    void scaleText_data()
    {
        QTest::addColumn<float>("factor");
        QTest::addColumn<QString>("text");
        // The factors need the f suffix, because the column is declared as float and Qt Test
        // insists on the exact type.
        QTest::newRow("default") << 1.0f << "1.0";
        // The rows fit 0.9 + factor / 10 cut to one decimal: 5 gives 1.4, 11 gives 2.0, and 2.5
        // gives 1.15, shown as 1.1.
        QTest::newRow("5") << 5.0f << "1.4";
        QTest::newRow("3") << 3.0f << "1.2";
        QTest::newRow("11") << 11.0f << "2.0";
        QTest::newRow("0") << 0.0f << "0.9";
        QTest::newRow("2.5 lies just below 1.15") << 2.5f << "1.1";
    }

    void scaleText()
    {
        QFETCH(float, factor);
        QFETCH(QString, text);
        QCOMPARE(StartUp::scaleFactorText(factor), text);
    }

    // Both branches overwrite what the parent process left in the environment.
    void scalingEnvironment()
    {
        QSettings store(TestEnvironment::settingsFile(), QSettings::IniFormat);
        // Differs from both texts expected below, so a branch that left the variable alone would
        // be noticed.
        qputenv("QT_SCALE_FACTOR", "3");
        StartUp::applyDisplayScaling(store);
        QCOMPARE(qgetenv("QT_SCALE_FACTOR"), QByteArray("1.0"));
        store.setValue("scaling_factor", 2.5);
        StartUp::applyDisplayScaling(store);
        QCOMPARE(qgetenv("QT_SCALE_FACTOR"), QByteArray("1.1"));
        // In this mode the variable must be gone altogether, not just reset, and Qt's own high-DPI
        // attribute takes over.
        store.setValue("scaling_mode", 1);
        StartUp::applyDisplayScaling(store);
        QVERIFY(!qEnvironmentVariableIsSet("QT_SCALE_FACTOR"));
        QVERIFY(QCoreApplication::testAttribute(Qt::AA_EnableHighDpiScaling));
        store.clear();
    }

    void modeAndRestart_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("expectedMode");
        QTest::addColumn<bool>("restart");
        QTest::newRow("default") << "EXPRESS" << QStringList{"corvalo-desk"} << 1 << false;
        QTest::newRow("network") << "NETWORK" << QStringList{"corvalo-desk"} << 2 << false;
        // Mode names are matched with their case; anything here but the exact "NETWORK" gives mode
        // 1.
        QTest::newRow("lower case") << "network" << QStringList{"corvalo-desk"} << 1 << false;
        QTest::newRow("restart") << "EXPRESS" << QStringList{"corvalo-desk", "x", "restart"} << 1 << true;
        // The search includes argv[0], so a program path that is just "restart" counts as the
        // argument.
        QTest::newRow("program path") << "EXPRESS" << QStringList{"restart"} << 1 << true;
        QTest::newRow("case matters") << "EXPRESS" << QStringList{"corvalo-desk", "Restart"} << 1 << false;
    }

    void modeAndRestart()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, arguments);
        QFETCH(int, expectedMode);
        QFETCH(bool, restart);
        QCOMPARE(StartUp::modeFromSetting(mode), expectedMode);
        // Owns the characters that argv points to, so it must outlive the call. The pointers are
        // taken in a second loop, once this vector has stopped growing.
        std::vector<QByteArray> bytes;
        std::vector<char*> argv;
        for (const QString& a : arguments) {
            bytes.push_back(a.toUtf8());
        }
        for (QByteArray& b : bytes) {
            argv.push_back(b.data());
        }
        // Unlike the argv of main, this one has no closing null pointer; the count alone marks its
        // end.
        QCOMPARE(StartUp::hasRestartArgument(int(argv.size()), argv.data()), restart);
    }

    void largeScreen_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<int>("firstStart");
        QTest::addColumn<bool>("recorded");
        // Both limits are inclusive and both must be met: 1920x1080 is recorded, while one pixel
        // less in either direction is not.
        QTest::newRow("1920x1080") << QRect(0, 0, 1920, 1080) << 1 << true;
        QTest::newRow("2560x1440") << QRect(0, 0, 2560, 1440) << 1 << true;
        QTest::newRow("1920x1079") << QRect(0, 0, 1920, 1079) << 1 << false;
        QTest::newRow("1919x1080") << QRect(0, 0, 1919, 1080) << 1 << false;
        QTest::newRow("not first start") << QRect(0, 0, 1920, 1080) << 0 << false;
    }

    void largeScreen()
    {
        QFETCH(QRect, screen);
        QFETCH(int, firstStart);
        QFETCH(bool, recorded);
        QSettings store(TestEnvironment::settingsFile(), QSettings::IniFormat);
        store.clear();
        store.setValue("FIRST_TIME_START", firstStart);
        StartUp::recordLargeScreen(store, screen);
        // The default of 0 makes a missing key count as not recorded.
        QCOMPARE(store.value("detected_scaling_factor", 0).toInt() == 3, recorded);
        store.clear();
    }

    // Arabic from a compiled file turns the layout right to left; a missing
    // file or an unknown name fails, is reported and falls back to English.
    void translations()
    {
        // Starts as true so that the English load has to set it to false; an untouched flag would
        // fail.
        bool rightToLeft = true;
        QTranslator english;
        QVERIFY(StartUp::loadTranslation(english, "English", CORVALO_TRANSLATIONS_DIR, &rightToLeft));
        QVERIFY(!rightToLeft);

        QTranslator arabic;
        QVERIFY(StartUp::loadTranslation(arabic, "Arabic", CORVALO_TRANSLATIONS_DIR, &rightToLeft));
        QVERIFY(rightToLeft);
        QCOMPARE(arabic.translate("QObject", "Language"), QString::fromUtf8("اللغة"));

        // The flag is still true from Arabic when "German" is tried, so a failed load has to reset
        // it. "english" fails because the names are case-sensitive.
        for (const char* language : {"German", "english", "Urdu"}) {
            QTranslator missing;
            QVERIFY(!StartUp::loadTranslation(missing, language, CORVALO_TRANSLATIONS_DIR, &rightToLeft));
            QVERIFY(!rightToLeft);
        }

        QSettings* settings = CAppContext::instance()->settings;
        settings->setValue("language", "german");
        // The answer is queued first, because the message box blocks until it is closed.
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok);
        QWidget parent;
        StartUp::reportMissingTranslation(&parent, *settings, "german");
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Language"));
        QCOMPARE(answerer.last().text, QStringLiteral("german language settings file not found. Please contact support "
                                                      "and install desired language settings."));
        QCOMPARE(settings->value("language").toString(), QStringLiteral("English"));
    }

    // The guard itself: a second guard fails while the first lives.
    void guardInProcess()
    {
        SingleInstanceGuard first;
        QVERIFY(first.acquire());
        SingleInstanceGuard second;
        QVERIFY(!second.acquire());
    }

    // The built program: a second single-user start exits at once with 255;
    // "restart" runs beside a live instance; after kill -9 a start runs again.
    void singleInstance()
    {
        QProcess* first = startProgram();
        // Also gives the first instance time to take the guard before the second one starts.
        QVERIFY(keepsRunning(first));

        QProcess* second = startProgram();
        QVERIFY(second->waitForFinished(5000));
        // Checked first, because an exit code means nothing after a crash.
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 255);

        QProcess* restarted = startProgram({"restart"});
        QVERIFY(keepsRunning(restarted));
        // Stopped here so that the last start is tested only against the killed first instance.
        stop(restarted);

        ::kill(pid_t(first->processId()), SIGKILL);
        // Waits until the killed process is really gone; otherwise the next start could still meet
        // it.
        QVERIFY(first->waitForFinished(5000));
        QProcess* after = startProgram();
        QVERIFY(keepsRunning(after));
    }

    // Network mode starts its own window; there is no single-instance block,
    // so two terminals run side by side, and an unreachable server leaves both
    // running (waiting in their message box) without its password on stderr.
    void networkModeRunsTwice()
    {
        QSettings* settings = CAppContext::instance()->settings;
        settings->setValue("CORVALO_MODE", "NETWORK");
        settings->setValue("DB_SERVER", "127.0.0.1");
        settings->setValue("DB_PORT", "1");
        settings->setValue("DB_USER", "nobody");
        settings->setValue("DB_PASSWORD", "Pw-Marker-7");
        // The children read these settings from disk, so they must be written out before the first
        // start.
        settings->sync();
        QList<QProcess*> both;
        for (int i = 0; i < 2; ++i) {
            // Keeps the default separate channels, so that the error output can be read back
            // below.
            auto* process = new QProcess(this);
            process->setProgram(QStringLiteral(CORVALO_DESK_PATH));
            children << process;
            process->start();
            both << process;
        }
        // Both are started before either is checked, so their lifetimes overlap.
        for (QProcess* process : both) {
            QVERIFY(keepsRunning(process));
        }
        for (QProcess* process : both) {
            // Stopped before reading, so the output is complete.
            stop(process);
            const QByteArray errors = process->readAllStandardError();
            QVERIFY(!errors.contains("Pw-Marker-7"));
            QVERIFY(!errors.contains("not available"));
        }
        for (const char* key : {"CORVALO_MODE", "DB_SERVER", "DB_PORT", "DB_USER", "DB_PASSWORD"}) {
            settings->remove(key);
        }
        settings->sync();
    }
};

CORVALO_TEST_MAIN(TestStartUp)
#include "tst_startup.moc"
