#pragma once

#include "SettingsPage.h"

class QWidget;

// Stands in for a page of the dialog that is not built yet: its row stays
// disabled, it loads nothing and its save always succeeds.
class PlaceholderPage : public SettingsPage
{
    Q_OBJECT

public:
    explicit PlaceholderPage(QWidget* parent);

    bool saveSettings() override;
    void loadSettings() override;
};
