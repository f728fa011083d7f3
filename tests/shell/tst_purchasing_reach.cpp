/*
 * Takes one main window, logged in as administrator, through its purchasing, vendor, expense and
 * ledger entries, on the back end selected for the run. The window, the answer queue and the
 * database are shared by the test functions, which Qt Test runs in the order they are declared.
 * That order matters: the ledger test adds the vendor "Flow Supplies" that the purchase order
 * later selects, and the logout comes last because the others need the login. Answers to modal
 * dialogs are queued before the action that opens them, and cleanup reports the answerer's
 * failures after each function.
 */
#include "Artifacts.h"
#include "AddEditPurchaseOrder.h"
#include "CAppContext.h"
#include "LedgerFixture.h"
#include "MainWindowExpress.h"
#include "MainWindowNetwork.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "PasswordHash.h"
#include "PdfTools.h"
#include "PosFixture.h"
#include "PrintOutput.h"
#include "Progress.h"
#include "ShellFixture.h"
#include "TestMain.h"
#include "UrlRecorder.h"

#include <QAction>
#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMetaObject>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QString>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <memory>

// The purchase-order, vendor, expense and ledger entries of the main window
// of the back end under test (single-user on SQLite, network on MariaDB):
// shown and opening their screens for an administrator, disabled while
// nobody is logged in, and the home screen's purchasing links.
class TestPurchasingReach : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;
    // Created in initTestCase, once the settings, the database and the login answers are ready,
    // and destroyed in cleanupTestCase while the application still exists.
    std::unique_ptr<MainWindow> window;

    // One way into a screen: the object name of an action or button, and the class name expected
    // to open. With dialog set, the result is a modal for the answerer; otherwise it becomes the
    // window's central widget.
    struct Entry
    {
        const char* name;
        const char* opens; // class of the screen or dialog
        bool dialog;
    };

    // The row with a null name ends the table; loops stop there, so new entries go above it.
    static const Entry* entries()
    {
        static const Entry table[] = {
            {"actionManage_Purchase", "PurchaseManagement", false},
            {"pushPurchaseManagement", "PurchaseManagement", false},
            {"actionAdd_New_Purchase_Order", "AddEditPurchaseOrder", true},
            {"actionManage_Vendors", "ManageVendors", true},
            {"actionManage_Expenses", "ExpenseManagement", false},
            {"pushExpenseManagement", "ExpenseManagement", false},
            {"action_Add_Expense", "AddEditExpenseDialog", true},
            {"actionCustomer_Ledgers", "CLedgerManagement", false},
            {"actionVendors_Ledgers", "VLedgerManagement", false},
            {nullptr, nullptr, false},
        };
        return table;
    }

    // Identifies the page now shown by its class name, which avoids including the header of every
    // page.
    QByteArray central() const { return window->centralWidget()->metaObject()->className(); }

    // Visible to the user: an action in a shown menu (or toolbar), a shown button.
    static bool reachable(QObject* widget)
    {
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            return button->isVisible();
        }
        auto* action = qobject_cast<QAction*>(widget);
        if (!action || !action->isVisible()) {
            return false;
        }
        // An action can be visible in itself while the menu holding it is hidden, so its holders
        // decide. A menu is judged by its menuAction, because a closed QMenu is itself a hidden
        // widget. One visible holder is enough.
        for (QWidget* holder : action->associatedWidgets()) {
            if (auto* menu = qobject_cast<QMenu*>(holder); menu && menu->menuAction()->isVisible()) {
                return true;
            }
            if (auto* bar = qobject_cast<QToolBar*>(holder); bar && bar->isVisible()) {
                return true;
            }
        }
        return false;
    }

    // The order's row and its lines, every column as stored.
    static QStringList dump(const QString& orderId)
    {
        // The order's row comes first, then its lines sorted by ID, so two dumps of unchanged data
        // are equal string for string. An order without rows gives an empty list, which a caller
        // has to rule out before comparing.
        QStringList lines;
        for (const QString& sql : {QStringLiteral("select * from tbl_14 where ID = ?"),
                                   QStringLiteral("select * from tbl_15 where PORDER_ID = ? order by ID")}) {
            for (const QVariantList& row : PosFixture::inventoryRows(sql, {orderId})) {
                QStringList cells;
                for (const QVariant& cell : row) {
                    cells << cell.toString();
                }
                lines << cells.join('|');
            }
        }
        return lines;
    }

    // Takes a QAction or a QPushButton and nothing else, since the second cast is not checked.
    // Clicking a disabled button does nothing, so enabled is checked before calling this.
    void trigger(QObject* widget)
    {
        if (auto* action = qobject_cast<QAction*>(widget)) {
            action->trigger();
        } else {
            qobject_cast<QPushButton*>(widget)->click();
        }
    }

    void expectDialog(const char* className)
    {
        // Has to be queued before the dialog is opened, as opening it blocks the caller. The
        // reject is posted, so the dialog closes after this answer has returned, and it is called
        // by name, so no cast to QDialog is needed. The captured pointer refers to a string
        // literal and stays valid until the answer runs.
        answerer.answerWith([className](QWidget* w) {
            QCOMPARE(w->metaObject()->className(), className);
            QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
        });
    }

