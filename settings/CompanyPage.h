#pragma once

#include "SettingsPage.h"

#include <QString>

class QWidget;

namespace Ui {
class CompanyPage;
}

// "Company": the shop's identity on paper and screen, the logo of full-size
// documents with its preview, and the purchase orders' shipping details.
class CompanyPage : public SettingsPage
{
    Q_OBJECT

public:
    explicit CompanyPage(QWidget* parent);
    ~CompanyPage() override;

    bool saveSettings() override;
    void loadSettings() override;

public slots:
    void on_selectImage_clicked();
    void on_horizontalSlider_valueChanged(int value);

private:
    Ui::CompanyPage* ui;
    // Shipping fields that were copies of the company's (or absent) at load
    // follow the company fields when saved.
    bool shipNameFollows = false;
    bool shipAddressFollows = false;
    bool shipContactFollows = false;
};
