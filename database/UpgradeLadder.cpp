#include "UpgradeLadder.h"

namespace {

// No rung yet: every version other than the current one is refused.
const UpgradeLadder& sqliteInventory()
{
    static const UpgradeLadder ladder;
    return ladder;
}

const UpgradeLadder& sqliteSales()
{
    static const UpgradeLadder ladder;
    return ladder;
}

const UpgradeLadder& mysqlInventory()
{
    static const UpgradeLadder ladder;
    return ladder;
}

const UpgradeLadder& mysqlSales()
{
    static const UpgradeLadder ladder;
    return ladder;
}

const UpgradeLadder& none()
{
    static const UpgradeLadder ladder;
    return ladder;
}

}

namespace UpgradeLadders {

const UpgradeLadder& sqlite(int kind)
{
    return kind == 1 ? sqliteInventory() : kind == 2 ? sqliteSales() : none();
}

const UpgradeLadder& mysql(int kind)
{
    return kind == 1 ? mysqlInventory() : kind == 2 ? mysqlSales() : none();
}

}
