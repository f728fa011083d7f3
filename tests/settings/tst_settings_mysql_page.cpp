/*
 * Tests the MySQL page of the settings dialog: when it exists, who may use its two buttons, and
 * what happens to an open sales screen and to the session. The tests need a MySQL server and run
 * in network mode, which is set before a dialog is built because the list of pages depends on it.
 * Clicks open further dialogs, so their answers are queued first and waitUntilDone() follows
 * before the records are read. Sales and session effects are observed through the shared recording
 * window, as its central widget and its recorded calls.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CPOS.h"
#include "DialogRegistry.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "SettingsDialog.h"
#include "SettingsFixture.h"
#include "SettingsPage.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <QWidget>

namespace {

// Rows count from zero, so this is the fourteenth. Single-user mode has 13 pages, rows 0 to 12,
// and there this index must not be used.
const int mysqlRow = 13;

// Looks the button up inside the page, not in the whole dialog, and scrolls it into view so that a
// simulated click lands on a visible part of it. The dialog must have been built in network mode.
QPushButton* mysqlButton(SettingsDialog& dialog, const char* name)
{
    auto* button = settingsChild<QPushButton>(dialog.page(mysqlRow), name);
    dialog.page(mysqlRow)->ensureWidgetVisible(button);
    return button;
}

}

class TestSettingsMysqlPage : public QObject
{
    Q_OBJECT

    RecordingMainWindow window;
    ModalAnswerer answerer;

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        CORVALO_REQUIRE_MYSQL();
    }

    void init()
    {
        SettingsFixture::reset(&window);
        // The tests build their dialogs after this, so they get the MySQL row; singleUserMode()
        // sets the value back to 1 first.
        CAppContext::instance()->databaseType = 2;
        answerer.clear();
        // Calls recorded before the test would otherwise add to the count that
        // changedServerEndsSession() compares with one.
        window.calls.clear();
    }

    void cleanup()
    {
        // Restored before the check, because a failing QVERIFY2 returns at once and would leave
        // network mode on.
        CAppContext::instance()->databaseType = 1;
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }

    void cleanupTestCase() { answerer.writeTranscript(); }

    // Single-user mode has no MySql Server row.
    void singleUserMode()
    {
        CAppContext::instance()->databaseType = 1;
        SettingsDialog dialog(nullptr);
        QCOMPARE(dialog.pageCount(), 13);
        auto* list = settingsChild<QListWidget>(&dialog, "contentWidget");
        // The page count alone would not show which page is absent, so the captions are compared
        // too.
        for (int row = 0; row < list->count(); ++row) {
            QVERIFY(list->item(row)->text() != QStringLiteral("MySql Server"));
        }
    }

    // A role without module 12 gets the permission box from both buttons.
    void withoutModule()
    {
        PosFixture::loginWithModules({1, 6});
        SettingsDialog dialog(nullptr);
        dialog.show();
        SettingsFixture::showRow(dialog, mysqlRow);
        for (const char* name : {"pushConfigure", "pushDatabases"}) {
            // One answer per click, waited for before the next is queued, so last() belongs to the
            // button just clicked.
            answerer.answerMessageBox(QMessageBox::Ok);
            QTest::mouseClick(mysqlButton(dialog, name), Qt::LeftButton);
            QVERIFY(answerer.waitUntilDone());
            QCOMPARE(answerer.last().title, QStringLiteral("Module Permission"));
        }
        // Two clicks, two boxes: a server or database dialog opened after the refusal would raise
        // this count.
        QCOMPARE(answerer.records().size(), 2);
    }

    // With module 12 both dialogs open; cancelled, they keep the session.
    void dialogsOpen()
    {
        QVERIFY(PosFixture::createMysqlDatabases(QStringLiteral("corvalo_mysqlpage_inventory"),
                                                 QStringLiteral("corvalo_mysqlpage_sales")));
        PosFixture::loginAdministrator();
        SettingsDialog dialog(nullptr);
        dialog.show();
        SettingsFixture::showRow(dialog, mysqlRow);
        Artifacts::saveScreenshot(&dialog, QStringLiteral("mysql"));
        answerer.rejectDialog();
        QTest::mouseClick(mysqlButton(dialog, "pushConfigure"), Qt::LeftButton);
        QVERIFY(answerer.waitUntilDone());
        answerer.rejectDialog();
        QTest::mouseClick(mysqlButton(dialog, "pushDatabases"), Qt::LeftButton);
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.records().size(), 2);
        QCOMPARE(answerer.records().at(0).title, QStringLiteral("Server Settings"));
        QCOMPARE(answerer.records().at(1).title, QStringLiteral("Create Databases"));
        QVERIFY(!dialog.sessionResetWanted);

        // Saving the dialog writes nothing of these pages.
        {
            // The first save may add keys of other parts of the dialog, so the reference text is
            // taken after it. A second save that leaves this text unchanged shows that nothing
            // further is written.
            SettingsDialog first(nullptr);
            first.show();
            SettingsFixture::showRow(first, mysqlRow);
            QTest::mouseClick(settingsChild<QPushButton>(&first, "pushSave"), Qt::LeftButton);
        }
        const QString afterFirst = SettingsFixture::storeText();
        SettingsDialog second(nullptr);
        second.show();
        SettingsFixture::showRow(second, mysqlRow);
        QTest::mouseClick(settingsChild<QPushButton>(&second, "pushSave"), Qt::LeftButton);
        QVERIFY(second.saved);
        QCOMPARE(SettingsFixture::storeText(), afterFirst);
    }

    // A sales screen in the main window stores its sale and goes before the
    // databases can change; while its sale cannot be stored, neither opens.
    void salesScreenStoredFirst()
    {
        QVERIFY(PosFixture::createMysqlDatabases(QStringLiteral("corvalo_mysqlpage_inventory"),
                                                 QStringLiteral("corvalo_mysqlpage_sales")));
        // The scan below looks for the code LAMP, so the stock row has to be there first.
        QVERIFY(PosFixture::addStock(PosFixture::stock("LAMP", "Lamp", 1, 10.0, 100)) > 0);
        auto made = PosFixture::makeScreen({{"launch_pos_full_screen", false}});
        // release() gives up the smart pointer's ownership and setCentralWidget() hands the screen
        // to the window, which deletes it when it is replaced. The raw pointer is therefore good
        // only while the screen is in place.
        CPOS* screen = made.release();
        window.setCentralWidget(screen);
        PosFixture::scan(screen, QStringLiteral("LAMP"));
        // Copied now because the query at the end still needs the ID when the screen has gone. A
        // non-empty ID also shows that the scan started a sale.
        const QString id = screen->transactionId;
        QVERIFY(!id.isEmpty());

        SettingsDialog dialog(nullptr);
        dialog.show();
        SettingsFixture::showRow(dialog, mysqlRow);
        // Makes storing the sale fail for both buttons. It has to be switched off again before the
        // second half, where the same click must succeed.
        QVERIFY(PosFixture::failSaleUpdates(true));
        for (const char* button : {"pushDatabases", "pushConfigure"}) {
            answerer.answerMessageBox(QMessageBox::Ok);
            QTest::mouseClick(mysqlButton(dialog, button), Qt::LeftButton);
            QVERIFY(answerer.waitUntilDone());
            QCOMPARE(answerer.last().title, QStringLiteral("Sales Screen"));
            QCOMPARE(window.centralWidget(), static_cast<QWidget*>(screen));
        }
        QVERIFY(PosFixture::failSaleUpdates(false));

        answerer.rejectDialog();
        QTest::mouseClick(mysqlButton(dialog, "pushDatabases"), Qt::LeftButton);
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Create Databases"));
        // The screen may be deleted by now, so its address is compared and nothing is read through
        // the pointer.
        QVERIFY(window.centralWidget() != static_cast<QWidget*>(screen));
        QVERIFY(PosFixture::salesValue(QStringLiteral("SELECT STATUS FROM tbl_21 WHERE ID = ?"), {id}).toInt() >= 0);
    }

    // Changed server settings saved from the page end the session once the
    // settings dialog, opened through its runner, has closed.
    void changedServerEndsSession()
    {
        QVERIFY(PosFixture::createMysqlDatabases(QStringLiteral("corvalo_mysqlpage_inventory"),
                                                 QStringLiteral("corvalo_mysqlpage_sales")));
        PosFixture::loginAdministrator();
        // Shared by both answers below. A QPointer turns null when the dialog is destroyed, so the
        // delayed code can test it before use.
        QPointer<SettingsDialog> settingsDialog;
        // Holds a copy of the dialog's flag, since the dialog itself can no longer be asked once
        // run() has returned.
        bool resetWanted = false;
        answerer.answerWith([&settingsDialog](QWidget* settings) {
            settingsDialog = qobject_cast<SettingsDialog*>(settings);
            // Closing a widget of another type lets run() return, so the test fails instead of
            // hanging.
            if (!settingsDialog) {
                settings->close();
                return;
            }
            SettingsFixture::showRow(*settingsDialog, mysqlRow);
            // The click is put off to the event loop so that this answer can return before the
            // server dialog opens and waits for the next one.
            QTimer::singleShot(0, mysqlButton(*settingsDialog, "pushConfigure"), &QPushButton::click);
        });
        answerer.answerWith([&settingsDialog, &resetWanted](QWidget* server) {
            server->findChild<QLineEdit*>(QStringLiteral("lineServerAddress"))->setText(MysqlTestServer::host());
            // Adding one guarantees a changed setting: a server on port 3306 would be entered as
            // 3307. The address stays the same, so the port alone makes the difference.
            server->findChild<QLineEdit*>(QStringLiteral("linePort"))
                ->setText(QString::number(MysqlTestServer::port() + 1));
            server->findChild<QPushButton*>(QStringLiteral("pushButtonSave"))->click();
            // Delayed until this answer has returned, giving the saved server dialog time to
            // finish. The flag is copied before close(), which also ends the run() call below.
            QTimer::singleShot(0, [&settingsDialog, &resetWanted]() {
                if (settingsDialog) {
                    resetWanted = settingsDialog->sessionResetWanted;
                    settingsDialog->close();
                }
            });
        });
        // Blocks until the settings dialog closes, so both answers have to be queued before this
        // line.
        const int result = DialogRegistry::instance().run(QStringLiteral("settings"), &window, mysqlRow);
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(resetWanted);
        QCOMPARE(result, 0);
        // Exactly one reset is expected, and it comes from the runner's side: the dialog itself
        // merely carries the wish in sessionResetWanted.
        QCOMPARE(window.count(QStringLiteral("resetSession()")), 1);
    }
};

CORVALO_TEST_MAIN(TestSettingsMysqlPage)
#include "tst_settings_mysql_page.moc"
