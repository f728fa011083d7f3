#pragma once

#include "CorvaloDialog.h"
#include <QString>
#include <QWidget>

namespace Ui {
class BackupdialogExpress;
}

// Backup dialog of single-user mode: edits the backup folder and the daily
// schedule and makes a backup of both database files at once.
class BackupdialogExpress : public CorvaloDialog
{
    Q_OBJECT

public:
    // Results of copyBackupFile.
    enum CopyResult { Copied = 0, Cancelled = 1, Skipped = 2, Aborted = -1 };

    explicit BackupdialogExpress(QWidget* parent);
    ~BackupdialogExpress() override;

    // Copies one database file into the backup folder with a progress window;
    // a failed copy asks whether to skip it or abort. Cancel removes the
    // destination folder, but only when this run created it.
    int copyBackupFile(const QString& sourceFolder, const QString& destinationFolder,
                       const QString& fileName, bool folderCreatedHere);

private slots:
    void on_pushButtonClose_clicked();
    void on_pushButtonSelect_clicked();
    void on_pushButtonBackup_clicked();

private:
    // Checking automatic backup needs a backup folder.
    void on_auto_backup_toggled(bool checked);
    void backupDatabase(const QString& backupFolder, const QString& folderName, const QString& folderKey,
                        const QString& fileKey, const QString& doneText, const QString& notDoneText);

    Ui::BackupdialogExpress* ui;
    QString lastCopyError;
};
