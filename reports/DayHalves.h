#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>

class QSqlDatabase;

// A long period's sales statement run in two halves of days at once: the
// earlier half on the connection given, the later one on a second connection
// to the same server (or afterwards on the same one when that cannot open).
// Rows grouped by day never share a group across the halves.
namespace DayHalves {

// The first day of the period's second half as a period text, for ":split";
// empty when the period (":start" to ":end") is too short to share out.
QString split(const QVariantMap& bindings);

// Runs `read(connection, half, error)` for half 1 and half 2; false with the
// driver's text in `error` when either failed.
bool run(const QSqlDatabase& db, const std::function<bool(const QSqlDatabase&, int, QString*)>& read, QString* error);

}
