// Back-office screens left running while their server is halted and
// resumed, with nothing else in the program touching it in between: the
// action during the outage fails with its message, the first one after the
// server answers again works, without closing anything. The server is one
// of this test's own.
#include "AddEditCustomerLedger.h"
#include "AddEditExpenseDialog.h"
#include "AddEditPurchaseOrder.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "HomeScreen.h"
#include "LedgerFixture.h"
#include "ManageCategories.h"
#include "ManageCustomers.h"
#include "ManageRoles.h"
#include "ManageUsers.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "OwnMysqlServer.h"
#include "RecordingMainWindow.h"
#include "SalesManagement.h"
#include "WindowedTableModel.h"
#include "TestMain.h"
#include "ui_AddEditCustomerLedger.h"
#include "ui_AddEditExpenseDialog.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QSqlTableModel>
#include <QSqlError>
#include <QString>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <memory>

class TestReconnectBackOffice : public QObject
{
    Q_OBJECT

    OwnMysqlServer server;
    RecordingMainWindow window;

    // Deletes the customer's row on the customers page.
    static bool deleteCustomer(ManageCustomers& page, qlonglong id)
    {
        auto* view = page.findChild<QTableView*>(QStringLiteral("tableView"));
        QAbstractItemModel* model = view->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->index(r, 0).data().toLongLong() == id) {
                view->setCurrentIndex(model->index(r, 0));
                page.findChild<QPushButton*>(QStringLiteral("pushButtonDelete"))->click();
                return true;
            }
        }
        return false;
    }

    // The table model behind a page's list, through a sorting proxy if any.
    static QSqlTableModel* listModel(QWidget* page)
    {
        QAbstractItemModel* model = page->findChild<QTableView*>(QStringLiteral("tableView"))->model();
        if (auto* proxy = qobject_cast<QSortFilterProxyModel*>(model)) {
            model = proxy->sourceModel();
        }
        return qobject_cast<QSqlTableModel*>(model);
    }

    // Captions and cells as a list shows them.
    static QStringList shown(const QAbstractItemModel* model)
    {
        QStringList texts;
        for (int c = 0; c < model->columnCount(); ++c) {
            texts << model->headerData(c, Qt::Horizontal).toString();
        }
        for (int r = 0; r < model->rowCount(); ++r) {
            for (int c = 0; c < model->columnCount(); ++c) {
                texts << model->index(r, c).data().toString();
            }
        }
        return texts;
    }

    // Queues the entry dialog, filled and saved, and the message that follows.
    static void queueEntry(ModalAnswerer& answerer, const QString& details)
    {
        answerer.answerWith([details](QWidget* w) {
            w->findChild<QLineEdit*>(QStringLiteral("line_details"))->setText(details);
            w->findChild<QLineEdit*>(QStringLiteral("line_amount"))->setText(QStringLiteral("10"));
            QTimer::singleShot(0, w->findChild<QPushButton*>(QStringLiteral("pushAddEdit")), &QPushButton::click);
        });
        answerer.answerMessageBox(QMessageBox::Ok);
    }

