#pragma once

#include "SettingsPage.h"

class SettingsDialog;
class QWidget;

class QRadioButton;

namespace Ui {
class GeneralPage;
}

// Row 0 of the settings dialog: language, date and time formats, sub-items
// mode, theme, tips, CSV delimiter, scaling, search mode, font size, and the
// settings export and import. It loads in its constructor.
class GeneralPage : public SettingsPage
{
    Q_OBJECT

public:
    explicit GeneralPage(QWidget* parent);
    ~GeneralPage() override;

    bool saveSettings() override;
    void loadSettings() override;

signals:
    void settingsImported();

public slots:
    void on_pudhWhatIsSubItemsMode_clicked();
    void on_radio_auto_clicked(bool checked);
    void on_radio_manual_clicked(bool checked);
    void on_slider_scaling_sliderMoved(int position);
    void on_slider_scaling_valueChanged(int value);
    void on_pushExportSettings_clicked();
    void on_pushImportSettings_clicked();
    void on_radioLightTheme_toggled(bool checked);
    void on_radioDarkTheme_toggled(bool checked);
    void on_radioButtonNoTheme_toggled(bool checked);

private:
    void load();
    // A Yes to a restart question: the dialog starts the program again once
    // everything is saved.
    void askForRestart(const QString& title, const QString& text);
    QString checkedTheme() const;
    // The radio of a stored theme name.
    QRadioButton* themeRadio(const QString& theme) const;
    // A theme radio checked: stores the theme, then the main window shows it;
    // a refused write leaves the theme in force and its radio checked.
    void applyThemeNow(const QString& name);

    Ui::GeneralPage* ui;
    SettingsDialog* dialog = nullptr;
    int scalingModeAtLoad = 0;
    int scalingFactorAtLoad = 1;
    int detectedScalingFactor = -1;
    int fontSizeAtLoad = 14;
};
