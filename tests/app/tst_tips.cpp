/*
 * Tests ErrorDialog as the window for tips, where the user can switch off one message or all of
 * them. The choice lives both in the flags of MessageSettings and in the settings file, and the
 * tests look at both. exec blocks, so an answer is queued in ModalAnswerer beforehand and runs
 * while the dialog is open. The settings are shared by the whole process, so the order of the
 * slots matters: the blink test comes first and the test that disables tips last.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "ErrorDialog.h"
#include "MessageSettings.h"
#include "ModalAnswerer.h"
#include "SettingsFile.h"
#include "TestMain.h"

#include <QCheckBox>
#include <QFrame>
#include <QTextBlock>
#include <QPushButton>
#include <QSettings>
#include <QTextEdit>
#include <QCoreApplication>
#include <QFile>
#include <QIODevice>
#include <QMessageBox>
#include <QMetaObject>
#include <QObject>
#include <QSize>
#include <QString>
#include <QWidget>
#include <QVariant>

namespace {

// The application's own QSettings object, so a value set here is seen by the code under test.
QSettings* store()
{
    return CAppContext::instance()->settings;
}

const QString TIP_TEXT = QStringLiteral(
    "<p>Data will be exported to a text file with CSV extension. Data will be delimited either by comma or tab, "
    "depending upon the selection from the settings dialog.</p><p>Second paragraph.</p>");

QWidget* child(QWidget* dialog, const char* name)
{
    return dialog->findChild<QWidget*>(QString::fromLatin1(name));
}

void click(QWidget* dialog, const char* name)
{
    QTest::mouseClick(dialog->findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
}

// Puts the sheet on the whole application and returns it. An empty result tells the caller that
// the resource could not be opened, and then the style is unchanged.
QString applyStyleSheet(const QString& resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return QString();
    }
    QString sheet = QString::fromUtf8(file.readAll());
    // The file carries a placeholder that is no valid style value, so it is filled in before the
    // sheet is applied.
    sheet.replace("{FONT-SIZE}", "14");
    qApp->setStyleSheet(sheet);
    return sheet;
}

}

class TestTips : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Fills the flags that the dialogs consult; an id without a flag is not shown unless
        // forced.
        MessageSettings::instance()->loadSettings();
    }

    void cleanupTestCase()
    {
        // QSettings may hold changes back; sync writes them out before the file is kept.
        store()->sync();
        Artifacts::keep(TestEnvironment::settingsFile(), "CorvaloDesk.conf");
    }

    void cleanup()
    {
        // Runs after each test function and undoes the dark theme, also when the blink test stops
        // early.
        qApp->setStyleSheet(QString());
        CAppContext::instance()->themeName = QStringLiteral("light");
    }

    // Runs first: no tips dialog has blinked yet in this process.
    void blinkStateIsSharedAndScreenshots()
    {
        ErrorDialog light("err_msg_1", "Print to PDF", TIP_TEXT, nullptr, false, true);
        light.show();
        QVERIFY(QTest::qWaitForWindowExposed(&light));
        auto* checkNotShow = light.findChild<QCheckBox*>("checkNotShow");
        // Calls the slot by name instead of waiting for the timer. Each call flips one shared
        // state: here it gives the colour, in the dark dialog first white and then yellow. A state
        // kept per dialog would start the dark one with yellow.
        QMetaObject::invokeMethod(&light, "OnBlinkingTimeout");
        QCOMPARE(checkNotShow->styleSheet(), QString("color : green"));
        QCOMPARE(light.size(), QSize(640, 480));
        QCOMPARE(light.windowTitle(), QString("Print to PDF"));
        QVERIFY(child(&light, "frame_tips")->isVisible());
        QVERIFY(checkNotShow->isVisible());
        QCOMPARE(checkNotShow->text(), QString("Do not show me only this message again      "));
        auto* message = light.findChild<QTextEdit*>("txtMessage");
        QVERIFY(message->isReadOnly());
        QCOMPARE(message->document()->firstBlock().blockFormat().alignment(), Qt::AlignJustify);
        Artifacts::saveScreenshot(&light, "tips_light");
        light.close();

        // Comes after the light half, so that part is tested even without the resource.
        if (applyStyleSheet(":/resources/stylesheets/WindowsStyleSheet.txt").isEmpty()) {
            QSKIP("dark style sheet resource not available");
        }
        CAppContext::instance()->themeName = QStringLiteral("dark");
        ErrorDialog dark("err_msg_2", "Print to PDF", TIP_TEXT, nullptr, false, true);
        dark.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dark));
        // The second dialog goes on from the first one's state.
        QMetaObject::invokeMethod(&dark, "OnBlinkingTimeout");
        QCOMPARE(dark.findChild<QCheckBox*>("checkNotShow")->styleSheet(), QString("color : white"));
        QMetaObject::invokeMethod(&dark, "OnBlinkingTimeout");
        QCOMPARE(dark.findChild<QCheckBox*>("checkNotShow")->styleSheet(), QString("color : yellow"));
        Artifacts::saveScreenshot(&dark, "tips_dark");
        dark.close();
    }

    void closedWithDoNotShowIsNeverShownAgain()
    {
        ModalAnswerer answerer;
        QString titleSeen;
        // Queued before exec, which does not return until the dialog closes. Values are copied out
        // and checked later, because a failed QVERIFY inside the lambda would leave just the
        // lambda.
        answerer.answerWith([&titleSeen](QWidget* dialog) {
            titleSeen = dialog->windowTitle();
            dialog->findChild<QCheckBox*>("checkNotShow")->setChecked(true);
            click(dialog, "pushButton");
        });
        ErrorDialog tip("err_msg_20", "Data Export", TIP_TEXT, nullptr, false, true);
        QCOMPARE(tip.exec(), 1);
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(titleSeen, QString("Data Export"));
        // The line breaks on both sides force a whole-line match; without them the text could
        // match as part of a longer key or value.
        QVERIFY(settingsFileText().contains("\nerr_msg_20=false\n"));
        QVERIFY(!MessageSettings::instance()->messageFlags.at("err_msg_20").show);

        // Switched off: exec returns 1 and nothing is shown.
        ErrorDialog again("err_msg_20", "Data Export", TIP_TEXT, nullptr, false, true);
        QCOMPARE(again.exec(), 1);
        QVERIFY(!again.isVisible());
        QCOMPARE(answerer.records().size(), 1);
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("\n")));
    }

    void closedUncheckedStoresShown()
    {
        ModalAnswerer answerer;
        bool offAtOnce = false;
        answerer.answerWith([&offAtOnce](QWidget* dialog) {
            auto* box = dialog->findChild<QCheckBox*>("checkNotShow");
            box->setChecked(true); // switched off at once ...
            offAtOnce = settingsFileText().contains("\nerr_msg_13=false\n");
            box->setChecked(false); // ... and on again in the same showing
            click(dialog, "pushButton");
        });
        ErrorDialog tip("err_msg_13", "Point of Sale", TIP_TEXT, nullptr, false, false);
        QCOMPARE(tip.exec(), 1);
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(offAtOnce);
        // The stored value means show, so it is the opposite of the check box.
        QVERIFY(settingsFileText().contains("\nerr_msg_13=true\n"));
        QVERIFY(answerer.failures().isEmpty());
    }

    void storedFalseIsNotShownAfterStart()
    {
        // Writing the value and loading again stands in for a start of the program with this
        // setting already stored.
        store()->setValue("err_msg_5", false);
        MessageSettings::instance()->loadSettings();
        ModalAnswerer answerer;
        ErrorDialog tip("err_msg_5", "Login/Logout", TIP_TEXT, nullptr, false, true);
        QCOMPARE(tip.exec(), 1);
        QCoreApplication::processEvents();
        QVERIFY(answerer.records().isEmpty());
    }

    void unknownIdIsNeverShownOrWritten()
    {
        ModalAnswerer answerer;
        ErrorDialog tip("err_msg_58", "Unknown", TIP_TEXT, nullptr, false, true);
        QCOMPARE(tip.exec(), 1);
        // Gives a window that might open late the chance to be recorded before the records are
        // checked.
        QCoreApplication::processEvents();
        QVERIFY(answerer.records().isEmpty());

        // Force-shown it appears, but closing it writes nothing.
        answerer.answerWith([](QWidget* dialog) { click(dialog, "pushButton"); });
        // The fifth argument forces the dialog open regardless of the flags.
        ErrorDialog forced("err_msg_58", "Unknown", TIP_TEXT, nullptr, true, true);
        forced.exec();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.records().size(), 1);

        MessageSettings::instance()->saveSettings();
        QVERIFY(!settingsFileText().contains("err_msg_58"));
    }

    // Last of the tip cases: it switches every tip off.
    void disableTipsCompletely()
    {
        ModalAnswerer answerer;
        bool writtenAtOnce = false;
        // Two answers are queued in the order of appearance: the tip itself, then the message box
        // that follows.
        answerer.answerWith([&writtenAtOnce](QWidget* dialog) {
            dialog->findChild<QCheckBox*>("check_disable_tips")->setChecked(true);
            writtenAtOnce = settingsFileText().contains("\ndo_not_show_help_messages=true\n");
            // Closed by the window's close button, not by "Close".
            dialog->close();
        });
        answerer.answerMessageBox(QMessageBox::Ok);
        ErrorDialog tip("err_msg_3", "Quick Star Guide", TIP_TEXT, nullptr, false, true);
        QCOMPARE(tip.exec(), 1);
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(writtenAtOnce);
        QVERIFY(answerer.failures().isEmpty());
        QCOMPARE(answerer.records().size(), 2);
        QCOMPARE(answerer.records().at(1).title, QString("Tips"));
        QCOMPARE(answerer.records().at(1).text,
                 QString("We will not show you these tips again!\n If you want to enable this feature again, you "
                         "can do it from settings dialog under general settings page."));
        QVERIFY(settingsFileText().contains("\ndo_not_show_help_messages=true\n"));

        // No tip any more, not even one still switched on by itself.
        answerer.clear();
        // The flag of err_msg_3 itself is still on, so this shows that the global switch takes
        // precedence.
        ErrorDialog next("err_msg_3", "Quick Star Guide", TIP_TEXT, nullptr, false, true);
        QCOMPARE(next.exec(), 1);
        QCoreApplication::processEvents();
        QVERIFY(answerer.records().isEmpty());

        // A help text is still shown, without check boxes or the tips picture.
        bool boxesHidden = false;
        answerer.answerWith([&boxesHidden](QWidget* dialog) {
            boxesHidden = !child(dialog, "frameCheckBox")->isVisible() && !child(dialog, "frame_tips")->isVisible()
                          && !child(dialog, "checkNotShow")->isVisible()
                          && !child(dialog, "check_disable_tips")->isVisible();
            click(dialog, "pushButton");
        });
        const QString before = settingsFileText();
        // A help text has an empty id and uses the force argument, which gets it past the global
        // switch. The settings file must read the same before and after.
        ErrorDialog help(QString(), "Help", "<h3>Databases</h3><p>Help text.</p>", nullptr, true, true);
        help.exec();
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(boxesHidden);
        QCOMPARE(answerer.records().size(), 1);
        QCOMPARE(settingsFileText(), before);
    }
};

CORVALO_TEST_MAIN(TestTips)
#include "tst_tips.moc"
