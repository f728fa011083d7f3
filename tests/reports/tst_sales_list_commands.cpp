/*
 * Checks the sales list as a screen of the main window and as the way to reopen a sale in the POS.
 * The first test uses the real window with a logged-in user and changes the permissions on the
 * shared CAppContext. The second builds the list page by itself and puts a RecordingMainWindow in
 * the window's place, so handing over a sale leaves a list of calls to compare and starts no POS.
 * It runs after the first and has to take over the database listener, then clear the shared
 * pointers before its local window goes away.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "MainWindowExpress.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "SalesListFixture.h"
#include "SalesManagement.h"
#include "ShellFixture.h"
#include "TestMain.h"
#include "ui_SalesManagement.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QWidget>

// The main window's Sales command, the Sales Report button's gate and Open in POS.
class TestSalesListCommands : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        ShellFixture::prepareSettings();
        // Without this a help message could open as a dialog that no test has queued an answer
        // for.
        CAppContext::instance()->settings->setValue("do_not_show_help_messages", true);
        QVERIFY(!ShellFixture::createShopWithTwoUsers().isEmpty());
        // The sales are added to the shop just created, so the order of these two steps matters.
        QVERIFY(SalesListFixture::addSales());
    }

    void cleanup() { QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; "))); }

    void cleanupTestCase() { answerer.writeTranscript(); }

    // The command is gated by module 3 and opens the list as the central screen.
    void salesCommand()
    {
        // Queued before the window exists, because its constructor raises the login dialog.
        ShellFixture::queueLogin(answerer, "Nia", "nia");
        MainWindowExpress window;
        QVERIFY(answerer.waitUntilDone());
        window.resize(1280, 800);
        window.show();
        QAction* action = child<QAction>(&window, "actionManage_Sales");
        QPushButton* button = child<QPushButton>(&window, "pushSalesManagement");
        QVERIFY(action->isEnabled());
        QVERIFY(button->isEnabled());

        // Kept to show that a refused command leaves the central screen as it was.
        QWidget* home = window.centralWidget();
        // The action is enabled by the login alone, so without module 3 it can still be triggered
        // and the refusal comes as a message box.
        answerer.answerMessageBox(QMessageBox::Ok);
        action->trigger();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Module Permission"));
        QCOMPARE(window.centralWidget(), home);

        CAppContext::instance()->setModulePermissions({3});
        // The refusal went through the menu action and the success goes through the navigator
        // button, so both routes are used once.
        button->click();
        auto* page = qobject_cast<SalesManagement*>(window.centralWidget());
        QVERIFY(page);
        QCOMPARE(page->ui->labelStatus->text(), QStringLiteral("SALES MANAGEMENT"));
        QCOMPARE(SalesListFixture::ids(page->ui->tableViewSales), SalesListFixture::allSales());
        // Select and Close belong to the picker form of this page and stay hidden when it is the
        // central screen; the edit button, which opens a sale in the POS, is offered.
        QVERIFY(page->ui->pushSelect->isHidden());
        QVERIFY(page->ui->pushClose->isHidden());
        QVERIFY(page->ui->buttonAddNew->isHidden());
        QVERIFY(!page->ui->buttonEdit->isHidden());
        QTest::qWait(100);
        Artifacts::saveScreenshot(&window, "sales_page");

        // The Sales Report button is live; its gate is module 8.
        QVERIFY(page->ui->push_sales_report->isEnabled());
        answerer.answerMessageBox(QMessageBox::Ok);
        // Only module 3 is granted at this point, so the button is enabled but its handler has to
        // refuse.
        page->on_push_sales_report_clicked();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Module Permission"));
        QCOMPARE(answerer.last().text, QStringLiteral("You are not allowed to access this function. Please contact "
                                                      "ADMINISTRATOR user of Corvalo and request desired permissions."));
        window.close();
    }

    // Open in POS hands the clicked sale to the main window and searches again with the same terms.
    void openInPos()
    {
        RecordingMainWindow mainWindow;
        // The database manager told the closed window about its databases.
        CDBManager::instance()->setListener(&mainWindow);
        QVERIFY(SalesListFixture::setUp(false, QString(), &mainWindow));
        // Drops whatever setup caused to be recorded, so the comparisons below see only calls made
        // by the page.
        mainWindow.calls.clear();
        SalesManagement page(nullptr, false, false, 0);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        Ui::SalesManagement* ui = page.ui;
        // The button stays disabled until a row is chosen. click() does nothing on a disabled
        // button, so the handler is called directly below to reach its own check for a missing
        // row.
        QVERIFY(!ui->buttonEdit->isEnabled());
        answerer.answerMessageBox(QMessageBox::Ok);
        page.on_buttonEdit_clicked();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Open Sale"));
        QCOMPARE(answerer.last().text, QStringLiteral("No row is selected. Please select a row first."));
        QVERIFY(mainWindow.calls.isEmpty());

        // The terms are moved away from their starting values, so a page that reset them after
        // opening a sale would be noticed. Together they leave only sale 7.
        ui->comboFilter->setCurrentIndex(2);
        ui->comboInvoiceStatus->setCurrentIndex(1);
        ui->lineEditCustomerName->setText("Nadia");
        ui->checkDueDate->setChecked(true);
        // Uses the real current date, so sale 7 has to be due on the day the test runs.
        ui->dateEditDueDate->setDate(QDate::currentDate());
        ui->buttonSearch->click();
        QCOMPARE(SalesListFixture::ids(ui->tableViewSales), QList<qlonglong>{7});
        SalesListFixture::clickRow(ui->tableViewSales, 0);
        QCOMPARE(page.selectedSaleId(), QStringLiteral("7"));
        ui->buttonEdit->click();
        // The order counts: the sale id and its kind are handed over before the POS is launched.
        // The flag is true for invoice 7 and false for receipt 4 further down.
        QCOMPARE(mainWindow.calls, (QStringList{"setPosRestartState(7,true)", "launchPos()"}));
        // From here on the terms are read back after the hand-over; the date range box was never
        // ticked and has to stay off.
        QCOMPARE(ui->comboFilter->currentIndex(), 2);
        QCOMPARE(ui->comboInvoiceStatus->currentIndex(), 1);
        QCOMPARE(ui->lineEditCustomerName->text(), QStringLiteral("Nadia"));
        QVERIFY(ui->checkDueDate->isChecked());
        QVERIFY(!ui->checkBoxEnableDate->isChecked());
        QCOMPARE(ui->dateEditDueDate->date(), QDate::currentDate());
        QCOMPARE(SalesListFixture::ids(ui->tableViewSales), QList<qlonglong>{7});

        // A receipt goes as a receipt.
        mainWindow.calls.clear();
        // Each term is also put back by hand before the search, so that the Nadia and due-date
        // filters cannot hide receipt 4.
        ui->buttonShowAll->click();
        ui->comboFilter->setCurrentIndex(0);
        ui->comboInvoiceStatus->setCurrentIndex(0);
        ui->lineEditCustomerName->clear();
        ui->checkDueDate->setChecked(false);
        ui->buttonSearch->click();
        // With the filters gone the list holds more than one sale, so the row is found by id and
        // not taken as the first.
        SalesListFixture::clickRow(ui->tableViewSales, SalesListFixture::rowOf(ui->tableViewSales, 4));
        ui->buttonEdit->click();
        QCOMPARE(mainWindow.calls, (QStringList{"setPosRestartState(4,false)", "launchPos()"}));
        SalesListFixture::tearDown();
        // The recording window is local to this test. The context and the database manager are
        // shared and outlive it, so both have to let go of its address before the function
        // returns.
        CAppContext::instance()->mainWindow = nullptr;
        CDBManager::instance()->setListener(nullptr);
    }
};

CORVALO_TEST_MAIN(TestSalesListCommands)
#include "tst_sales_list_commands.moc"
