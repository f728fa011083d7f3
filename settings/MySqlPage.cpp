/*
 * Both buttons follow one path: check the mode and the permission, take the sales screen out, run
 * a modal dialog, then ask for a session reset if that dialog reports a change. Results go to the
 * settings dialog as two flags, sessionResetWanted and salesScreenTakenOut, and the page finds
 * that dialog by climbing its QObject parents.
 */
#include "MySqlPage.h"
#include "ui_MySqlPage.h"

#include "CAppContext.h"
#include "MainWindow.h"
#include "ManageDatabasesNetwork.h"
#include "ServerSettingsDialog.h"
#include "SettingsDialog.h"
#include "SettingsPermission.h"

#include <QMessageBox>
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
    // The dialog need not be the direct parent, so the climb goes on until the cast succeeds; with
    // no such ancestor the request is dropped.
    for (QObject* owner = parent(); owner; owner = owner->parent()) {
        if (auto* dialog = qobject_cast<SettingsDialog*>(owner)) {
            dialog->sessionResetWanted = true;
            return;
        }
    }
}

bool MySqlPage::takeOutSalesScreen()
{
    MainWindow* window = CAppContext::instance()->mainWindow;
    // Without a main window there is no sales screen to ask, so the caller may go on.
    if (!window) {
        return true;
    }
    // Read before the take-out, because afterwards the host may no longer be there to tell.
    const bool hosted = window->posHostDialog() != nullptr;
    if (!window->takeOutPosScreen()) {
        QMessageBox::information(this, tr("Sales Screen"),
                                 tr("The sale on the sales screen could not be saved. Save it, or close the sales "
                                    "screen, before changing the database server or the sales database."),
                                 QMessageBox::Ok);
        return false;
    }
    if (hosted) {
        for (QObject* owner = parent(); owner; owner = owner->parent()) {
            if (auto* dialog = qobject_cast<SettingsDialog*>(owner)) {
                dialog->salesScreenTakenOut = true;
                break;
            }
        }
    }
    return true;
}

void MySqlPage::on_pushConfigure_clicked()
{
    // The mode is tested first, so outside network mode the permission check does not run.
    if (!mysqlPageInNetworkMode() || !settingsPermitted(this, databaseManagementModule)) {
        return;
    }
    if (!takeOutSalesScreen()) {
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
    if (!takeOutSalesScreen()) {
        return;
    }
    ManageDatabasesNetwork dialog(CAppContext::instance()->mainWindow, false);
    dialog.exec();
    if (dialog.databaseChanged()) {
        wantSessionReset();
    }
}
