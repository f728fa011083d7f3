#pragma once

#include "SettingsPage.h"

class QWidget;

namespace Ui {
class ProductImagesPage;
}

// The "Product Images" page: the folder in which the product image files lie.
class ProductImagesPage : public SettingsPage
{
    Q_OBJECT

public:
    explicit ProductImagesPage(QWidget* parent);
    ~ProductImagesPage() override;

    bool saveSettings() override;
    void loadSettings() override;

public slots:
    void on_pushSelectImagesFolder_clicked();

private:
    Ui::ProductImagesPage* ui;
};
