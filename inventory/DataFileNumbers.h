#pragma once

#include <QString>

// Numbers as data files (the inventory CSV) hold them, whatever the
// terminal's locale, so a file written on a point-decimal terminal reads the
// same on a comma-decimal one.
namespace DataFileNumbers {

// An optional sign, digits and at most one "." or "," as the decimal
// separator; no group separators. False for any other text.
bool read(const QString& text, double* value);

// An optional sign and digits only.
bool readWhole(const QString& text, qlonglong* value);

}
