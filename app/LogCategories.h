#pragma once

#include <QLoggingCategory>

// The program's debug output, one category per folder library
// ("corvalo.<folder>"), and the SQL statements that the database, inventory,
// sales screen and reports folders log ("corvalo.<folder>.sql", off by
// default). Switch them on with QT_LOGGING_RULES="corvalo.*.debug=true".

Q_DECLARE_LOGGING_CATEGORY(corvaloApp)
Q_DECLARE_LOGGING_CATEGORY(corvaloDatabase)
Q_DECLARE_LOGGING_CATEGORY(corvaloDatabaseSql)
Q_DECLARE_LOGGING_CATEGORY(corvaloDocuments)
Q_DECLARE_LOGGING_CATEGORY(corvaloPeripherals)
Q_DECLARE_LOGGING_CATEGORY(corvaloPos)
Q_DECLARE_LOGGING_CATEGORY(corvaloPosSql)
Q_DECLARE_LOGGING_CATEGORY(corvaloInventory)
Q_DECLARE_LOGGING_CATEGORY(corvaloInventorySql)
Q_DECLARE_LOGGING_CATEGORY(corvaloLedgers)
Q_DECLARE_LOGGING_CATEGORY(corvaloPurchasing)
Q_DECLARE_LOGGING_CATEGORY(corvaloReports)
Q_DECLARE_LOGGING_CATEGORY(corvaloReportsSql)
Q_DECLARE_LOGGING_CATEGORY(corvaloSettings)
Q_DECLARE_LOGGING_CATEGORY(corvaloShell)
