#pragma once

#include "CorvaloDialog.h"

#include <QString>
#include <QWidget>

class CheckedRelationalModel;
class CheckedTableModel;
class QEvent;

namespace Ui {
class ManageUsers;
}

// The users of the system: names, login name, password and role. The writes
// and the rights rules live in UserStore and UserRights.
class ManageUsers : public CorvaloDialog
{
    Q_OBJECT

public:
    explicit ManageUsers(QWidget* parent);
    ~ManageUsers() override;

    Ui::ManageUsers* ui;

protected:
    // A role list read while the server could not be reached is read again
    // when the role box is next used.
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void on_pushButtonClose_clicked();
    void on_pushButtonAdd_clicked();
    void OnUserSelected();
    void OnPushButtonDeleteClicked();
    void OnPushButtonUpdateClicked();
    bool IsEmptyText(bool update = false);
    void on_pushRolesManagement_clicked();
    void on_pushPasswordRecovery_clicked();
    void on_pushGenerateCard_clicked();

private:
    void clearForm();
    void reload();
    void refreshRoles();
    bool passwordsDiffer() const;
    // The ID of the chosen role, empty without one.
    QString chosenRoleId() const;
    bool administratorChosen() const;
    void showPasswordNote();

    CheckedRelationalModel* usersModel = nullptr;
    CheckedTableModel* rolesModel = nullptr;
    QString selectedUserId;
};
