#pragma once

#include "SettingsPage.h"

class QWidget;

namespace Ui {
class PrintingPage;
}

// "Printing": small or full-size receipts, and the printer or PDF output of
// the point-of-sale, report and secondary outputs.
class PrintingPage : public SettingsPage
{
    Q_OBJECT

public:
    explicit PrintingPage(QWidget* parent);
    ~PrintingPage() override;

    bool saveSettings() override;
    void loadSettings() override;

private:
    Ui::PrintingPage* ui;
};
