#pragma once

#include "SettingsPage.h"

class QWidget;

namespace Ui {
class CurrencyPage;
}

// "Currency": the symbol, the decimals, the final-amount digits and the
// number-format language, which is stored and applied the moment it is picked.
class CurrencyPage : public SettingsPage
{
    Q_OBJECT

public:
    explicit CurrencyPage(QWidget* parent);
    ~CurrencyPage() override;

    bool saveSettings() override;
    void loadSettings() override;

public slots:
    void on_comboLocalLanugage_currentIndexChanged(int index);

private:
    void showPreview(int index);
    bool refuse(const QString& text);

    Ui::CurrencyPage* ui;
    bool languageListReady = false;
};
