/*
 * Drives the PRODUCT BUTTONS toggle on real sales screens and checks four things that must agree:
 * the tab titles, the button's checked state, the label and status texts, and the stored choice.
 * The screen applies a stored "hidden" choice by a delayed check after start-up, so the cases
 * either wait past that delay or act before it. All cases share one set of SQLite databases, and
 * each resets the settings first, because the stored choice would otherwise carry over from the
 * case before.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CPOS.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "SettingsFile.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>

#include <memory>
#include <QLatin1String>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QVariant>

// The product-button page: PRODUCT BUTTONS takes it out of the side panel and
// puts it back, and a screen built afterwards follows the last choice.
class TestButtonPageToggle : public QObject
{
    Q_OBJECT

private:
    // Its address goes into the shared context, so it has to outlive the screens; as a member it
    // does, since they are local to the cases.
    RecordingMainWindow mainWindow;

    // Gives null when no child has this name and type, and the callers use the result unchecked,
    // so a renamed widget crashes the test instead of failing a check.
    template <typename T = QWidget> static T* w(CPOS* screen, const char* name)
    {
        return screen->findChild<T*>(QLatin1String(name));
    }

    // Titles come in tab order, so comparing the list checks the position of the pages as well as
    // their presence.
    static QStringList tabTitles(CPOS* screen)
    {
        auto* tabs = w<QTabWidget>(screen, "tabWidget");
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i) {
            titles << tabs->tabText(i);
        }
        return titles;
    }

    // A screen built on the settings stored so far (nothing is cleared).
    static std::unique_ptr<CPOS> buildScreen()
    {
        // QVERIFY returns without a value and cannot be used in a function that returns a pointer,
        // so a screen that does not become active is only logged and the case goes on.
        auto screen = std::make_unique<CPOS>(nullptr);
        screen->resize(1354, 727);
        if (!PosFixture::showActive(screen.get())) {
            qWarning("screen not active");
        }
        return screen;
    }

    static QString storedChoice()
    {
        return storedSetting(QStringLiteral("show_pos_buttons_temp"));
    }

private slots:
    void initTestCase()
    {
        // Done once for the whole run, so that the files found afterwards come from this run and
        // no case deletes those of another.
        QDir(Artifacts::artifactsDir()).removeRecursively();
        PosFixture::resetContext(&mainWindow);
        QVERIFY(PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data")));
    }

    void hideRebuildAndShow()
    {
        PosFixture::resetSettings();
        PosFixture::loginAdministrator();
        const QStringList allTabs{"Product Buttons", "Receipt Details", "Pending"};
        {
            // This screen lives only inside the block. It is gone before the next one is built, so
            // the second screen cannot take the hidden state from a live first one.
            auto screen = buildScreen();
            CPOS* s = screen.get();
            // Nothing stored: the start-up check leaves the page in.
            QTest::qWait(1800);
            QCOMPARE(tabTitles(s), allTabs);
            QVERIFY(!w<QPushButton>(s, "push_pbuttons")->isChecked());

            // Hiding.
            QTest::mouseClick(w<QPushButton>(s, "push_pbuttons"), Qt::LeftButton);
            // Checked means hidden: the button is down while the page is out, and showPosButtons
            // has the opposite value.
            QVERIFY(w<QPushButton>(s, "push_pbuttons")->isChecked());
            QCOMPARE(tabTitles(s), (QStringList{"Receipt Details", "Pending"}));
            QCOMPARE(PosFixture::text(s, "label_product_buttons"), QStringLiteral("SHOW"));
            QCOMPARE(PosFixture::statusText(s), QStringLiteral("Press 'Product Buttons' again to show product buttons"));
            QVERIFY(!s->showPosButtons);
            QCOMPARE(storedChoice(), QStringLiteral("false"));
            Artifacts::keep(TestEnvironment::settingsFile(), QStringLiteral("hidden.conf"));
            QVERIFY(settingsFileText().contains(QStringLiteral("show_pos_buttons_temp=false")));
            Artifacts::saveScreenshot(s, QStringLiteral("hidden"));
        }

        // Rebuilt screen: the page first, hidden about 1.5 s later.
        QElapsedTimer clock;
        // Started before the constructor, so that the measured time cannot come out shorter than
        // the screen's own delay.
        clock.start();
        auto screen = std::make_unique<CPOS>(nullptr);
        CPOS* s = screen.get();
        // Checked before any event has run, when a timer of the screen cannot have fired yet.
        QCOMPARE(tabTitles(s), allTabs);
        screen->resize(1354, 727);
        QVERIFY(PosFixture::showActive(s));
        // The wait ends as soon as the button is checked and allows 10 s for a slow machine. The
        // lower limit of 1400 ms then catches a page that was hidden too early, with some slack
        // below the 1.5 s.
        QTRY_VERIFY_WITH_TIMEOUT(w<QPushButton>(s, "push_pbuttons")->isChecked(), 10000);
        QVERIFY2(clock.elapsed() >= 1400, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(tabTitles(s), (QStringList{"Receipt Details", "Pending"}));
        QCOMPARE(PosFixture::text(s, "label_product_buttons"), QStringLiteral("SHOW"));
        QVERIFY(!s->showPosButtons);

        // Showing puts the page back first and current.
        auto* tabs = w<QTabWidget>(s, "tabWidget");
        // Selects "Pending", the second of the two remaining tabs. Without this, index 0 could be
        // current afterwards just because it was before; now the toggle itself has to move the
        // selection.
        tabs->setCurrentIndex(1);
        QTest::mouseClick(w<QPushButton>(s, "push_pbuttons"), Qt::LeftButton);
        QVERIFY(!w<QPushButton>(s, "push_pbuttons")->isChecked());
        QCOMPARE(tabTitles(s), allTabs);
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(tabs->currentWidget(), s->findChild<QWidget*>(QStringLiteral("tab")));
        QVERIFY(tabs->tabIcon(0).isNull());
        QCOMPARE(PosFixture::text(s, "label_product_buttons"), QStringLiteral("HIDE"));
        QCOMPARE(PosFixture::statusText(s), QStringLiteral("Press 'Product Buttons' again to hide product buttons"));
        QVERIFY(s->showPosButtons);
        QCOMPARE(storedChoice(), QStringLiteral("true"));
        Artifacts::keep(TestEnvironment::settingsFile(), QStringLiteral("CorvaloDesk.conf"));
        QVERIFY(settingsFileText().contains(QStringLiteral("show_pos_buttons_temp=true")));
        Artifacts::saveScreenshot(s, QStringLiteral("shown"));
    }

    // Hidden before the start-up check: the check takes nothing more out.
    void hiddenBeforeStartUpCheck()
    {
        PosFixture::resetSettings();
        PosFixture::setSetting(QStringLiteral("show_pos_buttons_temp"), false);
        // Built directly because buildScreen() also shows the screen, which runs events before the
        // button could be pressed.
        auto screen = std::make_unique<CPOS>(nullptr);
        CPOS* s = screen.get();
        // Pressed before the screen has run any event.
        w<QPushButton>(s, "push_pbuttons")->click();
        QCOMPARE(tabTitles(s), (QStringList{"Receipt Details", "Pending"}));
        screen->resize(1354, 727);
        QVERIFY(PosFixture::showActive(s));
        // Longer than the start-up delay, so the check has had its turn. Had it taken out a
        // further page, only one title would be left below.
        QTest::qWait(1800);
        QVERIFY(w<QPushButton>(s, "push_pbuttons")->isChecked());
        QCOMPARE(tabTitles(s), (QStringList{"Receipt Details", "Pending"}));
    }

    // Without product buttons the stored choice is ignored and the toggle is hidden.
    void productButtonsOff()
    {
        PosFixture::resetSettings();
        // Two settings are in play: this one turns the product buttons off altogether, the next is
        // the toggle's stored choice. With the buttons on, a stored false would end with the
        // toggle checked; here it has to stay unchecked, and the stored false has to survive.
        PosFixture::setSetting(QStringLiteral("show_pos_buttons"), 0);
        PosFixture::setSetting(QStringLiteral("show_pos_buttons_temp"), false);
        auto screen = buildScreen();
        CPOS* s = screen.get();
        QTest::qWait(1800);
        QVERIFY(!w(s, "push_pbuttons")->isVisible());
        QVERIFY(!w(s, "label_product_buttons")->isVisible());
        QVERIFY(!w<QPushButton>(s, "push_pbuttons")->isChecked());
        QCOMPARE(tabTitles(s), (QStringList{"Receipt Details", "Pending"}));
        QVERIFY(!PosFixture::statusText(s).contains(QStringLiteral("Product Buttons")));
        QCOMPARE(storedChoice(), QStringLiteral("false"));
    }
};

CORVALO_TEST_MAIN(TestButtonPageToggle)
#include "tst_button_page_toggle.moc"
