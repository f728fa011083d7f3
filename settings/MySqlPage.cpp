#include "MySqlPage.h"
#include "ui_MySqlPage.h"

#include "CAppContext.h"
#include "MainWindow.h"
#include "ManageDatabasesNetwork.h"
#include "ServerSettingsDialog.h"
#include "SettingsDialog.h"
#include "SettingsPermission.h"

#include <QObject>
#include <QPushButton>
#include <QWidget>

namespace {

const int databaseManagementModule = 12;

bool mysqlPageInNetworkMode()
{
    return CAppContext::instance()->databaseType == 2;
}

}

MySqlPage::MySqlPage(QWidget* parent)
    : SettingsPage(parent)
    , ui(new Ui::MySqlPage)
{
    ui->setupUi(this);
    grabTouchScrolling();
}

MySqlPage::~MySqlPage()
{
    delete ui;
}

bool MySqlPage::saveSettings()
{
    return true;
}

void MySqlPage::loadSettings()
{
}

void MySqlPage::wantSessionReset()
{
    for (QObject* owner = parent(); owner; owner = owner->parent()) {
        if (auto* dialog = qobject_cast<SettingsDialog*>(owner)) {
            dialog->sessionResetWanted = true;
            return;
        }
    }
}

void MySqlPage::on_pushConfigure_clicked()
{
    if (!mysqlPageInNetworkMode() || !settingsPermitted(this, databaseManagementModule)) {
        return;
    }
    ServerSettingsDialog dialog(CAppContext::instance()->mainWindow);
    dialog.exec();
    if (dialog.settingsChanged) {
        wantSessionReset();
    }
}

void MySqlPage::on_pushDatabases_clicked()
{
    if (!mysqlPageInNetworkMode() || !settingsPermitted(this, databaseManagementModule)) {
        return;
    }
    ManageDatabasesNetwork dialog(CAppContext::instance()->mainWindow, false);
    dialog.exec();
    if (dialog.databaseChanged()) {
        wantSessionReset();
    }
}
