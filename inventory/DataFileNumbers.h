#pragma once

#include <QLocale>
#include <QString>

// Numbers as data files (the inventory CSV) hold them, whatever the
// terminal's locale, so a file written on a point-decimal terminal reads the
// same on a comma-decimal one. The digits and decimal sign of `locale` are
// taken too, so a file written under a native-digit locale reads back.
namespace DataFileNumbers {

// An optional sign, digits and at most one "." or "," (or the locale's
// decimal sign) as the decimal separator; no group separators. False for any
// other text.
bool read(const QString& text, double* value, const QLocale& locale = QLocale::c());

// An optional sign and digits only.
bool readWhole(const QString& text, qlonglong* value, const QLocale& locale = QLocale::c());

}
