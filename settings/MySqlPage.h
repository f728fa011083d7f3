#pragma once

#include "SettingsPage.h"

class QWidget;

namespace Ui {
class MySqlPage;
}

// The "MySql Server" page of network mode: the ways to the server connection
// and database dialogs. It stores nothing; a server or database change asks
// the settings dialog for a new login.
class MySqlPage : public SettingsPage
{
    Q_OBJECT

public:
    explicit MySqlPage(QWidget* parent);
    ~MySqlPage() override;

    bool saveSettings() override;
    void loadSettings() override;

public slots:
    void on_pushConfigure_clicked();
    void on_pushDatabases_clicked();

private:
    void wantSessionReset();
    // Before the sales database or the server changes: the sales screen
    // stores its sale and goes; false (with a message) while it refuses.
    bool takeOutSalesScreen();

    Ui::MySqlPage* ui;
};
