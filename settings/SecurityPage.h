#pragma once

#include "SettingsPage.h"

class QWidget;

namespace Ui {
class SecurityPage;
}

// The "Security" page: the way to the roles and permissions dialog. It stores nothing.
class SecurityPage : public SettingsPage
{
    Q_OBJECT

public:
    explicit SecurityPage(QWidget* parent);
    ~SecurityPage() override;

    bool saveSettings() override;
    void loadSettings() override;

public slots:
    void on_pushUserRoles_clicked();

private:
    Ui::SecurityPage* ui;
};
