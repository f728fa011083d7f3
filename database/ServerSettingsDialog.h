#pragma once

#include "CorvaloDialog.h"
#include <QString>
#include <QWidget>

namespace Ui {
class ServerSettingsDialog;
}

// Edits the MySQL server's address, port, user and password, tests them with
// a connection of its own and hands saved changes to the database manager.
// The stored password is never shown: the password field holds only what was
// typed in this dialog, and left empty it keeps the stored password.
class ServerSettingsDialog : public CorvaloDialog
{
    Q_OBJECT

public:
    explicit ServerSettingsDialog(QWidget* parent);
    ~ServerSettingsDialog() override;

    // Parses a typed port: a whole number from 1 to 65535, else false.
    static bool parsePort(const QString& text, int& port);

    // True when Save stored a value different from those read at opening.
    bool settingsChanged = false;

private slots:
    void on_pushButtonTest_clicked();
    void on_pushButtonSave_clicked();
    void on_pushCancel_clicked();
    void on_checkShowPassword_stateChanged(int arg1);
    void ShowMessage();

private:
    bool readPort(int& port);
    // The typed password, or the stored one when nothing was typed.
    QString effectivePassword() const;

    Ui::ServerSettingsDialog* ui;
    QString loadedServer;
    QString loadedPort;
    QString loadedUser;
    QString loadedPassword;
};
