/*
 * Asks the application context for the permission; a refusal holds the caller in a modal box until
 * the user dismisses it, while a grant shows nothing.
 */
#include "SettingsPermission.h"

#include "CAppContext.h"

#include <QMessageBox>
#include <QObject>
#include <QWidget>

bool settingsPermitted(QWidget* parent, int moduleId)
{
    if (CAppContext::instance()->hasPermission(moduleId)) {
        return true;
    }
    QMessageBox::information(parent, QObject::tr("Module Permission"),
                             QObject::tr("You are not allowed to access this function. Please contact ADMINISTRATOR "
                                         "user of Corvalo and request desired permissions."));
    return false;
}
