#pragma once

#include <QString>

// Sets the tax rate of every product of the inventory database to 0 in one
// transaction on the inventory connection. On failure nothing is changed,
// the driver's text goes to the debug output and `error` receives it.
namespace ProductTaxReset {
bool clearAllRates(QString* error = nullptr);
}
