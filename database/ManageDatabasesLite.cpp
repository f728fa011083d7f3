/*
 * Shows, switches and creates the file-based inventory and sales databases of the single-user
 * mode. Each active database is kept in the settings as two values, a folder and a file name, and
 * the labels and path helpers read them afresh. The slots that switch or create a database update
 * the settings, tell CDBManager to remove the current database, redraw the labels and then ask
 * CDBManager for the database again. The changed flag gathers what databaseChanged() later reports
 * to the caller; the slots that deal with sales alone leave it untouched.
 */
#include "ManageDatabasesLite.h"

#include "LogCategories.h"
#include "ui_ManageDatabasesLite.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "Constants.h"
#include "CreateSalesDatabaseDialog.h"
#include "ErrorDialog.h"
#include "MainWindow.h"
#include "Progress.h"
#include "ReportParameterDialog.h"
#include "SettingsStoreWrite.h"

#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QScroller>
#include <QSettings>
#include <QTimer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLatin1Char>
#include <QVariant>

namespace {

// These two keys hold bare file names. The folders are stored under separate keys, so a switch to
// a file in another folder has to write both values.
const QString ACTIVE_INVENTORY_LITE_DB = QStringLiteral("ACTIVE_INVENTORY_LITE_DB");
const QString ACTIVE_SALES_LITE_DB = QStringLiteral("ACTIVE_SALES_LITE_DB");
// One location shared by the folder pickers and the file picker. It can hold a folder or a full
// file path, depending on which picker ran last.
const QString LITE_RECENT_LOCATION = QStringLiteral("RECENT_LOCATION");

QString storedText(const QString& key)
{
    return appSettings()->value(key, QString()).toString();
}

// An empty file name gives an empty path even when a folder is stored, so callers can test the
// result for "no active database". cleanPath removes a doubled separator: folder "/data/shop/" and
// file "a.corvalodb" give "/data/shop/a.corvalodb".
QString joinedPath(const QString& folder, const QString& fileName)
{
    if (fileName.isEmpty()) {
        return QString();
    }
    return QDir::cleanPath(folder + QLatin1Char('/') + fileName);
}

}

// With changeOnly the dialog serves only for switching, so the controls for samples and for a new
// inventory are hidden and the window is smaller. The labels are filled after setupUi because the
// widgets do not exist before it.
ManageDatabasesLite::ManageDatabasesLite(QWidget* parent, bool changeOnly)
    : ManageDatabases(parent), ui(new Ui::ManageDatabasesLite)
{
    showMaximized = false;
    // setupUi also connects the on_... slots to widgets by object name. Renaming a widget or a
    // slot on one side alone breaks the link without a build error.
    ui->setupUi(this);
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);
    changed = false;

    InitializeDataBaseInfo();

    if (changeOnly) {
        ui->groupBox->hide();
        ui->pushCreateSampleDatabases->hide();
        ui->pushCreateInventoryDB->hide();
        ui->label_inventory->hide();
        ui->lineEditInventoryFolder->hide();
        ui->pushInventoryFolderSelect->hide();
        setWindowTitle(tr("Change Database"));
        resize(800, 300);
    } else {
        resize(800, 480);
        // The tip waits 1.5 seconds so that the dialog can appear first. Passing this as the
        // context drops the call if the dialog is destroyed before then.
        QTimer::singleShot(1500, this, &ManageDatabasesLite::ShowMessage);
    }
}

ManageDatabasesLite::~ManageDatabasesLite()
{
    // The generated ui object is not a QObject child, so it has to be deleted here; the widgets it
    // points to belong to the dialog.
    delete ui;
}

// Once set, the flag stays set for the life of the dialog, so going back to the first database
// does not clear it.
bool ManageDatabasesLite::databaseChanged()
{
    return changed;
}

// Reads the settings on each call rather than a cached value. Slots rely on this when they take
// the path before a switch and compare it with the path afterwards.
QString ManageDatabasesLite::activeInventoryPath() const
{
    return joinedPath(storedText(INVENTORY_DATA_FOLDER_PATH), storedText(ACTIVE_INVENTORY_LITE_DB));
}

QString ManageDatabasesLite::activeSalesPath() const
{
    return joinedPath(storedText(SALES_DATA_FOLDER_PATH), storedText(ACTIVE_SALES_LITE_DB));
}

void ManageDatabasesLite::on_pushButtonClose_clicked()
{
    close();
}