private slots:
    void initTestCase()
    {
        ShellFixture::prepareSettings();
        QSettings* settings = CAppContext::instance()->settings;
        // Written before the window is constructed, so it starts with these values in place.
        settings->setValue("do_not_show_help_messages", true);
        settings->setValue("show_mode_switch_tip_network", false);
        settings->setValue("show_mode_switch_tip_express", false);
        if (MysqlTestServer::selected()) {
            CORVALO_REQUIRE_MYSQL();
            const QString schema = ShellFixture::createMysqlSchemas("purchasing_reach");
            QVERIFY(!schema.isEmpty());
            QVERIFY(ShellFixture::addMysqlUser(schema, "Admin", hashPassword("secret"), "ADMINISTRATOR"));
            // Queued before the window is made, because a modal login opened during construction
            // would hold up this function until it is answered.
            ShellFixture::queueLogin(answerer, "Admin", "secret");
            window = std::make_unique<MainWindowNetwork>();
        } else {
            QVERIFY(!ShellFixture::createShopWithTwoUsers().isEmpty());
            ShellFixture::queueLogin(answerer, "Admin", "secret");
            window = std::make_unique<MainWindowExpress>();
        }
        QVERIFY(answerer.waitUntilDone());
        // The entries are expected to be enabled because of this role, so a login that went wrong
        // shows up here and not as a list of disabled actions.
        QCOMPARE(CAppContext::instance()->roleName, QStringLiteral("ADMINISTRATOR"));
        window->resize(1280, 800);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanupTestCase()
    {
        window.reset();
        answerer.writeTranscript();
    }

    // A failed QCOMPARE inside an answer only returns from that lambda, so the answerer is asked
    // here, after each test function, whether something went wrong.
    void cleanup() { QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; "))); }

    // Every entry is shown, enabled, and opens its screen or dialog.
    void administratorOpensEach()
    {
        window->showHomeScreen();
        Artifacts::saveScreenshot(window.get(), MysqlTestServer::selected() ? "network_window" : "express_window");
        for (const Entry* entry = entries(); entry->name; ++entry) {
            QObject* widget = window->findChild<QObject*>(entry->name);
            QVERIFY2(widget, entry->name);
            QVERIFY2(reachable(widget), entry->name);
            // Read as a property because actions and buttons both have "enabled" but share no base
            // class that offers it beyond QObject.
            QVERIFY2(widget->property("enabled").toBool(), entry->name);
            if (entry->dialog) {
                // For a dialog the answer comes first, then the trigger, then the wait; a page is
                // already the central widget when trigger returns.
                expectDialog(entry->opens);
                trigger(widget);
                QVERIFY2(answerer.waitUntilDone(), entry->name);
                QCOMPARE(answerer.last().className, QString(entry->opens));
            } else {
                trigger(widget);
                QCOMPARE(central(), QByteArray(entry->opens));
            }
            // The next entry is not triggered until no Progress widget is left in the window, so
            // one page's loading does not run into the next.
            QTRY_VERIFY(window->findChildren<Progress*>().isEmpty());
        }
        for (const char* bar : {"toolBarPurchase", "toolBarExpenses"}) {
            QVERIFY2(window->findChild<QToolBar*>(bar)->isVisible(), bar);
        }

        // The navigator's Ledgers: the chooser, then the page chosen.
        QObject* ledgers = window->findChild<QPushButton*>("pushLedgers");
        QVERIFY(reachable(ledgers));
        answerer.answerWith([](QWidget* w) {
            // The vendor choice is set before OK is clicked, and the page checked afterwards must
            // match it.
            child<QRadioButton>(w, "radio_vendors_ledger")->setChecked(true);
            child<QPushButton>(w, "push_ok")->click();
        });
        trigger(ledgers);
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(central(), QByteArray("VLedgerManagement"));
        QTest::qWait(50);
        Artifacts::saveScreenshot(window.get(),
                                  MysqlTestServer::selected() ? "network_vendor_ledgers" : "express_vendor_ledgers");
    }

    // The home screen's purchasing links go through the window's hooks.
    void homeLinks()
    {
        // The label is found by object name, the key is the link target in its text, and opens and
        // dialog have the same meaning as in Entry.
        const struct
        {
            const char* label;
            const char* key;
            const char* opens;
            bool dialog;
        } links[] = {
            {"label_purchase_orders", "PURCHASE_ORDERS", "PurchaseManagement", false},
            {"label_new_purchase_order", "NEW_PURCHASE_ORDER", "AddEditPurchaseOrder", true},
            {"label_vendors", "VENDORS", "ManageVendors", true},
        };
        for (const auto& link : links) {
            // Done on each round, since a link that opens a page replaces the home screen as
            // central widget.
            window->showHomeScreen();
            QCOMPARE(central(), QByteArray("HomeScreen"));
            auto* label = window->centralWidget()->findChild<QLabel*>(link.label);
            QVERIFY2(label, link.label);
            QTRY_VERIFY2(label->isVisible(), link.label);
            // The signal below is emitted with the key whatever the label says, so this check ties
            // the key to the text a user would click. For VENDORS the text must contain
            // href="VENDORS".
            QVERIFY2(label->text().contains(QStringLiteral("href=\"%1\"").arg(link.key)), link.label);
            if (link.dialog) {
                expectDialog(link.opens);
            }
            // Emitting the signal stands in for a click on the link. Directly connected slots run
            // inside this statement, which is why the dialog's answer is queued above.
            emit label->linkActivated(link.key);
            if (link.dialog) {
                QVERIFY2(answerer.waitUntilDone(), link.key);
                QCOMPARE(answerer.last().className, QString(link.opens));
            } else {
                QCOMPARE(central(), QByteArray(link.opens));
            }
        }
        window->showHomeScreen();
        QTest::qWait(150);
        Artifacts::saveScreenshot(window.get(), MysqlTestServer::selected() ? "network_home" : "express_home");
    }

    // A vendor added through Tools gets its ledger; an entry added to a
    // customer ledger and to that vendor ledger through the Ledgers menu
    // leaves every stored balance equal to the sum of its entries.
    void ledgerEntriesThroughTheMenus()
    {
        answerer.answerWith([](QWidget* w) {
            QCOMPARE(w->metaObject()->className(), "ManageVendors");
            child<QLineEdit>(w, "lineEdit")->setText("Flow Supplies");
            child<QPushButton>(w, "pushButtonAdd")->click();
            w->close();
        });
        window->findChild<QAction*>("actionManage_Vendors")->trigger();
        QVERIFY(answerer.waitUntilDone());
        // The ledger is found through its vendor's name and must be active. Nothing in this test
        // creates it explicitly, so finding an ID above zero shows that adding the vendor did.
        const qlonglong vendorLedger =
            PosFixture::inventoryValue("select l.ID from tbl_5 l join tbl_4 v on v.ID = l.VENDOR_ID "
                                       "where v.NAME = 'Flow Supplies' and l.ACTIVE = 1")
                .toLongLong();
        QVERIFY(vendorLedger > 0);
        QVERIFY(LedgerFixture::addCustomer(501, "Flow Customer", 0));
        // The customer and its ledger come from the fixture, unlike the vendor's, which was made
        // through the window.
        const qlonglong customerLedger = LedgerFixture::addLedger(true, 501, true, "Flow Customer Ledger");
        QVERIFY(customerLedger > 0);

        const struct
        {
            const char* action;
            const char* page;
            qlonglong ledger;
            const char* details;
        } pages[] = {
            {"actionCustomer_Ledgers", "CLedgerManagement", customerLedger, "INV-1"},
            {"actionVendors_Ledgers", "VLedgerManagement", vendorLedger, "PO-1"},
        };
        for (const auto& page : pages) {
            window->findChild<QAction*>(page.action)->trigger();
            QCOMPARE(central(), QByteArray(page.page));
            auto* table = window->centralWidget()->findChild<QTableView*>("tableViewItems");
            QVERIFY(table);
            // Rows are matched by the ledger ID in column 0, so the test does not depend on
            // sorting or on other ledgers being listed. The value stays -1 when the ledger is
            // missing.
            int row = -1;
            for (int r = 0; r < table->model()->rowCount(); ++r) {
                if (table->model()->index(r, 0).data().toLongLong() == page.ledger) {
                    row = r;
                }
            }
            QVERIFY2(row >= 0, page.page);
            table->setCurrentIndex(table->model()->index(row, 0));
            const QString details = page.details;
            // Runs with the ledger dialog open and queues two more answers in the order they are
            // needed: the entry dialog first, then the message confirming the entry. Only then is
            // pushAddEntry clicked.
            answerer.answerWith([this, details](QWidget* ledger) {
                answerer.answerWith([details](QWidget* entry) {
                    child<QLineEdit>(entry, "line_details")->setText(details);
                    child<QLineEdit>(entry, "line_amount")->setText("125.5");
                    QPushButton* save = child<QPushButton>(entry, "pushAddEdit");
                    // The click runs from the event loop after this answer has returned. With the
                    // button as context object, it is dropped if the button is destroyed first.
                    QTimer::singleShot(0, save, &QPushButton::click);
                });
                answerer.answerMessageBox(QMessageBox::Ok);
                child<QPushButton>(ledger, "pushAddEntry")->click();
                ledger->close();
            });
            window->centralWidget()->findChild<QPushButton*>("buttonEdit")->click();
            QVERIFY2(answerer.waitUntilDone(), page.page);
            QCOMPARE(answerer.last().text, QStringLiteral("Entry added successfully"));
        }
        QCOMPARE(PosFixture::inventoryValue("select count(*) from tbl_9 where LEDGER_ID = ?", {customerLedger}).toInt(), 1);
        QCOMPARE(PosFixture::inventoryValue("select count(*) from tbl_6 where LEDGER_ID = ?", {vendorLedger}).toInt(), 1);
        // Customer ledgers count debit minus credit, vendor ledgers credit minus debit, so a
        // vendor credit of 125.5 with no debit gives a balance of 125.5. coalesce turns the
        // missing sum of a ledger without entries into 0, which lets every ledger in both tables
        // be compared.
        const QList<QVariantList> out = PosFixture::inventoryRows(
            "select l.ID, l.BALANCE, (select coalesce(sum(e.DEBIT - e.CREDIT), 0) from tbl_9 e where e.LEDGER_ID = l.ID) "
            "from tbl_8 l union all "
            "select l.ID, l.BALANCE, (select coalesce(sum(e.CREDIT - e.DEBIT), 0) from tbl_6 e where e.LEDGER_ID = l.ID) "
            "from tbl_5 l");
        QVERIFY(out.size() >= 2);
        for (const QVariantList& ledger : out) {
            // Compared with a small tolerance, as sums of floating-point amounts need not match
            // the stored balance bit for bit.
            QVERIFY2(qAbs(ledger.at(1).toDouble() - ledger.at(2).toDouble()) < 1e-9,
                     qPrintable(ledger.at(0).toString()));
        }
        // The comparison above would also hold if balance and entries were both 0, so the amount
        // itself is checked too.
        QCOMPARE(PosFixture::inventoryValue("select BALANCE from tbl_8 where ID = ?", {customerLedger}).toDouble(), 125.5);
        QCOMPARE(PosFixture::inventoryValue("select BALANCE from tbl_5 where ID = ?", {vendorLedger}).toDouble(), 125.5);
    }

    // One order's life through the window's own command: two lines, sent
    // (its expense recorded once), received into stock, paid, printed to PDF
    // and closed; viewing a line of the closed order changes no byte.
    void purchaseOrderLife()
    {
        QVERIFY(PosFixture::addStock(PosFixture::stock("FS1", "Flow Bolt", 1, 20.0, 5, 0, 15.0), "FP1") > 0);
        QVERIFY(PosFixture::addStock(PosFixture::stock("FS2", "Flow Nut", 1, 8.0, 0, 0, 10.0), "FP2") > 0);
        const QString pdf = PrintOutput::dataFilePath("pdf_print.pdf");
        // Removed so that the text read at the end can only come from the PDF printed in this run.
        QFile::remove(pdf);
        // In place before the order is opened, so it is listening when the PDF is printed.
        UrlRecorder urls;
        QString orderId;
        QStringList orderBefore;
        QStringList orderAfter;

        // The whole life of the order happens inside this one answer, while the order dialog is
        // open. Each further dialog is queued just before the click or status change that raises
        // it; a different order would pair answers with the wrong dialogs.
        answerer.answerWith([&](QWidget* w) {
            auto* order = qobject_cast<AddEditPurchaseOrder*>(w);
            QVERIFY(order);
            auto* vendors = child<QComboBox>(order, "comboVendors");
            // The vendor was added by ledgerEntriesThroughTheMenus, so this function depends on
            // that one having run. findText gives -1 for an unknown name, which the next check
            // catches.
            vendors->setCurrentIndex(vendors->findText("Flow Supplies"));
            QVERIFY(vendors->currentIndex() >= 0);
            for (const auto& line : {std::pair<const char*, const char*>{"FP1", "4"}, {"FP2", "10"}}) {
                const QString code = line.first;
                const QString quantity = line.second;
                answerer.answerWith([code, quantity](QWidget* item) {
                    child<QLineEdit>(item, "lineProductCode")->setText(code);
                    child<QLineEdit>(item, "lineUnitPrice")->setText("2.50");
                    child<QLineEdit>(item, "lineOrderQuantity")->setText(quantity);
                    child<QPushButton>(item, "pushButton")->click();
                    // The item dialog is closed explicitly after the line is added, which lets the
                    // click on pushAddItem return.
                    child<QPushButton>(item, "pushClose")->click();
                });
                child<QPushButton>(order, "pushAddItem")->click();
            }
            // Copied out while the dialog exists, because the database checks need the ID after it
            // has closed.
            orderId = order->orderId;
            // Both lines cost 2.50 a piece: 4 * 2.50 + 10 * 2.50 = 10.00 + 25.00 = 35.00.
            QCOMPARE(child<QLineEdit>(order, "lineTotal")->text(), QString("35.00"));

            // Sent: the expense dialog comes prefilled; pressed twice, one expense.
            answerer.answerWith([](QWidget* expense) {
                QCOMPARE(expense->metaObject()->className(), "AddEditExpenseDialog");
                // The two clicks try to record the expense twice; the count of 1 in tbl_17 below
                // shows that only one was stored.
                child<QPushButton>(expense, "pushAdd")->click();
                child<QPushButton>(expense, "pushAdd")->click();
                expense->close();
            });
            child<QComboBox>(order, "comboStatus")->setCurrentIndex(1);

            // Each line received in full into a new stock row.
            auto* table = child<QTableView>(order, "tableView");
            for (int row = 0; row < 2; ++row) {
                // The current row selects the line to receive, so it is set anew for each round.
                table->setCurrentIndex(table->model()->index(row, 2));
                // Row 0 gives FR1 and row 1 gives FR2. Automatic codes are switched off below so
                // that the new stock rows can be looked up by these names.
                const QString code = QString("FR%1").arg(row + 1);
                answerer.answerWith([this, code](QWidget* item) {
                    child<QCheckBox>(item, "checkCreateNewStock")->setChecked(true);
                    child<QCheckBox>(item, "checkAutoGenerateNewStockCode")->setChecked(false);
                    child<QLineEdit>(item, "lineRSNewStockCode")->setText(code);
                    const QString ordered = child<QLineEdit>(item, "lineOrderQuantity")->text();
                    // The received quantity is copied from the ordered one, 4 and then 10, the
                    // same numbers the stock rows are checked for at the end.
                    child<QLineEdit>(item, "lineRSReceivedQty")->setText(ordered);
                    // Queued first, because the question appears while the click on
                    // pushUpdateStock is still running.
                    answerer.answerMessageBox(QMessageBox::Yes);
                    child<QPushButton>(item, "pushUpdateStock")->click();
                    QCOMPARE(child<QLabel>(item, "labelStatus")->text(), QString("Stock updated successfully."));
                    item->close();
                });
                child<QPushButton>(order, "pushReceiveStock")->click();
            }

            // Paid in full, then printed to PDF.
            answerer.answerWith([](QWidget* pay) {
                // Equal to the order total of 35.00, so nothing remains due; the payment status is
                // checked below as 2.
                child<QLineEdit>(pay, "line_this_payment")->setText("35");
                child<QPushButton>(pay, "push_ok")->click();
            });
            child<QPushButton>(order, "pushButton_2")->click();
            child<QPushButton>(order, "pushPrintToPDF")->click();

            // Closed, then a line looked at.
            answerer.answerMessageBox(QMessageBox::Yes);
            // The index chosen here is also the number expected in the STATUS column afterwards.
            // viewMode must be on before the first dump, so that both dumps are taken from the
            // closed order.
            child<QComboBox>(order, "comboStatus")->setCurrentIndex(4);
            QVERIFY(order->viewMode);
            orderBefore = dump(orderId);
            table->setCurrentIndex(table->model()->index(0, 2));
            // The line's dialog is opened and dismissed between the two dumps, so a write caused
            // by viewing would show as a difference.
            answerer.rejectDialog();
            child<QPushButton>(order, "pushEditItem")->click();
            orderAfter = dump(orderId);
            Artifacts::saveScreenshot(order, MysqlTestServer::selected() ? "network_closed_order" : "express_closed_order");
            child<QPushButton>(order, "pushClose")->click();
        });
        // The trigger opens the order dialog and the answer above plays out there; the longer wait
        // allows for its many nested dialogs.
        window->findChild<QAction*>("actionAdd_New_Purchase_Order")->trigger();
        QVERIFY(answerer.waitUntilDone(30000));
        QVERIFY(!orderId.isEmpty());

        QCOMPARE(PosFixture::inventoryValue("select STATUS from tbl_14 where ID = ?", {orderId}).toInt(), 4);
        QCOMPARE(PosFixture::inventoryValue("select PAYMENT_STATUS from tbl_14 where ID = ?", {orderId}).toInt(), 2);
        QCOMPARE(PosFixture::inventoryValue("select count(*) from tbl_17 where DESCRIPTION = ?",
                                            {"Purchase Order Number: " + orderId})
                     .toInt(),
                 1);
        QCOMPARE(PosFixture::inventoryValue("select QUANTITY from tbl_10 where BAR_CODE = 'FR1'").toInt(), 4);
        QCOMPARE(PosFixture::inventoryValue("select QUANTITY from tbl_10 where BAR_CODE = 'FR2'").toInt(), 10);
        // Exactly one URL may have been opened, that of the printed file; a second print or
        // another link would fail here.
        QCOMPARE(urls.urls(), QList<QUrl>{QUrl::fromLocalFile(pdf)});
        const QString text = PdfTools::text(Artifacts::keep(pdf, "order.pdf"));
        QVERIFY2(text.contains("Flow Supplies") && text.contains("Flow Bolt") && text.contains("Flow Nut"),
                 qPrintable(text));
        // Two empty dumps would compare as equal, so the first must hold something.
        QVERIFY(!orderBefore.isEmpty());
        QCOMPARE(orderAfter, orderBefore);
    }

    // Nobody logged in: the menus, toolbars and buttons are off.
    void loggedOut()
    {
        // Logging out brings up a dialog that offers a new login; cancelling it leaves the window
        // with nobody logged in.
        answerer.clickChild("buttonCancel");
        window->findChild<QAction*>("actionLogout")->trigger();
        QVERIFY(answerer.waitUntilDone());
        for (const char* menu : {"menuPurchase", "menu_Expenses", "menu_Ledgers"}) {
            QVERIFY2(!window->findChild<QMenu*>(menu)->isEnabled(), menu);
        }
        // Either one being off is enough, because an entry in a disabled menu cannot be reached
        // even if its action is still enabled.
        QVERIFY(!window->findChild<QMenu*>("menuTools")->isEnabled()
                || !window->findChild<QAction*>("actionManage_Vendors")->isEnabled());
        for (const char* bar : {"toolBarPurchase", "toolBarExpenses"}) {
            QVERIFY2(!window->findChild<QToolBar*>(bar)->isEnabled(), bar);
        }
        // These are checked one by one, because a button in the navigator is not covered by a
        // disabled menu or toolbar.
        for (const char* name : {"pushPurchaseManagement", "pushExpenseManagement", "pushLedgers",
                                 "actionManage_Purchase", "actionAdd_New_Purchase_Order", "actionManage_Expenses",
                                 "action_Add_Expense", "actionCustomer_Ledgers", "actionVendors_Ledgers"}) {
            QVERIFY2(!window->findChild<QObject*>(name)->property("enabled").toBool(), name);
        }
    }
};

CORVALO_TEST_MAIN(TestPurchasingReach)
#include "tst_purchasing_reach.moc"
