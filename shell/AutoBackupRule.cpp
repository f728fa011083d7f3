/*
 * Decides in two steps: is the day still open for a backup, and has the clock reached the
 * threshold?
 */
#include "AutoBackupRule.h"

#include <QDateTime>

#include <algorithm>
#include <QDate>
#include <QTime>

namespace AutoBackupRule {

bool isDue(const QDateTime& now, int lastBackupDay, const QDate& lastBackupDate, const QTime& schedule)
{
    const QDate today = now.date();
    bool dayOpen;
    if (lastBackupDay == 0) {
        dayOpen = true;
    } else if (lastBackupDate.isValid()) {
        dayOpen = lastBackupDate != today;
    } else {
        dayOpen = lastBackupDay != today.day();
    }
    if (!dayOpen) {
        return false;
    }
    if (!schedule.isValid()) {
        return true;
    }
    // A schedule of 02:00 gives 01:45; 00:10 would give minus five minutes and is raised to 00:00.
    const int threshold = std::max(0, schedule.msecsSinceStartOfDay() - 15 * 60 * 1000);
    return now.time().msecsSinceStartOfDay() >= threshold;
}

}
