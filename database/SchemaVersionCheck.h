#pragma once

#include "UpgradeLadder.h"

#include <QString>

class QSqlDatabase;

// The part of checkAndUpgrade that both back ends share, once their probe
// connection is open.
namespace SchemaVersionCheck {

// A connection name of its own for each probe ("TEST1", "TEST2", ...), so a
// check started inside a running check leaves the running probe alone.
QString nextProbeName();

// Reads the version row (tbl_1 / tbl_20, else the old tblCorvalo), checks the
// kind, shows the "Database Upgrade" notice with `noticeText` when the version
// is not `currentVersion`, and climbs `ladder` from the stored version.
// True when the database ends at `expectedVersion`.
bool verifyAndClimb(QSqlDatabase& probe, int kind, const QString& expectedVersion,
                    const QString& currentVersion, const QString& noticeText,
                    const UpgradeLadder& ladder);

}
