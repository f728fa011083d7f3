#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <vector>

class QSqlQuery;

// What one schema upgrade step works on: the probed database, the probe's
// query object (every statement of the step runs on it), the ID of the
// version row as text and the version the step writes.
struct UpgradeStepContext
{
    QSqlDatabase db;
    QSqlQuery* query = nullptr;
    QString rowId;
    QString target;
};

// A step: sets DB_VERSION of the version row to the target after its schema
// changes and returns true on success.
using UpgradeStepFunction = std::function<bool(UpgradeStepContext&)>;

// A version a database may carry and the step that moves it on.
struct UpgradeRung
{
    QString version;  // compared exactly with the stored version
    int kind = 0;     // 1 or 2 restricts the rung to that kind; 0 for any kind
    QString target;   // what the step writes
    UpgradeStepFunction step = nullptr;
};

// Rungs in climbing order.
using UpgradeLadder = std::vector<UpgradeRung>;

namespace UpgradeLadders {
// The ladder of the SQLite back end for `kind` (1 inventory, 2 sales).
const UpgradeLadder& sqlite(int kind);
// The ladder of the MySQL back end for `kind`.
const UpgradeLadder& mysql(int kind);
}
