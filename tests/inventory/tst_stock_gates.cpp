/*
 * Opens the stock dialog through its callers and checks that the permissions in force decide
 * between the dialog and a "Module Permission" message box. The windows under test are modal and
 * block their caller, so each step queues an answer on a ModalAnswerer first, then triggers the
 * action, then waits for the answerer to finish. Both tests work on the one CAppContext instance,
 * which carries the main window pointer and the module permissions, so each permission change must
 * come before the click it is meant to affect.
 */
#include "AddEditProductDialog.h"
#include "Artifacts.h"
#include "CAddNewItemsBatch.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "MainWindowExpress.h"
#include "ModalAnswerer.h"
#include "ProductManagement.h"
#include "PosFixture.h"
#include "ProductFixture.h"
#include "RecordingMainWindow.h"
#include "ShellFixture.h"
#include "TestMain.h"
#include "ui_CAddNewItemsBatch.h"

#include <QAction>
#include <QTableView>
#include <QAbstractItemModel>
#include <QLatin1String>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

using namespace ProductFixture;

// The stock dialog's ways in: the product dialog's "Add Stock..." and the
// main window's "Add New Batch", each behind module 2.
class TestStockGates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        clearArtifacts();
        QVERIFY(setUp());
    }

    void addStockFromProductDialog()
    {
        RecordingMainWindow mainWindow;
        CAppContext::instance()->mainWindow = &mainWindow;
        AddEditProductDialog dialog(nullptr);
        fillNew(&dialog, QStringLiteral("Stocked"), QStringLiteral("Food"));
        click(&dialog, QStringLiteral("buttonAdd"));
        QVERIFY(child(&dialog, "pushAddInventory")->isEnabled());

        ModalAnswerer answerer;
        // The lambda copies the two codes out while the stock dialog is open. They are compared
        // after the click returns, in the test function itself, because a failing check inside a
        // lambda returns only from that lambda.
        QString selectedCode;
        QString stockCode;
        answerer.answerWith([&](QWidget* modal) {
            auto* stock = qobject_cast<CAddNewItemsBatch*>(modal);
            QVERIFY(stock);
            selectedCode = stock->ui->editProductCode->text();
            stockCode = stock->ui->comboBoxStocks->currentText();
            QVERIFY(stock->ui->pushSelectProduct->isEnabled());
            QVERIFY(stock->ui->push_manage_locations->isEnabled());
            Artifacts::saveScreenshot(modal, QStringLiteral("add_stock_from_product"));
            modal->close();
        });
        click(&dialog, QStringLiteral("pushAddInventory"));
        QVERIFY(answerer.waitUntilDone());
        // The stock dialog must open on the product just added and on its first stock row, not on
        // an empty form.
        QCOMPARE(selectedCode, dialog.productCode);
        QCOMPARE(stockCode, dialog.firstStockCode);
        QCOMPARE(answerer.last().title, QStringLiteral("Edit Inventory"));

        // "Search" opens the product picker; a double click on a product selects it.
        {
            CAddNewItemsBatch stock(nullptr);
            // The answer receives the modal host window, so the picker is looked up as a child by
            // its type.
            answerer.answerWith([](QWidget* host) {
                auto* picker = host->findChild<ProductManagement*>();
                QVERIFY(picker);
                auto* view = picker->findChild<QTableView*>(QStringLiteral("tableViewProducts"));
                QAbstractItemModel* model = view->model();
                // The row is found by its text in column 2, so the test doesn't depend on the sort
                // order of the picker. The double-click handler is called directly, and the return
                // leaves the lambda. QFAIL is reached only when no row matched.
                for (int row = 0; row < model->rowCount(); ++row) {
                    if (model->index(row, 2).data().toString() == QLatin1String("W-1")) {
                        picker->OnRowDoubleClicked(model->index(row, 2));
                        return;
                    }
                }
                QFAIL("no product W-1 in the picker");
            });
            stock.on_pushSelectProduct_clicked();
            QVERIFY(answerer.waitUntilDone());
            QCOMPARE(stock.ui->editProductCode->text(), QStringLiteral("W-1"));
            QCOMPARE(stock.ui->comboBoxStocks->currentText(), QStringLiteral("W-1"));

            // The storage locations belong to module 7.
            PosFixture::loginWithModules({2});
            // The row count of tbl_10_1 is taken before and after the refused call, to show that
            // the refusal left the number of rows as it was.
            const QVariant before = value(QStringLiteral("SELECT COUNT(*) FROM tbl_10_1"));
            answerer.answerMessageBox(QMessageBox::Ok);
            stock.on_push_manage_locations_clicked();
            QVERIFY(answerer.waitUntilDone());
            QCOMPARE(answerer.last().title, QStringLiteral("Module Permission"));
            QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM tbl_10_1")), before);
        }

        // Without module 2 the stock dialog does not open.
        PosFixture::loginWithModules({1});
        answerer.answerMessageBox(QMessageBox::Ok);
        // This is the same product dialog that opened the stock dialog earlier. A refusal now
        // shows that the permission is checked at the click and not kept from when the dialog was
        // built.
        click(&dialog, QStringLiteral("pushAddInventory"));
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Module Permission"));
        QVERIFY(answerer.failures().isEmpty());
        // The main window is a local of this test, so the shared context must drop its address
        // before the function returns.
        CAppContext::instance()->mainWindow = nullptr;
        PosFixture::closeDatabases();
    }

    // Tries two routes to the same command, the menu action and a direct call of
    // openAddNewBatch(), first without module 2 and then with it.
    void mainWindowCommand()
    {
        ShellFixture::prepareSettings();
        PosFixture::setSetting(QStringLiteral("do_not_show_help_messages"), true);
        const QString folder = Artifacts::artifactsDir();
        QVERIFY(!ShellFixture::createSales(folder, "sales").isEmpty());
        QVERIFY(!ShellFixture::createInventory(folder, "inventory").isEmpty());
        CDBManager::instance()->removeInventory();

        ModalAnswerer answerer;
        MainWindowExpress window;
        CAppContext* context = CAppContext::instance();
        auto* command = window.findChild<QAction*>(QStringLiteral("actionAdd_New_Batch"));
        QVERIFY(command->isEnabled());

        // Role and modules change after the window was built, so the result depends on what the
        // context holds when the command runs. The list 0 and 1 leaves out module 2.
        context->roleName = QStringLiteral("CASHIER");
        context->setModulePermissions({0, 1});
        // One answer is queued for each of the two calls below, because each is expected to open
        // one modal window.
        answerer.answerMessageBox(QMessageBox::Ok);
        answerer.answerMessageBox(QMessageBox::Ok);
        command->trigger();
        window.openAddNewBatch();
        QVERIFY(answerer.waitUntilDone());

        context->setModulePermissions({2});
        answerer.answerWith([](QWidget* dialog) { dialog->close(); });
        answerer.answerWith([](QWidget* dialog) { dialog->close(); });
        command->trigger();
        window.openAddNewBatch();
        QVERIFY(answerer.waitUntilDone());

        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        // The records are flattened to "class | title" strings and compared as one ordered list.
        // Four entries for four calls prove that a refused call showed only the message box and a
        // permitted call only the stock dialog.
        QStringList seen;
        for (const ModalRecord& record : answerer.records()) {
            seen << record.className + " | " + record.title;
        }
        QCOMPARE(seen, (QStringList{"QMessageBox | Module Permission", "QMessageBox | Module Permission",
                                    "CAddNewItemsBatch | Edit Inventory", "CAddNewItemsBatch | Edit Inventory"}));
        answerer.writeTranscript();
    }
};

CORVALO_TEST_MAIN(TestStockGates)
#include "tst_stock_gates.moc"
