#pragma once

class QSqlDatabase;
class QString;

// Indexes of the SQLite form that serve the sales screen's lookups: the lines
// of a sale (tbl_22 by TRANSACTION_ID) and the stock rows of a product
// (tbl_10 by PRODUCT_ID); the dashboard's sales sums (tbl_21 by TIME_STAMP,
// tbl_22 by TRANSACTION_ID and RETURNED); the pending payments of a sale
// (tbl_23 by TRANSACTION_ID), which deleting a sale looks up. Made with a new
// database and again at every open, so older files gain them; the schema
// version does not change.
namespace SqliteIndexes {

// Creates each index whose table the database holds and that is missing.
// False, with `error` set, at the first statement that fails.
bool create(QSqlDatabase& database, QString* error = nullptr);

}
