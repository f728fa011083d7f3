#pragma once

#include "SettingsPage.h"

class QWidget;

namespace Ui {
class BarcodeScannerPage;
}

// The "Barcode Scanner" page: how to set up a scanner, and the settings of
// price or weight embedded barcodes read by the sales screen.
class BarcodeScannerPage : public SettingsPage
{
    Q_OBJECT

public:
    explicit BarcodeScannerPage(QWidget* parent);
    ~BarcodeScannerPage() override;

    // Refuses, with a message, unless the positions, lengths and divisor are
    // whole numbers of at least 1.
    bool saveSettings() override;
    void loadSettings() override;

public slots:
    void on_push_view_instructions_clicked();
    void on_radio_weight_embedded_toggled(bool checked);
    void on_pushHelp_clicked();

private:
    Ui::BarcodeScannerPage* ui;
};
