/*
 * Lets the user pick, create and reconnect inventory and sales schemas on a MySQL server. The two
 * combo boxes are filled from the server's schema list, and picking an entry runs the matching
 * select slot, which checks the schema, stores its name and reopens the connection. The
 * listsLoaded flag keeps those slots quiet while code, not the user, changes the lists. The
 * changed flag follows the inventory schema only and is what databaseChanged() returns.
 */
#include "ManageDatabasesNetwork.h"
#include "ui_ManageDatabasesNetwork.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "Constants.h"
#include "CreateSalesDatabaseDialog.h"
#include "ErrorDialog.h"
#include "MainWindow.h"
#include "ReportParameterDialog.h"
#include "ServerSettingsDialog.h"
#include "SettingsStoreWrite.h"

#include <QMessageBox>
#include <QScroller>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QComboBox>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QVariant>

namespace {

// A schema name alone identifies the database here; unlike in the file-based dialog there is no
// folder to store with it.
const QString ACTIVE_INVENTORY_MYSQL_DB = QStringLiteral("ACTIVE_INVENTORY_MYSQL_DB");
const QString ACTIVE_SALES_MYSQL_DB = QStringLiteral("ACTIVE_SALES_MYSQL_DB");

// The server's own schemas are never shop databases.
bool isSystemSchema(const QString& name)
{
    static const QStringList system = {QStringLiteral("information_schema"), QStringLiteral("mysql"),
                                       QStringLiteral("performance_schema"), QStringLiteral("sys")};
    // Case is ignored because servers may report these names in upper case, such as
    // "INFORMATION_SCHEMA".
    return system.contains(name, Qt::CaseInsensitive);
}

QString storedNetworkText(const QString& key)
{
    return appSettings()->value(key, QString()).toString();
}

}

// setupUi already connects the combo box slots by name, so filling the lists afterwards sends them
// index changes. The listsLoaded flag is still false at that point, which keeps the constructor
// from switching databases.
ManageDatabasesNetwork::ManageDatabasesNetwork(QWidget* parent, bool changeOnly)
    : ManageDatabases(parent), ui(new Ui::ManageDatabasesNetwork)
{
    showMaximized = false;
    ui->setupUi(this);
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);
    changed = false;

    showActiveNames();
    fillDatabaseLists();

    // The select buttons are not needed on screen, since a pick in a combo box calls their slots
    // directly. The slots hold the actual switching code and have to stay.
    ui->pushSelectDatabase->hide();
    ui->pushSelectSalesDB->hide();

    if (changeOnly) {
        ui->groupBox->hide();
        ui->pushButtonNewInventoryDB->hide();
        setWindowTitle(tr("Change Database"));
        resize(640, 300);
    } else {
        // Delayed by one second so that the dialog shows first, and tied to this, so the call is
        // dropped if the dialog is destroyed earlier.
        QTimer::singleShot(1000, this, &ManageDatabasesNetwork::ShowMessage);
    }
}

ManageDatabasesNetwork::~ManageDatabasesNetwork()
{
    delete ui;
}

bool ManageDatabasesNetwork::databaseChanged()
{
    return changed;
}

void ManageDatabasesNetwork::showActiveNames()
{
    showActiveSales();
    showActiveInventory();
}

void ManageDatabasesNetwork::showActiveInventory()
{
    const QString inventory = storedNetworkText(ACTIVE_INVENTORY_MYSQL_DB);
    // The placeholder is for display only. No code reads the field back, so the text cannot be
    // taken for a schema name.
    ui->lineEditInventoryDB->setText(inventory.isEmpty() ? tr("No Active Inventory Database") : inventory);
}

void ManageDatabasesNetwork::showActiveSales()
{
    const QString sales = storedNetworkText(ACTIVE_SALES_MYSQL_DB);
    ui->lineEdit->setText(sales.isEmpty() ? tr("No Active Sales Database") : sales);
}

// Adding the first item to an empty combo box makes it current and signals index 0. Without the
// listsLoaded test that would switch to the first schema on the server. Index -1 is the "nothing
// chosen" state that follows each fill.
bool ManageDatabasesNetwork::chosenByUser(const QComboBox* combo, int index) const
{
    return listsLoaded && index != -1 && !combo->currentText().isEmpty();
}

