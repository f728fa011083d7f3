/*
 * Edits the backup settings of network mode and dumps the inventory and sales schemas to two SQL
 * files in the chosen folder. Backup checks the mysqldump path, hands both jobs to MysqlDump and
 * waits in short steps, painting a busy window between them. Close writes the fields to the
 * settings; Backup writes just the program path and the folder, once it has passed the path check.
 */
#include "BackupdialogNetwork.h"
#include "ui_BackupdialogNetwork.h"

#include "BackupDialogSettings.h"
#include "CAppContext.h"
#include "MysqlDump.h"
#include "Progress.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QScroller>
#include <QSettings>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLatin1Char>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QVariant>

namespace {

const QString PATH_TO_MYSQLDUMP = QStringLiteral("path_to_mysqldump");
const QString NETWORK_BACKUP_FOLDER_KEY = QStringLiteral("path_to_backup_folder");
const QString NETWORK_RECENT_LOCATION = QStringLiteral("RECENT_LOCATION");
const QString WORKBENCH_ADDRESS = QStringLiteral("https://dev.mysql.com/downloads/workbench/");

// Ends in a hyphen that joins it to the file name, as in
// 2024-03-05-14-15-30-corvalo_inventory.sql. It reads the clock on each call, so the two files of
// one backup can differ by a second.
QString dialogDumpStamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss-"));
}

}

BackupdialogNetwork::BackupdialogNetwork(QWidget* parent)
    : CorvaloDialog(parent), ui(new Ui::BackupdialogNetwork)
{
    showMaximized = false;
    ui->setupUi(this);
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);

    // This field has to be filled before the switch is set below, because the toggle handler
    // refuses automatic backup without a program path.
    ui->lineMysqlDumpPath->setText(appSettings()->value(PATH_TO_MYSQLDUMP, QString()).toString());

    BackupDialogSettings::loadFolderAndTime(ui->lineEdit, ui->pushButtonBackup, ui->time_backup);

    connect(ui->checkBox_enable_auto_backup, &QCheckBox::toggled, this,
            &BackupdialogNetwork::on_auto_backup_toggled);
    // If this checks the box, the handler connected above runs at once, so a stored switch is
    // turned off again, with a message, when the folder or the program path is empty.
    ui->checkBox_enable_auto_backup->setChecked(BackupDialogSettings::autoBackupEnabled());
}

BackupdialogNetwork::~BackupdialogNetwork()
{
    delete ui;
}

void BackupdialogNetwork::on_auto_backup_toggled(bool checked)
{
    if (!checked) {
        return;
    }
    if (ui->lineEdit->text().isEmpty()) {
        QMessageBox::information(this, tr("Error"), tr("Please select the folder above for saving the backup files."));
    } else if (ui->lineMysqlDumpPath->text().isEmpty()) {
        QMessageBox::information(this, tr("Error"), tr("Please select the path to mysqldump.exe file."));
    } else {
        // Both values are present, so the switch stays on. The two branches above fall through to
        // the line that clears it.
        return;
    }
    // Enters this handler once more with false, which returns at the top.
    ui->checkBox_enable_auto_backup->setChecked(false);
}

void BackupdialogNetwork::on_pushButtonClose_clicked()
{
    BackupDialogSettings::save(ui->checkBox_enable_auto_backup->isChecked(), ui->lineEdit->text(),
                               ui->time_backup->time());
    // BackupDialogSettings::save() does not take the program path, so it is stored separately.
    appSettings()->setValue(PATH_TO_MYSQLDUMP, ui->lineMysqlDumpPath->text());
    close();
}

void BackupdialogNetwork::on_pushButtonSelect_clicked()
{
    const QString chosen =
        QFileDialog::getExistingDirectory(this, QString(), QString(), QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty()) {
        return;
    }
    ui->lineEdit->setText(QFileInfo(chosen).absoluteFilePath());
    ui->pushButtonBackup->setEnabled(true);
}

void BackupdialogNetwork::on_pushSelectExe_clicked()
{
    QString start = appSettings()->value(NETWORK_RECENT_LOCATION, QString()).toString();
    if (start.isEmpty()) {
        start = QStringLiteral("/home");
    }
    // The program has no ".exe" here, so all files are offered first.
    QString filter = tr("All files (*)");
    // filter is used twice: as the last entry of the list and, through its address, as the
    // preselected entry. The two texts must match for the preselection to work.
    const QString file = QFileDialog::getOpenFileName(
        this, tr("Select EXE"), start, tr("Exe Files (*.exe)") + QStringLiteral(";;") + filter, &filter);
    if (!file.isEmpty()) {
        ui->lineMysqlDumpPath->setText(file);
    }
}

void BackupdialogNetwork::on_pushButtonBackup_clicked()
{
    const QString program = ui->lineMysqlDumpPath->text();
    // A folder or a path that does not exist is refused like an empty one; no dump starts and no
    // setting changes.
    if (program.isEmpty() || !QFileInfo(program).isFile()) {
        QMessageBox::information(this, tr("Backup"), tr("Path to mysqldump.exe is not correct."));
        return;
    }

    QSettings* store = appSettings();
    const QString folder = ui->lineEdit->text();
    const QString inventory = store->value(QStringLiteral("ACTIVE_INVENTORY_MYSQL_DB"), QString()).toString();
    const QString sales = store->value(QStringLiteral("ACTIVE_SALES_MYSQL_DB"), QString()).toString();

    // Declared outside the block because dump and the busy window are destroyed at its end, before
    // the result message opens.
    bool succeeded = false;
    QStringList errors;
    {
        Progress busy(this, tr("Backup in progress. Please wait..."), false);
        busy.show();
        // Gives the new window a chance to be painted before the work starts. User input stays
        // queued during these passes, so Backup cannot be pressed a second time meanwhile.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }

        MysqlDump dump(program, *store);
        const QString inventoryFile = folder + QLatin1Char('/') + dialogDumpStamp() + QStringLiteral("corvalo_inventory.sql");
        const QString salesFile = folder + QLatin1Char('/') + dialogDumpStamp() + QStringLiteral("corvalo_sales.sql");
        // Each pair names a schema and the file that receives its dump.
        dump.start({{inventory, inventoryFile}, {sales, salesFile}});
        // A running dump is never ended here; the busy window is painted while it runs.
        while (!dump.waitStep(50)) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        succeeded = dump.succeeded();
        errors = dump.errors();
        busy.close();
    }

    if (succeeded) {
        QMessageBox::information(
            this, tr("Backup"),
            tr("Backup operation completed successfully. All the data has been saved in SQL file. Please use "
               "MySQL Workbench tool for restoring the backup. This tool is freely available from ") +
                WORKBENCH_ADDRESS);
    } else {
        QMessageBox::warning(this, tr("Backup"), errors.join(QStringLiteral("\n\n")));
    }

    // Reached after a failed dump as well, so the program path and folder that were tried appear
    // again when the dialog is next opened.
    store->setValue(PATH_TO_MYSQLDUMP, program);
    store->setValue(NETWORK_BACKUP_FOLDER_KEY, folder);
}
