#pragma once

#include <QString>
#include <QTime>

// The stored form of "backup_schedule_time", shared by the backup dialogs and
// the main window's daily rule.
namespace BackupSchedule {

// "HH:mm:ss", the form the backup dialogs write.
QString toStoredText(const QTime& time);

// Reads a stored schedule time: "HH:mm:ss" first, then the application time
// format (values written by earlier versions). Invalid when neither reads.
QTime fromStoredText(const QString& stored, const QString& applicationTimeFormat);

}
