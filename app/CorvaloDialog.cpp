/*
 * Runs the placement steps on every show event, each building on the one before. Centring on the
 * parent's midpoint in global coordinates also settles which screen freeArea() normally looks up.
 * Shrinking comes before shifting, because the shift depends on the final outer size.
 */
#include "CorvaloDialog.h"

#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QWidget>

std::function<QRect(const QWidget* dialog)> CorvaloDialog::availableArea;

CorvaloDialog::CorvaloDialog(QWidget* parent) : QDialog(parent) {}

void CorvaloDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
}

void CorvaloDialog::showEvent(QShowEvent* event)
{
    activateWindow();
    QDialog::showEvent(event);

    if (QWidget* parent = parentWidget()) {
        const QPoint centre = parent->mapToGlobal(QPoint(parent->width() / 2, parent->height() / 2));
        move(centre - QPoint(width() / 2, height() / 2));
    }
    const QRect area = freeArea();
    if (area.isValid()) {
        fitScreen(area);
        keepOnScreen(area);
    }
    if (showMaximized) {
        QWidget::showMaximized();
    }
}

QRect CorvaloDialog::freeArea() const
{
    if (availableArea) {
        return availableArea(this);
    }
    QScreen* shownOn = QGuiApplication::screenAt(geometry().center());
    if (!shownOn) {
        shownOn = screen();
    }
    return shownOn ? shownOn->availableGeometry() : QRect();
}

void CorvaloDialog::fitScreen(const QRect& area)
{
    const QSize frame = frameGeometry().size() - size();
    // The minimum size is applied last and wins, so a dialog may stay larger than the area.
    const QSize fitting = size().boundedTo(area.size() - frame).expandedTo(minimumSize());
    if (fitting != size()) {
        resize(fitting);
    }
}

void CorvaloDialog::keepOnScreen(const QRect& area)
{
    const QSize outer = frameGeometry().size();
    // right() is the last column inside, hence the + 1: with left 0, right 1919 and an outer width
    // of 800, x is at most 1120. For a dialog wider than the area, qMax keeps the left edge in
    // view.
    const int x = qMax(area.left(), qMin(pos().x(), area.right() + 1 - outer.width()));
    const int y = qMax(area.top(), qMin(pos().y(), area.bottom() + 1 - outer.height()));
    if (QPoint(x, y) != pos()) {
        move(x, y);
    }
}
