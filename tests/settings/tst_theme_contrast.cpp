/*
 * Checks text contrast and the visibility of unchecked boxes in the dark and light themes and with
 * no theme. One logged-in main window, built in initTestCase(), serves all rows; each row applies
 * its theme, brings up screens and dialogs, and hands each widget to a ContrastWalk that gathers
 * counts and findings. Dialogs block the command that opens them, so they are measured and closed
 * inside a ModalAnswerer callback, while screens are measured after the command returns. A row
 * fails when the walk ends with findings, whereas known cases are only logged.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "CPOS.h"
#include "ColumnChoice.h"
#include "ContrastWalk.h"
#include "MainWindowExpress.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "Selector.h"
#include "SettingsDialog.h"
#include "SettingsFixture.h"
#include "SettingsRunner.h"
#include "ShellFixture.h"
#include "TestMain.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QToolBar>
#include <QWidget>

#include <memory>
#include <vector>

namespace {

// Texts still under the minimum in some theme: gradient buttons and coloured
// product buttons of the sales screen whose text colour is fixed, the green
// Select buttons of the customer and vendor lists, the red sample of the
// number format, the selected row of the settings page list, and the home
// screen's links in their light-theme blue (4.3 to 4.5). Any other
// text under the minimum fails.
const QStringList knownUnreadable{
    "QLabel  'UNUSED'",
    "QPushButton pushReadyForScanner 'Scanner Code'",
    "QPushButton pushEnterCode 'Enter Code...'",
    "QPushButton pushDeleteItem 'Delete Item'",
    "QPushButton push_pricing 'RETAIL'",
    "QPushButton pushSelect 'Select'",
    "QPushButton pushButton_5 'Customize Attributes'",
    "QLabel labelLocalMessage 'SAMPLE AMOUNT 12345678.32 WILL BE SHOWN '",
    "QListWidget contentWidget '",
    "CorvaloLabel label_",
};

}

// In every theme the program offers, every text of the main window's screens
// and dialogs can be read and every unchecked box can be seen.
class TestThemeContrast : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowExpress> window;

    // The row name "none" is also used in the measurement names, but the program's setting for it
    // is "no_theme"; "dark" and "light" pass through unchanged.
    static QString themeSetting(const QString& theme)
    {
        return theme == QLatin1String("none") ? QStringLiteral("no_theme") : theme;
    }

    // The modal has to go away here, or the trigger() that opened it would not return. reject()
    // ends a dialog with its cancel result, so the command behind it does not act as if it had
    // been accepted.
    static void closeModal(QWidget* modal)
    {
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
    }

    // A dialog as shown; the settings dialog page by page.
    static void measureDialog(ContrastWalk& walk, QWidget* modal, const QString& name)
    {
        // The settings dialog shows one page at a time, so each row is selected and measured in
        // turn. With three rows, the name "dark_actionSettings" would give suffixes _row0, _row1
        // and _row2.
        if (auto* settings = qobject_cast<SettingsDialog*>(modal)) {
            auto* list = settingsChild<QListWidget>(settings, "contentWidget");
            for (int row = 0; row < list->count(); ++row) {
                SettingsFixture::showRow(*settings, row);
                // Lets pending layout and paint events run, so the new page is measured and not a
                // half-updated one.
                QApplication::processEvents();
                walk.measure(settings, QStringLiteral("%1_row%2").arg(name).arg(row));
            }
            return;
        }
        walk.measure(modal, name);
    }

    // Belongs at the end of a test: a failing QVERIFY in here returns from this function only, and
    // the caller would carry on.
    static void report(const ContrastWalk& walk)
    {
        qInfo("measured %d texts and %d unchecked indicators", walk.texts, walk.indicators);
        if (!walk.knownSeen.isEmpty()) {
            qInfo().noquote() << "still under the minimum:" << walk.knownSeen.join(QStringLiteral("; "));
        }
        // A walk that met no text or no unchecked box would have no findings either, so the counts
        // must be above zero for the result to mean something.
        QVERIFY(walk.texts > 0);
        QVERIFY(walk.indicators > 0);
        QVERIFY2(walk.findings.isEmpty(), qPrintable(walk.findings.join(QLatin1Char('\n'))));
    }

private slots:
    // Files, the user and the settings have to exist before the window is constructed, as it logs
    // in against them. The login answer is queued first for the same reason.
    void initTestCase()
    {
        PosFixture::closeDatabases();
        PosFixture::resetContext(nullptr);
        ShellFixture::prepareSettings();
        appSettings()->setValue("do_not_show_help_messages", true);
        const QString inventory = ShellFixture::createInventory(Artifacts::path("shop"), "inventory");
        QVERIFY(!inventory.isEmpty());
        QVERIFY(!ShellFixture::createSales(Artifacts::path("shop"), "sales").isEmpty());
        QVERIFY(ShellFixture::addUser(inventory, "Admin", ShellFixture::legacyDigest("secret"), "ADMINISTRATOR"));
        registerSettingsRunner();

        ModalAnswerer answerer;
        ShellFixture::queueLogin(answerer, "Admin", "secret");
        window = std::make_unique<MainWindowExpress>();
        QVERIFY(answerer.waitUntilDone());
        // A fixed size gives each theme the same layout to measure.
        window->resize(1366, 768);
        QVERIFY(PosFixture::showActive(window.get()));
    }

    // QtTest calls this even when initTestCase() failed, in which case the window may still be
    // null. The window is destroyed before the manager lets go of the databases it works on.
    void cleanupTestCase()
    {
        qApp->setStyleSheet(QString());
        if (window) {
            window->close();
            window.reset();
        }
        CDBManager::instance()->removeInventory();
        CDBManager::instance()->removeSales();
    }

    // QtTest does not run slots ending in _data as tests, so this one only supplies the rows for
    // the two data functions that call it.
    void themes_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("dark") << QStringLiteral("dark");
        QTest::newRow("light") << QStringLiteral("light");
        QTest::newRow("none") << QStringLiteral("none");
    }

    // Each toolbar command's screen or dialog, the home screen, and the
    // checklist of modules and columns.
    void mainScreens_data() { themes_data(); }

    void mainScreens()
    {
        QFETCH(QString, theme);
        window->applyTheme(themeSetting(theme));
        // Makes sure the switch took effect; otherwise the previous row's theme would be measured
        // under this row's name.
        QCOMPARE(CAppContext::instance()->themeName, themeSetting(theme));
        ContrastWalk walk;
        walk.known = knownUnreadable;
        walk.platformIndicators = theme == QLatin1String("none");
        window->showHomeScreen();
        QApplication::processEvents();
        walk.measure(window.get(), theme + QStringLiteral("_home"));

        // Commands that leave the session or start work of their own.
        const QStringList leaving{"actionLogin", "actionLogout", "actionLanuch_POS", "actionSwitch_Mode",
                                  "action_Backup", "actionHide_Toolbars"};
        QStringList unexpected;
        for (QToolBar* bar : window->findChildren<QToolBar*>()) {
            for (QAction* action : bar->actions()) {
                // Disabled commands would do nothing when triggered, and an action without an
                // object name could be neither matched against the list above nor named in a
                // finding.
                if (action->isSeparator() || !action->isEnabled() || action->objectName().isEmpty()
                    || leaving.contains(action->objectName())) {
                    continue;
                }
                const QString name = theme + QLatin1Char('_') + action->objectName();
                // A new answerer for each command keeps an answer that found no dialog from being
                // used on the next command's dialog.
                ModalAnswerer answerer;
                answerer.answerWith([&walk, name](QWidget* modal) {
                    measureDialog(walk, modal, name);
                    closeModal(modal);
                });
                action->trigger();
                // A still pending answer means that no modal took it, so the command changed the
                // main window instead. If a dialog did appear, the callback has already measured
                // it and nothing is left to do.
                if (answerer.pending()) {
                    // A screen in the main window rather than a dialog.
                    QApplication::processEvents();
                    walk.measure(window.get(), name);
                }
                // Modals beyond the one answered are gathered over all commands and logged after
                // the loop; they do not fail the test.
                unexpected << answerer.failures();
            }
        }
        if (!unexpected.isEmpty()) {
            qInfo().noquote() << "closed unmeasured:" << unexpected.join(QStringLiteral("; "));
        }

        // One checked and two unchecked entries, so the list offers unchecked boxes to measure.
        // The selector is given a pointer to this vector, which is declared first and so outlives
        // it.
        std::vector<ColumnChoice> modules{{QStringLiteral("Point of Sale"), true},
                                          {QStringLiteral("Manage Inventory"), false},
                                          {QStringLiteral("Reports"), false}};
        Selector selector(window.get());
        selector.setItems(&modules, QStringLiteral("Please check all the modules which are allowed for this role"),
                          QStringLiteral("Module Permissions"));
        // Shown without blocking, so it can be measured and closed directly, with no answerer.
        QVERIFY(PosFixture::showActive(&selector));
        walk.measure(&selector, theme + QStringLiteral("_module_permissions"));
        selector.close();

        report(walk);
    }

    // The sales screen with figures in its number boxes.
    void salesScreen_data() { themes_data(); }

    void salesScreen()
    {
        QFETCH(QString, theme);
        auto screen = PosFixture::makeScreen();
        window->applyTheme(themeSetting(theme));
        screen->resize(1354, 727);
        QVERIFY(PosFixture::showActive(screen.get()));
        QVERIFY(PosFixture::settled(screen.get()));
        for (const char* name : {"lineEditItems", "lineEditDiscount", "lineEditAbsDiscount", "lineEditSubItems",
                                 "lineEditAdjustment", "lineEditPaid", "lineEditTotal", "lineEditChange"}) {
            // An empty box has no text to measure. The figures go in after the screen has settled,
            // so that its start-up work does not replace them.
            screen->findChild<QLineEdit*>(QLatin1String(name))->setText(QStringLiteral("8888"));
        }
        ContrastWalk walk;
        walk.known = knownUnreadable;
        walk.measure(screen.get(), theme + QStringLiteral("_sales_screen"));
        // Repeats the checks of report() except for the one on unchecked indicators, which this
        // test does not demand of the sales screen.
        qInfo("measured %d texts", walk.texts);
        if (!walk.knownSeen.isEmpty()) {
            qInfo().noquote() << "still under the minimum:" << walk.knownSeen.join(QStringLiteral("; "));
        }
        QVERIFY2(walk.findings.isEmpty(), qPrintable(walk.findings.join(QLatin1Char('\n'))));
    }
};

CORVALO_TEST_MAIN(TestThemeContrast)
#include "tst_theme_contrast.moc"
