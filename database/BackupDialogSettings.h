#pragma once

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTimeEdit;
class QTime;
class QString;

// The settings both backup dialogs edit: the backup folder, the daily backup
// time and the automatic backup switch.
class BackupDialogSettings
{
public:
    // Shows the stored folder (Backup is enabled only with one) and the stored
    // time in the application's time format, or the current time when none is
    // stored.
    static void loadFolderAndTime(QLineEdit* folder, QPushButton* backup, QTimeEdit* time);
    static bool autoBackupEnabled();
    // Stores the switch, the folder and the time; switching automatic backup
    // on lets it run again today.
    static void save(bool autoBackup, const QString& folder, const QTime& time);
};
