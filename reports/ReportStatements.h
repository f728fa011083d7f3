#pragma once

#include <QDate>
#include <QString>
#include <QVariantMap>

// A statement with the values of its named placeholders.
struct ReportStatement
{
    QString sql;
    QVariantMap bindings;
};

// The statements of the canned reports, in the dialect of a database type
// (1 SQLite, anything else MySQL). Values always enter bound.
namespace ReportStatements {

// The sums of the sold and of the returned lines of a period (":start" and
// ":end", "yyyy-MM-dd hh:mm:ss") in one pass: a row per RETURNED value (0
// sold, 1 returned) that has lines, holding RETURNED, then total, discount,
// purchase cost, tax and items.
QString salesSums();

// Products whose stock rows hold no units (summed over those rows only).
ReportStatement outOfStock(int databaseType);
// Products whose stock rows hold fewer than `typedLimit` units, summed over
// those rows. A limit that is not a whole number matches no row.
ReportStatement lowStock(int databaseType, const QString& typedLimit);
// Stock rows whose expiry date lies before `limit` (expired rows included,
// rows without a date left out).
ReportStatement expiring(int databaseType, const QDate& limit);
// The stock count and value list; the viewer appends its category condition.
QString stockValue(int databaseType, int decimalPlaces);

}
