// The network database dialog against the MariaDB of the test command.
#include "Artifacts.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "ManageDatabasesNetwork.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QLatin1String>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QVariant>

namespace {

QSettings* settings()
{
    return CAppContext::instance()->settings;
}

// Finds a combo box by object name. An unknown name gives null, which the callers use without a
// check, so the names must match the dialog's.
QComboBox* combo(QWidget* dialog, const char* name)
{
    return dialog->findChild<QComboBox*>(QLatin1String(name));
}

QStringList items(QComboBox* box)
{
    QStringList names;
    for (int i = 0; i < box->count(); ++i) {
        names << box->itemText(i);
    }
    return names;
}

// Needs a dialog that is shown, as the button must be visible and enabled. A failed check marks
// the test as failed but leaves only this helper; the calling test goes on.
void click(QWidget* dialog, const char* name)
{
    auto* button = dialog->findChild<QPushButton*>(QLatin1String(name));
    QVERIFY2(button && button->isVisible() && button->isEnabled(), name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Builds the answer to an input dialog: type the text, then press its button. The text is captured
// by value because the action runs later, after this function has returned.
ModalAnswerer::Action typeValue(const QString& text)
{
    return [text](QWidget* w) {
        w->findChild<QLineEdit*>(QStringLiteral("lineEditValue"))->setText(text);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("pushButton")), Qt::LeftButton);
    };
}

}

