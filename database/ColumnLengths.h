#pragma once

class QLineEdit;
class QPlainTextEdit;
class QString;
class QTextEdit;
class QWidget;

// How many characters the program takes for each text column, the same on
// SQLite and on a server. Boxes, stores and imports take their limits from
// here; no server column is narrower.
namespace ColumnLengths {

struct Column
{
    const char* table;
    const char* column;
    int length;
};

// Every text column of both schemas.
const Column* begin();
const Column* end();

// The length of `table`.`column`; 0 for a column that is not a text column.
int of(const char* table, const char* column);

// Limits `box` to the column's length and marks it as editing that column.
void bind(QLineEdit* box, const char* table, const char* column);
void bind(QTextEdit* box, const char* table, const char* column);
void bind(QPlainTextEdit* box, const char* table, const char* column);

// "table.COLUMN" of a bound box; empty for any other.
QString boundColumn(const QWidget* box);

}
