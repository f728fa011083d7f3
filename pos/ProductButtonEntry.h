#pragma once

#include <QString>

// One stock row offered as a product button on the sales screen.
struct ProductButtonEntry
{
    QString code;        // BAR_CODE of the stock row
    QString label;       // product name and the three attribute value names
    QString imageFile;
    int categoryId = 0;
    int totalQuantity = 0;
    int serviceItem = 0;
};