// Only fills the sales folder field and the recent location. The sales folder setting itself is
// not touched until a database is created, so picking a folder and closing the dialog leaves the
// active sales database alone.
void ManageDatabasesLite::on_pushButtonSelect_clicked()
{
    const QString chosen = QFileDialog::getExistingDirectory(
        this, QString(), storedText(LITE_RECENT_LOCATION), QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty()) {
        return;
    }
    const QString folder = QFileInfo(chosen).absoluteFilePath();
    ui->lineEdit->setText(folder);
    appSettings()->setValue(LITE_RECENT_LOCATION, folder);
    // A new sales file needs a folder, so the create button is enabled once one has been picked.
    ui->pushButtonCreateSalesDB->setEnabled(true);
}

void ManageDatabasesLite::on_pushInventoryFolderSelect_clicked()
{
    const QString chosen = QFileDialog::getExistingDirectory(
        this, QString(), storedText(LITE_RECENT_LOCATION), QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty()) {
        return;
    }
    const QString folder = QFileInfo(chosen).absoluteFilePath();
    const QString previous = ui->lineEditInventoryFolder->text();
    ui->lineEditInventoryFolder->setText(folder);
    appSettings()->setValue(LITE_RECENT_LOCATION, folder);
    if (previous != folder) {
        changed = true;
    }
    // Creation takes its folder from the field filled above, so the button becomes usable only now
    // or when an active inventory file already supplied the folder.
    ui->pushCreateInventoryDB->setEnabled(true);
}

void ManageDatabasesLite::on_pushCreateInventoryDB_clicked()
{
    ReportParameterDialog prompt(CAppContext::instance()->mainWindow, false);
    prompt.setWindowTitle(tr("Database Name"));
    prompt.ui->label->setText(tr("Inventory Database Name"));
    prompt.ui->lineEditValue->setInputMethodHints(Qt::ImhNoPredictiveText);
    prompt.setModal(true);
    prompt.exec();
    const QString name = prompt.text();
    if (name.isEmpty()) {
        return;
    }

    // The back end creates the file in the folder setting; a failed creation
    // must leave the active database where it was.
    const bool hadFolder = appSettings()->contains(INVENTORY_DATA_FOLDER_PATH);
    // Kept as a QVariant together with hadFolder, so that the failure branch can put back the
    // exact value or the absence of one.
    const QVariant previousFolder = appSettings()->value(INVENTORY_DATA_FOLDER_PATH);
    appSettings()->setValue(INVENTORY_DATA_FOLDER_PATH,
                         QFileInfo(ui->lineEditInventoryFolder->text()).absoluteFilePath());

    QString error;
    if (!CDBManager::instance()->createInventoryDatabase(name, error)) {
        // Restores the earlier state exactly: a key that was missing is removed again instead of
        // being written back as an empty value, so contains() keeps giving the same answer.
        if (hadFolder) {
            appSettings()->setValue(INVENTORY_DATA_FOLDER_PATH, previousFolder);
        } else {
            appSettings()->remove(INVENTORY_DATA_FOLDER_PATH);
        }
        qCDebug(corvaloDatabase).noquote() << "inventory database not created:" << error;
        QMessageBox::warning(this, tr("Error"),
                             tr("Can not create new database. Please check whether database with "
                                "the same name already exists at this location. "));
        return;
    }

    // Reached only after a successful creation, so a failure leaves the current inventory in
    // place. The database is asked for again at the end, after the labels have been redrawn from
    // the settings.
    CDBManager::instance()->removeInventory();
    changed = true;
    QMessageBox::information(this, tr("Databases"), tr("New Inventory Database created successfully"));
    InitializeDataBaseInfo();
    CDBManager::instance()->inventoryDatabase();
}

