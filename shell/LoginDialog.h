#pragma once

#include "CorvaloDialog.h"
#include <QCloseEvent>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
struct LoginResult;

// Base of the login dialogs of both modes. It checks a user name and password
// against the users of the inventory database, writes the login-log row and
// fills the caller's LoginResult; it also serves as the sales screen's lock
// screen. Only its own paths end it: Escape and the title-bar close do not.
class LoginDialog : public CorvaloDialog
{
    Q_OBJECT

public:
    explicit LoginDialog(QWidget* parent = nullptr);
    ~LoginDialog() override;

    virtual void setResult(LoginResult* result) = 0;
    virtual void lockScreen(QString userName) = 0;

protected:
    // The widgets the shared behaviour drives, set once after setupUi.
    struct Widgets
    {
        QLabel* status = nullptr;
        QLineEdit* userName = nullptr;
        QLineEdit* password = nullptr;
        QLabel* forgotPassword = nullptr;
        QWidget* top = nullptr;
        QPushButton* login = nullptr;
        QPushButton* cancel = nullptr;
    };
    void initialise(const Widgets& widgets);

    void checkLogin();
    void cancelLogin();
    void recoverPassword();
    void changeDatabase();
    void showHelp(const QString& text);
    void focusUserName();
    void enterLockMode(const QString& userName);

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    LoginResult* result = nullptr;
    int failedAttempts = 0;
    bool lockMode = false;

private:
    void finish();
    Widgets w;
};
