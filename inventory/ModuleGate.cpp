/*
 * Answers whether the session may open a module and leaves the caller nothing to do on false but
 * return, since without a main window the refusal is shown here before the result comes back.
 */
#include "ModuleGate.h"

#include "CAppContext.h"
#include "MainWindow.h"

#include <QMessageBox>

namespace ModuleGate {

bool allowed(int moduleId)
{
    CAppContext* context = CAppContext::instance();
    if (context->mainWindow) {
        return context->mainWindow->checkPermission(moduleId);
    }
    if (context->hasPermission(moduleId)) {
        return true;
    }
    QMessageBox::information(nullptr, QStringLiteral("Module Permission"),
                             QStringLiteral("You are not allowed to access this function. Please contact "
                                            "ADMINISTRATOR user of Corvalo and request desired permissions."),
                             QMessageBox::Ok);
    return false;
}

}
