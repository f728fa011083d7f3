#pragma once

#include <QScrollArea>

class QWidget;

// One page of the settings dialog. It fills its widgets from the settings
// store the first time it is shown and writes them back when the dialog saves.
class SettingsPage : public QScrollArea
{
    Q_OBJECT

public:
    explicit SettingsPage(QWidget* parent);

    // Writes the page's keys; false (after the page's own message) refuses.
    // A page that was never loaded writes nothing and returns true.
    virtual bool saveSettings() = 0;
    // Fills the widgets once; later calls return at once.
    virtual void loadSettings() = 0;

    bool loaded = false;

protected:
    // Lets the page scroll by dragging on a touch screen.
    void grabTouchScrolling();
};
