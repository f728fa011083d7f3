/*
 * Lets the user edit the backup settings and copy both database files on demand. The constructor
 * fills the fields from the settings and Close writes them back, while Backup stores just the
 * folder after both copies were attempted. Each copy goes from backupDatabase(), which makes the
 * destination folder and shows the outcome, to copyBackupFile(), which copies under a progress
 * window and returns a result code. The text of a failed copy travels between the two in
 * lastCopyError.
 */
#include "BackupdialogExpress.h"

#include "LogCategories.h"
#include "ui_BackupdialogExpress.h"

#include "BackupDialogSettings.h"
#include "CAppContext.h"
#include "Constants.h"
#include "MainWindow.h"
#include "SqliteBackup.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScroller>
#include <QSettings>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLatin1Char>
#include <QString>
#include <QWidget>
#include <QVariant>

namespace {

const QString EXPRESS_BACKUP_FOLDER_KEY = QStringLiteral("path_to_backup_folder");
const QString EXPRESS_RECENT_LOCATION = QStringLiteral("RECENT_LOCATION");

}

BackupdialogExpress::BackupdialogExpress(QWidget* parent)
    : CorvaloDialog(parent), ui(new Ui::BackupdialogExpress)
{
    showMaximized = false;
    ui->setupUi(this);
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);

    BackupDialogSettings::loadFolderAndTime(ui->lineEdit, ui->pushButtonBackup, ui->time_backup);

    // Connected before the stored switch is applied, so the handler checks that value too: if the
    // box becomes checked while the folder field is empty, the message appears and the box is
    // cleared. The folder field must therefore be filled before this point.
    connect(ui->checkBox_enable_auto_backup, &QCheckBox::toggled, this,
            &BackupdialogExpress::on_auto_backup_toggled);
    ui->checkBox_enable_auto_backup->setChecked(BackupDialogSettings::autoBackupEnabled());
}

BackupdialogExpress::~BackupdialogExpress()
{
    delete ui;
}

void BackupdialogExpress::on_auto_backup_toggled(bool checked)
{
    if (checked && ui->lineEdit->text().isEmpty()) {
        QMessageBox::information(this, tr("Error"), tr("Please select the folder above for saving the backup files."));
        // Clearing the box emits toggled() again; the nested call gets false and does nothing, so
        // there is no loop.
        ui->checkBox_enable_auto_backup->setChecked(false);
    }
}

void BackupdialogExpress::on_pushButtonClose_clicked()
{
    BackupDialogSettings::save(ui->checkBox_enable_auto_backup->isChecked(), ui->lineEdit->text(),
                               ui->time_backup->time());
    close();
}

void BackupdialogExpress::on_pushButtonSelect_clicked()
{
    const QString chosen = QFileDialog::getExistingDirectory(
        this, QString(), appSettings()->value(EXPRESS_RECENT_LOCATION, QString()).toString(), QFileDialog::ShowDirsOnly);
    // A cancelled selection is empty, and the folder already shown is kept.
    if (chosen.isEmpty()) {
        return;
    }
    const QString folder = QFileInfo(chosen).absoluteFilePath();
    ui->lineEdit->setText(folder);
    // The starting directory for the next selection is stored at once, but the backup folder
    // itself stays in the field until Close or Backup.
    appSettings()->setValue(EXPRESS_RECENT_LOCATION, folder);
    ui->pushButtonBackup->setEnabled(true);
}

void BackupdialogExpress::on_pushButtonBackup_clicked()
{
    const QString backupFolder = ui->lineEdit->text();
    // Both folders share this stamp: 5 March 2024 at 14:15:30 gives the ending 20240305141530.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));

    backupDatabase(backupFolder, QStringLiteral("BACKUP_INVENTORY_DB_") + stamp, INVENTORY_DATA_FOLDER_PATH,
                   QStringLiteral("ACTIVE_INVENTORY_LITE_DB"),
                   tr("Inventory Backup operation completed successfully"),
                   tr("The inventory database was not backed up."));
    backupDatabase(backupFolder, QStringLiteral("BACKUP_SALES_DB_") + stamp, SALES_DATA_FOLDER_PATH,
                   QStringLiteral("ACTIVE_SALES_LITE_DB"), tr("Sales Backup operation completed successfully"),
                   tr("The sales database was not backed up."));

    appSettings()->setValue(EXPRESS_BACKUP_FOLDER_KEY, backupFolder);
}