bool ManageDatabasesNetwork::serverReachable()
{
    CDBManager* manager = CDBManager::instance();
    // Called for its attempt to connect; the result is read through isServerConnected() on the
    // next line.
    manager->serverConnection();
    if (!manager->isServerConnected()) {
        QMessageBox::information(this, tr("Database Error"),
                                 manager->failureText(tr("Can not connect to MySql Server."), QSqlError()));
        return false;
    }
    return true;
}

// Judges by the error text alone: an empty text counts as success, and any other is shown to the
// user and ends the calling slot.
bool ManageDatabasesNetwork::created(const QString& error)
{
    if (!error.isEmpty()) {
        QMessageBox::warning(this, tr("Database"), error);
        return false;
    }
    return true;
}

// Only appends, so a refill has to go through reloadDatabaseLists(), which clears the lists first.
// When the server cannot be read, the lists are left empty and the dialog remains usable, for
// example to correct the server settings.
void ManageDatabasesNetwork::fillDatabaseLists()
{
    listsLoaded = false;
    CDBManager* manager = CDBManager::instance();
    QSqlDatabase* server = manager->serverConnection();
    // Stays invalid unless the query itself fails, so the check after the loop can tell a failed
    // query from a successful one that returned no names.
    QSqlError failure;
    if (server && server->isOpen()) {
        QSqlQuery query(*server);
        if (query.exec(QStringLiteral("SHOW DATABASES"))) {
            while (query.next()) {
                const QString name = query.value(0).toString();
                if (isSystemSchema(name)) {
                    continue;
                }
                ui->comboInventoryDatabases->addItem(name);
                ui->comboSalesDatabases->addItem(name);
            }
        } else {
            failure = query.lastError();
        }
    }
    // Empty lists are not shown as if the server held no databases.
    if ((!server || !server->isOpen() || failure.isValid()) && manager->serverLost(failure)) {
        QMessageBox::warning(this, tr("Database Error"), CDBManager::unreachableText());
    }
    // Clears the automatic choice of the first entry. This has to happen before listsLoaded is
    // set, so that the dialog starts with nothing picked and later changes count as the user's.
    ui->comboInventoryDatabases->setCurrentIndex(-1);
    ui->comboSalesDatabases->setCurrentIndex(-1);
    listsLoaded = true;
}

void ManageDatabasesNetwork::reloadDatabaseLists()
{
    // Lowered before clear(), which also signals an index change. It stays down until
    // fillDatabaseLists() has finished.
    listsLoaded = false;
    ui->comboInventoryDatabases->clear();
    ui->comboSalesDatabases->clear();
    fillDatabaseLists();
}

void ManageDatabasesNetwork::on_comboInventoryDatabases_currentIndexChanged(int index)
{
    if (chosenByUser(ui->comboInventoryDatabases, index)) {
        on_pushSelectDatabase_clicked();
    }
}

void ManageDatabasesNetwork::on_comboSalesDatabases_currentIndexChanged(int index)
{
    if (chosenByUser(ui->comboSalesDatabases, index)) {
        on_pushSelectSalesDB_clicked();
    }
}

void ManageDatabasesNetwork::on_pushButtonClose_clicked()
{
    close();
}

// Checks the schema first, then stores its name, and only then reconnects. If the check or the
// commit fails, the slot returns early and the name field goes on showing the previous schema.
void ManageDatabasesNetwork::on_pushSelectDatabase_clicked()
{
    const QString name = ui->comboInventoryDatabases->currentText();
    if (!CDBManager::instance()->checkAndUpgrade(name, MYSQL_INVENTORY_DB_VERSION, 1)) {
        QMessageBox::information(this, tr("Inventory Database"),
                                 tr("Seems like this is not a valid inventory database for this version. "
                                    "Select database from the list, and make sure the MySql server is "
                                    "running."));
        return;
    }
    // Picking the schema that is already active passes the check but neither reconnects nor sets
    // changed, so the caller has no reason to end the session.
    if (name != storedNetworkText(ACTIVE_INVENTORY_MYSQL_DB)) {
        // The live database changes only once the store holds the choice.
        SettingsWrite write(appSettings());
        appSettings()->setValue(ACTIVE_INVENTORY_MYSQL_DB, name);
        if (!write.commit(this)) {
            return;
        }
        changed = true;
        CDBManager::instance()->closeInventory();
        CDBManager::instance()->inventoryDatabase();
    }
    ui->lineEditInventoryDB->setText(name);
}

