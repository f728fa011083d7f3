#pragma once

#include "SettingsPage.h"

class QWidget;

namespace Ui {
class EPaymentsPage;
}

// The "E-Payments" page: card processing on or off, the processor and the
// identifiers of the ChargeIt Pro cloud service.
class EPaymentsPage : public SettingsPage
{
    Q_OBJECT

public:
    explicit EPaymentsPage(QWidget* parent);
    ~EPaymentsPage() override;

    bool saveSettings() override;
    void loadSettings() override;

public slots:
    void on_check_enable_payment_processing_toggled(bool checked);
    void on_combo_payment_processors_currentIndexChanged(int index);
    void on_push_help_cip_clicked();

private:
    Ui::EPaymentsPage* ui;
};
