#pragma once

#include "SettingsPage.h"

#include <QString>

class ElectronicScale;
class QWidget;

namespace Ui {
class ElectronicScalePage;
}

// Tests a weighing scale with the port and reading values on the form and
// shows its readings. It loads the "es_" keys and stores nothing.
class ElectronicScalePage : public SettingsPage
{
    Q_OBJECT

public:
    explicit ElectronicScalePage(QWidget* parent);
    ~ElectronicScalePage() override;

    bool saveSettings() override;
    void loadSettings() override;

public slots:
    void on_electronicScaleReadingChanged(QString quantity, QString sub_quantity);
    void on_pushTest_clicked();
    void on_pushHelp_clicked();

private:
    Ui::ElectronicScalePage* ui;
    // The scale of the last test; its port stays open until the next test.
    ElectronicScale* testScale = nullptr;
};
