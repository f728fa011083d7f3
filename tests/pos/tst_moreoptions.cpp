/*
 * Drives the MORE menu of the sales screen and what it opens: the shortcut guide, the calculator,
 * the number pad and the settings. It also checks the delayed welcome on the customer display. The
 * menu is modal, so a test queues its answers in a ModalAnswerer first and then presses the
 * button, which returns once the menu has closed. The answerer's records list the modals in the
 * order they appeared, and the tests read them by index. A double stands in for the settings
 * dialog, and its answer decides whether the screen goes on to restart.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CPOS.h"
#include "Calculator.h"
#include "CustomerScreen.h"
#include "DialogRegistry.h"
#include "ModalAnswerer.h"
#include "MorePOSOptions.h"
#include "NumberPad.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"
#include "UrlRecorder.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTextEdit>
#include <QApplication>
#include <QFile>
#include <QLatin1String>
#include <QMessageBox>
#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <QSettings>

namespace {
// The settings dialog as a test double: it answers saved or not saved.
struct SettingsDouble
{
    int calls = 0;
    QWidget* parent = nullptr;
    QVariant page;
    // Returned as the dialog's result: 1 means the settings were saved, 0 that they were not.
    int answer = 0;

    // The runner holds a pointer to this double, so the double must outlive the screen that can
    // call it. The tests declare it before their CPOS for that reason.
    void install()
    {
        DialogRegistry::instance().registerRunner(QStringLiteral("settings"),
                                                  [this](QWidget* p, const QVariant& argument) {
                                                      ++calls;
                                                      parent = p;
                                                      page = argument;
                                                      return answer;
                                                  });
    }
};
}

class TestMoreOptions : public QObject
{
    Q_OBJECT

private:
    RecordingMainWindow mainWindow;

    // Presses the screen's MORE button; the menu runs until the queued answers close it.
    static void pressMore(CPOS& screen)
    {
        // The click blocks while the menu is open. Without a queued answer nothing would close the
        // menu and the test would hang here.
        QTest::mouseClick(screen.findChild<QPushButton*>("pushMore"), Qt::LeftButton);
    }

    // The action keeps the bare pointer and runs later, so pass a string literal. A failed QVERIFY
    // inside leaves just the action, not the test, which is why tests also look at the answerer's
    // failures.
    static ModalAnswerer::Action click(const char* name)
    {
        return [name](QWidget* menu) {
            auto* button = menu->findChild<QPushButton*>(QLatin1String(name));
            QVERIFY(button);
            button->click();
        };
    }

    // The lone dash sends the text to standard output, and -layout keeps the columns of the page.
    // A tool that is not installed, fails or takes over 20 seconds gives an empty string, which
    // the caller reports.
    static QString pdfText(const QString& file)
    {
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
        if (!pdftotext.waitForFinished(20000) || pdftotext.exitCode() != 0) {
            return QString();
        }
        return QString::fromUtf8(pdftotext.readAllStandardOutput());
    }

private slots:
    void init()
    {
        PosFixture::resetContext(&mainWindow);
    }

    void shortcutKeysGuide()
    {
        CPOS screen(nullptr);
        QVERIFY(PosFixture::showActive(&screen));
        UrlRecorder urls;
        const QString target = QFile::decodeName(qgetenv("XDG_DATA_HOME")) + "/pos_shortcut_keys.pdf";
        // Makes sure the generic data folder is the one set for the test run before the guide is
        // copied there, so that the user's own data folder is not written to.
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/pos_shortcut_keys.pdf",
                 target);

        // Twice: the second run replaces the copy of the first.
        for (int run = 0; run < 2; ++run) {
            // A new answerer for each run starts with no records, so indexes 0 and 1 mean the menu
            // and the tip both times. The URL recorder is shared, hence run + 1 further down.
            ModalAnswerer answerer;
            answerer.answerWith([](QWidget* menu) {
                auto* guide = menu->findChild<QPushButton*>("pushShortcutKeys");
                QCOMPARE(guide->text().remove('&'), QString("View Shortcut Keys  Guide"));
                guide->click();
            });
            QString tip;
            answerer.answerWith([&tip](QWidget* dialog) {
                tip = dialog->findChild<QTextEdit*>("txtMessage")->toPlainText();
                dialog->findChild<QPushButton*>("pushButton")->click(); // Close
            });
            pressMore(screen);
            QVERIFY(answerer.waitUntilDone());
            QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
            QCOMPARE(answerer.records().size(), 2);
            QCOMPARE(answerer.records().at(0).title, QString("More Options"));
            QCOMPARE(answerer.records().at(1).className, QString("ErrorDialog"));
            QCOMPARE(answerer.records().at(1).title, QString("Quick Star Guide"));
            QVERIFY(tip.startsWith("Shortcut Keys & Quick Start Guide:"));
            QVERIFY(tip.contains("Ctrl+K"));
            QVERIFY(!QApplication::activeModalWidget());

            QVERIFY(QFile::exists(target));
            QCOMPARE(urls.urls().size(), run + 1);
            QCOMPARE(urls.urls().last(), QUrl::fromLocalFile(target));
        }

        const QString kept = Artifacts::keep(target);
        const QString text = pdfText(kept);
        QVERIFY2(!text.isEmpty(), "pdftotext could not read the guide");
        const QStringList keys = {"F1",     "F2",     "F3",     "F4",      "F5",          "F6",     "F7",
                                  "F8",     "F9",     "F10",    "F11",     "F12",         "Home",   "PgUp",
                                  "PgDown", "Del",    "Ctrl+Return", "Ctrl+B", "Ctrl+I",  "Ctrl+0", "Ctrl+1",
                                  "Ctrl+9", "Ctrl+P", "Ctrl+D", "Ctrl+Q",  "Ctrl+G",      "Ctrl+T", "Ctrl+L",
                                  "Ctrl+S", "Ctrl+N", "Ctrl+R", "Ctrl+X",  "Ctrl+K",      "Ctrl++", "Ctrl+-",
                                  "Ctrl+F", "Ctrl+E", "Ctrl+A", "Ctrl+Z"};
        // A key must stand alone in the text. F1 is not found inside F12, because a word character
        // follows, nor inside Ctrl+F1, because a plus comes before. Escaping keeps the plus in
        // Ctrl+K literal, and the multiline option lets a key begin or end a line.
        for (const QString& key : keys) {
            QVERIFY2(QRegularExpression("(^|[^\\w+])" + QRegularExpression::escape(key) + "($|[^\\w])",
                                        QRegularExpression::MultilineOption)
                         .match(text)
                         .hasMatch(),
                     qPrintable(key));
        }
    }

    // Opens the calculator through the menu, the F1 key and the screen's own button, and expects
    // the same object from all three.
    void calculatorIsCreatedOnce()
    {
        CPOS screen(nullptr);
        QVERIFY(PosFixture::showActive(&screen));
        QVERIFY(!screen.calculator);
        ModalAnswerer answerer;
        answerer.answerWith(click("pushCalculator"));
        pressMore(screen);
        QVERIFY(answerer.waitUntilDone());
        Calculator* first = screen.calculator;
        QVERIFY(first);
        QCOMPARE(first->parent(), &screen);
        QTRY_VERIFY(first->isVisible());
        // Closing must only hide the calculator: the pointer is used again below, and the next
        // opening has to show this same object.
        first->close();

        // The F1 key opens the menu too (a closed modal leaves no active window here).
        QVERIFY(PosFixture::showActive(&screen));
        answerer.answerWith(click("pushCalculator"));
        QTest::keyClick(&screen, Qt::Key_F1);
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(screen.calculator, first);
        QTRY_VERIFY(first->isVisible());
        QVERIFY(answerer.failures().isEmpty());

        // The calculator button shows the same one.
        QTest::mouseClick(screen.findChild<QPushButton*>("push_calculator"), Qt::LeftButton);
        QCOMPARE(screen.calculator, first);
        QCOMPARE(screen.findChildren<Calculator*>().size(), 1);
    }

    // The pad has to be a child of the screen, not of the menu, or it would go away with the menu
    // that opened it.
    void numberPadBelongsToTheScreen()
    {
        CPOS screen(nullptr);
        QVERIFY(PosFixture::showActive(&screen));
        ModalAnswerer answerer;
        answerer.answerWith(click("pushNumbPad"));
        pressMore(screen);
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(screen.numberPad);
        QCOMPARE(screen.numberPad->parentWidget(), &screen);
        QVERIFY(screen.numberPadShown);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // The settings button needs both conditions: a full-screen sales screen and a registered
    // settings dialog. The last two rows take away one of them at a time.
    void settingsButton_data()
    {
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<bool>("registered");
        QTest::addColumn<bool>("shown");
        QTest::newRow("full screen") << true << true << true;
        QTest::newRow("central widget") << false << true << false;
        QTest::newRow("no settings dialog yet") << true << false << false;
    }

    void settingsButton()
    {
        QFETCH(bool, fullScreen);
        QFETCH(bool, registered);
        QFETCH(bool, shown);
        PosFixture::settings()->setValue("launch_pos_full_screen", fullScreen);
        SettingsDouble settings;
        if (registered) {
            settings.install();
        }
        CPOS screen(nullptr);
        QVERIFY(PosFixture::showActive(&screen));
        // Starts as the opposite of the expected value, so the comparison fails if the action
        // below did not run.
        bool visible = !shown;
        int buttons = 0;
        ModalAnswerer answerer;
        answerer.answerWith([&](QWidget* menu) {
            // Read while the menu is open, since isVisible is false for the children of a closed
            // window.
            visible = menu->findChild<QPushButton*>("pushSettings")->isVisible();
            for (QPushButton* b : menu->findChildren<QPushButton*>()) {
                buttons += b->isVisible() ? 1 : 0;
            }
            if (shown) {
                QVERIFY(QFile::exists(Artifacts::saveScreenshot(menu, "more_options")));
            }
            menu->findChild<QPushButton*>("pushClose")->click();
        });
        pressMore(screen);
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(visible, shown);
        QCOMPARE(buttons, shown ? 5 : 4);
        QCOMPARE(settings.calls, 0);
    }

    // Tries the settings with two sets of modules under a role that is not administrator. With {0,
    // 3} a message appears and the dialog is not run; with {13} it runs, although the role is the
    // same.
    void settingsNeedTheModule()
    {
        CAppContext::instance()->roleName = QStringLiteral("CASHIER");
        CAppContext::instance()->modulePermissions = {0, 3};
        SettingsDouble settings;
        settings.answer = 1;
        settings.install();
        CPOS screen(nullptr);
        QVERIFY(PosFixture::showActive(&screen));
        ModalAnswerer answerer;
        answerer.answerWith(click("pushSettings"));
        answerer.answerMessageBox(QMessageBox::Ok);
        pressMore(screen);
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(answerer.failures().isEmpty());
        QCOMPARE(answerer.records().size(), 2);
        QCOMPARE(answerer.records().at(1).title, QString("Module Permission"));
        QVERIFY(answerer.records().at(1).text.startsWith("You are not allowed to access this function."));
        QCOMPARE(settings.calls, 0);
        QVERIFY(!screen.restartRequested);
        QVERIFY(!QApplication::activeModalWidget());

        // The module is enough without the administrator role.
        CAppContext::instance()->modulePermissions = {13};
        answerer.answerWith(click("pushSettings"));
        answerer.answerMessageBox(QMessageBox::Ok);
        // Declines the closing prompt that follows saved settings, so no restart call may reach
        // the main window.
        answerer.answerMessageBox(QMessageBox::No);
        pressMore(screen);
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(answerer.failures().isEmpty());
        QCOMPARE(settings.calls, 1);
        // The answerer is reused, so its records go on counting: 0 and 1 are the refused attempt,
        // 2 is the second menu, 3 and 4 are the messages after saving.
        QCOMPARE(answerer.records().at(3).title, QString("Settings"));
        QCOMPARE(answerer.records().at(4).title, QString("Close POS?"));
        QVERIFY(mainWindow.calls.isEmpty());
    }

    // Follows the whole path after saving: the message, the closed menu, a short delay, the
    // closing prompt and then one restart call to the main window.
    void savedSettingsRestartTheScreen()
    {
        SettingsDouble settings;
        settings.answer = 1;
        settings.install();
        CPOS screen(nullptr);
        QVERIFY(PosFixture::showActive(&screen));
        ModalAnswerer answerer;
        answerer.answerWith(click("pushSettings"));
        answerer.answerMessageBox(QMessageBox::Ok);
        answerer.answerMessageBox(QMessageBox::Yes);
        pressMore(screen);
        // The menu has closed; 200 ms later the screen asks to close and then to be built again.
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(settings.calls, 1);
        QCOMPARE(settings.parent, static_cast<QWidget*>(&mainWindow));
        QCOMPARE(settings.page, QVariant(6));
        QVERIFY(screen.restartRequested);
        // Still empty, because the closing prompt waits for a timer and no events have been
        // processed since the menu closed. QTRY_COMPARE below runs the event loop that lets it
        // fire.
        QVERIFY(mainWindow.calls.isEmpty());
        QTRY_COMPARE(mainWindow.calls, QStringList{"onRestartPOS()"});
        // The limit is below 200 ms because the clock starts slightly after the timer and coarse
        // Qt timers may fire up to 5 % early.
        QVERIFY(clock.elapsed() >= 150);
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(answerer.failures().isEmpty());
        QCOMPARE(answerer.records().size(), 3);
        QCOMPARE(answerer.records().at(1).title, QString("Settings"));
        QCOMPARE(answerer.records().at(1).text, QString("In order for settings to take effect, POS will restart now."));
        QCOMPARE(answerer.records().at(2).title, QString("Close POS?"));
        // Gives a second restart call time to arrive; there must be just one.
        QTest::qWait(300);
        QCOMPARE(mainWindow.calls, QStringList{"onRestartPOS()"});
        QVERIFY(!screen.isVisible());
    }

    void unsavedSettingsChangeNothing()
    {
        SettingsDouble settings;
        settings.answer = 0;
        settings.install();
        CPOS screen(nullptr);
        QVERIFY(PosFixture::showActive(&screen));
        ModalAnswerer answerer;
        answerer.answerWith(click("pushSettings"));
        pressMore(screen);
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(settings.calls, 1);
        // Longer than the 200 ms delay of a restart, so a closing prompt wrongly started would
        // have appeared by now. The single record is the menu itself.
        QTest::qWait(500);
        QCOMPARE(answerer.records().size(), 1);
        QVERIFY(answerer.failures().isEmpty());
        QVERIFY(!screen.restartRequested);
        QVERIFY(mainWindow.calls.isEmpty());
        QVERIFY(screen.isVisible());
    }

    void savedSettingsInTheCentralWidget()
    {
        // A central screen has no settings button; the operation itself still tells the user.
        PosFixture::settings()->setValue("launch_pos_full_screen", false);
        SettingsDouble settings;
        settings.answer = 1;
        settings.install();
        CPOS screen(nullptr);
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok);
        // Called directly, since the menu hides the button in this mode. The user is told to
        // reload, and no restart is requested.
        screen.openSettings();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text,
                 QString("In order for settings to take effect, please reload POS by pressing POS button."));
        QVERIFY(!screen.restartRequested);
    }

    // The display setting is written before the screen is constructed, because the constructor
    // creates the customer screen. It stays hidden at first and appears from a timer.
    void customerScreenWelcomesAfterASecond()
    {
        PosFixture::settings()->setValue("enable_customer_display", true);
        QElapsedTimer clock;
        clock.start();
        CPOS screen(nullptr);
        QVERIFY(screen.customerScreenEnabled);
        QVERIFY(screen.customerScreen);
        QCOMPARE(screen.customerScreen->parent(), &screen);
        QVERIFY(!screen.customerScreen->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(screen.customerScreen->isVisible(), 3000);
        // The clock starts before the constructor, so it covers the full delay of about a second.
        // The limit of 900 ms leaves room for a coarse timer, which may fire up to 50 ms early on
        // 1000.
        QVERIFY(clock.elapsed() >= 900);
        QCOMPARE(screen.customerScreen->findChild<QStackedWidget*>("stackedWidget")->currentIndex(), 0);
        QCOMPARE(screen.customerScreen->findChild<QLabel*>("label_welcome")->text(), QString("Welcome to My Store!"));
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included here, after the
// class definition.
CORVALO_TEST_MAIN(TestMoreOptions)
#include "tst_moreoptions.moc"
