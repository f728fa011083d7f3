#pragma once

#include <QString>
#include <QVariantMap>

class QSqlDatabase;
class QSqlQuery;

// A grouped sales view (ReportQueries::grouped, types 5 to 8) of a long
// period on a MySQL server, read in two halves of days at once (DayHalves)
// and shown as the statement shows it: the same rows, largest amount first.
namespace GroupedHalves {

// `bindings` holds ":start", ":end" and ":split". `rows` becomes a finished
// select over the rows; false with the driver's text in `error` when a half
// could not be read.
bool run(const QSqlDatabase& db, int type, bool returned, bool subItems, const QVariantMap& bindings,
         QSqlQuery* rows, QString* error);

}
