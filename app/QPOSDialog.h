#pragma once

#include <QDialog>
#include <QKeyEvent>
#include <QShowEvent>
#include <QWidget>

// Full-screen host of the sales screen. Key presses are swallowed, so Escape
// never rejects it; the screen inside closes it through the main window. A
// window close (Alt+F4) goes through the screen's Close button instead.
class QPOSDialog : public QDialog
{
    Q_OBJECT

public:
    explicit QPOSDialog(QWidget* parent = nullptr);
    ~QPOSDialog() override;

    bool fullScreen = false;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
