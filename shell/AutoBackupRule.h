#pragma once

class QDate;
class QDateTime;
class QTime;

// The daily rule of automatic backups.
namespace AutoBackupRule {

// A backup is due once a day, from a quarter of an hour before the scheduled
// time (never earlier than midnight of the same day). lastBackupDay 0 means
// "may run again today" (the backup dialog re-arms it so); with no stored
// date the day of the month decides. An invalid schedule counts as reached.
bool isDue(const QDateTime& now, int lastBackupDay, const QDate& lastBackupDate, const QTime& schedule);

}
