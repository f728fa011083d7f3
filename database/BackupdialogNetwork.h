#pragma once

#include "CorvaloDialog.h"
#include <QWidget>

namespace Ui {
class BackupdialogNetwork;
}

// Backup dialog of network mode: edits the path of mysqldump, the backup
// folder and the daily schedule, and dumps both schemas at once.
class BackupdialogNetwork : public CorvaloDialog
{
    Q_OBJECT

public:
    explicit BackupdialogNetwork(QWidget* parent);
    ~BackupdialogNetwork() override;

private slots:
    void on_pushButtonClose_clicked();
    void on_pushButtonSelect_clicked();
    void on_pushButtonBackup_clicked();
    void on_pushSelectExe_clicked();

private:
    // Checking automatic backup needs a backup folder and the mysqldump path.
    void on_auto_backup_toggled(bool checked);

    Ui::BackupdialogNetwork* ui;
};
