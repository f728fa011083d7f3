/*
 * Picks the concrete database dialog for a mode number and returns it as a shared pointer to the
 * base class, so callers need neither concrete header. The changeOnly flag is passed through
 * unchanged.
 */
#include "ManageDatabasesFactory.h"

#include "ManageDatabasesLite.h"
#include "ManageDatabasesNetwork.h"
#include <QWidget>

ManageDatabasesFactory::ManageDatabasesFactory(QWidget* parentWidget) : parentWidget(parentWidget) {}

ManageDatabasesFactory::~ManageDatabasesFactory() = default;

QSharedPointer<ManageDatabases> ManageDatabasesFactory::create(int mode, bool changeOnly)
{
    if (mode == 1) {
        return QSharedPointer<ManageDatabases>(new ManageDatabasesLite(parentWidget, changeOnly));
    }
    if (mode == 2) {
        return QSharedPointer<ManageDatabases>(new ManageDatabasesNetwork(parentWidget, changeOnly));
    }
    return QSharedPointer<ManageDatabases>();
}
