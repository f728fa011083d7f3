/*
 * Converts the daily backup time to fixed text and back.
 */
#include "BackupSchedule.h"

namespace BackupSchedule {

namespace {
const QString STORED_FORMAT = QStringLiteral("HH:mm:ss");
}

QString toStoredText(const QTime& time)
{
    return time.toString(STORED_FORMAT);
}

QTime fromStoredText(const QString& stored, const QString& applicationTimeFormat)
{
    QTime time = QTime::fromString(stored, STORED_FORMAT);
    // With the application format "hh:mm AP", a stored "02:30 PM" fails the first attempt and is
    // read here.
    if (!time.isValid() && !applicationTimeFormat.isEmpty()) {
        time = QTime::fromString(stored, applicationTimeFormat);
    }
    return time;
}

}
