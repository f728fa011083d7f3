#pragma once

#include <QString>

class QStringList;

namespace PartyImportTexts {

// The refusal of a customer or vendor line (`table` tbl_7 or tbl_4) whose
// name, address, email or contact is longer than its column; empty when all fit.
QString tooLong(const char* table, const QStringList& fields, int line);

}
