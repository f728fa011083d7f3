#pragma once

#include <QStringList>

#include <functional>

class QSqlDatabase;

// Schemas made when the tables used the 3-byte utf8 character set cannot
// store text outside the Basic Multilingual Plane (emoji, rare CJK). These
// helpers find such tables in the connection's schema and convert them to
// utf8mb4 with the utf8mb4_unicode_ci collation, one table at a time.
namespace MysqlTextConversion {

// The character set and collation of new tables and of converted ones.
extern const char* const CHARSET;
extern const char* const COLLATION;

// Makes the connection exchange text as utf8mb4. Qt's driver asks for the
// 3-byte set when the client library reports a version below 5.5.3, which
// MariaDB's client library always does; a 4-byte character then never
// reaches a column intact. Call after every open; false (logged) on failure.
bool useFourByteConnection(QSqlDatabase& db);

// Tables of the selected schema with a 3-byte text column or a 3-byte table
// default. False when the lookup failed (`tables` is then empty).
bool pendingTables(QSqlDatabase& db, QStringList& tables);

// Whether the schema's own default is still 3-byte or any table is pending.
// A failed lookup counts as nothing to do.
bool needed(QSqlDatabase& db);

// Converts the schema default and every pending table, calling `betweenTables`
// before each table. A table that fails is logged and the rest go on; every
// table is either converted whole or left as it was. True when nothing 3-byte
// is left.
bool convert(QSqlDatabase& db, const std::function<void()>& betweenTables = {});

}