// Works like the inventory creation: folder setting first, then the file, with the old setting
// restored on failure. The dialog also supplies a start serial, which is passed on to
// createSalesDatabase. The changed flag is not set, because it reports on the inventory database
// only.
void ManageDatabasesLite::on_pushButtonCreateSalesDB_clicked()
{
    CreateSalesDatabaseDialog dialog(CAppContext::instance()->mainWindow);
    dialog.setModal(true);
    dialog.exec();
    if (!dialog.accepted) {
        return;
    }
    const QString name = dialog.databaseName();
    const QString firstNumber = dialog.startSerial();

    const bool hadFolder = appSettings()->contains(SALES_DATA_FOLDER_PATH);
    const QVariant previousFolder = appSettings()->value(SALES_DATA_FOLDER_PATH);
    appSettings()->setValue(SALES_DATA_FOLDER_PATH, QFileInfo(ui->lineEdit->text()).absoluteFilePath());

    QString error;
    if (!CDBManager::instance()->createSalesDatabase(name, error, firstNumber)) {
        // As with the inventory folder, a setting that did not exist before is removed rather than
        // left pointing at the folder of the failed attempt.
        if (hadFolder) {
            appSettings()->setValue(SALES_DATA_FOLDER_PATH, previousFolder);
        } else {
            appSettings()->remove(SALES_DATA_FOLDER_PATH);
        }
        qCDebug(corvaloDatabase).noquote() << "sales database not created:" << error;
        QMessageBox::warning(this, tr("Error"),
                             tr("Can not create new database. Please check if database already "
                                "exists with the same name at this location. "));
        return;
    }

    CDBManager::instance()->removeSales();
    QMessageBox::information(this, tr("Sales Database"), tr("New Sales Database created successfully"));
    InitializeDataBaseInfo();
    CDBManager::instance()->salesDatabase();
}

// Redraws both halves of the dialog from the settings, so it has to run after they are written.
// The file name decides whether a database counts as active. Without one, only the label changes:
// the folder field and the create button keep their state, so a folder the user has just picked is
// not lost.
void ManageDatabasesLite::InitializeDataBaseInfo()
{
    const QString inventoryFolder = storedText(INVENTORY_DATA_FOLDER_PATH);
    const QString salesFolder = storedText(SALES_DATA_FOLDER_PATH);
    const QString salesFile = storedText(ACTIVE_SALES_LITE_DB);
    const QString inventoryFile = storedText(ACTIVE_INVENTORY_LITE_DB);

    if (!salesFile.isEmpty()) {
        ui->labelActiveSalesDB->setText(tr("ACTIVE DATABASE : ") + salesFolder + QLatin1Char('/') + salesFile);
        ui->lineEdit->setText(salesFolder);
        ui->pushButtonCreateSalesDB->setEnabled(true);
    } else {
        ui->labelActiveSalesDB->setText(tr("No Active Sales Database"));
    }

    if (!inventoryFile.isEmpty()) {
        ui->labelActiveInventoryDB->setText(tr("ACTIVE DATABASE : ") + inventoryFolder + QLatin1Char('/') +
                                            inventoryFile);
        ui->lineEditInventoryFolder->setText(inventoryFolder);
        ui->pushCreateInventoryDB->setEnabled(true);
    } else {
        ui->labelActiveInventoryDB->setText(tr("No Active Inventory Database"));
    }
}

// Returns an empty string when the user cancels, and then leaves the recent location as it was.
// Both callers open their SettingsWrite before calling this, so that the location stored here
// belongs to the same write as the choice.
QString ManageDatabasesLite::selectDatabaseFile()
{
    QString start = storedText(LITE_RECENT_LOCATION);
    if (start.isEmpty()) {
        start = QStringLiteral("/home");
    }
    // The start value may be the file chosen last time; Qt then opens its folder with that file
    // selected.
    const QString file = QFileDialog::getOpenFileName(this, tr("Select Database"), start,
                                                      tr("Databases (*.corvalodb)"));
    if (!file.isEmpty()) {
        appSettings()->setValue(LITE_RECENT_LOCATION, file);
    }
    return file;
}

void ManageDatabasesLite::on_pushSelectSalesDB_clicked()
{
    // The choice (with its folder as the recent location) is one write; the
    // live database changes only once the store holds it.
    SettingsWrite write(appSettings());
    const QString file = selectDatabaseFile();
    if (file.isEmpty()) {
        return;
    }
    // The check comes before the settings are written, so a rejected file never becomes the active
    // one. The last argument is 2 for sales here and 1 for inventory in the slot below.
    if (!CDBManager::instance()->checkAndUpgrade(file, SALES_DB_VERSION, 2)) {
        QMessageBox::information(this, tr("Sales Database"),
                                 tr("This is not a valid sales database for this version. Please "
                                    "select another sales database, or create a new database."));
        return;
    }
    // The path is split to fit the two settings: "/data/shop/a.corvalodb" becomes folder
    // "/data/shop" and file "a.corvalodb", which activeSalesPath() joins again.
    const QFileInfo info(file);
    appSettings()->setValue(SALES_DATA_FOLDER_PATH, info.absolutePath());
    appSettings()->setValue(ACTIVE_SALES_LITE_DB, info.fileName());
    // A failed commit returns before removeSales(), so the database in use is not dropped for a
    // choice that was not stored.
    if (!write.commit(this)) {
        return;
    }
    CDBManager::instance()->removeSales();
    InitializeDataBaseInfo();
    CDBManager::instance()->salesDatabase();
}

