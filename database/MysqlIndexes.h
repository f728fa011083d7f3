#pragma once

class QSqlDatabase;
class QString;
class QWidget;

// Indexes of the MySQL form that serve the dashboard's sales sums (tbl_21 by
// TIME_STAMP, tbl_22 by TRANSACTION_ID and RETURNED) and the report sums and
// groupings over sale lines (tbl_22's summed columns, category and product
// name, read from the index alone). Made at every open of a schema, so older
// schemas gain them; the schema version does not change.
namespace MysqlIndexes {

// Creates each index whose table the schema holds and that is missing, then
// drops an older index that a new one holds whole. An index another terminal
// made or dropped in the meantime counts as done. False, with `error` set, at
// the first statement that fails.
bool create(QSqlDatabase& database, QString* error = nullptr);

// True when every index is in place and none is left to drop; false also
// when the check fails.
bool complete(QSqlDatabase& database);

// create() for the open server connection `database`, made on a connection
// of its own off the GUI thread (reads there may take as long as the build),
// behind a busy window over `parent` that says what is prepared. Returns at
// once when complete().
bool createWhileBusy(QSqlDatabase& database, QWidget* parent, QString* error = nullptr);

}
