/*
 * Connects one concrete form to the shared login behaviour. The constructor passes the form's
 * widgets to the base class, and the slots, connected by name in setupUi(), forward to its
 * methods.
 */
#include "LoginDialogExpress.h"

#include "ui_LoginDialogExpress.h"

LoginDialogExpress::LoginDialogExpress(QWidget* parent) : LoginDialog(parent), ui(new Ui::LoginDialogExpress)
{
    ui->setupUi(this);
    // Filled after setupUi(), which creates the widgets. The base class uses these pointers
    // without null checks, so each one must be set.
    Widgets widgets;
    widgets.status = ui->labelStatus;
    widgets.userName = ui->editUserName;
    widgets.password = ui->editPassword;
    widgets.forgotPassword = ui->label_forgot_password;
    widgets.top = ui->groupTop;
    widgets.login = ui->buttonLogin;
    widgets.cancel = ui->buttonCancel;
    initialise(widgets);
}

LoginDialogExpress::~LoginDialogExpress()
{
    delete ui;
}

void LoginDialogExpress::setResult(LoginResult* r)
{
    // Only the pointer is kept, so the caller's object must outlive the dialog's use of it.
    result = r;
}

void LoginDialogExpress::lockScreen(QString userName)
{
    enterLockMode(userName);
}

void LoginDialogExpress::on_buttonLogin_clicked()
{
    checkLogin();
}

void LoginDialogExpress::on_buttonCancel_clicked()
{
    cancelLogin();
}

void LoginDialogExpress::on_pushLoginWithouDB_clicked()
{
    changeDatabase();
}

void LoginDialogExpress::on_pushHelp_clicked()
{
    showHelp(tr("<p>You can change the main inventory database which is currently active by pressing the button on left. "
                "Inventory database is the main database against which your login credentials will be verified. "
                "On pressing the button on left, another dialog will be displayed. You will be able to select other "
                "existing Corvalo inventory database located on your device, computer, <b>USB</b>, or online drives "
                "such as <b>DropBox</b> or <b>Google drive</b>.</p>"));
}

// Return in either field submits the login, even when the password is still empty; checkLogin()
// then reports it.
void LoginDialogExpress::on_editUserName_returnPressed()
{
    checkLogin();
}

void LoginDialogExpress::on_editPassword_returnPressed()
{
    checkLogin();
}
