/*
 * Turns stored ledger values into text for the grids. Both time functions parse through one helper
 * and differ just in the output format; amounts and the decimals setting are handled apart from
 * them.
 */
#include "LedgerCells.h"

#include "CAppContext.h"

#include <QDateTime>
#include <QLocale>
#include <QSettings>
#include <QString>
#include <QVariant>

namespace {

// Text is tried with a space and then with a "T" between date and time. Both patterns require
// seconds, so "2024-03-05 14:07" gives an invalid time.
QDateTime ledgerCellTime(const QVariant& value)
{
    if (value.type() == QVariant::DateTime) {
        return value.toDateTime();
    }
    const QString text = value.toString();
    QDateTime time = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!time.isValid()) {
        time = QDateTime::fromString(text, QStringLiteral("yyyy-MM-ddThh:mm:ss"));
    }
    return time;
}

}

// The fixed-width result sorts as text in time order.
QString LedgerCells::storedTime(const QVariant& value)
{
    const QDateTime time = ledgerCellTime(value);
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString();
}

QString LedgerCells::shownTime(const QVariant& value)
{
    const QDateTime time = ledgerCellTime(value);
    if (!time.isValid()) {
        return QString();
    }
    CAppContext* context = CAppContext::instance();
    return time.toString(context->dateFormat() + QLatin1Char(' ') + context->timeFormat());
}

QString LedgerCells::money(double value, int decimals)
{
    return CAppContext::instance()->locale->toString(value, 'f', decimals);
}

// A setting that is no number gives 0, not the default.
int LedgerCells::decimalPlaces()
{
    return appSettings()->value(QStringLiteral("decimal_places"), 2).toInt();
}
