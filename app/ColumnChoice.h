#pragma once

#include <QString>

// A table column (by its header caption) or an option, and whether it is
// shown or chosen.
struct ColumnChoice
{
    QString name;
    bool checked = false;
};
