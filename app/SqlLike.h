#pragma once

#include <QString>

// LIKE patterns for bound search values: "%", "_" and the escape character
// itself lose their meaning, so the typed text is matched as written. The
// escape character "!" needs no escaping in either SQL dialect (MariaDB
// reads a backslash in a literal as an escape).
namespace SqlLike {

// The text with its wildcards and escape character escaped.
QString escaped(const QString& text);
// Pattern for a substring match: "%" + escaped text + "%".
QString contains(const QString& text);
// Pattern for a prefix match: escaped text + "%".
QString startsWith(const QString& text);
// The clause that follows every "LIKE ?" using these patterns: " ESCAPE '!'".
QString escapeClause();

}
