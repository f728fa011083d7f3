/*
 * Builds the periods of the canned reports and turns their bounds into the texts that statements
 * compare with. The fixed periods go through days().
 */
#include "ReportPeriod.h"

#include <QLatin1Char>

namespace {

QString periodBound(const QDate& date, const QTime& time)
{
    // Zero-padded and ordered from year to second, so comparing the texts also compares the times.
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + time.toString(QStringLiteral("hh:mm:ss"));
}

}

QString ReportPeriod::startText() const
{
    return periodBound(startDate, startTime);
}

QString ReportPeriod::endText() const
{
    return periodBound(endDate, endTime);
}

ReportPeriod ReportPeriod::days(const QDate& first, const QDate& last)
{
    // The end is the day's last second; with an inclusive BETWEEN, sales stamped 23:59:59 still
    // count.
    return ReportPeriod{first, QTime::fromString(QStringLiteral("00:00:00"), QStringLiteral("hh:mm:ss")), last,
                        QTime::fromString(QStringLiteral("23:59:59"), QStringLiteral("hh:mm:ss"))};
}

ReportPeriod ReportPeriod::today(const QDate& today)
{
    return days(today, today);
}

ReportPeriod ReportPeriod::lastDay(const QDate& today)
{
    return days(today.addDays(-1), today.addDays(-1));
}

ReportPeriod ReportPeriod::last7Days(const QDate& today)
{
    return days(today.addDays(-8), today.addDays(-1));
}

ReportPeriod ReportPeriod::last30Days(const QDate& today)
{
    return days(today.addDays(-31), today.addDays(-1));
}
