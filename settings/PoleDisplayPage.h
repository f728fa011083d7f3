#pragma once

#include "SettingsPage.h"

class PoleDisplay;
class QWidget;

namespace Ui {
class PoleDisplayPage;
}

// The "Customer Display" page: a customer screen on a second monitor or a
// serial pole display, with buttons that test the display with the values
// on the form.
class PoleDisplayPage : public SettingsPage
{
    Q_OBJECT

public:
    explicit PoleDisplayPage(QWidget* parent);
    ~PoleDisplayPage() override;

    bool saveSettings() override;
    void loadSettings() override;

public slots:
    void on_pushTest_clicked();
    void on_pushClearDisplay_clicked();
    void on_pushTestWelcome_clicked();
    void on_push_more_help_clicked();
    void on_check_dual_screen_toggled(bool checked);
    void on_check_pole_display_toggled(bool checked);

private:
    // Builds and opens the test display from the form; null when there is
    // no command set or the port did not open (the display told the user).
    PoleDisplay* openTestDisplay();

    Ui::PoleDisplayPage* ui;
    // The display of the last test; its port stays open until the next test.
    PoleDisplay* testDisplay = nullptr;
};
