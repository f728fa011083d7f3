#pragma once

#include "CorvaloDialog.h"
#include <QWidget>

class CPOS;

namespace Ui {
class MorePOSOptions;
}

// The sales screen's "more" menu (F1): the shortcut-keys guide, the number
// pad, the calculator and the settings. Each choice asks the screen to do the
// work and closes the menu.
class MorePOSOptions : public CorvaloDialog
{
    Q_OBJECT

public:
    explicit MorePOSOptions(QWidget* parent);
    ~MorePOSOptions() override;

    void setSettingsButtonVisible(bool visible);

    // The screen that opened the menu; not owned.
    CPOS* pos = nullptr;

public slots:
    void on_pushClose_clicked();
    void on_pushCalculator_clicked();
    void on_pushShortcutKeys_clicked();
    void on_pushNumbPad_clicked();
    void on_pushSettings_clicked();

private:
    Ui::MorePOSOptions* ui;
};
