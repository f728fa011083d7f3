#pragma once

#include <QDialog>
#include <QRect>
#include <QResizeEvent>
#include <QShowEvent>
#include <QWidget>

#include <functional>

// Base of the program's dialogs: each time it is shown it centres itself on
// its parent widget, then keeps itself, shrunk if need be, within the
// screen's free area, and when asked to, fills the screen.
class CorvaloDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CorvaloDialog(QWidget* parent = nullptr);

    // Set before showing to have the dialog maximised. Hides
    // QWidget::showMaximized(); call that one qualified.
    bool showMaximized = false;

    // The free area of the screen a dialog is shown on; unset, the screen's
    // available geometry. Tests set another screen's.
    static std::function<QRect(const QWidget* dialog)> availableArea;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QRect freeArea() const;
    // No larger than the free area.
    void fitScreen(const QRect& area);
    // Wholly within the free area.
    void keepOnScreen(const QRect& area);
};
