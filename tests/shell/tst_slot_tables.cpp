/*
 * Reads Qt meta-objects to check which slots five classes declare themselves, and in which order,
 * and then drives the login dialogs with simulated keys. The slot rows need no window, because the
 * static meta-object is enough. Each slot row also writes the names it found to a text artifact
 * before comparing them. The keyboard tests build their dialogs through the factory, show and
 * activate them, and read the outcome from widget focus, from the selection or from a LoginResult.
 * The login test depends on the administrator that initTestCase adds to the inventory database.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "HomeScreen.h"
#include "LoginDialog.h"
#include "LoginDialogExpress.h"
#include "LoginDialogFactory.h"
#include "LoginDialogNetwork.h"
#include "LoginResult.h"
#include "MainWindowExpress.h"
#include "MainWindowNetwork.h"
#include "PasswordHash.h"
#include "ShellFixture.h"
#include "TestMain.h"

#include <QApplication>
#include <QFile>
#include <QIODevice>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMetaObject>
#include <QObject>
#include <QSettings>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QWidget>

// The slots each main-window-family class declares itself, in order, and the
// login dialogs' keyboard paths.
class TestSlotTables : public QObject
{
    Q_OBJECT

    static QStringList ownSlots(const QMetaObject& meta)
    {
        // Collects signatures in the order moc recorded them, which is the order of declaration in
        // the class. Signals and invokable methods are left out. A slot with default arguments
        // would add one entry for each shorter form, since moc lists those as methods too.
        QStringList names;
        // Indexes below methodOffset() belong to base classes, so starting at 0 would mix the
        // inherited QObject and QWidget slots into the list.
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
            const QMetaMethod method = meta.method(i);
            if (method.methodType() == QMetaMethod::Slot) {
                // The signature is in Qt's normalised form: no parameter names, no spare spaces,
                // and a const reference written as the plain type. The expected lists must use the
                // same form.
                names << QString::fromLatin1(method.methodSignature());
            }
        }
        return names;
    }

    static QStringList windowSlots(bool network)
    {
        // Both windows share this list up to the last two names. The About slot is picked here by
        // the flag so that it keeps its position in the middle; appending it later would break the
        // comparison, which depends on order.
        QStringList names = {
            "UpdateLayout()", "onRestartPOS()", "onPOSClosed()", "on_pushProductManagement_clicked()",
            "on_pushInventoryManagement_clicked()", "on_actionAdd_New_Batch_triggered()",
            "on_actionManageProducts_triggered()", "on_pushPointOfSale_clicked()", "on_pushReportManagement_clicked()",
            "on_actionManage_Users_triggered()", "on_actionLogin_triggered()", "on_actionExit_triggered()",
            "on_actionAdd_New_Product_triggered()", "on_actionManage_Inventory_triggered()",
            "on_actionSettings_triggered()", "on_actionManage_Vendors_triggered()",
            "on_actionManage_Categories_triggered()",
            network ? "on_actionAbout_Corvalo_Network_triggered()" : "on_actionAbout_Corvalo_Express_triggered()",
            "on_actionLogout_triggered()", "on_actionLanuch_POS_triggered()", "on_pushSettings_clicked()",
            "on_actionHome_triggered()", "on_pushPurchaseManagement_clicked()", "on_action_Backup_triggered()",
            "on_actionDatabases_triggered()", "on_actionAdd_New_Purchase_Order_triggered()",
            "on_action_Dark_Theme_triggered()", "on_action_Light_Theme_triggered()",
            "on_actionDatabase_Server_triggered()", "on_actionManager_Customers_triggered()",
            "on_actionBarcode_Generator_triggered()", "on_CheckVersion()", "BackupDatabases()",
            "OnBackupThreadFinished()", "on_action_Hide_Navigator_triggered()", "on_action_Show_Navigator_triggered()",
            "on_dockNavigator_visibilityChanged(bool)", "on_actionManage_Purchase_triggered()",
            "on_actionReports_Management_triggered()", "on_actionManage_Sales_triggered()",
            "on_pushSalesManagement_clicked()", "on_actionExport_for_Scanner_triggered()",
            "on_actionNormal_Export_triggered()", "on_pushExpenseManagement_clicked()",
            "on_actionManage_Expenses_triggered()", "on_action_Add_Expense_triggered()",
            "on_actionImport_Inventory_triggered()", "on_actionManage_Roles_triggered()",
            "on_actionExport_Inventory_triggered()", "on_action_No_Theme_triggered()",
            "on_action_Quick_Pay_Settings_triggered()", "on_actionUser_Manual_triggered()",
            "on_actionTutorials_triggered()", "on_action_Support_triggered()", "on_actionHide_Toolbars_triggered()",
            "on_actionShow_Tool_bars_triggered()", "on_pushLoginLogout_clicked()", "on_pushHomeScreen_clicked()",
            "on_actionSwitch_Mode_triggered()", "on_actionCustomer_Ledgers_triggered()",
            "on_actionVendors_Ledgers_triggered()", "on_pushLedgers_clicked()"};
        // The two shift slots are declared in opposite order in the two windows, so they are
        // appended separately and must not be merged into the common list.
        if (network) {
            names << "on_action_Start_Shift_triggered()" << "on_push_start_shift_clicked()";
        } else {
            // The name is matched exactly. If its spelling drifts from the entry above, nothing is
            // removed and the Express row fails with one name too many.
            names.removeAll("on_actionDatabase_Server_triggered()");
            names << "on_push_start_shift_clicked()" << "on_action_Start_Shift_triggered()";
        }
        return names;
    }

    // Set by initTestCase; an empty string means that creating the database failed. Qt Test then
    // runs none of the test functions.
    QString inventory;

private slots:
    void initTestCase()
    {
        ShellFixture::prepareSettings();
        inventory = ShellFixture::createInventory(Artifacts::artifactsDir(), "inventory");
        QVERIFY(!inventory.isEmpty());
        // The hash goes into the database, while returnLogsIn types the plain "secret". The two
        // must stay in step.
        QVERIFY(ShellFixture::addUser(inventory, "Admin", hashPassword("secret"), "ADMINISTRATOR"));
        CDBManager::instance()->removeInventory();
    }

    void declaredSlots_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QStringList>("declared");
        QTest::addColumn<QStringList>("expected");
        // ownSlots() runs here, while the table is being built, so declaredSlots only has to
        // compare two finished lists.
        QTest::newRow("MainWindowNetwork") << "MainWindowNetwork" << ownSlots(MainWindowNetwork::staticMetaObject)
                                           << windowSlots(true);
        QTest::newRow("MainWindowExpress") << "MainWindowExpress" << ownSlots(MainWindowExpress::staticMetaObject)
                                           << windowSlots(false);
        QTest::newRow("LoginDialogExpress")
            << "LoginDialogExpress" << ownSlots(LoginDialogExpress::staticMetaObject)
            << QStringList{"on_buttonLogin_clicked()", "on_buttonCancel_clicked()", "on_pushLoginWithouDB_clicked()",
                           "on_pushHelp_clicked()", "on_editUserName_returnPressed()", "on_editPassword_returnPressed()"};
        QTest::newRow("LoginDialogNetwork")
            << "LoginDialogNetwork" << ownSlots(LoginDialogNetwork::staticMetaObject)
            << QStringList{"on_buttonLogin_clicked()", "on_buttonCancel_clicked()", "on_pushButtonAddNew_clicked()",
                           "on_pushButtonEditConnection_clicked()", "on_pushHelp_clicked()",
                           "on_pushChangeDB_clicked()", "on_editUserName_returnPressed()",
                           "on_editPassword_returnPressed()"};
        // A parameter shows as QString even where the slot takes a const reference, because
        // signatures are normalised.
        QTest::newRow("HomeScreen") << "HomeScreen" << ownSlots(HomeScreen::staticMetaObject)
                                    << QStringList{"on_pushAddCategories_clicked()", "on_pushAddProducts_clicked()",
                                                   "on_pushAddInventory_clicked()", "on_pushUsers_clicked()",
                                                   "on_pushBackup_clicked()", "on_pushSettings_clicked()",
                                                   "on_pushDatabases_clicked()", "on_pushCustomers_clicked()",
                                                   "on_HyperLink_clicked(QString)",
                                                   "on_Overview_HyperLink_clicked(QString)",
                                                   "on_Inventory_Overview_HyperLink_clicked(QString)",
                                                   "UpdateLayout()"};
    }

    void declaredSlots()
    {
        QFETCH(QString, className);
        QFETCH(QStringList, declared);
        QFETCH(QStringList, expected);
        // Written before the comparison, so a failing row still leaves the full list of slots
        // found, in a file named after the class.
        QFile file(Artifacts::path(className + ".txt"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
        // Declared after the file, so it is destroyed first and flushes its buffer while the file
        // is still open. This also holds when QCOMPARE leaves the function early.
        QTextStream out(&file);
        for (const QString& name : declared) {
            out << name << '\n';
        }
        // Compares length, content and order, so merely moving a slot declaration within its class
        // fails the row.
        QCOMPARE(declared, expected);
    }

    // Ctrl+B selects the user name from either field, in both dialogs.
    void scannerPrefix_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("express") << 1;
        QTest::newRow("network") << 2;
    }

    void scannerPrefix()
    {
        QFETCH(int, mode);
        LoginDialogFactory factory(nullptr);
        QSharedPointer<LoginDialog> dialog = factory.create(mode);
        LoginResult result;
        dialog->setResult(&result);
        dialog->show();
        // Focus only counts inside the active window. Without the activation and the wait below,
        // focusWidget() could be null and the focus check would fail for the wrong reason.
        QApplication::setActiveWindow(dialog.data());
        QVERIFY(QTest::qWaitForWindowActive(dialog.data()));
        auto* user = child<QLineEdit>(dialog.data(), "editUserName");
        auto* password = child<QLineEdit>(dialog.data(), "editPassword");
        // The second pass starts in the password field, so there the shortcut must move the focus
        // as well as select the text.
        for (QLineEdit* start : {user, password}) {
            // Each pass starts with nothing selected, so a selection left by the previous pass
            // cannot satisfy the check.
            user->setText("old");
            user->deselect();
            start->setFocus();
            // Sent to the dialog rather than to the field with the focus, so the line edit's own
            // key handling plays no part.
            QTest::keyClick(dialog.data(), Qt::Key_B, Qt::ControlModifier);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(user));
            QCOMPARE(user->selectedText(), QStringLiteral("old"));
        }
        dialog->close();
    }

    // Return in either field logs in as the Login button does.
    void returnLogsIn_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("user name") << "editUserName";
        QTest::newRow("password") << "editPassword";
    }

    void returnLogsIn()
    {
        QFETCH(QString, field);
        CAppContext::instance()->databaseType = 1;
        LoginDialogFactory factory(nullptr);
        QSharedPointer<LoginDialog> dialog = factory.create(1);
        LoginResult result;
        // Starts at a value other than the expected 0, so the check below proves that the login
        // itself wrote the status.
        result.status = 1;
        dialog->setResult(&result);
        dialog->show();
        QApplication::setActiveWindow(dialog.data());
        QVERIFY(QTest::qWaitForWindowActive(dialog.data()));
        child<QLineEdit>(dialog.data(), "editUserName")->setText("Admin");
        child<QLineEdit>(dialog.data(), "editPassword")->setText("secret");
        // The key goes straight to the field named by the row. The checks follow without any wait,
        // so the whole login has to finish inside this call.
        QTest::keyClick(dialog->findChild<QLineEdit*>(field), Qt::Key_Return);
        QCOMPARE(int(result.status), 0);
        QCOMPARE(result.loginName, QStringLiteral("Admin"));
        dialog->close();
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included here,
// after the class; otherwise its meta-object would be missing at link time.
CORVALO_TEST_MAIN(TestSlotTables)
#include "tst_slot_tables.moc"
