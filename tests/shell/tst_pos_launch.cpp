/*
 * Opens the sales screen from MainWindowExpress, full screen or as central widget, and follows
 * which widget is shown and which sale it carries through closing, failed saves and rebuilds. Each
 * case queues the login and other modal answers in answerer before the call that needs them, then
 * waits for waitUntilDone. The cases share two SQLite databases and the application settings, so
 * each sets launch_pos_full_screen itself before building its window. Sales are checked on the
 * CPOS widget and directly in tbl_21.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CPOS.h"
#include "DialogRegistry.h"
#include "HomeScreen.h"
#include "MainWindowExpress.h"
#include "ModalAnswerer.h"
#include "QPOSDialog.h"
#include "ShellFixture.h"
#include "TestMain.h"

#include <QAction>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QVariant>

// The sales-screen launch from the main window: full screen in its host and
// central, a central screen whose sale cannot be saved, and a pending sale.
class TestPosLaunch : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;
    // Both databases are created once in initTestCase and keep the rows of earlier cases, which is
    // why the queries below select by transaction ID.
    QString inventory;
    QString sales;

    static QSettings* settings() { return CAppContext::instance()->settings; }

private slots:
    void initTestCase()
    {
        ShellFixture::prepareSettings();
        settings()->setValue("do_not_show_help_messages", true);
        inventory = ShellFixture::createInventory(Artifacts::artifactsDir(), "inventory");
        sales = ShellFixture::createSales(Artifacts::artifactsDir(), "sales");
        QVERIFY(!inventory.isEmpty() && !sales.isEmpty());
        QVERIFY(ShellFixture::addUser(inventory, "Admin", ShellFixture::legacyDigest("secret"), "ADMINISTRATOR"));
    }

    void cleanupTestCase() { answerer.writeTranscript(); }

    void fullScreen()
    {
        settings()->setValue("launch_pos_full_screen", 1);
        ShellFixture::queueLogin(answerer, "Admin", "secret");
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        window.show();
        // A QPointer turns null when its widget is deleted; that is how the check further down
        // sees that the old home screen is gone.
        QPointer<QWidget> home = window.centralWidget();
        QVERIFY(qobject_cast<HomeScreen*>(home));

        // Starts as false, so the check after the launch fails too if the step below was not
        // reached.
        bool wasFullScreen = false;
        answerer.answerWith([&wasFullScreen](QWidget* host) {
            QCOMPARE(host->metaObject()->className(), "QPOSDialog");
            wasFullScreen = host->isFullScreen() || host->windowState().testFlag(Qt::WindowFullScreen);
            QTest::qWait(100);
            Artifacts::saveScreenshot(host, "pos_fullscreen");
            QPointer<QPushButton> close = child<QPushButton>(host, "pushButtonClose");
            // The click is posted to the event loop, so it happens after this step has returned
            // and the question it raises can take the next queued answer. With the button as
            // context the timer is dropped if the button is deleted first.
            QTimer::singleShot(0, close, [close] { close->click(); });
        });
        answerer.answerMessageBox(QMessageBox::Yes);
        child<QAction>(&window, "actionLanuch_POS")->trigger();
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(wasFullScreen);
        QVERIFY(!window.posHostDialog());
        // Deletion may wait for the event loop, so the check is retried while events are processed
        // instead of being made once.
        QTRY_VERIFY(window.findChildren<QPOSDialog*>().isEmpty());
        QTRY_VERIFY(home.isNull());
        QVERIFY(qobject_cast<HomeScreen*>(window.centralWidget()));
        window.close();
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }

    // Closing the full-screen host as a window (Alt+F4) goes through the
    // screen's Close: the question comes, and the sale is stored as it stands.
    void windowCloseStoresTheSale()
    {
        answerer.clear();
        settings()->setValue("launch_pos_full_screen", 1);
        ShellFixture::queueLogin(answerer, "Admin", "secret");
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        window.show();

        QString id;
        answerer.answerWith([this, &id](QWidget* host) {
            auto* pos = host->findChild<CPOS*>();
            QVERIFY(pos);
            QVERIFY(pos->startTransaction());
            // Handed out through the reference capture, because the screen is gone by the time the
            // database is read.
            id = pos->transactionId;
            // One line, Tea, quantity 1 at sale price 2, gives sub-total 2. The ID goes in without
            // quotes, so the statement needs a started transaction; an empty ID would make it
            // invalid SQL.
            QVERIFY(ShellFixture::exec(sales, "INSERT INTO tbl_22 (TRANSACTION_ID, ITEM_INDEX, PRODUCT_NAME, QUANTITY, "
                                              "PURCHASE_PRICE, SALE_PRICE, SUB_ITEMS, DISCOUNT, SUB_TOTAL, "
                                              "PURCHASE_SUB_TOTAL, SUB_TAX) VALUES (" + id + ", 1, 'Tea', 1, 1, 2, 0, 0, 2, 1, 0)"));
            // The row went into the table behind the screen's back, so the index list, the table
            // view and the totals are brought into line by hand.
            pos->itemIndexes.push_back(1);
            pos->refreshSalesTable();
            pos->recalculateTotals();
            pos->saleModified = true;
            QPointer<QWidget> target(host);
            // Closes the host itself instead of pressing its button, and does so after this step
            // has returned, so that the question finds the answer queued below.
            QTimer::singleShot(0, host, [target] {
                if (target) {
                    target->close();
                }
            });
        });
        answerer.answerMessageBox(QMessageBox::Yes);
        child<QAction>(&window, "actionLanuch_POS")->trigger();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Close POS?"));
        QTRY_VERIFY(window.findChildren<QPOSDialog*>().isEmpty());
        QVERIFY(!id.isEmpty());
        // Expects exactly one row for this ID; a sale dropped on closing would give an empty list.
        QCOMPARE(ShellFixture::rows(sales, "select STATUS from tbl_21 where ID = " + id), QStringList{"0"});
        window.close();
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }

    void central()
    {
        settings()->setValue("launch_pos_full_screen", 0);
        ShellFixture::queueLogin(answerer, "Admin", "secret");
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        window.resize(1280, 800);
        window.show();
        child<QPushButton>(&window, "pushPointOfSale")->click();
        // Read right after the click with no waiting: the screen has to be in place when the click
        // returns.
        QPointer<CPOS> first = qobject_cast<CPOS*>(window.centralWidget());
        QVERIFY(first);
        QTest::qWait(100);
        Artifacts::saveScreenshot(&window, "pos_central");

        // The shift dialog rebuilds the current screen: a new sales screen.
        answerer.rejectDialog();
        // The shift dialog is rejected, and the screen is still expected to be rebuilt.
        window.toggleShift();
        QVERIFY(answerer.waitUntilDone());
        QTRY_VERIFY(first.isNull());
        QVERIFY(qobject_cast<CPOS*>(window.centralWidget()));
        window.close();
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }

    // A changed sale whose save fails keeps its screen through Home and Logout.
    void failedSaveKeepsScreen()
    {
        settings()->setValue("launch_pos_full_screen", 0);
        ShellFixture::queueLogin(answerer, "Admin", "secret");
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        window.show();
        window.launchPos();
        auto* pos = qobject_cast<CPOS*>(window.centralWidget());
        QVERIFY(pos);
        // The screen may or may not have opened a transaction by itself; either way the SQL below
        // needs an ID.
        if (pos->transactionId.isEmpty()) {
            pos->startTransaction(); // the row a first item would open
        }
        QVERIFY(!pos->transactionId.isEmpty());
        const QString id = pos->transactionId;
        // A line, so that the sale is not an empty one the screen may drop.
        QVERIFY(ShellFixture::exec(sales, "INSERT INTO tbl_22 (TRANSACTION_ID, ITEM_INDEX, PRODUCT_NAME, QUANTITY, "
                                          "PURCHASE_PRICE, SALE_PRICE, SUB_ITEMS, DISCOUNT, SUB_TOTAL, "
                                          "PURCHASE_SUB_TOTAL, SUB_TAX) VALUES (" + id + ", 1, 'Tea', 1, 1, 2, 0, 0, 2, 1, 0)"));
        // LAST_MODIFIED is part of the snapshot, so even an update that touched nothing but the
        // time would show up.
        const QString select = "select ID, STATUS, GRAND_TOTAL, LAST_MODIFIED from tbl_21 where ID = " + id;
        const QStringList before = ShellFixture::rows(sales, select);
        // Makes SQLite abort every update of tbl_21, while inserts and the other tables go on
        // working. It is created after the transaction and its line are stored, so what fails is
        // the later save.
        QVERIFY(ShellFixture::exec(sales, "CREATE TRIGGER no_save BEFORE UPDATE ON tbl_21 "
                                          "BEGIN SELECT RAISE(ABORT, 'saving is off'); END"));
        // Marks the sale as changed, so that leaving the screen attempts the save that the trigger
        // blocks.
        pos->saleModified = true;

        answerer.answerMessageBox(QMessageBox::Ok);
        window.showHomeScreen();
        QVERIFY(answerer.waitUntilDone());
        // Compares the pointers: the very same screen has to stay, not a new one showing the same
        // sale.
        QCOMPARE(window.centralWidget(), static_cast<QWidget*>(pos));

        answerer.answerMessageBox(QMessageBox::Ok);
        child<QAction>(&window, "actionLogout")->trigger();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(window.centralWidget(), static_cast<QWidget*>(pos));
        // Logout still being enabled shows that the user remains logged in after the failed
        // attempt.
        QVERIFY(child<QAction>(&window, "actionLogout")->isEnabled());
        QCOMPARE(ShellFixture::rows(sales, select), before);

        // Dropped before the window closes, so that closing meets a working table and the later
        // cases can update it.
        QVERIFY(ShellFixture::exec(sales, "DROP TRIGGER no_save"));
        window.close();
    }

    // A sale handed over by the sales list opens on the next launch only.
    void pendingSale()
    {
        // Only this case's own modals count.
        answerer.clear();
        // failedSaveKeepsScreen skips its own drop when one of its checks fails, and the trigger
        // would then block the save below.
        QVERIFY(ShellFixture::exec(sales, "DROP TRIGGER IF EXISTS no_save"));
        settings()->setValue("launch_pos_full_screen", 0);
        ShellFixture::queueLogin(answerer, "Admin", "secret");
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        window.show();
        window.launchPos();
        auto* pos = qobject_cast<CPOS*>(window.centralWidget());
        QVERIFY(pos);
        QVERIFY(!pos->invoiceMode);
        pos->startTransaction();
        const QString id = pos->transactionId;
        QVERIFY(!id.isEmpty());
        // The name is the mark by which the reopened sale is recognised, next to its ID.
        child<QLineEdit>(pos, "lineCustomerName")->setText("Lena Hart");
        pos->saleModified = true;
        QCOMPARE(pos->saveTransaction(), 0);

        // Hands over the ID of the sale just saved; the next launch has to load it from the
        // database into a new screen.
        window.setPosRestartState(id, false);
        window.launchPos();
        QPointer<CPOS> opened = qobject_cast<CPOS*>(window.centralWidget());
        QVERIFY(opened && opened != pos);
        QCOMPARE(opened->transactionId, id);
        QCOMPARE(child<QLineEdit>(opened, "lineReceiptNumber")->text(), id);
        QCOMPARE(child<QLineEdit>(opened, "lineCustomerName")->text(), QStringLiteral("Lena Hart"));

        // Launched again without setPosRestartState in between: the first launch has to have used
        // up the handed-over ID, so this screen shows another ID and no customer name.
        window.launchPos();
        QTRY_VERIFY(opened.isNull());
        auto* next = qobject_cast<CPOS*>(window.centralWidget());
        QVERIFY(next);
        QVERIFY(next->transactionId != id);
        QVERIFY(child<QLineEdit>(next, "lineCustomerName")->text().isEmpty());
        window.close();
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }

    // Every rebuild of a central sales screen hands its sale in progress to
    // the new screen, stored as it stands; a sale saved on the screen is
    // finished and the new screen starts empty.
    void rebuildsHandOverTheSale_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("saved");
        // Five roads with an unsaved sale, plus the saved variant below, make six runs.
        for (const char* road : {"shift", "settings", "sales screen button", "add product", "databases"}) {
            QTest::newRow(road) << QString::fromLatin1(road) << false;
        }
        QTest::newRow("settings, sale saved") << QStringLiteral("settings") << true;
    }

    // Starts a sale with one line, sends the window down the chosen road, and compares the ID on
    // the new screen with the old one: equal for an unsaved sale, different for a saved one.
    void rebuildsHandOverTheSale()
    {
        QFETCH(QString, road);
        QFETCH(bool, saved);
        answerer.clear();
        QVERIFY(ShellFixture::exec(sales, "DROP TRIGGER IF EXISTS no_save"));
        settings()->setValue("launch_pos_full_screen", 0);
        ShellFixture::queueLogin(answerer, "Admin", "secret");
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        window.show();
        window.launchPos();
        QPointer<CPOS> pos = qobject_cast<CPOS*>(window.centralWidget());
        QVERIFY(pos);
        QVERIFY(pos->startTransaction());
        const QString id = pos->transactionId;
        QVERIFY(ShellFixture::exec(sales, "INSERT INTO tbl_22 (TRANSACTION_ID, ITEM_INDEX, PRODUCT_NAME, QUANTITY, "
                                          "PURCHASE_PRICE, SALE_PRICE, SUB_ITEMS, DISCOUNT, SUB_TOTAL, "
                                          "PURCHASE_SUB_TOTAL, SUB_TAX) VALUES (" + id + ", 1, 'Tea', 1, 1, 2, 0, 0, 2, 1, 0)"));
        pos->itemIndexes.push_back(1);
        child<QLineEdit>(pos, "lineCustomerName")->setText("Ada Brook");
        pos->saleModified = true;
        // Saving first finishes the sale, which turns the expectation at the end around.
        if (saved) {
            QCOMPARE(pos->saveTransaction(), 0);
        }

        // Stands in for the settings dialog and returns 1 at once, so openSettings needs no queued
        // answer. The registry is shared by the whole process, so the runner is removed again
        // after the road has been taken.
        DialogRegistry::instance().registerRunner(QStringLiteral("settings"),
                                                  [](QWidget*, const QVariant&) { return 1; });
        // The shift, databases and add product roads open a dialog that is rejected here, so the
        // hand-over has to work without anything being accepted. The other two need no queued
        // answer.
        if (road == QLatin1String("shift")) {
            answerer.rejectDialog();
            window.toggleShift();
            QVERIFY(answerer.waitUntilDone());
        } else if (road == QLatin1String("settings")) {
            window.openSettings();
        } else if (road == QLatin1String("databases")) {
            answerer.rejectDialog();
            window.openDatabases();
            QVERIFY(answerer.waitUntilDone());
        } else if (road == QLatin1String("sales screen button")) {
            child<QPushButton>(&window, "pushPointOfSale")->click();
        } else {
            // Takes "add product" and every name without a branch of its own, so a new road in the
            // data needs a branch above.
            answerer.rejectDialog();
            window.openAddNewProduct();
            QVERIFY(answerer.waitUntilDone());
        }
        DialogRegistry::instance().unregisterRunner(QStringLiteral("settings"));
        // Waits until the old screen is deleted; what is read afterwards comes from the database
        // and the new screen.
        QTRY_VERIFY(pos.isNull());
        auto* next = qobject_cast<CPOS*>(window.centralWidget());
        QVERIFY(next);
        // The customer name typed on the screen is looked for in SHIP_NAME. It has to be stored in
        // both variants, though the unsaved one did not call saveTransaction here.
        const QStringList stored = ShellFixture::rows(sales, "select STATUS, SHIP_NAME from tbl_21 where ID = " + id);
        QCOMPARE(stored.size(), 1);
        QVERIFY2(stored.first().contains(QStringLiteral("Ada Brook")), qPrintable(stored.first()));
        if (saved) {
            QVERIFY(next->transactionId != id);
        } else {
            QCOMPARE(next->transactionId, id);
            QCOMPARE(child<QLineEdit>(next, "lineCustomerName")->text(), QStringLiteral("Ada Brook"));
        }
        window.close();
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }
};

// The include below is needed because the Q_OBJECT class is defined in this source file and not in
// a header.
CORVALO_TEST_MAIN(TestPosLaunch)
#include "tst_pos_launch.moc"
