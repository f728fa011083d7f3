/*
 * Turns stored database values into the text of a cell, accepting both typed date values and text
 * in fixed patterns. Dates and times are first parsed and then written in the formats CAppContext
 * supplies; what cannot be parsed becomes an empty string. Amounts follow the locale passed in.
 */
#include "SalesCellText.h"

#include "CAppContext.h"

#include <QDateTime>
#include <QLatin1Char>
#include <QLocale>
#include <QTime>
#include <QVariant>

namespace {

QDateTime storedTime(const QVariant& value)
{
    if (value.isNull()) {
        return QDateTime();
    }
    if (value.type() == QVariant::DateTime) {
        return value.toDateTime();
    }
    if (value.type() == QVariant::Date) {
        // A plain date counts as midnight of that day.
        return QDateTime(value.toDate(), QTime(0, 0));
    }
    const QString text = value.toString();
    QDateTime time = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // The second try is for a "T" between date and time. Text matching neither pattern, such as a
    // date alone, stays invalid.
    if (!time.isValid()) {
        time = QDateTime::fromString(text, QStringLiteral("yyyy-MM-ddThh:mm:ss"));
    }
    return time;
}

}

namespace SalesCellText {

QString timeStamp(const QVariant& value)
{
    const QDateTime time = storedTime(value);
    if (!time.isValid()) {
        return QString();
    }
    CAppContext* context = CAppContext::instance();
    return time.toString(context->dateFormat() + QLatin1Char(' ') + context->timeFormat());
}

QDate storedDate(const QVariant& value)
{
    if (value.isNull()) {
        return QDate();
    }
    if (value.type() == QVariant::Date || value.type() == QVariant::DateTime) {
        return value.toDate();
    }
    // Text has to be the date alone: "2024-03-05" parses, while "2024-03-05 14:07:00" gives an
    // invalid date. A typed date-time just loses its time above.
    return QDate::fromString(value.toString(), QStringLiteral("yyyy-MM-dd"));
}

QString date(const QVariant& value)
{
    const QDate stored = storedDate(value);
    return stored.isValid() ? stored.toString(CAppContext::instance()->dateFormat()) : QString();
}

// Null or non-numeric values convert to 0, so with 2 decimals they show as a zero amount, not as a
// blank. In a US locale 1234.5 becomes "1,234.50".
QString money(const QLocale& locale, const QVariant& value, int decimals)
{
    return locale.toString(value.toDouble(), 'f', decimals);
}

}
