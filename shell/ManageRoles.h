#pragma once

#include "CorvaloDialog.h"

#include <QString>
#include <QWidget>

class QSqlTableModel;

namespace Ui {
class ManageRoles;
}

// Roles and the modules each role may use. The writes and the rights rules
// live in RoleStore and UserRights.
class ManageRoles : public CorvaloDialog
{
    Q_OBJECT

public:
    explicit ManageRoles(QWidget* parent);
    ~ManageRoles() override;

    // The one way in, for every opener: the gate of module 6, then the dialog
    // modal over `parent`. Returns the dialog's exec() code, -1 when refused.
    static int runGated(QWidget* parent);

    Ui::ManageRoles* ui;

public slots:
    void on_pushButtonClose_clicked();
    void on_pushButtonAdd_clicked();
    void OnCategorySelected();
    void OnPushButtonDeleteClicked();
    void OnPushButtonUpdateClicked();
    bool IsEmptyText();
    bool IsSameText();
    void on_pushSetPermissions_clicked();

private:
    void refresh();
    // The current row's ID and name; empty without a current row.
    QString currentId() const;
    QString currentName() const;

    QSqlTableModel* model = nullptr;
    QString selectedRoleId;
};