void ManageDatabasesLite::on_pushSelectInventoryDB_clicked()
{
    // The choice (with its folder as the recent location) is one write; the
    // live database changes only once the store holds it.
    SettingsWrite write(appSettings());
    const QString file = selectDatabaseFile();
    if (file.isEmpty()) {
        return;
    }
    if (!CDBManager::instance()->checkAndUpgrade(file, INVENTORY_DB_VERSION, 1)) {
        QMessageBox::information(this, tr("Inventory Database"),
                                 tr("This is not a valid inventory database for this version. Please "
                                    "select another inventory database, or create a new database."));
        return;
    }
    // Has to be read before the two settings below are overwritten, or the later comparison would
    // always find equal paths.
    const QString before = activeInventoryPath();
    const QFileInfo info(file);
    appSettings()->setValue(INVENTORY_DATA_FOLDER_PATH, info.absolutePath());
    appSettings()->setValue(ACTIVE_INVENTORY_LITE_DB, info.fileName());
    if (!write.commit(this)) {
        return;
    }
    // Compares whole paths, so a file of the same name in another folder counts as a change, while
    // choosing the active file again does not. The database is reopened in both cases.
    if (activeInventoryPath() != before) {
        changed = true;
    }
    CDBManager::instance()->removeInventory();
    InitializeDataBaseInfo();
    CDBManager::instance()->inventoryDatabase();
}

// Replaces both databases in one run. Each one is removed from CDBManager before its sample is
// made, and both are asked for again even when a creation failed, so the session goes on with
// whatever the settings then name.
void ManageDatabasesLite::on_pushCreateSampleDatabases_clicked()
{
    Progress progress(CAppContext::instance()->mainWindow, QString(), false);
    progress.show();
    // The work below blocks the event loop, so the progress window is given a chance to paint
    // here. User input is held back so that a click cannot start another slot in the middle.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    const QString before = activeInventoryPath();
    CDBManager* manager = CDBManager::instance();
    manager->removeInventory();
    const bool inventoryMade = manager->createSampleInventoryDatabase();
    manager->removeSales();
    const bool salesMade = manager->createSampleSalesDatabase();
    InitializeDataBaseInfo();
    manager->inventoryDatabase();
    manager->salesDatabase();
    if (activeInventoryPath() != before) {
        changed = true;
    }

    // Success needs both files made and both databases open. A sample that was created but did not
    // open therefore ends in the warning below.
    if (inventoryMade && salesMade && manager->isInventoryOpen() && manager->isSalesOpen()) {
        QMessageBox::information(this, tr("Sample Databases"), tr("Sample databases created successfully"));
        return;
    }
    // Read again after the attempt, so the warning names the databases that are active now, not
    // those from before.
    const QString inventory = activeInventoryPath();
    const QString sales = activeSalesPath();
    QMessageBox::warning(
        this, tr("Sample Databases"),
        tr("The sample databases could not be created.\n\nActive inventory database: %1\nActive sales "
           "database: %2")
            .arg(inventory.isEmpty() ? tr("No Active Inventory Database") : QDir::toNativeSeparators(inventory),
                 sales.isEmpty() ? tr("No Active Sales Database") : QDir::toNativeSeparators(sales)));
}

void ManageDatabasesLite::ShowMessage()
{
    // The first paragraph of the tip opens in one translated string and ends in the next, so the
    // two have to stay together and in this order.
    ErrorDialog tip(
        QStringLiteral("err_msg_18"), tr("Databases"),
        tr("<p>You can create new inventory or sales databases from this dialog. Sample databases can "
           "be created by clicking on <b>Create Sample Databases</b> button.") +
            QLatin1Char('\n') +
            tr("You can share these database files among other Android and Windows devices running "
               "Corvalo.</p><p>For example, database created on PC can be shared on Android Tablet and "
               "vice versa. Copy this file to other devices and select existing database from this "
               "dialog. You can also share these database files via <b>USB</b>, or online drives such "
               "as <b>DropBox</b> or <b>Google drive</b></p>"),
        CAppContext::instance()->mainWindow, false, true);
    tip.exec();
}
