/*
 * Declares a settings page whose slot names follow the pattern on_object_signal, which Qt's
 * connectSlotsByName matches against the names of child widgets, so renaming a widget or a slot
 * alone breaks the link.
 */
#pragma once

#include "SettingsPage.h"

class QWidget;

namespace Ui {
class PosPage;
}

// "Point of Sale": the settings the sales screen reads when it starts.
class PosPage : public SettingsPage
{
    Q_OBJECT

public:
    explicit PosPage(QWidget* parent);
    ~PosPage() override;

    bool saveSettings() override;
    void loadSettings() override;

public slots:
    void on_pushQuickPay_clicked();
    void on_pushQuickPayHelp_clicked();
    void on_check_launch_pos_full_screen_toggled(bool checked);
    void on_check_launch_pos_as_child_toggled(bool checked);
    void on_check_custom_price_tax_inclusive_toggled(bool checked);
    void on_check_custom_price_tax_exclusive_toggled(bool checked);

private:
    Ui::PosPage* ui;
};
