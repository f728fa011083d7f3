/*
 * Checks permissions at two levels: inside the product dialog and at the main window's entry
 * points to it. The first test signs in with module 1 only and shows that functions of other
 * modules are disabled, hidden or refused, also when their slots are called directly. The second
 * changes the permissions on a live main window, calling its menu action and its hook once without
 * module 1 and once with it. Both queue the answers to modal windows first, then read the recorded
 * windows to see what appeared.
 */
#include "AddEditProductDialog.h"
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "MainWindowExpress.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "ProductFixture.h"
#include "RecordingMainWindow.h"
#include "ShellFixture.h"
#include "TestMain.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

using namespace ProductFixture;

namespace {

const QString denial = QStringLiteral(
    "You are not allowed to access this function. Please contact ADMINISTRATOR user of Corvalo and request desired "
    "permissions.");

// Both loops of dialogGates use this list: the buttons must be enabled, yet each click on one must
// be refused.
const char* const manageButtons[] = {"pushCategories", "push_manage_sub_cat", "push_manage_attrib_1",
                                    "push_manage_attrib_2", "push_manage_attrib_3"};

}

// Who may do what in the product dialog, and the main window's "Add New
// Product" command and hook behind module 1.
class TestProductGates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        clearArtifacts();
        QVERIFY(setUp());
    }

    void dialogGates()
    {
        RecordingMainWindow mainWindow;
        // The context keeps a plain pointer to this local window, so it is set back to null before
        // the window goes out of scope.
        CAppContext::instance()->mainWindow = &mainWindow;
        PosFixture::loginWithModules({1});

        AddEditProductDialog dialog(nullptr);
        QVERIFY(child(&dialog, "pushButton_5")->isHidden());
        for (const char* name : manageButtons) {
            QVERIFY2(child(&dialog, name)->isEnabled(), name);
        }
        // Stock can be added only to a product that exists, so the button waits until one is
        // loaded.
        QVERIFY(!child(&dialog, "pushAddInventory")->isEnabled());
        QVERIFY(loadIntoDialog(&dialog, QStringLiteral("W-1")));
        QVERIFY(child(&dialog, "pushAddInventory")->isEnabled());

        // The lookup lists belong to module 7: every "Manage..." is refused and changes no row.
        const QVariant lookupRows = value(QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM tbl_2) + (SELECT COUNT(*) FROM tbl_2_1) + (SELECT COUNT(*) FROM tbl_2_2) + "
            "(SELECT COUNT(*) FROM tbl_2_3) + (SELECT COUNT(*) FROM tbl_2_4)"));
        {
            ModalAnswerer answerer;
            for (const char* name : manageButtons) {
                // One answer is queued and awaited per click, so each button must bring up its own
                // refusal.
                answerer.answerMessageBox(QMessageBox::Ok);
                click(&dialog, QString::fromLatin1(name));
                QVERIFY(answerer.waitUntilDone());
                QCOMPARE(answerer.last().title, QStringLiteral("Module Permission"));
            }
            QVERIFY(answerer.failures().isEmpty());
        }
        QCOMPARE(value(QStringLiteral(
                     "SELECT (SELECT COUNT(*) FROM tbl_2) + (SELECT COUNT(*) FROM tbl_2_1) + (SELECT COUNT(*) FROM "
                     "tbl_2_2) + (SELECT COUNT(*) FROM tbl_2_3) + (SELECT COUNT(*) FROM tbl_2_4)")),
                 lookupRows);

        // Reached anyway: the settings and stock modules are checked.
        ModalAnswerer answerer;
        // Two direct slot calls follow, each with its own message box. The first button is hidden,
        // so a user's click could not reach its check.
        answerer.answerMessageBox(QMessageBox::Ok);
        answerer.answerMessageBox(QMessageBox::Ok);
        dialog.on_pushButton_5_clicked();
        dialog.on_pushAddInventory_clicked();
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(answerer.failures().isEmpty());
        QCOMPARE(answerer.records().size(), 2);
        for (const ModalRecord& record : answerer.records()) {
            QCOMPARE(record.title, QStringLiteral("Module Permission"));
            QCOMPARE(record.text, denial);
        }
        CAppContext::instance()->mainWindow = nullptr;
        // The next test builds its own sales and inventory files, so these are closed first.
        PosFixture::closeDatabases();
    }

    void mainWindowCommand()
    {
        ShellFixture::prepareSettings();
        PosFixture::setSetting(QStringLiteral("do_not_show_help_messages"), true);
        const QString folder = Artifacts::artifactsDir();
        QVERIFY(!ShellFixture::createSales(folder, "sales").isEmpty());
        QVERIFY(!ShellFixture::createInventory(folder, "inventory").isEmpty());
        CDBManager::instance()->removeInventory();

        // The answerer exists before the window, so the exact list of four at the end also covers
        // modal windows that appear while it is built.
        ModalAnswerer answerer;
        MainWindowExpress window;
        CAppContext* context = CAppContext::instance();
        // No administrator in the file: the window logs in its default user.
        QCOMPARE(context->roleName, QStringLiteral("ADMINISTRATOR"));
        auto* command = window.findChild<QAction*>(QStringLiteral("actionAdd_New_Product"));
        QVERIFY(command->isEnabled());
        QVERIFY(window.findChild<QMenu*>(QStringLiteral("menuProducts"))->isEnabled());

        // A role without module 1: refused by the command and by the hook.
        context->roleName = QStringLiteral("CASHIER");
        // Modules 0 and 2 lie on both sides of 1, so holding the neighbours must not open the
        // product dialog.
        context->setModulePermissions({0, 2});
        answerer.answerMessageBox(QMessageBox::Ok);
        answerer.answerMessageBox(QMessageBox::Ok);
        command->trigger();
        window.openAddNewProduct();
        QVERIFY(answerer.waitUntilDone());

        // With module 1 the dialog opens, from the command and from the hook.
        context->setModulePermissions({1});
        // Each opened dialog is closed at once, or the call that opened it would not return.
        answerer.answerWith([](QWidget* dialog) { dialog->close(); });
        answerer.answerWith([](QWidget* dialog) { dialog->close(); });
        command->trigger();
        window.openAddNewProduct();
        QVERIFY(answerer.waitUntilDone());

        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        QStringList seen;
        for (const ModalRecord& record : answerer.records()) {
            seen << record.className + " | " + record.title;
        }
        // The order matters: two refusals, then two dialogs. The dialog carries the title "Edit
        // Product" even when it is opened to add one.
        QCOMPARE(seen, (QStringList{"QMessageBox | Module Permission", "QMessageBox | Module Permission",
                                    "AddEditProductDialog | Edit Product", "AddEditProductDialog | Edit Product"}));
        answerer.writeTranscript();
    }
};

CORVALO_TEST_MAIN(TestProductGates)
#include "tst_product_gates.moc"
