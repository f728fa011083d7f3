/*
 * Connects the network login form to the shared LoginDialog logic. The constructor hands the
 * form's widgets to the base class through a Widgets record and passes the saved server settings
 * to CDBManager. After that the slots only forward clicks and the return key to checkLogin,
 * cancelLogin, showHelp and changeDatabase, which this class does not define itself.
 */
#include "LoginDialogNetwork.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "ServerSettingsDialog.h"
#include "ui_LoginDialogNetwork.h"

#include <QSettings>
#include <QVariant>

LoginDialogNetwork::LoginDialogNetwork(QWidget* parent) : LoginDialog(parent), ui(new Ui::LoginDialogNetwork)
{
    ui->setupUi(this);
    // The base class has no access to this form's generated type, so each widget it works with is
    // named here.
    Widgets widgets;
    widgets.status = ui->labelStatus;
    widgets.userName = ui->editUserName;
    widgets.password = ui->editPassword;
    widgets.forgotPassword = ui->label_forgot_password;
    widgets.top = ui->groupTop;
    widgets.login = ui->buttonLogin;
    widgets.cancel = ui->buttonCancel;

    ui->label_mysql_server->hide();
    ui->pushButtonEditConnection->hide();
    QSettings* settings = CAppContext::instance()->settings;
    serverHost = settings->value(QStringLiteral("DB_SERVER"), QString()).toString();
    serverPort = settings->value(QStringLiteral("DB_PORT"), QString()).toString();
    serverUser = settings->value(QStringLiteral("DB_USER"), QString()).toString();
    serverPassword = settings->value(QStringLiteral("DB_PASSWORD"), QString()).toString();
    // The credentials go to the manager before initialise. An empty or non-numeric port becomes 0
    // in toInt.
    CDBManager::instance()->setServerCredentials(serverUser, serverPassword, serverPort.toInt(nullptr, 10), serverHost);

    initialise(widgets);
}

LoginDialogNetwork::~LoginDialogNetwork()
{
    delete ui;
}

// Keeps the caller's pointer without copying, so the LoginResult must live as long as the dialog
// uses it.
void LoginDialogNetwork::setResult(LoginResult* r)
{
    result = r;
}

// Both server widgets are hidden again after enterLockMode, so a locked screen offers no way to
// the server settings.
void LoginDialogNetwork::lockScreen(QString userName)
{
    enterLockMode(userName);
    ui->label_mysql_server->hide();
    ui->pushButtonEditConnection->hide();
}

void LoginDialogNetwork::on_buttonLogin_clicked()
{
    checkLogin();
}

void LoginDialogNetwork::on_buttonCancel_clicked()
{
    cancelLogin();
}

void LoginDialogNetwork::on_pushButtonAddNew_clicked() {}

// The server settings from the login dialog (its button is hidden).
void LoginDialogNetwork::on_pushButtonEditConnection_clicked()
{
    ServerSettingsDialog dialog(this);
    dialog.setModal(true);
    dialog.exec();
}

void LoginDialogNetwork::on_pushHelp_clicked()
{
    showHelp(tr("<p>You can change the main inventory database which is currently active by pressing the button on left. "
                "Inventory database is the main database against which your login credentials will be verified. "
                "On pressing the button on left, another dialog will be displayed. You will be able to select other "
                "existing Corvalo inventory database located on your database server on your local PC, other PC on "
                "network, or even in the cloud..</p>"));
}

void LoginDialogNetwork::on_pushChangeDB_clicked()
{
    changeDatabase();
}

void LoginDialogNetwork::on_editUserName_returnPressed()
{
    checkLogin();
}

void LoginDialogNetwork::on_editPassword_returnPressed()
{
    checkLogin();
}
