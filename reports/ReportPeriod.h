#pragma once

#include <QDate>
#include <QString>
#include <QTime>

// A report's period: a start date and time and an end date and time. Sums
// over sales compare TIME_STAMP with the bounds as "yyyy-MM-dd hh:mm:ss".
struct ReportPeriod
{
    QDate startDate;
    QTime startTime;
    QDate endDate;
    QTime endTime;

    QString startText() const;
    QString endText() const;

    // Whole days from 00:00:00 to 23:59:59.
    static ReportPeriod days(const QDate& first, const QDate& last);
    // The fixed periods of the canned reports, counted back from `today`:
    // today; yesterday; today - 8 to today - 1; today - 31 to today - 1.
    static ReportPeriod today(const QDate& today);
    static ReportPeriod lastDay(const QDate& today);
    static ReportPeriod last7Days(const QDate& today);
    static ReportPeriod last30Days(const QDate& today);
};
