/*
 * Answers requests for the current time from one stored value while it is valid, and otherwise
 * from the system clock.
 */
#include "AppClock.h"

namespace {

QDateTime& fixedTime()
{
    static QDateTime value;
    return value;
}

}

QDateTime AppClock::currentDateTime()
{
    const QDateTime& fixed = fixedTime();
    return fixed.isValid() ? fixed : QDateTime::currentDateTime();
}

QDate AppClock::currentDate()
{
    return currentDateTime().date();
}

void AppClock::setFixed(const QDateTime& when)
{
    fixedTime() = when;
}
