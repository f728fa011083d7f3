#pragma once

class QSqlDatabase;

// Text columns that schemas made by earlier versions declare narrower than
// the program takes them (ColumnLengths). These helpers widen them in place;
// rows keep their values, and a schema that already has the widths is left
// alone. A table in use is left for a later open.
namespace MysqlColumnWidths {

// Whether a column of the probed schema of `kind` (1 inventory, 2 sales) is
// still narrower. A failed lookup counts as nothing to do.
bool needed(QSqlDatabase& db, int kind);

// Widens every such column, one statement per table (each table changes
// whole or not at all). True when none is left narrower.
bool widen(QSqlDatabase& db, int kind);

}
