#pragma once

#include <QString>

#include <utility>
#include <vector>

// The symbologies the label designer offers, in its list order: display
// name and zint symbology id.
const std::vector<std::pair<QString, int>>& barcodeSymbologies();
