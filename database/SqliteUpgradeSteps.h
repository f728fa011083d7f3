#pragma once

#include "UpgradeLadder.h"

#include <QCoreApplication>

// The upgrade steps of SQLite inventory and sales files, from
// "INVENTORY_10.0.0" to "26" and from "SALES_11.0.0" to "25". Every step runs
// in one transaction together with its version write.
class SqliteUpgradeSteps
{
    Q_DECLARE_TR_FUNCTIONS(SqliteUpgradeSteps)

public:
    // The ladder of one kind (1 inventory, 2 sales), in climbing order.
    static const UpgradeLadder& ladder(int kind);

    static bool sales11(UpgradeStepContext& ctx);
    static bool sales12(UpgradeStepContext& ctx);
    static bool sales13(UpgradeStepContext& ctx);
    static bool sales14(UpgradeStepContext& ctx);
    static bool sales15(UpgradeStepContext& ctx);
    static bool sales16(UpgradeStepContext& ctx);
    static bool sales17(UpgradeStepContext& ctx);
    static bool sales18(UpgradeStepContext& ctx);
    static bool sales19(UpgradeStepContext& ctx);
    static bool sales20(UpgradeStepContext& ctx);
    static bool sales21(UpgradeStepContext& ctx);
    static bool sales23(UpgradeStepContext& ctx);
    static bool sales24(UpgradeStepContext& ctx);

    static bool inventory10(UpgradeStepContext& ctx);
    static bool inventory11(UpgradeStepContext& ctx);
    static bool inventory12(UpgradeStepContext& ctx);
    static bool inventory13(UpgradeStepContext& ctx);
    static bool inventory14(UpgradeStepContext& ctx);
    static bool inventory15(UpgradeStepContext& ctx);
    static bool inventory16(UpgradeStepContext& ctx);
    static bool inventory17(UpgradeStepContext& ctx);
    static bool inventory18(UpgradeStepContext& ctx);
    static bool inventory19(UpgradeStepContext& ctx);
    static bool inventory20(UpgradeStepContext& ctx);
    static bool inventory21(UpgradeStepContext& ctx);
    static bool inventory22(UpgradeStepContext& ctx);
    static bool inventory23(UpgradeStepContext& ctx);
    static bool inventory24(UpgradeStepContext& ctx);
    static bool inventory25(UpgradeStepContext& ctx);
};