private slots:
    void initTestCase()
    {
        LedgerFixture::freshArtifacts();
        CORVALO_REQUIRE_MYSQL();
        QVERIFY(server.start());
        QVERIFY(LedgerFixture::startMysql(&window, QStringLiteral("outage")));
        CDBManager::instance()->setListener(&window);
    }

    // A test that failed during an outage leaves the server answering.
    void cleanup()
    {
        if (server.isHalted()) {
            QVERIFY(server.resume());
        }
    }

    void cleanupTestCase()
    {
        CDBManager::instance()->removeInventory();
        CDBManager::instance()->removeSales();
        CDBManager::instance()->closeServer();
        server.stop();
    }

    void expenseDialog()
    {
        AddEditExpenseDialog dialog(&window);
        dialog.show();
        dialog.ui->comboCategories->setCurrentText(QStringLiteral("Transport"));
        dialog.ui->lineAmount->setText(QStringLiteral("50"));
        dialog.ui->textDescription->setPlainText(QStringLiteral("During the outage"));

        QVERIFY(server.halt());
        dialog.ui->pushAdd->click();
        QCOMPARE(dialog.ui->labelStatus->text(),
                 QStringLiteral("Error: Can not add new expense. The database server cannot be reached."));
        QVERIFY(server.resume());

        dialog.ui->pushAdd->click();
        QCOMPARE(dialog.ui->labelStatus->text(), QStringLiteral("$50 added under Transport category "));
        QCOMPARE(LedgerFixture::value("SELECT COUNT(*) FROM tbl_17 WHERE DESCRIPTION = 'During the outage'").toInt(),
                 1);
    }

    void customersPage()
    {
        QVERIFY(LedgerFixture::addCustomer(40, QStringLiteral("Gone Soon")));
        ManageCustomers page(&window, false);
        page.show();

        QVERIFY(server.halt());
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok);
        QVERIFY(deleteCustomer(page, 40));
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text,
                 QStringLiteral("The customer could not be deleted. The database server cannot be reached."));
        QVERIFY(server.resume());

        QVERIFY(deleteCustomer(page, 40));
        QCOMPARE(LedgerFixture::value("SELECT COUNT(*) FROM tbl_7 WHERE ID = 40").toInt(), 0);
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
    }

    void ledgerDialog()
    {
        QVERIFY(LedgerFixture::addCustomer(41, QStringLiteral("On Account")));
        const qlonglong ledger = LedgerFixture::addLedger(true, 41, true, QStringLiteral("account"));
        QVERIFY(ledger > 0);
        AddEditCustomerLedger dialog(&window, LedgerFixture::customerLedgerRow(ledger), true);
        dialog.show();

        QVERIFY(server.halt());
        ModalAnswerer answerer;
        queueEntry(answerer, QStringLiteral("during"));
        dialog.ui->pushAddEntry->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text,
                 QStringLiteral("Entry was not added successfully The database server cannot be reached."));
        QVERIFY(server.resume());

        queueEntry(answerer, QStringLiteral("after"));
        dialog.ui->pushAddEntry->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text, QStringLiteral("Entry added successfully"));
        QCOMPARE(LedgerFixture::lines("SELECT DETAILS FROM tbl_9 WHERE LEDGER_ID = ?", {ledger}),
                 QStringList{"after"});
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
    }

    // A page's list refresh, which reads only through the page's own
    // model: during the outage it fails and keeps the rows shown, the first
    // one after it shows the same captions and rows (role names included).
    void listRefresh_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("categories list") << 0;
        QTest::newRow("users list") << 1;
        QTest::newRow("roles list") << 2;
    }

    void listRefresh()
    {
        QFETCH(int, page);
        QVERIFY(LedgerFixture::exec(QStringLiteral("INSERT IGNORE INTO tbl_2 (ID, NAME) VALUES (1, 'Drinks')")));
        QVERIFY(LedgerFixture::exec(QStringLiteral("INSERT IGNORE INTO tbl_12 (FIRST_NAME, LAST_NAME, LOGIN_NAME, "
                                                   "PASSWORD, ROLE_ID) VALUES ('Ann', 'Till', 'ANN', 'x', 2)")));
        const std::function<QWidget*()> open[] = {
            [this] { return new ManageCategories(&window, 1); },
            [this] { return new ManageUsers(&window); },
            [this] { return new ManageRoles(&window); },
        };
        std::unique_ptr<QWidget> screen(open[page]());
        screen->show();
        QSqlTableModel* model = listModel(screen.get());
        QVERIFY(model);
        const QStringList before = shown(model);
        QVERIFY(model->rowCount() > 0);

        QVERIFY(server.halt());
        QVERIFY(!model->select());
        QVERIFY(model->lastError().isValid());
        QVERIFY(server.resume());

        QVERIFY2(model->select(), qPrintable(model->lastError().text()));
        QCOMPARE(shown(model), before);
    }

    // A user added during the outage is refused with its message; the add
    // after it is stored and shows in the list the failed one refreshed.
    void usersPageAdd()
    {
        LedgerFixture::loginAdministrator();
        // No tip after the add.
        CAppContext::instance()->settings->setValue(QStringLiteral("do_not_show_help_messages"), true);
        ManageUsers page(&window);
        page.show();
        const auto fill = [&page] {
            page.findChild<QLineEdit*>(QStringLiteral("editFirstName"))->setText(QStringLiteral("Bo"));
            page.findChild<QLineEdit*>(QStringLiteral("editLastName"))->setText(QStringLiteral("Outage"));
            page.findChild<QLineEdit*>(QStringLiteral("editLoginName"))->setText(QStringLiteral("BO"));
            page.findChild<QLineEdit*>(QStringLiteral("editPassword"))->setText(QStringLiteral("pw"));
            page.findChild<QLineEdit*>(QStringLiteral("editRepeastPassword"))->setText(QStringLiteral("pw"));
            auto* roles = page.findChild<QComboBox*>(QStringLiteral("comboRole"));
            roles->setCurrentIndex(roles->findText(QStringLiteral("SALES PERSON")));
        };
        fill();

        QVERIFY(server.halt());
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok);
        page.findChild<QPushButton*>(QStringLiteral("pushButtonAdd"))->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text,
                 QStringLiteral("This user can not be added to system The database server cannot be reached."));
        QVERIFY(server.resume());

        fill();
        page.findChild<QPushButton*>(QStringLiteral("pushButtonAdd"))->click();
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        QCOMPARE(LedgerFixture::value("SELECT COUNT(*) FROM tbl_12 WHERE LOGIN_NAME = 'BO'").toInt(), 1);
        QVERIFY(shown(listModel(&page)).contains(QStringLiteral("BO")));
    }

    // The sales list's search during the outage fails with its message; the
    // first one after it lists the sales found.
    void salesListSearch()
    {
        QVERIFY(LedgerFixture::execSales(
            QStringLiteral("INSERT INTO tbl_21 (USER_ID, CUSTOMER, TIME_STAMP, GRAND_TOTAL, PAID, AMOUNT_DUE, TOTAL_TAX, "
                           "INVOICE_MODE, STATUS, LAST_MODIFIED) VALUES ('admin', 'Outage Shop', "
                           "'2026-01-02 10:00:00', 5, 5, 0, 0, 0, 2, '2026-01-02 10:00:00')")));
        SalesManagement page(&window, false, false, 0);
        page.show();
        page.findChild<QLineEdit*>(QStringLiteral("lineEditCustomerName"))->setText(QStringLiteral("Outage Shop"));
        auto* search = page.findChild<QPushButton*>(QStringLiteral("buttonSearch"));
        QAbstractItemModel* list = page.findChild<QTableView*>(QStringLiteral("tableViewSales"))->model();

        QVERIFY(server.halt());
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok);
        search->click();
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.last().text.startsWith(QStringLiteral("The sales could not be read")),
                 qPrintable(answerer.last().text));
        QVERIFY(server.resume());

        search->click();
        QCOMPARE(list->rowCount(), 1);
        QVERIFY(shown(list).contains(QStringLiteral("Outage Shop")));
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
    }

    // The purchase order's vendor list read again after Vendors... while the
    // server is down keeps its vendors and the order's vendor; after the
    // outage it reads the vendors as stored.
    void purchaseOrderVendors()
    {
        QVERIFY(LedgerFixture::addVendor(60, QStringLiteral("Outage Supplies")));
        LedgerFixture::loginAdministrator();
        AddEditPurchaseOrder order(&window, nullptr);
        order.show();
        auto* vendors = order.findChild<QComboBox*>(QStringLiteral("comboVendors"));
        vendors->setCurrentIndex(vendors->findText(QStringLiteral("Outage Supplies")));
        QVERIFY(vendors->currentIndex() >= 0);
        const int listed = vendors->count();
        ModalAnswerer answerer;
        const auto closePicker = [&answerer] {
            answerer.answerWith([](QWidget* picker) { QTimer::singleShot(0, picker, &QWidget::close); });
        };

        QVERIFY(server.halt());
        closePicker();
        order.findChild<QPushButton*>(QStringLiteral("pushSearchVendor"))->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(vendors->count(), listed);
        QCOMPARE(vendors->currentText(), QStringLiteral("Outage Supplies"));
        QVERIFY(server.resume());

        QVERIFY(LedgerFixture::addVendor(61, QStringLiteral("After Supplies")));
        closePicker();
        order.findChild<QPushButton*>(QStringLiteral("pushSearchVendor"))->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(vendors->count(), listed + 1);
        QCOMPARE(vendors->currentText(), QStringLiteral("Outage Supplies"));
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
    }

    // The users page opened while the server is down has no roles to offer;
    // once the server answers, the role box reads them at its next use and
    // a user can be added without reopening the page.
    void usersPageOpenedDuringOutage()
    {
        LedgerFixture::loginAdministrator();
        CAppContext::instance()->settings->setValue(QStringLiteral("do_not_show_help_messages"), true);
        QVERIFY(server.halt());
        // The unread list is named, not shown as if there were no users.
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok);
        ManageUsers page(&window);
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().text, CDBManager::unreachableText());
        page.show();
        auto* roles = page.findChild<QComboBox*>(QStringLiteral("comboRole"));
        QCOMPARE(roles->count(), 0);
        QVERIFY(server.resume());

        QTest::mouseClick(roles, Qt::LeftButton);
        roles->hidePopup();
        QVERIFY(roles->findText(QStringLiteral("SALES PERSON")) >= 0);
        QCOMPARE(roles->currentIndex(), -1);
        page.findChild<QLineEdit*>(QStringLiteral("editFirstName"))->setText(QStringLiteral("Cy"));
        page.findChild<QLineEdit*>(QStringLiteral("editLastName"))->setText(QStringLiteral("Later"));
        page.findChild<QLineEdit*>(QStringLiteral("editLoginName"))->setText(QStringLiteral("CY"));
        page.findChild<QLineEdit*>(QStringLiteral("editPassword"))->setText(QStringLiteral("pw"));
        page.findChild<QLineEdit*>(QStringLiteral("editRepeastPassword"))->setText(QStringLiteral("pw"));
        roles->setCurrentIndex(roles->findText(QStringLiteral("SALES PERSON")));
        page.findChild<QPushButton*>(QStringLiteral("pushButtonAdd"))->click();
        QCOMPARE(LedgerFixture::value("SELECT COUNT(*) FROM tbl_12 WHERE LOGIN_NAME = 'CY'").toInt(), 1);
        QVERIFY(shown(listModel(&page)).contains(QStringLiteral("CY")));
    }

    // Lists read while the server was down are read again at their next
    // use once it answers: the order's vendor list and its items (opened
    // during the outage), and a query model's list read during it.
    // A window of a long list first shown while the server is down is not
    // kept empty: the list is marked for reading again, and the rows show
    // once the server answers.
    void windowedListScrolledDuringOutage()
    {
        for (int id = 3000; id < 3000 + WindowedTableModel::PAGE_ROWS + 10; ++id) {
            QVERIFY(LedgerFixture::exec(QStringLiteral("INSERT IGNORE INTO tbl_2 (ID, NAME) VALUES (?, ?)"),
                                        {id, QStringLiteral("Window %1").arg(id)}));
        }
        WindowedTableModel rows(nullptr, *CDBManager::instance()->inventoryDatabase());
        rows.setTable(QStringLiteral("tbl_2"));
        rows.setBoundFilter(QStringLiteral("ID >= ?"), {3000});
        rows.setSort(0, Qt::AscendingOrder);
        QVERIFY2(rows.select(), qPrintable(rows.lastError().text()));
        const int last = WindowedTableModel::PAGE_ROWS + 5;
        QVERIFY(rows.rowCount() > last);
        const int name = rows.fieldIndex(QStringLiteral("NAME"));

        QVERIFY(server.halt());
        QVERIFY(!rows.index(last, name).data().isValid());
        QVERIFY(rows.isStale());
        QVERIFY(server.resume());

        QCOMPARE(rows.index(last, name).data().toString(), QStringLiteral("Window %1").arg(3000 + last));
        QVERIFY(rows.refreshIfStale());
        QVERIFY(!rows.isStale());
        QVERIFY(LedgerFixture::exec(QStringLiteral("DELETE FROM tbl_2 WHERE ID >= ?"), {3000}));
    }

    void homeScreenFigures()
    {
        const QString customers = LedgerFixture::value("SELECT COUNT(*) FROM tbl_7").toString();
        QVERIFY(server.halt());
        {
            HomeScreen home(&window, nullptr);
            QCOMPARE(home.findChild<QLabel*>(QStringLiteral("labelTotalCustomers"))->text(),
                     QStringLiteral("NOT AVAILABLE"));
        }
        QVERIFY(server.resume());
        HomeScreen home(&window, nullptr);
        QCOMPARE(home.findChild<QLabel*>(QStringLiteral("labelTotalCustomers"))->text(), customers);
    }
};

CORVALO_TEST_MAIN(TestReconnectBackOffice)
#include "tst_reconnect_back_office.moc"
