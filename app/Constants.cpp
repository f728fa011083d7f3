/*
 * Each function returns a copy of one identity constant from the header.
 */
#include "Constants.h"

QString productCode()
{
    return PRODUCT_CODE;
}

QString productName()
{
    return PRODUCT_NAME;
}

QString appVersion()
{
    return APP_VERSION;
}
