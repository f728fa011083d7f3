/*
 * Moves the backup folder, the daily time and the automatic switch between the application
 * settings and a backup dialog. The folder and time are loaded separately from the switch, so a
 * dialog can fill its fields before the switch triggers a check of them. The time passes through
 * BackupSchedule in both directions, so the text written does not depend on the display format.
 */
#include "BackupDialogSettings.h"

#include "BackupSchedule.h"
#include "CAppContext.h"
#include "MainWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTimeEdit>
#include <QString>
#include <QTime>
#include <QVariant>

namespace {

const QString PATH_TO_BACKUP_FOLDER = QStringLiteral("path_to_backup_folder");
const QString AUTO_BACKUP_ENABLED = QStringLiteral("auto_backup_enabled");
const QString BACKUP_SCHEDULE_TIME = QStringLiteral("backup_schedule_time");
const QString LAST_BACKUP_DAY = QStringLiteral("last_backup_day");

}

void BackupDialogSettings::loadFolderAndTime(QLineEdit* folder, QPushButton* backup, QTimeEdit* time)
{
    const QString stored = appSettings()->value(PATH_TO_BACKUP_FOLDER, QString()).toString();
    folder->setText(stored);
    backup->setEnabled(!stored.isEmpty());

    const QString timeFormat = CAppContext::instance()->timeFormat();
    time->setDisplayFormat(timeFormat);
    if (appSettings()->contains(BACKUP_SCHEDULE_TIME)) {
        const QTime storedTime = BackupSchedule::fromStoredText(
            appSettings()->value(BACKUP_SCHEDULE_TIME).toString(), timeFormat);
        // Text that neither format can read shows midnight, whereas a missing key shows the
        // current time.
        time->setTime(storedTime.isValid() ? storedTime : QTime(0, 0));
    } else {
        // Rebuilding the time from hour, minute and second drops the milliseconds: 14:05:09.730
        // becomes 14:05:09, the precision that is stored.
        const QTime now = QTime::currentTime();
        time->setTime(QTime(now.hour(), now.minute(), now.second()));
    }
}

bool BackupDialogSettings::autoBackupEnabled()
{
    return appSettings()->value(AUTO_BACKUP_ENABLED, false).toBool();
}

void BackupDialogSettings::save(bool autoBackup, const QString& folder, const QTime& time)
{
    appSettings()->setValue(AUTO_BACKUP_ENABLED, autoBackup);
    if (autoBackup) {
        // Lets an automatic backup run again today.
        appSettings()->setValue(LAST_BACKUP_DAY, 0);
        if (MainWindow* window = CAppContext::instance()->mainWindow) {
            window->OnBackupThreadFinished();
        }
    }
    appSettings()->setValue(PATH_TO_BACKUP_FOLDER, folder);
    appSettings()->setValue(BACKUP_SCHEDULE_TIME, BackupSchedule::toStoredText(time));
}
