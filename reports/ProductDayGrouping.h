#pragma once

#include <QString>
#include <QVariantMap>

class QSqlDatabase;
class QSqlQuery;

// The sales or returns of a period grouped by day and product name on a
// MySQL server, as ReportQueries::grouped(4, ...) gives them: same rows,
// columns and order. The server sends the period's lines with the collation
// weights of their names and the program adds them up, because the server's
// own grouping needs a temporary table of nearly one row per line.
namespace ProductDayGrouping {

// `rows` becomes a finished select over the grouped rows; false with the
// driver's text in `error` when the lines could not be read.
bool run(const QSqlDatabase& db, bool returned, bool subItems, const QVariantMap& bindings, QSqlQuery* rows,
         QString* error);

}