// Follows the same order as the inventory slot, but without comparing names: picking the active
// sales schema again stores it and reopens the connection. The changed flag is not involved.
void ManageDatabasesNetwork::on_pushSelectSalesDB_clicked()
{
    const QString name = ui->comboSalesDatabases->currentText();
    if (!CDBManager::instance()->checkAndUpgrade(name, MYSQL_SALES_DB_VERSION, 2)) {
        QMessageBox::information(this, tr("Sales Database"),
                                 tr("Seems like this is not a valid sales database for this version. "
                                    "Select database from the list, and make sure the MySql server is "
                                    "running."));
        return;
    }
    SettingsWrite write(appSettings());
    appSettings()->setValue(ACTIVE_SALES_MYSQL_DB, name);
    // Returning here keeps the open sales connection and the shown name in step with the stored
    // choice.
    if (!write.commit(this)) {
        return;
    }
    ui->lineEdit->setText(name);
    CDBManager::instance()->closeSales();
    CDBManager::instance()->salesDatabase();
}

// The name is asked for before the server is contacted, so an empty entry ends the slot without a
// connection attempt.
void ManageDatabasesNetwork::on_pushButtonNewInventoryDB_clicked()
{
    ReportParameterDialog prompt(this, false);
    prompt.setWindowTitle(tr("Database Name"));
    prompt.ui->label->setText(tr("Inventory Database Name"));
    prompt.setModal(true);
    prompt.exec();
    const QString name = prompt.text();
    if (name.isEmpty()) {
        return;
    }

    if (!serverReachable()) {
        return;
    }
    CDBManager* manager = CDBManager::instance();
    QString error;
    manager->createInventoryDatabase(name, error);
    if (!created(error)) {
        return;
    }

    // From here on the creation has succeeded. The lists are reloaded so that the new schema can
    // be picked, the shown name is read again from the settings, and the inventory is opened last.
    manager->removeInventory();
    changed = true;
    reloadDatabaseLists();
    QMessageBox::information(this, tr("Database"), tr("New Inventory Database opened successfully"));
    showActiveInventory();
    manager->inventoryDatabase();
}

// Takes the schema name and the start serial from the dialog, which stays in scope until
// createSalesDatabase has read them. The changed flag is left alone, as a new sales schema does
// not replace the inventory.
void ManageDatabasesNetwork::on_pushButtonOpenNewRegister_clicked()
{
    CreateSalesDatabaseDialog dialog(CAppContext::instance()->mainWindow);
    dialog.setModal(true);
    dialog.exec();
    if (!dialog.accepted) {
        return;
    }

    if (!serverReachable()) {
        return;
    }
    CDBManager* manager = CDBManager::instance();
    QString error;
    manager->createSalesDatabase(dialog.databaseName(), error, dialog.startSerial());
    if (!created(error)) {
        return;
    }

    manager->removeSales();
    reloadDatabaseLists();
    QMessageBox::information(this, tr("Database"), tr("New Sales Database opened successfully"));
    showActiveSales();
    manager->salesDatabase();
}

void ManageDatabasesNetwork::on_pushMySqlServer_clicked()
{
    ServerSettingsDialog dialog(CAppContext::instance()->mainWindow);
    dialog.setModal(true);
    dialog.exec();
    // Other settings may lead to another server with other schemas, so the lists are read again;
    // closing the dialog without a change skips that query.
    if (dialog.settingsChanged) {
        reloadDatabaseLists();
    }
}

void ManageDatabasesNetwork::ShowMessage()
{
    // Uses the same message id as the tip of the file-based dialog, though the text differs.
    ErrorDialog tip(
        QStringLiteral("err_msg_18"), tr("Databases"),
        tr("<p>You can create new or select existing inventory or sales databases from this dialog. "
           "Android devices and Windows PCs running Corvalo can connect to same MySql server. It is best "
           "to enter data from PC version and access from Android Tablets or other PCs. Download free "
           "Corvalo Network App from Google Play store.</p><p>MySql server is available freely and is "
           "the most popular database server. It can be hosted on the same PC, dedicated PC on the "
           "network, or even in the cloud such as Amazon or Google clouds.<p>"),
        CAppContext::instance()->mainWindow, false, true);
    tip.exec();
}
