#pragma once

#include <QStringList>

// The SQLite form of the two schemas: the statements that make a new
// database, tables and default rows in creation order. The version row is
// not among them; the creator inserts it with the version bound.
namespace SqliteSchema {

// Inventory database, version "26".
const QStringList& inventoryStatements();

// Sales database, version "25".
const QStringList& salesStatements();

}
