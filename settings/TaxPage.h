#pragma once

#include "SettingsPage.h"

#include <QString>

class QLineEdit;
class QWidget;

namespace Ui {
class TaxPage;
}

// "Tax": tax on or off, its name, three rates, decimals and rounding.
// Switching tax off sets every product's rate to 0.
class TaxPage : public SettingsPage
{
    Q_OBJECT

public:
    explicit TaxPage(QWidget* parent);
    ~TaxPage() override;

    bool saveSettings() override;
    void loadSettings() override;

public slots:
    void OnInitialize();
    void on_checkEnableTax_toggled(bool checked);
    void on_pushSalesTaxRoundOff_clicked();

private:
    // The widgets of a tax that is off: rates 0, everything but Round Down disabled.
    void showTaxOff();
    void switchTaxOff();

    Ui::TaxPage* ui;
};
