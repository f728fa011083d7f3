#include "CorvaloResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initAll()
{
    Q_INIT_RESOURCE(resources);
    Q_INIT_RESOURCE(pos);
    Q_INIT_RESOURCE(sqlscripts);
    Q_INIT_RESOURCE(reports);
}

void initCorvaloResources()
{
    initAll();
}
