/*
 * Opens the roles dialog through a registry of named runners, after a permission check. The
 * constructor disables the button when no runner is registered. The page keeps no settings of its
 * own, so loading does nothing and saving reports success.
 */
#include "SecurityPage.h"
#include "ui_SecurityPage.h"

#include "CAppContext.h"
#include "DialogRegistry.h"
#include "MainWindow.h"
#include "SettingsPermission.h"

#include <QPushButton>
#include <QString>
#include <QWidget>

namespace {

const QString manageRolesRunner = QStringLiteral("manage_roles");
const int rolesManagementModule = 6;

}

SecurityPage::SecurityPage(QWidget* parent)
    : SettingsPage(parent)
    , ui(new Ui::SecurityPage)
{
    ui->setupUi(this);
    grabTouchScrolling();
    // Without its runner the roles dialog does not exist here.
    ui->pushUserRoles->setEnabled(DialogRegistry::instance().isRegistered(manageRolesRunner));
}

SecurityPage::~SecurityPage()
{
    delete ui;
}

bool SecurityPage::saveSettings()
{
    return true;
}

void SecurityPage::loadSettings()
{
}

void SecurityPage::on_pushUserRoles_clicked()
{
    // A refusal ends the click here, before the dialog is run.
    if (!settingsPermitted(this, rolesManagementModule)) {
        return;
    }
    DialogRegistry::instance().run(manageRolesRunner, CAppContext::instance()->mainWindow);
}