// The tests share one active inventory and run in the order of declaration. Setup leaves
// inventory1 active, which the first two tests expect; the second switches to inventory2, and
// creatingInventorySchemas() switches to the created one. Moving a test can therefore break
// another.
class TestManageDatabasesNetwork : public QObject
{
    Q_OBJECT

private:
    RecordingMainWindow* window = nullptr;
    QString inventory1;
    QString inventory2;
    QString sales1;
    QString created;
    // The names to drop at the end, including the one that exists only after
    // creatingInventorySchemas() has made it through the dialog.
    QStringList schemas;

private slots:
    void initTestCase()
    {
        CORVALO_REQUIRE_MYSQL();
        window = new RecordingMainWindow;
        // The context gets its window and database type before the manager is first fetched in
        // this class; keep this order.
        CAppContext::instance()->mainWindow = window;
        CAppContext::instance()->databaseType = 2;
        CDBManager::instance()->setListener(window);
        CDBManager::instance()->setServerCredentials(MysqlTestServer::user(), MysqlTestServer::password(),
                                                     MysqlTestServer::port(), MysqlTestServer::host());
        settings()->setValue("do_not_show_help_messages", true);

        inventory1 = MysqlTestServer::uniqueSchemaName("dlg_inv1");
        inventory2 = MysqlTestServer::uniqueSchemaName("dlg_inv2");
        sales1 = MysqlTestServer::uniqueSchemaName("dlg_sales1");
        created = MysqlTestServer::uniqueSchemaName("dlg_new");
        // Listed before anything is created, so that cleanup also covers a setup that stops
        // halfway.
        schemas << inventory1 << inventory2 << sales1 << created;

        CDBManager* manager = CDBManager::instance();
        QString error;
        // inventory2 comes first on purpose of order: the schema created last is the active one,
        // as the setting check below confirms, so the tests start with inventory1.
        manager->createInventoryDatabase(inventory2, error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        manager->createInventoryDatabase(inventory1, error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        manager->createSalesDatabase(sales1, error, "1");
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(settings()->value("ACTIVE_INVENTORY_MYSQL_DB").toString(), inventory1);
        manager->inventoryDatabase();
        QVERIFY(manager->isInventoryOpen());
    }

    void cleanupTestCase()
    {
        // The window is still null when initTestCase() ended before creating it; the manager was
        // not set up either, so there is nothing to undo.
        if (!window) {
            return;
        }
        // The connections are given up before the schemas beneath them are dropped.
        CDBManager::instance()->removeInventory();
        CDBManager::instance()->removeSales();
        CDBManager::instance()->closeServer();
        QVERIFY(MysqlTestServer::dropSchemas(schemas));
        // The context is cleared before the window is deleted, so it does not keep a dangling
        // pointer.
        CAppContext::instance()->mainWindow = nullptr;
        delete window;
    }

    void listsHoldShopSchemasOnly()
    {
        ManageDatabasesNetwork dialog(window, false);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (const char* name : {"comboInventoryDatabases", "comboSalesDatabases"}) {
            const QStringList names = items(combo(&dialog, name));
            // Both lists hold both kinds of schema: sales1 stands in the inventory list too, which
            // lets the next test pick a wrong one.
            QVERIFY(names.contains(inventory1) && names.contains(inventory2) && names.contains(sales1));
            for (const char* system : {"information_schema", "mysql", "performance_schema", "sys"}) {
                QVERIFY2(!names.contains(system, Qt::CaseInsensitive), system);
            }
            // No entry is selected at first. A combo box reports a change of index only when it
            // differs, so starting from -1 even choosing the active schema counts as a pick.
            QCOMPARE(combo(&dialog, name)->currentIndex(), -1);
        }
        QCOMPARE(dialog.findChild<QLineEdit*>("lineEditInventoryDB")->text(), inventory1);
        QCOMPARE(dialog.findChild<QLineEdit*>("lineEdit")->text(), sales1);
        Artifacts::saveScreenshot(&dialog, "manage_databases_network");
    }

    void pickingFromTheInventoryList()
    {
        ManageDatabasesNetwork dialog(window, false);
        dialog.show();
        QComboBox* list = combo(&dialog, "comboInventoryDatabases");
        ModalAnswerer answerer;

        // A sales schema is refused by the version check.
        answerer.answerMessageBox(QMessageBox::Ok, 30000);
        // The answer is queued first because the message box is modal: this call does not return
        // until the box has been closed.
        list->setCurrentIndex(list->findText(sales1));
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        QCOMPARE(answerer.last().title, QStringLiteral("Inventory Database"));
        QVERIFY(answerer.last().text.startsWith(
            "Seems like this is not a valid inventory database for this version. Select database from the list, "
            "and make sure the MySql server is running."));
        // A refused pick must leave the recorded database and the dialog's changed flag as they
        // were.
        QCOMPARE(settings()->value("ACTIVE_INVENTORY_MYSQL_DB").toString(), inventory1);
        QVERIFY(!dialog.databaseChanged());

        // The active one again: no change.
        list->setCurrentIndex(list->findText(inventory1));
        QVERIFY(!dialog.databaseChanged());

        // Another valid inventory schema becomes active.
        window->calls.clear();
        list->setCurrentIndex(list->findText(inventory2));
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        QCOMPARE(settings()->value("ACTIVE_INVENTORY_MYSQL_DB").toString(), inventory2);
        QCOMPARE(dialog.findChild<QLineEdit*>("lineEditInventoryDB")->text(), inventory2);
        QVERIFY(dialog.databaseChanged());
        // The window is the manager's listener and records its calls; the list was cleared before
        // the pick, so this entry stems from the pick.
        QVERIFY(window->calls.contains("setInventoryDbStatus(true)"));
    }

    void pickingTheActiveSalesSchemaReopensIt()
    {
        ManageDatabasesNetwork dialog(window, false);
        dialog.show();
        // Clearing the record keeps a status call from an earlier opening from satisfying the
        // check below.
        window->calls.clear();
        QComboBox* list = combo(&dialog, "comboSalesDatabases");
        // sales1 is active already, so the setting stays the same. The recorded status call is
        // what shows that the schema was opened again, and databaseChanged() stays false because
        // no other database was chosen.
        list->setCurrentIndex(list->findText(sales1));
        QCOMPARE(settings()->value("ACTIVE_SALES_MYSQL_DB").toString(), sales1);
        QVERIFY(window->calls.contains("setSalesDbStatus(true)"));
        QVERIFY(!dialog.databaseChanged());
    }

    void creatingInventorySchemas()
    {
        ManageDatabasesNetwork dialog(window, false);
        dialog.show();
        ModalAnswerer answerer;

        // An existing schema with tables is refused with the back end's text.
        answerer.answerWith(typeValue(inventory1));
        // Two modal windows follow one click, so two answers are queued in the order of their
        // appearance: first the name, then the message box.
        answerer.answerMessageBox(QMessageBox::Ok, 30000);
        click(&dialog, "pushButtonNewInventoryDB");
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        QCOMPARE(answerer.last().title, QStringLiteral("Database"));
        QVERIFY(!answerer.last().text.isEmpty());
        // The refusal's wording comes from the back end and is not fixed here; it must be present
        // and must not read like the success message.
        QVERIFY(!answerer.last().text.contains("successfully"));
        QVERIFY(!dialog.databaseChanged());

        // A new one becomes active at once.
        answerer.answerWith(typeValue(created));
        answerer.answerMessageBox(QMessageBox::Ok, 30000);
        click(&dialog, "pushButtonNewInventoryDB");
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        QCOMPARE(answerer.last().text, QStringLiteral("New Inventory Database opened successfully"));
        QCOMPARE(settings()->value("ACTIVE_INVENTORY_MYSQL_DB").toString(), created);
        QCOMPARE(dialog.findChild<QLineEdit*>("lineEditInventoryDB")->text(), created);
        for (const char* name : {"comboInventoryDatabases", "comboSalesDatabases"}) {
            // The new schema shows up in both lists of the dialog that is already open, and
            // refilling them leaves no entry selected.
            QVERIFY2(items(combo(&dialog, name)).contains(created), name);
            QCOMPARE(combo(&dialog, name)->currentIndex(), -1);
        }
        QVERIFY(CDBManager::instance()->isInventoryOpen());
        QVERIFY(dialog.databaseChanged());
    }

    // With a wrong password the lists stay empty; correcting it in the server
    // dialog fills them.
    void correctingTheServerFillsTheLists()
    {
        CDBManager* manager = CDBManager::instance();
        // A server asks for the password when a connection is made, so the open ones are closed
        // first; otherwise the wrong password would go unnoticed.
        manager->closeInventory();
        manager->closeSales();
        manager->closeServer();
        manager->setServerCredentials(MysqlTestServer::user(), "wrong-password", MysqlTestServer::port(),
                                      MysqlTestServer::host());
        // The settings get the same login as the manager. Host, port and user are right, so the
        // action below has to type nothing but the password.
        settings()->setValue("DB_SERVER", MysqlTestServer::host());
        settings()->setValue("DB_PORT", QString::number(MysqlTestServer::port()));
        settings()->setValue("DB_USER", MysqlTestServer::user());
        settings()->setValue("DB_PASSWORD", "wrong-password");

        ManageDatabasesNetwork dialog(window, false);
        dialog.show();
        QCOMPARE(combo(&dialog, "comboInventoryDatabases")->count(), 0);

        ModalAnswerer answerer;
        // A failed title check returns from this lambda before typing or clicking, so a wrong
        // window is not filled in.
        answerer.answerWith([](QWidget* w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Server Settings"));
            w->findChild<QLineEdit*>(QStringLiteral("lineUserPassword"))->setText(MysqlTestServer::password());
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("pushButtonSave")), Qt::LeftButton);
        });
        click(&dialog, "pushMySqlServer");
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        QVERIFY(items(combo(&dialog, "comboInventoryDatabases")).contains(inventory1));
        QVERIFY(items(combo(&dialog, "comboSalesDatabases")).contains(sales1));
        QCOMPARE(combo(&dialog, "comboInventoryDatabases")->currentIndex(), -1);
        // Correcting the login reaches the same server again but picks no database, so it does not
        // count as a change.
        QVERIFY(!dialog.databaseChanged());
    }
};

CORVALO_TEST_MAIN(TestManageDatabasesNetwork)
#include "tst_manage_databases_network.moc"