// folderKey and fileKey name settings, not paths; the data folder and the file name are looked up
// here. doneText and notDoneText arrive translated, and after a failure the error follows
// notDoneText, separated by a blank line.
void BackupdialogExpress::backupDatabase(const QString& backupFolder, const QString& folderName,
                                         const QString& folderKey, const QString& fileKey,
                                         const QString& doneText, const QString& notDoneText)
{
    QString folderPath;
    bool createdHere = false;
    QString error;
    if (!SqliteBackup::makeFolder(backupFolder, folderName, folderPath, createdHere, error)) {
        qCDebug(corvaloDatabase).noquote() << error;
        QMessageBox::warning(this, tr("Backup"), notDoneText + QStringLiteral("\n\n") + error);
        return;
    }
    // Without a data folder there is nothing to copy; the folder stays empty.
    if (!appSettings()->contains(folderKey)) {
        return;
    }

    const int result = copyBackupFile(appSettings()->value(folderKey).toString(), folderPath,
                                      appSettings()->value(fileKey, QString()).toString(), createdHere);
    // Cancelled and Aborted show nothing here: a cancel was the user's own choice, and
    // copyBackupFile() has already announced an abort.
    if (result == Copied) {
        QMessageBox::information(this, tr("Backup"), doneText);
    } else if (result == Skipped) {
        QMessageBox::warning(this, tr("Backup"), notDoneText + QStringLiteral("\n\n") + lastCopyError);
    }
}

int BackupdialogExpress::copyBackupFile(const QString& sourceFolder, const QString& destinationFolder,
                                        const QString& fileName, bool folderCreatedHere)
{
    // Cleared first, so that the error of an earlier copy cannot appear with this one.
    lastCopyError.clear();
    // The progress window lives on the stack, so it disappears on every return.
    QProgressDialog progress(CAppContext::instance()->mainWindow);
    progress.setWindowModality(Qt::NonModal);
    progress.setStyleSheet(QStringLiteral(
        "QProgressBar\n{\nborder-style: solid;\nborder: 2px solid gray;\nborder-radius: 8px;\n}\n"
        "QProgressBar::chunk {\n    min-height: 50px;\n    max-height: 100px;\n    min-width: 400px;\n"
        "   max-width: 600px;\n }\n"));
    // One file is one step: the bar stays at 0 during the copy and goes to 1 when it has
    // succeeded.
    progress.setRange(0, 1);
    progress.setValue(0);
    // Each arg() fills the lowest-numbered marker left, so the first call replaces %2 and the
    // second %3, giving "Copying file number 1 of 1".
    progress.setLabelText(tr("Copying file number %2 of %3 ").arg(1).arg(1));
    progress.show();
    // Paints the window and lets a click on Cancel arrive. The flag is read once, just below, so a
    // cancel takes effect only before the copy begins.
    QCoreApplication::processEvents();

    if (progress.wasCanceled()) {
        // A folder that existed before this run may hold other files, so it must not be removed.
        if (folderCreatedHere) {
            QDir(destinationFolder).removeRecursively();
        }
        return Cancelled;
    }

    const QString source = QFileInfo(sourceFolder).absoluteFilePath() + QLatin1Char('/') + fileName;
    const QString destination = destinationFolder + QLatin1Char('/') + fileName;
    if (SqliteBackup::copyDatabase(source, destination, lastCopyError)) {
        // Reaching the maximum resets and hides the dialog under QProgressDialog's defaults, so it
        // is out of the way before the caller shows its message.
        progress.setValue(1);
        return Copied;
    }
    qCDebug(corvaloDatabase).noquote() << "backup copy failed:" << lastCopyError;

    // The text is rich text, so the paths are escaped; a folder named "A&B" would otherwise be
    // read as markup. Passing both paths to one arg() call keeps a "%2" inside the source path
    // from being replaced.
    QMessageBox question(QMessageBox::Question, tr("Question"),
                         tr("Cannot copy <b>%1</b> <p>to <b>%2</b><p>This file will be ignored, just press "
                            "<b>Yes</b> button<p>Press <b>YesToAll</b> button to ignore other warnings "
                            "automatically...<p>Or press <b>Abort</b> to cancel backup operation")
                             .arg(source.toHtmlEscaped(), destination.toHtmlEscaped()),
                         QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::Abort, &progress);
    if (question.exec() == QMessageBox::Abort) {
        QMessageBox::information(this, tr("Backup"),
                                 tr("Backup operation was canceled and did not complete successfully"));
        return Aborted;
    }
    return Skipped;
}
