#pragma once

#include <QDate>
#include <QString>

class QLocale;
class QVariant;

// Stored sale values as the sales list shows them. SQLite hands back texts
// ("yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd"); MariaDB hands back date and
// date-time values. Both give the same text here.
namespace SalesCellText {

// A stored time in the display patterns of the application context
// (date pattern, a blank, time pattern); empty when it does not read.
QString timeStamp(const QVariant& value);
// A stored date in the display date pattern; empty when it does not read.
QString date(const QVariant& value);
// The stored date itself; invalid for an empty or unreadable value.
QDate storedDate(const QVariant& value);
// A number in fixed notation with `decimals` places.
QString money(const QLocale& locale, const QVariant& value, int decimals);

}
