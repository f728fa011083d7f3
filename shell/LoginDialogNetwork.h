#pragma once

#include "LoginDialog.h"
#include <QString>
#include <QWidget>

namespace Ui {
class LoginDialogNetwork;
}

// Login dialog of the network mode: hands the saved server settings to the
// database manager before anything is checked.
class LoginDialogNetwork : public LoginDialog
{
    Q_OBJECT

public:
    explicit LoginDialogNetwork(QWidget* parent = nullptr);
    ~LoginDialogNetwork() override;

    void setResult(LoginResult* result) override;
    void lockScreen(QString userName) override;

    Ui::LoginDialogNetwork* ui;

private slots:
    void on_buttonLogin_clicked();
    void on_buttonCancel_clicked();
    void on_pushButtonAddNew_clicked();
    void on_pushButtonEditConnection_clicked();
    void on_pushHelp_clicked();
    void on_pushChangeDB_clicked();
    void on_editUserName_returnPressed();
    void on_editPassword_returnPressed();

private:
    QString serverHost;
    QString serverPort;
    QString serverUser;
    QString serverPassword;
};
