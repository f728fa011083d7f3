/*
 * Declares a concrete login dialog that supplies the form and its slots, while the checking itself
 * is inherited.
 */
#pragma once

#include "LoginDialog.h"
#include <QString>
#include <QWidget>

namespace Ui {
class LoginDialogExpress;
}

// Login dialog of the single-user mode.
class LoginDialogExpress : public LoginDialog
{
    Q_OBJECT

public:
    explicit LoginDialogExpress(QWidget* parent = nullptr);
    ~LoginDialogExpress() override;

    // The caller keeps ownership of the result and should set it before the dialog runs; without
    // it a login closes the dialog but reports nothing.
    void setResult(LoginResult* result) override;
    void lockScreen(QString userName) override;

    Ui::LoginDialogExpress* ui;

private slots:
    void on_buttonLogin_clicked();
    void on_buttonCancel_clicked();
    void on_pushLoginWithouDB_clicked();
    void on_pushHelp_clicked();
    void on_editUserName_returnPressed();
    void on_editPassword_returnPressed();
};
