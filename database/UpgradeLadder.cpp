/*
 * Passes each request for a ladder to the step class of its back end.
 */
#include "UpgradeLadder.h"

#include "MysqlUpgradeSteps.h"
#include "SqliteUpgradeSteps.h"

namespace UpgradeLadders {

const UpgradeLadder& sqlite(int kind)
{
    return SqliteUpgradeSteps::ladder(kind);
}

const UpgradeLadder& mysql(int kind)
{
    return MysqlUpgradeSteps::ladder(kind);
}

}
