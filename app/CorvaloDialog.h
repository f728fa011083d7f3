#pragma once

#include <QDialog>
#include <QResizeEvent>
#include <QShowEvent>
#include <QWidget>

// Base of the program's dialogs: each time it is shown it centres itself on
// its parent widget and, when asked to, fills the screen. A dialog asked to
// fill the screen first fits the screen's free area, so it fits there also
// where the window system does not maximise it, or once it is restored.
class CorvaloDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CorvaloDialog(QWidget* parent = nullptr);

    // Set before showing to have the dialog maximised. Hides
    // QWidget::showMaximized(); call that one qualified.
    bool showMaximized = false;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // No larger than the screen's free area.
    void fitScreen();
    // Wholly within the screen's free area.
    void keepOnScreen();
};
